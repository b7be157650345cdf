#pragma once
#include "shell/FrontEnd.h"
#include "shell/OperatingMode.h"

#include <QIcon>

namespace vantreo {

// The window's image list: one picture per index (task list, properties
// list, menus and buttons). An index without a picture gives a null icon.
QIcon ListPicture(int index);

// The tray pictures of an operating mode: idle, and the two running ones.
QIcon TrayPictureIcon(OperatingMode mode, TrayPicture picture);

} // namespace vantreo

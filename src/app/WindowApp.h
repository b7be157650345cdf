#pragma once
#include "app/CommandLine.h"

#include <QStringList>

namespace vantreo {

class AppContext;
class TaskSteps;

// `vantreo` with a desktop: the operator's window with its tray icon, until
// a confirmed Quit, the end of the desktop session, or SIGTERM/SIGINT.
// Needs a QApplication.
int RunWindow(AppContext& context, TaskSteps& steps, const CommandLine& commandLine,
              const QStringList& arguments);

} // namespace vantreo

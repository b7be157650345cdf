/*
 * Loads the window's and the tray's icons from the compiled-in resources, registering these on
 * first use.
 */
#include "ui/Pictures.h"

#include <QFile>
#include <QHash>

// The pictures are compiled into this static library: register them once.
static void RegisterPictures()
{
    // The static initialiser runs once, on the first call. The function stays outside the
    // namespace because `Q_INIT_RESOURCE` cannot be used inside one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace vantreo {

QIcon ListPicture(int index)
{
    RegisterPictures();
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(index); it != cache.constEnd())
        return *it;
    // Index 7 gives list07.svg and 112 gives list112.svg. A missing picture is cached as a null
    // icon, so the lookup is not repeated.
    const QString path = QString(":/pictures/list%1.svg").arg(index, 2, 10, QChar('0'));
    const QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon();
    cache.insert(index, icon);
    return icon;
}

QIcon TrayPictureIcon(OperatingMode mode, TrayPicture picture)
{
    RegisterPictures();
    const char* set = "lodrin";
    switch (mode) {
    case OperatingMode::Talviren: set = "salessvr"; break;
    case OperatingMode::Morgaset: set = "sendsvr"; break;
    case OperatingMode::Peluntar: set = "linksvr"; break;
    case OperatingMode::Ostrand: break;
    }
    const char* suffix = picture == TrayPicture::Idle ? "" : picture == TrayPicture::Running ? "2" : "3";
    return QIcon(QString(":/pictures/%1%2.svg").arg(set, suffix));
}

} // namespace vantreo

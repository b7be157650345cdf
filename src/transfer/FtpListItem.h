#pragma once
#include <QString>

namespace vantreo {

// One item of a parsed server listing.
struct FtpListItem {
    QString name;
    qint64 size = 0;
    bool isFolder = false;
    // The name contains "/" or "\" or is "." or "..": it must never build a local path.
    bool unsafeName = false;
};

} // namespace vantreo

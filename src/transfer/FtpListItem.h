#pragma once
#include <QDateTime>
#include <QString>

namespace vantreo {

// One item of a parsed server listing.
struct FtpListItem {
    QString name;     // as the server lists it; the caller checks it before building paths
    qint64 size = 0;  // 0 when the listing gives none
    bool isDirectory = false;
    QDateTime modified; // UTC; invalid when the listing gives none
};

} // namespace vantreo

#pragma once
#include "transfer/FtpListItem.h"

#include <QList>
#include <QString>

namespace vantreo {

class FtpConnection;

// True when `listing` holds an item that is not a folder and is called `name`,
// compared with both names upper-cased.
bool ListingHasFile(const QList<FtpListItem>& listing, const QString& name);

// Lists the connection's current directory anew and looks for the file `name`
// there. Raises vantreo::Error when the listing fails.
bool RemoteFileExists(FtpConnection& ftp, const QString& name);

} // namespace vantreo

#include "transfer/RemoteFileExists.h"

#include "transfer/FtpConnection.h"

namespace vantreo {

bool ListingHasFile(const QList<FtpListItem>& listing, const QString& name)
{
    const QString wanted = name.toUpper();
    for (const FtpListItem& item : listing) {
        if (!item.isFolder && item.name.toUpper() == wanted)
            return true;
    }
    return false;
}

bool RemoteFileExists(FtpConnection& ftp, const QString& name)
{
    return ListingHasFile(ftp.list(), name);
}

} // namespace vantreo

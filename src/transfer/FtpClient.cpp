/*
 * Matches the name against the plain files of one fresh listing, ignoring case; folders never
 * match.
 */
#include "transfer/FtpClient.h"

namespace vantreo {

bool RemoteFileExists(FtpClient& client, const QString& name)
{
    for (const FtpListItem& item : client.list()) {
        if (!item.isDirectory && item.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace vantreo

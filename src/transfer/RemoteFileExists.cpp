/*
 * Searches a fresh listing of the client's current folder for a file, ignoring case; the yes-or-no
 * test is the same search.
 */
#include "transfer/RemoteFileExists.h"

#include "transfer/FtpClient.h"

namespace vantreo {

bool RemoteFileExists(FtpClient& client, const QString& name)
{
    return FindRemoteFile(client, name).has_value();
}

std::optional<FtpListItem> FindRemoteFile(FtpClient& client, const QString& name)
{
    const QString wanted = name.toUpper();
    // The first match wins when several names differ only in case.
    for (const FtpListItem& item : client.list()) {
        if (!item.isDirectory && item.name.toUpper() == wanted)
            return item;
    }
    return std::nullopt;
}

} // namespace vantreo

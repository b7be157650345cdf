#include "transfer/RemoteFileExists.h"

#include "transfer/FtpClient.h"

namespace vantreo {

bool RemoteFileExists(FtpClient& client, const QString& name)
{
    const QString wanted = name.toUpper();
    for (const FtpListItem& item : client.list()) {
        if (!item.isDirectory && item.name.toUpper() == wanted)
            return true;
    }
    return false;
}

} // namespace vantreo

#pragma once
#include "transfer/FtpListItem.h"

#include <QString>
#include <optional>

namespace vantreo {

class FtpClient;

// True when the client's current remote directory lists an item that is not a
// folder and is called `name`, both names upper-cased. Lists anew every call;
// raises vantreo::Error when the listing fails.
bool RemoteFileExists(FtpClient& client, const QString& name);
// The same test, giving the listed item that matched.
std::optional<FtpListItem> FindRemoteFile(FtpClient& client, const QString& name);

} // namespace vantreo

#pragma once
#include <QString>

namespace vantreo {

class FtpClient;

// True when the client's current remote directory lists an item that is not a
// folder and is called `name`, both names upper-cased. Lists anew every call;
// raises vantreo::Error when the listing fails.
bool RemoteFileExists(FtpClient& client, const QString& name);

} // namespace vantreo

#pragma once
#include <QString>

namespace vantreo {

// Everything a connection needs to log in. The plain password is handed over
// here right before connecting; the connection keeps it only while it is open.
struct FtpSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = true;          // passive data connections; active otherwise
    int connectTimeoutMs = 10000; // connect, greeting and log-in
    int readTimeoutMs = 10000;    // a server reply, or a data connection without progress
};

} // namespace vantreo

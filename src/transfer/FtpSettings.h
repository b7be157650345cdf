#pragma once
#include "definition/EndpointEntry.h"

#include <QString>

namespace vantreo {

// Everything a connection needs to log in. The plain password (and key
// passphrase) is handed over here right before connecting; the connection
// keeps it only while it is open.
struct FtpSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = true;          // passive data connections; active otherwise (FTP, FTPS)
    int connectTimeoutMs = 10000; // connect, greeting and log-in
    int readTimeoutMs = 10000;    // a server reply, or a data connection without progress
    LinkSecurity security = LinkSecurity::Plain;
    QString certificateFingerprint; // FTPS: pinned SHA-256 fingerprint; empty: the system's CA store
    QString keyFile;                // SFTP: private key file; empty: password log-in
    QString keyPassphrase;          // SFTP: the key file's passphrase
};

} // namespace vantreo

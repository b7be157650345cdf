#pragma once
#include <QList>
#include <QString>
#include <memory>

// What the transfer step needs of an FTP client. The FTP layer implements it;
// tests use an in-memory fake.
//
// A client serves one connection: created by the factory, connected at most
// once, used strictly one call at a time, then destroyed. Every call blocks and
// raises vantreo::Error on failure. Remote names are relative to the current
// remote directory unless they begin with "/".
//
// Publishing is done by the transfer step, not by the client: it stores and
// retrieves under temporary names and renames them into place, so the client
// only needs the plain commands below.
namespace vantreo {

struct FtpLogin {
    QString host;
    int port = 21;
    QString user;
    QString password; // clear text; never logged, kept no longer than the connection
    bool passive = true;
};

struct FtpListItem {
    QString name;     // as the server lists it; the caller checks it before building paths
    qint64 size = 0;
    bool isDirectory = false;
};

class FtpClient {
public:
    virtual ~FtpClient() = default;

    // Greeting, USER, PASS, TYPE I, with 10000 ms connect and read time-outs and
    // passive or active data connections. Raises on failure; fires the front end's
    // "Connected" display on success.
    virtual void connect(const FtpLogin& login) = 0;
    // True while the control connection is up.
    virtual bool isConnected() const = 0;
    // CWD into one segment.
    virtual void changeDir(const QString& segment) = 0;
    // PWD: the directory text the server reports.
    virtual QString currentDir() = 0;
    // LIST of the current directory, parsed: files, links and folders.
    virtual QList<FtpListItem> list() = 0;
    // RETR `remoteName` into the new local file `localPath`; raises when that file
    // already exists (never overwrites). A failed retrieve may leave `localPath` behind.
    virtual void retrieve(const QString& remoteName, const QString& localPath) = 0;
    // STOR `localPath` as `remotePath`; the server replaces a file of that name.
    virtual void store(const QString& localPath, const QString& remotePath) = 0;
    // DELE.
    virtual void remove(const QString& remotePath) = 0;
    // RNFR `from`, RNTO `to`.
    virtual void rename(const QString& from, const QString& to) = 0;
    // Closes the control connection (harmless when not connected); fires the
    // front end's "Disconnected" display.
    virtual void disconnect() = 0;
    // Resets the progress display before the next retrieve or store: caption (and
    // its hint), size label "0 KB / 0 KB", bar at 0 of `maximum` bytes. The
    // transfer's work events then count against `maximum` (which may be 0 or -1).
    virtual void prepareProgress(const QString& caption, qint64 maximum) = 0;
};

class FtpClientFactory {
public:
    virtual ~FtpClientFactory() = default;
    // A new, unconnected client whose events drive the front end's progress display.
    virtual std::unique_ptr<FtpClient> createClient() = 0;
};

// True when the current remote directory lists an item that is not a folder and
// whose name equals `name` without regard to letter case. Lists anew every call.
bool RemoteFileExists(FtpClient& client, const QString& name);

} // namespace vantreo

#pragma once
#include "transfer/FtpListItem.h"
#include "transfer/FtpSettings.h"

#include <QList>
#include <QString>
#include <memory>

// What the transfer step needs of a file server client: FtpConnection (FTP and
// FTPS) and SftpConnection implement it over libcurl.
//
// A client serves one connection: created by the factory, used strictly one
// call at a time, then destroyed. Every call blocks and raises vantreo::Error
// on failure. Remote paths are relative to the current remote directory unless
// they begin with "/".
//
// Publishing is done by the transfer step, not by the client: it stores and
// retrieves under temporary names and renames them into place, so the client
// only needs the plain commands below.
namespace vantreo {

class FtpClient {
public:
    virtual ~FtpClient() = default;

    // Greeting, USER, PASS, TYPE I, with the settings' time-outs and passive or
    // active data connections. Raises on failure; fires the front end's
    // "Connected" display on success.
    virtual void connect(const FtpSettings& settings) = 0;
    // True from a successful log-in until disconnect().
    virtual bool isConnected() const = 0;
    // CWD into one segment below the current directory.
    virtual void changeDir(const QString& segment) = 0;
    // PWD: the directory text the server reports.
    virtual QString currentDir() = 0;
    // LIST of the current directory, parsed: files, links and folders.
    virtual QList<FtpListItem> list() = 0;
    // RETR `remotePath` into the new local file `localPath`; raises when that file
    // already exists (never overwrites). A failed retrieve may leave `localPath` behind.
    virtual void retrieve(const QString& remotePath, const QString& localPath) = 0;
    // STOR `localPath` as `remotePath`; the server replaces a file of that name.
    // A failed store may leave part of the file under `remotePath`.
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
    // A new, unconnected client for sites of `security`, whose events drive the
    // front end's progress display.
    virtual std::unique_ptr<FtpClient> createClient(LinkSecurity security) = 0;
};

} // namespace vantreo

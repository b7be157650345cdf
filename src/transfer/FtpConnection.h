#pragma once
#include "transfer/FtpListItem.h"
#include "transfer/FtpSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantreo {

class FtpEvents;

// One FTP client session over libcurl: log-in, a working directory of its own,
// listing, retrieve, store and delete, all over one reused control connection.
// Every failure raises vantreo::Error; the error texts never hold the password.
//
// The working directory is kept here as the segments entered since log-in;
// each operation names its directory relative to the log-in directory and
// libcurl changes into it segment by segment, skipping the changes when the
// connection is already there. When the server drops the connection, the next
// operation logs in again and goes on in the same directory.
// One thread uses a connection at a time; each connection has its own handle.
class FtpConnection {
public:
    explicit FtpConnection(FtpEvents* events = nullptr);
    ~FtpConnection();
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // Connects and logs in. Raises when a setting is empty or invalid (the
    // server is then never contacted), or when the log-in fails or times out.
    void connect(const FtpSettings& settings);
    // True from a successful log-in until disconnect().
    bool isConnected() const;
    // Closes the session and forgets the password; reports "disconnected" when it was connected.
    void disconnect();

    // Changes into one folder below the current directory (CWD); raises when the server refuses.
    void changeDirectory(const QString& segment);
    // Changes into each non-empty field among the first ten fields of
    // `workingDirectory` cut at "/". Stops at the first refusal, sets pathFailed()
    // and returns false.
    bool enterWorkingDirectory(const QString& workingDirectory);
    bool pathFailed() const { return pathFailed_; }
    void clearPathFailed() { pathFailed_ = false; }
    // The directory text the server reports (PWD).
    QString currentDirectory();

    // The parsed listing of the current directory, from libcurl's own listing parser.
    QList<FtpListItem> list();

    // Fetches `name` from the current directory into the new file `localPath`.
    // Never overwrites: raises when `localPath` exists. The bytes go to a hidden
    // temporary file beside it that is renamed only when complete, so a failed
    // retrieve leaves nothing under `localPath`.
    void retrieve(const QString& name, const QString& localPath);

    // Stores `localPath` as `remotePath`: a bare name or a path relative to the
    // current directory, or absolute when it starts with "/". The bytes go to a
    // hidden temporary name first, renamed into place when complete (RNFR/RNTO).
    // With `replaceExisting`, a server that refuses to rename over an existing
    // file gets that file deleted first. A failed store leaves nothing under
    // `remotePath` and removes its temporary file when the server still answers.
    void store(const QString& localPath, const QString& remotePath, bool replaceExisting);

    // Deletes `name` in the current directory (DELE).
    void remove(const QString& name);

private:
    struct Operation;

    void requireConnected() const;
    QByteArray directoryUrl(const QStringList& segments, bool absolute) const;
    QByteArray fileUrl(const QStringList& segments, bool absolute, const QString& name) const;
    // Runs one libcurl request on the shared handle; returns the libcurl result.
    int run(Operation& op);
    // Runs and raises with `what` when the request fails.
    void runOrRaise(Operation& op, const QString& what);
    // True while libcurl keeps a control connection to the server.
    bool hasLiveConnection() const;
    QString failureText(const Operation& op, int code, const QString& what) const;
    void wipeSecrets();

    FtpEvents* events_;
    void* curl_ = nullptr;
    bool connected_ = false;
    bool pathFailed_ = false;
    QByteArray baseUrl_;  // scheme, host and port
    QByteArray user_;
    QByteArray password_; // only while connected
    FtpSettings settings_; // without the password
    QStringList cwd_;      // segments entered since log-in
    char errorBuffer_[256] = {};
};

} // namespace vantreo

#pragma once
#include "transfer/FtpClient.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantreo {

class FtpEvents;

// One FTP client session over libcurl: log-in, a working directory of its own,
// listing, retrieve, store, delete and rename, all over one reused control
// connection. Every failure raises vantreo::Error; the error texts never hold
// the password. Retrieve and store are plain: publishing under a temporary
// name is the transfer step's business (StoreWhole / RetrieveWhole).
//
// The working directory is kept here as the segments entered since log-in;
// each operation names its directory relative to the log-in directory and
// libcurl changes into it segment by segment, skipping the changes when the
// connection is already there. When the server drops the connection, the next
// operation logs in again and goes on in the same directory.
// One thread uses a connection at a time; each connection has its own handle.
class FtpConnection final : public FtpClient {
public:
    explicit FtpConnection(FtpEvents* events = nullptr);
    ~FtpConnection() override;
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // Raises when a setting is empty or invalid (the server is then never
    // contacted), or when the log-in fails or times out.
    void connect(const FtpSettings& settings) override;
    bool isConnected() const override;
    // Closes the session and forgets the password; reports "disconnected" when it was connected.
    void disconnect() override;

    void changeDir(const QString& segment) override;
    QString currentDir() override;
    // From libcurl's own listing parser.
    QList<FtpListItem> list() override;
    // Creates `localPath` exclusively, so an existing file is never overwritten.
    void retrieve(const QString& remotePath, const QString& localPath) override;
    void store(const QString& localPath, const QString& remotePath) override;
    void remove(const QString& remotePath) override;
    void rename(const QString& from, const QString& to) override;
    void prepareProgress(const QString& caption, qint64 maximum) override;

private:
    struct Operation;
    struct RemoteFile;

    void requireConnected() const;
    RemoteFile locate(const QString& remotePath) const;
    QByteArray directoryUrl(const QStringList& segments, bool absolute) const;
    QByteArray fileUrl(const RemoteFile& file) const;
    // Runs `commands` in the current directory after libcurl has reached it.
    void runCommands(const QList<QByteArray>& commands, const QString& what);
    // Runs one libcurl request on the shared handle; returns the libcurl result.
    int run(Operation& op);
    // Runs the download or upload `op` between `file` and `remote` inside the progress work events.
    int transferFile(Operation& op, const RemoteFile& remote, QFile& file);
    // Runs and raises with `what` when the request fails.
    void runOrRaise(Operation& op, const QString& what);
    // True while libcurl keeps a control connection to the server.
    bool hasLiveConnection() const;
    QString failureText(const Operation& op, int code, const QString& what) const;
    void wipeSecrets();

    FtpEvents* events_;
    void* curl_ = nullptr;
    bool connected_ = false;
    QByteArray baseUrl_;  // scheme, host and port
    QByteArray user_;
    QByteArray password_; // only while connected
    FtpSettings settings_; // without the password
    QStringList cwd_;      // segments entered since log-in
    char errorBuffer_[256] = {};
};

} // namespace vantreo

#pragma once
#include "transfer/CurlLink.h"
#include "transfer/FtpClient.h"
#include "transfer/FtpsCertificateCheck.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantreo {

class FtpEvents;

// One FTP client session over libcurl, in clear or (FTPS) with explicit TLS on
// the control and every data connection: log-in, a working directory of its
// own, listing, retrieve, store, delete and rename, all over one reused
// control connection. Every failure raises vantreo::Error; the error texts
// never hold the password. Retrieve and store are plain: publishing under a
// temporary name is the transfer step's business (StoreWhole / RetrieveWhole).
//
// With FTPS the server's certificate is checked during the TLS handshake,
// before USER and PASS are sent (FtpsCertificateCheck).
//
// The working directory is kept here as the segments entered since log-in;
// each operation names its directory relative to the log-in directory and
// libcurl changes into it segment by segment, skipping the changes when the
// connection is already there. When the server drops the connection, the next
// operation logs in again and goes on in the same directory.
// One thread uses a connection at a time; each connection has its own handle.
class FtpConnection final : public FtpClient, private CurlProtocol {
public:
    explicit FtpConnection(FtpEvents* events = nullptr);
    ~FtpConnection() override;
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // Plain FTP or FTPS, by settings.security. Raises when a setting is empty or
    // invalid (the server is then never contacted), when the server cannot be
    // verified (ServerNotVerified), or when the log-in fails or times out.
    void connect(const FtpSettings& settings) override;
    bool isConnected() const override;
    // Closes the session and forgets the password; reports "disconnected" when it was connected.
    void disconnect() override;

    void changeDir(const QString& segment) override;
    QString currentDir() override;
    // MLSD, or libcurl's own LIST parser for servers without it.
    QList<FtpListItem> list() override;
    // Creates `localPath` exclusively, so an existing file is never overwritten.
    void retrieve(const QString& remotePath, const QString& localPath) override;
    void store(const QString& localPath, const QString& remotePath) override;
    void remove(const QString& remotePath) override;
    void rename(const QString& from, const QString& to) override;
    void prepareProgress(const QString& caption, qint64 maximum) override;

private:
    struct RemoteFile;

    void applyOptions(CURL* curl, CurlRequest& request) override;
    RemoteFile locate(const QString& remotePath) const;
    QByteArray directoryUrl(const QStringList& segments, bool absolute) const;
    QByteArray fileUrl(const RemoteFile& file) const;
    // Runs `commands` in the current directory after libcurl has reached it.
    void runCommands(const QList<QByteArray>& commands, const QString& what);
    QString protocolName() const;

    CurlLink link_;
    FtpsCertificateCheck tls_;
    bool secure_ = false;
    QByteArray baseUrl_;  // scheme, host and port
    QStringList cwd_;     // segments entered since log-in
};

} // namespace vantreo

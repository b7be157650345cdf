#pragma once
#include "transfer/CurlLink.h"
#include "transfer/FtpClient.h"
#include "transfer/SshHostKeys.h"

#include <QHash>
#include <QStringList>

namespace vantreo {

class FtpEvents;

// One SFTP session over libcurl behind the same interface as an FTP
// connection. The server's host key must be in the known-hosts file before
// anything is sent to log in (SshHostKeyCheck); the log-in is by password
// (password or keyboard-interactive) or by a private key file with its
// passphrase, never by an agent or the user's own keys.
//
// Paths work as on FTP: the working directory is the segments entered since
// log-in, relative to the directory the server starts in; a path beginning
// with "/" is absolute. A listing has the names as bytes; whether a name is a
// folder is asked of the server once per connection and name, since an SFTP
// listing that libcurl hands over carries names only.
class SftpConnection final : public FtpClient, private CurlProtocol {
public:
    SftpConnection(FtpEvents* events, const QString& knownHostsFile);
    ~SftpConnection() override;
    SftpConnection(const SftpConnection&) = delete;
    SftpConnection& operator=(const SftpConnection&) = delete;

    void connect(const FtpSettings& settings) override;
    bool isConnected() const override;
    void disconnect() override;
    void changeDir(const QString& segment) override;
    QString currentDir() override;
    QList<FtpListItem> list() override;
    void retrieve(const QString& remotePath, const QString& localPath) override;
    void store(const QString& localPath, const QString& remotePath) override;
    void remove(const QString& remotePath) override;
    void rename(const QString& from, const QString& to) override;
    void prepareProgress(const QString& caption, qint64 maximum) override;

private:
    void applyOptions(CURL* curl, CurlRequest& request) override;
    // URL of a folder given as segments below the start directory (or the root).
    QByteArray folderUrl(const QStringList& segments, bool absolute) const;
    // `remotePath` as segments, checked: the folders and the file name.
    QStringList locate(const QString& remotePath, bool* absolute) const;
    QByteArray fileUrl(const QString& remotePath) const;
    // The path as a quote command argument: relative to the start directory, or absolute.
    QByteArray quotedPath(const QString& remotePath) const;
    bool isFolder(const QString& name);
    void runCommand(const QByteArray& command, const QString& what);

    QString knownHostsFile_;
    CurlLink link_;
    SshHostKeyCheck hostKey_;
    QByteArray baseUrl_;
    QString keyFile_;
    QStringList cwd_;
    QHash<QString, bool> folders_; // name in cwd_ -> is a folder, for this connection
    QString caption_;              // of the next transfer
    qint64 maximum_ = 0;
};

} // namespace vantreo

#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vantreo::test {

// A real FTP server (pyftpdlib) on 127.0.0.1 with its own users and folders in
// a temporary directory. It picks a free port itself; the destructor stops it.
class FtpTestServer {
public:
    struct Options {
        qint64 bytesPerSecond = 0;         // data rate limit, 0: none
        bool refuseRenameOverExisting = false; // RNTO onto an existing file answers 550
        bool refuseRename = false;             // every RNFR answers 502: no rename at all
        QString loginDirectory;                // where users start, from their home's top ("/home/u"); empty: the top
        bool tls = false;                      // FTPS: explicit TLS required, a throwaway self-signed certificate
    };

    FtpTestServer();
    explicit FtpTestServer(Options options);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // Before start(): a user whose home folder is root()/home (created).
    void addUser(const QString& name, const QString& password, const QString& home);
    // Starts the server and waits until it listens; false with `error` set otherwise.
    bool start(QString* error = nullptr);
    void stop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    // Local folder that holds the users' home folders.
    QString root() const;
    // Local path of `relative` under root(), folders created on demand by the caller.
    QString path(const QString& relative) const { return root() + "/" + relative; }

    // The next RETR or STOR is cut after `bytes` by dropping the data and control connections.
    void dropNextTransferAfter(qint64 bytes) const;
    // The next RETR or STOR stops moving data after `bytes`, both connections left open.
    void stallNextTransferAfter(qint64 bytes) const;
    // Raw lines appended to every LIST reply (a hostile server's names).
    void appendListingLines(const QStringList& lines) const;
    // Commands received so far, in order, the password masked.
    QStringList commands() const;
    void clearCommands() const;

    // With Options::tls: the SHA-256 fingerprint of the server's certificate, "AB:CD:...".
    QString certificateFingerprint() const { return fingerprint_; }

    static QString scriptPath();

private:
    QString statePath(const QString& name) const;

    Options options_;
    QTemporaryDir dir_;
    QStringList users_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString fingerprint_;
};

// A throwaway self-signed certificate for 127.0.0.1 made by `openssl` in
// `folder` (cert.pem, key.pem); its SHA-256 fingerprint, or empty with `error` set.
QString MakeThrowawayCertificate(const QString& folder, QString* error = nullptr);

} // namespace vantreo::test

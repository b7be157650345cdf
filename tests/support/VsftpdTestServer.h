#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vantreo::test {

// A real vsftpd on a free port of 127.0.0.1 with a configuration of its own,
// run as the user that starts it (no system service, no privileges needed):
// explicit TLS required for the log-in and every data connection, a
// throwaway certificate, and one anonymous log-in that may read, write,
// rename and delete in root(). Like most vsftpd servers it insists that data
// connections resume the control connection's TLS session, and it takes both
// passive and active data connections.
class VsftpdTestServer {
public:
    static constexpr const char* kUser = "anonymous";
    static constexpr const char* kPassword = "guest@example.com";

    VsftpdTestServer();
    ~VsftpdTestServer();
    VsftpdTestServer(const VsftpdTestServer&) = delete;
    VsftpdTestServer& operator=(const VsftpdTestServer&) = delete;

    // Makes the certificate, starts the server and waits until it listens;
    // false with `error` set otherwise.
    bool start(QString* error = nullptr);
    void stop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    // The folder the log-in starts in, as "files" seen from the server's top.
    QString root() const;
    QString path(const QString& relative) const { return root() + "/" + relative; }
    // The SHA-256 fingerprint of the server's certificate, "AB:CD:...".
    QString certificateFingerprint() const { return fingerprint_; }

    // Commands received so far, in order.
    QStringList commands() const;
    // Connections the server accepted on its control port so far.
    int connectionCount() const;
    QString log() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString fingerprint_;
};

} // namespace vantreo::test

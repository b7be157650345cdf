#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vantreo::test {

// A real OpenSSH server (sshd -D with a configuration, host key and user key
// of its own, no system service) on a free port of 127.0.0.1, offering SFTP.
// Sessions start in root(), the folder the test puts its files in. sshd logs
// in only the user it runs as, so the user is the one running the test, with
// the key userKeyFile(); passwords are accepted for checking and always fail.
// With a relay the client talks to a relay in front of sshd that can cut the
// connection in the middle of a transfer (cutNextAfter).
class SshTestServer {
public:
    struct Options {
        bool relay = false;
        QString keyPassphrase; // of the user key; empty: none
    };

    SshTestServer();
    explicit SshTestServer(Options options);
    ~SshTestServer();
    SshTestServer(const SshTestServer&) = delete;
    SshTestServer& operator=(const SshTestServer&) = delete;

    // Makes the keys and starts the server (and relay); false with `error` set otherwise.
    bool start(QString* error = nullptr);
    void stop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return relayPort_ ? relayPort_ : port_; }
    QString user() const;
    QString root() const { return dir_.path() + "/root"; }
    QString path(const QString& relative) const { return root() + "/" + relative; }
    QString userKeyFile() const { return dir_.path() + "/user_key"; }

    // The known-hosts line that trusts this server's key at host() and port().
    QString hostKeyLine() const;
    // A line for host() and port() with another key of the same type: a changed key.
    QString otherHostKeyLine() const;
    // The fingerprint ("SHA256:...") of this server's key.
    QString hostKeyFingerprint() const;

    // The relay cuts the connection once `bytes` more have passed.
    void cutNextAfter(qint64 bytes) const;
    // What sshd logged so far.
    QString log() const;

private:
    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> sshd_;
    std::unique_ptr<QProcess> relay_;
    int port_ = 0;
    int relayPort_ = 0;
};

} // namespace vantreo::test

#pragma once
#include <QByteArray>
#include <QString>

typedef void CURL;

namespace vantreo {

class AppContext;

// The installation's known-hosts file: beside the settings file, named after
// it, in OpenSSH's format ("[host]:port key-type base64-key").
QString KnownHostsPath(const AppContext& ctx);

// The host-key check of an SFTP session against the known-hosts file, made
// before the log-in: only a key the file holds for the host and port passes.
// An unknown or changed key is refused and remembered, so the connection can
// say which key the server showed; nothing here ever adds a key by itself.
class SshHostKeyCheck {
public:
    void reset(const QString& knownHostsFile, const QString& host, int port);
    // Host-key options of one request.
    void applyOptions(CURL* curl);
    // After a failed connection: raises ServerNotVerified when the host key was refused.
    void raiseWhenRefused() const;
    // libcurl's verdict on the server's key (a curl_khmatch) with the key's
    // bytes; answers libcurl's curl_khstat.
    int check(int match, const QByteArray& key);

private:
    enum class Refusal { None, Unknown, Changed };

    QString file_;
    QString host_;
    int port_ = 22;
    QByteArray key_; // the key the server showed last
    Refusal refusal_ = Refusal::None;
};

// OpenSSH's fingerprint of a host key blob: "SHA256:" and the unpadded base64 of its SHA-256.
QString HostKeyFingerprint(const QByteArray& key);
// The known-hosts line that trusts `key` for `host` and `port`.
QString KnownHostsLine(const QString& host, int port, const QByteArray& key);
// Adds `line` to the known-hosts file `path` (made when missing); the file is
// replaced whole, so it is never left half written. Raises on failure.
void TrustHostKey(const QString& path, const QString& line);

} // namespace vantreo

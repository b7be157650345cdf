#pragma once
#include <QByteArray>
#include <QString>

typedef void CURL;

namespace vantreo {

// The server check of an FTPS session. Every TLS connection (control and data)
// is checked during its handshake, before anything else is sent on it:
//  - with a pinned fingerprint, only the certificate whose SHA-256 fingerprint
//    (of the whole DER certificate, as `openssl x509 -fingerprint -sha256`
//    prints it) is pinned; host name and CA do not matter, the pin names the
//    server exactly, so a self-signed server can be used;
//  - without one, a chain that the system's CA store vouches for, and libcurl
//    checks the host name against the certificate.
class FtpsCertificateCheck {
public:
    // Starts a session with `pinnedFingerprint` (any form ParseCertificateFingerprint takes; empty: none).
    void reset(const QString& pinnedFingerprint);
    // TLS options of one request: explicit TLS on the control and data connections.
    void applyOptions(CURL* curl);
    // After a failed connection: raises ServerNotVerified when a certificate was refused.
    void raiseWhenRefused() const;
    // OpenSSL's check of the chain in `storeContext` (an X509_STORE_CTX) during a
    // handshake: 1 to go on, 0 to refuse the server.
    int verify(void* storeContext);

private:
    enum class Refusal { None, NotTrusted, Changed };

    QByteArray pinned_; // 32 bytes; empty: none
    bool pinGiven_ = false;
    QByteArray seen_;   // the last certificate's fingerprint
    Refusal refusal_ = Refusal::None;
};

// "AB:CD:..." (32 bytes, upper case, colon-separated).
QString FormatCertificateFingerprint(const QByteArray& digest);
// The 32 bytes of a fingerprint written as 64 hexadecimal digits, with or
// without colons or blanks, optionally after "SHA256" / "SHA-256" and ":" or "=".
// Empty when the text is no such fingerprint.
QByteArray ParseCertificateFingerprint(const QString& text);

} // namespace vantreo

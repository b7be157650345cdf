#include "transfer/FtpsCertificateCheck.h"

#include "shell/Texts.h"
#include "transfer/ServerVerification.h"

#include <QRegularExpression>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace vantreo {

namespace {

constexpr int kDigestBytes = 32;

int verifyChain(X509_STORE_CTX* store, void* self)
{
    return static_cast<FtpsCertificateCheck*>(self)->verify(store);
}

// libcurl hands over each TLS context it makes, after its own settings.
CURLcode onSslContext(CURL*, void* sslContext, void* self)
{
    auto* context = static_cast<SSL_CTX*>(sslContext);
    // Refused means refused, also where libcurl itself asked for no check (a pinned site).
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(context, &verifyChain, self);
    return CURLE_OK;
}

} // namespace

void FtpsCertificateCheck::reset(const QString& pinnedFingerprint)
{
    pinGiven_ = !pinnedFingerprint.trimmed().isEmpty();
    pinned_ = ParseCertificateFingerprint(pinnedFingerprint);
    seen_.clear();
    refusal_ = Refusal::None;
}

void FtpsCertificateCheck::applyOptions(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    // Before 8.9.0 libcurl can close an upload's TLS 1.3 data connection with
    // the server's post-handshake messages unread: the reset that follows makes
    // the server lose the file's tail, and some servers still answer 226. TLS 1.2
    // has no such messages, so older libcurls stay there.
    const bool tls13Safe = curl_version_info(CURLVERSION_NOW)->version_num >= 0x080900;
    curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                     static_cast<long>(CURL_SSLVERSION_TLSv1_2 | (tls13Safe ? 0 : CURL_SSLVERSION_MAX_TLSv1_2)));
    // A pinned site needs no CA store: the pin is checked in verify().
    const long byAuthorities = pinGiven_ ? 0L : 1L;
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, byAuthorities);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, pinGiven_ ? 0L : 2L);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &onSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
}

int FtpsCertificateCheck::verify(void* storeContext)
{
    auto* store = static_cast<X509_STORE_CTX*>(storeContext);
    X509* certificate = X509_STORE_CTX_get0_cert(store);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!certificate || !X509_digest(certificate, EVP_sha256(), digest, &length) || length != kDigestBytes) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_UNSPECIFIED);
        refusal_ = Refusal::NotTrusted;
        return 0;
    }
    seen_ = QByteArray(reinterpret_cast<const char*>(digest), kDigestBytes);
    if (pinGiven_) {
        // A pin that is not a fingerprint matches nothing.
        if (!pinned_.isEmpty() && seen_ == pinned_)
            return 1;
        X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
        refusal_ = Refusal::Changed;
        return 0;
    }
    if (X509_verify_cert(store) == 1)
        return 1;
    refusal_ = Refusal::NotTrusted;
    return 0;
}

void FtpsCertificateCheck::raiseWhenRefused() const
{
    const QString seen = FormatCertificateFingerprint(seen_);
    switch (refusal_) {
    case Refusal::None:
        return;
    case Refusal::NotTrusted:
        throw ServerNotVerified(ServerNotVerified::Reason::CertificateNotTrusted,
                                QString(Texts::CertificateNotTrusted).arg(seen), seen);
    case Refusal::Changed: {
        const QString pinned = pinned_.isEmpty() ? QStringLiteral("?") : FormatCertificateFingerprint(pinned_);
        throw ServerNotVerified(ServerNotVerified::Reason::CertificateChanged,
                                QString(Texts::CertificateChanged).arg(seen, pinned), seen);
    }
    }
}

QString FormatCertificateFingerprint(const QByteArray& digest)
{
    return QString::fromLatin1(digest.toHex(':').toUpper());
}

QByteArray ParseCertificateFingerprint(const QString& text)
{
    static const QRegularExpression prefix("^\\s*SHA-?256\\s*(Fingerprint)?\\s*[:=]?\\s*",
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression separators("[\\s:]");
    static const QRegularExpression hex("^[0-9A-Fa-f]{64}$");
    QString digits = text;
    digits.remove(prefix).remove(separators);
    if (!hex.match(digits).hasMatch())
        return {};
    return QByteArray::fromHex(digits.toLatin1());
}

} // namespace vantreo

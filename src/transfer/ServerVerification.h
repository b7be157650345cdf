#pragma once
#include "shell/Error.h"

namespace vantreo {

// The server did not prove to be the one the site names; the connection was
// given up before the password (or anything else secret) was sent.
class ServerNotVerified : public Error {
public:
    enum class Reason { CertificateNotTrusted, CertificateChanged, HostKeyUnknown, HostKeyChanged };

    ServerNotVerified(Reason reason, const QString& text, const QString& fingerprint,
                      const QString& knownHostsLine = {})
        : Error(text), reason_(reason), fingerprint_(fingerprint), knownHostsLine_(knownHostsLine)
    {
    }

    Reason reason() const { return reason_; }
    // What the server showed: "AB:CD:..." for a certificate, "SHA256:..." for a host key.
    const QString& fingerprint() const { return fingerprint_; }
    // For an unknown host key: the known-hosts line that would trust it.
    const QString& knownHostsLine() const { return knownHostsLine_; }

private:
    Reason reason_;
    QString fingerprint_;
    QString knownHostsLine_;
};

} // namespace vantreo

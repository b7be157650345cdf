/*
 * Turns the web section of the settings into a WebConfig. The enabled flag is set last, so each
 * early return leaves the web view off; an error text tells an unusable section from one that is
 * simply not filled in. Certificate and key files are just named here, not opened.
 */
#include "web/WebConfig.h"
#include "definition/SettingsKeys.h"
#include "shell/Helpers.h"

#include <QDir>
#include <algorithm>

namespace vantreo {

namespace {

// Comes to 10080 minutes, one week.
constexpr qint64 kMaxSessionMinutes = 7 * 24 * 60;

// An empty path must stay empty, because tls() and the pair check in read take that as "not set";
// joined to the directory it would no longer be empty.
QString absoluteFrom(const QString& exeDir, const QString& path)
{
    const QString normal = NormalizePath(path.trimmed());
    return normal.isEmpty() ? normal : QDir(exeDir).absoluteFilePath(normal);
}

} // namespace

QString ListenAddress::text() const
{
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]"
                                                                              : address.toString();
    return host + ":" + QString::number(port);
}

std::optional<ListenAddress> ParseListenAddress(const QString& text, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<ListenAddress> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString value = text.trimmed();
    QString host = "127.0.0.1";
    QString portText = value;
    // In "[::1]:8080" the "]:" is found at 4, so the host is "::1" and the port text starts at 6
    // with "8080".
    if (value.startsWith('[')) {
        const qsizetype close = value.indexOf("]:");
        if (close < 0)
            return fail(QString("Web_Listen \"%1\" is not [address]:port").arg(value));
        host = value.mid(1, close - 1);
        portText = value.mid(close + 2);
    } else if (value.contains(':')) {
        const qsizetype colon = value.lastIndexOf(':');
        host = value.left(colon);
        portText = value.mid(colon + 1);
    }
    bool ok = false;
    // Empty, negative or lettered text fails here. The range is tested before the cast to 16 bits,
    // where 65536 would turn into 0.
    const uint port = portText.toUInt(&ok);
    // Port 0 takes any free port; the log line names the one taken.
    if (!ok || port > 65535)
        return fail(QString("Web_Listen \"%1\" has no port from 0 to 65535").arg(value));
    if (host.compare("localhost", Qt::CaseInsensitive) == 0)
        host = "127.0.0.1";
    QHostAddress address;
    if (!address.setAddress(host))
        return fail(QString("Web_Listen \"%1\" does not name an IP address").arg(value));
    return ListenAddress{address, static_cast<quint16>(port)};
}

WebConfig WebConfig::read(const Settings& settings, const QString& exeDir)
{
    WebConfig config;
    const QString listen = ReadKey(settings, Key::WebSection, Key::WebListen).trimmed();
    if (listen.isEmpty())
        return config;
    const auto address = ParseListenAddress(listen, &config.error);
    if (!address)
        return config;
    config.listen = *address;
    config.certificateFile = absoluteFrom(exeDir, ReadKey(settings, Key::WebSection, Key::WebCertificateFile));
    config.keyFile = absoluteFrom(exeDir, ReadKey(settings, Key::WebSection, Key::WebKeyFile));
    // True when exactly one of the two is set. Stopping here keeps a half-filled pair from ending
    // up as plain HTTP.
    if (config.certificateFile.isEmpty() != config.keyFile.isEmpty()) {
        config.error = "Web_Certificate_File and Web_Key_File go together";
        return config;
    }
    const qint64 minutes = ReadKey(settings, Key::WebSection, Key::WebSessionMinutes);
    // Clamped while still 64 bits wide, so the cast cannot overflow: 0 becomes 1 and 20000 becomes
    // 10080.
    config.sessionMinutes = static_cast<int>(std::clamp<qint64>(minutes, 1, kMaxSessionMinutes));
    config.enabled = true;
    return config;
}

} // namespace vantreo

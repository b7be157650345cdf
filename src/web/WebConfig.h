#pragma once
#include <QHostAddress>
#include <QString>
#include <optional>

namespace vantreo {

class Settings;

// Where the web view listens: an address and a port.
struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
    // "127.0.0.1:8080", "[::1]:8080"
    QString text() const;
};

// Reads a Web_Listen value: "8080" (127.0.0.1), "127.0.0.1:8080",
// "0.0.0.0:8080", "[::1]:8080" or "localhost:8080"; port 0 takes a free port. Host names other than
// localhost are refused: the program never resolves a name to listen on.
// Empty with `error` set when the text is none of these.
std::optional<ListenAddress> ParseListenAddress(const QString& text, QString* error = nullptr);

// The [Web] section: off unless Web_Listen names an address.
struct WebConfig {
    bool enabled = false;
    ListenAddress listen;
    QString certificateFile; // both set: HTTPS only
    QString keyFile;
    int sessionMinutes = 480;
    // Set when the section cannot be used as it stands (the web view stays off).
    QString error;

    bool tls() const { return !certificateFile.isEmpty() && !keyFile.isEmpty(); }
    // `exeDir` anchors relative certificate and key paths.
    static WebConfig read(const Settings& settings, const QString& exeDir);
};

} // namespace vantreo

#pragma once
#include <QAbstractHttpServer>
#include <QString>

namespace vantreo {

class WebApp;
struct WebConfig;

// The HTTP side of the web view on Qt HttpServer: the library parses every
// request; this hands it to the WebApp and writes its answer back. Under TLS
// (a certificate and a key configured) it speaks HTTPS only.
class WebServer : public QAbstractHttpServer {
public:
    WebServer(WebApp& app, QObject* parent = nullptr);

    // Loads the certificate and key; empty on success, else what is wrong (no file contents).
    QString setUpTls(const WebConfig& config);
    // The port listened on; 0 when the address cannot be taken.
    quint16 listenOn(const QHostAddress& address, quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    WebApp& app_;
};

} // namespace vantreo

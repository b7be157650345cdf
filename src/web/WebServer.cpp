/*
 * Puts Qt's HTTP server in front of the WebApp: each request is copied into a WebRequest, answered
 * by the app in one synchronous call, and the WebResponse is written back to the same socket.
 * setUpTls() has to come before listenOn() for the port to speak HTTPS, and when it returns a text
 * nothing was configured. The app is held by reference and must outlive the server.
 */
#include "web/WebServer.h"
#include "web/WebApp.h"
#include "web/WebConfig.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>

namespace vantreo {

namespace {

// Methods without a case of their own, such as TRACE, become OTHER.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

// Failure shows in *error and not in the result, since an empty file also gives empty bytes; that
// one fails later, when no certificate or key is found in it.
QByteArray readAll(const QString& path, QString* error, const char* what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QString("the %1 file cannot be read").arg(what);
        return {};
    }
    return file.readAll();
}

} // namespace

WebServer::WebServer(WebApp& app, QObject* parent) : QAbstractHttpServer(parent), app_(app) {}

QString WebServer::setUpTls(const WebConfig& config)
{
    QString error;
    const QByteArray certificateText = readAll(config.certificateFile, &error, "certificate");
    if (!error.isEmpty())
        return error;
    const QByteArray keyText = readAll(config.keyFile, &error, "key");
    if (!error.isEmpty())
        return error;
    // Order matters: the first certificate is presented as the server's own, the ones after it as
    // its issuers.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificateText, QSsl::Pem);
    if (chain.isEmpty())
        return "the certificate file holds no PEM certificate";
    QSslKey key;
    // QSslKey has to be told the algorithm and is null when the text does not fit it, so an EC key
    // fails as RSA and is taken on the second turn.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(keyText, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull())
        return "the key file holds no unencrypted PEM private key";
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients are not asked for certificates
    sslSetup(tls);
    return {};
}

quint16 WebServer::listenOn(const QHostAddress& address, quint16 port)
{
    return listen(address, port);
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    WebRequest in;
    in.method = methodName(request.method());
    in.path = request.url().path();
    in.query = request.query();
    in.body = request.body();
    in.cookies = request.value("cookie");
    in.client = request.remoteAddress().toString();
    const WebResponse out = app_.handle(in);
    QHttpServerResponse response(out.contentType, out.body,
                                 static_cast<QHttpServerResponder::StatusCode>(out.status));
    for (const auto& [name, value] : out.headers)
        response.addHeader(name, value);
    response.write(makeResponder(request, socket));
    // True tells the library that the request is answered, so missingHandler() is not called for
    // it.
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Every request is handled above; this only keeps the library's contract.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace vantreo

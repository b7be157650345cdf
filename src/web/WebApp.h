#pragma once
#include "sales/ViewSettings.h"
#include "web/LoginThrottle.h"
#include "web/SalesView.h"
#include "web/SessionStore.h"
#include "web/WebChoices.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>

namespace vantreo {

class AppContext;
struct WebConfig;

// A request as the web view reads it; the HTTP library has parsed it.
struct WebRequest {
    QByteArray method; // "GET", "POST", ...
    QString path;
    QUrlQuery query;
    QByteArray body;
    QByteArray cookies; // the Cookie header
    QString client;     // the peer's address
};

struct WebResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray& name) const;
    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append(qMakePair(name, value)); }
};

// The web view without its sockets: every page, the login and the sessions.
// Read-only: a request never writes to a database or a file; a page reads the
// latest SalesView only. Every page but the login needs a session; every
// parameter must be one the page offers; anything else is answered with a
// page that names no path, statement or password.
class WebApp {
public:
    using ViewSource = std::function<std::shared_ptr<const SalesView>()>;
    static constexpr const char* SessionCookie = "vantreo_session";

    WebApp(AppContext& context, const WebConfig& config, ViewSource views, int pollMs = 10000);

    WebResponse handle(const WebRequest& request);

private:
    WebResponse route(const WebRequest& request);
    WebResponse page(const WebRequest& request, const QString& user);
    WebResponse logIn(const WebRequest& request);
    WebResponse logOut(const WebRequest& request);
    std::optional<QString> sessionUser(const WebRequest& request);
    QString sessionToken(const WebRequest& request) const;
    QByteArray cookie(const QString& token, int maxAge) const;
    bool checkPassword(const QString& user, const QString& password);
    WebResponse message(int status, const QString& text, bool loggedIn) const;

    AppContext& context_;
    bool tls_;
    ViewSource views_;
    int pollMs_;
    SessionStore sessions_;
    LoginThrottle throttle_;
    ViewSettings viewSettings_;
    WebChoices defaults_;
    QString dummyHash_; // checked for unknown users, so a wrong name costs what a wrong password does
    // Pages of the current read by user and choices: clients polling the same
    // page get the page made once, until the next read of the figures.
    QHash<QString, QByteArray> pageCache_;
    quint64 pageCacheGeneration_ = 0;
};

} // namespace vantreo

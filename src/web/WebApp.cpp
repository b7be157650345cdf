/*
 * Turns one web request into one response. Control runs from handle, which catches errors and adds
 * the headers common to all answers, to route, which picks by path and method, and on to the
 * login, the logout or page. A page is built from one SalesView snapshot and kept in a cache until
 * the view's generation changes. Sessions, login throttle, page cache and dummy hash are changed
 * without a lock here, so calls of handle must not overlap.
 */
#include "web/WebApp.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "web/WebAssets.h"
#include "web/WebConfig.h"
#include "web/WebLog.h"
#include "web/WebPages.h"
#include "web/WebTexts.h"
#include "web/WebUsers.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <exception>

namespace vantreo {

namespace {

// Counted in UTF-8 bytes, not characters: 600 letters of two bytes each make 1200 and are refused.
constexpr int kMaxPasswordBytes = 1024;
constexpr int kMaxCachedPages = 256;

WebResponse html(int status, const QString& text)
{
    WebResponse response;
    response.status = status;
    response.body = text.toUtf8();
    return response;
}

// Status 303 makes the browser fetch the target with GET even after a POST, so reloading the page
// after a login does not send the password again.
WebResponse redirect(const QByteArray& location)
{
    WebResponse response;
    response.status = 303;
    response.body.clear();
    response.addHeader("Location", location);
    return response;
}

// A form body (application/x-www-form-urlencoded): "+" stands for a blank.
QUrlQuery formOf(const QByteArray& body)
{
    // This has to happen before the parsing, as QUrlQuery leaves "+" alone. A typed plus arrives
    // as %2B and is untouched: "a+b%2Bc" becomes "a%20b%2Bc" and decodes to "a b+c".
    QByteArray text = body;
    text.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(text));
}

} // namespace

// Gives the first match in the order of adding. A missing header and one with an empty value both
// come back empty.
QByteArray WebResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The view settings are read once, here, whereas user hashes are looked up again at each login and
// session check. The context is kept by reference and must outlive this object.
WebApp::WebApp(AppContext& context, const WebConfig& config, ViewSource views, int pollMs)
    : context_(context), tls_(config.tls()), views_(std::move(views)), pollMs_(pollMs),
      sessions_(context.clock, config.sessionMinutes), throttle_(context.clock),
      viewSettings_(ViewSettings::read(context.settings))
{
    // The measures the monitor shows at first are the ones a page shows until the viewer picks others.
    defaults_.measures = viewSettings_.displayed;
    // With no measure displayed in the settings, a first visit would show a table without figures,
    // so the net measure is switched on. A viewer who unticks all boxes still gets none.
    if (std::none_of(defaults_.measures.begin(), defaults_.measures.end(), [](bool on) { return on; }))
        defaults_.measures[kNetMeasure] = true;
    defaults_.diagram = viewSettings_.diagram;
}

WebResponse WebApp::handle(const WebRequest& request)
{
    QElapsedTimer timer;
    timer.start();
    WebResponse response;
    try {
        response = route(request);
    } catch (const Error& e) {
        // The details go to the log, while the viewer gets a general text.
        LogWebLine(context_, "- " + e.text());
        response = message(500, WebTexts::ServerError, false);
    } catch (const std::exception& e) {
        LogWebLine(context_, "- " + QString::fromLocal8Bit(e.what()));
        response = message(500, WebTexts::ServerError, false);
    }
    // Inline scripts and styles are blocked by this policy, so pages must take both from /static.
    // The connect-src entry is what lets the page script fetch /state.
    response.addHeader("Content-Security-Policy",
                       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                       "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
    response.addHeader("X-Content-Type-Options", "nosniff");
    response.addHeader("X-Frame-Options", "DENY");
    response.addHeader("Referrer-Policy", "no-referrer");
    // addHeader appends without replacing, so a route's own Cache-Control, as the static files
    // have, must be left as the single one.
    if (response.header("Cache-Control").isEmpty())
        response.addHeader("Cache-Control", "no-store");
    if (tls_)
        response.addHeader("Strict-Transport-Security", "max-age=31536000");
    // The server's own time for the answer, for a browser's network panel and the load benchmark.
    response.addHeader("Server-Timing",
                       "app;dur=" + QByteArray::number(static_cast<double>(timer.nsecsElapsed()) / 1e6, 'f', 3));
    return response;
}

// The order of the tests matters: static files and the login come before the session check, since
// a viewer without a session needs them. Paths are compared exactly, and an unknown one gets 404
// whether or not there is a session.
WebResponse WebApp::route(const WebRequest& request)
{
    const QString& path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    auto wrongMethod = [&](const char* allowed) {
        WebResponse response = message(405, WebTexts::MethodNotAllowed, false);
        response.addHeader("Allow", allowed);
        return response;
    };
    if (path == "/static/site.css" || path == "/static/site.js") {
        if (!get)
            return wrongMethod("GET");
        WebResponse response;
        const bool css = path.endsWith(".css");
        response.contentType = css ? "text/css; charset=utf-8" : "text/javascript; charset=utf-8";
        response.body = css ? WebAssets::StyleSheet() : WebAssets::Script();
        // A browser may store the file but must ask again before using it, so a changed style
        // sheet or script is picked up on the next load.
        response.addHeader("Cache-Control", "no-cache");
        return response;
    }
    if (path == "/login") {
        if (post)
            return logIn(request);
        if (!get)
            return wrongMethod("GET, POST");
        if (sessionUser(request))
            return redirect("/");
        return html(200, WebPages::Login(context_.title, {}, {}));
    }
    // Requiring POST keeps a plain link or a prefetching browser from ending the session.
    if (path == "/logout") {
        if (!post)
            return wrongMethod("POST");
        return logOut(request);
    }
    if (path != "/" && path != "/store" && path != "/charts" && path != "/state")
        return message(404, WebTexts::NotFound, false);
    if (!get)
        return wrongMethod("GET");
    const std::optional<QString> user = sessionUser(request);
    if (!user) {
        // The page script would follow a redirect silently and receive the login page as a
        // success. The 401 is what it tests for before it moves the window to the login.
        if (path == "/state") {
            WebResponse response;
            response.status = 401;
            response.contentType = "application/json";
            response.body = R"({"login":true})";
            return response;
        }
        return redirect("/login");
    }
    return page(request, *user);
}

WebResponse WebApp::page(const WebRequest& request, const QString& user)
{
    // The shared pointer holds this snapshot for the whole request, so figures and generation
    // match even if a newer view appears meanwhile. The source must not return null.
    const std::shared_ptr<const SalesView> view = views_();
    if (request.path == "/state") {
        WebResponse response;
        response.contentType = "application/json";
        response.body = QJsonDocument(QJsonObject{{"generation", static_cast<qint64>(view->generation)}})
                            .toJson(QJsonDocument::Compact);
        return response;
    }
    const bool storePage = request.path == "/store";
    const std::optional<WebChoices> choices = ReadChoices(request.query, defaults_, storePage);
    if (!choices)
        return message(400, WebTexts::BadRequest, true);
    // This runs before the lookup, so a page of another generation is not found. With 256 pages
    // stored, the whole cache is dropped, even if the requested page was in it.
    if (view->generation != pageCacheGeneration_ || pageCache_.size() >= kMaxCachedPages) {
        pageCache_.clear();
        pageCacheGeneration_ = view->generation;
    }
    // The user is part of the key because the page shows the name. The rebuilt query puts measures
    // in a fixed order, so the same boxes in another order find the same page; it leaves out the
    // store, which is therefore added separately.
    const QString cacheKey = user + '\n' + request.path + '\n' + choices->store + '\n' + choices->query().toString();
    if (const auto cached = pageCache_.constFind(cacheKey); cached != pageCache_.cend()) {
        WebResponse response;
        response.body = *cached;
        return response;
    }
    PageFrame frame;
    frame.title = context_.title;
    frame.user = user;
    // A bare pointer, valid because the local view outlives the frame.
    frame.view = view.get();
    frame.choices = *choices;
    frame.pollMs = pollMs_;
    frame.dateTimeFormat = context_.regional.shortDateFormat + " " + context_.regional.longTimeFormat;
    QString page;
    if (storePage) {
        // Only a store of the figures shown has a page: the code picks rows, it never reaches a statement.
        if (!view->hasStore(choices->store))
            return message(404, WebTexts::NoSuchStore, true);
        frame.section = PageFrame::Section::Store;
        page = WebPages::Store(frame);
    } else if (request.path == "/charts") {
        frame.section = PageFrame::Section::Charts;
        page = WebPages::Charts(frame, viewSettings_);
    } else {
        page = WebPages::Takings(frame);
    }
    WebResponse response = html(200, page);
    // Error pages have returned earlier and are not stored; a hit above can therefore answer with
    // the default status 200.
    pageCache_.insert(cacheKey, response.body);
    return response;
}

WebResponse WebApp::logIn(const WebRequest& request)
{
    // Asked before the form is read or a password hashed, so a waiting client costs little. The
    // count goes by peer address, not by user name.
    const int wait = throttle_.waitSeconds(request.client);
    if (wait > 0) {
        WebResponse response =
            html(429, WebPages::Login(context_.title, QString(WebTexts::TooManyLogins).arg(wait), {}));
        response.addHeader("Retry-After", QByteArray::number(wait));
        return response;
    }
    const QUrlQuery form = formOf(request.body);
    const QString user = form.queryItemValue("user", QUrl::FullyDecoded);
    const QString password = form.queryItemValue("password", QUrl::FullyDecoded);
    if (!checkPassword(user, password)) {
        throttle_.failed(request.client);
        // A name that ValidName refuses is neither logged nor put back into the form. Both values
        // go into one arg call, so a "%1" inside a value is not replaced again.
        LogWebLine(context_, QString("- Failed login from %1%2")
                                 .arg(request.client, WebUsers::ValidName(user) ? " as " + user : QString()));
        return html(401, WebPages::Login(context_.title, WebTexts::WrongLogin,
                                         WebUsers::ValidName(user) ? user : QString()));
    }
    throttle_.succeeded(request.client);
    const QString token = sessions_.open(user);
    WebResponse response = redirect("/");
    // The cookie gets the lifetime the session store reports, in seconds.
    response.addHeader("Set-Cookie", cookie(token, sessions_.lifetimeSeconds()));
    return response;
}

WebResponse WebApp::logOut(const WebRequest& request)
{
    sessions_.close(sessionToken(request));
    WebResponse response = redirect("/login");
    // An empty value with Max-Age=0 makes the browser drop the cookie; the session itself was
    // closed above.
    response.addHeader("Set-Cookie", cookie({}, 0));
    return response;
}

// A user without a stored hash takes the same path as a wrong password as far as the caller can
// tell: one verification, then false.
bool WebApp::checkPassword(const QString& user, const QString& password)
{
    if (password.toUtf8().size() > kMaxPasswordBytes)
        return false;
    const QString stored = WebUsers::StoredHash(context_.settings, user);
    if (!stored.isEmpty())
        return WebUsers::VerifyPassword(stored, password);
    // Made at the first unknown name and kept. Its content does not matter, as the result of the
    // verification is dropped.
    if (dummyHash_.isEmpty())
        dummyHash_ = WebUsers::HashPassword(QString::number(context_.clock.now().toMSecsSinceEpoch()));
    WebUsers::VerifyPassword(dummyHash_, password);
    return false;
}

// For "a=1; vantreo_session=abc" the second part is trimmed, its "=" is at 15 and "abc" is
// returned. The first cookie of that name wins; without one the result is empty.
QString WebApp::sessionToken(const WebRequest& request) const
{
    for (const QByteArray& part : request.cookies.split(';')) {
        const QByteArray item = part.trimmed();
        const qsizetype equals = item.indexOf('=');
        if (equals > 0 && item.left(equals) == SessionCookie)
            return QString::fromLatin1(item.mid(equals + 1));
    }
    return {};
}

std::optional<QString> WebApp::sessionUser(const WebRequest& request)
{
    const QString token = sessionToken(request);
    if (token.isEmpty())
        return std::nullopt;
    std::optional<QString> user = sessions_.user(token);
    // A user taken out of the settings is logged out at once.
    if (user && WebUsers::StoredHash(context_.settings, *user).isEmpty()) {
        // Closing the session, not just refusing it, keeps the old token dead if the same name is
        // added again later.
        sessions_.close(token);
        return std::nullopt;
    }
    return user;
}

QByteArray WebApp::cookie(const QString& token, int maxAge) const
{
    // HttpOnly hides the token from page scripts, and SameSite=Strict keeps the browser from
    // sending it with requests started by other sites.
    QByteArray text = QByteArray(SessionCookie) + "=" + token.toLatin1() + "; Path=/; Max-Age=" +
                      QByteArray::number(maxAge) + "; HttpOnly; SameSite=Strict";
    // Left out without TLS, because browsers do not send a Secure cookie over plain HTTP and the
    // login would not hold.
    if (tls_)
        text += "; Secure";
    return text;
}

WebResponse WebApp::message(int status, const QString& text, bool loggedIn) const
{
    QString title;
    switch (status) {
    case 400: title = "Bad request"; break;
    case 404: title = "Not found"; break;
    case 405: title = "Method not allowed"; break;
    default: title = "Error"; break;
    }
    return html(status, WebPages::Message(title, text, loggedIn));
}

} // namespace vantreo

/*
 * Starts the web view inside the test process on sample Firebird databases and talks to it as an
 * HTTP client. SetUp makes the databases, the ini and the user, and startWeb reads those settings,
 * so rows inserted before it are part of the first read it waits for. Requests all pass through
 * send, which blocks in a local event loop so that events in the test's thread are still handled.
 * A successful logIn leaves its cookie in the client, and later requests carry it.
 */
#include "WebTestSupport.h"
#include "engine/Query.h"
#include "engine/SqlText.h"
#include "sales/NumberFormat.h"
#include "sales/SalesMeasures.h"
#include "web/SalesFeed.h"
#include "web/WebUsers.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace vantreo::test {

namespace {
constexpr int kRequestMs = 30000;
}

QByteArray HttpAnswer::header(const QByteArray& name) const
{
    // HTTP header names ignore case. The first match wins, and a missing header looks the same as
    // an empty one.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString Money(double value)
{
    return FormatNumber(value, ",0.00;-,0.00");
}

WebClient::WebClient(QString base, QList<QSslCertificate> trusted) : base_(std::move(base)), trusted_(std::move(trusted))
{
}

HttpAnswer WebClient::get(const QString& pathAndQuery)
{
    return send("GET", pathAndQuery);
}

HttpAnswer WebClient::post(const QString& path, const QByteArray& form)
{
    return send("POST", path, form);
}

HttpAnswer WebClient::send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body)
{
    QNetworkRequest request(QUrl(base_ + pathAndQuery));
    // Redirects are not followed, so tests see the 303 itself with its Location and Set-Cookie;
    // logIn depends on that.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!body.isEmpty() || method == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    if (!sessionCookie.isEmpty())
        request.setRawHeader("Cookie", sessionCookie);
    if (!trusted_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // This replaces the default authorities, so a self-signed certificate is accepted only
        // because the caller listed it.
        tls.setCaCertificates(trusted_);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = network_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(kRequestMs);
    // A reply that had already finished would not signal again, and the loop would then run until
    // the guard fires.
    if (!reply->isFinished())
        loop.exec();
    HttpAnswer answer;
    if (!reply->isFinished()) {
        reply->abort();
        answer.error = "no answer in time";
    } else {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Qt also reports statuses such as 404 as errors. Only a request without any HTTP status,
        // for example a refused connection, gets an error text.
        if (reply->error() != QNetworkReply::NoError && answer.status == 0)
            answer.error = reply->errorString();
        answer.body = reply->readAll();
        answer.headers = reply->rawHeaderPairs();
    }
    reply->deleteLater();
    return answer;
}

bool WebClient::logIn(const QString& user, const QString& password)
{
    QUrlQuery form;
    // Encoding first keeps form characters inside the value: a&b is sent as a%26b, and a plus sign
    // is not read as a blank.
    form.addQueryItem("user", QString::fromLatin1(QUrl::toPercentEncoding(user)));
    form.addQueryItem("password", QString::fromLatin1(QUrl::toPercentEncoding(password)));
    const HttpAnswer answer = post("/login", form.query(QUrl::FullyEncoded).toLatin1());
    const QByteArray setCookie = answer.header("Set-Cookie");
    if (answer.status != 303 || setCookie.isEmpty())
        return false;
    // Only the name=value pair goes back to the server, without attributes such as HttpOnly.
    sessionCookie = setCookie.left(setCookie.indexOf(';'));
    return true;
}

WebFixture::WebFixture() : installation("vantreo") {}

void WebFixture::SetUp()
{
    onlinePath = installation.path("Talviren.fdb");
    backOfficePath = installation.path("BackEnd.fdb");
    online = CreateSampleDatabase(onlinePath, SampleKind::Online, std::nullopt);
    CreateSampleDatabase(backOfficePath, SampleKind::BackOffice, std::nullopt);
    // webSettings comes last so that its lines fall into the [Web] section.
    installation.writeIni("[Setting]\nApplication_Name=Chain Centre\nLog_Events=1\n[Database]\nDB_Filename_BackEnd=" +
                          backOfficePath + "\nDB_Filename_Lodrin=" + onlinePath +
                          "\n[Web]\nWeb_Listen=127.0.0.1:0\n" + webSettings());
    WebUsers::SetUser(installation.context().settings, User, Password);
}

void WebFixture::execute(const QString& sql)
{
    Query query(*online);
    query.setSql(sql);
    query.execute();
}

void WebFixture::insertSales(const QList<WebSale>& sales)
{
    InsertWebSales(*online, sales);
}

void InsertWebSales(Database& online, const QList<WebSale>& sales)
{
    for (const WebSale& sale : sales) {
        Query query(online);
        // Gross and cash derive from net: a net of 80 stores 90.00 and 40.00. Passing all values
        // to one arg call keeps a %1 inside a value from being replaced.
        query.setSql(QString("Insert Into OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE, O_NET, O_GROSS, O_CS, "
                             "O_STORE_DESCRIPTION, O_STORE_ZON, O_STORE_REGION, O_STORE_AREA, O_STORE_GROUP) "
                             "Values (%1, %2, %3, %4, %5, %6, %7, %8, %9, 'A1', 'G1')")
                         .arg(SqlText::Quote(sale.store), SqlText::Quote(sale.terminal),
                              SqlText::Quote(sale.day.toString("yyyy-MM-dd")), QString::number(sale.net, 'f', 2),
                              QString::number(sale.net + 10, 'f', 2), QString::number(sale.net / 2, 'f', 2),
                              SqlText::Quote(sale.description), SqlText::Quote(sale.zone),
                              SqlText::Quote(sale.region)));
        query.execute();
    }
}

std::unique_ptr<WebService> WebFixture::startWeb()
{
    auto web = std::make_unique<WebService>(installation.context(), WebService::Timing{100, 300});
    if (!web->start())
        return nullptr;
    // A failure in this wait is recorded but does not stop startWeb, which still returns the
    // service.
    waitForGeneration(*web, 1);
    return web;
}

void WebFixture::waitForGeneration(WebService& web, quint64 atLeast)
{
    ASSERT_TRUE(WaitFor([&] { return web.feed()->view()->generation >= atLeast; }, 60000))
        << "the web view's read did not finish";
}

QString WebFixture::baseUrl(const WebService& web, bool tls) const
{
    // The ini asks for port 0, so the real port is known only from the started service.
    return QString(tls ? "https" : "http") + "://127.0.0.1:" + QString::number(web.port());
}

} // namespace vantreo::test

// The web view's requests without sockets or databases: logins, sessions,
// cookies, the checks on every parameter, and the pages' answers.
#include "TestSupport.h"
#include "sales/SalesMeasures.h"
#include "web/WebApp.h"
#include "web/WebConfig.h"
#include "web/WebUsers.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vantreo::test {
namespace {

// The settings key Web_User_anna is spelled out in a test below, so this name cannot be changed on
// its own.
constexpr const char* kUser = "anna";
// The space makes each login depend on the form being encoded and decoded correctly.
constexpr const char* kPassword = "correct horse";

// Only store, net, zone and description vary. Value 0 is net + 10, so the two measures give
// different sums and a mixed-up column shows.
SalesRow Sale(const QString& store, double net, const QString& zone, const QString& description)
{
    SalesRow row;
    row.store = store;
    row.closeDate = QDateTime(QDate(2024, 1, 31), QTime(0, 0));
    row.values[kNetMeasure] = net;
    row.values[0] = net + 10;
    row.description = description;
    row.zone = zone;
    row.region = "R1";
    row.area = "A1";
    row.group = "G1";
    return row;
}

std::shared_ptr<SalesView> SampleView()
{
    auto view = std::make_shared<SalesView>();
    view->generation = 7;
    view->connected = true;
    // Zone Z1 holds the first and third stores, so grouping has to gather rows that are not
    // neighbours. Its net is 100 + 40 = 140, and all three make 390.50. The first description
    // carries tags, quotes and an already escaped ampersand for the escaping checks.
    view->sales = {Sale("0001", 100, "Z1", "Harbour <b>&amp;</b> \"Quay\""), Sale("0002", 250.5, "Z2", "Mill"),
                   Sale("0003", 40, "Z1", "Dock")};
    for (const SalesRow& row : view->sales) {
        // Each store gets a single terminal with the store's own figures, so store 0002 must show
        // 250.50 on its page too.
        TerminalRow terminal{"T01", row.closeDate, row.values};
        view->terminals.insert(row.store, {terminal});
    }
    for (int chart = 0; chart < kSummaryChartCount; ++chart)
        view->charts[chart] = {SummaryRow{"K1", view->sales[0].values}};
    view->readAt = QDateTime(QDate(2024, 1, 31), QTime(10, 0));
    return view;
}

// Calls WebApp::handle() directly, as a browser with one cookie would. A test logs in by storing
// the session pair in cookie, which request() then sends every time; until then it is empty and
// the requests are anonymous.
class WebAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The extra lines belong to the [Web] section, so that section has to stay last in this
        // text.
        installation.writeIni("[Setting]\nApplication_Name=Chain Centre\nLog_Events=1\n[Web]\nWeb_Listen=127.0.0.1:0\n" +
                              extra);
        WebUsers::SetUser(installation.context().settings, kUser, kPassword);
        config = WebConfig::read(installation.context().settings, installation.dir());
        ASSERT_TRUE(config.enabled) << config.error.toStdString();
        // The callback reads the view member on each call, so a test can replace the view after
        // SetUp() and the next request sees the new one.
        app = std::make_unique<WebApp>(installation.context(), config, [this] { return view; });
    }

    WebResponse request(const QByteArray& method, const QString& target, const QByteArray& body = {},
                        const QString& client = "127.0.0.1")
    {
        WebRequest r;
        r.method = method;
        // The host only lets QUrl split the target into path and query. The client address travels
        // separately, so one test can act as several clients.
        const QUrl url("http://127.0.0.1" + target);
        r.path = url.path();
        r.query = QUrlQuery(url);
        r.body = body;
        r.cookies = cookie;
        r.client = client;
        return app->handle(r);
    }
    WebResponse get(const QString& target) { return request("GET", target); }
    WebResponse logIn(const QString& user, const QString& password, const QString& client = "127.0.0.1")
    {
        QUrlQuery form;
        // Values are encoded before they are added, so that a quote, an equals sign or an
        // ampersand in a name or password cannot be taken for form syntax.
        form.addQueryItem("user", QUrl::toPercentEncoding(user));
        form.addQueryItem("password", QUrl::toPercentEncoding(password));
        return request("POST", "/login", form.query(QUrl::FullyEncoded).toLatin1(), client);
    }
    // The assertion leaves only this helper: after a failed login the calling test goes on with
    // the cookie unchanged.
    void logInAsAnna()
    {
        const WebResponse answer = logIn(kUser, kPassword);
        ASSERT_EQ(answer.status, 303);
        const QByteArray setCookie = answer.header("Set-Cookie");
        // Keeps the name=value pair before the first semicolon; a browser sends back no
        // attributes.
        cookie = setCookie.left(setCookie.indexOf(';'));
    }
    QString settingsText() { return readFileText(installation.context().settings.path()); }

    // Read in SetUp(), so a derived fixture must fill it in its constructor.
    QString extra;
    TestInstallation installation;
    WebConfig config;
    std::shared_ptr<SalesView> view = SampleView();
    std::unique_ptr<WebApp> app;
    QByteArray cookie;
};

TEST_F(WebAppTest, EveryPageNeedsALogin)
{
    // Store 0001 is in the sample view, so finding its code in an answer would mean that figures
    // came out before the login.
    for (const char* target : {"/", "/charts", "/store?store=0001", "/?group=zone", "/store?store=0002&pick=1"}) {
        SCOPED_TRACE(target);
        const WebResponse answer = get(target);
        EXPECT_EQ(answer.status, 303);
        EXPECT_EQ(answer.header("Location"), "/login");
        EXPECT_FALSE(answer.body.contains("0001"));
    }
    const WebResponse state = get("/state");
    EXPECT_EQ(state.status, 401);
    EXPECT_FALSE(state.body.contains("generation"));
    // A cookie the server never gave opens nothing.
    cookie = QByteArray(WebApp::SessionCookie) + "=forged-token-value";
    EXPECT_EQ(get("/").status, 303);
}

TEST_F(WebAppTest, WrongPasswordOrUnknownUserIsRefused)
{
    // The cases cover a wrong and an empty password, an unknown user with a valid password, a
    // quote in the name and a trailing space that must not be trimmed. All get the same message,
    // so the answer does not tell which names exist.
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{kUser, "wrong"}, {kUser, ""}, {"bob", kPassword},
                 {"anna' or '1'='1", kPassword}, {kUser, "correct horse "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        const WebResponse answer = logIn(c.user, c.password, QString("10.0.0.%1").arg(&c - cases));
        EXPECT_EQ(answer.status, 401);
        EXPECT_TRUE(answer.header("Set-Cookie").isEmpty());
        EXPECT_TRUE(answer.body.contains("Wrong user name or password."));
    }
    logInAsAnna();
    EXPECT_EQ(get("/").status, 200);
}

TEST_F(WebAppTest, SessionCookieIsHttpOnlyAndStrictAndEndsWithItsSession)
{
    const WebResponse answer = logIn(kUser, kPassword);
    ASSERT_EQ(answer.status, 303);
    EXPECT_EQ(answer.header("Location"), "/");
    const QByteArray setCookie = answer.header("Set-Cookie");
    EXPECT_TRUE(setCookie.startsWith("vantreo_session="));
    EXPECT_TRUE(setCookie.contains("; HttpOnly"));
    EXPECT_TRUE(setCookie.contains("; SameSite=Strict"));
    EXPECT_TRUE(setCookie.contains("; Path=/"));
    EXPECT_TRUE(setCookie.contains("; Max-Age=28800")); // 480 minutes
    EXPECT_FALSE(setCookie.contains("Secure")) << "plain HTTP: a Secure cookie would never come back";
    cookie = setCookie.left(setCookie.indexOf(';'));
    EXPECT_EQ(get("/").status, 200);

    // Sessions end a fixed time after the login.
    installation.clock.advanceSeconds(480 * 60 - 1);
    EXPECT_EQ(get("/").status, 200);
    // 28799 seconds have passed, and the request just made did not prolong the session: one more
    // second makes 28800 and ends it.
    installation.clock.advanceSeconds(1);
    EXPECT_EQ(get("/").status, 303);
}

TEST_F(WebAppTest, LogOutEndsTheSession)
{
    logInAsAnna();
    const WebResponse answer = request("POST", "/logout");
    EXPECT_EQ(answer.status, 303);
    EXPECT_TRUE(answer.header("Set-Cookie").contains("Max-Age=0"));
    // The fixture still sends the old cookie, so the redirect proves that the session ended on the
    // server and not merely in the browser.
    EXPECT_EQ(get("/").status, 303);
    // Logging out is a POST only: a link or an image cannot do it.
    EXPECT_EQ(request("GET", "/logout").status, 405);
}

TEST_F(WebAppTest, AUserTakenOutOfTheSettingsIsLoggedOut)
{
    logInAsAnna();
    // Emptying the entry removes the user while the session is still within its time, so the user
    // has to be looked up again on later requests.
    installation.context().settings.writeText("Web", "Web_User_anna", "");
    EXPECT_EQ(get("/").status, 303);
}

TEST_F(WebAppTest, FiveFailedLoginsInAMinuteSlowThatClientDown)
{
    // The clock stands still here, so all five failures fall in the same second. The fifth is
    // still answered with 401; only the next attempt meets the limit.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(logIn(kUser, "guess" + QString::number(i), "192.0.2.7").status, 401);
    // The right password is not even checked now, from that address.
    const WebResponse refused = logIn(kUser, kPassword, "192.0.2.7");
    EXPECT_EQ(refused.status, 429);
    EXPECT_TRUE(refused.header("Set-Cookie").isEmpty());
    EXPECT_EQ(refused.header("Retry-After"), "60");
    // Another client is not held up.
    EXPECT_EQ(logIn(kUser, kPassword, "192.0.2.8").status, 303);
    installation.clock.advanceSeconds(59);
    EXPECT_EQ(logIn(kUser, kPassword, "192.0.2.7").status, 429);
    // Now 60 seconds after the failures. The attempts refused at 0 and 59 seconds did not restart
    // the wait, or this login would be refused as well.
    installation.clock.advanceSeconds(1);
    EXPECT_EQ(logIn(kUser, kPassword, "192.0.2.7").status, 303);
}

TEST_F(WebAppTest, TakingsShowTheChosenMeasuresGroupedWithTotals)
{
    logInAsAnna();
    const QString page = QString::fromUtf8(get("/?pick=1&m=Gross&m=Net&group=zone").body);
    EXPECT_TRUE(page.contains("Zone : Z1 (2)"));
    EXPECT_TRUE(page.contains("Zone : Z2 (1)"));
    EXPECT_TRUE(page.contains("data-measure=\"Net\">140.00</td>")) << "group Z1's net sum";
    EXPECT_TRUE(page.contains("data-measure=\"Net\">390.50</td>")) << "the total";
    // Gross is net + 10 for each store: 110 + 260.50 + 50 = 420.50.
    EXPECT_TRUE(page.contains("data-measure=\"Gross\">420.50</td>"));
    EXPECT_FALSE(page.contains("data-measure=\"CS\""));
    // Texts from the database are escaped, never markup.
    EXPECT_TRUE(page.contains("Harbour &lt;b&gt;&amp;amp;&lt;/b&gt; &quot;Quay&quot;"));
    // The stored text already contains an escaped ampersand, which must be escaped once more so
    // that the page shows the text exactly as stored.
    EXPECT_FALSE(page.contains("<b>&amp;</b>"));
    // Without a choice the monitor's own first measure shows.
    const QString plain = QString::fromUtf8(get("/").body);
    EXPECT_TRUE(plain.contains("data-measure=\"Net\""));
    EXPECT_FALSE(plain.contains("data-measure=\"Gross\""));
    // The generation comes from the view itself, 7 in SampleView().
    EXPECT_TRUE(plain.contains("data-generation=\"7\""));
}

TEST_F(WebAppTest, StorePageShowsItsTerminalsAndChart)
{
    logInAsAnna();
    const WebResponse answer = get("/store?store=0002&pick=1&m=Net&m=CA");
    ASSERT_EQ(answer.status, 200);
    const QString page = QString::fromUtf8(answer.body);
    EXPECT_TRUE(page.contains("data-terminal=\"T01\""));
    EXPECT_TRUE(page.contains("<dd>250.50</dd>"));
    EXPECT_TRUE(page.contains("Terminal Sales Analysis"));
    // The terminal chart and the summary charts spell this measure differently, and the test holds
    // both spellings, so unifying them fails here or at the count below.
    EXPECT_TRUE(page.contains("Charge To Acount")) << "the terminal chart's own spelling";
    const QString charts = QString::fromUtf8(get("/charts?pick=1&m=CA&diagram=bar").body);
    for (const char* title : {"Store Sales Analysis", "Zone Sales Analysis", "Region Sales Analysis",
                              "Area Sales Analysis", "Group Sales Analysis"})
        EXPECT_TRUE(charts.contains(title)) << title;
    EXPECT_EQ(charts.count("Charge To Account"), 4 + 1) << "four summary charts and the measure box";
}

TEST_F(WebAppTest, ParametersCarryingSqlOrPathsAreRefusedAndChangeNothing)
{
    logInAsAnna();
    // The settings text and the file list are taken after the login, so that whatever the login
    // itself changes is not blamed on the requests below.
    const QString settingsBefore = settingsText();
    QStringList filesBefore;
    for (QDirIterator it(installation.dir(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        filesBefore << it.next();
    // Column names, repeated parameters and parameters unknown to the page all give 400. For store
    // codes the length decides: the 17 characters of ../../vantreo.ini give 400, while the 14 of
    // ../vantreo.ini pass that check and give 404 because no such store exists.
    const struct {
        const char* target;
        int status;
    } cases[] = {
        {"/?group=zone%3B%20delete%20from%20OL_SALES", 400},
        {"/?group=O_STORE_ZON", 400},
        {"/?m=O_NET", 400},
        {"/?m=Net%27%20or%20%271%27%3D%271", 400},
        {"/?m=Net&order=O_STORE%20desc", 400},
        {"/?group=zone&group=area", 400},
        {"/?pick=yes", 400},
        {"/charts?diagram=pie", 400},
        // Longer than any store code: refused before any store is looked up.
        {"/store?store=0001%27%3B%20drop%20table%20OL_SALES%3B--", 400},
        {"/store?store=..%2F..%2Fvantreo.ini", 400},
        {"/store?store=0001%27--", 404},
        {"/store?store=..%2Fvantreo.ini", 404},
        {"/store?store=%2Fetc%2Fpasswd", 404},
        {"/store", 400},
        {"/store?store=0001&store=0002", 400},
        {"/?store=0001", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const WebResponse answer = get(c.target);
        EXPECT_EQ(answer.status, c.status);
        // The refusal must not echo the rejected value, nor reveal the installation's folder.
        EXPECT_FALSE(answer.body.contains("OL_SALES"));
        EXPECT_FALSE(answer.body.contains("passwd"));
        EXPECT_FALSE(answer.body.contains(installation.dir().toUtf8()));
    }
    EXPECT_EQ(settingsText(), settingsBefore);
    QStringList filesAfter;
    for (QDirIterator it(installation.dir(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        filesAfter << it.next();
    filesAfter.removeIf([](const QString& f) { return f.contains("/Log/"); }); // the log of failed requests
    filesBefore.removeIf([](const QString& f) { return f.contains("/Log/"); });
    // QDirIterator promises no order, so both lists are sorted before they are compared.
    filesAfter.sort();
    filesBefore.sort();
    EXPECT_EQ(filesAfter, filesBefore);
}

TEST_F(WebAppTest, UnknownPathsAndMethodsAnswerWithoutDetails)
{
    // A known path with the wrong method gives 405 and an unknown path gives 404.
    const struct {
        const char* method;
        const char* target;
        int status;
    } cases[] = {
        {"GET", "/admin", 404},           {"GET", "/../vantreo.ini", 404},
        {"GET", "/static/../vantreo.ini", 404}, {"GET", "/vantreo.ini", 404},
        {"GET", "/static/site.map", 404}, {"GET", "/Log/Task0000/File0000.log", 404},
        {"DELETE", "/", 405},             {"PUT", "/state", 405},
        {"POST", "/", 405},               {"GET", "/store/0001", 404},
    };
    // The anonymous round has to come first, since the cookie stays set after the login. Both
    // rounds expect the same status, so an unknown path is not redirected to the login page.
    for (const bool loggedIn : {false, true}) {
        if (loggedIn)
            logInAsAnna();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.method) + " " + c.target + (loggedIn ? " logged in" : ""));
            const WebResponse answer = request(c.method, c.target);
            EXPECT_EQ(answer.status, c.status);
            EXPECT_FALSE(answer.body.contains(installation.dir().toUtf8()));
            EXPECT_FALSE(answer.body.contains("Web_User"));
        }
    }
}

TEST_F(WebAppTest, PagesCarryTheSafetyHeaders)
{
    logInAsAnna();
    // One target for each kind of answer: a page with figures, the login form, an error and a
    // static file.
    for (const char* target : {"/", "/login", "/nowhere", "/static/site.css"}) {
        SCOPED_TRACE(target);
        const WebResponse answer = get(target);
        EXPECT_TRUE(answer.header("Content-Security-Policy").contains("default-src 'none'"));
        EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(answer.header("X-Frame-Options"), "DENY");
        // The measured time differs from run to run, so only the beginning is compared.
        EXPECT_TRUE(answer.header("Server-Timing").startsWith("app;dur="));
        // This header belongs to HTTPS, and the fixture's settings name no certificate; the TLS
        // test below expects the opposite.
        EXPECT_TRUE(answer.header("Strict-Transport-Security").isEmpty());
    }
}

TEST_F(WebAppTest, TheStylesheetAndScriptNeedNoLoginAndHoldNoFigures)
{
    // No login comes before this, so the requests carry no cookie.
    for (const char* target : {"/static/site.css", "/static/site.js"}) {
        const WebResponse answer = get(target);
        EXPECT_EQ(answer.status, 200);
        EXPECT_FALSE(answer.body.contains("0001"));
    }
}

TEST_F(WebAppTest, PagesSayWhenTheDatabaseIsNotConnected)
{
    logInAsAnna();
    // Swapped in after the login: a view with no sales and connected left at its default, which
    // the app picks up through its callback.
    view = std::make_shared<SalesView>();
    view->generation = 2;
    const QString page = QString::fromUtf8(get("/").body);
    EXPECT_TRUE(page.contains("not available"));
    EXPECT_FALSE(page.contains(".fdb"));
    // A store is looked up in the current view, so with no sales in it even 0001 is unknown.
    EXPECT_EQ(get("/store?store=0001").status, 404);
}

class WebAppTlsTest : public WebAppTest {
protected:
    // The constructor runs before SetUp(), so these lines are in place when the settings are
    // written.
    WebAppTlsTest() { extra = "Web_Certificate_File=cert.pem\nWeb_Key_File=key.pem\n"; }
};

TEST_F(WebAppTlsTest, UnderTlsTheCookieIsSecure)
{
    // The request is the same as under plain HTTP; only the certificate settings differ, so they
    // alone decide on the Secure attribute and the transport header.
    const WebResponse answer = logIn(kUser, kPassword);
    EXPECT_TRUE(answer.header("Set-Cookie").contains("; Secure"));
    EXPECT_FALSE(answer.header("Strict-Transport-Security").isEmpty());
}

} // namespace
} // namespace vantreo::test

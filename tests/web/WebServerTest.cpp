// The web view over real HTTP(S) on 127.0.0.1, reading real Firebird
// databases made by the test through the sales monitor's own queries.
#include "WebTestSupport.h"
#include "engine/Query.h"
#include "web/SalesFeed.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>

namespace vantreo::test {
namespace {

class WebServerTest : public WebFixture {};

TEST_F(WebServerTest, ServesTheTakingsOfOlSalesAfterALogin)
{
    insertSales({{"0001", "T01", 100.25, "Z1", "R1", "Harbour"},
                 {"0001", "T02", 50, "Z1", "R1", "Harbour"},
                 {"0002", "T01", 300, "Z2", "R2", "Mill"}});
    const auto web = startWeb();
    ASSERT_TRUE(web);
    WebClient client(baseUrl(*web));
    EXPECT_EQ(client.get("/").status, 303);
    EXPECT_FALSE(client.logIn(User, "not it"));
    ASSERT_TRUE(client.logIn(User, Password));

    const HttpAnswer page = client.get("/?pick=1&m=Net&m=CS");
    ASSERT_EQ(page.status, 200) << page.error.toStdString();
    const QString html = page.text();
    EXPECT_TRUE(html.contains("<tr class=\"sales\" data-store=\"0001\">"));
    EXPECT_TRUE(html.contains("data-measure=\"Net\">" + Money(150.25) + "</td>"));
    EXPECT_TRUE(html.contains("data-measure=\"CS\">" + Money(75.13) + "</td>"));
    EXPECT_TRUE(html.contains("data-measure=\"Net\">" + Money(450.25) + "</td>")) << "the total";
    EXPECT_TRUE(html.contains("Chain Centre"));

    const HttpAnswer store = client.get("/store?store=0001&pick=1&m=Net");
    ASSERT_EQ(store.status, 200);
    EXPECT_TRUE(store.text().contains("data-terminal=\"T01\""));
    EXPECT_TRUE(store.text().contains("data-terminal=\"T02\""));
    EXPECT_EQ(client.get("/store?store=0009").status, 404);
}

TEST_F(WebServerTest, AnImportThatLandsIsShownAfterItsFlagFile)
{
    insertSales({{"0001", "T01", 10}});
    const auto web = startWeb();
    ASSERT_TRUE(web);
    WebClient client(baseUrl(*web));
    ASSERT_TRUE(client.logIn(User, Password));
    const quint64 first = web->feed()->view()->generation;
    EXPECT_TRUE(client.get("/").text().contains("data-measure=\"Net\">" + Money(10) + "</td>"));

    // What an import does: new figures, then the flag file beside the program.
    execute("Update OL_SALES Set O_NET = 25.5 Where O_STORE = '0001'");
    writeFileBytes(web->feed()->flagFilePath(), "AutoRun\r\n");
    waitForGeneration(*web, first + 1);
    EXPECT_TRUE(client.get("/").text().contains("data-measure=\"Net\">" + Money(25.5) + "</td>"));
    // The flag is the sales monitor's: it stays for a while, and goes only when no monitor takes it.
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(web->feed()->flagFilePath()); }, 30000));
    // Taking the flag reads once more; the figures settle when that read is in.
    waitForGeneration(*web, first + 2);
    EXPECT_TRUE(web->feed()->view()->lastImport.isValid());
    const QByteArray state = client.get("/state").body;
    EXPECT_EQ(state, "{\"generation\":" + QByteArray::number(web->feed()->view()->generation) + "}");
}

// The flag file belongs to the sales monitor, which may run from the same
// folder: the feed reads for every new flag, leaves it for the monitor, and
// takes only one left unclaimed for three ticks. Ticks are driven by hand.
TEST_F(WebServerTest, TheFeedLeavesTheFlagToTheMonitorAndTakesOnlyOneLeftUnclaimed)
{
    insertSales({{"0001", "T01", 10}});
    SalesFeed feed(installation.context(), 3600 * 1000);
    feed.start();
    auto generation = [&] { return feed.view()->generation; };
    ASSERT_TRUE(WaitFor([&] { return generation() == 1; }, 60000));
    auto readAfter = [&](quint64 before) { return WaitFor([&] { return generation() > before; }, 60000); };

    const QString flag = feed.flagFilePath();
    auto raise = [&](int secondsAgo) {
        writeFileBytes(flag, "AutoRun\r\n");
        QFile file(flag);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    };
    raise(100);
    feed.tick();
    ASSERT_TRUE(readAfter(1));
    EXPECT_TRUE(QFile::exists(flag)) << "left for the monitor";
    feed.tick();
    feed.tick();
    EXPECT_TRUE(QFile::exists(flag));
    EXPECT_EQ(generation(), 2u) << "the same flag is read for once";

    // The monitor takes it and a later import raises a new one.
    ASSERT_TRUE(QFile::remove(flag));
    feed.tick();
    raise(50);
    feed.tick();
    ASSERT_TRUE(readAfter(2));
    EXPECT_TRUE(QFile::exists(flag));

    // No monitor: on the third tick that finds it unchanged the feed reads once more and takes it.
    feed.tick();
    feed.tick();
    EXPECT_TRUE(QFile::exists(flag));
    const quint64 before = generation();
    feed.tick();
    EXPECT_FALSE(QFile::exists(flag));
    EXPECT_TRUE(readAfter(before));
}

TEST_F(WebServerTest, AParameterCarryingSqlReachesNoStatement)
{
    insertSales({{"0001", "T01", 10}, {"0002", "T01", 20}});
    const auto web = startWeb();
    ASSERT_TRUE(web);
    WebClient client(baseUrl(*web));
    ASSERT_TRUE(client.logIn(User, Password));
    for (const char* target : {"/store?store=0001%27%3B%20delete%20from%20OL_SALES%3B--",
                               "/?group=zone%3Bdelete%20from%20OL_SALES", "/?m=Net)%20from%20OL_SALES%3B--"}) {
        SCOPED_TRACE(target);
        const HttpAnswer answer = client.get(target);
        EXPECT_TRUE(answer.status == 400 || answer.status == 404) << answer.status;
    }
    Query count(*online);
    count.setSql("Select Count(*) N From OL_SALES");
    count.open();
    EXPECT_EQ(count.number("N"), 2);
}

// A self-signed certificate for 127.0.0.1, made with the openssl tool.
bool MakeCertificate(const QString& folder)
{
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem"});
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

class WebServerTlsTest : public WebFixture {
protected:
    QString webSettings() const override
    {
        return "Web_Certificate_File=" + installation.path("cert.pem") + "\nWeb_Key_File=" +
               installation.path("key.pem") + "\n";
    }
};

TEST_F(WebServerTlsTest, SpeaksHttpsWithASecureCookie)
{
    ASSERT_TRUE(MakeCertificate(installation.dir()));
    insertSales({{"0001", "T01", 10}});
    const auto web = startWeb();
    ASSERT_TRUE(web);
    WebClient client(baseUrl(*web, true), QSslCertificate::fromPath(installation.path("cert.pem")));
    const HttpAnswer login = client.post("/login", "user=anna&password=correct+horse");
    ASSERT_EQ(login.status, 303) << login.error.toStdString();
    EXPECT_TRUE(login.header("Set-Cookie").contains("; Secure"));
    EXPECT_FALSE(login.header("Strict-Transport-Security").isEmpty());
    const QByteArray setCookie = login.header("Set-Cookie");
    client.sessionCookie = setCookie.left(setCookie.indexOf(';'));
    EXPECT_EQ(client.get("/").status, 200);
    // Plain HTTP on the same port gets no page.
    WebClient plain(baseUrl(*web, false));
    EXPECT_NE(plain.get("/login").status, 200);
}

TEST_F(WebServerTlsTest, AMissingKeyFileKeepsTheWebViewOffAndSaysWhy)
{
    auto web = std::make_unique<WebService>(installation.context(), WebService::Timing{100, 300});
    EXPECT_FALSE(web->start());
    const QString log = readFileText(installation.context().mainLogFile.chopped(4) + "_20240131.log");
    EXPECT_TRUE(log.contains("\"Web View\" - Not started: the certificate file cannot be read")) << log.toStdString();
}

} // namespace
} // namespace vantreo::test

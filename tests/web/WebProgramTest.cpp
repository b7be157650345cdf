// The web view as an operator turns it on: a user added with --add-web-user,
// then the built program started headless with [Web] on a free 127.0.0.1
// port, asked over HTTP. Waits are bounded; the program is a real process.
#include "InstalledProgram.h"
#include "WebTestSupport.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

namespace vantreo::test {
namespace {

constexpr const char* kPassword = "Tr0ub4dor&3 with blanks";

// Runs `--add-web-user name` with `input` on its standard input; the exit code (-1: it did not end).
int AddWebUser(const InstalledProgram& program, const QString& name, const QByteArray& input, QString* err)
{
    QProcess process;
    program.start(process, {"--add-web-user", name});
    process.write(input);
    process.closeWriteChannel();
    const int exitCode = WaitForExit(process, 60000);
    *err = QString::fromUtf8(process.readAllStandardError());
    return exitCode;
}

class WebProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.available()) << "the built program is not in the build folder";
        const QString online = program.path("Talviren.fdb");
        const QString backOffice = program.path("BackEnd.fdb");
        {
            // Closed again before the program opens the files (embedded engine).
            const auto database = CreateSampleDatabase(online, SampleKind::Online, std::nullopt);
            InsertWebSales(*database, {{"0001", "T01", 120.5, "Z1", "R1", "Harbour"},
                                       {"0002", "T01", 80, "Z2", "R2", "Mill"}});
            CreateSampleDatabase(backOffice, SampleKind::BackOffice, std::nullopt);
        }
        program.writeIni("[Setting]\nApplication_Name=Chain Centre\nLog_Events=1\n[Database]\nDB_Filename_BackEnd=" +
                         backOffice + "\nDB_Filename_Lodrin=" + online + "\n[Web]\nWeb_Listen=127.0.0.1:0\n");
    }

    InstalledProgram program{"talviren"};
};

TEST_F(WebProgramTest, AddWebUserStoresOnlyAHashAndRefusesWhatIsNoUser)
{
    QString err;
    ASSERT_EQ(AddWebUser(program, "anna", QByteArray(kPassword) + "\n", &err), 0) << qPrintable(err);
    const QString stored = program.settings().readText("Web", "Web_User_anna");
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << qPrintable(stored);
    const QString ini = readFileText(program.path("talviren.ini"));
    EXPECT_FALSE(ini.contains(kPassword));
    EXPECT_FALSE(ini.contains("Tr0ub4dor"));

    const struct {
        const char* name;
        QByteArray input;
        int exitCode;
    } refused[] = {
        {"anna", "\n", 1},                // empty password
        {"anna", "", 1},                  // nothing on standard input
        {"an na", "secret\n", 2},         // not a user name
        {"../x", "secret\n", 2},
        {"a'; drop", "secret\n", 2},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(AddWebUser(program, r.name, r.input, &err), r.exitCode) << qPrintable(err);
        EXPECT_FALSE(err.contains("secret"));
    }
    EXPECT_EQ(program.settings().readText("Web", "Web_User_anna"), stored) << "a refused change keeps the user";
}

TEST_F(WebProgramTest, TheHeadlessProgramServesTheTakingsToALoggedInUser)
{
    QString err;
    ASSERT_EQ(AddWebUser(program, "anna", QByteArray(kPassword) + "\n", &err), 0) << qPrintable(err);
    QProcess process;
    program.start(process, {"--headless"});
    ASSERT_TRUE(program.waitForLogText("\"Web View\" - Listening on http://127.0.0.1:", 60))
        << qPrintable(program.mainLogText());
    const QRegularExpressionMatch listening =
        QRegularExpression("Listening on (http://127\\.0\\.0\\.1:\\d+)/").match(program.mainLogText());
    ASSERT_TRUE(listening.hasMatch());
    WebClient client(listening.captured(1));

    const HttpAnswer anonymous = client.get("/");
    EXPECT_EQ(anonymous.status, 303) << qPrintable(anonymous.error);
    EXPECT_EQ(anonymous.header("Location"), "/login");
    EXPECT_EQ(client.get("/login").status, 200);
    EXPECT_FALSE(client.logIn("anna", "Tr0ub4dor&3"));
    EXPECT_EQ(client.get("/nowhere").status, 404);

    const HttpAnswer login = client.post("/login", "user=anna&password=" + QUrl::toPercentEncoding(kPassword));
    ASSERT_EQ(login.status, 303);
    const QByteArray setCookie = login.header("Set-Cookie");
    EXPECT_TRUE(setCookie.contains("; HttpOnly"));
    EXPECT_TRUE(setCookie.contains("; SameSite=Strict"));
    client.sessionCookie = setCookie.left(setCookie.indexOf(';'));

    // The first read of the figures runs beside the server: bounded polling until it is there.
    HttpAnswer page;
    const QDeadlineTimer deadline(60000);
    do {
        page = client.get("/?pick=1&m=Net&group=zone");
    } while (page.status == 200 && !page.text().contains("data-store=\"0002\"") && !deadline.hasExpired());
    ASSERT_EQ(page.status, 200);
    const QString html = page.text();
    EXPECT_TRUE(html.contains("<tr class=\"sales\" data-store=\"0001\">")) << qPrintable(html);
    EXPECT_TRUE(html.contains("data-measure=\"Net\">" + Money(120.5) + "</td>"));
    EXPECT_TRUE(html.contains("data-measure=\"Net\">" + Money(200.5) + "</td>")) << "the total";

    // Nothing of the password or the files reaches the log.
    EXPECT_EQ(TerminateProgram(process), 0);
    const QString log = program.mainLogText();
    EXPECT_FALSE(log.contains("Tr0ub4dor"));
    EXPECT_TRUE(log.contains("Failed login from 127.0.0.1 as anna")) << qPrintable(log);
}

} // namespace
} // namespace vantreo::test

/*
 * Checks how the four database connections of a task are opened, closed, tested and reported,
 * using embedded database files. Each test writes the settings, calls ConnectTaskDatabases with
 * true or false and then compares the task log, the open connections and what the front end was
 * told. Opening is all or nothing: a database without a path is passed over, but one refused
 * connection closes the others and fails the call.
 */
#include "EngineTestSupport.h"
#include "engine/DatabaseLogin.h"
#include "engine/TaskDatabases.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

// An installation whose task 3 is "3.Send sales", with logging on and an
// existing back-office database file.
class TaskDatabasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backEnd = installation.path("Back.fdb");
        pos = installation.path("Pos.fdb");
        test::CreateSampleDatabase(backEnd, test::SampleKind::Online, std::nullopt);
        test::CreateSampleDatabase(pos, test::SampleKind::Online, std::nullopt);
    }

    void writeIni(const QString& database)
    {
        // The given lines land in the [Database] section because it comes last; each has to end
        // with its own line break.
        installation.writeIni("[Setting]\nLog_Events=1\n[3]\nGeneral_Task_Name=Send sales\n[Database]\n" + database);
    }

    // The part of each task log line after the caption.
    QStringList messages()
    {
        QStringList result;
        for (const QString& line : test::TaskLogLines(installation, 3))
            result << line.section("\"3.Send sales\" ", 1);
        return result;
    }

    test::TestInstallation installation;
    QString backEnd;
    QString pos;
};

TEST_F(TaskDatabasesTest, OpensOnlyTheDatabasesThatHaveAPath)
{
    writeIni("DB_Filename_BackEnd=" + backEnd + "\n");
    TaskDatabases databases(installation.context());
    EXPECT_TRUE(databases.ConnectTaskDatabases(3, true));
    EXPECT_TRUE(databases.database('B').isOpen());
    EXPECT_EQ(messages(), QStringList({"- Database BackEnd " + backEnd + " Connected",
                                       "- Database SvrKirrel  Not Connected", "- Database Kirrel  Not Connected",
                                       "- Database Lodrin  Not Connected"}));
    const QStringList lines = test::TaskLogLines(installation, 3);
    // The installation's clock stands still, so the time is known. The stamp is 19 characters long
    // and padding to 20 leaves one space before the caption.
    EXPECT_TRUE(lines.first().startsWith(PadRight("31/01/2024 10:00:00", 20, " ") + "\"3.Send sales\" - Database"));
}

TEST_F(TaskDatabasesTest, DbConnectOffOpensNothing)
{
    // All four paths lead to existing databases, so only DB_Connect=0 can keep them closed. That
    // is not a failure: the call returns true, unlike after a refused connection.
    writeIni(QString("DB_Connect=0\nDB_Filename_BackEnd=%1\nDB_Filename_SvrKirrel=%2\nDB_Filename_Kirrel=%2\n"
                     "DB_Filename_Lodrin=%1\n")
                 .arg(backEnd, pos));
    TaskDatabases databases(installation.context());
    EXPECT_TRUE(databases.ConnectTaskDatabases(3, true));
    EXPECT_EQ(messages(), QStringList({"- Database BackEnd " + backEnd + " Not Connected",
                                       "- Database SvrKirrel " + pos + " Not Connected",
                                       "- Database Kirrel " + pos + " Not Connected",
                                       "- Database Lodrin " + backEnd + " Not Connected"}));
}

TEST_F(TaskDatabasesTest, ARefusedConnectionStopsTheOthersAndFails)
{
    // Both failures strike the second database, so one connection is already open before it and
    // two are still waiting behind it.
    const struct {
        const char* what;
        QString second;
    } cases[] = {
        {"missing file", installation.path("Missing.fdb")},
        {"server refuses", "127.0.0.1/1:/data/SvrKirrel.fdb"},
    };
    for (const auto& c : cases) {
        writeIni(QString("Password=%1\nDB_Filename_BackEnd=%2\nDB_Filename_SvrKirrel=%3\nDB_Filename_Kirrel=%4\n"
                         "DB_Filename_Lodrin=%4\n")
                     .arg(EncryptText("Top-Secret-9", CipherKeys::kDatabasePasswordKey), backEnd, c.second, pos));
        // Removes the day's task log before each case. Otherwise the second case would find the
        // first one's four lines too, eight in all.
        QFile::remove(DatedFileName(installation.recreate().taskLogFile(3), installation.clock.now().date()));
        TaskDatabases databases(installation.context());
        EXPECT_FALSE(databases.ConnectTaskDatabases(3, true)) << c.what;
        const QStringList lines = messages();
        ASSERT_EQ(lines.size(), 4) << c.what;
        EXPECT_EQ(lines[0], "- Database BackEnd " + backEnd + " Connected");
        // The one that failed gives the database's own reason beside its status.
        const QString refused = "- Database SvrKirrel " + c.second + " Not Connected (";
        // The last condition asks for at least one character between the parentheses, so an empty
        // reason fails.
        EXPECT_TRUE(lines[1].startsWith(refused) && lines[1].endsWith(")") && lines[1].size() > refused.size() + 1)
            << lines[1].toStdString();
        // Both paths lead to an existing database that would have opened, so these lines show that
        // the attempts stop at the refusal.
        EXPECT_EQ(lines.mid(2), QStringList({"- Database Kirrel " + pos + " Not Connected",
                                             "- Database Lodrin " + pos + " Not Connected"}))
            << c.what;
        // The reason goes to the error file as well.
        EXPECT_TRUE(test::TaskErrorText(installation, 3).contains(lines[1])) << c.what;
        // The run will not use the databases: none stays open.
        EXPECT_FALSE(databases.database('B').isOpen()) << c.what;
    }
    // The password appears in no log or error file.
    QDirIterator files(installation.path("Log"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_FALSE(test::readFileText(file).contains("Top-Secret")) << file.toStdString();
    }
    // The front end receives log lines and errors directly, apart from the files, so they are
    // searched separately.
    const QString everything = installation.frontEnd.logLines.join("\n") + installation.frontEnd.errors.join("\n");
    EXPECT_FALSE(everything.contains("Top-Secret"));
}

TEST_F(TaskDatabasesTest, ClosingLogsFourDisconnectLines)
{
    writeIni("DB_Filename_BackEnd=" + backEnd + "\nDB_Filename_Lodrin=" + pos + "\n");
    TaskDatabases databases(installation.context());
    ASSERT_TRUE(databases.ConnectTaskDatabases(3, true));
    ASSERT_TRUE(databases.database('O').isOpen());
    databases.ConnectTaskDatabases(3, false);
    EXPECT_FALSE(databases.database('B').isOpen());
    EXPECT_FALSE(databases.database('O').isOpen());
    // The first four lines come from connecting. Closing writes a line for each of the four
    // databases, also for the two that had no path and were never open.
    EXPECT_EQ(messages().mid(4), QStringList({"- Database BackEnd " + backEnd + " Disconnect",
                                              "- Database SvrKirrel  Disconnect", "- Database Kirrel  Disconnect",
                                              "- Database Lodrin " + pos + " Disconnect"}));
}

TEST_F(TaskDatabasesTest, ParameterLinesCarryTheLoginDefaults)
{
    // An empty entry counts the same as a missing one. Default_Password takes the place of the
    // built-in default, and a password of the installation's own goes before both.
    const struct {
        QString database;
        QString user;
        QString password;
    } cases[] = {
        {"User_Name=\nPassword=\n", "USER NAME=SYSDBA", "PASSWORD=quillomet"},
        {"", "USER NAME=SYSDBA", "PASSWORD=quillomet"},
        {"Default_Password=" + EncryptText("changed-default", CipherKeys::kDatabasePasswordKey) + "\n",
         "USER NAME=SYSDBA", "PASSWORD=changed-default"},
        {"User_Name=SHOP\nPassword=" + EncryptText("own", CipherKeys::kDatabasePasswordKey) + "\n", "USER NAME=SHOP",
         "PASSWORD=own"},
    };
    for (const auto& c : cases) {
        writeIni(c.database + "DB_Filename_BackEnd=D:\\Data\\Back.fdb\n");
        TaskDatabases databases(installation.context());
        // Even a call with false loads the settings into the parameters. Nothing is opened, so the
        // path does not have to exist, and its backslashes come back as forward slashes.
        databases.ConnectTaskDatabases(3, false);
        EXPECT_EQ(databases.database('B').parameters(),
                  QStringList({c.user, c.password, "SQLDIALECT=3", "SERVER NAME=D:/Data/Back.fdb"}));
    }
}

// "B F T O" with the open ones named, the closed ones as "-".
QString Shown(const OpenTaskConnections& open)
{
    // The first piece is made a QString so that + joins text; two plain string literals cannot be
    // added. With BackEnd and Lodrin open the result is "B--O".
    return QString(open.backEnd ? "B" : "-") + (open.svrKirrel ? "F" : "-") + (open.kirrel ? "T" : "-") +
           (open.lodrin ? "O" : "-");
}

TEST_F(TaskDatabasesTest, TheFrontEndHearsWhichConnectionsAreOpenAfterEveryChange)
{
    // A reference to the front end's own list, so reports from later calls appear in it without
    // fetching it again.
    auto& reports = installation.frontEnd.taskConnections;
    writeIni("DB_Filename_BackEnd=" + backEnd + "\nDB_Filename_Lodrin=" + pos + "\n");
    TaskDatabases databases(installation.context());
    ASSERT_TRUE(databases.ConnectTaskDatabases(3, true));
    // Two databases were opened but only one report arrived: it is sent once per call, with the
    // final state, and not once per connection.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Shown(reports.back()), "B--O");
    databases.ConnectTaskDatabases(3, false);
    EXPECT_EQ(Shown(reports.back()), "----");

    // A refused connection leaves none open, and says so.
    writeIni("DB_Filename_BackEnd=" + backEnd + "\nDB_Filename_SvrKirrel=" + installation.path("Missing.fdb") + "\n");
    // The same object reads the new settings on this call. BackEnd opens first and is closed again
    // when SvrKirrel is refused, hence no open connection in the report.
    ASSERT_FALSE(databases.ConnectTaskDatabases(3, true));
    EXPECT_EQ(Shown(reports.back()), "----");
}

TEST_F(TaskDatabasesTest, ATestOpensAndClosesOneConnectionWithTheGivenParameters)
{
    writeIni("");
    TaskDatabases databases(installation.context());
    const QStringList good = test::EmbeddedParameters(pos);
    EXPECT_TRUE(databases.TestConnection('O', good));
    EXPECT_FALSE(databases.database('O').isOpen());
    EXPECT_EQ(databases.database('O').parameters(), good);
    // Testing one connection sets the parameters of that one only and leaves the others untouched.
    EXPECT_TRUE(databases.database('B').parameters().isEmpty());
    EXPECT_FALSE(databases.TestConnection('F', test::EmbeddedParameters(installation.path("Missing.fdb"))));
    EXPECT_FALSE(databases.database('F').isOpen());
    // One report for each of the two tests, the successful and the refused one. The last shows all
    // closed, since a test does not keep its connection.
    ASSERT_EQ(installation.frontEnd.taskConnections.size(), 2u);
    EXPECT_EQ(Shown(installation.frontEnd.taskConnections.back()), "----");
    // The next connect call takes the settings again.
    databases.ConnectTaskDatabases(3, false);
    EXPECT_EQ(databases.database('O').serverName(), "");
}

TEST(TaskDatabasesMode, MorgasetNeverConnectsNorLogs)
{
    test::TestInstallation installation("MorgasetSync");
    installation.writeIni("[Setting]\nLog_Events=1\n[Database]\nDB_Filename_BackEnd=/nowhere/Back.fdb\n");
    TaskDatabases databases(installation.context());
    // In this mode the call returns false for opening and closing alike, before it takes any
    // settings: the parameters stay empty although a path is given, and no log folder appears
    // although logging is on.
    EXPECT_FALSE(databases.ConnectTaskDatabases(3, true));
    EXPECT_FALSE(databases.ConnectTaskDatabases(3, false));
    EXPECT_FALSE(QDir(installation.path("Log")).exists());
    EXPECT_TRUE(databases.database('B').parameters().isEmpty());
}

} // namespace
} // namespace vantreo

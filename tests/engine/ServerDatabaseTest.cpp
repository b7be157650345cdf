/*
 * Runs the database classes against a real Firebird server that is shared by all tests of the
 * program, first through Database alone and then through TaskDatabases with an installation's
 * settings. Each test begins with the server's database files removed and creates the ones it
 * needs. The tests check that names with and without a port reach the server, and that a wrong
 * password is reported with the server's reason while no password shows up in messages or files.
 */
#include "EngineTestSupport.h"
#include "FirebirdServerEnvironment.h"
#include "engine/TaskDatabases.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/Helpers.h"

#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

// The server these tests reach; its port is also the client's default port.
auto* const firebird = static_cast<test::FirebirdServerEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new test::FirebirdServerEnvironment));

// Distinctive enough that finding it in a message or a file can only mean that the password itself
// was written there.
constexpr const char* kWrongPassword = "Wrong-Pw-93x";

class ServerDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        server = firebird->server(&error);
        // On failure this returns from SetUp and gtest skips the test body, so the tests can use
        // the server pointer without checking it.
        ASSERT_NE(server, nullptr) << error.toStdString();
        // The server lives as long as the test program; each test starts without database files.
        server->removeDatabases();
    }

    // How the connection reached its database: "TCPv4" through the server.
    static QString Protocol(Database& database)
    {
        return test::ScalarText(database, "select mon$remote_protocol from mon$attachments "
                                          "where mon$attachment_id = current_connection")
            .trimmed();
    }

    test::FirebirdTestServer* server = nullptr;
};

TEST_F(ServerDatabaseTest, ServerNamesCreateWriteAndReadBackThroughTheServer)
{
    // Each form is paired with the local path where the file must appear. The form without a port
    // works only because the server listens on the client's default port.
    const struct {
        const char* form;
        QString name;
        QString file;
    } cases[] = {
        {"host/port:path", server->databaseName("port.fdb"), server->localPath("port.fdb")},
        {"name/port:path", QString("localhost/%1:%2").arg(server->port()).arg(server->localPath("named.fdb")),
         server->localPath("named.fdb")},
        {"host:path (client's default port)", server->databaseNameWithoutPort("plain.fdb"),
         server->localPath("plain.fdb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        {
            // This object goes out of scope before the database is opened again, so the row is
            // read back through a second connection and not from the one that wrote it.
            Database created;
            created.setParameters(server->parameters(c.name));
            ASSERT_NO_THROW(created.create());
            test::Execute(created, "create table NOTE (ID integer not null primary key, BODY varchar(40))");
            test::Execute(created, "insert into NOTE values (1, 'Till 12, float 300')");
        }
        EXPECT_TRUE(QFileInfo::exists(c.file)) << "the server keeps the file in its own folder";

        Database reopened;
        reopened.setParameters(server->parameters(c.name));
        ASSERT_NO_THROW(reopened.open());
        EXPECT_EQ(test::ScalarText(reopened, "select BODY from NOTE where ID = 1"), QString("Till 12, float 300"));
        EXPECT_EQ(Protocol(reopened), "TCPv4");
    }
}

TEST_F(ServerDatabaseTest, AWrongPasswordIsRefusedWithAClearReasonAndNoPassword)
{
    // The database is created with the right password first, so the refusal below comes from the
    // login and not from a missing file.
    test::CreateSampleDatabase(server->parameters(server->databaseName("refusing.fdb")), test::SampleKind::Online,
                               std::nullopt);
    Database database;
    QStringList lines = server->parameters(server->databaseName("refusing.fdb"));
    // The parameter lines have a fixed order with the password second, after the user name;
    // replacing index 1 leaves the user, dialect and server name as they were.
    lines[1] = QString("PASSWORD=") + kWrongPassword;
    database.setParameters(lines);
    try {
        database.open();
        FAIL() << "a wrong password opened the database";
    } catch (const Error& error) {
        EXPECT_TRUE(error.text().startsWith("Cannot open database " + server->databaseName("refusing.fdb") + ": "))
            << error.what();
        EXPECT_TRUE(error.text().contains("user name and password are not defined")) << error.what();
        // Neither the password that was tried nor the right one may appear in the text, which is
        // shown to users and logged.
        EXPECT_FALSE(error.text().contains(kWrongPassword)) << error.what();
        EXPECT_FALSE(error.text().contains(server->password())) << error.what();
    }
    EXPECT_FALSE(database.isOpen());
}

// An installation whose [Database] section names databases on the test server.
class ServerTaskDatabasesTest : public ServerDatabaseTest {
protected:
    void SetUp() override
    {
        ServerDatabaseTest::SetUp();
        // A failed assertion in the base SetUp returns only from that function. Without this check
        // the lines below would use a null server.
        if (HasFatalFailure())
            return;
        backEnd = server->databaseName("Back.fdb");
        online = server->databaseNameWithoutPort("Online.fdb");
        test::CreateSampleDatabase(server->parameters(backEnd), test::SampleKind::BackOffice, std::nullopt);
        test::CreateSampleDatabase(server->parameters(online), test::SampleKind::Online, std::nullopt);
    }

    void writeIni(const QString& password)
    {
        // All three values go into one arg call, which fills the places in a single pass; a
        // percent sign in the enciphered password or in a name is therefore not taken for another
        // place. SvrKirrel and Kirrel get no path.
        installation.writeIni(
            QString("[Setting]\nLog_Events=1\n[3]\nGeneral_Task_Name=Receive sales\n[Database]\n"
                    "User_Name=SYSDBA\nPassword=%1\nDB_Filename_BackEnd=%2\nDB_Filename_Lodrin=%3\n")
                .arg(EncryptText(password, CipherKeys::kDatabasePasswordKey), backEnd, online));
    }

    QStringList messages()
    {
        QStringList result;
        // Keeps everything after the caption, so the time stamp drops out: a line ending in
        // "3.Receive sales" - Database Kirrel  Not Connected becomes "- Database Kirrel  Not
        // Connected".
        for (const QString& line : test::TaskLogLines(installation, 3))
            result << line.section("\"3.Receive sales\" ", 1);
        return result;
    }

    // Every file of the installation (settings, logs, error files) that holds `text`.
    QStringList filesContaining(const QString& text)
    {
        QStringList found;
        QDirIterator it(installation.dir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (test::readFileBytes(path).contains(text.toUtf8()))
                found << path;
        }
        return found;
    }

    test::TestInstallation installation;
    QString backEnd;
    QString online;
};

TEST_F(ServerTaskDatabasesTest, SettingsNamesWithAndWithoutPortOpenThroughTheServer)
{
    writeIni(server->password());
    TaskDatabases databases(installation.context());
    ASSERT_TRUE(databases.ConnectTaskDatabases(3, true));
    // A database without a path still gets its line, with two spaces where the path would stand,
    // and does not make the call fail.
    EXPECT_EQ(messages(), QStringList({"- Database BackEnd " + backEnd + " Connected",
                                       "- Database SvrKirrel  Not Connected", "- Database Kirrel  Not Connected",
                                       "- Database Lodrin " + online + " Connected"}));
    EXPECT_EQ(Protocol(databases.database('B')), "TCPv4");
    EXPECT_EQ(Protocol(databases.database('O')), "TCPv4");
    test::Execute(databases.database('O'),
                  "insert into OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE) values ('S01', 'T1', '03/15/2024')");
    EXPECT_EQ(test::ScalarText(databases.database('O'), "select count(*) from OL_SALES"), "1");

    // The same call with false closes the connections. The search for the password comes after it,
    // so the lines logged on closing are covered as well.
    EXPECT_TRUE(databases.ConnectTaskDatabases(3, false));
    EXPECT_FALSE(databases.database('B').isOpen());
    EXPECT_TRUE(filesContaining(server->password()).isEmpty()) << "the password is stored enciphered only";
}

TEST_F(ServerTaskDatabasesTest, AStoredWrongPasswordLeavesEverythingClosedAndUnlogged)
{
    writeIni(kWrongPassword);
    TaskDatabases databases(installation.context());
    EXPECT_FALSE(databases.ConnectTaskDatabases(3, true));
    const QStringList lines = messages();
    // Must stop the test when it fails, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 4);
    // The server's own reason, never the password.
    EXPECT_TRUE(lines[0].startsWith("- Database BackEnd " + backEnd + " Not Connected (") &&
                lines[0].contains("password"))
        << lines[0].toStdString();
    // Lodrin uses the same wrong password, so an attempt would have added a reason in parentheses.
    // Its plain status shows that nothing more is tried after the first refusal.
    EXPECT_EQ(lines.mid(1), QStringList({"- Database SvrKirrel  Not Connected", "- Database Kirrel  Not Connected",
                                         "- Database Lodrin " + online + " Not Connected"}));
    EXPECT_FALSE(databases.database('O').isOpen());
    EXPECT_TRUE(filesContaining(kWrongPassword).isEmpty());
}

} // namespace
} // namespace vantreo

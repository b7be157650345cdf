/*
 * Checks reading, counting, failing and closing through Query and Database against a database
 * file, and how server names are told from file paths. The fixture creates a new database in a
 * temporary folder for each test, with a table T whose first row fills the columns and whose
 * second has an ID and otherwise NULLs. A test can therefore insert rows or close the database
 * without touching the next one. The two DatabaseOpen tests do without the fixture: one expects
 * opening to fail, the other just calls IsServerName.
 */
#include "EngineTestSupport.h"
#include "shell/Error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.setParameters(test::EmbeddedParameters(dir.path() + "/types.fdb"));
        database.create("WIN1252", 8192, false);
        test::Execute(database, "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C CHAR(6), V VARCHAR(20), "
                                "S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(9,2), N4 NUMERIC(18,4), D DOUBLE PRECISION, "
                                "F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, TX BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0, "
                                "FLAG BOOLEAN)");
        // Values that show up a lossy conversion: 9007199254740993 is 2^53 + 1, which a double
        // cannot hold, and character 233 is the single byte E9 in WIN1252.
        test::Execute(database, "INSERT INTO T VALUES (1, 'ab', 'x' || ASCII_CHAR(233), -7, 42, 9007199254740993, "
                                "-0.05, 12345.6789, 0.1, 2.5, '02/29/2024', '13:45:10.1234', '03/15/2024 10:30:00', "
                                "'line 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'line 2', X'00FF10', TRUE)");
        test::Execute(database, "INSERT INTO T (ID) VALUES (2)");
    }

    // Declared before the database so that it is destroyed after it: the folder goes once the
    // Database object is gone.
    QTemporaryDir dir;
    Database database;
};

TEST_F(DatabaseTest, ReadsEveryKindOfColumnByName)
{
    Query query(database);
    query.setSql("SELECT * FROM T ORDER BY ID");
    query.open();
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.bytes("c"), "ab"); // CHAR without its padding
    EXPECT_EQ(query.bytes("V"), QByteArray("x\xE9"));
    EXPECT_EQ(query.text("S"), "-7");
    EXPECT_EQ(query.text("I"), "42");
    EXPECT_EQ(query.text("B"), "9007199254740993");
    EXPECT_EQ(query.text("N"), "-0.05");
    EXPECT_EQ(query.text("N4"), "12345.6789");
    EXPECT_EQ(query.text("D"), "0.1");
    EXPECT_EQ(query.text("F"), "2.5");
    EXPECT_EQ(query.text("DT"), "02/29/2024");
    EXPECT_EQ(query.text("TM"), "13:45:10.1234");
    EXPECT_EQ(query.text("TS"), "03/15/2024 10:30:00");
    EXPECT_EQ(query.text("TX"), "line 1\r\nline 2");
    // The length is given because the literal starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(query.bytes("BIN"), QByteArray("\x00\xFF\x10", 3));
    EXPECT_EQ(query.text("FLAG"), "TRUE");
    EXPECT_DOUBLE_EQ(query.number("N"), -0.05);
    EXPECT_DOUBLE_EQ(query.number("N4"), 12345.6789);
    EXPECT_EQ(query.dateTime("TS"), QDateTime(QDate(2024, 3, 15), QTime(10, 30), Qt::UTC));
    EXPECT_EQ(query.dateTime("DT"), QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(query.columnKind(query.requireColumn("TX")), ColumnKind::Blob);
    EXPECT_EQ(query.columnSubType(query.requireColumn("TX")), 1);

    query.next();
    ASSERT_FALSE(query.eof());
    for (const char* name : {"C", "V", "S", "N", "DT", "TS", "TX", "BIN"}) {
        EXPECT_TRUE(query.isNull(name)) << name;
        EXPECT_TRUE(query.bytes(name).isEmpty()) << name;
    }
    // A NULL number reads as 0 and a NULL timestamp as an invalid QDateTime, so isNull() is what
    // tells a NULL from a stored 0.
    EXPECT_EQ(query.number("D"), 0);
    EXPECT_FALSE(query.dateTime("TS").isValid());
    query.next();
    EXPECT_TRUE(query.eof());
}

TEST_F(DatabaseTest, CountsTheRowsOfTheOpenStatement)
{
    Query query(database);
    query.setSql("SELECT ID FROM T ORDER BY ID DESC");
    query.open(Isolation::Snapshot);
    EXPECT_EQ(query.countRows(), 2);
    // Counting leaves the query on its first row, which in descending order is 2; a cursor moved
    // on to the last row would give 1.
    EXPECT_EQ(query.text("ID"), "2");
}

TEST_F(DatabaseTest, FailuresRaiseErrorsThatNameTheProblem)
{
    Query query(database);
    query.setSql("SELECT * FROM NO_SUCH_TABLE");
    EXPECT_THROW(query.open(), Error);
    EXPECT_FALSE(query.isOpen());

    query.setSql("SELECT ID FROM T");
    query.open();
    try {
        query.text("NO_SUCH_COLUMN");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("NO_SUCH_COLUMN"));
    }

    query.setSql("INSERT INTO T (ID) VALUES (1)");
    EXPECT_THROW(query.execute(), Error); // duplicate key, rolled back
    // The count runs in a query of its own and still finds the two rows of SetUp.
    EXPECT_EQ(test::ScalarText(database, "SELECT COUNT(*) FROM T"), "2");
}

TEST_F(DatabaseTest, ClosingTheDatabaseClosesItsQueries)
{
    Query query(database);
    query.setSql("SELECT ID FROM T");
    query.open();
    database.close();
    EXPECT_FALSE(query.isOpen());
    EXPECT_FALSE(database.isOpen());
    // The query does not reopen its database: after close() a new open() is an error.
    EXPECT_THROW(query.open(), Error);
}

TEST(DatabaseOpen, AMissingDatabaseRaisesWithoutThePassword)
{
    QTemporaryDir dir;
    // A local path and a host/port:path name, so both ways of connecting have to name the database
    // and keep the password out.
    for (const QString& name : {dir.path() + "/missing.fdb", QString("127.0.0.1/1:/missing.fdb")}) {
        Database database;
        database.setParameters({"USER NAME=SYSDBA", "PASSWORD=s3cret-Pw", "SQLDIALECT=3", "SERVER NAME=" + name});
        try {
            database.open();
            FAIL() << "opened " << name.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(name)) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains("s3cret")) << e.text().toStdString();
        }
        EXPECT_FALSE(database.isOpen());
    }
}

TEST(DatabaseOpen, TellsServerNamesFromFilePaths)
{
    // A colon alone does not make a server name: it may follow a drive letter, as in C:/Data, or
    // stand inside a file name after a slash, as in /data/odd:name.fdb.
    const struct {
        const char* name;
        bool server;
    } cases[] = {
        {"/data/Back.fdb", false},       {"Back.fdb", false},           {"C:\\Data\\Back.fdb", false},
        {"C:/Data/Back.fdb", false},     {"/data/odd:name.fdb", false}, {"localhost:/data/Back.fdb", true},
        {"server/3051:C:\\x.fdb", true}, {"10.0.0.5:employee", true},   {"inet://host/db", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsServerName(c.name), c.server) << c.name;
}

} // namespace
} // namespace vantreo

/*
 * Covers two helpers: splitting and running SQL scripts, and writing database values as text. The
 * splitter is checked on strings alone, the runner on an embedded database. The value tests use
 * edge cases of sign, scale and range.
 */
#include "EngineTestSupport.h"
#include "engine/SqlScript.h"
#include "engine/ValueText.h"
#include "shell/Error.h"

#include <limits>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

// A terminator inside quotes or a comment does not end a statement. SET TERM changes the
// terminator and is itself dropped, as are the dialect, names and commit lines, while SET
// GENERATOR is kept because the database has to run it. A last statement needs no terminator.
TEST(SqlScript, SplitsStatementsAsIsqlDoes)
{
    const struct {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"CREATE TABLE A (X INTEGER);\n  INSERT INTO A VALUES (1) ;", {"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"}},
        {"INSERT INTO T VALUES ('x;--y', 'it''s;');", {"INSERT INTO T VALUES ('x;--y', 'it''s;')"}},
        {"-- a comment; with a terminator\nSELECT 1 /* ; */FROM X;", {"SELECT 1 FROM X"}},
        {"SELECT \"odd;name\" FROM T;", {"SELECT \"odd;name\" FROM T"}},
        {"SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN x = 1; END^\nSET TERM ; ^\nSELECT 2;",
         {"EXECUTE BLOCK AS BEGIN x = 1; END", "SELECT 2"}},
        {"SET SQL DIALECT 3;\nSET NAMES UTF8;\nCOMMIT;\ncommit work;\nSET GENERATOR G TO 5;", {"SET GENERATOR G TO 5"}},
        {"SELECT 3", {"SELECT 3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitSqlScript(c.script), c.statements) << c.script;
}

TEST(SqlScript, NamesTheStatementThatFailed)
{
    test::TestInstallation installation;
    Database database;
    database.setParameters(test::EmbeddedParameters(installation.path("s.fdb")));
    database.create("WIN1252", 4096, false);
    try {
        RunSqlScript(database, "CREATE TABLE A (X INTEGER);\nINSERT INTO NOPE VALUES (1);");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("INSERT INTO NOPE")) << e.text().toStdString();
    }
    EXPECT_EQ(test::ScalarText(database, "SELECT COUNT(*) FROM A"), "0"); // the first statement stays
}

TEST(ValueText, WritesNumbersAndTimesExactly)
{
    // A negative scale counts decimal places. With -5 and -2 the whole part is 0, so the sign must
    // be written separately; the smallest qint64 has no positive counterpart to negate into.
    const struct {
        qint64 value;
        int scale;
        const char* text;
    } scaled[] = {{1234, -2, "12.34"}, {-5, -2, "-0.05"},  {5, 0, "5"},
                  {7, 2, "700"},       {0, -3, "0.000"}, {std::numeric_limits<qint64>::min(), -4, "-922337203685477.5808"}};
    for (const auto& c : scaled)
        EXPECT_EQ(ValueText::ScaledInteger(c.value, c.scale), c.text) << c.text;
    EXPECT_EQ(ValueText::Double(0.1), "0.1");
    EXPECT_EQ(ValueText::Double(1e20), "1e+20");
    EXPECT_EQ(ValueText::Double(-2.5), "-2.5");
    EXPECT_EQ(ValueText::Double(100), "100");
    EXPECT_EQ(ValueText::Time(0), "00:00:00");
    // Times count in ten-thousandths of a second: 49510 seconds * 10000 + 1234 = 495101234.
    EXPECT_EQ(ValueText::Time(((13 * 60 + 45) * 60 + 10) * 10000u + 1234), "13:45:10.1234");
    EXPECT_EQ(ValueText::DateFromDays(0), QDate(1858, 11, 17));
    // Milliseconds are cut off, not rounded up to 07:08:10.
    EXPECT_EQ(ValueText::DateTime(QDate(2024, 2, 29), QTime(7, 8, 9, 999)), "02/29/2024 07:08:09");
}

} // namespace
} // namespace vantreo

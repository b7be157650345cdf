/*
 * Exports tables from sample databases with ExportTable and compares the data file, the front
 * end's statuses and the task's error file with what is expected. A section is four header lines
 * (DB, FIELDNAME, FIELDTYPE, FIELDSUBTYPE) followed by a "#" record per row, with the lines of a
 * text blob after their record. Exports to the same file append, so tests that export the same
 * table repeatedly remove the file in between. Settings reach an export through the installation's
 * context, which configure() rebuilds, so a request has to be built after configure().
 */
#include "EngineTestSupport.h"
#include "definition/RunRequest.h"
#include "engine/ExportTable.h"
#include "shell/Error.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

// A back-office database with the two store zones North and South, an
// installation that logs, and a clock at 15 March 2024 23:30:00.
class ExportTableTest : public ::testing::Test {
protected:
    // The clock is set first because later expectations contain its time. The query comes last,
    // since it needs the open database. The second zone has the separator in its description and
    // an empty note, to exercise replacement and a blob of 0 lines.
    void SetUp() override
    {
        installation.clock.set(QDateTime(QDate(2024, 3, 15), QTime(23, 30, 0)));
        configure("|");
        database = test::CreateSampleDatabase(installation.path("Back.fdb"), test::SampleKind::BackOffice, std::nullopt);
        test::Execute(*database, "INSERT INTO MAS_STORE_ZON VALUES ('N', 'North', 'first line of the note' || "
                                 "ASCII_CHAR(13) || ASCII_CHAR(10) || 'second line of the note', "
                                 "'03/15/2024 10:30:00', '01/02/2023 09:00:00')");
        test::Execute(*database, "INSERT INTO MAS_STORE_ZON VALUES ('S', 'South|East', '', '03/15/2024 11:00:00', "
                                 "'01/02/2023 09:00:00')");
        query = std::make_unique<Query>(*database);
    }

    // Rewrites the whole ini file, so settings of an earlier call are gone. The task text lands in
    // section [7], the task number that request() uses.
    void configure(const QString& separator, const QString& task = {})
    {
        installation.writeIni("[Setting]\nLog_Events=1\nCSV=" + separator + "\n[7]\n" + task);
        installation.recreate();
    }

    // The separator is read from the context at the time of the call, so a request made before
    // configure() would keep the old one.
    ExportTableRequest request(const QString& table, const QString& statement, const QString& mode = "D",
                               const QString& letter = "B")
    {
        return {file, 7, table, statement, letter, "Store Zone", mode, QDate(2024, 3, 15), installation.context().csv};
    }

    void exportTable(const ExportTableRequest& r) { ExportTable(installation.context(), *query, r); }

    test::TestInstallation installation;
    std::unique_ptr<Database> database;
    // Declared after the database so that it is destroyed first, while the Database it refers to
    // still exists.
    std::unique_ptr<Query> query;
    // Its initializer calls installation.path(), so installation has to stay declared above it.
    QString file = installation.path("Data/Task0007/File0007.dat");
};

TEST_F(ExportTableTest, WritesOneSectionPerTable)
{
    // The record holds the number of note lines, not the note: North has 2, which follow as they
    // are, and South has 0. The bar in "South|East" would split the field, so it is written as
    // "#".
    exportTable(request("MAS_STORE_ZON", "Select * From MAS_STORE_ZON Order By M_CODE"));
    EXPECT_EQ(test::FileLines(file),
              QStringList({"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|5|RECORDNO|2|CAPTION|Store Zone|STATUS|D",
                           "FIELDNAME|M_CODE|M_DESC|M_NOTE|M_DATE_UPDATE|M_DATE_INSERT",
                           // Firebird 3 keeps no subtype for timestamp columns: the field is empty.
                           "FIELDTYPE|VARCHAR|VARCHAR|BLOB|TIMESTAMP|TIMESTAMP", "FIELDSUBTYPE|0|0|1||",
                           "#|N|North|2|03/15/2024 10:30:00|01/02/2023 09:00:00", "first line of the note",
                           "second line of the note", "#|S|South#East|0|03/15/2024 11:00:00|01/02/2023 09:00:00"}));
    // FileLines accepts several kinds of line end, so the CR LF is checked on the raw text.
    EXPECT_TRUE(test::readFileText(file).endsWith("09:00:00\r\n"));
    // The rows read so far while they are counted, then the count.
    EXPECT_EQ(installation.frontEnd.statuses,
              QStringList({"[Processing Out MAS_STORE_ZON] 1", "[Processing Out MAS_STORE_ZON] 100% 2/2"}));
    EXPECT_FALSE(query->isOpen());
}

// Modes A and AC replace M_DATE_INSERT with the request's date at midnight, while D keeps the
// stored 01/02/2023. The clock stands at 23:30:00, so a stamp of 00:00:00 shows that the request's
// date is used and not the clock.
TEST_F(ExportTableTest, FullExportsStampTheInsertColumnWithTheExportDate)
{
    const struct {
        const char* mode;
        const char* stamp;
    } cases[] = {{"A", "03/15/2024 00:00:00"}, {"AC", "03/15/2024 00:00:00"}, {"D", "01/02/2023 09:00:00"}};
    for (const auto& c : cases) {
        QFile::remove(file);
        exportTable(request("MAS_STORE_ZON", "Select * From MAS_STORE_ZON Order By M_CODE", c.mode));
        const QStringList lines = test::FileLines(file);
        // Four header lines, North's record, its two note lines and South's record make 8, which
        // puts the records at indexes 4 and 7.
        ASSERT_EQ(lines.size(), 8) << c.mode;
        EXPECT_TRUE(lines[0].endsWith(QString("|STATUS|") + c.mode));
        EXPECT_EQ(lines[4], QString("#|N|North|2|03/15/2024 10:30:00|") + c.stamp) << c.mode;
        EXPECT_EQ(lines[7], QString("#|S|South#East|0|03/15/2024 11:00:00|") + c.stamp) << c.mode;
    }
}

TEST_F(ExportTableTest, NullsLineBreaksAndTwoCharacterSeparators)
{
    // A two-character separator has to stay intact between fields, while in the values each single
    // bar is replaced: "a||b" becomes "a##b".
    configure("||");
    test::Execute(*database, "CREATE TABLE ODDS (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(40), C CHAR(3), "
                             "D DOUBLE PRECISION, S SMALLINT, TS TIMESTAMP, TX BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0)");
    test::Execute(*database, "INSERT INTO ODDS (ID) VALUES (1)");
    // The blob has a line feed after "one" and a carriage return after "|two|". Both end a line,
    // and the last one opens no further line, so the count is 2. The bars in blob lines stay.
    test::Execute(*database, "INSERT INTO ODDS VALUES (2, 'a||b' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'c', 'x', "
                             "-2.5, 3, '02/29/2024 07:08:09', 'one' || ASCII_CHAR(10) || '|two|' || ASCII_CHAR(13), "
                             "X'0D0A')");
    exportTable(request("ODDS", "Select * From ODDS Order By ID"));
    // In the NULL row the DOUBLE gives 0, but the SMALLINT is left empty. The binary blob is empty
    // in both rows, though the second one stores two bytes.
    EXPECT_EQ(test::FileLines(file),
              QStringList({"DB||B||TABLE||ODDS||FIELDNO||8||RECORDNO||2||CAPTION||Store Zone||STATUS||D",
                           "FIELDNAME||ID||V||C||D||S||TS||TX||BIN",
                           "FIELDTYPE||INTEGER||VARCHAR||CHAR||DOUBLE||SMALLINT||TIMESTAMP||BLOB||BLOB",
                           "FIELDSUBTYPE||0||0||0||||0||||1||0",
                           // NULLs: numbers 0, text empty, a timestamp the moment of writing, a text blob 0.
                           "#||1||||||0||||03/15/2024 23:30:00||0||",
                           // Bars become "#"; a line break inside a one-line value becomes a blank.
                           "#||2||a##b c||x||-2.5||3||02/29/2024 07:08:09||2||", "one", "|two|"}));
}

// Rows longer than a write piece, and a text column the statement returns as a
// blob, which has no bounded length, between bounded values.
// 5 rows stay in memory until they are counted; 40 and 100 rows (some 2.3 and
// 5 MB) go through a temporary file beside the data file, gone afterwards.
TEST_F(ExportTableTest, LongRowsAndUnboundedValuesStayWhole)
{
    test::Execute(*database, "CREATE TABLE WIDE (ID INTEGER NOT NULL PRIMARY KEY, L1 VARCHAR(30000), "
                             "OTHER VARCHAR(10), L2 VARCHAR(30000), N NUMERIC(9,2))");
    // Kept across the passes because the table is not emptied: the second pass adds rows 6 to 40
    // and the third rows 41 to 100. Inserting an ID again would break the primary key.
    int inserted = 0;
    for (const int rows : {5, 40, 100}) {
        SCOPED_TRACE(rows);
        QFile::remove(file);
        QStringList expected = {QString("DB|B|TABLE|WIDE|FIELDNO|5|RECORDNO|%1|CAPTION|Store Zone|STATUS|D").arg(rows),
                                "FIELDNAME|ID|L1|OTHER|L2|N", "FIELDTYPE|INTEGER|VARCHAR|VARCHAR|VARCHAR|INTEGER",
                                "FIELDSUBTYPE|0|0|0|0|1"};
        for (int id = 1; id <= rows; ++id) {
            // Lengths vary from row to row, so that rows end at shifting positions: ID 1 gives
            // 20200, ID 49 gives 29800 and ID 50 is back at 20000. The largest still fits
            // VARCHAR(30000).
            const int length = 20000 + id % 50 * 200;
            if (id > inserted) {
                test::Execute(*database,
                              QString("INSERT INTO WIDE VALUES (%1, LPAD('', %2, 'ab|'), '', LPAD('', %2, 'c'), -%1.05)")
                                  .arg(id)
                                  .arg(length));
                inserted = id;
            }
            // One repeat more than the division gives, then cut to size: for 20200 that is 6734
            // repeats, or 20202 characters, of which 20200 stay.
            const QString first = QString("ab#").repeated(length / 3 + 1).left(length);
            expected << QString("#|%1|%2|x#y z|%3|-%1.05").arg(id).arg(first, QString(length, 'c'));
        }
        // OTHER is a VARCHAR(10) in the table, and FIELDTYPE says so, but the statement returns a
        // blob. Its text must then be written inside the record as a one-line value, "x#y z", and
        // not as a line count with lines below.
        exportTable(request("WIDE", "Select ID, L1, Cast('x|y' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'z' As "
                                    "BLOB SUB_TYPE 1) As OTHER, L2, N From WIDE Order By ID"));
        EXPECT_EQ(test::FileLines(file), expected);
        // Hidden files are listed too, so a temporary file left behind would show up here.
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"File0007.dat"}));
    }
}

// With no rows not even the header lines are written, and no status is shown, but the file is
// still created with nothing in it.
TEST_F(ExportTableTest, AnEmptyTableAddsNothingButTheFileExists)
{
    exportTable(request("MAS_STORE_GROUP", "Select * From MAS_STORE_GROUP"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(test::FileLines(file).isEmpty());
    EXPECT_TRUE(installation.frontEnd.statuses.isEmpty());
}

TEST_F(ExportTableTest, LeavesOutTheColumnsTheTaskNeverSends)
{
    // A key set to 1 leaves its column out and a key set to 0 keeps it, which is why M_DESC2 goes
    // and M_NOTE stays.
    configure("|", "Processing_Dont_Send_Sales_Receipt=1\nProcessing_Dont_Send_Cost_Level_1=1\n"
                   "Processing_Stock_No_Field_M_DESC2=1\nProcessing_Stock_No_Field_M_NOTE=0\n");
    auto pos = test::CreateSampleDatabase(installation.path("Pos.fdb"), test::SampleKind::Pos, test::SampleSize{});
    Query posQuery(*pos);
    ExportTable(installation.context(), posQuery, request("POS_SALES", "Select * From POS_SALES", "A", "F"));
    // The row is needed: a table without rows writes no section, and there would be no FIELDNAME
    // line to check.
    test::Execute(*database, "INSERT INTO MAS_STOCK (M_CODE, M_DESC, M_DESC2, M_PRICE) VALUES ('A1', 'Apple', 'x', 1)");
    exportTable(request("MAS_STOCK", "Select * From MAS_STOCK", "A", "B"));

    QStringList headers, names;
    for (const QString& line : test::FileLines(file)) {
        if (line.startsWith("DB|"))
            headers << line;
        else if (line.startsWith("FIELDNAME|"))
            names << line;
    }
    // Both exports went to one file, so the POS_SALES section comes first and MAS_STOCK second.
    ASSERT_EQ(names.size(), 2);
    // FIELDNO, the sixth part of the DB line, must count the columns that remain. The FIELDNAME
    // line has one part more than it has columns, its own keyword.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(headers[k].section('|', 5, 5).toInt(), names[k].split('|').size() - 1);
    const QStringList sales = names[0].split('|');
    EXPECT_FALSE(sales.contains("SALES_IMPORT"));
    EXPECT_FALSE(sales.contains("SALES_RCPT"));
    EXPECT_TRUE(sales.contains("SALES_NETSALES"));
    const QStringList stock = names[1].split('|');
    for (const char* gone : {"M_DESC2", "M_COST_TYPE", "M_MARGIN_STYLE", "M_CALC_ON", "M_UNIT_COST", "M_MARK_UP",
                             "M_MARK_DOWN", "M_PRICE"})
        EXPECT_FALSE(stock.contains(gone)) << gone;
    EXPECT_TRUE(stock.contains("M_NOTE"));
    EXPECT_TRUE(stock.contains("M_DESC"));
}

// A run leaves out what its task said when it started, even when the task is
// saved anew while it exports; a "not included" key counts for any stock column.
TEST_F(ExportTableTest, TheRunsDefinitionDecidesTheStockColumnsLeftOut)
{
    configure("|", "processing_stock_no_field_m_desc2=1\nProcessing_Stock_No_Field_M_NOTE=0\n"
                   "Processing_Stock_No_Field_=1\n");
    const RunRequest run = MakeRunRequest(installation.context(), 7, false, "7.Send");
    // The lower-case key still yields M_DESC2 in upper case. The key set to 0 and the key without
    // a column name add nothing to the set.
    EXPECT_EQ(run.definition.stockColumnsLeftOut, QSet<QString>{"M_DESC2"});
    Settings& settings = installation.context().settings;
    // The saved settings now say the opposite of the run's definition for both columns, so the
    // checks below show which of the two the export followed.
    settings.writeText("7", "Processing_Stock_No_Field_M_DESC2", "0");
    settings.writeText("7", "Processing_Stock_No_Field_M_NOTE", "1");

    test::Execute(*database, "INSERT INTO MAS_STOCK (M_CODE, M_DESC, M_DESC2) VALUES ('A1', 'Apple', 'x')");
    ExportTableRequest r = request("MAS_STOCK", "Select * From MAS_STOCK", "A", "B");
    // The request only points to the definition, so the run has to outlive the export.
    r.definition = &run.definition;
    exportTable(r);
    QStringList names;
    for (const QString& line : test::FileLines(file))
        if (line.startsWith("FIELDNAME|"))
            names = line.split('|');
    EXPECT_FALSE(names.contains("M_DESC2"));
    EXPECT_TRUE(names.contains("M_NOTE"));
    EXPECT_TRUE(names.contains("M_DESC"));
}

TEST_F(ExportTableTest, AnOnLineSalesMeasureWritesTheFixedSummarySection)
{
    auto pos = test::CreateSampleDatabase(installation.path("Kirrel.fdb"), test::SampleKind::Pos, test::SampleSize{});
    Query posQuery(*pos);
    const QString statement =
        "Select Sales_Store O_STORE, Sales_CtrNo O_TERMINAL, Sales_CloseDate O_CLOSEDATE, "
        "Sum(Sales_Gross + Sales_SumDiscByMny) O_GROSS From POS_SALES Where Sales_Store = 'S001' And "
        "Sales_CtrNo = 'T01' And Sales_CloseDate = '03/15/2024' And Sales_Status = 'NS' "
        "Group By Sales_Store, Sales_CtrNo, Sales_CloseDate";
    // The letter has two parts: "T" goes into the DB line, and the name after the comma is the
    // measure. The section is then named OL_SALES instead of POS_SALES.
    ExportTableRequest r = request("POS_SALES", statement, "A", "T,O_GROSS");
    r.categoryCaption = "POS Sales Data (Kirrel)";
    ExportTable(installation.context(), posQuery, r);
    const QStringList lines = test::FileLines(file);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "DB|T|TABLE|OL_SALES|FIELDNO|4|RECORDNO|1|CAPTION|POS Sales Data (Kirrel)|STATUS|A");
    EXPECT_EQ(lines[1], "FIELDNAME|O_STORE|O_TERMINAL|O_CLOSEDATE|O_GROSS");
    EXPECT_EQ(lines[2], "FIELDTYPE|CHAR|CHAR|TIMESTAMP|DOUBLE");
    // The subtypes are 0 here even for the TIMESTAMP and DOUBLE columns, which an ordinary section
    // leaves empty.
    EXPECT_EQ(lines[3], "FIELDSUBTYPE|0|0|0|0");
    // The expected sum has no condition on the close date, so it relies on the sample's NS sales
    // of S001 and T01 all belonging to 03/15/2024.
    EXPECT_EQ(lines[4], "#|S001|T01|03/15/2024 00:00:00|" +
                            test::ScalarText(*pos, "Select Sum(Sales_Gross + Sales_SumDiscByMny) From POS_SALES "
                                                   "Where Sales_Store = 'S001' And Sales_CtrNo = 'T01' And "
                                                   "Sales_Status = 'NS'"));
}

TEST_F(ExportTableTest, AFailingDataStatementIsLoggedWithItsReasonAndLeavesTheTableOutOfAWholeFile)
{
    // The two handlers tell a failure before the section's first byte from one that leaves part of
    // a section behind. ADD_FAILURE does not return, so the file and the error log are checked in
    // either case.
    try {
        exportTable(request("MAS_STORE_ZON", "Select * From MAS_STORE_ZON Where NO_SUCH_COLUMN = 1"));
        ADD_FAILURE() << "the table's failure is not raised";
    } catch (const DataFileIncomplete& e) {
        ADD_FAILURE() << "nothing of the section was written, yet: " << e.text().toStdString();
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().startsWith("Cannot read the rows of MAS_STORE_ZON: ")) << e.text().toStdString();
    }
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(test::FileLines(file).isEmpty());
    // The statement, then the database's own reason.
    const QString errors = test::TaskErrorText(installation, 7);
    // The error file writes the day first, 15/03/2024, unlike the month-first dates of the data
    // file.
    EXPECT_TRUE(errors.startsWith("15/03/2024 23:30:00   Select * From MAS_STORE_ZON Where NO_SUCH_COLUMN = 1\r\n15/03/2024 23:30:00   -> "))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains("Column unknown")) << errors.toStdString();
}

TEST_F(ExportTableTest, AFailingCatalogueStatementRaisesAfterItsErrorLine)
{
    // With the database closed, the catalogue query is the first statement to fail. It runs before
    // the data file is created, so here no file exists, whereas a failing data statement leaves an
    // empty one.
    database->close();
    EXPECT_THROW(exportTable(request("MAS_STORE_ZON", "Select * From MAS_STORE_ZON")), Error);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(test::TaskErrorText(installation, 7)
                    .startsWith("15/03/2024 23:30:00   SELECT r.RDB$FIELD_POSITION AS field_position"));
}

TEST_F(ExportTableTest, AFolderThatCannotBeMadeFailsBeforeWriting)
{
    // A plain file sits where a parent folder would have to be, so creating the folder cannot
    // succeed.
    test::writeFileBytes(installation.path("blocker"), "a file, not a folder");
    ExportTableRequest r = request("MAS_STORE_ZON", "Select * From MAS_STORE_ZON");
    r.file = installation.path("blocker/Task0007/File0007.dat");
    try {
        exportTable(r);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Cannot create " + installation.path("blocker/Task0007"));
    }
}

} // namespace
} // namespace vantreo

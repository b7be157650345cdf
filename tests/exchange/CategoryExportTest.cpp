/*
 * Runs ExportCategories() over sample databases and checks which tables it sends and what it
 * leaves in the data file, the task log and the error file. A test sets the mode of the categories
 * it needs in modes, then starts the walk with the real table writer or with a lambda that records
 * the requests, throws or sets the stop flag. The databases are shared by the suite, while the
 * installation, queries and modes belong to one test. Tests that loop over cases remove the files
 * between passes where earlier lines would disturb the checks.
 */
#include "ExchangeTestSupport.h"
#include "engine/DataFileFormat.h"
#include "engine/SqlText.h"
#include "exchange/CategoryExport.h"
#include "exchange/ContextBindings.h"
#include "shell/Error.h"
#include "shell/Logger.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace vantreo {
namespace {

// Empty sample databases of the four letters, shared by the suite; each test
// writes the rows it needs into the tables it uses.
class CategoryExportTest : public ::testing::Test {
protected:
    // Runs before the first fixture object is made, which the Query members rely on: their
    // initialisers dereference these pointers. release() leaves the databases to the suite, and
    // TearDownTestSuite() deletes them.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        back_ =
            test::CreateSampleDatabase(dir_->path() + "/B.fdb", test::SampleKind::BackOffice, std::nullopt).release();
        server_ = test::CreateSampleDatabase(dir_->path() + "/F.fdb", test::SampleKind::Pos, std::nullopt).release();
        online_ = test::CreateSampleDatabase(dir_->path() + "/O.fdb", test::SampleKind::Online, std::nullopt).release();
    }
    static void TearDownTestSuite()
    {
        // The databases go before the directory, whose destructor removes the files they live in.
        delete back_;
        delete server_;
        delete online_;
        delete dir_;
    }

    // The databases outlast a single test, so the tables filled here are emptied first; rows of an
    // earlier test would change the counts. The clock's day, 03/15/2024, is also the day the log
    // and error file names are built with below.
    void SetUp() override
    {
        installation.clock.set(QDateTime(QDate(2024, 3, 15), QTime(23, 30)));
        installation.writeIni("[Setting]\nLog_Events=1\n[7]\nGeneral_Task_Name=Send\n");
        installation.recreate();
        for (const char* table : {"MAS_STORE_ZON", "MAS_PRICE_LEVEL", "MAS_COST_LEVEL", "STK_SKI"})
            test::Run(*back_, QString("Delete From ") + table);
        input.dataFile = installation.path("Data/File0007.dat");
        input.task = 7;
        input.taskCaption = "7.Send";
        input.frame = test::March15Frame();
        // Looks into modes when it is called, so a test may change them after SetUp(). The four
        // places stand for None, D, A and AC, with -1 at the chosen one; a category missing from
        // modes gets None and is left out of the walk.
        input.modeText = [this](const CategoryInfo& category) {
            const auto found = modes.find(category.suffix);
            return found == modes.end() ? QString("-1,0,0,0") : found->second;
        };
    }

    void zone(const char* code, const char* updated)
    {
        test::Run(*back_, QString("Insert Into MAS_STORE_ZON (M_CODE, M_DESC, M_DATE_UPDATE) Values ('%1', 'Zone', "
                                  "'%2')")
                              .arg(code, updated));
    }

    // Walks all categories with the fixture's input and hands back the result alone. Tests that
    // also need failedTables call ExportCategories() themselves.
    CategoryExportResult run(const TableWriter& writer)
    {
        QueryQuartet queries{b, f, o, t};
        return ExportCategories(input, queries, writer, TaskExportLog(installation.context(), 7), stop).result;
    }
    CategoryExportResult run() { return run(ExportTableWriter(installation.context())); }

    // The task's log lines of the day, without their date-time heads.
    QStringList logLines()
    {
        // A log that was not written gives an empty list, so tests can check that nothing was
        // logged. The head cut off below is 20 characters wide, the blank after it included.
        const QString path = DatedFileName(installation.context().taskLogFile(7), QDate(2024, 3, 15));
        QStringList lines;
        if (QFileInfo::exists(path))
            for (const QString& line : DataFile::ReadLines(path))
                lines << line.mid(20);
        return lines;
    }
    QStringList records()
    {
        // Data records begin with "#|"; whatever else the file holds is not counted.
        QStringList lines;
        if (QFileInfo::exists(input.dataFile))
            for (const QString& line : DataFile::ReadLines(input.dataFile))
                if (line.startsWith("#|"))
                    lines << line;
        return lines;
    }
    QString errorText()
    {
        return test::readFileText(DatedFileName(installation.context().taskErrorFile(7), QDate(2024, 3, 15)));
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline Database* back_ = nullptr;
    static inline Database* server_ = nullptr;
    static inline Database* online_ = nullptr;

    test::TestInstallation installation;
    // f and t are separate queries on one database, so three databases serve the letters B, F, O
    // and T.
    Query b{*back_}, f{*server_}, o{*online_}, t{*server_};
    CategoryExportInput input;
    std::map<std::string, QString> modes;
    // Handed to each walk, which ends before its next table once this is true.
    std::atomic_bool stop{false};
};

struct ChangeCase {
    const char* name;
    const char* mode;
    // M_DATE_UPDATE of each zone, two at most, because the test has just the codes N and S to give
    // them.
    std::vector<const char*> updates;
    int records; // 0: the table is not sent
};

// D and AC depend on the newest M_DATE_UPDATE of the table. With rows of 03/15 10:00 and 03/16
// 08:00 the newest lies after the frame and nothing is sent, though the first row is inside. When
// the newest is inside, D sends the rows of the frame (1 of 2 here) and AC sends the whole table
// (2 of 2). An empty table has no newest date and sends nothing.
TEST_F(CategoryExportTest, ChangeTestSendsOnlyWhenTheLatestDateLiesInTheFrame)
{
    const ChangeCase cases[] = {
        {"D, latest inside", "0,-1,0,0", {"01/01/2024 09:00:00", "03/15/2024 10:00:00"}, 1},
        {"D, latest after", "0,-1,0,0", {"03/15/2024 10:00:00", "03/16/2024 08:00:00"}, 0},
        {"D, latest before", "0,-1,0,0", {"01/01/2024 09:00:00", "03/13/2024 23:59:59"}, 0},
        {"D, empty table", "0,-1,0,0", {}, 0},
        {"AC, latest inside", "0,0,0,-1", {"01/01/2024 09:00:00", "03/14/2024 00:00:00"}, 2},
        {"AC, latest after", "0,0,0,-1", {"01/01/2024 09:00:00", "03/16/2024 00:00:00"}, 0},
        {"A, whatever the dates", "0,0,-1", {"01/01/2024 09:00:00", "03/16/2024 00:00:00"}, 2},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties MAS_STORE_ZON again, as the same codes are inserted in each pass.
        SetUp();
        const char* codes[] = {"N", "S"};
        for (size_t i = 0; i < c.updates.size(); ++i)
            zone(codes[i], c.updates[i]);
        modes["Store_Zone"] = c.mode;
        ASSERT_EQ(run(), CategoryExportResult::Completed);
        EXPECT_EQ(records().size(), c.records);
        // The letters expected in the log line. The mode A case has only three parts and is still
        // read as A.
        const QString mode = QString(c.mode) == "0,-1,0,0" ? "D" : QString(c.mode) == "0,0,0,-1" ? "AC" : "A";
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), 1);
        // Mode A always writes the section call, even for no rows: the line says "Ok".
        EXPECT_EQ(lines[0], "\"7.Send\"   - Store Zone (" + mode + ")... " + (c.records || mode == "A" ? "Ok" : "Nil"));
        // Both files would otherwise carry over, and the next pass would no longer find one log
        // line and its own records.
        QFile::remove(input.dataFile);
        QFile::remove(DatedFileName(installation.context().taskLogFile(7), QDate(2024, 3, 15)));
    }
}

// What fails here is the query for the newest date. That costs one table, not the walk: the result
// stays Completed, failedTables is 1, and the error file gets the statement followed by the
// database's message.
TEST_F(CategoryExportTest, AFailingChangeTestIsReportedWithTheDatabasesReasonAndSendsNothing)
{
    Query wrong(*online_); // the back-office tables are not there
    QueryQuartet queries{wrong, f, o, t};
    modes["Store_Zone"] = "0,-1,0,0";
    const CategoryExportOutcome outcome = ExportCategories(input, queries, ExportTableWriter(installation.context()),
                                                           TaskExportLog(installation.context(), 7), stop);
    EXPECT_EQ(outcome.result, CategoryExportResult::Completed);
    EXPECT_EQ(outcome.failedTables, 1);
    EXPECT_EQ(logLines(), QStringList({"\"7.Send\"   - Store Zone (D)... Error"}));
    const QString errors = errorText();
    EXPECT_TRUE(errors.contains("   Select Max(M_DATE_UPDATE) From MAS_STORE_ZON\r\n")) << errors.toStdString();
    // Firebird's own words follow the statement.
    EXPECT_TRUE(errors.contains("MAS_STORE_ZON")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("Table unknown")) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(input.dataFile));
}

// A category has one log line but may have several tables. The line shows how the last of them
// ended, so an earlier failure does not appear in it.
TEST_F(CategoryExportTest, TheLastTableDecidesTheCategoryLine)
{
    modes["Price_Level"] = "0,0,-1,0";
    modes["Config_Option"] = "0,0,-1,0";
    for (const char* failing : {"MAS_PRICE_LEVEL", "MAS_COST_LEVEL"}) {
        QStringList tables;
        run([&](Query&, const ExportTableRequest& request) {
            tables << request.table;
            if (request.table == failing)
                throw Error("disk full");
        });
        // Both passes reach all three tables: a plain Error ends neither the category nor the
        // walk, whatever its text says.
        EXPECT_EQ(tables, QStringList({"TBL_SETUP", "MAS_PRICE_LEVEL", "MAS_COST_LEVEL"}));
    }
    // Two lines per pass, as the log is kept between them. First MAS_PRICE_LEVEL fails but
    // MAS_COST_LEVEL follows and succeeds, hence Ok; then the last table itself fails, hence
    // Error.
    EXPECT_EQ(logLines(), QStringList({"\"7.Send\"   - Configuration / Options (A)... Ok",
                                       "\"7.Send\"   - Price Level (A)... Ok",
                                       "\"7.Send\"   - Configuration / Options (A)... Ok",
                                       "\"7.Send\"   - Price Level (A)... Error"}));
}

// The type of the exception decides, not its text. After an Error the walk takes the next table;
// DataFileIncomplete means that the file itself is broken, so it is passed on to the caller and no
// further table is written.
TEST_F(CategoryExportTest, AFailedTableIsCountedButAFileThatFailedEndsTheWalk)
{
    modes["Price_Level"] = "0,0,-1,0";
    modes["Store"] = "0,0,-1,0";
    struct Case {
        const char* name;
        std::function<void()> fail; // what the writer of MAS_PRICE_LEVEL raises
        bool walkEnds;
    };
    const Case cases[] = {
        {"a statement that failed", [] { throw Error("Column unknown"); }, false},
        {"a full disk", [] { throw DataFileIncomplete("Cannot write: No space left on device"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList tables;
        QueryQuartet queries{b, f, o, t};
        const auto writer = [&](Query&, const ExportTableRequest& request) {
            tables << request.table;
            if (request.table == "MAS_PRICE_LEVEL")
                c.fail();
        };
        const ExportLogSink log = TaskExportLog(installation.context(), 7);
        if (c.walkEnds) {
            // The exception gets out only after the failure has been recorded, so the error file
            // and the category's log line can be checked although no outcome is returned.
            EXPECT_THROW(ExportCategories(input, queries, writer, log, stop), DataFileIncomplete);
            EXPECT_EQ(tables, QStringList({"MAS_PRICE_LEVEL"})) << "nothing more goes into a file that failed";
            EXPECT_TRUE(errorText().contains("\"7.Send\"   - MAS_PRICE_LEVEL: Cannot write: No space left on device"));
        } else {
            const CategoryExportOutcome outcome = ExportCategories(input, queries, writer, log, stop);
            EXPECT_EQ(outcome.failedTables, 1);
            EXPECT_GT(tables.size(), 1) << "the walk goes on";
            EXPECT_TRUE(errorText().contains("\"7.Send\"   - MAS_PRICE_LEVEL: Column unknown"));
        }
        // The category's line is the last table's (MAS_COST_LEVEL went through); the failure
        // stands in the error file. A file that failed ends the category there.
        EXPECT_EQ(logLines().first(), QString("\"7.Send\"   - Price Level (A)... ") + (c.walkEnds ? "Error" : "Ok"));
        // errorText() and logLines() read the whole day's files, so this case's lines have to go
        // before the next one looks for its own.
        QFile::remove(DatedFileName(installation.context().taskLogFile(7), QDate(2024, 3, 15)));
        QFile::remove(DatedFileName(installation.context().taskErrorFile(7), QDate(2024, 3, 15)));
    }
}

// A category is listed when its mode asks for tables and the query of its letter has no open
// database. The check does not throw over Customer's unreadable mode.
TEST_F(CategoryExportTest, ACategoryWhoseDatabaseIsNotOpenIsNamed)
{
    Database closed;
    Query shut(closed);
    modes["Store_Zone"] = "0,0,-1,0";
    modes["Price_Level"] = "-1,0,0,0"; // None: needs nothing
    modes["Customer"] = "0,x,-1,0";   // unreadable: left to the walk
    EXPECT_EQ(CategoriesWithoutDatabase(input, {shut, f, o, t}), QStringList({"Store Zone (B)"}));
    EXPECT_TRUE(CategoriesWithoutDatabase(input, {b, f, o, t}).isEmpty());
}

TEST_F(CategoryExportTest, RequestsCarryTheCategoryAndTheRun)
{
    modes["Customer"] = "0,0,-1,0";
    std::vector<ExportTableRequest> requests;
    run([&](Query& query, const ExportTableRequest& request) {
        // Compares addresses: the writer must get the very query passed in for letter B.
        EXPECT_EQ(&query, &b);
        requests.push_back(request);
    });
    // Has to be an ASSERT, since requests[2] would be out of range if fewer had come.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[2].table, "MAS_BLACKLIST");
    EXPECT_EQ(requests[2].selectStatement, "Select * From MAS_BLACKLIST Where M_Type = 'C'");
    EXPECT_EQ(requests[2].letter, "B");
    EXPECT_EQ(requests[2].categoryCaption, "Customer");
    EXPECT_EQ(requests[2].mode, "A");
    EXPECT_EQ(requests[2].file, input.dataFile);
    EXPECT_EQ(requests[2].task, 7);
    EXPECT_EQ(requests[2].exportDate, QDate(2024, 3, 15));
}

TEST_F(CategoryExportTest, NothingChosenRunsNothing)
{
    // modes is empty, so each category falls back to None.
    EXPECT_EQ(run([](Query&, const ExportTableRequest&) { ADD_FAILURE() << "no table is due"; }),
              CategoryExportResult::Completed);
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(input.dataFile));
}

// input.stores has no codes here. A table chosen by store is then passed over before the writer is
// called, and a category in which no table ran is logged as Nil, even in mode A.
TEST_F(CategoryExportTest, AStoreFilterWithoutItsCodeSendsNothing)
{
    modes["POS_POSSVRKIRREL"] = "0,0,-1,0";
    modes["Inventory_SKI"] = "0,-1,0,0";
    run([](Query&, const ExportTableRequest&) { ADD_FAILURE() << "no table is due"; });
    EXPECT_EQ(logLines(), QStringList({"\"7.Send\"   - POS Sales Data (SvrKirrel) (A)... Nil",
                                       "\"7.Send\"   - Stock In (D)... Nil"}));
}

TEST_F(CategoryExportTest, SummarySwitchLeavesOnlyTheCloseInfo)
{
    modes["POS_POSSVRKIRREL"] = "0,0,-1,0";
    // This category selects by storeCode; Inventory_SKI in the next test selects by storeInvCode.
    input.stores.storeCode = "S1";
    input.svrKirrelSummary = true;
    QStringList statements;
    run([&](Query& query, const ExportTableRequest& request) {
        EXPECT_EQ(&query, &f);
        statements << request.selectStatement;
    });
    EXPECT_EQ(statements, QStringList({"Select * From POS_CLOSEINFO Where CI_STORE = 'S1' Order By CI_STORE, "
                                       "CI_CTRNO, CI_CLOSEDATE"}));
}

// The code has to reach the statement as one quoted literal. Put in raw, x' or '1'='1 would match
// every document and S1' -- would match D-S1; quoted, they are names that no store has and give 0
// records. O'K shows that a quote in an existing code still finds its row.
TEST_F(CategoryExportTest, AStoreCodeCannotWidenTheSelection)
{
    for (const char* store : {"S1", "S2", "O'K"})
        test::Run(*back_, QString("Insert Into STK_SKI (S_DOC_NO, S_STORE, S_DOC_STATUS, S_DATE_UPDATE) Values (%1, "
                                  "%2, 'P', '03/15/2024 10:00:00')")
                              .arg(SqlText::Quote(QString("D-") + store), SqlText::Quote(store)));
    modes["Inventory_SKI"] = "0,0,-1,0";
    const struct {
        const char* code;
        qsizetype records;
    } cases[] = {{"x' or '1'='1", 0}, {"S1' --", 0}, {"O'K", 1}, {"S2", 1}};
    for (const auto& c : cases) {
        // Lets records() count this case alone. The last case, S2, leaves its file for the check
        // after the loop.
        QFile::remove(input.dataFile);
        input.stores.storeInvCode = c.code;
        run();
        EXPECT_EQ(records().size(), c.records) << c.code;
    }
    EXPECT_TRUE(records().front().startsWith("#|D-S2|S2|"));
    EXPECT_TRUE(errorText().isEmpty());
}

// "0,0,0" marks no place, so it names no mode. Modes are read as the walk reaches each category:
// Config_Option is already sent and logged when Store_Zone raises the error, and Store is not
// reached.
TEST_F(CategoryExportTest, UnreadableModeStopsTheWalkBeforeItsCategory)
{
    modes["Config_Option"] = "0,0,-1,0";
    modes["Store_Zone"] = "0,0,0";
    modes["Store"] = "0,0,-1,0";
    QStringList tables;
    try {
        run([&](Query&, const ExportTableRequest& request) { tables << request.table; });
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("Processing_File_Store_Zone")) << e.text().toStdString();
    }
    EXPECT_EQ(tables, QStringList({"TBL_SETUP"}));
    EXPECT_EQ(logLines(), QStringList({"\"7.Send\"   - Configuration / Options (A)... Ok"}));
}

TEST_F(CategoryExportTest, StopIsHonouredBetweenTables)
{
    modes["Price_Level"] = "0,0,-1,0";
    modes["Store"] = "0,0,-1,0";
    QStringList tables;
    EXPECT_EQ(run([&](Query&, const ExportTableRequest& request) {
                  tables << request.table;
                  // Set while MAS_PRICE_LEVEL is being written. That table still counts and the
                  // category is logged as Ok, but neither MAS_COST_LEVEL of the same category nor
                  // Store follows.
                  stop = true;
              }),
              CategoryExportResult::Stopped);
    EXPECT_EQ(tables, QStringList({"MAS_PRICE_LEVEL"}));
    EXPECT_EQ(logLines(), QStringList({"\"7.Send\"   - Price Level (A)... Ok"}));
    // A walk that was stopped also leaves its query closed.
    EXPECT_FALSE(b.isOpen());
}

} // namespace
} // namespace vantreo

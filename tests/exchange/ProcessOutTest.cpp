/*
 * Runs the export of task 7 against sample Firebird databases and checks the data file, the log
 * and the folder it leaves. The databases are built once and shared by the suite, while settings
 * and queries are new for each test. A test writes its settings with configure, then calls run()
 * or fills in a ProcessOutRequest itself; configure has to come first, because the request copies
 * the task's values. unpacked() and ReadSections turn the packed file back into sections to
 * compare. The last test goes through RunAndRecord instead, to stop a run halfway.
 */
#include "ExchangeTestSupport.h"
#include "engine/DataFileArchive.h"
#include "engine/DataFileFormat.h"
#include "engine/SealedDataFile.h"
#include "exchange/CategoryExport.h"
#include "exchange/ExportCatalogue.h"
#include "exchange/ProcessOut.h"
#include "exchange/TableStatements.h"
#include "shell/Error.h"
#include "shell/LinkKey.h"
#include "shell/Logger.h"
#include "app/RunSteps.h"
#include "definition/ProgramSettings.h"
#include "definition/RunRequest.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskRunner.h"
#include "transfer/FtpConnectionFactory.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

namespace vantreo {
namespace {

// One section of an unpacked data file: its header values and the first
// field of each record line.
struct Section {
    QString letter;
    QString table;
    QString mode;
    QStringList keys;
};

// Four lines open a section (header, field names, types, subtypes), then come as many records as
// the header says. In DB|T|TABLE|OL_SALES|FIELDNO|4|RECORDNO|1|CAPTION|...|STATUS|D the letter is
// part 1, the table part 3, the field count part 5, the record count part 7 and the mode part 11.
// An empty file gives no sections.
std::vector<Section> ReadSections(const QString& path)
{
    const QStringList lines = DataFile::ReadLines(path);
    std::vector<Section> sections;
    for (qsizetype i = 0; i < lines.size();) {
        const QStringList header = DataFile::SplitFields(lines[i], "|");
        EXPECT_EQ(header.value(0), "DB") << "line " << i << ": " << lines[i].toStdString();
        // Without the counts there is no telling where the next section starts, so reading ends
        // here. The sections read so far are still returned, which is why callers check their
        // number too.
        if (header.value(0) != "DB" || i + 3 >= lines.size())
            break;
        const int n = header.value(5).toInt();
        const int records = header.value(7).toInt();
        const QStringList types = DataFile::SplitFields(lines[i + 2], "|");
        const QStringList subTypes = DataFile::SplitFields(lines[i + 3], "|");
        Section section{header.value(1), header.value(3), header.value(11), {}};
        i += 4;
        for (int r = 0; r < records && i < lines.size(); ++r) {
            const QStringList record = DataFile::SplitFields(lines[i++], "|");
            EXPECT_EQ(record.value(0), "#");
            // Part 0 is the # mark, so a record has one part more than the header counts. A
            // separator left inside a value would add a part and fail here.
            EXPECT_EQ(record.size(), n + 1) << section.table.toStdString();
            section.keys << record.value(1);
            // A BLOB of subtype 1 has a line count in its field and its text on that many lines
            // after the record. They must be stepped over, or text would be taken for a record.
            // Two such fields holding 2 and 3 move i on by 5.
            for (int k = 1; k <= n; ++k)
                if (types.value(k) == "BLOB" && subTypes.value(k) == "1")
                    i += record.value(k).toInt();
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

// Asks the run to stop when the progress of `table` first shows.
class StoppingFrontEnd final : public NullFrontEnd {
public:
    explicit StoppingFrontEnd(QString table) : table_(std::move(table)) {}
    void showStatus(const QString& text) override
    {
        // The closing bracket ends the match at the full name, so MAS_STOCK is not found in the
        // status of a table whose name merely starts that way. The null check covers a status
        // shown before the test has handed over the flag.
        if (stop && text.contains(table_ + "]"))
            *stop = true;
    }
    // The run's own stop flag, null until the test assigns it between making the RunRequest and
    // starting the run.
    std::shared_ptr<std::atomic_bool> stop;

private:
    QString table_;
};

// Seeded sample databases of the four letters, shared by the suite.
class ProcessOutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // release() leaves these raw pointers as owners until TearDownTestSuite deletes them. No
        // test gets a fresh copy, so a row that one changes or deletes is not restored for the
        // next.
        dir_ = new QTemporaryDir;
        const test::SampleSize size{600, 3, QDate(2024, 3, 15)};
        back_ = test::CreateSampleDatabase(dir_->path() + "/B.fdb", test::SampleKind::BackOffice, size).release();
        server_ = test::CreateSampleDatabase(dir_->path() + "/F.fdb", test::SampleKind::Pos, size).release();
        online_ = test::CreateSampleDatabase(dir_->path() + "/O.fdb", test::SampleKind::Online, size).release();
        // A zone last changed long before the frame.
        test::Run(*back_, "Insert Into MAS_STORE_ZON (M_CODE, M_DESC, M_DATE_UPDATE) Values ('W', 'West|Old', "
                          "'01/01/2020 08:00:00')");
    }
    static void TearDownTestSuite()
    {
        // The databases go before the folder, because QTemporaryDir removes their files when it is
        // destroyed.
        delete back_;
        delete server_;
        delete online_;
        delete dir_;
    }

    void SetUp() override
    {
        // This clock decides the logged frame 14/03/2024 to 15/03/2024, the suffix _20240315 and
        // the dated log name that logLines looks up, so another date here needs the same change
        // there.
        installation.clock.set(QDateTime(QDate(2024, 3, 15), QTime(23, 30)));
        configure("");
    }

    // Task 7 with the given extra keys; its folder is Data/Task0007.
    void configure(const QString& keys, const QString& setting = {})
    {
        // Order matters in this text: setting stands before [7], so its lines fall under [Setting]
        // unless it opens a section of its own, and keys comes last, so its lines belong to task
        // 7.
        installation.writeIni("[Setting]\nLog_Events=1\n" + setting + "[7]\nGeneral_Task_Name=Send\n"
                              "Processing_Type=2\nProcessing_File_Dat=7\nProcessing_Directory=" + folder() + "\n" + keys);
        installation.recreate();
    }
    QString folder() { return installation.path("Data/Task0007"); }
    // An old data file and archive of an earlier run.
    void writeOld()
    {
        QDir().mkpath(folder());
        test::writeFileBytes(dataFile(), "old");
        test::writeFileBytes(folder() + "/File0007.zip", "old");
    }
    QString dataFile() { return folder() + "/File0007.dat"; }

    // The task's values as a run reads them when it starts.
    void takeTaskValues(ProcessOutRequest& request)
    {
        // The values are those saved at this moment; what is saved later does not reach the
        // request. A request kept across a second configure needs its definition taken again.
        const RunRequest runRequest = MakeRunRequest(installation.context(), 7, false, "7.Send");
        request.definition = runRequest.definition;
        request.svrKirrelSummary = runRequest.svrKirrelSummary;
    }

    // Task 7's request as a run of it starts: its values, caption and file number.
    ProcessOutRequest taskRequest()
    {
        ProcessOutRequest request;
        takeTaskValues(request);
        request.task = 7;
        request.caption = "7.Send";
        request.fileNumber = "7";
        return request;
    }

    ProcessOutResult run(const std::atomic_bool* stopFlag = nullptr)
    {
        QueryQuartet queries{b, f, o, t};
        ProcessOutRequest request = taskRequest();
        request.datDateTimeFiles = installation.context().datDateTimeFiles;
        request.stop = stopFlag;
        request.dateSuffix = &suffix;
        return ProcessOut(installation.context(), queries, request);
    }

    QStringList logLines()
    {
        // A log that does not exist gives an empty list, which is how a run that logged nothing
        // shows up. The first 20 characters of each line are cut, so tests compare the message
        // alone.
        const QString path = DatedFileName(installation.context().taskLogFile(7), QDate(2024, 3, 15));
        QStringList lines;
        if (QFileInfo::exists(path))
            for (const QString& line : DataFile::ReadLines(path))
                lines << line.mid(20);
        return lines;
    }

    // Unpacks the data file in place and returns its sections.
    std::vector<Section> unpacked(bool scrambled = false)
    {
        // Works once per run, since the packed file is replaced by its content. Scrambling a
        // second time restores the text, so pass true when the task has Processing_File_Encrypt=1.
        // Unpacking comes first because the run packs the text after scrambling it.
        const QString archive = UnpackDataFile(installation.pause, dataFile());
        QFile::remove(archive);
        if (scrambled)
            ScrambleDataFile(dataFile());
        return ReadSections(dataFile());
    }

    // The first column of every row a statement selects, as the data file writes it.
    static QStringList selectedKeys(Database& database, const QString& sql)
    {
        Query query(database);
        query.setSql(sql);
        query.open();
        QStringList keys;
        for (; !query.eof(); query.next()) {
            // The separator cannot stand inside a value, so the file has # in its place: a key A|B
            // is expected as A#B.
            QString key = query.text(0);
            key.replace('|', '#');
            keys << key;
        }
        return keys;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline Database* back_ = nullptr;
    static inline Database* server_ = nullptr;
    static inline Database* online_ = nullptr;

    test::TestInstallation installation;
    // F and T both read server_, so three databases serve the four letters.
    Query b{*back_}, f{*server_}, o{*online_}, t{*server_};
    // Starts as a word no run produces, so a run that sets an empty suffix can be told from one
    // that leaves it alone.
    QString suffix = "unset";
};

// In each category setting the -1 marks the chosen one of four places: none, D, A, AC. So 0,0,-1,0
// is A. The expected sections come from BuildTableStatement, so this checks order, mode letters
// and rows, not the SQL itself.
TEST_F(ProcessOutTest, ModesDAAndACGiveOnePackedFileWithTheSelectedRowsInCatalogueOrder)
{
    // Config_Option in D, Store_Zone in A, Stock in AC, Stock_Movement_MTD in D with its store.
    configure("Processing_File_Config_Option=0,-1,0,0\nProcessing_File_Store_Zone=0,0,-1,0\n"
              "Processing_File_Stock=0,0,0,-1\nProcessing_File_Stock_Movement_MTD=0,-1,0,0\n"
              "Processing_StoreMove_Code=S001\nProcessing_File_Encrypt=1\n");
    ASSERT_EQ(run(), ProcessOutResult::Completed);
    EXPECT_EQ(suffix, "");
    // The exact list, hidden files included, also shows that no archive or working file stays
    // behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"File0007.dat"});

    // What each statement selects, category by category in catalogue order.
    const ExportFrame frame = test::March15Frame();
    StoreSettings stores;
    stores.storeMoveCode = "S001";
    const std::map<QString, ExportMode> chosen = {{"Config_Option", ExportMode::Differences},
                                                  {"Store_Zone", ExportMode::All},
                                                  {"Stock", ExportMode::AllIfChanged},
                                                  {"Stock_Movement_MTD", ExportMode::Differences}};
    std::vector<Section> expected;
    for (const CategoryInfo* category : CategoriesInExportOrder()) {
        const auto found = chosen.find(category->suffix);
        if (found == chosen.end())
            continue;
        for (const QString& table : CategoryTables(*category, false)) {
            const TableStatement statement = BuildTableStatement(*category, table, found->second, frame, stores);
            // A table without selected rows gets no section in the file, so it is left out of the
            // expected list as well.
            const QStringList keys = selectedKeys(*back_, statement.select);
            if (!keys.isEmpty())
                expected.push_back({"B", table, ExportModeLetter(found->second), keys});
        }
    }
    // Guards against an empty comparison: if the sample data or category names changed so that
    // little was selected, the loop below would prove nothing.
    ASSERT_GT(expected.size(), 20u);

    const std::vector<Section> sections = unpacked(true);
    ASSERT_EQ(sections.size(), expected.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(expected[i].table.toStdString());
        EXPECT_EQ(sections[i].letter, expected[i].letter);
        EXPECT_EQ(sections[i].table, expected[i].table);
        EXPECT_EQ(sections[i].mode, expected[i].mode);
        // Sorting both sides compares the rows with their duplicates but without their order.
        QStringList got = sections[i].keys, want = expected[i].keys;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
    // Mode A sends the old zone too; the frame's zone rows in D would not.
    EXPECT_EQ(sections[1].table, "MAS_STORE_ZON");
    EXPECT_TRUE(sections[1].keys.contains("W"));

    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "\"7.Send\" - Date : 14/03/2024 To 15/03/2024");
    EXPECT_EQ(lines[1], "\"7.Send\" - Processing Out " + dataFile());
    EXPECT_EQ(lines.mid(2), QStringList({"\"7.Send\"   - Configuration / Options (D)... Ok",
                                         "\"7.Send\"   - Store Zone (A)... Ok", "\"7.Send\"   - Stock (AC)... Ok",
                                         "\"7.Send\"   - Stock Movement (D)... Ok"}));
}

// With every category at none the folder is made and the suffix set, but the file named in the log
// does not come about. Dat_DateTime_Files stands under [Setting], not under the task.
TEST_F(ProcessOutTest, AllCategoriesNoneLogsTwoLinesAndWritesNoFile)
{
    configure("", "Dat_DateTime_Files=1\n");
    ASSERT_EQ(run(), ProcessOutResult::Completed);
    EXPECT_EQ(suffix, "_20240315");
    EXPECT_EQ(logLines(), QStringList({"\"7.Send\" - Date : 14/03/2024 To 15/03/2024",
                                       "\"7.Send\" - Processing Out " + folder() + "/File0007_20240315.dat"}));
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A chosen category without rows still gives a file, 0 bytes once unpacked, whereas no chosen
// category gives none. The delete is made in the shared database, so later tests cannot count on
// customer groups.
TEST_F(ProcessOutTest, EveryChosenTableEmptyGivesAnEmptyPackedFile)
{
    // No customer group rows exist; mode A still calls the writer for each.
    test::Run(*back_, "Delete From MAS_CUSTOMER_GROUP");
    configure("Processing_File_Customer_Group=0,0,-1,0\n");
    writeOld();
    ASSERT_EQ(run(), ProcessOutResult::Completed);
    EXPECT_EQ(logLines().mid(2), QStringList{"\"7.Send\"   - Customer Group (A)... Ok"});
    // Read before unpacked(), which gets the same pause object and could add waits of its own.
    EXPECT_EQ(installation.pause.waits, std::vector<int>({500, 500}));
    const std::vector<Section> sections = unpacked();
    EXPECT_TRUE(sections.empty());
    EXPECT_EQ(QFileInfo(dataFile()).size(), 0);
}

// The period replaces Processing_Days=30, while the date in the name still comes from the clock.
// The number is filled up to four digits, so prefix ______ and number 12 give
// File______0012_20240315.dat.
TEST_F(ProcessOutTest, AManualPeriodReplacesTheFrameAndTheFileNameCarriesItsParts)
{
    configure("Processing_Days=30\nProcessing_Min_Day=0\nProcessing_File_Store_Zone=0,-1,0,0\n",
              "Dat_DateTime_Files=1\n");
    QueryQuartet queries{b, f, o, t};
    ProcessOutRequest request;
    takeTaskValues(request);
    request.task = 7;
    request.caption = "7.Send";
    request.prefix = "______";
    request.fileNumber = "12";
    request.datDateTimeFiles = true;
    request.manualPeriod = ManualPeriod{QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                        QDateTime(QDate(2020, 1, 3), QTime(23, 59, 59))};
    // Zone W was changed inside this period, on 01/01/2020 at 08:00, yet the log says Nil: one
    // older row from the period is not enough to have the table sent in D.
    ASSERT_EQ(ProcessOut(installation.context(), queries, request), ProcessOutResult::Completed);
    // The table's latest change lies after the chosen period: D sends nothing.
    EXPECT_EQ(logLines(), QStringList({"\"7.Send\" - Date : 01/01/2020 To 03/01/2020",
                                       "\"7.Send\" - Processing Out " + folder() + "/File______0012_20240315.dat",
                                       "\"7.Send\"   - Store Zone (D)... Nil"}));
}

TEST_F(ProcessOutTest, TheRunKeepsTheTaskValuesItStartedWithWhenTheTaskIsSavedMeanwhile)
{
    configure("Processing_File_Store_Zone=0,0,-1,0\nProcessing_File_Encrypt=1\n");
    QueryQuartet queries{b, f, o, t};
    ProcessOutRequest request;
    takeTaskValues(request);
    request.task = 7;
    request.caption = "7.Send";
    request.fileNumber = "7";
    // Saved anew while the run starts: another folder, no category, no scrambling, ten days.
    const QString elsewhere = installation.path("Elsewhere");
    // These writes fall between taking the values and the run. If the run read one of them again,
    // it would show in the folder, a missing zone section, unscrambled text or a longer frame.
    Settings& settings = installation.context().settings;
    settings.writeText("7", "Processing_Directory", elsewhere);
    settings.writeText("7", "Processing_File_Store_Zone", "-1,0,0,0");
    settings.writeText("7", "Processing_File_Encrypt", "0");
    settings.writeText("7", "Processing_Days", "10");

    ASSERT_EQ(ProcessOut(installation.context(), queries, request), ProcessOutResult::Completed);
    EXPECT_FALSE(QDir(elsewhere).exists());
    EXPECT_EQ(logLines(), QStringList({"\"7.Send\" - Date : 14/03/2024 To 15/03/2024",
                                       "\"7.Send\" - Processing Out " + dataFile(),
                                       "\"7.Send\"   - Store Zone (A)... Ok"}));
    const std::vector<Section> sections = unpacked(true);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].table, "MAS_STORE_ZON");
}

TEST_F(ProcessOutTest, FailuresRaiseAndLeaveNothingUnderTheDataFileName)
{
    // The processing folder cannot be made: a file stands where it would go.
    test::writeFileBytes(installation.path("Data"), "in the way");
    // The inner try checks the error text, which is the folder's path, and throws again so that
    // EXPECT_THROW still sees the error.
    EXPECT_THROW(
        {
            try {
                run();
            } catch (const Error& e) {
                EXPECT_EQ(e.text(), folder());
                throw;
            }
        },
        Error);
    // The blocking file has to go, or the second half could not make the folder either.
    QFile::remove(installation.path("Data"));

    // A mode that cannot be read, after a category that wrote its rows.
    configure("Processing_File_Store_Zone=0,0,-1,0\nProcessing_File_Customer=0,x,-1,0\n");
    // Store Zone is exported before Customer, so its rows are already written when the x is read.
    // The folder must be empty all the same, as half a file may not be left for sending.
    EXPECT_THROW(run(), Error);
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(logLines().mid(2), QStringList{"\"7.Send\"   - Store Zone (A)... Ok"});
}

TEST_F(ProcessOutTest, ACategoryWhoseDatabaseIsNotOpenMakesNoFileAtAll)
{
    configure("Processing_File_Store_Zone=0,0,-1,0\nProcessing_File_Stock=0,0,-1,0\n");
    writeOld();
    // Never opened, so it stands for a lost B database. The error names both B categories at once
    // instead of ending at the first.
    Database closed;
    Query shut(closed);
    QueryQuartet queries{shut, f, o, t};
    ProcessOutRequest request = taskRequest();
    // Must come back empty after the failure, so that the caller does not take the name of a file
    // that was not made.
    QString exported = "unset";
    request.exportedDataFile = &exported;
    try {
        ProcessOut(installation.context(), queries, request);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Database Not Connected for the categories Store Zone (B), Stock (B)");
    }
    // Neither the old file (which no run may send in its place) nor a new one.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(exported.isEmpty());

    // With the database open the run names the file it packed.
    configure("Processing_File_Store_Zone=0,0,-1,0\n");
    // configure changed the settings but not this request, which still holds the definition with
    // Stock in it. Its pointer to exported stays in place for the second run.
    request.definition = MakeRunRequest(installation.context(), 7, false, "7.Send").definition;
    RunReport report;
    request.report = &report;
    ASSERT_EQ(ProcessOut(installation.context(), {b, f, o, t}, request), ProcessOutResult::Completed);
    EXPECT_EQ(exported, dataFile());
    EXPECT_FALSE(report.hasFailedItems());
}

TEST_F(ProcessOutTest, ATaskWithALinkKeySendsItsPackedFileSealedWithIt)
{
    const LinkKey key = NewLinkKey();
    configure("Processing_File_Store_Zone=0,0,-1,0\nProcessing_File_Encrypt=1\nProcessing_Link_Key=" +
              StoredLinkKey(key) + "\n");
    ASSERT_EQ(run(), ProcessOutResult::Completed);
    EXPECT_TRUE(IsSealedFile(dataFile()));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"File0007.dat"});

    const QByteArray sealed = test::readFileBytes(dataFile());
    // The layers come off in reverse order: the seal, then the packing, then the scrambling. A
    // wrong key has to throw without touching the file, so that the right key can still open the
    // same bytes.
    EXPECT_THROW(OpenReceivedDataFile(dataFile(), NewLinkKey(), false), SealRefused);
    EXPECT_EQ(test::readFileBytes(dataFile()), sealed);
    OpenReceivedDataFile(dataFile(), key, false);
    const std::vector<Section> sections = unpacked(true);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].table, "MAS_STORE_ZON");
}

// An unreadable key ends the run before the old files are removed and before the log is begun. A
// closed database, in contrast, is reported with the old files already gone.
TEST_F(ProcessOutTest, AStoredLinkKeyThatCannotBeReadFailsTheRunBeforeAnythingIsWritten)
{
    configure("Processing_File_Store_Zone=0,0,-1,0\nProcessing_Link_Key=changed by hand\n");
    writeOld();
    EXPECT_THROW(run(), Error);
    EXPECT_EQ(test::readFileBytes(dataFile()), "old");
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(ProcessOutTest, AStopDuringALongTableEndsTheRunAsStoppedWithNoFileAndNoLastRun)
{
    // The runner's steps open the database themselves, so they need its path under [Database]; the
    // fixture's queries play no part here.
    configure("Processing_File_Store_Zone=0,0,-1,0\nProcessing_File_Stock=0,0,-1,0\n",
              "[Database]\nDB_Filename_BackEnd=" + dir_->path() + "/B.fdb\n");
    writeOld();
    // The stop comes while MAS_STOCK's 600 rows are written, through the runner's own steps.
    StoppingFrontEnd front("MAS_STOCK");
    AppContext context(installation.path("vantreo"), installation.clock, installation.pause, front,
                       RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));
    LoadProgramSettings(context);
    RunRequest request = MakeRunRequest(context, 7, false, "7.Send");
    // Front end and run now share one flag, which showStatus sets from inside the run. This has to
    // come before RunAndRecord: with a null flag the export would go on to its end.
    front.stop = request.stop;
    RunSteps steps(context, MakeFtpClientFactory(context));
    const RunOutcome outcome = RunAndRecord(context, steps, request);

    EXPECT_EQ(outcome.result, RunOutcome::Result::Stopped) << outcome.error.toStdString();
    // A stopped run must not leave a last run time, or it would look like a finished one.
    EXPECT_FALSE(context.settings.hasKey("7", "Last_Run_FormatDateTime"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QStringList lines = logLines();
    // Looked up by content, not by place, since the runner adds lines of its own, such as the
    // closing Task Stopped.
    EXPECT_TRUE(lines.contains("\"7.Send\"   - Store Zone (A)... Ok"));
    EXPECT_TRUE(lines.contains("\"7.Send\"   - Stock (A)... Stopped"));
    EXPECT_EQ(lines.last(), "\"7.Send\" - Task Stopped");
}

} // namespace
} // namespace vantreo

// What a Process In run of the built program does with what it receives, and
// what it says about it: one case per way a received file can go wrong, each
// with its own embedded databases made from the schema, run by
// `vantreo --run-task 1`, checked by the databases, the files left, the log's
// final line and the exit status.
#include "InstalledProgram.h"
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "engine/DataFileArchive.h"
#include "engine/Query.h"
#include "shell/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

using namespace vantreo;

namespace {

// One receiving installation: its back office (and on-line sales database),
// its processing folder, and the run of its task 1.
class Receiver {
public:
    // The processing folder and the back office must exist before a case's arrange step, which may
    // write to either.
    Receiver() : shop(dir.path() + "/shop"), backOffice(dir.path() + "/receiving.fdb")
    {
        QDir().mkpath(shop);
        test::CreateSampleDatabase(backOffice, test::SampleKind::BackOffice, std::nullopt);
    }

    // The file's existence serves as the flag: the first call creates the database and later calls
    // return the same path. A case that never calls this has no on-line database.
    QString onlineDatabase()
    {
        const QString path = dir.path() + "/online.fdb";
        if (!QFileInfo::exists(path))
            test::CreateSampleDatabase(path, test::SampleKind::Online, std::nullopt);
        return path;
    }

    // Writes the lines as a packed data file into the processing folder.
    QString receive(const QString& name, const QStringList& lines) const
    {
        const QString path = shop + "/" + name;
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toLatin1() + "\r\n";
        // PackDataFile is given the path of the plain text, so the text has to be on disk first.
        test::writeFileBytes(path, bytes);
        ThreadPause pause;
        PackDataFile(pause, path, false);
        return path;
    }

    // A statement on the database file, on a connection of the test's own.
    void execute(const QString& database, const QString& sql) const
    {
        // The connection is local to the call, so the test holds no database open while the
        // program runs on the same file.
        Database connection;
        connection.setParameters(test::EmbeddedParameters(database));
        connection.open();
        Query query(connection);
        query.setSql(sql);
        query.execute();
    }

    // Gives one string for each row, its values joined by "/", so code N with description North
    // reads "N/North". A table without rows gives an empty list.
    QStringList rows(const QString& database, const QString& sql) const
    {
        Database connection;
        connection.setParameters(test::EmbeddedParameters(database));
        connection.open();
        return test::QueryRows(connection, sql, "/");
    }

    // A Rejected folder that does not exist gives an empty list, so a case can count files without
    // testing for the folder. The filters tell a refused data file (*.dat) from the list of its
    // failed records (*.rejects.txt).
    QStringList rejected(const QStringList& filters = {"*"}) const
    {
        return QDir(shop + "/Rejected").entryList(filters, QDir::Files);
    }

    // Members are initialized in the order of declaration, and shop, backOffice and
    // databaseSection are built from those above them, so dir has to stay first. Its destructor
    // removes the folder and everything the case left in it.
    QTemporaryDir dir;
    const QString shop;
    const QString backOffice;
    // [Database] lines; the back office by default.
    QString databaseSection = "DB_Filename_BackEnd=" + backOffice + "\n";
    // Extra lines for [Setting], as taskExtra holds them for [1]. Each line must end with a
    // newline, because the next section's header is joined straight on.
    QString settingExtra;
    QString taskExtra;
};

// What one run leaves to compare. finalLine stays empty when the log has no line for the task, and
// output holds standard output followed by standard error.
struct RunResult {
    int exitCode = -1;
    QString finalLine;
    QString output;
};

// Installs the program in a folder beside the shop folder and runs task 1 once. The ini is made
// here from the Receiver's fields, so a case must set them before this call.
RunResult runTask(const Receiver& receiver)
{
    const test::InstalledProgram program("vantreo", receiver.dir.path() + "/in");
    EXPECT_TRUE(program.available()) << "the built program is not in the build folder";
    // A key belongs to the section header above it, so each extra stands at the end of its own
    // section: settingExtra before [Database], taskExtra after the last line of [1].
    program.writeIni("[Setting]\nLog_Events=1\nTotal_Count=1\nRetry_Minutes=0\n" + receiver.settingExtra +
                     "[Database]\n" + receiver.databaseSection +
                     "[1]\nGeneral_Task_Name=Receive\nSchedule_Type=6\nProcessing_Type=1\nProcessing_Directory=" +
                     receiver.shop + "\n" + receiver.taskExtra);
    RunResult result;
    QString err;
    result.exitCode = program.run({"--run-task", "1"}, &result.output, &err, 180000);
    result.output += err;
    // Each match overwrites the one before, so the last one remains. The quoted name is the
    // section number joined to General_Task_Name. Whatever stands before "- Task " is cut off, so
    // that the cases can compare from there.
    for (const QString& line : program.mainLogText().split("\r\n", Qt::SkipEmptyParts)) {
        if (line.contains("\"1.Receive\" - Task "))
            result.finalLine = line.mid(line.indexOf("- Task "));
    }
    return result;
}

// Builds one section in the order of the format: header, field names, types, subtypes, then a "#|"
// line for each record. RECORDNO comes from the list, so {{"N", "North"}} gives RECORDNO|1 and
// "#|N|North". FIELDNO is fixed at 2, so each record needs exactly two values.
QStringList zoneSection(const QString& letter, const QString& table, const QList<QStringList>& records,
                        const QString& mode = "D")
{
    QStringList lines = {QString("DB|%1|TABLE|%2|FIELDNO|2|RECORDNO|%3|CAPTION|Store Zone|STATUS|%4")
                             .arg(letter, table)
                             .arg(records.size())
                             .arg(mode),
                         "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0"};
    for (const QStringList& record : records)
        lines << "#|" + record.join('|');
    return lines;
}

// Sorted by code, so that the result can be compared with a list in a fixed order.
const QString kZones = "Select M_CODE, M_DESC From MAS_STORE_ZON Order By 1";

// One row of the table below. arrange runs before the program and check after it, both on the same
// Receiver.
struct OutcomeCase {
    const char* name;
    std::function<void(Receiver&)> arrange;
    // In the cases below 0 goes with "Task Completed", 3 with "Task Completed With Errors" and 1
    // with "Task Failed".
    int exitCode;
    const char* finalLine; // its start
    std::function<void(Receiver&)> check;
};

// A received zone file, and checks that it stayed where it was, unimported.
void receiveZones(Receiver& r)
{
    // The single record is a good one, as CleanImport shows by importing it. In the other cases
    // that use it, the cause of the failure therefore lies outside the file's contents.
    r.receive("File0001.dat", zoneSection("B", "MAS_STORE_ZON", {{"N", "North"}}));
}
// Reads the back office by its own path, not by the one in the ini, so it also works for cases
// that give the program no database or a wrong one.
void zonesStayedForTheNextRun(Receiver& r)
{
    EXPECT_TRUE(QFileInfo::exists(r.shop + "/File0001.dat"));
    EXPECT_FALSE(QFileInfo::exists(r.shop + "/File0001.dat.old"));
    EXPECT_EQ(r.rows(r.backOffice, kZones), QStringList());
}

// The names become test names, so they must be unique and hold only letters, digits and
// underscores.
const OutcomeCase kCases[] = {
    {"DatabaseSwitchedOff",
     [](Receiver& r) {
         // Added to the default line: the back office is still named, and only the switch keeps it
         // closed.
         r.databaseSection += "DB_Connect=0\n";
         receiveZones(r);
     },
     1, "- Task Failed: File0001.dat stays for the next run (the back-office database is not open)",
     zonesStayedForTheNextRun},
    {"NoDatabaseNamed",
     [](Receiver& r) {
         // Assigned, not added, so the default name is gone.
         r.databaseSection = "DB_Filename_BackEnd=\n";
         receiveZones(r);
     },
     1, "- Task Failed: File0001.dat stays for the next run (the back-office database is not open)",
     zonesStayedForTheNextRun},
    {"DatabaseThatDoesNotOpen",
     [](Receiver& r) {
         // The folder exists but the file does not. The run reports this differently from a
         // database that is switched off or not named.
         r.databaseSection = "DB_Filename_BackEnd=" + r.dir.path() + "/missing.fdb\n";
         receiveZones(r);
     },
     1, "- Task Failed: the task's databases did not open", zonesStayedForTheNextRun},
    {"EveryRecordFails",
     [](Receiver& r) {
         // Codes of 20 and of 21 letters both fail, which leaves no record to import.
         r.receive("File0001.dat",
                   zoneSection("B", "MAS_STORE_ZON", {{QString(20, 'L'), "a"}, {QString(21, 'L'), "b"}}));
     },
     1, "- Task Failed: nothing of File0001.dat was imported",
     [](Receiver& r) {
         EXPECT_EQ(r.rows(r.backOffice, kZones), QStringList());
         EXPECT_FALSE(QFileInfo::exists(r.shop + "/File0001.dat"));
         EXPECT_EQ(r.rejected({"*.dat"}).size(), 1);
         const QString list = test::readFileText(r.shop + "/Rejected/" + r.rejected({"*.rejects.txt"}).value(0));
         // The 21-letter code begins with the same letters, so the text is found once for each of
         // the two records.
         EXPECT_EQ(list.count("\tMAS_STORE_ZON\tM_CODE=LLLLLLLLLLLLLLLLLLLL"), 2) << list.toStdString();
     }},
    {"SomeRecordsFail",
     [](Receiver& r) {
         // The good record comes first and must stay imported when the one after it fails.
         r.receive("File0001.dat", zoneSection("B", "MAS_STORE_ZON", {{"N", "North"}, {QString(20, 'L'), "a"}}));
     },
     3, "- Task Completed With Errors: 1 record failed (see ",
     [](Receiver& r) {
         EXPECT_EQ(r.rows(r.backOffice, kZones), QStringList("N/North"));
         // The file has left under both names: even a partly imported file goes to Rejected and is
         // not kept as .old.
         EXPECT_FALSE(QFileInfo::exists(r.shop + "/File0001.dat"));
         EXPECT_FALSE(QFileInfo::exists(r.shop + "/File0001.dat.old"));
         EXPECT_EQ(r.rejected().size(), 2); // the file and its rejects list
     }},
    {"OlderThanWhatWasImported",
     [](Receiver& r) {
         // The key carries the file's name without its extension and stands in the task's own
         // section. Its time makes the arriving file count as older.
         r.taskExtra = "Process_In_Last_Export_File0001=2030/01/01 00:00:00\n";
         receiveZones(r);
     },
     1, "- Task Failed: File0001.dat refused (older than the data already imported)",
     [](Receiver& r) {
         EXPECT_EQ(r.rows(r.backOffice, kZones), QStringList());
         EXPECT_EQ(r.rejected({"*.dat"}).size(), 1);
     }},
    {"DamagedArrivalKeepsTheLastGoodBackup",
     [](Receiver& r) {
         // A backup under the same name is already there, so a refusal that still renamed the
         // arrival to .old would destroy it.
         test::writeFileBytes(r.shop + "/File0003.dat.old", "last good backup");
         // Starts with the signature of a zip archive, but no archive follows. It is written
         // directly, because receive would pack it into a good one. The space after \x04 is
         // needed: a "c" right behind it would be read as another hex digit.
         test::writeFileBytes(r.shop + "/File0003.dat", "PK\x03\x04 cut short");
     },
     1, "- Task Failed: File0003.dat refused (damaged archive)",
     [](Receiver& r) {
         EXPECT_EQ(test::readFileBytes(r.shop + "/File0003.dat.old"), "last good backup");
         EXPECT_FALSE(QFileInfo::exists(r.shop + "/File0003.dat"));
         // ASSERT leaves the check here unless there is exactly one file, so the next line has a
         // name to read.
         ASSERT_EQ(r.rejected({"*.dat"}).size(), 1);
         EXPECT_EQ(test::readFileBytes(r.shop + "/Rejected/" + r.rejected({"*.dat"}).value(0)), "PK\x03\x04 cut short");
     }},
    {"WorkFolderThatIsALink",
     [](Receiver& r) {
         QDir().mkpath(r.dir.path() + "/elsewhere");
         test::writeFileBytes(r.dir.path() + "/elsewhere/precious.dat", "precious");
         // The work folder's name leads out of the shop folder, to a place with a file that is not
         // the program's to touch.
         QFile::link(r.dir.path() + "/elsewhere", r.shop + "/Importing");
         receiveZones(r);
     },
     1, "- Task Failed: " /* the link's path follows */,
     [](Receiver& r) {
         EXPECT_EQ(test::readFileBytes(r.dir.path() + "/elsewhere/precious.dat"), "precious");
         // The content shows that the file was not overwritten, and the listing that nothing was
         // added through the link.
         EXPECT_EQ(QDir(r.dir.path() + "/elsewhere").entryList(QDir::Files), QStringList("precious.dat"));
         zonesStayedForTheNextRun(r);
     }},
    {"WorkFolderThatIsAFile",
     [](Receiver& r) {
         test::writeFileBytes(r.shop + "/Importing", "the operator's notes");
         receiveZones(r);
     },
     1, "- Task Failed: " /* the file's path follows */,
     [](Receiver& r) {
         EXPECT_EQ(test::readFileBytes(r.shop + "/Importing"), "the operator's notes");
         zonesStayedForTheNextRun(r);
     }},
    {"ColumnTheTableDoesNotHave",
     [](Receiver& r) {
         // The section is well formed and M_CODE exists; only M_SECRET does not. The check wants
         // no row at all, so importing just the known column would fail the test.
         r.receive("File0001.dat", {"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Store Zone|STATUS|D",
                                    "FIELDNAME|M_CODE|M_SECRET", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0",
                                    "#|N|North"});
     },
     1, "- Task Failed: nothing of File0001.dat was imported",
     [](Receiver& r) {
         EXPECT_EQ(r.rows(r.backOffice, kZones), QStringList());
         EXPECT_FALSE(QFileInfo::exists(r.shop + "/File0001.dat.old"));
         EXPECT_EQ(r.rejected({"*.dat"}).size(), 1);
     }},
    {"UnknownDatabaseLetter",
     [](Receiver& r) { r.receive("File0001.dat", zoneSection("Z", "MAS_STORE_ZON", {{"N", "North"}})); },
     1, "- Task Failed: nothing of File0001.dat was imported",
     [](Receiver& r) { EXPECT_EQ(r.rows(r.backOffice, kZones), QStringList()); }},
    {"TableNoCategorySends",
     [](Receiver& r) {
         r.settingExtra = "Process_In_Delete_Record=1\n";
         // The table really exists and has both columns, so the refusal cannot come from a missing
         // table or field.
         r.execute(r.backOffice, "CREATE TABLE PAYROLL (M_CODE VARCHAR(10) NOT NULL PRIMARY KEY, M_DESC VARCHAR(20))");
         r.execute(r.backOffice, "INSERT INTO PAYROLL VALUES ('E1', 'kept')");
         // E1 is already held and E2 is new. The one row "E1/kept" afterwards rules out an update,
         // an insert and a delete alike.
         r.receive("File0001.dat", zoneSection("B", "PAYROLL", {{"E1", "changed"}, {"E2", "added"}}, "A"));
     },
     1, "- Task Failed: nothing of File0001.dat was imported",
     [](Receiver& r) { EXPECT_EQ(r.rows(r.backOffice, "Select * From PAYROLL"), QStringList("E1/kept")); }},
    {"DeletesStayInsideTheSendersScope",
     [](Receiver& r) {
         r.settingExtra = "Process_In_Delete_Record=1\n";
         // Only GONE shares both the store S001 and the status P with the arriving record. OTHER
         // differs in store and DRAFT in status, so these two must survive, while GONE is deleted
         // and NEW is added.
         for (const char* row : {"'GONE', 'S001', 'P'", "'OTHER', 'S002', 'P'", "'DRAFT', 'S001', 'D'"})
             r.execute(r.backOffice, QString("INSERT INTO STK_SKI (S_DOC_NO, S_STORE, S_DOC_STATUS, S_DATE_INSERT) "
                                             "VALUES (") + row + ", '01/01/2020 00:00:00')");
         r.receive("File0001.dat", {"DB|B|TABLE|STK_SKI|FIELDNO|4|RECORDNO|1|CAPTION|Stock In|STATUS|A",
                                    "FIELDNAME|S_DOC_NO|S_STORE|S_DOC_STATUS|S_DATE_INSERT",
                                    "FIELDTYPE|VARCHAR|VARCHAR|CHAR|TIMESTAMP", "FIELDSUBTYPE|0|0|0|0",
                                    "#|NEW|S001|P|03/16/2024 00:00:00"});
     },
     0, "- Task Completed",
     [](Receiver& r) {
         EXPECT_EQ(r.rows(r.backOffice, "Select S_DOC_NO From STK_SKI Order By 1"),
                   QStringList({"DRAFT", "NEW", "OTHER"}));
         EXPECT_TRUE(QFileInfo::exists(r.shop + "/File0001.dat.old"));
     }},
    {"DocumentsReceivedAgainAreKeptQuietly",
     [](Receiver& r) {
         // DOC1 is held with another store than the one it arrives with. The held row wins, DOC2
         // is added, and the run still counts as completed.
         r.execute(r.backOffice, "INSERT INTO AR_CSO (S_DOC_NO, S_STORE) VALUES ('DOC1', 'MINE')");
         r.receive("File0001.dat", {"DB|B|TABLE|AR_CSO|FIELDNO|2|RECORDNO|2|CAPTION|Sales Order|STATUS|D",
                                    "FIELDNAME|S_DOC_NO|S_STORE", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0",
                                    "#|DOC1|S001", "#|DOC2|S001"});
     },
     0, "- Task Completed",
     [](Receiver& r) {
         EXPECT_EQ(r.rows(r.backOffice, "Select S_DOC_NO, S_STORE From AR_CSO Order By 1"),
                   QStringList({"DOC1/MINE", "DOC2/S001"}));
         // Quietly means that the task's log folder holds no .err file for the document that was
         // kept.
         EXPECT_FALSE(QDir(r.dir.path() + "/in/Log/Task0001").entryList({"*.err"}, QDir::Files).size() > 0);
     }},
    {"OnlineRowsStayWhenTheirReplacementsFail",
     [](Receiver& r) {
         r.databaseSection += "DB_Filename_Lodrin=" + r.onlineDatabase() + "\n";
         r.execute(r.onlineDatabase(), "INSERT INTO OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS) VALUES "
                                       "('S001', 'T1', '03/14/2024', 55)");
         QStringList lines;
         // Two sections of one record each, for the store and terminal already held. The second
         // date has month 13 and day 45, so it is no date.
         for (const char* date : {"03/15/2024", "13/45/2024"})
             lines += QStringList{"DB|T|TABLE|OL_SALES|FIELDNO|4|RECORDNO|1|CAPTION|POS Sales Data (Kirrel)|STATUS|D",
                                  "FIELDNAME|O_STORE|O_TERMINAL|O_CLOSEDATE|O_GROSS",
                                  "FIELDTYPE|CHAR|CHAR|TIMESTAMP|DOUBLE", "FIELDSUBTYPE|0|0|0|0",
                                  "#|S001|T1|" + QString(date) + " 00:00:00|100"};
         r.receive("File0001.dat", lines);
     },
     1, "- Task Failed: nothing of File0001.dat was imported",
     [](Receiver& r) {
         // The held row has a gross of 55 and the arriving ones 100, so this single row shows that
         // nothing was removed, changed or added. Its date was inserted without a time and reads
         // back as midnight.
         EXPECT_EQ(r.rows(r.onlineDatabase(), "Select O_TERMINAL, O_CLOSEDATE, O_GROSS From OL_SALES"),
                   QStringList("T1/03/14/2024 00:00:00/55"));
     }},
    {"NothingArrived", [](Receiver&) {}, 0, "- Task Completed",
     [](Receiver& r) { EXPECT_FALSE(QDir(r.shop + "/Rejected").exists()); }},
    {"CleanImport", receiveZones, 0, "- Task Completed",
     [](Receiver& r) {
         EXPECT_EQ(r.rows(r.backOffice, kZones), QStringList("N/North"));
         EXPECT_TRUE(QFileInfo::exists(r.shop + "/File0001.dat.old"));
         EXPECT_FALSE(QFileInfo::exists(r.shop + "/File0001.dat"));
     }},
};

// A case shows as its name in failure messages.
void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessInOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(ProcessInOutcome, TheRunSaysWhatHappenedToTheReceivedFiles)
{
    const OutcomeCase& c = GetParam();
    // Each case gets its own folder and databases, so no case sees what another left.
    Receiver receiver;
    c.arrange(receiver);

    const RunResult run = runTask(receiver);

    // EXPECT rather than ASSERT, so that the case's own check still runs and shows what the run
    // did to the files.
    EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(run.output);
    EXPECT_TRUE(run.finalLine.startsWith(c.finalLine)) << qPrintable(run.finalLine);
    // A comparison of the start alone would accept "- Task Completed With Errors" for "- Task
    // Completed", so a successful run must match in full.
    if (c.exitCode == 0) {
        EXPECT_EQ(run.finalLine, c.finalLine);
    }
    c.check(receiver);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessInOutcome, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) {
                             // Without this the cases would be numbered. With it a single one can
                             // be picked by name, such as CleanImport.
                             return std::string(info.param.name);
                         });

} // namespace

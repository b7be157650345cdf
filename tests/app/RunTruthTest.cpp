// What a run of the built program really did, as `vantreo --run-task 1` tells
// it: the files it leaves, the final line of its log and its exit code, for
// the faults a transfer or an export can meet. Real folders, a real FTP server
// and real Firebird databases.
#include "FirebirdTestServer.h"
#include "FtpTestServer.h"
#include "InstalledProgram.h"
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "definition/EndpointEntry.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace vantreo;

namespace {

// The shared server's one account. Cases build site entries from both values, and the bad-port
// case also searches the log for the password, so it has to be text that would not turn up there
// by chance.
const QString kUser = "alice";
const QString kPassword = "Pw-7q!x";

// What one case has to work with.
struct CaseFiles {
    QString dir;                         // the case's own folder
    test::FtpTestServer* ftp = nullptr;  // user alice, home "alice"
    QString backOffice;                  // a seeded back-office database file
    QString at(const QString& relative) const { return dir + "/" + relative; }
    // Gives the path on disk behind a name in alice's home, so a check can look at what the server
    // stored without going through FTP. The home is shared by all cases, unlike `dir`.
    QString remote(const QString& relative) const { return ftp->path("alice/" + relative); }
    // The password has a default so that one case can log in with a wrong one while host, port and
    // user stay right.
    QString site(const QString& directory, const QString& flag, const QString& password = kPassword) const
    {
        return BuildFtpSiteEntry({ftp->host(), QString::number(ftp->port()), kUser, password, directory, flag, "T"});
    }
};

// Entries are numbered from 1 and the count is taken from the list, so the two always agree: two
// sources give Source_File_Count=2, Source_File_1 and Source_File_2. A case that needs a wrong
// count edits the returned text.
QString lists(const QStringList& sources, const QStringList& destinations)
{
    QString text = "[1_Source]\nSource_File_Count=" + QString::number(sources.size()) + "\n";
    for (int i = 0; i < sources.size(); ++i)
        text += "Source_File_" + QString::number(i + 1) + "=" + sources[i] + "\n";
    text += "[1_Destination]\nDestination_File_Count=" + QString::number(destinations.size()) + "\n";
    for (int j = 0; j < destinations.size(); ++j)
        text += "Destination_File_" + QString::number(j + 1) + "=" + destinations[j] + "\n";
    return text;
}

// A Process Out task exporting two back-office categories into Data/Task0001,
// sending its file to the folder "shop".
QString exportTask(const CaseFiles& s, const QString& database)
{
    // The same folder is the export's Processing_Directory and the place of the transfer's source
    // entry, so the transfer step picks up the file this run has just packed.
    const QString folder = s.at("Data/Task0001");
    // `database` has to be a whole [Database] section ending in a line break, because "[1]"
    // follows it directly. With these two category settings the failure message lists Store Zone
    // (B) and Stock (B), which the switched-off case expects word for word.
    return database + "[1]\nGeneral_Task_Name=Run\nSchedule_Type=6\nProcessing_Type=2\nProcessing_Directory=" + folder +
           "\nProcessing_File_Dat=1\nProcessing_File_Store_Zone=0,0,-1,0\nProcessing_File_Stock=0,0,-1,0\n" +
           lists({BuildFileEntry(folder + "/File0001.dat", "T")}, {BuildDirectoryEntry(s.at("shop"), "F")});
}

// The task has to be called "Run": runCase cuts the last log line at "1.Run" in quotes. No
// processing folder is given, as these cases only move files.
QString transferTask(const QStringList& sources, const QStringList& destinations)
{
    return "[1]\nGeneral_Task_Name=Run\nSchedule_Type=6\nProcessing_Type=0\n" + lists(sources, destinations);
}

// Hidden files are listed so that a leftover under a dotted name is noticed. Subfolders are not,
// and a folder that does not exist gives an empty list too, so an empty result does not prove that
// the folder is there.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every error file the run wrote, as one text.
QString errorFiles(const QString& dir)
{
    QString text;
    // The error files lie one level down, in the task's own log folder. The iterator promises no
    // order, so callers should only search the joined text.
    QDirIterator it(dir + "/Log", {"*.err", "*.Err"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        text += test::readFileText(it.next());
    return text;
}

// The cases fill this by position. The last three fields have defaults and can be left off, but a
// case that needs only `during` must still spell out the program name and a null `tune`.
struct Case {
    const char* name;
    // Writes the files and returns the task's part of the settings file.
    std::function<QString(CaseFiles&)> prepare;
    // In the table below 0 goes with "Task Completed", 3 with "Task Completed With Errors" and 1
    // with "Task Failed".
    int exitCode;
    QString finalLine; // the start of the run's last message
    std::function<void(const CaseFiles&, const QString& log)> check;
    QString exeName = "vantreo";
    std::function<void(CaseFiles&, test::InstalledProgram&)> tune = nullptr; // before the start
    std::function<void(CaseFiles&)> during = nullptr;                       // while it runs
};

// The sample database and the FTP server are made once for the suite, and each case works in its
// own numbered folder below the same temporary one.
class RunTruth : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        test::CreateSampleDatabase(dir_->path() + "/Back.fdb", test::SampleKind::BackOffice,
                                   test::SampleSize{20, 1, QDate::currentDate()});
        test::FtpTestServer::Options options;
        options.bytesPerSecond = 128 * 1024; // a large file takes seconds: time to replace it meanwhile
        ftp_ = new test::FtpTestServer(options);
        ftp_->addUser(kUser, kPassword, "alice");
        QString error;
        if (!ftp_->start(&error))
            ADD_FAILURE() << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete ftp_;
        // Still null when no case asked for the Firebird server; deleting null does nothing.
        delete firebird_;
        delete dir_;
    }

    // Runs the case's program to its end; its log of the day.
    void runCase(const Case& c, int number)
    {
        CaseFiles s;
        s.dir = dir_->path() + "/case" + QString::number(number);
        s.ftp = ftp_;
        s.backOffice = dir_->path() + "/Back.fdb";
        QDir().mkpath(s.dir);
        test::InstalledProgram program(c.exeName, s.dir);
        ASSERT_TRUE(program.available()) << "the built program is not in the build folder";
        // `prepare` does two jobs here: it puts the case's files in place and returns the settings
        // text. It therefore needs the case folder made above, and its text must open with a
        // section header, or its keys would fall under [Setting].
        program.writeIni("[Setting]\nLog_Events=1\nTotal_Count=1\n" + c.prepare(s));
        if (c.tune)
            c.tune(s, program);

        // The process is started and awaited by hand, not with the program's blocking run(), so
        // that `during` can act between the start and the end.
        QProcess process;
        program.start(process, {"--run-task", "1"});
        ASSERT_TRUE(process.waitForStarted(30000));
        // A failed ASSERT inside `during` leaves only that lambda. The run is still waited for
        // below, so no process is left behind.
        if (c.during)
            c.during(s);
        const bool ended = process.waitForFinished(180000);
        const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        if (!ended) {
            // The second wait lets the killed process go before the QProcess object is destroyed.
            process.kill();
            process.waitForFinished(5000);
            FAIL() << "the run did not end\n" << out.toStdString();
        }
        // Checked beside the exit code because that code means nothing after a crash.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(process.exitCode(), c.exitCode) << out.toStdString();

        const QString log = program.mainLogText();
        // Empty parts are skipped because the log ends in a line break, which would otherwise make
        // the last line empty.
        const QStringList lines = log.split("\r\n", Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << out.toStdString();
        // Keeps what follows the task's name: a line ending in "1.Run" (quoted) and "- Task
        // Completed" gives "- Task Completed". A last line without the name gives an empty text,
        // which fails the next check. "- Task Completed" is also the start of "- Task Completed
        // With Errors", so only the exit code tells those two apart.
        const QString last = lines.last().section("\"1.Run\" ", 1);
        EXPECT_TRUE(last.startsWith(c.finalLine)) << "final line: " << last.toStdString() << "\n" << out.toStdString();
        // A run that is not clean names its error file, where the same line stands.
        if (c.exitCode != 0) {
            EXPECT_TRUE(last.contains("(see " + s.dir + "/Log/Task0001/File0001_")) << last.toStdString();
            EXPECT_TRUE(errorFiles(s.dir).contains(last)) << last.toStdString();
        }
        c.check(s, log);
    }

    // Starts the server at the first call and keeps it for later ones. After a failed start the
    // pointer is cleared again, so the caller gets null with the reason in `error`. The fixture
    // owns the server; callers must not delete it.
    static test::FirebirdTestServer* firebird(QString* error)
    {
        if (!firebird_) {
            firebird_ = new test::FirebirdTestServer;
            if (!firebird_->start(error)) {
                delete firebird_;
                firebird_ = nullptr;
            }
        }
        return firebird_;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline test::FtpTestServer* ftp_ = nullptr;
    static inline test::FirebirdTestServer* firebird_ = nullptr;
};

// Polls (bounded) until `folder` holds a file whose name ends in `suffix`.
bool waitForEntryEndingIn(const QString& folder, const QString& suffix)
{
    // 1200 rounds of 50 ms give up after about a minute. The folder need not exist yet, since a
    // missing one reads as empty.
    for (int i = 0; i < 1200; ++i) {
        for (const QString& name : entries(folder))
            if (name.endsWith(suffix))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(RunTruth, EachFaultEndsInWhatReallyHappened)
{
    const Case cases[] = {
        {"nothing arrived",
         [](CaseFiles& s) {
             // Both folders exist and the source is empty, so having nothing to send must count as
             // a clean run.
             QDir().mkpath(s.at("out"));
             QDir().mkpath(s.at("in"));
             return transferTask({BuildDirectoryEntry(s.at("out"), "T")}, {BuildDirectoryEntry(s.at("in"), "F")});
         },
         0, "- Task Completed",
         [](const CaseFiles& s, const QString&) { EXPECT_TRUE(entries(s.at("in")).isEmpty()); }},

        {"one file of two cannot be written",
         [](CaseFiles& s) {
             test::writeFileBytes(s.at("out/a.dat"), "a");
             test::writeFileBytes(s.at("out/b.dat"), "b");
             QDir().mkpath(s.at("in/b.dat")); // a folder in the way of b.dat
             return transferTask({BuildDirectoryEntry(s.at("out"), "T")}, {BuildDirectoryEntry(s.at("in"), "F")});
         },
         3, "- Task Completed With Errors: 1 file failed (see ",
         [](const CaseFiles& s, const QString&) {
             // The failure of b.dat must not hold back a.dat, which arrives and leaves the source
             // folder.
             EXPECT_EQ(test::readFileBytes(s.at("in/a.dat")), "a");
             EXPECT_EQ(entries(s.at("out")), QStringList{"b.dat"}) << "the one sent goes, the other stays";
         }},

        {"the FTP site refuses the login",
         [](CaseFiles& s) {
             test::writeFileBytes(s.at("out/a.dat"), "a");
             return transferTask({BuildDirectoryEntry(s.at("out"), "T")}, {s.site("/", "T", "not the password")});
         },
         1, "- Task Failed: 127.0.0.1 Destination Connect Fail",
         [](const CaseFiles& s, const QString& log) {
             EXPECT_EQ(entries(s.at("out")), QStringList{"a.dat"});
             EXPECT_FALSE(log.contains("not the password"));
         }},

        {"the destination folder is not there",
         [](CaseFiles& s) {
             test::writeFileBytes(s.at("out/a.dat"), "a");
             return transferTask({BuildDirectoryEntry(s.at("out"), "T")}, {BuildDirectoryEntry(s.at("absent"), "F")});
         },
         1, "- Task Failed: Destination Copy Error ",
         [](const CaseFiles& s, const QString& log) {
             EXPECT_EQ(entries(s.at("out")), QStringList{"a.dat"});
             // The run must report the missing folder, not create it.
             EXPECT_FALSE(QFileInfo::exists(s.at("absent")));
             // The path is known only once the case has its folder, so the full message is checked
             // here and `finalLine` holds just its fixed start.
             EXPECT_TRUE(log.contains("Destination Copy Error " + s.at("absent") + " (No such directory)"))
                 << log.toStdString();
         }},

        {"the FTP site's port is not a number",
         [](CaseFiles& s) {
             test::writeFileBytes(s.at("out/a.dat"), "a");
             // Built by hand because site() always fills in the server's real port.
             const QString site =
                 BuildFtpSiteEntry({s.ftp->host(), "21x", kUser, kPassword, "/", "T", "T"});
             return transferTask({BuildDirectoryEntry(s.at("out"), "T")}, {site});
         },
         1, "- Task Failed: '21x' is not a valid integer value",
         [](const CaseFiles& s, const QString& log) {
             EXPECT_EQ(entries(s.at("out")), QStringList{"a.dat"});
             EXPECT_FALSE(log.contains(kPassword));
         }},

        {"the destination already holds another file of that name",
         [](CaseFiles& s) {
             test::writeFileBytes(s.at("out/a.dat"), "newer data");
             test::writeFileBytes(s.at("in/a.dat"), "older");
             return transferTask({BuildDirectoryEntry(s.at("out"), "T")}, {BuildDirectoryEntry(s.at("in"), "F")});
         },
         0, "- Task Completed",
         [](const CaseFiles& s, const QString& log) {
             EXPECT_EQ(test::readFileBytes(s.at("out/a.dat")), "newer data") << "not sent, so not deleted";
             EXPECT_EQ(test::readFileBytes(s.at("in/a.dat")), "older");
             // The run ends clean although nothing was sent, so this log line is what tells the
             // user that the file stayed.
             EXPECT_TRUE(log.contains("Source Kept : " + s.at("out/a.dat")));
         }},

        {"the file is replaced while it is being sent",
         [](CaseFiles& s) {
             // At 128 KiB per second these 512 KiB take about four seconds, which leaves time for
             // the swap in `during`.
             test::writeFileBytes(s.at("out/File0003.dat"), QByteArray(512 * 1024, 'o'));
             QDir().mkpath(s.remote("in"));
             return transferTask({BuildDirectoryEntry(s.at("out"), "T")}, {s.site("/in", "T")});
         },
         0, "- Task Completed",
         [](const CaseFiles& s, const QString&) {
             // The site must hold the whole first file, with no bytes of the one that took its
             // name midway.
             EXPECT_EQ(test::readFileBytes(s.remote("in/File0003.dat")), QByteArray(512 * 1024, 'o'));
             EXPECT_EQ(test::readFileBytes(s.at("out/File0003.dat")), "the next file")
                 << "the file moved in is kept for the next run";
         },
         "vantreo", nullptr,
         [](CaseFiles& s) {
             // The upload runs under its temporary name: the sender moves the next file in.
             ASSERT_TRUE(waitForEntryEndingIn(s.remote("in"), ".vantreo-part"));
             // Written under another name and then renamed over the source. Writing in place would
             // change the very file being sent, while a rename leaves the sender's open file as it
             // was. QFile::rename would not do, as it refuses to replace an existing file.
             test::writeFileBytes(s.at("next.dat"), "the next file");
             ASSERT_EQ(std::rename(QFile::encodeName(s.at("next.dat")).constData(),
                                   QFile::encodeName(s.at("out/File0003.dat")).constData()),
                       0);
         }},

        {"the first run of a receiving task",
         [](CaseFiles& s) {
             test::writeFileBytes(s.at("share/File0009.dat"), "sent");
             // Not created here, unlike the destination folders of other cases: the file has to
             // arrive although the task has never run.
             const QString own = s.at("Data/Task0001");
             return "[1]\nGeneral_Task_Name=Run\nSchedule_Type=6\nProcessing_Type=1\nProcessing_Directory=" + own +
                    "\n" + lists({BuildDirectoryEntry(s.at("share"), "T")}, {BuildDirectoryEntry(own, "F")});
         },
         0, "- Task Completed",
         [](const CaseFiles& s, const QString&) {
             EXPECT_EQ(test::readFileBytes(s.at("Data/Task0001/File0009.dat")), "sent");
             EXPECT_TRUE(entries(s.at("share")).isEmpty());
         },
         "Morgaset"},

        {"a source count of two billion",
         [](CaseFiles& s) {
             test::writeFileBytes(s.at("out/a.dat"), "a");
             QDir().mkpath(s.at("in"));
             // The list still has one real entry; only the count is swapped. The destination count
             // does not contain the replaced text, so it stays 1.
             return transferTask({BuildDirectoryEntry(s.at("out"), "F")}, {BuildDirectoryEntry(s.at("in"), "F")})
                 .replace("Source_File_Count=1", "Source_File_Count=2000000000");
         },
         0, "- Task Completed",
         [](const CaseFiles& s, const QString& log) {
             EXPECT_EQ(test::readFileBytes(s.at("in/a.dat")), "a");
             EXPECT_EQ(log.count("Source_File_Count 2000000000 is more than 999: only the first 999 entries are read"),
                       1);
         }},

        {"an export whose databases are switched off",
         [](CaseFiles& s) {
             // Stands for the data file of an earlier run. If the failed export left it there, the
             // transfer step could send old data as new.
             test::writeFileBytes(s.at("Data/Task0001/File0001.dat"), "stale!");
             QDir().mkpath(s.at("shop"));
             // The path names a good database, so DB_Connect=0 is the only reason for the failure.
             return exportTask(s, "[Database]\nDB_Connect=0\nDB_Filename_BackEnd=" + s.backOffice + "\n");
         },
         1, "- Task Failed: Database Not Connected for the categories Store Zone (B), Stock (B)",
         [](const CaseFiles& s, const QString& log) {
             EXPECT_TRUE(entries(s.at("shop")).isEmpty()) << "nothing is sent";
             EXPECT_TRUE(entries(s.at("Data/Task0001")).isEmpty()) << "no data file, stale or partial";
             EXPECT_TRUE(log.contains("Transfer Skipped"));
         }},

        {"an export whose back office is missing",
         [](CaseFiles& s) {
             test::writeFileBytes(s.at("Data/Task0001/File0001.dat"), "stale!");
             QDir().mkpath(s.at("shop"));
             return exportTask(s, "[Database]\nDB_Filename_BackEnd=" + s.at("Missing.fdb") + "\n");
         },
         1, "- Task Failed: ",
         [](const CaseFiles& s, const QString& log) {
             EXPECT_TRUE(entries(s.at("shop")).isEmpty()) << "the stale file is not sent";
             // The database's own reason stands beside "Not Connected".
             EXPECT_TRUE(log.contains("- Database BackEnd " + s.at("Missing.fdb") + " Not Connected (")) << log.toStdString();
         }},

        {"an export that fills the disk",
         [](CaseFiles& s) {
             QString error;
             // A server is used so that the database files belong to another process, and the size
             // limit set on the program meets only the files it writes itself.
             test::FirebirdTestServer* server = firebird(&error);
             if (!server) {
                 // ASSERT cannot be used in a lambda that returns a value. The empty text leaves
                 // the run without a task, so more failures follow this one.
                 ADD_FAILURE() << error.toStdString();
                 return QString();
             }
             const QString name = server->databaseName("Full.fdb");
             // 4000 is meant to make the export outgrow the 64 KiB limit set in `tune`; the other
             // databases here are made with 20.
             test::CreateSampleDatabase(server->parameters(name), test::SampleKind::BackOffice,
                                        test::SampleSize{4000, 1, QDate::currentDate()});
             QDir().mkpath(s.at("shop"));
             return exportTask(s, "[Database]\nDB_Filename_BackEnd=" + name + "\nUser_Name=" + server->userName() +
                                      "\nPassword=" + EncryptText(server->password(), CipherKeys::kDatabasePasswordKey) +
                                      "\n");
         },
         1, "- Task Failed: ",
         [](const CaseFiles& s, const QString&) {
             EXPECT_TRUE(entries(s.at("shop")).isEmpty()) << "nothing is sent";
             EXPECT_TRUE(entries(s.at("Data/Task0001")).isEmpty()) << "nothing is left under the data file's name";
             // The reason is in the error file, not only in the log.
             EXPECT_TRUE(errorFiles(s.dir).contains("File too large")) << errorFiles(s.dir).toStdString();
         },
         "vantreo", [](CaseFiles&, test::InstalledProgram& program) { program.setFileSizeLimit(64 * 1024); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        // Puts the case's name on each failure. A fatal failure in runCase only returns to this
        // loop, so the remaining cases still run.
        SCOPED_TRACE(c.name);
        runCase(c, ++number);
    }
}

} // namespace

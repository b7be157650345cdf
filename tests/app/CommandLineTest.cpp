// Runs the built program as a user would: from a folder of its own, under the
// name that picks its operating mode. Waits are bounded; the program is a
// real process, so these tests wait for it.
#include "FtpTestServer.h"
#include "InstalledProgram.h"
#include "app/ProgramVersion.h"
#include "TestSupport.h"
#include "shell/Settings.h"
#include "definition/EndpointEntry.h"
#include "engine/DatabaseLogin.h"
#include "shell/LinkKey.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace vantreo;
using vantreo::test::InstalledProgram;
using vantreo::test::readFileText;
using vantreo::test::TerminateProgram;
using vantreo::test::writeFileBytes;

namespace {

// One task that falls due soon after the start: schedule type 5 with timer 0 and a window over the
// whole day. Tests that use --run-task to run it replace the exact text "Schedule_Type=5" by 6, so
// that line must keep its spelling or the replacement does nothing.
const char* kTimerTask = "[Setting]\n"
                         "Log_Events=1\n"
                         "Total_Count=1\n"
                         "[1]\n"
                         "General_Task_Name=Upload\n"
                         "General_Task_Disabled=0\n"
                         "Processing_Type=0\n"
                         "Schedule_Type=5\n"
                         "Schedule_Timer=0\n"
                         "Schedule_Auto_Run_Time_From=00:00\n"
                         "Schedule_Auto_Run_Time_To=23:59\n";

// Reads the process's standard output until `text` appears or `ms` pass.
bool waitForOutput(QProcess& process, QString& seen, const QString& text, int ms)
{
    // Output is added to `seen` and stays there, so a caller can go on searching it after the
    // wait. A process that has ended stops the wait early instead of using up the time.
    const QDeadlineTimer deadline(ms);
    while (!seen.contains(text)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        // At least 1 ms: the deadline may pass between the check and this call, and a negative
        // wait would mean no limit at all.
        process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        seen += QString::fromUtf8(process.readAllStandardOutput());
    }
    return true;
}

QString onlyTaskLog(const InstalledProgram& i)
{
    const QStringList files = QDir(i.path("Log/Task0001")).entryList({"File0001_*.log"}, QDir::Files);
    // Exactly one file is expected; none and several both give an empty name.
    return files.size() == 1 ? files.first() : QString();
}

} // namespace

TEST(CommandLine, HeadlessRunsADueTimerTaskWithinSeconds)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    i.writeIni(kTimerTask);
    // Taken before the start, because the log carries the day of the run and midnight may pass in
    // between.
    const QDate startDay = QDate::currentDate();
    QProcess process;
    i.start(process, {"--headless"});
    QString out;
    ASSERT_TRUE(waitForOutput(process, out, "- Task Completed", 15000)) << qPrintable(out);
    // Ending the program first makes sure that the "Stopped" line is in the log before it is read.
    EXPECT_EQ(TerminateProgram(process), 0);

    const QString taskLogName = onlyTaskLog(i);
    ASSERT_FALSE(taskLogName.isEmpty());
    // The name is "File0001_", nine characters, then the date: File0001_20240301.log gives
    // 20240301 from position 9.
    const QDate logDay = QDate::fromString(taskLogName.mid(9, 8), "yyyyMMdd");
    EXPECT_TRUE(logDay == startDay || logDay == startDay.addDays(1)) << qPrintable(taskLogName);
    const QString taskLog = readFileText(i.path("Log/Task0001/" + taskLogName));
    EXPECT_TRUE(taskLog.contains("\"1.Upload\" Start Run The Task")) << qPrintable(taskLog);
    EXPECT_TRUE(taskLog.contains("\"1.Upload\" - Task Completed")) << qPrintable(taskLog);

    const QString mainLog =
        readFileText(i.path("Log/Task0000/File0000_" + logDay.toString("yyyyMMdd") + ".log"));
    const qsizetype started = mainLog.indexOf("\"vantreo\" Started");
    const qsizetype run = mainLog.indexOf("\"1.Upload\" Start Run The Task");
    const qsizetype completed = mainLog.indexOf("\"1.Upload\" - Task Completed");
    const qsizetype stopped = mainLog.indexOf("\"vantreo\" Stopped");
    // indexOf() gives -1 for a missing line. Checking the first for >= 0 is enough, as each later
    // one has to be greater than the one before.
    EXPECT_TRUE(started >= 0 && started < run && run < completed && completed < stopped) << qPrintable(mainLog);
    EXPECT_TRUE(i.settings().hasKey("1", "Last_Run_FormatDateTime"));
}

TEST(CommandLine, SigtermDuringARunLetsItEndBeforeStopped)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    i.writeIni(kTimerTask);
    QProcess process;
    i.start(process, {"--headless"});
    QString out;
    // Waits for the start line and not the end, so that the signal arrives while the task is under
    // way.
    ASSERT_TRUE(waitForOutput(process, out, "Start Run The Task", 15000)) << qPrintable(out);
    // The run is in progress (its step pauses 500 ms): it ends at a safe
    // point, and its last line comes before "Stopped". A stop that lands
    // inside the transfer itself makes it "Task Stopped" instead.
    EXPECT_EQ(TerminateProgram(process), 0);
    // Picks up what was printed between the wait and the exit; without it the closing lines could
    // be missing from `out`.
    out += QString::fromUtf8(process.readAllStandardOutput());
    qsizetype ended = out.indexOf("\"1.Upload\" - Task Completed");
    if (ended < 0)
        ended = out.indexOf("\"1.Upload\" - Task Stopped");
    const qsizetype stopped = out.indexOf("\"vantreo\" Stopped");
    EXPECT_TRUE(ended >= 0 && ended < stopped) << qPrintable(out);
}

TEST(CommandLine, TalvirenModeRunsNothing)
{
    // The executable's name selects the mode; the settings are the same ones that run a task in
    // the default mode.
    InstalledProgram i("talviren");
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    i.writeIni(kTimerTask);
    QProcess process;
    i.start(process, {"--headless"});
    QString out;
    ASSERT_TRUE(waitForOutput(process, out, "Started", 15000)) << qPrintable(out);

    // A second copy from the same folder refuses to run beside it.
    QString err;
    // The first process is still running here, which is what the refusal depends on.
    EXPECT_EQ(i.run({"--run-task", "1"}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("already running")) << qPrintable(err);

    // The same task runs within the first seconds in the default mode.
    process.waitForFinished(3000);
    EXPECT_EQ(TerminateProgram(process), 0);
    out += QString::fromUtf8(process.readAllStandardOutput());
    // A run would leave a trace in three places: the output, the task's log and the last-run key.
    // All three are checked.
    EXPECT_FALSE(out.contains("Start Run")) << qPrintable(out);
    EXPECT_TRUE(onlyTaskLog(i).isEmpty());
    EXPECT_FALSE(i.settings().hasKey("1", "Last_Run_FormatDateTime"));
}

TEST(CommandLine, RunTaskReportsItsOutcomeInTheExitStatus)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    // Takes the task off the timer schedule, so that the run seen here is the one asked for by
    // --run-task.
    i.writeIni(QString(kTimerTask).replace("Schedule_Type=5", "Schedule_Type=6"));

    QString out, err;
    EXPECT_EQ(i.run({"--run-task", "1"}, &out, &err), 0) << qPrintable(err);
    EXPECT_TRUE(out.contains("\"1.Upload\" Start Run Selected Task")) << qPrintable(out);
    EXPECT_TRUE(i.settings().hasKey("1", "Last_Run_FormatDateTime"));

    // Status 1 is a task that could not be run, 2 a command line that was refused: the settings
    // count one task, so task 2 fails at run time, while --from without --to fails in the parser.
    EXPECT_EQ(i.run({"--run-task", "2"}, &out, &err), 1);
    EXPECT_EQ(err.trimmed(), "Task 2 is not defined: Total_Count in [Setting] is 1");

    EXPECT_EQ(i.run({"--run-task", "1", "--from", "2024-03-01"}, &out, &err), 2);
    EXPECT_TRUE(err.startsWith("Options --from and --to go together")) << qPrintable(err);
}

TEST(CommandLine, RunTaskMovesTheFilesOfATransferTask)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    QDir().mkpath(i.path("outbox"));
    QDir().mkpath(i.path("shop1"));
    QDir().mkpath(i.path("shop2"));
    writeFileBytes(i.path("outbox/File______0003.dat"), "sales");
    // Stored paths may use either separator.
    QString backslashed = i.path("shop2");
    backslashed.replace('/', '\\');
    // One source and two destinations make two pairs. The entries are a marker, a folder and a
    // flag joined by "->".
    i.writeIni(QString(kTimerTask).replace("Schedule_Type=5", "Schedule_Type=6") +
               "[1_Source]\n"
               "Source_File_Count=1\n"
               "Source_File_1=*D*->" + i.path("outbox") + "->T\n"
               "[1_Destination]\n"
               "Destination_File_Count=2\n"
               "Destination_File_1=*D*->" + i.path("shop1") + "->T\n"
               "Destination_File_2=*D*->" + backslashed + "->T\n");

    QString out, err;
    EXPECT_EQ(i.run({"--run-task", "1"}, &out, &err), 0) << qPrintable(err);
    EXPECT_EQ(readFileText(i.path("shop1/File______0003.dat")), "sales");
    EXPECT_EQ(readFileText(i.path("shop2/File______0003.dat")), "sales");
    // The source asked to be deleted once every pair succeeded; its folder stays.
    EXPECT_FALSE(QFile::exists(i.path("outbox/File______0003.dat")));
    EXPECT_TRUE(QDir(i.path("outbox")).exists());
    EXPECT_TRUE(out.contains("- Task Completed")) << qPrintable(out);
}

TEST(CommandLine, RunTaskFetchesFromAnFtpSite)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    vantreo::test::FtpTestServer server;
    server.addUser("shop", "Shop-pw1", "shop");
    QString error;
    ASSERT_TRUE(server.start(&error)) << qPrintable(error);
    // The user's folder on the server is "shop", so the site's folder "out" is shop/out on disk.
    writeFileBytes(server.path("shop/out/File______0003.dat"), "sales");
    QDir().mkpath(i.path("inbox"));
    const QString site =
        BuildFtpSiteEntry({server.host(), QString::number(server.port()), "shop", "Shop-pw1", "out", "T", "T"});
    i.writeIni(QString(kTimerTask).replace("Schedule_Type=5", "Schedule_Type=6") +
               "[1_Source]\n"
               "Source_File_Count=1\n"
               "Source_File_1=" + site + "\n"
               "[1_Destination]\n"
               "Destination_File_Count=1\n"
               "Destination_File_1=*D*->" + i.path("inbox") + "->F\n");

    QString out, err;
    EXPECT_EQ(i.run({"--run-task", "1"}, &out, &err), 0) << qPrintable(err);
    EXPECT_EQ(readFileText(i.path("inbox/File______0003.dat")), "sales");
    // The source asked to be deleted once its pair succeeded.
    EXPECT_FALSE(QFile::exists(server.path("shop/out/File______0003.dat")));
    EXPECT_TRUE(out.contains("Host : 127.0.0.1 Source Connect Successfully")) << qPrintable(out);
}

// A script writes a settings file with passwords it only ever hands over on standard input.
TEST(CommandLine, EncipheredPasswordsReadBackWhereTheyAreStored)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    // Each odd part is a trap: the space must be kept, "->" is also the separator of a site entry,
    // and c3 bc is one character in two UTF-8 bytes.
    const QString password = QString::fromUtf8("Shop pw->1 \xc3\xbc");
    // The line end is not part of the password, whether it is LF, CR LF or absent.
    const struct {
        const char* kind;
        QByteArray input;
    } cases[] = {
        {"ftp", password.toUtf8() + "\n"},
        {"ftp", password.toUtf8() + "\r\n"},
        {"database", password.toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QProcess process;
        i.start(process, {"--encipher-password", c.kind});
        process.write(c.input);
        // Closing standard input marks the end for the case without a line end; the program could
        // otherwise wait for more.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        ASSERT_TRUE(out.endsWith("\n"));
        // Removes just the final newline. Trimming would hide stray blanks, which a settings file
        // would then hold.
        const QString stored = out.chopped(1);
        EXPECT_FALSE(stored.contains("pw")) << "the password is printed in clear";
        if (QString(c.kind) == "ftp") {
            // The printed text takes the password's place, the fifth field, after marker, host,
            // port and user. A "->" inside it would split the entry and make this comparison fail.
            EXPECT_EQ(ReadFtpSiteEntry("*T*->127.0.0.1->21->shop->" + stored + "->out->T->T").password, password);
        } else {
            i.writeIni("[Database]\nPassword=" + stored + "\n");
            EXPECT_EQ(DatabaseLogin::fromSettings(i.settings()).password, password);
        }
    }
}

// A key made by the program goes into a settings file through standard input only.
TEST(CommandLine, ANewLinkKeyEnciphersIntoTheFormATaskReadsBack)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    QString made;
    ASSERT_EQ(i.run({"--new-link-key"}, &made), 0);
    ASSERT_TRUE(made.endsWith("\n"));
    // The text is parsed with its line end still on, just as the program printed it.
    const std::optional<LinkKey> key = ParseLinkKeyText(made);
    ASSERT_TRUE(key) << "not a key: " << qPrintable(made);
    // Two calls must give different keys; a repeated one would mean that the key is not newly made
    // each time.
    QString another;
    ASSERT_EQ(i.run({"--new-link-key"}, &another), 0);
    EXPECT_NE(another, made);

    // The third case changes the character at index 3: an x becomes y and anything else becomes x,
    // so the text differs from the printed key whatever that is. The program must notice this one
    // wrong character.
    const struct {
        const char* what;
        QByteArray input;
        bool valid;
    } cases[] = {
        {"as printed", made.toLatin1(), true},
        {"without a line end", made.trimmed().toLatin1(), true},
        {"one character wrong", made.toLatin1().replace(3, 1, made[3] == 'x' ? "y" : "x"), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess process;
        i.start(process, {"--encipher-link-key"});
        process.write(c.input);
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // A refusal has exit status 1, nothing on standard output that a script might store, and
        // no echo of the input.
        if (!c.valid) {
            EXPECT_EQ(process.exitCode(), 1);
            EXPECT_TRUE(out.isEmpty());
            // The empty case is left out of this check, since contains() is true for an empty
            // text.
            EXPECT_FALSE(!c.input.isEmpty() && err.contains(QString::fromLatin1(c.input).trimmed().left(8)))
                << "the text read is echoed";
            continue;
        }
        ASSERT_EQ(process.exitCode(), 0) << qPrintable(err);
        const QString stored = out.trimmed();
        EXPECT_FALSE(stored.contains(made.left(8))) << "the key is printed in clear";
        // Completes the round trip: the key made, enciphered, stored and read back must equal the
        // one parsed at the start.
        i.writeIni("[3]\nProcessing_Link_Key=" + stored + "\n");
        EXPECT_EQ(ReadStoredLinkKey(i.settings().readText("3", "Processing_Link_Key")), key);
    }
}

TEST(CommandLine, HelpAndUnknownOptions)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    QString out, err;
    EXPECT_EQ(i.run({"--help"}, &out), 0);
    EXPECT_TRUE(out.contains("--headless") && out.contains("--run-task N") && out.contains("--from"))
        << qPrintable(out);
    // The message has to name the option as typed, so the user sees which one was refused.
    EXPECT_EQ(i.run({"--frobnicate"}, &out, &err), 2);
    EXPECT_TRUE(err.startsWith("Unknown option \"--frobnicate\"")) << qPrintable(err);
}

// The program prints the version text generated for this build: the project
// version, then git's description of the checkout when it is not a release.
TEST(CommandLine, VersionIsTheBuildsOwn)
{
    InstalledProgram i;
    ASSERT_TRUE(i.available()) << "the built program is not in the build folder";
    QString out, err;
    EXPECT_EQ(i.run({"--version"}, &out, &err), 0) << qPrintable(err);
    EXPECT_EQ(out.trimmed(), "vantreo " + vantreo::ProgramVersion());
    // Matches 1.4.0 as well as 1.4.0+git12.g3fa9c1e, with or without .dirty at its end.
    // 1.4.0.dirty does not match, as .dirty belongs to the optional git part.
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+(\+git\d+\.g[0-9a-f]+(\.dirty)?)?$)")
                    .match(vantreo::ProgramVersion())
                    .hasMatch())
        << qPrintable(vantreo::ProgramVersion());
}

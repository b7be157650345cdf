/*
 * Runs one task through RunTask and RunAndRecord with recorded steps in place of real transfers
 * and databases, and checks what was called, logged and stored. Bench writes the settings of task
 * 3, hands out its RunRequest and reads the logs back; the tests first arrange for steps to fail,
 * report or stop, then run. RunTask raises an Error when a step does or the run is stopped, while
 * RunAndRecord turns that into a RunOutcome and stores it. A failure can also stay in the
 * request's report with nothing raised, so both ways are tested.
 */
#include "RecordingTaskSteps.h"
#include "TestSupport.h"
#include "shell/Texts.h"
#include "tasks/TaskRunner.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Task 3 "Send" of the given processing type, with logging on.
struct Bench {
    explicit Bench(int processingType)
    {
        // Only task 3 gets a section although Total_Count is 3; tasks 1 and 2 stay without
        // settings.
        install.writeIni(QString("[Setting]\nLog_Events=1\nTotal_Count=3\n"
                                 "[3]\nGeneral_Task_Name=Send\nProcessing_Type=%1\n"
                                 "Processing_File_Dat_Prefix=_S1_____\nProcessing_File_Dat=3\n")
                             .arg(processingType));
    }
    RunRequest request(bool manual = false) { return MakeRunRequest(install.context(), 3, manual, "3.Send"); }
    // Returns the text of the Error that ended the run, or an empty string when none was raised. A
    // failure that a step only reports does not show here; it has to be read from the request's
    // report.
    QString run(bool manual = false)
    {
        RunRequest r = request(manual);
        if (stopBeforeStart)
            *r.stop = true;
        try {
            RunTask(install.context(), steps, r);
            return {};
        } catch (const Error& e) {
            return e.text();
        }
    }
    // Tests that set no clock rely on the installation's clock standing on 31 January 2024, the
    // date in the log names.
    QString mainLog() { return readFileText(install.dir() + "/Log/Task0000/File0000_20240131.log"); }
    QString taskLog() { return readFileText(install.dir() + "/Log/Task0003/File0003_20240131.log"); }

    TestInstallation install;
    RecordingTaskSteps steps;
    bool stopBeforeStart = false;
};

// The calls in the form steps.calls() records them. A call that fails is listed too, so the lists
// show what was attempted and in which order. The prefix and the last number in Out are the
// Processing_File_Dat settings that Bench writes.
const QString T = "TransferFiles(3, 3.Send)";
const QString Open = "ConnectTaskDatabases(3, open)";
const QString Close = "ConnectTaskDatabases(3, close)";
const QString In = "ProcessIn(3)";
const QString Out = "ProcessOut(3, _S1_____, 3)";

} // namespace

TEST(TaskRunner, StepOrderAndCleanUpPerProcessingType)
{
    struct Case {
        const char* name;
        int type;
        // Names of the steps that raise. "Open" raises when the databases are opened, and closing
        // them still works.
        QSet<QString> failing;
        // False lets opening return normally with databases that cannot be used. The run then
        // fails through its report, without an Error, and nothing is closed.
        bool databasesUsable;
        QStringList calls;
        QString error;
        // The counts come from transfer, import, export and close; opening adds none. A clean
        // process in makes four calls but pauses three times, and when its import raises only the
        // transfer and the close count, which gives two.
        size_t pauses; // 500 ms after each step that returned
        bool reportFailed = false;
    };
    // The two directions differ after a failed step: process in still imports when its transfer
    // failed and raises the transfer's error in the end, while process out sends nothing when its
    // export failed.
    const Case cases[] = {
        {"transfer only", 0, {}, true, {T}, "", 1},
        {"transfer only, failing", 0, {"TransferFiles"}, true, {T}, "TransferFiles failed", 0},
        {"process in", 1, {}, true, {T, Open, In, Close}, "", 3},
        {"process in, transfer fails: still imports", 1, {"TransferFiles"}, true, {T, Open, In, Close},
         "TransferFiles failed", 2},
        {"process in, import fails: still closes", 1, {"ProcessIn"}, true, {T, Open, In, Close}, "ProcessIn failed", 2},
        {"process in, databases unusable: the run fails", 1, {}, false, {T, Open}, "", 1, true},
        {"process in, open raises: closes what it may have opened", 1, {"Open"}, true, {T, Open, Close},
         "Open failed", 2},
        {"process out", 2, {}, true, {Open, Out, Close, T}, "", 3},
        {"process out, databases unusable: fails, sends nothing", 2, {}, false, {Open}, "", 0, true},
        {"process out, export fails: closes, sends nothing", 2, {"ProcessOut"}, true, {Open, Out, Close},
         "ProcessOut failed", 1},
        {"process out, open raises: closes, sends nothing", 2, {"Open"}, true, {Open, Close}, "Open failed", 1},
        {"unknown processing type", 7, {}, true, {}, "", 0},
    };
    for (const Case& c : cases) {
        Bench b(c.type);
        b.steps.failing = c.failing;
        b.steps.databasesUsable = c.databasesUsable;
        RunRequest r = b.request();
        QString error;
        try {
            RunTask(b.install.context(), b.steps, r);
        } catch (const Error& e) {
            error = e.text();
        }
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(r.report.failed(), c.reportFailed) << c.name;
        EXPECT_EQ(b.steps.calls(), c.calls) << c.name;
        EXPECT_EQ(b.install.pause.waits, std::vector<int>(c.pauses, 500)) << c.name;
    }
}

TEST(TaskRunner, ProcessOutThatReportsAFailureSendsNothing)
{
    // The export ran but could not make its file (a category's database was
    // not open, the disk was full): the transfer must not send a stale file.
    Bench b(2);
    // Reported and not raised, so RunTask must look at the report before it goes on to the
    // transfer.
    b.steps.onProcessOut = [](RunRequest& run) { run.report.fail("Cannot write File_S1_____0003.dat"); };
    RunRequest r = b.request();
    const RunOutcome outcome = RunAndRecord(b.install.context(), b.steps, r);
    EXPECT_EQ(b.steps.calls(), QStringList({Open, Out, Close}));
    EXPECT_EQ(outcome.result, RunOutcome::Result::Failed);
    EXPECT_TRUE(b.taskLog().contains("- Transfer Skipped: the export did not complete, nothing is sent"));
}

TEST(TaskRunner, StartLineAndBusyState)
{
    Bench automatic(0);
    automatic.run(false);
    EXPECT_TRUE(automatic.taskLog().contains("\"3.Send\" Start Run The Task"));
    EXPECT_TRUE(automatic.mainLog().contains("\"3.Send\" Start Run The Task"));
    // RunTask only switches the front end to busy. Going back to idle is not part of it, so the
    // list holds the single entry true.
    EXPECT_EQ(automatic.install.frontEnd.busyStates, std::vector<bool>{true});
    EXPECT_EQ(automatic.install.frontEnd.pictures, std::vector<TrayPicture>{TrayPicture::Running});

    Bench manual(0);
    manual.run(true);
    EXPECT_TRUE(manual.taskLog().contains("\"3.Send\" Start Run Selected Task"));
}

TEST(TaskRunner, StoppingSkipsTheRemainingStepsButStillCleansUp)
{
    // The run is asked to stop while Process Out exports: the databases
    // are closed, nothing more is sent, and the run reports the stop.
    Bench b(2);
    // The step itself returns normally after setting the flag, so it is RunTask that has to notice
    // the stop between the steps.
    b.steps.onProcessOut = [&](RunRequest& run) { *run.stop = true; };
    EXPECT_EQ(b.run(), Texts::RunStopped);
    EXPECT_EQ(b.steps.calls(), QStringList({Open, Out, Close}));

    // Set before the run begins, the flag must end it with the same error and without a single
    // step, not even opening or closing.
    Bench before(1);
    before.stopBeforeStart = true;
    EXPECT_EQ(before.run(), Texts::RunStopped);
    EXPECT_TRUE(before.steps.calls().isEmpty());
}

TEST(TaskRunner, EveryRunThatEndsRecordsItsOutcomeLastRunAndFinalLine)
{
    // The outcome is decided from what the steps did: an error raised or a
    // failure reported fails the run, failed items complete it with errors.
    struct Case {
        const char* name;
        std::function<void(Bench&)> arrange;
        RunOutcome::Result result;
        QString storedOutcome;
        QString detail;
        // The failing lines stop at "(see " because the path after it depends on the
        // installation's folder; it is checked on its own further down.
        QString finalLine;
        int exitCode;
        // The request allows 3 more tries. A clean run stores 0, while a run with failed items
        // keeps them just as a failed one does.
        int retriesLeft;
    };
    const QString errorFile = "/Log/Task0003/File0003_20240131.err";
    const Case cases[] = {
        {"clean", [](Bench&) {}, RunOutcome::Result::Completed, "Completed", "", "- Task Completed", 0, 0},
        {"a step raises", [](Bench& b) { b.steps.failing = {"TransferFiles"}; }, RunOutcome::Result::Failed,
         "Failed", "TransferFiles failed", "- Task Failed: TransferFiles failed (see ", 1, 3},
        {"a step reports a failure",
         [](Bench& b) {
             b.steps.onTransfer = [](RunRequest& run) { run.report.fail("Host ftp.example Login Refused"); };
         },
         RunOutcome::Result::Failed, "Failed", "Host ftp.example Login Refused",
         "- Task Failed: Host ftp.example Login Refused (see ", 1, 3},
        {"some items failed",
         [](Bench& b) {
             // Counts add up per noun: 1 file and 1 file make "2 files failed" although the
             // records come in between.
             b.steps.onTransfer = [](RunRequest& run) {
                 run.report.itemsFailed(1, "file");
                 run.report.itemsFailed(2, "record");
                 run.report.itemsFailed(1, "file");
             };
         },
         RunOutcome::Result::CompletedWithErrors, "Completed With Errors", "2 files failed, 2 records failed",
         "- Task Completed With Errors: 2 files failed, 2 records failed (see ", 3, 3},
    };
    for (const Case& c : cases) {
        Bench b(0);
        b.install.clock.set(QDateTime(QDate(2024, 1, 31), QTime(10, 15, 20)));
        c.arrange(b);
        RunRequest run = b.request();
        run.retriesAfter = 3;
        const RunOutcome outcome = RunAndRecord(b.install.context(), b.steps, run);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(ExitCodeFor(outcome.result), c.exitCode) << c.name;
        EXPECT_EQ(outcome.detail, c.detail) << c.name;
        const Settings& s = b.install.context().settings;
        // The same moment is stored twice, year first and day first, and both must carry the time
        // of the test clock.
        EXPECT_EQ(s.readText("3", "Last_Run_FormatDateTime"), "2024/01/31 10:15:20") << c.name;
        EXPECT_EQ(s.readText("3", "Last_Run"), "31/01/2024 10:15:20") << c.name;
        EXPECT_EQ(s.readText("3", "Last_Outcome"), c.storedOutcome) << c.name;
        EXPECT_EQ(s.readText("3", "Last_Outcome_Text"), c.detail) << c.name;
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(s.readInteger("3", "Retries_Left", -1), c.retriesLeft) << c.name;
        // Reading the stored text back must give the same result, and an outcome with an exit code
        // other than 0 must ask for attention.
        const StoredOutcome stored = ReadLastOutcome(s, 3);
        EXPECT_EQ(RunResultText(stored.result), c.storedOutcome) << c.name;
        EXPECT_EQ(stored.needsAttention(), c.exitCode != 0) << c.name;

        EXPECT_TRUE(b.taskLog().contains("\"3.Send\" " + c.finalLine)) << c.name << b.taskLog().toStdString();
        EXPECT_TRUE(b.mainLog().contains("\"3.Send\" " + c.finalLine)) << c.name;
        const QString errors = readFileText(b.install.dir() + errorFile);
        if (c.exitCode == 0) {
            EXPECT_TRUE(s.readText("3", "Last_Error_File").isEmpty()) << c.name;
            EXPECT_FALSE(errors.contains("Task ")) << c.name;
        } else {
            // The line names the task's error file, and goes there too.
            EXPECT_EQ(s.readText("3", "Last_Error_File"), b.install.dir() + errorFile) << c.name;
            EXPECT_TRUE(b.taskLog().contains("(see " + b.install.dir() + errorFile + ")")) << c.name;
            EXPECT_TRUE(errors.contains("\"3.Send\" " + c.finalLine)) << c.name;
        }
    }
}

TEST(TaskRunner, ARetryLogsItsNumberAndCountsDown)
{
    Bench b(0);
    b.steps.failing = {"TransferFiles"};
    RunRequest run = b.request();
    // The total in the log follows from these two numbers: retry 2 with 1 still to come gives
    // "Retry 2 of 3".
    run.retry = 2;
    run.retriesAfter = 1;
    RunAndRecord(b.install.context(), b.steps, run);
    EXPECT_TRUE(b.taskLog().contains("\"3.Send\" Start Run The Task (Retry 2 of 3)")) << b.taskLog().toStdString();
    EXPECT_EQ(b.install.context().settings.readInteger("3", "Retries_Left", -1), 1);
}

TEST(TaskRunner, StopDuringATransferIsRecordedAsStopped)
{
    // The transfer sends file by file and looks at the stop flag before each;
    // the stop comes after the first file (as SIGTERM would). The run must not
    // pass for complete: no last run, so the rest goes at the next due time.
    struct Case {
        const char* name;
        int processingType;
        QStringList calls;
    };
    const Case cases[] = {
        {"transfer only", 0, {T}},
        {"process in: no import after a stopped fetch", 1, {T}},
        {"process out: the export ran, the sending stopped", 2, {Open, Out, Close, T}},
    };
    for (const Case& c : cases) {
        Bench b(c.processingType);
        AppContext& ctx = b.install.context();
        int sent = 0;
        bool sawStop = false;
        // The first file is sent and sets the flag, the second pass sees it and returns, so sent
        // stays at 1. No error is raised here, which leaves RunTask to turn a quiet return into a
        // stop, even when the transfer is the last step.
        b.steps.onTransfer = [&](RunRequest& run) {
            for (int file = 1; file <= 3; ++file) {
                if (run.stopRequested()) {
                    sawStop = true;
                    return;
                }
                ++sent;
                if (file == 1)
                    *run.stop = true;
            }
        };
        RunRequest request = b.request();
        const RunOutcome outcome = RunAndRecord(ctx, b.steps, request);
        EXPECT_TRUE(sawStop) << c.name;
        EXPECT_EQ(sent, 1) << c.name;
        EXPECT_EQ(b.steps.calls(), c.calls) << c.name;
        EXPECT_EQ(outcome.result, RunOutcome::Result::Stopped) << c.name;
        EXPECT_EQ(outcome.error, Texts::RunStopped) << c.name;
        EXPECT_FALSE(ctx.settings.hasKey("3", "Last_Run_FormatDateTime")) << c.name;
        EXPECT_FALSE(ctx.settings.hasKey("3", "Last_Run")) << c.name;
        EXPECT_FALSE(b.mainLog().contains("Task Completed")) << c.name;
        EXPECT_TRUE(b.mainLog().contains("\"3.Send\" - Task Stopped")) << c.name;
        EXPECT_TRUE(b.taskLog().contains("\"3.Send\" - Task Stopped")) << c.name;
    }
}

TEST(TaskRunner, ACompletionThatCannotBeWrittenIsReportedAndLogged)
{
    Bench b(0);
    AppContext& ctx = b.install.context();
    RunRequest request = b.request();
    // Where the settings file was, a folder now stands: nothing can be written there.
    const QString ini = ctx.settings.path();
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkdir(ini));

    // RunAndRecord must return here and not raise: the failed write comes back as the outcome's
    // error although the steps themselves went well.
    const RunOutcome outcome = RunAndRecord(ctx, b.steps, request);
    EXPECT_TRUE(outcome.error.startsWith("Cannot write")) << outcome.error.toStdString();
    const QString errors = readFileText(b.install.dir() + "/Log/Task0003/File0003_20240131.err");
    EXPECT_TRUE(errors.contains("\"3.Send\" Cannot write")) << errors.toStdString();
}

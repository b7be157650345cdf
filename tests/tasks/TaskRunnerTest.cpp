#include "RecordingTaskSteps.h"
#include "TestSupport.h"
#include "shell/Texts.h"
#include "tasks/TaskRunner.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Task 3 "Send" of the given processing type, with logging on.
struct Bench {
    explicit Bench(int processingType)
    {
        install.writeIni(QString("[Setting]\nLog_Events=1\nTotal_Count=3\n"
                                 "[3]\nGeneral_Task_Name=Send\nProcessing_Type=%1\n"
                                 "Processing_File_Dat_Prefix=_S1_____\nProcessing_File_Dat=3\n")
                             .arg(processingType));
    }
    RunRequest request(bool manual = false) { return MakeRunRequest(install.context(), 3, manual, "3.Send"); }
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
    QString mainLog() { return readFileText(install.dir() + "/Log/Task0000/File0000_20240131.log"); }
    QString taskLog() { return readFileText(install.dir() + "/Log/Task0003/File0003_20240131.log"); }

    TestInstallation install;
    RecordingTaskSteps steps;
    bool stopBeforeStart = false;
};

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
        QSet<QString> failing;
        bool databasesUsable;
        QStringList calls;
        QString error;
        size_t pauses; // 500 ms after each step that returned
    };
    const Case cases[] = {
        {"transfer only", 0, {}, true, {T}, "", 1},
        {"transfer only, failing", 0, {"TransferFiles"}, true, {T}, "TransferFiles failed", 0},
        {"process in", 1, {}, true, {T, Open, In, Close}, "", 3},
        {"process in, transfer fails: still imports", 1, {"TransferFiles"}, true, {T, Open, In, Close},
         "TransferFiles failed", 2},
        {"process in, import fails: still closes", 1, {"ProcessIn"}, true, {T, Open, In, Close}, "ProcessIn failed", 2},
        {"process in, databases unusable", 1, {}, false, {T, Open}, "", 1},
        {"process in, open raises: closes what it may have opened", 1, {"Open"}, true, {T, Open, Close},
         "Open failed", 2},
        {"process out", 2, {}, true, {Open, Out, Close, T}, "", 3},
        {"process out, databases unusable: still sends", 2, {}, false, {Open, T}, "", 1},
        {"process out, export fails: closes and sends", 2, {"ProcessOut"}, true, {Open, Out, Close, T},
         "ProcessOut failed", 2},
        {"process out, export and send fail: the first error", 2, {"ProcessOut", "TransferFiles"}, true,
         {Open, Out, Close, T}, "ProcessOut failed", 1},
        {"unknown processing type", 7, {}, true, {}, "", 0},
    };
    for (const Case& c : cases) {
        Bench b(c.type);
        b.steps.failing = c.failing;
        b.steps.databasesUsable = c.databasesUsable;
        EXPECT_EQ(b.run(), c.error) << c.name;
        EXPECT_EQ(b.steps.calls(), c.calls) << c.name;
        EXPECT_EQ(b.install.pause.waits, std::vector<int>(c.pauses, 500)) << c.name;
    }
}

TEST(TaskRunner, StartLineAndBusyState)
{
    Bench automatic(0);
    automatic.run(false);
    EXPECT_TRUE(automatic.taskLog().contains("\"3.Send\" Start Run The Task"));
    EXPECT_TRUE(automatic.mainLog().contains("\"3.Send\" Start Run The Task"));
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
    b.steps.onProcessOut = [&](RunRequest& run) { *run.stop = true; };
    EXPECT_EQ(b.run(), Texts::RunStopped);
    EXPECT_EQ(b.steps.calls(), QStringList({Open, Out, Close}));

    Bench before(1);
    before.stopBeforeStart = true;
    EXPECT_EQ(before.run(), Texts::RunStopped);
    EXPECT_TRUE(before.steps.calls().isEmpty());
}

TEST(TaskRunner, CompletionIsRecordedAndLoggedOnlyForACompletedRun)
{
    Bench ok(0);
    ok.install.clock.set(QDateTime(QDate(2024, 1, 31), QTime(10, 15, 20)));
    RunRequest okRun = ok.request();
    const RunOutcome done = RunAndRecord(ok.install.context(), ok.steps, okRun);
    EXPECT_TRUE(done.error.isEmpty());
    const Settings& s = ok.install.context().settings;
    EXPECT_EQ(s.readText("3", "Last_Run_FormatDateTime"), "2024/01/31 10:15:20");
    EXPECT_EQ(s.readText("3", "Last_Run"), "31/01/2024 10:15:20");
    EXPECT_TRUE(ok.taskLog().contains("\"3.Send\" - Task Completed"));

    Bench failed(0);
    failed.steps.failing = {"TransferFiles"};
    RunRequest failedRun = failed.request();
    const RunOutcome broken = RunAndRecord(failed.install.context(), failed.steps, failedRun);
    EXPECT_EQ(broken.error, "TransferFiles failed");
    EXPECT_EQ(broken.result, RunOutcome::Result::Failed);
    EXPECT_FALSE(failed.install.context().settings.hasKey("3", "Last_Run_FormatDateTime"));
    EXPECT_FALSE(failed.install.context().settings.hasKey("3", "Last_Run"));
    EXPECT_FALSE(failed.mainLog().contains("Task Completed"));
    EXPECT_TRUE(failed.mainLog().contains("\"3.Send\" - Task Failed: TransferFiles failed"));
    EXPECT_TRUE(failed.taskLog().contains("\"3.Send\" - Task Failed: TransferFiles failed"));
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

    const RunOutcome outcome = RunAndRecord(ctx, b.steps, request);
    EXPECT_TRUE(outcome.error.startsWith("Cannot write")) << outcome.error.toStdString();
    const QString errors = readFileText(b.install.dir() + "/Log/Task0003/File0003_20240131.err");
    EXPECT_TRUE(errors.contains("\"3.Send\" Cannot write")) << errors.toStdString();
}

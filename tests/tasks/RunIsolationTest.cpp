// A run keeps what it started with, and its front-end calls reach the front end's thread.
#include "RecordingTaskSteps.h"
#include "TestSupport.h"
#include "definition/ProgramSettings.h"
#include "exchange/ProcessOut.h"
#include "exchange/StoreSettings.h"
#include "shell/QueuedFrontEnd.h"
#include "tasks/TaskScheduler.h"

#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

const char* kProcessOutTask = "[Setting]\nLog_Events=1\nTotal_Count=1\nCSV=|\n"
                              "[1]\nGeneral_Task_Name=Send\nProcessing_Type=2\nProcessing_Days=3\n"
                              "Processing_File_Dat_Prefix=_S1_____\nProcessing_File_Dat=1\n"
                              "Processing_Store_Code=S1\nProcessing_File_Store_Zone=0,0,-1,0\n";

} // namespace

TEST(RunIsolation, ManualProcessOutRunKeepsItsValuesWhileTheMainThreadReReadsTheSettings)
{
    TestInstallation install;
    install.writeIni(kProcessOutTask);
    AppContext& ctx = install.context();
    RecordingTaskSteps steps;
    QSemaphore exporting, settingsChanged;
    ProcessOutRequest export_;
    steps.onProcessOut = [&](RunRequest& run) {
        // Process Out names its files with the date suffix; the transfer of the same run sends them.
        run.datDateSuffix = "_20240303";
        exporting.release();
        settingsChanged.acquire();
        // What the export step takes from the run once the task was saved anew.
        export_ = MakeProcessOutRequest(run);
    };
    QString separator, suffix, choice;
    bool datedFiles = true;
    QDateTime from, to;
    steps.onTransfer = [&](RunRequest& run) {
        separator = run.separator;
        suffix = run.datDateSuffix;
        datedFiles = run.datDateTimeFiles;
        choice = run.manualRun.choice;
        from = run.manualRun.from;
        to = run.manualRun.to;
    };

    TaskScheduler scheduler(ctx, steps);
    scheduler.reloadAll();
    ManualRunOptions options;
    options.period = ManualRunOptions::Period::Chosen;
    options.from = QDate(2024, 3, 1);
    options.to = QDate(2024, 3, 3);
    ASSERT_EQ(scheduler.requestManualRun(1, options), ManualRunResult::Started);

    // While the run exports, the options are saved with another separator and dated files.
    ASSERT_TRUE(exporting.tryAcquire(1, 10000));
    ctx.settings.writeText("Setting", "CSV", ";");
    ctx.settings.writeText("Setting", "Dat_DateTime_Files", "1");
    ctx.settings.writeText("Setting", "Process_Out_SVRKIRREL_Summary", "1");
    // and the task with other days, store code and modes.
    ctx.settings.writeText("1", "Processing_Days", "9");
    ctx.settings.writeText("1", "Processing_Store_Code", "S9");
    ctx.settings.writeText("1", "Processing_File_Store_Zone", "-1,0,0,0");
    LoadProgramSettings(ctx);
    EXPECT_EQ(ctx.csv, ";");
    settingsChanged.release();
    ASSERT_TRUE(WaitFor([&] { return !scheduler.isRunning(); }));

    EXPECT_EQ(steps.calls(), QStringList({"ConnectTaskDatabases(1, open)", "ProcessOut(1, _S1_____, 1)",
                                          "ConnectTaskDatabases(1, close)", "TransferFiles(1, 1.Send)"}));
    EXPECT_EQ(separator, "|");
    EXPECT_FALSE(datedFiles);
    EXPECT_EQ(suffix, "_20240303");
    EXPECT_EQ(choice, "T");
    EXPECT_EQ(from, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(to, QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59)));
    EXPECT_EQ(export_.separator, "|");
    EXPECT_FALSE(export_.svrKirrelSummary);
    EXPECT_EQ(export_.definition.processingDays, 3);
    EXPECT_EQ(StoreSettingsOf(export_.definition).storeCode, "S1");
    const CategoryInfo& zone = Categories()[static_cast<size_t>(CategoryIndex("Store_Zone"))];
    EXPECT_EQ(export_.definition.categoryText(zone), "0,0,-1,0");

    // The next run starts with the values of that moment.
    steps.onProcessOut = nullptr;
    ASSERT_EQ(scheduler.requestManualRun(1), ManualRunResult::Started);
    ASSERT_TRUE(WaitFor([&] { return !scheduler.isRunning(); }));
    EXPECT_EQ(separator, ";");
    EXPECT_TRUE(datedFiles);
    EXPECT_EQ(suffix, "");
    // Asked for no period, the manual Process Out run takes the default one of that moment.
    const QDate today = install.clock.now().date();
    EXPECT_EQ(choice, "T");
    EXPECT_EQ(from, QDateTime(today.addDays(-9), QTime(0, 0)));
    EXPECT_EQ(to, QDateTime(today, QTime(23, 59, 59)));
}

namespace {

// Notes which thread each call arrives on.
class ThreadNotingFrontEnd final : public NullFrontEnd {
public:
    void showStatus(const QString&) override { note(); }
    void setTrayPicture(TrayPicture) override { note(); }
    void setBusy(bool busy) override
    {
        note();
        busyStates.push_back(busy);
    }
    void logLineWritten(const QString&) override { note(); }
    void showLogFile(const QString&) override { note(); }

    std::vector<bool> busyStates;
    QList<QThread*> threads;

private:
    void note() { threads << QThread::currentThread(); }
};

} // namespace

TEST(RunIsolation, FrontEndCallsOfARunArriveOnTheFrontEndsThread)
{
    QTemporaryDir dir;
    writeFileBytes(dir.path() + "/vantreo.ini", kProcessOutTask);
    ManualClock clock;
    RecordingPause pause;
    ThreadNotingFrontEnd frontEnd;
    QueuedFrontEnd queued(frontEnd);
    AppContext ctx(dir.path() + "/vantreo", clock, pause, queued, RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));
    LoadProgramSettings(ctx);

    RecordingTaskSteps steps;
    QThread* stepThread = nullptr;
    steps.onTransfer = [&](RunRequest&) {
        stepThread = QThread::currentThread();
        ctx.frontEnd.showStatus("sending");
    };
    TaskScheduler scheduler(ctx, steps);
    scheduler.reloadAll();
    ASSERT_EQ(scheduler.requestManualRun(1), ManualRunResult::Started);
    ASSERT_TRUE(WaitFor([&] { return !scheduler.isRunning(); }));

    ASSERT_NE(stepThread, nullptr);
    EXPECT_NE(stepThread, QThread::currentThread()); // the steps ran on the worker
    EXPECT_EQ(frontEnd.busyStates, std::vector<bool>({true, false}));
    ASSERT_FALSE(frontEnd.threads.isEmpty());
    for (QThread* thread : frontEnd.threads)
        EXPECT_EQ(thread, QThread::currentThread());
}

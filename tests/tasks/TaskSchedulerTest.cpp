/*
 * Drives a TaskScheduler tick by tick under a fake clock and checks when runs start, queue,
 * repeat, retry and stop. The fixture's start() writes the settings, builds the scheduler and
 * loads the tasks, so it has to come before the first tick; tickAt() then sets the time and ticks
 * once. A run goes on in another thread, where the recorded steps can hold it, so the tests wait
 * for it before they read the log, settings, list and finished signals it leaves.
 */
#include "RecordingTaskSteps.h"
#include "TestSupport.h"
#include "shell/Texts.h"
#include "tasks/TaskScheduler.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Builds the section of a task that is enabled and may run nearly all day. The extra lines must
// end in a newline, or the header of the next section would be glued to the last value. The values
// are filled in one after another, so a name must not hold a marker such as %3.
QString task(int n, const QString& name, int scheduleType, const QString& extra = {})
{
    return QString("[%1]\nGeneral_Task_Name=%2\nGeneral_Task_Disabled=0\nSchedule_Type=%3\n"
                   "Schedule_Auto_Run_Time_From=00:00\nSchedule_Auto_Run_Time_To=23:59\n%4")
        .arg(n)
        .arg(name)
        .arg(scheduleType)
        .arg(extra);
}

class TaskSchedulerTest : public ::testing::Test {
protected:
    void start(const QString& tasks, int count)
    {
        install.writeIni(QString("[Setting]\nLog_Events=1\nTotal_Count=%1\n").arg(count) + tasks);
        scheduler = std::make_unique<TaskScheduler>(install.context(), steps);
        // Each finished run adds its number and error, so a clean run of task 1 shows as "1:".
        QObject::connect(scheduler.get(), &TaskScheduler::runFinished,
                         [this](int n, bool, const QString& error) { finished << QString("%1:%2").arg(n).arg(error); });
        scheduler->reloadAll();
    }
    // Does not wait for a run that the tick starts. The date is fixed at 31 January 2024, which
    // mainLog() also has in its path; tests on another day set the clock themselves.
    void tickAt(const QTime& time)
    {
        install.clock.set(QDateTime(QDate(2024, 1, 31), time));
        scheduler->tick();
    }
    bool waitIdle() { return WaitFor([this] { return !scheduler->isRunning(); }); }
    QString mainLog() { return readFileText(install.dir() + "/Log/Task0000/File0000_20240131.log"); }
    const Settings& settings() { return install.context().settings; }

    ~TaskSchedulerTest() override
    {
        // A test that failed with a run still held must not hang the suite.
        if (scheduler && scheduler->isRunning())
            steps.release();
    }

    TestInstallation install;
    RecordingTaskSteps steps;
    std::unique_ptr<TaskScheduler> scheduler;
    QStringList finished;
};

} // namespace

TEST_F(TaskSchedulerTest, TimerTaskRunsRecordsItsCompletionAndIsReArmed)
{
    start(task(1, "Upload", 5, "Schedule_Timer=0\n"), 1);
    // The clock stands still while the run goes on, so its completion is recorded at 10:00:00 too
    // and the guard below counts from there: 59 seconds are too few, 60 are enough.
    tickAt(QTime(10, 0, 0));
    EXPECT_EQ(scheduler->runningTask(), 1);
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(steps.calls(), QStringList{"TransferFiles(1, 1.Upload)"});
    EXPECT_EQ(settings().readText("1", "Last_Run_FormatDateTime"), "2024/01/31 10:00:00");
    EXPECT_TRUE(mainLog().contains("\"1.Upload\" Start Run The Task"));
    EXPECT_TRUE(mainLog().contains("\"1.Upload\" - Task Completed"));
    EXPECT_EQ(scheduler->list().item(0).lastRun, "31/01/2024 10:00:00");
    EXPECT_TRUE(scheduler->table().slot(1).armed);
    EXPECT_EQ(install.frontEnd.busyStates, std::vector<bool>({true, false}));
    EXPECT_EQ(install.frontEnd.pictures.back(), TrayPicture::Idle);

    // The repeat guard holds it for just under a minute after its completion.
    tickAt(QTime(10, 0, 59));
    EXPECT_FALSE(scheduler->isRunning());
    tickAt(QTime(10, 1, 0));
    EXPECT_EQ(scheduler->runningTask(), 1);
    ASSERT_TRUE(waitIdle());
}

TEST_F(TaskSchedulerTest, TaskDueDuringAnotherRunIsQueuedOnceAndRunsRightAfter)
{
    // Task 1 runs long; the Daily task 2 falls due in its second meanwhile.
    start(task(1, "Long", 5, "Schedule_Timer=0\n") + task(2, "Daily", 1, "Schedule_Time=10:00\n"), 2);
    // Has to be set before the tick. The step of task 1 then waits for release(), and entered
    // tells that it has really begun.
    steps.blockTask = 1;
    tickAt(QTime(9, 59, 58));
    ASSERT_TRUE(steps.entered.tryAcquire(1, 10000));

    tickAt(QTime(9, 59, 59));
    tickAt(QTime(10, 0, 0)); // task 2's second
    tickAt(QTime(10, 0, 1));
    tickAt(QTime(10, 0, 2));
    EXPECT_EQ(scheduler->runningTask(), 1);
    // Task 2 was queued at 10:00:00 and is still listed once after two more ticks. Task 1, whose
    // timer is 0, is not queued behind itself.
    EXPECT_EQ(scheduler->queuedTasks(), std::vector<int>{2});

    // Operator commands that would interfere are refused meanwhile.
    EXPECT_EQ(scheduler->requestManualRun(2), ManualRunResult::Busy);
    EXPECT_FALSE(scheduler->suspendForDialog());

    steps.release();
    ASSERT_TRUE(WaitFor([this] { return finished.size() == 2; }));
    EXPECT_EQ(finished, QStringList({"1:", "2:"}));
    EXPECT_EQ(steps.calls(), QStringList({"TransferFiles(1, 1.Long)", "TransferFiles(2, 2.Daily)"}));
    const QString log = mainLog();
    EXPECT_LT(log.indexOf("\"1.Long\" - Task Completed"), log.indexOf("\"2.Daily\" Start Run The Task"));
}

TEST_F(TaskSchedulerTest, TimerCountdownAndBlinkingPicture)
{
    start(task(1, "Every10", 5, "Schedule_Timer=10\n"), 1);
    tickAt(QTime(10, 0, 0));
    // Ten minutes are 600 ticks and the first one already counts, so it leaves 599 seconds, shown
    // as 00:09:59.
    EXPECT_EQ(scheduler->list().item(0).nextRun(), "00:09:59");
    EXPECT_EQ(scheduler->list().item(0).picture, PictureArmed);
    tickAt(QTime(10, 0, 1));
    EXPECT_EQ(scheduler->list().item(0).nextRun(), "00:09:58");
    EXPECT_EQ(scheduler->list().item(0).picture, PictureArmedBlink);

    // With the two ticks above these make 599, the last at 10:09:58, so the run is one tick away.
    for (int s = 2; s < 599; ++s)
        tickAt(QTime(10, 0, 0).addSecs(s));
    EXPECT_FALSE(scheduler->isRunning());
    tickAt(QTime(10, 9, 59)); // the 600th tick
    EXPECT_EQ(scheduler->list().item(0).nextRun(), "00:00:00");
    EXPECT_EQ(scheduler->list().item(0).picture, PictureRunning);
    ASSERT_TRUE(waitIdle());
    // The line is refreshed and the countdown starts again.
    EXPECT_EQ(scheduler->list().item(0).nextRun(), "");
    EXPECT_EQ(scheduler->table().slot(1).tickCounter, 0);
}

TEST_F(TaskSchedulerTest, FailedRunIsLoggedRecordedAsFailedAndReArmed)
{
    start(task(1, "Upload", 5, "Schedule_Timer=0\n"), 1);
    steps.failing = {"TransferFiles"};
    tickAt(QTime(10, 0, 0));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(finished, QStringList{"1:TransferFiles failed"});
    // The attempt is recorded, so the repeat guard holds the next one back a minute.
    EXPECT_EQ(settings().readText("1", "Last_Run_FormatDateTime"), "2024/01/31 10:00:00");
    EXPECT_EQ(settings().readText("1", "Last_Outcome"), "Failed");
    EXPECT_EQ(scheduler->list().item(0).outcome, RunResultKind::Failed);
    EXPECT_TRUE(mainLog().contains("\"1.Upload\" - Task Failed: TransferFiles failed"));
    EXPECT_FALSE(mainLog().contains("Task Completed"));
    EXPECT_EQ(install.frontEnd.errors, QStringList{"\"1.Upload\" TransferFiles failed"});
    EXPECT_TRUE(scheduler->table().slot(1).armed);
    tickAt(QTime(10, 0, 30));
    EXPECT_FALSE(scheduler->isRunning());
}

TEST_F(TaskSchedulerTest, AFailingDailyTaskIsRetriedThreeTimesAndNoMore)
{
    // Daily at 08:30 whose database is missing: the due run and three retries,
    // five minutes apart (the default), then nothing until the next due time.
    start(task(1, "Receive", 1, "Schedule_Time=08:30\n"), 1);
    steps.onTransfer = [](RunRequest& run) { run.report.fail("the task's databases did not open"); };
    int runs = 0;
    // Sixty ticks half a minute apart, with each run waited for. With the first run at 08:30 and
    // retries five minutes apart, the third retry comes about 08:45, which leaves some fourteen
    // minutes of ticks that must start nothing.
    for (int minute = 30; minute <= 59; ++minute) {
        for (int second : {0, 30}) {
            tickAt(QTime(8, minute, second));
            if (scheduler->isRunning()) {
                ++runs;
                ASSERT_TRUE(waitIdle());
            }
        }
    }
    EXPECT_EQ(runs, 4);
    const QString log = mainLog();
    EXPECT_EQ(log.count("Start Run The Task"), 4);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(log.contains(QString("Start Run The Task (Retry %1 of 3)").arg(k))) << k;
    EXPECT_EQ(settings().readInteger("1", "Retries_Left", -1), 0);

    // A retry that completes ends the retries; the next due time starts afresh.
    steps.onTransfer = nullptr;
    // The clock is set directly because tickAt() stays on 31 January. No retries are left by now,
    // so this run comes from the next day's due time.
    install.clock.set(QDateTime(QDate(2024, 2, 1), QTime(8, 30, 0)));
    scheduler->tick();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(settings().readText("1", "Last_Outcome"), "Completed");
}

TEST_F(TaskSchedulerTest, RetriesFollowTheSettingAndNeverARunByHand)
{
    // Retry_Minutes=0: no retries at all.
    start(task(1, "Receive", 1, "Schedule_Time=08:30\n"), 1);
    // Written after the tasks were loaded, so the scheduler has to use the new value without a
    // reload.
    install.context().settings.writeInteger("Setting", "Retry_Minutes", 0);
    steps.failing = {"TransferFiles"};
    tickAt(QTime(8, 30, 0));
    ASSERT_TRUE(waitIdle());
    tickAt(QTime(8, 35, 0));
    tickAt(QTime(8, 40, 0));
    EXPECT_FALSE(scheduler->isRunning());

    // A run by hand that fails is the operator's to look at: no retries follow.
    install.context().settings.writeInteger("Setting", "Retry_Minutes", 1);
    ASSERT_EQ(scheduler->requestManualRun(1), ManualRunResult::Started);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(settings().readInteger("1", "Retries_Left", -1), 0);
    // Ten minutes after the failed run by hand, with one minute between retries, a retry would
    // long be due.
    tickAt(QTime(8, 50, 0));
    EXPECT_FALSE(scheduler->isRunning());
}

TEST_F(TaskSchedulerTest, ManualRunOfADisabledProcessOutTaskWithAChosenPeriod)
{
    start(task(1, "Send", 6, "General_Task_Disabled=1\nProcessing_Type=2\n"), 1);
    QString choiceSeen;
    QDateTime fromSeen, toSeen;
    // The handler runs in the run's own thread, so the captured values are read only after
    // waitIdle().
    steps.onProcessOut = [&](RunRequest& run) {
        choiceSeen = run.manualRun.choice;
        fromSeen = run.manualRun.from;
        toSeen = run.manualRun.to;
    };
    ManualRunOptions options;
    options.period = ManualRunOptions::Period::Chosen;
    options.from = QDate(2024, 3, 1);
    options.to = QDate(2024, 3, 3);
    EXPECT_EQ(scheduler->requestManualRun(1, options), ManualRunResult::Started);
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(choiceSeen, "T");
    EXPECT_EQ(fromSeen, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // The options hold only dates; the period reaches from midnight of the first day to the last
    // second of the last.
    EXPECT_EQ(toSeen, QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59)));
    EXPECT_TRUE(mainLog().contains("\"1.Send\" Start Run Selected Task"));
    EXPECT_TRUE(settings().hasKey("1", "Last_Run_FormatDateTime"));
    EXPECT_FALSE(scheduler->table().slot(1).armed); // disarmed again by the full refresh
}

TEST_F(TaskSchedulerTest, ManualRunCancelledOrOfUnknownTypeRunsNothing)
{
    start(task(1, "Send", 6, "Processing_Type=2\n") + task(2, "Odd", 9), 2);
    ManualRunOptions cancel;
    cancel.period = ManualRunOptions::Period::Cancelled;
    // Three ways to be turned down: the operator cancels, schedule type 9 is unknown, and number 3
    // lies past Total_Count=2. None of them may leave a line in the log.
    EXPECT_EQ(scheduler->requestManualRun(1, cancel), ManualRunResult::Cancelled);
    EXPECT_EQ(scheduler->requestManualRun(2), ManualRunResult::NotRunnable);
    EXPECT_EQ(scheduler->requestManualRun(3), ManualRunResult::NotDefined);
    EXPECT_FALSE(scheduler->isRunning());
    EXPECT_TRUE(steps.calls().isEmpty());
    EXPECT_EQ(mainLog(), "");
}

TEST_F(TaskSchedulerTest, ShutdownLetsTheRunInProgressEndAtASafePointAndDropsTheQueue)
{
    start(task(1, "Receive", 5, "Schedule_Timer=0\nProcessing_Type=1\n") + task(2, "Next", 5, "Schedule_Timer=0\n"),
          2);
    bool stopped = false;
    QObject::connect(scheduler.get(), &TaskScheduler::stopped, [&] { stopped = true; });
    steps.blockTask = 1;
    // Both tasks are due in this one second: task 1 starts and task 2 waits in the queue.
    tickAt(QTime(10, 0, 0));
    ASSERT_TRUE(steps.entered.tryAcquire(1, 10000));
    EXPECT_EQ(scheduler->queuedTasks(), std::vector<int>{2});

    // The run is asked to stop while its transfer is held. shutdown() returns without waiting, and
    // stopped is emitted only after release() lets the transfer end, so waiting for it any earlier
    // would fail.
    scheduler->stopRun();
    scheduler->shutdown();
    EXPECT_FALSE(stopped);
    steps.release();
    ASSERT_TRUE(WaitFor([&] { return stopped; }));

    // Task 1 fetched its files but did not import; task 2 never ran.
    EXPECT_EQ(steps.calls(), QStringList{"TransferFiles(1, 1.Receive)"});
    EXPECT_EQ(finished, QStringList{QString("1:") + Texts::RunStopped});
    EXPECT_TRUE(install.frontEnd.errors.isEmpty()) << "a message about the stop would hold the quit";
    tickAt(QTime(10, 0, 5));
    EXPECT_FALSE(scheduler->isRunning());
}

TEST_F(TaskSchedulerTest, UnreadableCompletionIsReportedOnceAndNothingRuns)
{
    // A last run that cannot be read must not count as none, or this task with its timer of 0
    // would start at once. The second tick must not repeat the message.
    start(task(1, "Upload", 5, "Schedule_Timer=0\nLast_Run_FormatDateTime=soon\n"), 1);
    tickAt(QTime(10, 0, 0));
    tickAt(QTime(10, 0, 1));
    EXPECT_FALSE(scheduler->isRunning());
    EXPECT_EQ(install.frontEnd.errors.size(), 1);
    EXPECT_TRUE(readFileText(install.dir() + "/Log/Task0001/File0001_20240131.err").contains("soon"));
}

TEST_F(TaskSchedulerTest, SuspendedTasksDoNotTickUntilResumed)
{
    start(task(1, "Upload", 5, "Schedule_Timer=0\n"), 1);
    ASSERT_TRUE(scheduler->suspendForDialog());
    tickAt(QTime(10, 0, 0));
    EXPECT_FALSE(scheduler->isRunning());
    scheduler->resumeAfterDialog();
    tickAt(QTime(10, 0, 1));
    EXPECT_EQ(scheduler->runningTask(), 1);
    ASSERT_TRUE(waitIdle());
}

TEST_F(TaskSchedulerTest, RepeatGuardMeasuresRealTimeWhenTheClockGoesBack)
{
    // Berlin, 27 October 2024: at 03:00 summer time the clock goes back to
    // 02:00, so 02:10:30 comes twice, an hour apart.
    start(task(1, "Upload", 5, "Schedule_Timer=0\n"), 1);
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // Takes UTC so that each moment is unambiguous: 00:10:40 is 02:10:40 summer time, and 01:10:30
    // is 02:10:30 winter time.
    const auto tickAtUtc = [&](int h, int m, int s) {
        install.clock.set(QDateTime(QDate(2024, 10, 27), QTime(h, m, s), Qt::UTC).toTimeZone(berlin));
        scheduler->tick();
    };
    tickAtUtc(0, 10, 0); // 02:10:00 summer time
    ASSERT_EQ(scheduler->runningTask(), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(settings().readText("1", "Last_Run_FormatDateTime"), "2024/10/27 02:10:00");

    tickAtUtc(0, 10, 40); // 02:10:40 summer time: 40 seconds on
    EXPECT_FALSE(scheduler->isRunning());
    // Comparing wall times would give 30 seconds since 02:10:00 and hold the task back; in real
    // time 3630 seconds have passed.
    tickAtUtc(1, 10, 30); // 02:10:30 winter time: an hour on
    EXPECT_EQ(scheduler->runningTask(), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(settings().readText("1", "Last_Run_FormatDateTime"), "2024/10/27 02:10:30");

    // The stored 02:10:30 names no zone. Taken for the first of the two it would seem an hour old,
    // and the task would start here after only 59 seconds.
    tickAtUtc(1, 11, 29); // 59 seconds on
    EXPECT_FALSE(scheduler->isRunning());
    tickAtUtc(1, 11, 30);
    EXPECT_EQ(scheduler->runningTask(), 1);
    ASSERT_TRUE(waitIdle());
}

TEST_F(TaskSchedulerTest, StoppedRunIsNotRecordedAsCompleted)
{
    start(task(1, "Upload", 5, "Schedule_Timer=0\n"), 1);
    // The transfer returns normally with the flag set, so the run has to be judged by the flag and
    // not by errors alone.
    steps.onTransfer = [](RunRequest& run) { *run.stop = true; };
    tickAt(QTime(10, 0, 0));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(finished, QStringList{QString("1:") + Texts::RunStopped});
    EXPECT_FALSE(settings().hasKey("1", "Last_Run_FormatDateTime"));
    EXPECT_TRUE(mainLog().contains("\"1.Upload\" - Task Stopped"));
    EXPECT_FALSE(mainLog().contains("Task Completed"));
}

/*
 * Checks the status lines made for a service manager and the moments at which they are sent. The
 * text functions are called directly, while the fixture joins a real scheduler with one timer task
 * to a notifier whose link keeps messages in a list. Time stands still on the installation's clock
 * until a test moves it, and the task's step blocks until it is released, so a test decides when a
 * run is under way. Fixture tests call start() and then ready(), set `next` or `progress`, drive
 * ticks and compare what take() returns. The last test leaves the notifier out and asks a ticking
 * scheduler for its next due task.
 */
#include "RecordingTaskSteps.h"
#include "TestSupport.h"
#include "app/ServiceNotifier.h"
#include "app/SystemdLink.h"
#include "tasks/TaskScheduler.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class RecordingLink final : public ServiceManagerLink {
public:
    void notify(const QByteArray& message) override { messages << QString::fromUtf8(message); }
    // The messages since the last call.
    QStringList take() { return std::exchange(messages, {}); }
    QStringList messages;
};

class ServiceNotifierTest : public ::testing::Test {
protected:
    void start(std::chrono::milliseconds watchdog)
    {
        install.writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Name=Send sales\nGeneral_Task_Disabled=0\n"
                         "Schedule_Type=5\nSchedule_Timer=0\n"
                         "Schedule_Auto_Run_Time_From=00:00\nSchedule_Auto_Run_Time_To=23:59\n");
        // Task 1 waits inside its step until steps.release(), so the "running" state lasts as long
        // as a test needs it.
        steps.blockTask = 1;
        scheduler = std::make_unique<TaskScheduler>(install.context(), steps);
        // Both callbacks read the fixture's members when they are called, so assigning to
        // `progress` or `next` after start() changes the notifier's next answer. The counter shows
        // whether the due time was asked for again or remembered.
        notifier = std::make_unique<ServiceNotifier>(
            install.context(), *scheduler, link, [this] { return progress; },
            [this] {
                ++nextDueAsked;
                return next;
            },
            watchdog);
        scheduler->reloadAll();
    }
    // A failed ASSERT leaves the test with the step still blocked. Releasing it here, before the
    // members are destroyed, lets the run end while the scheduler and steps still exist. The null
    // check covers a test that never called start().
    ~ServiceNotifierTest() override
    {
        if (scheduler && scheduler->isRunning())
            steps.release();
    }

    TestInstallation install;
    RecordingTaskSteps steps;
    RecordingLink link;
    QString progress;
    std::optional<NextDueTask> next;
    int nextDueAsked = 0;
    // The scheduler and notifier come last because members are destroyed in reverse order: the
    // notifier goes before the scheduler it was given, and both go before link, steps and install.
    std::unique_ptr<TaskScheduler> scheduler;
    std::unique_ptr<ServiceNotifier> notifier;
};

} // namespace

TEST(ServiceStatusText, RunningAndIdleLines)
{
    // The day of `now` decides the form of the due time: 10:40 on the same day shows the time
    // alone, 00:15 on the next day also needs the date.
    const QDateTime now(QDate(2024, 1, 31), QTime(10, 5));
    struct Case {
        QString text;
        QString expected;
    };
    const std::vector<Case> cases{
        {RunningServiceStatus("3.Send sales", ""), "running 3.Send sales"},
        {RunningServiceStatus("3.Send sales", "[Processing Out MAS_STOCK] 45% 90/200"),
         "running 3.Send sales: Processing Out MAS_STOCK 45% 90/200"},
        // A transfer's three lines become one.
        {RunningServiceStatus("4.Fetch", "[Total] 50% \r\n[Source] /in/a.dat \r\n[Destination] /out"),
         "running 4.Fetch: Total 50% Source /in/a.dat Destination /out"},
        {IdleServiceStatus(NextDueTask{"5.Receive", QDateTime(QDate(2024, 1, 31), QTime(10, 40))}, now),
         "idle, next 5.Receive at 10:40"},
        {IdleServiceStatus(NextDueTask{"5.Receive", QDateTime(QDate(2024, 2, 1), QTime(0, 15))}, now),
         "idle, next 5.Receive at 2024-02-01 00:15"},
        {IdleServiceStatus(std::nullopt, now), "idle, no task due"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
    // A long progress text is cut: systemctl shows the status on one line.
    EXPECT_LE(RunningServiceStatus("1.A", QString(500, 'x')).size(), 200);
}

TEST(ServiceStatusText, SystemdIsRecognisedByItsVariables)
{
    const std::vector<std::pair<QString, bool>> cases{
        {"NOTIFY_SOCKET", true}, {"JOURNAL_STREAM", true}, {"INVOCATION_ID", true}, {"HOME", false}};
    for (const auto& [name, expected] : cases) {
        // Starts empty instead of copying the system environment, so variables of the machine
        // running the tests cannot decide the result.
        QProcessEnvironment environment;
        environment.insert(name, "x");
        EXPECT_EQ(StartedBySystemd(environment), expected) << name.toStdString();
    }
    EXPECT_FALSE(StartedBySystemd(QProcessEnvironment()));
}

TEST_F(ServiceNotifierTest, ReadyStatusWhileRunningAndStopping)
{
    start(std::chrono::milliseconds(0));
    next = NextDueTask{"1.Send sales", QDateTime(QDate(2024, 1, 31), QTime(10, 40))};
    notifier->ready();
    EXPECT_EQ(link.take(), QStringList{"READY=1\nSTATUS=idle, next 1.Send sales at 10:40"});
    // Unchanged: nothing is sent, and without a watchdog no ping either.
    notifier->tick();
    EXPECT_TRUE(link.take().isEmpty());

    // The run's start shows at once; its progress at the next tick.
    install.clock.set(QDateTime(QDate(2024, 1, 31), QTime(10, 40)));
    scheduler->tick();
    // The step runs on another thread; this waits up to ten seconds until it has been entered, and
    // only then is the run's state certain.
    ASSERT_TRUE(steps.entered.tryAcquire(1, 10000));
    EXPECT_EQ(link.take(), QStringList{"STATUS=running 1.Send sales"});
    progress = "[Processing Out MAS_STOCK] 45% 90/200";
    notifier->tick();
    EXPECT_EQ(link.take(), QStringList{"STATUS=running 1.Send sales: Processing Out MAS_STOCK 45% 90/200"});

    // The end of the run brings the next due time, worked out anew.
    progress.clear();
    notifier->tick();
    EXPECT_EQ(link.take(), QStringList{"STATUS=running 1.Send sales"});
    // Both the count and the new due time are set before the release, because the end of the run
    // asks for the next task without waiting for a tick.
    const int askedBefore = nextDueAsked;
    next = NextDueTask{"1.Send sales", QDateTime(QDate(2024, 1, 31), QTime(10, 41))};
    steps.release();
    ASSERT_TRUE(WaitFor([this] { return !scheduler->isRunning(); }));
    EXPECT_GT(nextDueAsked, askedBefore);
    EXPECT_EQ(link.take(), QStringList{"STATUS=idle, next 1.Send sales at 10:41"});

    notifier->stopping();
    EXPECT_EQ(link.take(), QStringList{"STOPPING=1\nSTATUS=stopping"});
}

TEST_F(ServiceNotifierTest, StoppingNamesTheRunItWaitsFor)
{
    start(std::chrono::milliseconds(0));
    notifier->ready();
    EXPECT_EQ(link.take(), QStringList{"READY=1\nSTATUS=idle, no task due"});
    install.clock.set(QDateTime(QDate(2024, 1, 31), QTime(10, 40)));
    scheduler->tick();
    ASSERT_TRUE(steps.entered.tryAcquire(1, 10000));
    // Drops the "running" message, so that the next comparison sees only what stopping() sends.
    link.take();
    notifier->stopping();
    EXPECT_EQ(link.take(), QStringList{"STOPPING=1\nSTATUS=stopping, waiting for 1.Send sales to reach a safe point"});
    steps.release();
    ASSERT_TRUE(WaitFor([this] { return !scheduler->isRunning(); }));
    // The end of the run changes the status only; STOPPING=1 is not sent a second time.
    EXPECT_EQ(link.take(), QStringList{"STATUS=stopping"});
}

TEST_F(ServiceNotifierTest, WatchedServicePingsOnEveryTick)
{
    start(std::chrono::milliseconds(400));
    notifier->ready();
    link.take();
    notifier->tick();
    notifier->tick();
    // The status is unchanged, so each tick sends its ping alone, without a STATUS line.
    EXPECT_EQ(link.take(), QStringList({"WATCHDOG=1", "WATCHDOG=1"}));
}

TEST_F(ServiceNotifierTest, NextDueIsWorkedOutAgainOnceItsMomentPassed)
{
    start(std::chrono::milliseconds(0));
    next = NextDueTask{"1.Send sales", QDateTime(QDate(2024, 1, 31), QTime(10, 0, 30))};
    notifier->ready();
    const int asked = nextDueAsked;
    notifier->tick();
    EXPECT_EQ(nextDueAsked, asked); // still ahead, and less than a minute old
    next = NextDueTask{"1.Send sales", QDateTime(QDate(2024, 1, 31), QTime(11, 0))};
    // One second past the remembered 10:00:30, so the old answer no longer holds.
    install.clock.set(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 31)));
    notifier->tick();
    EXPECT_EQ(nextDueAsked, asked + 1);
    // The message of ready() was not taken and is still in the list, so only the newest one is
    // compared.
    EXPECT_EQ(link.take().last(), "STATUS=idle, next 1.Send sales at 11:00");
}

TEST(NextDueTask, ATimerTaskCountsTheSecondsTheSchedulerHasSlept)
{
    TestInstallation install;
    install.writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Name=Send sales\nGeneral_Task_Disabled=0\n"
                     "Schedule_Type=5\nSchedule_Timer=10\n"
                     "Schedule_Auto_Run_Time_From=00:00\nSchedule_Auto_Run_Time_To=23:59\n");
    const QDate day(2024, 1, 31);
    install.clock.set(QDateTime(day, QTime(10, 0, 30)));
    RecordingTaskSteps steps;
    TaskScheduler scheduler(install.context(), steps);
    scheduler.reloadAll();
    scheduler.startTicking();
    ASSERT_EQ(scheduler.plannedTick(), QDateTime(day, QTime(10, 1, 30)));
    // Asked between two wakes, the task still falls due ten minutes after it was armed.
    install.clock.set(QDateTime(day, QTime(10, 1, 20)));
    const std::optional<NextDueTask> next = NextDueTaskOf(scheduler, install.context());
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->caption, "1.Send sales");
    // Armed at 10:00:30 plus ten minutes gives 10:10:30. Counting ten full minutes from the
    // question at 10:01:20 would give 10:11:20, losing the 50 seconds already slept.
    EXPECT_EQ(next->at, QDateTime(day, QTime(10, 10, 30)));
}

/*
 * Drives a TaskScheduler over a span of fake time in two ways and compares the results. A
 * SleepCase supplies the task sections, the start, the length and an optional set-up of the steps;
 * a Trial turns it into an installation of its own with one scheduler and notes the runs that
 * start. One Trial is ticked second by second, the other at the moments its plannedTick() names.
 * The clock has to be set before a tick, since tick() takes no time itself. A last test pins
 * single planned moments.
 */
#include "RecordingTaskSteps.h"
#include "TestSupport.h"
#include "tasks/TaskScheduler.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

// While no view shows the task list the scheduler sleeps between the seconds
// it needs. Each case runs the same tasks over the same span twice: ticked
// every second as a shown list is, and woken only at the seconds the scheduler
// plans. Both must start the same runs at the same seconds and end with the
// same Timer counters and countdowns.

namespace {

// Builds the ini section of task n, named T1, T2 and so on. The window must be two times joined by
// a dash: without one, ends.at(1) would be out of range. The last arg call fills %3, %4 and %5
// together, so "10:05-10:20" becomes From=10:05 and To=10:20.
QString task(int n, int scheduleType, const QString& window, const QString& extra)
{
    const QStringList ends = window.split('-');
    return QString("[%1]\nGeneral_Task_Name=T%1\nGeneral_Task_Disabled=0\nSchedule_Type=%2\n"
                   "Schedule_Auto_Run_Time_From=%3\nSchedule_Auto_Run_Time_To=%4\n%5\n")
        .arg(n)
        .arg(scheduleType)
        .arg(ends.at(0), ends.at(1), extra);
}

struct SleepCase {
    const char* name;
    QStringList tasks;
    QDateTime start;
    int seconds;
    std::function<void(RecordingTaskSteps&)> prepare;
};

// Takes the time in UTC and gives the same instant in Berlin local time, because a local time
// names two instants in the hour that comes twice.
QDateTime berlin(const QDate& day, const QTime& utc)
{
    return QDateTime(day, utc, Qt::UTC).toTimeZone(QTimeZone("Europe/Berlin"));
}

void failTask(RecordingTaskSteps& steps, int failing)
{
    steps.onTransfer = [failing](RunRequest& run) {
        if (run.task == failing)
            run.report.fail("the task's databases did not open");
    };
}

// The first Berlin case runs 100 minutes from 01:00 on 31 March to 03:40 summer time, so 02:30 and
// 02:45 never come. The second runs 180 minutes from 01:30 summer time on 27 October to 03:30
// winter time, so 02:15 and 02:40 come twice.
std::vector<SleepCase> cases()
{
    const QDateTime morning(QDate(2024, 1, 31), QTime(10, 0, 0));
    return {
        {"timer tasks inside and across their run window",
         {task(1, 5, "00:00-23:59", "Schedule_Timer=2"), task(2, 5, "10:05-10:20", "Schedule_Timer=7"),
          task(3, 5, "10:30-10:40", "Schedule_Timer=1")},
         morning, 45 * 60, {}},
        {"every day schedule, one of them outside its window",
         {task(1, 1, "00:00-23:59", "Schedule_Time=10:03:17"),
          task(2, 2, "00:00-23:59", "Schedule_Time=10:10\nSchedule_Day_Wed=1"),
          task(3, 3, "10:00-10:30", "Schedule_Time=10:12\nSchedule_Day=31"),
          task(4, 0, "00:00-23:59", "Schedule_Time=10:15\nSchedule_Date=2024/01/31"),
          task(5, 4, "00:00-23:59", "Schedule_Time=10:20\nSchedule_Day=31\nSchedule_Month=1"),
          task(6, 1, "11:00-12:00", "Schedule_Time=10:25"), task(7, 2, "00:00-23:59", "Schedule_Time=10:05")},
         morning, 30 * 60, {}},
        {"retries of a failing task and a timer of no minutes",
         {task(1, 1, "00:00-23:59", "Schedule_Time=10:01:00"), task(2, 5, "10:02-10:04", "Schedule_Timer=0"),
          task(3, 2, "10:00-10:12", "Schedule_Time=10:02\nSchedule_Day_Wed=1")},
         morning, 25 * 60, [](RecordingTaskSteps& steps) {
             steps.onTransfer = [](RunRequest& run) {
                 if (run.task != 2)
                     run.report.fail("the task's databases did not open");
             };
         }},
        {"the day the clock skips an hour",
         {task(1, 1, "00:00-23:59", "Schedule_Time=02:30:00"), task(2, 5, "00:00-23:59", "Schedule_Timer=25"),
          task(3, 2, "00:00-23:59", "Schedule_Time=02:45\nSchedule_Day_Sun=1")},
         berlin(QDate(2024, 3, 31), QTime(0, 0, 0)), 100 * 60, {}},
        {"the day the clock repeats an hour",
         {task(1, 1, "00:00-23:59", "Schedule_Time=02:15:00"), task(2, 5, "00:00-23:59", "Schedule_Timer=40"),
          task(3, 3, "00:00-23:59", "Schedule_Time=02:40\nSchedule_Day=27")},
         berlin(QDate(2024, 10, 26), QTime(23, 30, 0)), 180 * 60,
         [](RecordingTaskSteps& steps) { failTask(steps, 3); }},
    };
}

// One scheduler over the case's span; what it started, and its state at the end.
struct Trial {
    TestInstallation install;
    RecordingTaskSteps steps;
    std::unique_ptr<TaskScheduler> scheduler;
    QStringList runs;

    explicit Trial(const SleepCase& c)
    {
        install.writeIni(QString("[Setting]\nLog_Events=1\nTotal_Count=%1\n").arg(c.tasks.size()) + c.tasks.join(""));
        if (c.prepare)
            c.prepare(steps);
        install.clock.set(c.start);
        scheduler = std::make_unique<TaskScheduler>(install.context(), steps);
        // Noted in UTC, because local time cannot tell the first 02:15 of the repeated hour from
        // the second.
        QObject::connect(scheduler.get(), &TaskScheduler::runStarted, [this](int n, bool) {
            runs << QString("%1 at %2").arg(n).arg(install.clock.now().toUTC().toString(Qt::ISODate));
        });
        scheduler->reloadAll();
    }
    ~Trial()
    {
        if (scheduler && scheduler->isRunning())
            steps.release();
    }

    // Ticks once and waits until nothing runs, so that a run never spans two ticks and ends at the
    // clock time it began. False means the wait gave up.
    bool tickAt(const QDateTime& moment)
    {
        install.clock.set(moment.addMSecs(20));
        scheduler->tick();
        return WaitFor([this] { return !scheduler->isRunning(); });
    }

    QStringList state() const
    {
        QStringList lines;
        for (int n = 1; n <= scheduler->table().taskCount(); ++n)
            lines << QString("%1: counter %2, countdown \"%3\"")
                         .arg(n)
                         .arg(scheduler->table().slot(n).tickCounter)
                         .arg(scheduler->list().item(n - 1).nextRun());
        return lines;
    }
};

class SleepingSchedulerTest : public ::testing::TestWithParam<SleepCase> {};

} // namespace

TEST_P(SleepingSchedulerTest, RunsAsIfTickedEverySecond)
{
    const SleepCase& c = GetParam();
    const QDateTime end = c.start.addSecs(c.seconds);

    Trial everySecond(c);
    everySecond.scheduler->setListShown(true);
    for (int s = 1; s <= c.seconds; ++s)
        ASSERT_TRUE(everySecond.tickAt(c.start.addSecs(s))) << s;

    Trial sleeping(c);
    sleeping.scheduler->startTicking();
    int wakes = 0;
    // The next wake is asked for only after the last run has ended, since a finished run can
    // change what is due.
    for (;;) {
        const std::optional<QDateTime> wake = sleeping.scheduler->plannedTick();
        ASSERT_TRUE(wake.has_value());
        if (*wake > end)
            break;
        ASSERT_TRUE(sleeping.tickAt(*wake));
        ++wakes;
    }
    // The last wake can fall short of the end, so one more tick there brings the counters and
    // countdowns to the same second as the other trial's.
    ASSERT_TRUE(sleeping.tickAt(end));

    // Two empty lists would compare equal, so the trial ticked every second must have started
    // something.
    EXPECT_FALSE(everySecond.runs.isEmpty());
    EXPECT_EQ(sleeping.runs, everySecond.runs);
    EXPECT_EQ(sleeping.state(), everySecond.state());
    EXPECT_EQ(sleeping.steps.calls(), everySecond.steps.calls());
    // At least once a minute, and far less often than every second.
    EXPECT_GE(wakes, c.seconds / 61);
    // For the case of 45 minutes, 2700 seconds, the two limits allow 44 to 269 wakes.
    EXPECT_LT(wakes, c.seconds / 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, SleepingSchedulerTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so each
                             // run of other characters becomes one underscore: "the day the clock
                             // skips an hour" turns into the_day_the_clock_skips_an_hour.
                             return QString(info.param.name)
                                 .replace(QRegularExpression("[^A-Za-z0-9]+"), "_")
                                 .toStdString();
                         });

TEST(SleepingScheduler, ShownListTicksEverySecondAndAHiddenOneSleepsToTheDueSecond)
{
    TestInstallation install;
    RecordingTaskSteps steps;
    install.writeIni("[Setting]\nTotal_Count=1\n" + task(1, 1, "00:00-23:59", "Schedule_Time=10:00:40"));
    // Starting half a second past shows that the plan lands on the whole second 10:00:40 and not
    // on 10:00:40.500.
    install.clock.set(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0, 500)));
    TaskScheduler scheduler(install.context(), steps);
    scheduler.reloadAll();
    scheduler.startTicking();
    EXPECT_EQ(scheduler.plannedTick(), QDateTime(QDate(2024, 1, 31), QTime(10, 0, 40)));
    scheduler.setListShown(true);
    // While the list is shown no sleep is planned, so the optional is empty. Hiding it plans anew
    // without a tick in between.
    EXPECT_EQ(scheduler.plannedTick(), std::nullopt);
    scheduler.setListShown(false);
    EXPECT_EQ(scheduler.plannedTick(), QDateTime(QDate(2024, 1, 31), QTime(10, 0, 40)));

    // Nothing due for hours: it still wakes within a minute.
    install.clock.set(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 41)));
    scheduler.tick();
    ASSERT_TRUE(WaitFor([&] { return !scheduler.isRunning(); }));
    EXPECT_EQ(scheduler.plannedTick(), QDateTime(QDate(2024, 1, 31), QTime(10, 1, 41)));

    // Stopping ends the sleep.
    scheduler.shutdown();
    EXPECT_EQ(scheduler.plannedTick(), std::nullopt);
}

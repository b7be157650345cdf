#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>

namespace vantreo {

// Values of `Schedule_Type`.
enum ScheduleType {
    ScheduleOnce = 0,
    ScheduleDaily = 1,
    ScheduleWeekly = 2,
    ScheduleMonthly = 3,
    ScheduleYearly = 4,
    ScheduleTimer = 5,
    ScheduleManually = 6,
};

// The in-memory copy of one task's general and schedule keys, as the
// scheduler evaluates it every tick.
struct TaskSchedule {
    QString name;
    bool disabled = true;
    int type = ScheduleManually;
    std::array<bool, 7> weekDays{}; // Monday .. Sunday
    QDate date;
    QTime time;
    int dayOfMonth = 0;
    int month = 0;
    int timerMinutes = 30;
    QTime runFrom;
    QTime runTo;
};

// The retry owed to a task whose last run failed or completed with errors:
// due from `at`, `left` retries still allowed before the next due time.
struct RetryPlan {
    int left = 0;
    QDateTime at; // invalid: no retry owed
};

// What the scheduler is doing with a task.
enum class RunState { Idle, Queued, Running };

// One of the 100 slots of the task table (slot 0 is never a task).
struct TaskSlot {
    TaskSchedule schedule;
    int tickCounter = 0;   // ticks counted while armed, about one a second
    bool armed = false;    // the task's timer runs: it is ticked
    RunState state = RunState::Idle;
    QString loadError;     // set when a schedule key could not be read: the task stays disarmed
    QString reportedLastRunError; // the unreadable completion text already reported
    RetryPlan retry;       // read with the slot from the stored outcome
    int queuedRetry = 0;   // the retry number of the queued run, 0 for a due run
};

} // namespace vantreo

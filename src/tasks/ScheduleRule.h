#pragma once
#include "shell/RegionalSettings.h"
#include "tasks/TaskSlot.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vantreo {

enum class DueVerdict {
    NotDue,
    Due,
    OutsideWindow,    // an automatic run outside the task's run window
    LastRunUnreadable // the stored completion cannot be read: nothing runs
};

// The last completion of a task as the repeat guard sees it.
struct LastCompletion {
    QString stored;    // `Last_Run_FormatDateTime` as stored
    QDateTime instant; // the exact moment, when known (this program wrote `stored`)
};

// Supplies the last completion, empty when `Last_Run_FormatDateTime` is
// missing. It is called only when the rule needs the repeat guard.
using LastRunSource = std::function<std::optional<LastCompletion>()>;

// The moment of a tick, with its local date and time worked out once (each
// conversion of a local date-time costs a time-zone lookup). The moment's own
// zone (a named zone, or the system's local time) is the schedule's zone.
// `previousTick`, when valid and at most a minute earlier, is the tick before
// it: the seconds since then all count for a Daily task, so a tick that comes
// late (or a second the timer skipped) does not lose a Daily run.
struct ScheduleMoment {
    ScheduleMoment(const QDateTime& moment, const QDateTime& previousTick = {});
    QDateTime at;
    QDate date;
    QTime time;
    qint64 utc = 0;  // seconds since the epoch
    qint64 wall = 0; // the local date and time as WallSeconds
    int seconds = 1; // seconds this tick stands for, ending at `at`
    // Offsets from UTC now, `seconds` ago and a minute ago: while they agree
    // the clock did not jump, and wall-clock arithmetic is exact.
    int offset = 0;
    int offsetTickStart = 0;
    int offsetMinuteAgo = 0;

    // The wall clock first reached `day` `time` within the seconds this tick
    // stands for, or within the last minute, ending now.
    bool reachedThisTick(const QDate& day, const QTime& time) const;
    bool reachedThisMinute(const QDate& day, const QTime& time) const;

private:
    bool reachedWithin(const QDate& day, const QTime& time, int span, int offsetThen) const;
};

// Repeat guard: a task completed less than 0.00069444 of a day ago (just
// under one minute) is not due automatically. That is 59999.6 ms, so in whole
// milliseconds the guard is passed from 60000 ms on.
inline constexpr qint64 kRepeatGuardMsecs = 60000;

// Whether task `slot` is due at `now`. A manual run is due for every schedule
// type 0..6, whatever the run window. An automatic run must fall inside the
// run window (both ends inclusive, to the minute, never wrapping midnight)
// and meet its type's rule:
//   Once     guard passed, the schedule date is today, the minute matches
//   Daily    the schedule second is now (or since the previous tick), no guard
//   Weekly   today's day flag is set, guard passed, the minute matches
//   Monthly  guard passed, the day of month is today's, the minute matches
//   Yearly   as Monthly, and the month is the current one
//   Timer    guard passed, the tick counter reached timer minutes x 60
// The schedule time of a day stands for one instant: in an hour the clock
// repeats, its first occurrence; in an hour the clock skips, the first moment
// after the skip. So a scheduled day runs once, also on the days daylight
// saving time begins or ends. The repeat guard measures real elapsed time.
DueVerdict EvaluateDue(const TaskSlot& slot, const ScheduleMoment& now, bool manual, const LastRunSource& lastRun,
                       const RegionalSettings& regional);

// The first moment at or after `from` at which an automatic run of `slot`
// can be due, to the second; nothing when it never runs by itself (disabled,
// Manually, an unknown type, a Once date passed, a schedule time outside the
// run window, a run window that is empty). `lastCompletion` is the last end
// of a run when known: the repeat guard holds back the minute after it. A
// Timer task is due `Schedule_Timer` minutes after its last run (from its
// tick counter while `slot` is armed), but not before the guard has passed.
std::optional<QDateTime> NextDueTime(const TaskSlot& slot, const QDateTime& from,
                                     const std::optional<QDateTime>& lastCompletion);

// The first whole second at or after `from` whose minute lies in the run
// window of `schedule`; nothing when the window is empty.
std::optional<QDateTime> NextInsideRunWindow(const TaskSchedule& schedule, const QDateTime& from);

// A retry of the slot's last run is owed: retries are left, and the task does
// not run only by hand. It may start from `slot.retry.at` on, inside the run window.
bool RetryOwed(const TaskSlot& slot);
// The first whole second at or after `from` at which the owed retry can
// start; nothing when none is owed or the run window is empty.
std::optional<QDateTime> NextRetryTime(const TaskSlot& slot, const QDateTime& from);

} // namespace vantreo

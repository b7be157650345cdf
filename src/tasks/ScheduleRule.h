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

// Supplies the stored `Last_Run_FormatDateTime`, empty when missing. It is
// called only when the rule needs the repeat guard.
using LastRunSource = std::function<std::optional<QString>()>;

// The moment of a tick, with its local date and time worked out once (each
// conversion of a local date-time costs a time-zone lookup). `previousTick`,
// when valid and at most a minute earlier, is the tick before it: the seconds
// since then all count for a Daily task, so a tick that comes late (or a
// second the timer skipped) does not lose a Daily run.
struct ScheduleMoment {
    ScheduleMoment(const QDateTime& moment, const QDateTime& previousTick = {});
    QDateTime at;
    QDate date;
    QTime time;
    int seconds = 1; // seconds this tick stands for, ending at `at`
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
DueVerdict EvaluateDue(const TaskSlot& slot, const ScheduleMoment& now, bool manual, const LastRunSource& lastRun,
                       const RegionalSettings& regional);

} // namespace vantreo

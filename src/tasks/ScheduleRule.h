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

// Repeat guard: a task completed less than 0.00069444 of a day ago (just
// under one minute) is not due automatically.
inline constexpr qint64 kRepeatGuardMsecs = 60000;

// Whether task `slot` is due at `now`. A manual run is due for every schedule
// type 0..6, whatever the run window. An automatic run must fall inside the
// run window (both ends inclusive, to the minute, never wrapping midnight)
// and meet its type's rule:
//   Once     guard passed, the schedule date is today, the minute matches
//   Daily    the schedule second is now, no guard
//   Weekly   today's day flag is set, guard passed, the minute matches
//   Monthly  guard passed, the day of month is today's, the minute matches
//   Yearly   as Monthly, and the month is the current one
//   Timer    guard passed, the tick counter reached timer minutes x 60
// `previousTick`, when valid and at most a minute before `now`, is the
// scheduler's preceding tick: a Daily second that fell between the two
// ticks (a tick that came late) still counts as due.
DueVerdict EvaluateDue(const TaskSlot& slot, const QDateTime& now, bool manual, const LastRunSource& lastRun,
                       const RegionalSettings& regional, const QDateTime& previousTick = {});

} // namespace vantreo

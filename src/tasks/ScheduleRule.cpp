#include "tasks/ScheduleRule.h"
#include "tasks/TaskKeys.h"

namespace vantreo {

namespace {

int minuteOfDay(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

bool sameMinute(const QTime& a, const QTime& b)
{
    return minuteOfDay(a) == minuteOfDay(b);
}

bool sameSecond(const QTime& a, const QTime& b)
{
    return a.hour() == b.hour() && a.minute() == b.minute() && a.second() == b.second();
}

// The Daily second lies in (previousTick, now]: a late tick does not skip it.
bool dailySecondSince(const QTime& scheduleTime, const QDateTime& now, const QDateTime& previousTick)
{
    if (!previousTick.isValid() || previousTick >= now || previousTick.msecsTo(now) > 60000)
        return false;
    const QTime second(scheduleTime.hour(), scheduleTime.minute(), scheduleTime.second());
    for (const QDate& day : {now.date(), now.date().addDays(-1)}) {
        const QDateTime candidate(day, second);
        if (candidate > previousTick && candidate <= now)
            return true;
    }
    return false;
}

enum class Guard { Passed, Held, Unreadable };

Guard repeatGuard(const QDateTime& now, const LastRunSource& lastRun, const RegionalSettings& regional)
{
    const std::optional<QString> stored = lastRun ? lastRun() : std::nullopt;
    // Never completed: as if completed a day ago.
    if (!stored)
        return Guard::Passed;
    const QDateTime completed = ParseStoredMoment(*stored, regional);
    if (!completed.isValid())
        return Guard::Unreadable;
    return completed.msecsTo(now) >= kRepeatGuardMsecs ? Guard::Passed : Guard::Held;
}

DueVerdict fromGuard(Guard guard)
{
    switch (guard) {
    case Guard::Passed: return DueVerdict::Due;
    case Guard::Held: return DueVerdict::NotDue;
    case Guard::Unreadable: return DueVerdict::LastRunUnreadable;
    }
    return DueVerdict::NotDue;
}

} // namespace

DueVerdict EvaluateDue(const TaskSlot& slot, const QDateTime& now, bool manual, const LastRunSource& lastRun,
                       const RegionalSettings& regional, const QDateTime& previousTick)
{
    const TaskSchedule& s = slot.schedule;
    if (manual)
        return s.type >= ScheduleOnce && s.type <= ScheduleManually ? DueVerdict::Due : DueVerdict::NotDue;

    const int current = minuteOfDay(now.time());
    if (current < minuteOfDay(s.runFrom) || current > minuteOfDay(s.runTo))
        return DueVerdict::OutsideWindow;

    const QDate today = now.date();
    const bool minuteMatches = sameMinute(s.time, now.time());
    // The cheap conditions come first, so the stored completion is read only
    // when everything else says the task is due.
    switch (s.type) {
    case ScheduleOnce:
        if (s.date != today || !minuteMatches)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now, lastRun, regional));
    case ScheduleDaily:
        return sameSecond(s.time, now.time()) || dailySecondSince(s.time, now, previousTick) ? DueVerdict::Due
                                                                                              : DueVerdict::NotDue;
    case ScheduleWeekly:
        if (!s.weekDays[static_cast<size_t>(today.dayOfWeek() - 1)] || !minuteMatches)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now, lastRun, regional));
    case ScheduleMonthly:
        if (s.dayOfMonth != today.day() || !minuteMatches)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now, lastRun, regional));
    case ScheduleYearly:
        if (s.dayOfMonth != today.day() || s.month != today.month() || !minuteMatches)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now, lastRun, regional));
    case ScheduleTimer:
        if (static_cast<qint64>(slot.tickCounter) < static_cast<qint64>(s.timerMinutes) * 60)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now, lastRun, regional));
    default:
        return DueVerdict::NotDue;
    }
}

} // namespace vantreo


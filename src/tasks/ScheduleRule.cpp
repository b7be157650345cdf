#include "tasks/ScheduleRule.h"
#include "definition/TaskKeys.h"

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

int secondOfDay(const QTime& time)
{
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

// The Daily second lies within the seconds this tick stands for.
bool dailySecondNow(const QTime& scheduleTime, const ScheduleMoment& now)
{
    constexpr int kDay = 24 * 3600;
    const int sinceSchedule = (secondOfDay(now.time) - secondOfDay(scheduleTime) + kDay) % kDay;
    return sinceSchedule < now.seconds;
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

ScheduleMoment::ScheduleMoment(const QDateTime& moment, const QDateTime& previousTick)
    : at(moment), date(moment.date()), time(moment.time())
{
    if (previousTick.isValid()) {
        const qint64 gap = moment.toSecsSinceEpoch() - previousTick.toSecsSinceEpoch();
        if (gap > 1 && gap <= 60)
            seconds = static_cast<int>(gap);
    }
}

DueVerdict EvaluateDue(const TaskSlot& slot, const ScheduleMoment& now, bool manual, const LastRunSource& lastRun,
                       const RegionalSettings& regional)
{
    const TaskSchedule& s = slot.schedule;
    if (manual)
        return s.type >= ScheduleOnce && s.type <= ScheduleManually ? DueVerdict::Due : DueVerdict::NotDue;

    const QDate& today = now.date;
    const QTime& time = now.time;
    const int current = minuteOfDay(time);
    if (current < minuteOfDay(s.runFrom) || current > minuteOfDay(s.runTo))
        return DueVerdict::OutsideWindow;

    const bool minuteMatches = sameMinute(s.time, time);
    // The cheap conditions come first, so the stored completion is read only
    // when everything else says the task is due.
    switch (s.type) {
    case ScheduleOnce:
        if (s.date != today || !minuteMatches)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now.at, lastRun, regional));
    case ScheduleDaily:
        return dailySecondNow(s.time, now) ? DueVerdict::Due : DueVerdict::NotDue;
    case ScheduleWeekly:
        if (!s.weekDays[static_cast<size_t>(today.dayOfWeek() - 1)] || !minuteMatches)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now.at, lastRun, regional));
    case ScheduleMonthly:
        if (s.dayOfMonth != today.day() || !minuteMatches)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now.at, lastRun, regional));
    case ScheduleYearly:
        if (s.dayOfMonth != today.day() || s.month != today.month() || !minuteMatches)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now.at, lastRun, regional));
    case ScheduleTimer:
        if (static_cast<qint64>(slot.tickCounter) < static_cast<qint64>(s.timerMinutes) * 60)
            return DueVerdict::NotDue;
        return fromGuard(repeatGuard(now.at, lastRun, regional));
    default:
        return DueVerdict::NotDue;
    }
}

} // namespace vantreo


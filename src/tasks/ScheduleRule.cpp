#include "tasks/ScheduleRule.h"
#include "definition/TaskKeys.h"
#include "tasks/WallClock.h"

namespace vantreo {

namespace {

int minuteOfDay(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

// The Daily second was reached within the seconds this tick stands for
// (today's, or yesterday's just before midnight).
bool dailySecondNow(const QTime& scheduleTime, const ScheduleMoment& now)
{
    return now.reachedThisTick(now.date, scheduleTime) || now.reachedThisTick(now.date.addDays(-1), scheduleTime);
}

// Now is within the minute that began when the clock reached the schedule
// minute of a day that `dayMatches`.
template <typename DayTest>
bool minuteNow(const QTime& scheduleTime, const ScheduleMoment& now, DayTest dayMatches)
{
    const QTime minute(scheduleTime.hour(), scheduleTime.minute());
    for (const QDate& day : {now.date, now.date.addDays(-1)}) {
        if (dayMatches(day) && now.reachedThisMinute(day, minute))
            return true;
    }
    return false;
}

enum class Guard { Passed, Held, Unreadable };

// The instant a stored completion text stands for. In an hour the clock
// repeats the text fits two instants: the latest one not after now is taken,
// so a repeat is held back rather than let through.
std::optional<qint64> completionMsecs(const LastCompletion& completion, const QDateTime& now,
                                      const RegionalSettings& regional)
{
    if (completion.instant.isValid())
        return completion.instant.toMSecsSinceEpoch();
    const QDateTime parsed = ParseStoredMoment(completion.stored, regional);
    if (!parsed.isValid())
        return std::nullopt;
    const QList<qint64> instants = InstantsShowing(parsed.date(), parsed.time(), now);
    const qint64 nowSecs = now.toSecsSinceEpoch();
    qint64 chosen = instants.isEmpty() ? FirstInstantReaching(parsed.date(), parsed.time(), now) : instants.first();
    for (const qint64 instant : instants) {
        if (instant <= nowSecs)
            chosen = instant;
    }
    return chosen * 1000;
}

Guard repeatGuard(const QDateTime& now, const LastRunSource& lastRun, const RegionalSettings& regional)
{
    const std::optional<LastCompletion> completion = lastRun ? lastRun() : std::nullopt;
    // Never completed: as if completed a day ago.
    if (!completion)
        return Guard::Passed;
    const std::optional<qint64> completed = completionMsecs(*completion, now, regional);
    if (!completed)
        return Guard::Unreadable;
    return now.toMSecsSinceEpoch() - *completed >= kRepeatGuardMsecs ? Guard::Passed : Guard::Held;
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
    : at(moment), date(moment.date()), time(moment.time()), utc(moment.toSecsSinceEpoch()),
      wall(WallSeconds(date, time)), offset(moment.offsetFromUtc())
{
    if (previousTick.isValid()) {
        const qint64 gap = utc - previousTick.toSecsSinceEpoch();
        if (gap > 1 && gap <= 60)
            seconds = static_cast<int>(gap);
    }
    offsetTickStart = moment.addSecs(-seconds).offsetFromUtc();
    offsetMinuteAgo = moment.addSecs(-60).offsetFromUtc();
}

bool ScheduleMoment::reachedThisTick(const QDate& day, const QTime& time) const
{
    return reachedWithin(day, time, seconds, offsetTickStart);
}

bool ScheduleMoment::reachedThisMinute(const QDate& day, const QTime& time) const
{
    return reachedWithin(day, time, 60, offsetMinuteAgo);
}

bool ScheduleMoment::reachedWithin(const QDate& day, const QTime& time, int span, int offsetThen) const
{
    const qint64 target = WallSeconds(day, time);
    // No jump in the span: the clock showed exactly the wall times after
    // wall - span up to wall. Only a time among them needs the zone.
    if (offsetThen == offset && (target <= wall - span || target > wall))
        return false;
    const qint64 first = FirstInstantReaching(day, time, at);
    return first > utc - span && first <= utc;
}

DueVerdict EvaluateDue(const TaskSlot& slot, const ScheduleMoment& now, bool manual, const LastRunSource& lastRun,
                       const RegionalSettings& regional)
{
    const TaskSchedule& s = slot.schedule;
    if (manual)
        return s.type >= ScheduleOnce && s.type <= ScheduleManually ? DueVerdict::Due : DueVerdict::NotDue;

    const int current = minuteOfDay(now.time);
    if (current < minuteOfDay(s.runFrom) || current > minuteOfDay(s.runTo))
        return DueVerdict::OutsideWindow;

    // The cheap conditions come first, so the stored completion is read only
    // when everything else says the task is due.
    bool due = false;
    switch (s.type) {
    case ScheduleOnce:
        due = minuteNow(s.time, now, [&](const QDate& day) { return s.date == day; });
        break;
    case ScheduleDaily:
        return dailySecondNow(s.time, now) ? DueVerdict::Due : DueVerdict::NotDue;
    case ScheduleWeekly:
        due = minuteNow(s.time, now,
                        [&](const QDate& day) { return s.weekDays[static_cast<size_t>(day.dayOfWeek() - 1)]; });
        break;
    case ScheduleMonthly:
        due = minuteNow(s.time, now, [&](const QDate& day) { return s.dayOfMonth == day.day(); });
        break;
    case ScheduleYearly:
        due = minuteNow(s.time, now,
                        [&](const QDate& day) { return s.dayOfMonth == day.day() && s.month == day.month(); });
        break;
    case ScheduleTimer:
        due = static_cast<qint64>(slot.tickCounter) >= static_cast<qint64>(s.timerMinutes) * 60;
        break;
    default:
        return DueVerdict::NotDue;
    }
    return due ? fromGuard(repeatGuard(now.at, lastRun, regional)) : DueVerdict::NotDue;
}

} // namespace vantreo

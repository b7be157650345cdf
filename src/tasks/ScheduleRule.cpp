#include "tasks/ScheduleRule.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskRunner.h"
#include "tasks/WallClock.h"

#include <algorithm>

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

namespace {

// Days searched for a day-based schedule: a Yearly 29 February is met once in
// eight years at the most (2096 to 2104).
constexpr int kDaysSearched = 8 * 366 + 1;

bool insideWindow(const TaskSchedule& s, const QTime& time)
{
    const int minute = minuteOfDay(time);
    return minute >= minuteOfDay(s.runFrom) && minute <= minuteOfDay(s.runTo);
}

bool dayMatches(const TaskSchedule& s, const QDate& day)
{
    switch (s.type) {
    case ScheduleOnce: return s.date == day;
    case ScheduleDaily: return true;
    case ScheduleWeekly: return s.weekDays[static_cast<size_t>(day.dayOfWeek() - 1)];
    case ScheduleMonthly: return s.dayOfMonth == day.day();
    case ScheduleYearly: return s.dayOfMonth == day.day() && s.month == day.month();
    default: return false;
    }
}

// The first whole second at or after `moment`.
QDateTime ceilToSecond(const QDateTime& moment)
{
    const qint64 ms = moment.toMSecsSinceEpoch();
    return moment.addMSecs((ms % 1000 + 1000) % 1000 == 0 ? 0 : 1000 - (ms % 1000 + 1000) % 1000);
}

// The next second from `start` on whose wall-clock minute lies in the run window.
std::optional<QDateTime> nextInsideWindow(const TaskSchedule& s, const QDateTime& start)
{
    if (minuteOfDay(s.runFrom) > minuteOfDay(s.runTo))
        return std::nullopt;
    if (insideWindow(s, start.time()))
        return start;
    QDate day = start.date();
    if (minuteOfDay(start.time()) > minuteOfDay(s.runTo))
        day = day.addDays(1);
    const QTime opens(s.runFrom.hour(), s.runFrom.minute());
    return AtSecond(start, FirstInstantReaching(day, opens, start));
}

} // namespace

std::optional<QDateTime> NextDueTime(const TaskSlot& slot, const QDateTime& fromIn,
                                     const std::optional<QDateTime>& lastCompletion)
{
    const TaskSchedule& s = slot.schedule;
    if (s.disabled || s.type < ScheduleOnce || s.type > ScheduleTimer)
        return std::nullopt;
    const QDateTime from = ceilToSecond(fromIn);
    // The repeat guard: not within a minute of the last completion (Daily has none).
    QDateTime earliest = from;
    if (lastCompletion && s.type != ScheduleDaily) {
        const QDateTime guard = lastCompletion->addMSecs(kRepeatGuardMsecs);
        if (guard > earliest)
            earliest = ceilToSecond(guard);
    }

    if (s.type == ScheduleTimer) {
        const qint64 period = static_cast<qint64>(s.timerMinutes) * 60;
        QDateTime due;
        if (slot.armed)
            due = from.addSecs(qMax<qint64>(0, period - slot.tickCounter));
        else if (lastCompletion)
            due = ceilToSecond(lastCompletion->addSecs(period));
        else
            due = from;
        if (due < earliest)
            due = earliest;
        return nextInsideWindow(s, due);
    }

    // A day-based schedule: the schedule time of a matching day, to the second
    // for Daily and for its whole minute otherwise.
    const bool wholeMinute = s.type != ScheduleDaily;
    const QTime time = wholeMinute ? QTime(s.time.hour(), s.time.minute()) : s.time;
    const int span = wholeMinute ? 60 : 1;
    if (!insideWindow(s, time))
        return std::nullopt;
    for (int k = -1; k <= kDaysSearched; ++k) {
        const QDate day = from.date().addDays(k);
        if (!dayMatches(s, day))
            continue;
        const QDateTime begins = AtSecond(from, FirstInstantReaching(day, time, from));
        const QDateTime ends = begins.addSecs(span);
        if (ends <= earliest)
            continue;
        const QDateTime due = begins < earliest ? earliest : begins;
        if (insideWindow(s, due.time()))
            return due;
        if (s.type == ScheduleOnce)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QDateTime> NextInsideRunWindow(const TaskSchedule& schedule, const QDateTime& from)
{
    return nextInsideWindow(schedule, ceilToSecond(from));
}

bool RetryOwed(const TaskSlot& slot)
{
    const RetryPlan& retry = slot.retry;
    return slot.schedule.type != ScheduleManually && retry.at.isValid() && retry.left > 0 &&
           retry.left <= kMaxRetries;
}

std::optional<QDateTime> NextRetryTime(const TaskSlot& slot, const QDateTime& from)
{
    if (!RetryOwed(slot))
        return std::nullopt;
    return NextInsideRunWindow(slot.schedule, std::max(from, slot.retry.at));
}

} // namespace vantreo

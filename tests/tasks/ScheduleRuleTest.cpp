/*
 * Checks the schedule rules at fixed moments, so no test waits for real time to pass. EvaluateDue
 * is asked whether a task slot is due at one tick, NextDueTime when it will next be due. Single
 * decisions come from tables of cases. For whole stretches of time, runsDuring plays the
 * scheduler, ticking second by second and feeding each run's completion and counter reset back
 * into the next decision. Clock changes are tested with spans in UTC turned into Berlin time, and
 * the last test holds NextDueTime against the simulated ticks.
 */
#include "tasks/ScheduleRule.h"

#include <QTimeZone>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace vantreo;

namespace {

// Gives a local time in the zone of the machine, which suits cases that compare only nearby
// moments. Tests where the offset matters build their moments with utc() and inBerlin() instead.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The stored texts in the tables mostly use these separators, / in the date and : in the time. The
// rows with - check that such a date is read under these settings too.
const RegionalSettings kRegional = RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss");

// A completion known only by its stored text (as after a restart).
std::optional<LastCompletion> storedOnly(const std::optional<QString>& text)
{
    // No text stands for a missing entry, which is not the same as a text that cannot be read: the
    // first lets a task run, the second gives LastRunUnreadable.
    if (!text)
        return std::nullopt;
    // The exact instant stays an invalid QDateTime, so the rule has to work from the text alone.
    return LastCompletion{*text, {}};
}

// One row of the decision table. The defaults form a Timer task of 0 minutes that is due at 08:30
// on 31 January 2024, and a row names only what differs. Designated initialisers must follow the
// order of declaration, so moving a member here breaks rows that name it.
struct Case {
    const char* name;
    int type = ScheduleTimer;
    QTime time = QTime(8, 30);
    QDate date = QDate(2024, 1, 31);
    int day = 31;
    int month = 1;
    int timerMinutes = 0;
    int counter = 1;
    // No day is set by default, so a weekly row without weekDays tests a task that can run only by
    // hand.
    std::array<bool, 7> weekDays{};
    QTime from = QTime(0, 0);
    // The window's end counts to the minute, so 00:00 to 23:59 covers the whole day including
    // 23:59:59.
    QTime to = QTime(23, 59);
    QDateTime now = at(2024, 1, 31, 8, 30);
    bool manual = false;
    std::optional<QString> lastRun = std::nullopt; // Last_Run_FormatDateTime; empty: missing
    // Invalid means that no earlier tick is known. Rows that test a skipped second set it, since
    // the gap between the two ticks shows what was missed.
    QDateTime previousTick = QDateTime();
    DueVerdict expected = DueVerdict::Due;
};

// Index 0 is Monday, so index 2 is Wednesday, the weekday of 31 January 2024.
constexpr std::array<bool, 7> kWednesday{false, false, true, false, false, false, false};

// A row without expected must be Due. The late tick rows show how far a missed second is made up:
// ticks at 08:29:59 and 08:30:01 step over 08:30:00 and the task still runs, while ticks at
// 08:29:00 and 08:31:30, 150 seconds apart, leave it NotDue.
const Case kCases[] = {
    // Daily: only in its exact second, no repeat guard.
    {.name = "daily at its second", .type = ScheduleDaily, .now = at(2024, 1, 31, 8, 30, 0)},
    {.name = "daily one second late", .type = ScheduleDaily, .now = at(2024, 1, 31, 8, 30, 1),
     .previousTick = at(2024, 1, 31, 8, 30, 0), .expected = DueVerdict::NotDue},
    {.name = "daily one second early", .type = ScheduleDaily, .now = at(2024, 1, 31, 8, 29, 59),
     .expected = DueVerdict::NotDue},
    {.name = "daily ignores a completion just now", .type = ScheduleDaily, .now = at(2024, 1, 31, 8, 30, 0),
     .lastRun = "2024/01/31 08:29:50"},
    {.name = "daily second skipped by a late tick", .type = ScheduleDaily, .now = at(2024, 1, 31, 8, 30, 1),
     .previousTick = at(2024, 1, 31, 8, 29, 59)},
    {.name = "daily at midnight skipped by a late tick", .type = ScheduleDaily, .time = QTime(0, 0),
     .now = at(2024, 2, 1, 0, 0, 1), .previousTick = at(2024, 1, 31, 23, 59, 59)},
    {.name = "daily after a long gap in ticking", .type = ScheduleDaily, .now = at(2024, 1, 31, 8, 31, 30),
     .previousTick = at(2024, 1, 31, 8, 29, 0), .expected = DueVerdict::NotDue},

    // Once: its date and minute, guarded.
    {.name = "once on its date and minute", .type = ScheduleOnce, .now = at(2024, 1, 31, 8, 30, 42)},
    {.name = "once on another date", .type = ScheduleOnce, .date = QDate(2024, 2, 1), .expected = DueVerdict::NotDue},
    {.name = "once in another minute", .type = ScheduleOnce, .now = at(2024, 1, 31, 8, 31),
     .expected = DueVerdict::NotDue},

    // Weekly.
    {.name = "weekly with no day set", .type = ScheduleWeekly, .expected = DueVerdict::NotDue},
    {.name = "weekly on its day (Wednesday)", .type = ScheduleWeekly, .weekDays = kWednesday},
    {.name = "weekly on another day", .type = ScheduleWeekly, .weekDays = kWednesday, .now = at(2024, 2, 1, 8, 30),
     .expected = DueVerdict::NotDue},
    {.name = "weekly with no day set, run by hand", .type = ScheduleWeekly, .now = at(2024, 1, 31, 3, 0),
     .manual = true},

    // Monthly and yearly.
    {.name = "monthly day 31 in January", .type = ScheduleMonthly},
    {.name = "monthly day 31 on 30 April", .type = ScheduleMonthly, .now = at(2024, 4, 30, 8, 30),
     .expected = DueVerdict::NotDue},
    {.name = "monthly day 31 on 1 May", .type = ScheduleMonthly, .now = at(2024, 5, 1, 8, 30),
     .expected = DueVerdict::NotDue},
    {.name = "yearly 29 February in a leap year", .type = ScheduleYearly, .day = 29, .month = 2,
     .now = at(2024, 2, 29, 8, 30)},
    {.name = "yearly 29 February, 28 February of 2023", .type = ScheduleYearly, .day = 29, .month = 2,
     .now = at(2023, 2, 28, 8, 30), .expected = DueVerdict::NotDue},
    {.name = "yearly 29 February, 1 March of 2023", .type = ScheduleYearly, .day = 29, .month = 2,
     .now = at(2023, 3, 1, 8, 30), .expected = DueVerdict::NotDue},

    // The run window: inclusive, to the minute, never across midnight.
    {.name = "window 22:00-02:00 at 23:00", .from = QTime(22, 0), .to = QTime(2, 0), .now = at(2024, 1, 31, 23, 0),
     .expected = DueVerdict::OutsideWindow},
    {.name = "window 22:00-02:00 at 01:00", .from = QTime(22, 0), .to = QTime(2, 0), .now = at(2024, 1, 31, 1, 0),
     .expected = DueVerdict::OutsideWindow},
    {.name = "window 08:00-08:00 inside its minute", .from = QTime(8, 0), .to = QTime(8, 0),
     .now = at(2024, 1, 31, 8, 0, 59)},
    {.name = "window 08:00-08:00 a minute later", .from = QTime(8, 0), .to = QTime(8, 0),
     .now = at(2024, 1, 31, 8, 1, 0), .expected = DueVerdict::OutsideWindow},
    {.name = "window 08:00-08:00 a second before", .from = QTime(8, 0), .to = QTime(8, 0),
     .now = at(2024, 1, 31, 7, 59, 59), .expected = DueVerdict::OutsideWindow},
    {.name = "outside the window, run by hand", .from = QTime(22, 0), .to = QTime(2, 0), .manual = true},

    // Timer and the repeat guard.
    {.name = "timer of 0 minutes, never run", .timerMinutes = 0, .counter = 1},
    {.name = "timer of 0 minutes, completed 30 s ago", .lastRun = "2024/01/31 08:29:30",
     .expected = DueVerdict::NotDue},
    {.name = "timer of 0 minutes, completed 60 s ago", .lastRun = "2024/01/31 08:29:00"},
    {.name = "timer of 10 minutes at 599 ticks", .timerMinutes = 10, .counter = 599, .expected = DueVerdict::NotDue},
    {.name = "timer of 10 minutes at 600 ticks", .timerMinutes = 10, .counter = 600},
    {.name = "completion earlier in the same minute", .type = ScheduleMonthly, .time = QTime(10, 15),
     .now = at(2024, 1, 31, 10, 15, 40), .lastRun = "2024/01/31 10:15:20", .expected = DueVerdict::NotDue},
    {.name = "completion in the previous minute", .type = ScheduleMonthly, .time = QTime(10, 15),
     .now = at(2024, 1, 31, 10, 15, 40), .lastRun = "2024/01/31 10:14:39"},
    {.name = "Last_Run_FormatDateTime missing", .type = ScheduleMonthly, .lastRun = std::nullopt},
    {.name = "stored date with - separators, held", .lastRun = "2024-01-31 08:29:30", .expected = DueVerdict::NotDue},
    {.name = "stored date with - separators, passed", .lastRun = "2024-01-31 08:28:59"},
    {.name = "stored completion unreadable", .lastRun = "yesterday", .expected = DueVerdict::LastRunUnreadable},

    // Manually and unknown types.
    {.name = "manually, automatic", .type = ScheduleManually, .expected = DueVerdict::NotDue},
    {.name = "manually, by hand", .type = ScheduleManually, .manual = true},
    {.name = "unknown type, by hand", .type = 9, .manual = true, .expected = DueVerdict::NotDue},
};

// Turns a verdict into a word, so that a failed row prints NotDue or Due rather than a bare
// number.
const char* verdictName(DueVerdict v)
{
    // Without a default label, compilers that warn about switches can point out an enumerator
    // added later.
    switch (v) {
    case DueVerdict::NotDue: return "NotDue";
    case DueVerdict::Due: return "Due";
    case DueVerdict::OutsideWindow: return "OutsideWindow";
    case DueVerdict::LastRunUnreadable: return "LastRunUnreadable";
    }
    return "?";
}

} // namespace

// Runs the table through EvaluateDue, one independent decision per row.
TEST(ScheduleRule, DueDecisionAtFixedMoments)
{
    for (const Case& c : kCases) {
        // A fresh slot for each row keeps settings and tick counts of one case out of the next.
        TaskSlot slot;
        slot.schedule.type = c.type;
        slot.schedule.time = c.time;
        slot.schedule.date = c.date;
        slot.schedule.dayOfMonth = c.day;
        slot.schedule.month = c.month;
        slot.schedule.timerMinutes = c.timerMinutes;
        slot.schedule.weekDays = c.weekDays;
        slot.schedule.runFrom = c.from;
        slot.schedule.runTo = c.to;
        // The counter is given as it stands when the decision is made, with the current tick
        // included: 600 ticks of one second make a 10 minute timer due, 599 do not.
        slot.tickCounter = c.counter;
        // The stored completion is passed as a function, not a value, so the rule can decide
        // without reading it.
        const DueVerdict verdict = EvaluateDue(slot, ScheduleMoment(c.now, c.previousTick), c.manual,
                                               [&] { return storedOnly(c.lastRun); }, kRegional);
        // EXPECT_STREQ compares the characters, not the pointers. A failing row is reported by its
        // name and the remaining rows still run.
        EXPECT_STREQ(verdictName(verdict), verdictName(c.expected)) << c.name;
    }
}

// A weekly task with no day set cannot be due by itself, so the verdict must be reached without
// asking for the stored completion.
TEST(ScheduleRule, StoredCompletionIsReadOnlyWhenTheRuleNeedsIt)
{
    TaskSlot slot;
    slot.schedule.type = ScheduleWeekly; // no day set
    // The window is open all day, so it cannot be the reason why the completion goes unread.
    slot.schedule.runFrom = QTime(0, 0);
    slot.schedule.runTo = QTime(23, 59);
    bool read = false;
    // The verdict itself is ignored here, as the table covers it; the reader only notes that it
    // was called. The plain QDateTime converts to a moment with no previous tick.
    EvaluateDue(slot, at(2024, 1, 31, 8, 30), false, [&] { read = true; return std::optional<LastCompletion>(); }, kRegional);
    EXPECT_FALSE(read);
}

// The completion 30 seconds ago must hold the task back under each set of separators. A text that
// could not be read would give LastRunUnreadable, so NotDue also proves that it was understood.
TEST(ScheduleRule, StoredCompletionUsesTheRegionalSeparators)
{
    TaskSlot slot;
    slot.schedule.type = ScheduleTimer;
    slot.schedule.timerMinutes = 0;
    slot.schedule.runFrom = QTime(0, 0);
    slot.schedule.runTo = QTime(23, 59);
    const QDateTime now = at(2024, 1, 31, 8, 30);
    // Pairs regional formats with the same completion, 08:29:30, written with their separators.
    // The stored text keeps year, month, day order even where the regional date starts with the
    // month or the day.
    struct Regional {
        RegionalSettings regional;
        const char* justNow;
    };
    const Regional cases[] = {
        {RegionalSettings::fromFormats("MM/dd/yyyy", "HH:mm:ss"), "2024/01/31 08:29:30"},
        {RegionalSettings::fromFormats("dd-MM-yyyy", "HH:mm:ss"), "2024-01-31 08:29:30"},
        {RegionalSettings::fromFormats("dd.MM.yyyy", "HH.mm.ss"), "2024.01.31 08.29.30"},
    };
    for (const Regional& r : cases) {
        const std::optional<LastCompletion> stored = storedOnly(QString(r.justNow));
        EXPECT_EQ(EvaluateDue(slot, now, false, [&] { return stored; }, r.regional), DueVerdict::NotDue) << r.justNow;
    }
}

namespace {

// Berlin: on 31 March 2024 the clock jumps from 02:00 to 03:00 (at 01:00 UTC),
// on 27 October 2024 it goes back from 03:00 to 02:00 (at 01:00 UTC).
const QTimeZone kBerlin("Europe/Berlin");

// Moments of 2024 in UTC, which name the repeated hour without doubt: on 27 October 00:30 is the
// first 02:30 in Berlin and 01:30 is the second.
QDateTime utc(int mo, int d, int h, int mi = 0, int s = 0)
{
    return QDateTime(QDate(2024, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A half-open stretch of ticks: from is ticked, to is not. A span of two minutes thus gives 120
// ticks.
struct Span {
    QDateTime from; // UTC
    QDateTime to;
};

// Ticks every second through each span (UTC) with the clock of `clockAt`,
// the way the scheduler does: a due task completes at once, resets its tick
// counter and leaves its completion. Returns the local moments it ran at.
QStringList runsDuring(TaskSlot slot, const std::vector<Span>& spans, bool instantKnown,
                       const std::function<QDateTime(qint64)>& clockAt)
{
    // The slot is a copy, so counting and resetting here leaves the caller's slot as it was and
    // the same case can be simulated again.
    QStringList runs;
    // Unlike the previous tick, the completion outlives a pause between spans, so a run in the
    // first 02:30 can still hold back the second.
    std::optional<LastCompletion> last;
    for (const Span& span : spans) {
        QDateTime previous; // ticking pauses between the spans
        for (qint64 t = span.from.toSecsSinceEpoch(); t < span.to.toSecsSinceEpoch(); ++t) {
            const QDateTime now = clockAt(t);
            // Counted before the decision, so the first tick is seen as 1.
            ++slot.tickCounter;
            if (EvaluateDue(slot, ScheduleMoment(now, previous), false, [&] { return last; }, kRegional) ==
                DueVerdict::Due) {
                // For a time in a named zone the ISO text ends with the offset, such as +02:00,
                // which tells the two passes of the repeated hour apart.
                runs << now.toString(Qt::ISODate);
                // The text has no offset, so in the repeated hour it fits two instants. With
                // instantKnown false it is all the rule gets, as after a restart.
                last = LastCompletion{now.toString("yyyy/MM/dd HH:mm:ss"), instantKnown ? now : QDateTime()};
                slot.tickCounter = 0;
            }
            // Set only after the decision, which needs the tick before this one to notice that the
            // clock jumped, for example from 01:59:59 to 03:00:00.
            previous = now;
        }
    }
    return runs;
}

// Seconds since the epoch run on evenly through a clock change, so ticking over them passes the
// skipped and repeated hours just as a real clock would show them.
QDateTime inBerlin(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, kBerlin);
}

// Builds a slot with an open run window. Day of month and month are taken from the date, so one
// date serves once, monthly and yearly tasks alike: 27 October gives day 27 and month 10.
TaskSlot scheduleSlot(int type, const QTime& time, const QDate& date, std::array<bool, 7> weekDays = {})
{
    TaskSlot slot;
    slot.schedule.type = type;
    slot.schedule.time = time;
    slot.schedule.date = date;
    slot.schedule.dayOfMonth = date.day();
    slot.schedule.month = date.month();
    slot.schedule.timerMinutes = 0;
    slot.schedule.weekDays = weekDays;
    slot.schedule.runFrom = QTime(0, 0);
    slot.schedule.runTo = QTime(23, 59);
    return slot;
}

// Index 6 is Sunday, the weekday of both clock changes in 2024.
constexpr std::array<bool, 7> kSunday{false, false, false, false, false, false, true};

} // namespace

// A task set for a time that occurs twice must run once, and one set for a time that does not
// occur must still run that day.
TEST(ScheduleRule, ScheduledDaysRunOnceWhenTheClockChanges)
{
    // Stops here if the system has no data for this zone, as the moments below would mean nothing.
    ASSERT_TRUE(kBerlin.isValid());
    const QDate spring(2024, 3, 31);
    const QDate autumn(2024, 10, 27);
    struct Case {
        const char* name;
        TaskSlot slot;
        QDate day;
        QStringList runs;
    };
    // The offset in the expected text is part of the check: 02:30 with +02:00 is the first pass,
    // at 00:30 UTC, and a run at 01:30 UTC would show +01:00.
    const Case cases[] = {
        // The hour the clock repeats: the first 02:30 only.
        {"daily 02:30, autumn", scheduleSlot(ScheduleDaily, QTime(2, 30), autumn), autumn,
         {"2024-10-27T02:30:00+02:00"}},
        {"once 02:30, autumn", scheduleSlot(ScheduleOnce, QTime(2, 30), autumn), autumn,
         {"2024-10-27T02:30:00+02:00"}},
        {"weekly Sunday 02:30, autumn", scheduleSlot(ScheduleWeekly, QTime(2, 30), autumn, kSunday), autumn,
         {"2024-10-27T02:30:00+02:00"}},
        {"monthly 27th 02:30, autumn", scheduleSlot(ScheduleMonthly, QTime(2, 30), autumn), autumn,
         {"2024-10-27T02:30:00+02:00"}},
        {"yearly 27 October 02:30, autumn", scheduleSlot(ScheduleYearly, QTime(2, 30), autumn), autumn,
         {"2024-10-27T02:30:00+02:00"}},
        {"daily 03:00, autumn (after the repeated hour)", scheduleSlot(ScheduleDaily, QTime(3, 0), autumn), autumn,
         {"2024-10-27T03:00:00+01:00"}},
        // The hour the clock skips: at the first moment after it.
        {"daily 02:30, spring", scheduleSlot(ScheduleDaily, QTime(2, 30), spring), spring,
         {"2024-03-31T03:00:00+02:00"}},
        {"daily 02:00, spring", scheduleSlot(ScheduleDaily, QTime(2, 0), spring), spring,
         {"2024-03-31T03:00:00+02:00"}},
        {"daily 01:59:59, spring", scheduleSlot(ScheduleDaily, QTime(1, 59, 59), spring), spring,
         {"2024-03-31T01:59:59+01:00"}},
        {"daily 03:00, spring", scheduleSlot(ScheduleDaily, QTime(3, 0), spring), spring,
         {"2024-03-31T03:00:00+02:00"}},
        {"once 02:30, spring", scheduleSlot(ScheduleOnce, QTime(2, 30), spring), spring,
         {"2024-03-31T03:00:00+02:00"}},
        {"weekly Sunday 02:45, spring", scheduleSlot(ScheduleWeekly, QTime(2, 45), spring, kSunday), spring,
         {"2024-03-31T03:00:00+02:00"}},
        {"monthly 31st 02:30, spring", scheduleSlot(ScheduleMonthly, QTime(2, 30), spring), spring,
         {"2024-03-31T03:00:00+02:00"}},
        {"yearly 31 March 02:30, spring", scheduleSlot(ScheduleYearly, QTime(2, 30), spring), spring,
         {"2024-03-31T03:00:00+02:00"}},
    };
    for (const Case& c : cases) {
        // Both forms of the completion must give the same runs, since the ambiguous text must not
        // let a task run again an hour later.
        for (const bool known : {true, false}) {
            // Two minutes around the skipped hour; in autumn two minutes
            // around each 02:30 and around 03:00 winter time.
            const std::vector<Span> spans =
                c.day == spring ? std::vector<Span>{{utc(3, 31, 0, 59), utc(3, 31, 1, 1)}}
                                : std::vector<Span>{{utc(10, 27, 0, 29), utc(10, 27, 0, 31)},
                                                    {utc(10, 27, 1, 29), utc(10, 27, 1, 31)},
                                                    {utc(10, 27, 1, 59), utc(10, 27, 2, 1)}};
            // In spring the ticks show 01:59:00 to 01:59:59 and then 03:00:00 to 03:00:59, so a
            // 02:30 task can be caught only at the jump.
            const QStringList runs = runsDuring(c.slot, spans, known, inBerlin);
            EXPECT_EQ(runs, c.runs) << c.name << (known ? "" : ", completion known by its text only");
        }
    }
}

TEST(ScheduleRule, RepeatGuardMeasuresRealTimeInTheRepeatedHour)
{
    // A Timer task of 0 minutes runs once a minute, also when the clock goes
    // back from 03:00 summer time to 02:00 and while it shows 02:00..02:59 for
    // the second time, whether the completion is known exactly or only by its
    // stored text (as after a restart).
    const TaskSlot timer = scheduleSlot(ScheduleTimer, QTime(0, 0), QDate(2024, 10, 27));
    // The first span crosses the change, showing 02:58 and 02:59 in summer time and then 02:00 to
    // 02:02 in winter time. The second lies well inside the repeated hour.
    const std::vector<Span> spans{{utc(10, 27, 0, 58), utc(10, 27, 1, 3)}, {utc(10, 27, 1, 30), utc(10, 27, 1, 33)}};
    // Five minutes and three minutes give eight runs. Comparing clock readings alone would go
    // wrong at the third, where 02:00 follows a completion at 02:59.
    const QStringList expected{"2024-10-27T02:58:00+02:00", "2024-10-27T02:59:00+02:00", "2024-10-27T02:00:00+01:00",
                               "2024-10-27T02:01:00+01:00", "2024-10-27T02:02:00+01:00", "2024-10-27T02:30:00+01:00",
                               "2024-10-27T02:31:00+01:00", "2024-10-27T02:32:00+01:00"};
    for (const bool known : {true, false})
        EXPECT_EQ(runsDuring(timer, spans, known, inBerlin), expected) << (known ? "known" : "text only");
}

TEST(ScheduleRule, StoredCompletionInTheRepeatedHourHoldsTheRepeat)
{
    // Only the text "02:10:00" is known and the clock shows 02:10:30 for the
    // second time: the completion may have been half a minute or an hour and
    // a half minute ago; the guard holds until it is surely a minute old.
    const TaskSlot timer = scheduleSlot(ScheduleTimer, QTime(0, 0), QDate(2024, 10, 27));
    const auto stored = storedOnly(QString("2024/10/27 02:10:00"));
    const auto due = [&](const QDateTime& now) {
        return EvaluateDue(timer, ScheduleMoment(now), false, [&] { return stored; }, kRegional);
    };
    // 01:10:30 UTC is the second 02:10:30. The later reading of the text is only 30 seconds old,
    // and that one decides.
    EXPECT_EQ(due(inBerlin(utc(10, 27, 1, 10, 30).toSecsSinceEpoch())), DueVerdict::NotDue);
    // At the second 02:11:00 even the later reading is 60 seconds old, so the task may run.
    EXPECT_EQ(due(inBerlin(utc(10, 27, 1, 11, 0).toSecsSinceEpoch())), DueVerdict::Due);
    // The first time round, 30 seconds after.
    EXPECT_EQ(due(inBerlin(utc(10, 27, 0, 10, 30).toSecsSinceEpoch())), DueVerdict::NotDue);
    // In the first pass the second 02:10:00 still lies ahead, so the text can only mean the first
    // one, now a minute ago.
    EXPECT_EQ(due(inBerlin(utc(10, 27, 0, 11, 0).toSecsSinceEpoch())), DueVerdict::Due);
}

// Repeats the autumn check with Qt::LocalTime in place of a named zone, as local times take their
// offset from the system.
TEST(ScheduleRule, SystemLocalTimeFollowsTheSameRules)
{
    // The system clock gives local times: with TZ set to Berlin the autumn
    // day runs a Daily 02:30 task once.
    const QByteArray savedTz = qgetenv("TZ");
    // An unset variable and an empty one both read as an empty byte array, so this flag is needed
    // to restore the right state.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library take up the changed TZ before local times are worked out.
    tzset();
    // The two spans show 02:25 to 02:35 in both passes, so a second run would be noticed.
    const QStringList runs = runsDuring(
        scheduleSlot(ScheduleDaily, QTime(2, 30), QDate(2024, 10, 27)),
        {{utc(10, 27, 0, 25), utc(10, 27, 0, 35)}, {utc(10, 27, 1, 25), utc(10, 27, 1, 35)}}, true,
        [](qint64 t) { return QDateTime::fromSecsSinceEpoch(t, Qt::LocalTime); });
    // The zone is put back before the assertions, because a failing ASSERT leaves the function at
    // once and later tests in this process would go on in Berlin time.
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    tzset();
    // Must stop on failure, since first() may not be called on an empty list.
    ASSERT_EQ(runs.size(), 1);
    // A local time is written without an offset, so only the clock reading is compared here.
    EXPECT_TRUE(runs.first().startsWith("2024-10-27T02:30:00")) << qPrintable(runs.first());
}

// Asks for the next due time from a given moment, with the last completion where one matters. An
// empty result means that the task will not run by itself.
TEST(ScheduleRule, NextDueTimeOfEachScheduleType)
{
    // An empty last means never run, an empty expected means never due.
    struct NextCase {
        const char* name;
        TaskSlot slot;
        QDateTime from;
        std::optional<QDateTime> last;
        std::optional<QDateTime> expected;
    };
    const auto slot = [](int type, QTime time = QTime(8, 30), QDate date = QDate(2024, 1, 31),
                         std::array<bool, 7> days = {}) {
        TaskSlot s = scheduleSlot(type, time, date, days);
        // Set explicitly because a disabled slot has no next due time, as one row below checks.
        s.schedule.disabled = false;
        return s;
    };
    // Works on a copy and returns it, so a row can change a few settings within a single
    // expression.
    const auto with = [](TaskSlot s, const std::function<void(TaskSlot&)>& change) {
        change(s);
        return s;
    };
    constexpr std::array<bool, 7> wednesday{false, false, true, false, false, false, false};
    const NextCase cases[] = {
        {"daily later today", slot(ScheduleDaily), at(2024, 1, 31, 8, 0), {}, at(2024, 1, 31, 8, 30)},
        {"daily just passed: tomorrow", slot(ScheduleDaily), at(2024, 1, 31, 8, 30, 1), {}, at(2024, 2, 1, 8, 30)},
        {"weekly: next Wednesday", slot(ScheduleWeekly, QTime(8, 30), QDate(2024, 1, 31), wednesday),
         at(2024, 1, 31, 9, 0), {}, at(2024, 2, 7, 8, 30)},
        {"weekly within its minute: now", slot(ScheduleWeekly, QTime(8, 30), QDate(2024, 1, 31), wednesday),
         at(2024, 1, 31, 8, 30, 40), {}, at(2024, 1, 31, 8, 30, 40)},
        {"weekly, ran in this minute: next week",
         slot(ScheduleWeekly, QTime(8, 30), QDate(2024, 1, 31), wednesday), at(2024, 1, 31, 8, 30, 40),
         at(2024, 1, 31, 8, 30, 10), at(2024, 2, 7, 8, 30)},
        {"weekly without a day: never", slot(ScheduleWeekly), at(2024, 1, 31, 8, 0), {}, std::nullopt},
        {"monthly on the 31st skips February", slot(ScheduleMonthly), at(2024, 2, 1, 0, 0), {},
         at(2024, 3, 31, 8, 30)},
        {"yearly 29 February: next leap year", slot(ScheduleYearly, QTime(8, 30), QDate(2024, 2, 29)),
         at(2024, 3, 1, 0, 0), {}, at(2028, 2, 29, 8, 30)},
        {"once ahead", slot(ScheduleOnce, QTime(8, 30), QDate(2024, 2, 10)), at(2024, 1, 31, 0, 0), {},
         at(2024, 2, 10, 8, 30)},
        {"once passed: never", slot(ScheduleOnce), at(2024, 1, 31, 9, 0), {}, std::nullopt},
        {"manually: never", slot(ScheduleManually), at(2024, 1, 31, 9, 0), {}, std::nullopt},
        {"disabled: never", with(slot(ScheduleDaily), [](TaskSlot& s) { s.schedule.disabled = true; }),
         at(2024, 1, 31, 8, 0), {}, std::nullopt},
        {"schedule time outside the run window: never",
         with(slot(ScheduleDaily), [](TaskSlot& s) { s.schedule.runFrom = QTime(9, 0); }), at(2024, 1, 31, 8, 0),
         {}, std::nullopt},
        {"timer after its last run", with(slot(ScheduleTimer), [](TaskSlot& s) { s.schedule.timerMinutes = 10; }),
         at(2024, 1, 31, 10, 2), at(2024, 1, 31, 10, 0), at(2024, 1, 31, 10, 10)},
        {"timer never run: now", with(slot(ScheduleTimer), [](TaskSlot& s) { s.schedule.timerMinutes = 10; }),
         at(2024, 1, 31, 10, 2), {}, at(2024, 1, 31, 10, 2)},
        {"timer held by its run window until it opens",
         with(slot(ScheduleTimer),
              [](TaskSlot& s) {
                  s.schedule.timerMinutes = 10;
                  // The 10 minutes after 10:00 are over at 10:10, before the window opens, so the
                  // opening at 11:00 is the answer.
                  s.schedule.runFrom = QTime(11, 0);
              }),
         at(2024, 1, 31, 10, 2), at(2024, 1, 31, 10, 0), at(2024, 1, 31, 11, 0)},
        {"timer after the window closed: tomorrow",
         with(slot(ScheduleTimer),
              [](TaskSlot& s) {
                  s.schedule.timerMinutes = 10;
                  // 17:58 plus 10 minutes is 18:08, past the end of the window, so the task waits
                  // for the next opening, at midnight.
                  s.schedule.runTo = QTime(18, 0);
              }),
         at(2024, 1, 31, 18, 5), at(2024, 1, 31, 17, 58), at(2024, 2, 1, 0, 0)},
        {"armed timer counts its ticks",
         with(slot(ScheduleTimer),
              [](TaskSlot& s) {
                  s.schedule.timerMinutes = 10;
                  s.armed = true;
                  // Ten minutes are 600 ticks; with 120 counted, 480 seconds remain, which gives
                  // 10:08 without any last completion.
                  s.tickCounter = 120;
              }),
         at(2024, 1, 31, 10, 0), {}, at(2024, 1, 31, 10, 8)},
    };
    for (const NextCase& c : cases) {
        const std::optional<QDateTime> next = NextDueTime(c.slot, c.from, c.last);
        // Guards both dereferences below: past this line the two are either filled or empty
        // together.
        ASSERT_EQ(next.has_value(), c.expected.has_value()) << c.name;
        if (next) {
            EXPECT_EQ(*next, *c.expected) << c.name << " got " << qPrintable(next->toString(Qt::ISODate));
        }
    }
}

// Checks the prediction against the simulation, so the two functions cannot drift apart on the
// days the clock changes.
TEST(ScheduleRule, NextDueTimeAgreesWithTheTicksAcrossClockChanges)
{
    // Berlin's spring day: a Daily 02:30 falls into the skipped hour and runs
    // when the clock reaches 03:00; the autumn day runs it at its first 02:30.
    struct ClockCase {
        const char* name;
        QDate day;
        Span span;
    };
    // In Berlin time the spring span runs from 00:50 to 03:10 and holds the skipped hour. The
    // autumn span runs from 01:50 in summer time to 02:40 in winter time and holds both 02:30s.
    const ClockCase cases[] = {
        {"spring", QDate(2024, 3, 31), {utc(3, 30, 23, 50), utc(3, 31, 1, 10)}},
        {"autumn", QDate(2024, 10, 27), {utc(10, 26, 23, 50), utc(10, 27, 1, 40)}},
    };
    for (const ClockCase& c : cases) {
        TaskSlot daily = scheduleSlot(ScheduleDaily, QTime(2, 30), c.day);
        daily.schedule.disabled = false;
        const QStringList runs = runsDuring(daily, {c.span}, true, inBerlin);
        ASSERT_EQ(runs.size(), 1) << c.name;
        // Starts from the first moment of the ticking, so the prediction and the simulation look
        // ahead from the same point.
        const auto next = NextDueTime(daily, inBerlin(c.span.from.toSecsSinceEpoch()), std::nullopt);
        ASSERT_TRUE(next.has_value()) << c.name;
        // Comparing the texts includes the offset, so a prediction of the second 02:30 in autumn
        // would fail.
        EXPECT_EQ(next->toString(Qt::ISODate), runs.first()) << c.name;
    }
}

#include "tasks/ScheduleRule.h"

#include <gtest/gtest.h>
#include <optional>

using namespace vantreo;

namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

const RegionalSettings kRegional = RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss");

struct Case {
    const char* name;
    int type = ScheduleTimer;
    QTime time = QTime(8, 30);
    QDate date = QDate(2024, 1, 31);
    int day = 31;
    int month = 1;
    int timerMinutes = 0;
    int counter = 1;
    std::array<bool, 7> weekDays{};
    QTime from = QTime(0, 0);
    QTime to = QTime(23, 59);
    QDateTime now = at(2024, 1, 31, 8, 30);
    bool manual = false;
    std::optional<QString> lastRun = std::nullopt; // Last_Run_FormatDateTime; empty: missing
    QDateTime previousTick = QDateTime();
    DueVerdict expected = DueVerdict::Due;
};

constexpr std::array<bool, 7> kWednesday{false, false, true, false, false, false, false};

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

const char* verdictName(DueVerdict v)
{
    switch (v) {
    case DueVerdict::NotDue: return "NotDue";
    case DueVerdict::Due: return "Due";
    case DueVerdict::OutsideWindow: return "OutsideWindow";
    case DueVerdict::LastRunUnreadable: return "LastRunUnreadable";
    }
    return "?";
}

} // namespace

TEST(ScheduleRule, DueDecisionAtFixedMoments)
{
    for (const Case& c : kCases) {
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
        slot.tickCounter = c.counter;
        const DueVerdict verdict =
            EvaluateDue(slot, ScheduleMoment(c.now, c.previousTick), c.manual, [&] { return c.lastRun; }, kRegional);
        EXPECT_STREQ(verdictName(verdict), verdictName(c.expected)) << c.name;
    }
}

TEST(ScheduleRule, StoredCompletionIsReadOnlyWhenTheRuleNeedsIt)
{
    TaskSlot slot;
    slot.schedule.type = ScheduleWeekly; // no day set
    slot.schedule.runFrom = QTime(0, 0);
    slot.schedule.runTo = QTime(23, 59);
    bool read = false;
    EvaluateDue(slot, at(2024, 1, 31, 8, 30), false, [&] { read = true; return std::optional<QString>(); }, kRegional);
    EXPECT_FALSE(read);
}

TEST(ScheduleRule, StoredCompletionUsesTheRegionalSeparators)
{
    TaskSlot slot;
    slot.schedule.type = ScheduleTimer;
    slot.schedule.timerMinutes = 0;
    slot.schedule.runFrom = QTime(0, 0);
    slot.schedule.runTo = QTime(23, 59);
    const QDateTime now = at(2024, 1, 31, 8, 30);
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
        const std::optional<QString> stored = QString(r.justNow);
        EXPECT_EQ(EvaluateDue(slot, now, false, [&] { return stored; }, r.regional), DueVerdict::NotDue) << r.justNow;
    }
}

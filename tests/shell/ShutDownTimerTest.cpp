/*
 * Checks which moment ShutDownTimer plans for its next tick and that it launches when woken at the
 * shut-down second. The clock is set by hand and tick() is called directly, so no test really
 * waits. The table holds one planned moment per situation, and the last test follows a single
 * timer through two ticks, from planning the launch to carrying it out.
 */
#include "TestSupport.h"
#include "shell/ShutDownTimer.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

const QDate kDay(2024, 1, 31);

struct WakeCase {
    const char* name;
    bool active;
    QTime shutDown;
    QTime now;
    QDateTime planned; // the tick the timer plans
};

// The plan is the earlier of the shut-down second and one minute from now, with the milliseconds
// dropped. From 22:29:50.300 the time 22:30:00 is less than a minute away and is taken; when
// switched off, the same start gives 22:30:50. From 23:59:30 the time 00:00:10 is 40 seconds away
// and belongs to the next day.
std::vector<WakeCase> cases()
{
    return {
        {"switched off: once a minute", false, QTime(22, 30), QTime(22, 29, 50, 300), QDateTime(kDay, QTime(22, 30, 50))},
        {"due within the minute: at its second", true, QTime(22, 30), QTime(22, 29, 50, 300), QDateTime(kDay, QTime(22, 30))},
        {"due later: once a minute", true, QTime(22, 30), QTime(20, 0, 0, 999), QDateTime(kDay, QTime(20, 1))},
        {"just past: tomorrow, so once a minute", true, QTime(22, 30), QTime(22, 30, 0, 500),
         QDateTime(kDay, QTime(22, 31))},
        {"past midnight", true, QTime(0, 0, 10), QTime(23, 59, 30), QDateTime(kDay.addDays(1), QTime(0, 0, 10))},
    };
}

class ShutDownTimerTest : public ::testing::TestWithParam<WakeCase> {};

} // namespace

TEST_P(ShutDownTimerTest, SleepsUntilTheShutDownSecondOrAMinute)
{
    const WakeCase& c = GetParam();
    TestInstallation inst;
    inst.clock.set(QDateTime(kDay, c.now));
    AppContext& ctx = inst.context();
    ctx.shutDownActive = c.active;
    ctx.shutDownTime = c.shutDown;
    QStringList launched;
    ShutDownTimer timer(ctx, [&](const QString& program, const QString&) {
        launched << program;
        return true;
    });
    // Nothing is planned until the first tick, so a caller has to tick once before it can ask when
    // to wake.
    EXPECT_EQ(timer.plannedTick(), std::nullopt);
    timer.tick();
    EXPECT_EQ(timer.plannedTick(), c.planned);
    EXPECT_TRUE(launched.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShutDownTimerTest, ::testing::ValuesIn(cases()), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in these names, and they must
    // differ. Each run of other characters becomes one underscore, as in "past_midnight".
    return QString(info.param.name).replace(QRegularExpression("[^A-Za-z0-9]+"), "_").toStdString();
});

TEST(ShutDownTimer, LaunchesWhenWokenAtItsSecondAndPlansTheNextDay)
{
    TestInstallation inst;
    inst.clock.set(QDateTime(kDay, QTime(22, 29, 50)));
    AppContext& ctx = inst.context();
    ctx.shutDownActive = true;
    ctx.shutDownTime = QTime(22, 30);
    writeFileBytes(ctx.exeDir + "/ShutDown", "#!/bin/sh\n");
    QFile::setPermissions(ctx.exeDir + "/ShutDown", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList launched;
    ShutDownTimer timer(ctx, [&](const QString& program, const QString&) {
        launched << program;
        return true;
    });
    timer.tick();
    ASSERT_EQ(timer.plannedTick(), QDateTime(kDay, QTime(22, 30)));
    // Twenty milliseconds late, as a real wake-up would be, but still within the planned second.
    inst.clock.set(QDateTime(kDay, QTime(22, 30, 0, 20)));
    timer.tick();
    EXPECT_EQ(launched, QStringList{ctx.exeDir + "/ShutDown"});
    // The next shut-down is a day away, so the one-minute limit applies: 22:30:00.020 plus a
    // minute, without its milliseconds.
    EXPECT_EQ(timer.plannedTick(), QDateTime(kDay, QTime(22, 31)));
}

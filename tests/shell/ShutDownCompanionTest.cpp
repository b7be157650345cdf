/*
 * Drives ShutDownCompanion with a clock set by hand and checks at which ticks it launches the
 * "ShutDown" program. The fixture's make() sets the clock and the shut-down time before it builds
 * a companion, and run() then moves the clock from tick to tick and collects the moments at which
 * tick() returned true. A launcher that only records stands in for the real one, except in the
 * last test, which starts a small shell script.
 */
#include "TestSupport.h"
#include "shell/ShutDownCompanion.h"

#include <QFile>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <vector>

using namespace vantreo;
using namespace vantreo::test;

namespace {

const QDate kDay(2024, 1, 31);

// The text needs its three millisecond digits, as the format string asks for them. dayOffset
// counts from kDay, so at("00:00:01.020", 1) is one second into 1 February 2024.
QDateTime at(const char* time, int dayOffset = 0)
{
    return QDateTime(kDay.addDays(dayOffset), QTime::fromString(time, "HH:mm:ss.zzz"));
}

void writeProgram(const QString& path, const QByteArray& script, bool executable = true)
{
    writeFileBytes(path, script);
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    // Without this bit the file exists but cannot be run, a case the companion has to treat like a
    // missing program.
    if (executable)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
}

// An installation whose shut-down time is 22:30:00, with a launcher that only records.
struct Companion : ::testing::Test {
    TestInstallation inst;
    QStringList launched;

    // The clock must be set before the companion is built, because the moment of its start decides
    // whether today's shut-down second still lies ahead. The launcher returns true, so each call
    // counts as a successful start, and it refers to this fixture, which outlives the companion.
    std::unique_ptr<ShutDownCompanion> make(const QDateTime& start, QTime time = QTime(22, 30, 0))
    {
        inst.clock.set(start);
        AppContext& ctx = inst.context();
        ctx.shutDownActive = true;
        ctx.shutDownTime = time;
        return std::make_unique<ShutDownCompanion>(ctx, [this](const QString& program, const QString& folder) {
            launched << program + " in " + folder;
            return true;
        });
    }

    // Ticks at each moment; the moments at which it launched.
    std::vector<QDateTime> run(ShutDownCompanion& companion, const std::vector<QDateTime>& ticks)
    {
        // Only the return value of tick() is used here, so the result shows when a launch
        // happened, while the launched list shows what was started.
        std::vector<QDateTime> launches;
        for (const QDateTime& moment : ticks) {
            inst.clock.set(moment);
            if (companion.tick())
                launches.push_back(moment);
        }
        return launches;
    }
};

} // namespace

TEST_F(Companion, LaunchesOnceAtTheShutDownSecondEvenWhenATickIsLate)
{
    struct Case {
        const char* what;
        QDateTime start;
        std::vector<QDateTime> ticks;
        std::vector<QDateTime> launches;
        // Stands last and has a default, so that only the rows with another shut-down time need to
        // name one.
        QTime time = QTime(22, 30, 0);
    };
    // What counts is whether the shut-down second falls between two ticks. With ticks at
    // 22:29:59.020 and 22:30:02.020 the second 22:30:00 was passed, so the later tick launches and
    // 22:30:03.020 does not repeat it. A gap from 22:29:01.020 to 22:33:00.020 is too long and
    // launches nothing. For 23:59:59 the late tick may belong to the next day, and setting the
    // clock back brings no second launch.
    const Case cases[] = {
        {"on time", at("22:29:58.020"),
         {at("22:29:59.020"), at("22:30:00.020"), at("22:30:01.020")}, {at("22:30:00.020")}},
        {"the tick of that second is two seconds late", at("22:29:58.020"),
         {at("22:29:59.020"), at("22:30:02.020"), at("22:30:03.020")}, {at("22:30:02.020")}},
        {"two ticks in that second", at("22:29:58.020"),
         {at("22:29:59.980"), at("22:30:00.010"), at("22:30:00.990"), at("22:30:01.500")}, {at("22:30:00.010")}},
        {"the clock is set back over that second", at("22:29:58.020"),
         {at("22:30:00.020"), at("22:29:59.020"), at("22:30:00.020"), at("22:30:01.020")}, {at("22:30:00.020")}},
        {"started in that second", at("22:30:00.400"), {at("22:30:01.020")}, {at("22:30:01.020")}},
        {"started after that second", at("22:30:01.000"), {at("22:30:02.020"), at("22:30:03.020")}, {}},
        {"no tick for minutes around it", at("22:29:00.020"), {at("22:29:01.020"), at("22:33:00.020")}, {}},
        {"every day", at("22:29:59.020"),
         {at("22:30:00.020"), at("22:30:01.020"), at("22:29:59.020", 1), at("22:30:00.020", 1)},
         {at("22:30:00.020"), at("22:30:00.020", 1)}},
        {"a late tick past midnight", at("23:59:58.020"),
         {at("23:59:58.500"), at("00:00:01.020", 1)}, {at("00:00:01.020", 1)}, QTime(23, 59, 59)},
        {"seconds of the time count", at("22:30:00.020"),
         {at("22:30:14.020"), at("22:30:15.020"), at("22:30:16.020")}, {at("22:30:15.020")}, QTime(22, 30, 15)},
    };
    for (const Case& c : cases) {
        // Each row works on a context of its own, so nothing from the row before can carry over.
        // make() has to fill in the shut-down settings again after this.
        inst.recreate();
        writeProgram(inst.path("ShutDown"), "#!/bin/sh\n");
        auto companion = make(c.start, c.time);
        EXPECT_EQ(run(*companion, c.ticks), c.launches) << c.what;
    }
    // The list keeps growing over all rows; its first entry is enough to check that the program's
    // full path and the installation folder were handed over.
    EXPECT_EQ(launched.first(), inst.path("ShutDown") + " in " + inst.dir());
    EXPECT_EQ(inst.pause.waits.front(), 100);
}

TEST_F(Companion, SwitchedOffMissingOrNotExecutableLaunchesNothing)
{
    const std::vector<QDateTime> ticks = {at("22:29:59.020"), at("22:30:00.020"), at("22:30:01.020")};
    // Events are switched on before make() asks for the context, since the end of the test counts
    // lines in the log.
    inst.writeIni("[Setting]\nLog_Events=1\n");

    auto off = make(at("22:29:58.020"));
    writeProgram(inst.path("ShutDown"), "#!/bin/sh\n");
    // make() has just switched shut-down on, so it is switched off afterwards. The program is
    // present and executable here, which leaves the flag as the only reason not to launch.
    inst.context().shutDownActive = false;
    EXPECT_TRUE(run(*off, ticks).empty());

    QFile::remove(inst.path("ShutDown"));
    auto missing = make(at("22:29:58.020"));
    EXPECT_TRUE(run(*missing, ticks).empty());

    writeProgram(inst.path("ShutDown"), "#!/bin/sh\n", false);
    // Moved to the next day, so that the refusal has a shut-down second of its own and is logged
    // in the file for 1 February.
    auto notExecutable = make(at("22:29:58.020").addDays(1));
    EXPECT_TRUE(run(*notExecutable, {at("22:30:00.020", 1), at("22:30:01.020", 1)}).empty());

    EXPECT_TRUE(launched.isEmpty());
    // One line for each day's shut-down second, not one per tick.
    const QString log = readFileText(inst.path("Log/Task0000/File0000_20240131.log")) +
                        readFileText(inst.path("Log/Task0000/File0000_20240201.log"));
    // One line comes from the missing program on 31 January and one from the non-executable file
    // on 1 February. The switched-off companion adds none.
    EXPECT_EQ(log.count("\"ShutDown\" Not Started: no executable file"), 2) << log.toStdString();
}

TEST_F(Companion, ReallyStartsTheProgramBesideTheExecutable)
{
    TestInstallation real;
    real.clock.set(at("22:29:59.500"));
    AppContext& ctx = real.context();
    ctx.shutDownActive = true;
    ctx.shutDownTime = QTime(22, 30, 0);
    // The companion runs in the installation folder.
    writeProgram(real.path("ShutDown"), "#!/bin/sh\necho started > \"$PWD/launched.tmp\"\nmv \"$PWD/launched.tmp\" \"$PWD/launched\"\n");
    // No launcher is passed, so the companion uses its own and starts a real process.
    ShutDownCompanion companion(ctx);
    real.clock.set(at("22:30:00.020"));
    ASSERT_TRUE(companion.tick());

    // The detached process runs on its own time: poll, bounded.
    for (int i = 0; i < 400 && !QFile::exists(real.path("launched")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The script writes under another name and then renames the file, so once "launched" exists
    // its content is complete. The loop above waits at most 400 times 50 ms, which is 20 seconds.
    EXPECT_EQ(readFileText(real.path("launched")), "started\n");
}

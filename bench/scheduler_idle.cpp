// Idle cost of the scheduler: 99 armed tasks ticked once a second for one
// simulated hour, none of them falling due, measured in CPU time; then the same
// hour as the scheduler spends it while no view shows the list, woken only at
// the seconds it plans (its counters must end where the ticked ones did). Beside it,
// in the same run, the same hour evaluated the literal way (every tick formats
// the current time and each task's window and schedule times as "HH:mm" text
// and compares the texts) as the reference, plus the cost of one full refresh
// of 99 fully defined tasks from the settings file.
// `bench_scheduler_idle --write-installation EXE` instead writes the same 99
// tasks into the settings of an installation at EXE, none due for hours from
// now, so that bench/run-all.sh can measure a real headless process idling.
#include "TestSupport.h"
#include "definition/ProgramSettings.h"
#include "shell/AppContext.h"
#include "shell/FrontEnd.h"
#include "tasks/NullTaskSteps.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskScheduler.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace vantreo;

namespace {

class NoPause final : public Pause {
public:
    void wait(int) override {}
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

const QDateTime kStart(QDate(2024, 1, 31), QTime(10, 0, 0));
constexpr int kTicks = 3600;

// 99 tasks of every automatic type, armed all day, none due in the hour after `start`.
void writeTasks(AppContext& ctx, const QDateTime& start)
{
    ctx.settings.writeTexts("Setting", {{"Total_Count", "99"}});
    for (int n = 1; n <= kMaxTasks; ++n) {
        TaskDefinition d;
        d.name = QString("Task %1").arg(n);
        d.disabled = false;
        d.scheduleType = (n - 1) % 6; // Once .. Timer
        d.scheduleDate = start.date().addDays(1);
        d.scheduleTime = start.time().addSecs(7 * 3600);
        d.scheduleDays.fill(true);
        d.scheduleDay = "31";
        d.scheduleMonth = start.addMonths(6).date().month();
        d.scheduleTimer = 120;
        d.runFrom = QTime(0, 0);
        d.runTo = QTime(23, 59);
        d.sources = {"*D*->/in"};
        d.destinations = {"*D*->/out"};
        SaveTaskDefinition(ctx.settings, ctx.regional, n, d);
    }
}

// The reference: the same decisions made by comparing formatted texts.
int literalTick(const TaskTable& table, const QDateTime& now)
{
    int due = 0;
    const QString minute = now.toString("HH:mm");
    for (int n = 1; n <= table.taskCount(); ++n) {
        const TaskSchedule& s = table.slot(n).schedule;
        if (minute < s.runFrom.toString("HH:mm") || minute > s.runTo.toString("HH:mm"))
            continue;
        if (s.type == ScheduleDaily)
            due += s.time.toString("HH:mm:ss") == now.toString("HH:mm:ss") ? 1 : 0;
        else if (s.type == ScheduleOnce)
            due += s.date.toString("yyyy/MM/dd") == now.toString("yyyy/MM/dd") &&
                           s.time.toString("HH:mm") == minute
                       ? 1
                       : 0;
        else if (s.type != ScheduleTimer)
            due += s.time.toString("HH:mm") == minute ? 1 : 0;
    }
    return due;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QString(argv[1]) == "--write-installation") {
        SystemClock clock;
        NoPause pause;
        NullFrontEnd frontEnd;
        AppContext ctx(QString::fromLocal8Bit(argv[2]), clock, pause, frontEnd);
        writeTasks(ctx, clock.now());
        return 0;
    }
    QTemporaryDir dir;
    test::ManualClock clock;
    clock.set(kStart);
    NoPause pause;
    NullFrontEnd frontEnd;
    NullTaskSteps steps;
    AppContext ctx(dir.path() + "/vantreo", clock, pause, frontEnd,
                   RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));
    writeTasks(ctx, kStart);
    LoadProgramSettings(ctx);

    TaskScheduler scheduler(ctx, steps);
    const double refreshStart = cpuSeconds();
    scheduler.reloadAll();
    const double refreshCpu = cpuSeconds() - refreshStart;

    int armed = 0;
    for (int n = 1; n <= kMaxTasks; ++n)
        armed += scheduler.table().slot(n).armed ? 1 : 0;

    const double tickStart = cpuSeconds();
    for (int s = 0; s < kTicks; ++s) {
        clock.set(kStart.addSecs(s));
        scheduler.tick();
    }
    const double tickCpu = cpuSeconds() - tickStart;
    const bool ranSomething = scheduler.isRunning() || scheduler.table().slot(6).tickCounter != kTicks;

    // The same hour again, sleeping between the seconds it plans.
    TaskScheduler sleeper(ctx, steps);
    clock.set(kStart);
    sleeper.reloadAll();
    sleeper.startTicking();
    int wakes = 0;
    const QDateTime end = kStart.addSecs(kTicks - 1);
    const double sleepStart = cpuSeconds();
    for (std::optional<QDateTime> wake = sleeper.plannedTick(); wake && *wake <= end; wake = sleeper.plannedTick()) {
        clock.set(*wake);
        sleeper.tick();
        ++wakes;
    }
    clock.set(end);
    sleeper.tick();
    const double sleepCpu = cpuSeconds() - sleepStart;
    const bool countsDiffer = sleeper.table().slot(6).tickCounter != scheduler.table().slot(6).tickCounter - 1;

    int literalDue = 0;
    const double literalStart = cpuSeconds();
    for (int s = 0; s < kTicks; ++s)
        literalDue += literalTick(scheduler.table(), kStart.addSecs(s));
    const double literalCpu = cpuSeconds() - literalStart;

    std::printf("armed tasks                      %d\n", armed);
    std::printf("simulated ticks                  %d (one hour)\n", kTicks);
    std::printf("scheduler CPU for the hour       %.1f ms (%.1f us per tick, %.4f %% of one core)\n",
                tickCpu * 1e3, tickCpu * 1e6 / kTicks, tickCpu / 3600.0 * 100.0);
    std::printf("sleeping scheduler for the hour   %.1f ms (%d wakes)\n", sleepCpu * 1e3, wakes);
    std::printf("literal text comparison (ref.)   %.1f ms (%.1f us per tick)\n", literalCpu * 1e3,
                literalCpu * 1e6 / kTicks);
    std::printf("ratio scheduler / reference      %.2f\n", literalCpu > 0 ? tickCpu / literalCpu : 0.0);
    std::printf("full refresh of 99 tasks         %.1f ms CPU\n", refreshCpu * 1e3);
    if (countsDiffer) {
        std::fprintf(stderr, "the sleeping scheduler counted %d ticks, the ticked one %d\n",
                     sleeper.table().slot(6).tickCounter, scheduler.table().slot(6).tickCounter);
        return 1;
    }
    if (ranSomething || literalDue != 0) {
        std::fprintf(stderr, "a task fell due: the idle figures are not valid\n");
        return 1;
    }
    return 0;
}

// Refresh of the sales monitor over 10,000 OL_SALES rows (50 stores, 20
// terminals, 10 days), measured as the longest time the window's event loop
// goes without running (a 5 ms timer records the gaps) while a refresh is under
// way. Side by side: the same refresh run directly on the window's thread (what
// a monitor without its database thread would freeze for), and isql-fb running
// the monitor's on-line statements as the reference for the database's own time.
//   cmake --build build --target bench_salesmonitor_refresh
//   QT_QPA_PLATFORM=offscreen build/bench/bench_salesmonitor_refresh
#include "SalesFill.h"
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "sales/SalesMonitorWorker.h"
#include "sales/SalesQueries.h"
#include "shell/AppContext.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace vantreo;
using namespace vantreo::test;

namespace {

constexpr int kRows = 10000;
constexpr int kRounds = 5;

double isqlMilliseconds(const QString& databasePath, const QString& scriptPath)
{
    QFile script(scriptPath);
    script.open(QIODevice::WriteOnly);
    QString text = "SET LIST OFF;\nSET HEADING OFF;\n" + SalesQueries::StoreList() + ";\n" +
                   SalesQueries::Summary(SalesQueries::SalesKeys) + ";\n" + SalesQueries::Terminal("0001") + ";\n" +
                   SalesQueries::Terminal("0001") + ";\n";
    for (const QString& key : SalesQueries::ChartKeys)
        text += SalesQueries::Summary({key}) + ";\n";
    script.write(text.toUtf8());
    script.close();
    QElapsedTimer timer;
    timer.start();
    QProcess isql;
    isql.start("isql-fb", {"-q", "-u", "SYSDBA", "-o", "/dev/null", "-i", scriptPath, databasePath});
    if (!isql.waitForFinished(-1) || isql.exitCode() != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Stall {
    double wallMs = 0; // longest time between two ticks of a 5 ms timer
    double cpuMs = 0;  // most processor time the window thread spent between two ticks
};

// Runs the event loop until `done`. The wall figure includes the time the
// system gave to other processes; the processor figure is the window thread's own work.
Stall longestStallWhile(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double lastCpu = threadCpuMs();
    Stall stall;
    auto tick = [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        stall.wallMs = std::max(stall.wallMs, static_cast<double>(now - last) / 1e6);
        stall.cpuMs = std::max(stall.cpuMs, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    };
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, tick);
    ticker.start();
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    tick();
    return stall;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInstallation installation("talviren");
    const QString onlinePath = installation.path("Talviren.fdb");
    const QString backPath = installation.path("BackEnd.fdb");
    {
        auto online = CreateSampleDatabase(onlinePath, SampleKind::Online, std::nullopt);
        FillSales(*online, kRows, 50, 20, "DATEADD(:i / 1000 DAY TO TIMESTAMP '2024-01-01')");
        CreateSampleDatabase(backPath, SampleKind::BackOffice, std::nullopt);
    }
    const double isqlMs = isqlMilliseconds(onlinePath, installation.path("monitor.sql"));
    installation.writeIni("[Database]\nDB_Filename_BackEnd=" + backPath + "\nDB_Filename_Lodrin=" + onlinePath + "\n");
    AppContext& context = installation.context();

    SalesMonitorPage page(context);
    page.resize(1400, 900);
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        page.show();
    page.startButton()->click();
    longestStallWhile([&] { return !page.monitor().isBusy(); });
    std::printf("OL_SALES rows: %d, sales rows shown: %lld\n", kRows,
                static_cast<long long>(page.monitor().snapshot().sales.size()));

    std::vector<double> gaps, cpus, totals;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer total;
        total.start();
        page.refresh();
        const Stall stall = longestStallWhile([&] { return !page.monitor().isBusy(); });
        gaps.push_back(stall.wallMs);
        cpus.push_back(stall.cpuMs);
        totals.push_back(static_cast<double>(total.nsecsElapsed()) / 1e6);
    }
    std::vector<double> direct;
    SalesMonitorWorker worker(context);
    worker.start("0001");
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        worker.refresh("0001");
        direct.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    worker.closeAll();

    auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("refresh on the database thread: longest window stall %.1f ms wall, %.1f ms of window-thread "
                "processor time; refresh done in %.1f ms (worst of %d)\n",
                worst(gaps), worst(cpus), worst(totals), kRounds);
    std::printf("same queries on the window thread:  window blocked %.1f ms (worst of %d)\n", worst(direct), kRounds);
    if (isqlMs >= 0)
        std::printf("isql-fb, the nine on-line statements: %.1f ms (process start included)\n", isqlMs);
    else
        std::printf("isql-fb not available\n");
    return worst(cpus) <= 100.0 ? 0 : 1;
}

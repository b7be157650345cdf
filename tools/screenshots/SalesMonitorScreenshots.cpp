// Draws the sales monitor's documentation pictures with sample data: the sales
// table with its terminal cards, the terminal chart, the store chart, the four
// summary charts and the zone chart as a bar diagram.
// Usage: salesmonitor_screenshots OUTPUT_FOLDER   (scripts/salesmonitor-screenshots.sh)
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "engine/Query.h"
#include "engine/SqlText.h"
#include "sales/SalesMeasures.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "sales/SalesTableModel.h"
#include "salesmonitor/SalesTableView.h"
#include "salesmonitor/ViewSettingsPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Delivers events until `done` answers true or the time is up. `done` is asked before the first
// turn, so a condition that already holds returns at once. Without a predicate it is a plain wait
// of the given length. A timeout is not reported, so a caller that cares must test the state
// afterwards.
void runEventsFor(int milliseconds, const std::function<bool()>& done = [] { return false; })
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        // A local loop that a 5 ms timer quits lets timers, queued calls and paints run between
        // two checks of `done`, without spinning the processor.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Adds one OL_SALES row whose texts and amounts are derived from the arguments. `store` is
// expected as four digits, since its last digit and its text order are used below.
void insertSale(Database& online, const QString& store, const QString& terminal, const QDate& day, double base,
                const QString& zone)
{
    QStringList columns{"O_STORE", "O_TERMINAL", "O_CLOSEDATE", "O_STORE_DESCRIPTION", "O_STORE_ZON",
                        "O_STORE_REGION", "O_STORE_AREA", "O_STORE_GROUP"};
    // The values stand in the same order as the columns above. Store "0004" in zone "SOUTH" gets
    // description "Store 0004", region "S1", area "A4" and group KIOSK. The group test compares
    // text, which works because the numbers are padded with zeros. An empty zone gives region "1".
    QStringList values{SqlText::Quote(store), SqlText::Quote(terminal), SqlText::Quote(day.toString("yyyy-MM-dd")),
                       SqlText::Quote("Store " + store), SqlText::Quote(zone), SqlText::Quote(zone.left(1) + "1"),
                       SqlText::Quote("A" + store.right(1)), store < "0003" ? "'HIGHST'" : "'KIOSK'"};
    // Each measure is 5% of `base` lower than the one before: 7300 gives 7300.00, 6935.00, 6570.00
    // and so on. Column and value are appended together to keep the two lists in step.
    for (int m = 0; m < kMeasureCount; ++m) {
        columns << SalesMeasures()[m].column;
        values << QString::number(base * (1.0 - 0.05 * m), 'f', 2);
    }
    Query insert(online);
    insert.setSql("Insert Into OL_SALES (" + columns.join(", ") + ") Values (" + values.join(", ") + ")");
    insert.execute();
}

} // namespace

int main(int argc, char** argv)
{
    // Built before the argument check because QApplication takes its own options, such as
    // -platform, out of argc and argv.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: salesmonitor_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    TestInstallation installation("talviren");
    const QString onlinePath = installation.path("Talviren.fdb");
    const QString backPath = installation.path("BackEnd.fdb");
    {
        // `online` goes out of scope at the end of this block, before the page is created and its
        // monitor started.
        auto online = CreateSampleDatabase(onlinePath, SampleKind::Online, std::nullopt);
        CreateSampleDatabase(backPath, SampleKind::BackOffice, std::nullopt);
        const QDate day(2024, 1, 30);
        insertSale(*online, "0001", "T01", day, 12500.5, "NORTH");
        insertSale(*online, "0001", "T02", day, 9800.25, "NORTH");
        insertSale(*online, "0002", "T01", day, 7300, "NORTH");
        insertSale(*online, "0002", "T02", day, 6400, "NORTH");
        insertSale(*online, "0002", "T03", day, 5100.75, "NORTH");
        insertSale(*online, "0003", "T01", day, 15070, "SOUTH");
        insertSale(*online, "0004", "T01", day, 3200, "SOUTH");
        insertSale(*online, "0004", "T01", day.addDays(-1), 2950, "SOUTH");
        insertSale(*online, "0005", "T01", day, 8800, "EAST");
        insertSale(*online, "0005", "T02", day, 4100, "EAST");
        insertSale(*online, "0006", "T01", day, 2300, ""); // a store without a zone
    }
    installation.writeIni("[Database]\nDB_Filename_BackEnd=" + backPath + "\nDB_Filename_Lodrin=" + onlinePath +
                          "\n[Graph]\nGraph_View_Gross=1\nGraph_Display_Gross=1\nGraph_View_CS=1\n"
                          "Graph_Display_CS=1\nGraph_View_CC=1\nGraph_Display_CC=1\nGraph_Value_Position=4\n");

    SalesMonitorPage page(installation.context());
    page.resize(1264, 740); // the page of a window on a 1280x800 screen
    page.show();
    page.startButton()->click();
    runEventsFor(60000, [&] { return !page.monitor().isBusy(); });
    // The wait above ends the same way on success and on timeout, so this check keeps pictures of
    // an unstarted monitor from being drawn.
    if (!page.monitor().isStarted()) {
        std::fprintf(stderr, "the monitor did not start\n");
        return 1;
    }
    page.salesTable()->tree()->header()->setSectionHidden(SalesTableModel::ZoneColumn, false);
    page.salesTable()->setGroupColumn(SalesTableModel::ZoneColumn);
    page.monitor().setCurrentRow(1);
    runEventsFor(60000, [&] { return !page.monitor().isBusy(); });

    bool ok = true;
    // Saves the page as it stands, so each picture builds on the tabs chosen before it. The save
    // comes first in the `&&`, so it still runs after an earlier failure.
    auto shoot = [&](const char* name) {
        runEventsFor(300); // let the window paint
        const QString file = out.filePath(QString("salesmonitor-%1.png").arg(name));
        ok = page.grab().save(file) && ok;
        std::printf("%s\n", qPrintable(file));
    };
    shoot("table-cards");
    page.storePages()->findChild<QTabWidget*>()->setCurrentIndex(1); // the terminal "Graph" tab
    shoot("terminal-chart");
    page.storePages()->setCurrentIndex(1);
    shoot("store-chart");
    page.analysisPages()->setCurrentIndex(1);
    // The names follow the order of the summary tabs, 0 to 3.
    const char* names[] = {"zone-chart", "region-chart", "area-chart", "group-chart"};
    for (int tab = 0; tab < 4; ++tab) {
        page.summaryPages()->setCurrentIndex(tab);
        shoot(names[tab]);
    }
    page.settingsPanel()->diagramBox()->setCurrentIndex(1);
    page.summaryPages()->setCurrentIndex(0);
    shoot("zone-bar-chart");
    return ok ? 0 : 1;
}

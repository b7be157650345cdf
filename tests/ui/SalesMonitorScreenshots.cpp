// Pictures of the sales monitor with sample data, for the documentation.
// Runs only when VANTREO_SCREENSHOT_DIR names the folder to write them to
// (scripts/screenshots.sh runs it under Xvfb).
#include "SalesMonitorFixture.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "salesmonitor/SalesTableModel.h"
#include "salesmonitor/SalesTableView.h"
#include "salesmonitor/ViewSettingsPanel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeView>

namespace vantreo::test {
namespace {

class ScreenshotTest : public SalesMonitorFixture {
protected:
    // The text lands after the [Database] section, so it has to open [Graph] itself.
    QString extraSettings() const override
    {
        return "[Graph]\nGraph_View_Gross=1\nGraph_Display_Gross=1\nGraph_View_CS=1\nGraph_Display_CS=1\n"
               "Graph_View_CC=1\nGraph_Display_CC=1\nGraph_Value_Position=4\n";
    }

    void shoot(SalesMonitorPage& page, const QString& name)
    {
        // The condition is never true, so this always runs the event loop for the full 300 ms, and
        // the false result is expected.
        WaitUntil([] { return false; }, 300); // let the window paint
        // A failed save ends this call only; the test still goes on to the next picture.
        ASSERT_TRUE(page.grab().save(QDir(dir_).filePath(name + ".png")));
    }

    // An unset variable gives an empty string, which the test takes as the signal to skip.
    QString dir_ = qEnvironmentVariable("VANTREO_SCREENSHOT_DIR");
};

TEST_F(ScreenshotTest, SalesMonitorWithSampleData)
{
    if (dir_.isEmpty())
        GTEST_SKIP() << "VANTREO_SCREENSHOT_DIR is not set";
    QDir().mkpath(dir_);
    const QDate day(2024, 1, 30);
    // For measure 0 the zones come to 41,101.50 for NORTH, 21,220 for SOUTH and 12,900 for EAST,
    // so the bars differ clearly. Terminal T01 of store 0004 has sales on two days.
    insertSales({{"0001", "T01", day, 12500.5, "NORTH"}, {"0001", "T02", day, 9800.25, "NORTH"},
                 {"0002", "T01", day, 7300, "NORTH"},    {"0002", "T02", day, 6400, "NORTH"},
                 {"0002", "T03", day, 5100.75, "NORTH"}, {"0003", "T01", day, 15070, "SOUTH"},
                 {"0004", "T01", day, 3200, "SOUTH"},    {"0004", "T01", day.addDays(-1), 2950, "SOUTH"},
                 {"0005", "T01", day, 8800, "EAST"},     {"0005", "T02", day, 4100, "EAST"}});
    auto page = makePage();
    page->resize(1280, 820);
    page->show();
    startPage(*page);
    ASSERT_TRUE(page->monitor().isStarted());
    page->salesTable()->tree()->header()->setSectionHidden(SalesTableModel::ZoneColumn, false);
    page->salesTable()->setGroupColumn(SalesTableModel::ZoneColumn);
    // The second store is selected in the table and in the monitor, and the wait lets any loading
    // this starts finish before the picture is taken.
    page->salesTable()->setCurrentSalesRow(1);
    page->monitor().setCurrentRow(1);
    waitIdle(*page);
    shoot(*page, "salesmonitor-table-cards");

    // The terminal tabs sit inside the store pages, so their chart is taken before the next step
    // switches the store pages away.
    page->storePages()->findChild<QTabWidget*>()->setCurrentIndex(1); // terminal "Graph"
    shoot(*page, "salesmonitor-terminal-chart");
    page->storePages()->setCurrentIndex(1);
    shoot(*page, "salesmonitor-store-chart");
    page->analysisPages()->setCurrentIndex(1);
    // The order must match the summary tabs, since one index picks both the tab and the file name.
    const char* names[] = {"zone", "region", "area", "group"};
    for (int tab = 0; tab < 4; ++tab) {
        page->summaryPages()->setCurrentIndex(tab);
        shoot(*page, QString("salesmonitor-%1-chart").arg(names[tab]));
    }
    page->settingsPanel()->diagramBox()->setCurrentIndex(1);
    // The loop above ended on the group tab, so the zone tab has to be chosen again for the bar
    // version.
    page->summaryPages()->setCurrentIndex(0);
    shoot(*page, "salesmonitor-zone-bar-chart");
}

} // namespace
} // namespace vantreo::test

// The sales monitor's start, stop, refresh, clear and automatic refresh, on a
// real embedded on-line sales database.
#include "SalesMonitorFixture.h"
#include "engine/Query.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "sales/SalesTableModel.h"
#include "salesmonitor/SalesTableView.h"
#include "sales/TerminalCardModel.h"
#include "salesmonitor/ViewSettingsPanel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

namespace vantreo::test {
namespace {

using MonitorTest = SalesMonitorFixture;

// Reads the default display role of the card rows in model order, so comparing the result checks
// both which terminals are shown and their order.
QStringList cardCaptions(const SalesMonitorPage& page)
{
    QStringList captions;
    for (int r = 0; r < page.cardModel().rowCount(); ++r)
        captions << page.cardModel().index(r).data().toString();
    return captions;
}

// Moves the tree's current index, as an operator's selection would, and leaves the page to react;
// callers run waitIdle() before they look at the cards. FAIL() returns from this helper alone, so
// after a missing store the calling test still runs on with the old selection.
void selectStore(SalesMonitorPage& page, const QString& store)
{
    const SalesTableModel& model = page.salesModel();
    for (int r = 0; r < model.rows().size(); ++r) {
        if (model.rows()[r].store == store) {
            // r counts positions in rows(), while the tree needs a model index, so the model does
            // the conversion.
            page.salesTable()->tree()->setCurrentIndex(model.indexOfSalesRow(r));
            return;
        }
    }
    FAIL() << "no row of store " << store.toStdString();
}

// Walks one page through stopped, started and stopped again, checking buttons, panels, connections
// and the options signal at each stage.
TEST_F(MonitorTest, StartShowsTheAnalysisAndStopHidesIt)
{
    insertStandardSales();
    auto page = makePage();
    // Records the argument of each emission in order, so the checks below can tell both how often
    // the signal came and what it said.
    QList<bool> options;
    QObject::connect(page.get(), &SalesMonitorPage::optionsAvailableChanged,
                     [&options](bool available) { options << available; });
    EXPECT_TRUE(page->startButton()->isEnabled());
    EXPECT_FALSE(page->stopButton()->isEnabled());
    EXPECT_FALSE(page->clearButton()->isEnabled());
    EXPECT_FALSE(page->refreshButton()->isEnabled());
    // isHidden() reads the widget's own hidden state. isVisible() would be false here in any case,
    // because the page itself is never shown in this test.
    EXPECT_TRUE(page->refreshButton()->isHidden());
    EXPECT_TRUE(page->analysisPages()->isHidden());

    // Both tab sets are moved off their first tab before the start, so index 0 afterwards proves
    // that starting resets them.
    page->storePages()->setCurrentIndex(1);
    page->summaryPages()->setCurrentIndex(3);
    startPage(*page);
    ASSERT_TRUE(page->monitor().isStarted());
    EXPECT_TRUE(page->monitor().backEndOpen());
    EXPECT_TRUE(page->monitor().lodrinOpen());
    EXPECT_FALSE(page->startButton()->isEnabled());
    EXPECT_TRUE(page->stopButton()->isEnabled());
    EXPECT_TRUE(page->clearButton()->isEnabled());
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    EXPECT_FALSE(page->analysisPages()->isHidden());
    EXPECT_FALSE(page->settingsPanel()->isHidden());
    EXPECT_EQ(page->storePages()->currentIndex(), 0); // "Figure"
    EXPECT_EQ(page->summaryPages()->currentIndex(), 0); // "Zone Graph"
    // One emission, and it says false: starting makes the options unavailable. The stop below adds
    // the second entry, true.
    ASSERT_EQ(options.size(), 1);
    EXPECT_FALSE(options[0]);
    EXPECT_EQ(page->salesModel().rows().size(), 3); // one row per store and close date
    // Nothing was selected by the test, so the first row became current by itself and its
    // terminals were loaded as cards.
    EXPECT_EQ(page->monitor().currentStore(), "0001");
    EXPECT_EQ(cardCaptions(*page), QStringList({"T01", "T02"}));

    page->stopButton()->click();
    waitIdle(*page);
    EXPECT_FALSE(page->monitor().isStarted());
    EXPECT_FALSE(page->monitor().backEndOpen());
    EXPECT_FALSE(page->monitor().lodrinOpen());
    EXPECT_TRUE(page->startButton()->isEnabled());
    EXPECT_FALSE(page->stopButton()->isEnabled());
    EXPECT_FALSE(page->clearButton()->isEnabled());
    EXPECT_TRUE(page->analysisPages()->isHidden());
    EXPECT_TRUE(page->settingsPanel()->isHidden());
    ASSERT_EQ(options.size(), 2);
    EXPECT_TRUE(options[1]);
}

// Being started takes both connections. Here the ini names the on-line database but no back end,
// so one connection opens and the monitor still counts as stopped.
TEST_F(MonitorTest, WithoutTheBackEndFileStartOpensTheOnlineDatabaseButStaysStopped)
{
    installation.writeIni("[Setting]\nLog_Events=1\n[Database]\nDB_Filename_Lodrin=" + onlinePath + "\n");
    // The new ini text has to be in place before recreate(), and the page is made after it so that
    // it works from the new settings.
    installation.recreate();
    auto page = makePage();
    startPage(*page);
    EXPECT_FALSE(page->monitor().isStarted());
    EXPECT_TRUE(page->monitor().lodrinOpen());
    EXPECT_TRUE(page->startButton()->isEnabled());
    // A database that is not named is not reported as a failed connection. The next test sets the
    // same Log_Events=1 and does find such lines, so logging is on here too.
    EXPECT_FALSE(mainLogText().contains("Not Connected"));
}

// With a back end path that cannot be opened, the log has to name both databases, each with its
// full path.
TEST_F(MonitorTest, AFailedStartLogsNotConnectedForEachClosedConnection)
{
    const QString missing = installation.path("missing/BackEnd.fdb");
    installation.writeIni("[Setting]\nLog_Events=1\n[Database]\nDB_Filename_BackEnd=" + missing +
                          "\nDB_Filename_Lodrin=" + onlinePath + "\n");
    installation.recreate();
    auto page = makePage();
    startPage(*page);
    EXPECT_FALSE(page->monitor().isStarted());
    EXPECT_TRUE(page->startButton()->isEnabled());
    const QString log = mainLogText();
    EXPECT_TRUE(log.contains("\"Sales Monitor\" - Database " + missing + " Not Connected")) << log.toStdString();
    // The back end failed first: the on-line database was never attempted.
    EXPECT_TRUE(log.contains("\"Sales Monitor\" - Database " + onlinePath + " Not Connected")) << log.toStdString();
    EXPECT_TRUE(installation.frontEnd.errors.isEmpty()); // no message box
}

// Store 0002 is not the first row, so a refresh that merely fell back to the first row would be
// caught.
TEST_F(MonitorTest, ARefreshKeepsTheCurrentStore)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    selectStore(*page, "0002");
    waitIdle(*page);
    EXPECT_EQ(cardCaptions(*page), QStringList({"T01", "T02", "T03"}));

    // A store sorting before it moves its row down.
    insertSales({{"0000", "T09", QDate(2024, 1, 30), 5}});
    page->refresh();
    waitIdle(*page);
    // Three rows before, four now. The new store 0000 sorts ahead of 0001, so a refresh that
    // remembered the row number instead of the store would land on 0001.
    EXPECT_EQ(page->salesModel().rows().size(), 4);
    EXPECT_EQ(page->monitor().currentStore(), "0002");
    // The tree and the monitor each hold a current row. Checking the store name alone would miss a
    // tree that highlights a different row from the one whose cards are shown.
    const QModelIndex current = page->salesTable()->tree()->currentIndex();
    EXPECT_EQ(page->salesModel().salesRowOf(current), page->monitor().currentRow());
    EXPECT_EQ(cardCaptions(*page), QStringList({"T01", "T02", "T03"}));
}

// The selected store disappears between two refreshes; the monitor has to settle on the first row
// and load its cards instead of keeping those of 0003.
TEST_F(MonitorTest, ARefreshFallsBackToTheFirstRowWhenTheStoreIsGone)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    selectStore(*page, "0003");
    waitIdle(*page);
    // The rows are deleted through the test's own connection, so the monitor learns of it at the
    // refresh and not before.
    Query remove(*online);
    remove.setSql("Delete From OL_SALES Where O_STORE = '0003'");
    remove.execute();
    page->refresh();
    waitIdle(*page);
    EXPECT_EQ(page->monitor().currentStore(), "0001");
    EXPECT_EQ(cardCaptions(*page), QStringList({"T01", "T02"}));
}

TEST_F(MonitorTest, ClearAnsweredNoExecutesNothing)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    // The scripted answer has to be set before the click, because the click is what raises the
    // question.
    installation.frontEnd.confirmAnswer = false;
    page->clearButton()->click();
    waitIdle(*page);
    EXPECT_EQ(installation.frontEnd.confirmations, QStringList({"Are You Sure To Clear ?"}));
    // Checked twice: the six terminal rows are counted in the database itself, the three store
    // rows in the model on screen.
    EXPECT_EQ(salesRowCount(), 6);
    EXPECT_EQ(page->salesModel().rows().size(), 3);
}

// The test never calls refresh(), so the empty model and the vanished cards show that clearing
// reloads the page by itself. The monitor stays started throughout.
TEST_F(MonitorTest, ClearAnsweredYesEmptiesTheTableAndRefreshes)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    installation.frontEnd.confirmAnswer = true;
    page->clearButton()->click();
    waitIdle(*page);
    EXPECT_EQ(salesRowCount(), 0);
    EXPECT_TRUE(page->salesModel().rows().isEmpty());
    EXPECT_EQ(page->cardModel().rowCount(), 0);
    EXPECT_TRUE(page->monitor().isStarted());
}

// One row of the tick test. The executable name sets the mode, refreshed says whether the fourth
// store appears, and flagRemains whether the flag file outlives the tick. In the cases below the
// file is gone exactly when a refresh took place.
struct TickCase {
    const char* name;
    const char* exeName;
    bool autoRefresh;
    bool refreshed;
    bool flagRemains;
};

class AutoRefreshTest : public SalesMonitorFixture, public ::testing::WithParamInterface<TickCase> {
protected:
    // GetParam() may be used this early because googletest sets the parameter before it constructs
    // the fixture.
    AutoRefreshTest() : SalesMonitorFixture(GetParam().exeName) {}
};

TEST_P(AutoRefreshTest, TheTimerRefreshesOnTheFlagFile)
{
    const TickCase& c = GetParam();
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    page->autoRefreshBox()->setChecked(c.autoRefresh);
    // Inserted after the start, so the row can show up only if the tick reads the table again.
    insertSales({{"0004", "T01", QDate(2024, 1, 30), 9}});
    const QString flag = page->monitor().flagFilePath();
    // The flag's file name is the same in the three cases, also when the executable is named
    // ostrand.
    EXPECT_EQ(QFileInfo(flag).fileName(), "Talviren.run");
    writeFileBytes(flag, "AutoRun\r\n");

    // The tick is called directly, so the test neither waits for the timer's interval nor depends
    // on it.
    page->monitor().autoRefreshTick();
    waitIdle(*page);
    EXPECT_EQ(page->salesModel().rows().size(), c.refreshed ? 4 : 3);
    EXPECT_EQ(QFileInfo::exists(flag), c.flagRemains);
    EXPECT_TRUE(installation.frontEnd.errors.isEmpty());
}

// The last argument turns each case's name into the test's suffix; googletest requires these to be
// unique and made of letters, digits or underscores. In OtherMode the box is ticked and the flag
// exists, yet three rows stay and the file is left alone, because the mode is a condition of its
// own.
INSTANTIATE_TEST_SUITE_P(, AutoRefreshTest,
                         ::testing::Values(TickCase{"AutoRefreshOn", "talviren", true, true, false},
                                           TickCase{"AutoRefreshOff", "talviren", false, false, true},
                                           TickCase{"OtherMode", "ostrand", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The setting has to reach both the tick box and the monitor, since the box could look right while
// the monitor still refreshed.
TEST_F(MonitorTest, TheAutoRefreshBoxStartsFromTheSetting)
{
    installation.writeIni("[Setup]\nAuto_Refresh=0\n");
    installation.recreate();
    auto page = makePage();
    EXPECT_FALSE(page->autoRefreshBox()->isChecked());
    EXPECT_FALSE(page->monitor().autoRefresh());
}

} // namespace
} // namespace vantreo::test

// What the sales monitor shows: the sales table, the terminal cards, the six
// charts, the view settings and their keys, and the table's layout files.
#include "SalesMonitorFixture.h"
#include "salesmonitor/SalesChartView.h"
#include "salesmonitor/SalesLayoutFile.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "sales/SalesTableModel.h"
#include "salesmonitor/SalesTableView.h"
#include "sales/TerminalCardModel.h"
#include "salesmonitor/ViewSettingsPanel.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTreeView>

namespace vantreo::test {
namespace {

using ViewsTest = SalesMonitorFixture;

// The five charts that follow the diagram and caption settings. The terminal chart is left out
// because it does not.
std::vector<SalesChartView*> summaryCharts(const SalesMonitorPage& page)
{
    return {page.summaryChart(SummaryChart::Store), page.summaryChart(SummaryChart::Zone),
            page.summaryChart(SummaryChart::Region), page.summaryChart(SummaryChart::Area),
            page.summaryChart(SummaryChart::Group)};
}

// Used where a rule holds for the terminal chart as well, such as which series are drawn.
std::vector<SalesChartView*> allCharts(const SalesMonitorPage& page)
{
    auto charts = summaryCharts(page);
    charts.push_back(page.terminalChart());
    return charts;
}

// Covers the difference between offered and ticked: an offered measure has a visible box, a ticked
// one is drawn. By default Net Sales alone is both.
TEST_F(ViewsTest, OnlyNetSalesOfferedAndTickedGivesOneSeriesEverywhere)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    ViewSettingsPanel* panel = page->settingsPanel();
    for (int m = 0; m < kMeasureCount; ++m) {
        EXPECT_EQ(panel->measureBox(m)->isHidden(), m != kNetMeasure) << m;
        EXPECT_EQ(panel->measureBox(m)->isChecked(), m == kNetMeasure) << m;
    }
    for (SalesChartView* chart : allCharts(*page))
        EXPECT_EQ(chart->seriesNames(), QStringList({"Net Sales"})) << chart->chart()->title().toStdString();
    ASSERT_EQ(page->cardModel().rowCount(), 2);
    // A card is a date line followed by one line per ticked measure, caption and value separated
    // by a tab. The first terminal's 1001.5 is shown with two decimals.
    EXPECT_EQ(page->cardModel().index(0).data(TerminalCardModel::CardLinesRole).toStringList(),
              QStringList({"Date\t30/01/2024", "Net Sales\t1,001.50"}));
    // Stores 0001 and 0002 share Z1 and 0003 is in Z2, so three stores give two categories.
    EXPECT_EQ(page->summaryChart(SummaryChart::Zone)->categories(), QStringList({"Z1", "Z2"}));

    // Unticking the last box leaves the charts without series and the table with its columns.
    panel->measureBox(kNetMeasure)->click();
    for (SalesChartView* chart : allCharts(*page))
        EXPECT_TRUE(chart->seriesNames().isEmpty());
    // The date line is what remains: one line plus no measures.
    EXPECT_EQ(page->cardModel().index(0).data(TerminalCardModel::CardLinesRole).toStringList().size(), 1);
    // The ticks steer the charts and cards, not the table, whose net column stays visible. The
    // first measure column is Gross Sales, so adding one gives Net Sales.
    EXPECT_FALSE(page->salesTable()->tree()->header()->isSectionHidden(SalesTableModel::FirstMeasureColumn + 1));
}

class AllMeasuresTest : public SalesMonitorFixture {
protected:
    // The text is built from SalesMeasures(), so a measure added there is covered without touching
    // this test. Both keys are needed, because a measure that is displayed but not offered counts
    // as off.
    QString extraSettings() const override
    {
        QString text = "[Graph]\n";
        for (const SalesMeasure& m : SalesMeasures())
            text += QString("Graph_View_%1=1\nGraph_Display_%1=1\n").arg(m.suffix);
        return text;
    }
};

// With the whole set switched on, the series must follow the order of the measures, from Gross
// Sales to All Void.
TEST_F(AllMeasuresTest, EveryChartHasASeriesPerMeasureWithItsSpellingOfChargeToAccount)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    for (SalesChartView* chart : allCharts(*page)) {
        const QStringList names = chart->seriesNames();
        ASSERT_EQ(names.size(), kMeasureCount);
        // The caption differs by chart: the terminal and store charts write "Acount", the zone,
        // region, area and group charts "Account". Both are compared as they stand, so changing
        // either text fails here.
        const bool acount = chart == page->terminalChart() || chart == page->summaryChart(SummaryChart::Store);
        EXPECT_EQ(names[kChargeToAccountMeasure], acount ? "Charge To Acount" : "Charge To Account");
        EXPECT_EQ(names.first(), "Gross Sales");
        EXPECT_EQ(names.last(), "All Void");
    }
    // The date line accounts for the extra one.
    EXPECT_EQ(page->cardModel().index(0).data(TerminalCardModel::CardLinesRole).toStringList().size(),
              kMeasureCount + 1);
}

// The diagram is switched there and back, so both directions of the change are checked, and the
// terminal chart has to stay on columns.
TEST_F(ViewsTest, BarDiagramTurnsTheFiveSummaryChartsButNotTheTerminalChart)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    for (SalesChartView* chart : allCharts(*page))
        EXPECT_EQ(chart->diagram(), DiagramKind::Column);
    // setCurrentText() picks the entry with exactly this text, so the test also depends on the
    // wording in the list.
    page->settingsPanel()->diagramBox()->setCurrentText("Bar Diagram");
    for (SalesChartView* chart : summaryCharts(*page)) {
        EXPECT_EQ(chart->diagram(), DiagramKind::Bar);
        // Turning the diagram must not lose or double the series.
        EXPECT_EQ(chart->seriesNames(), QStringList({"Net Sales"}));
    }
    EXPECT_EQ(page->terminalChart()->diagram(), DiagramKind::Column);
    page->settingsPanel()->diagramBox()->setCurrentText("Column Diagram");
    for (SalesChartView* chart : summaryCharts(*page))
        EXPECT_EQ(chart->diagram(), DiagramKind::Column);
}

TEST_F(ViewsTest, ValuePositionNoneShowsNoCaptionsOnColumnsOrBars)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    // Captions are placed on the chart as drawn: the page is on show, with room for them.
    page->resize(1400, 900);
    page->show();
    // Brings the second analysis page to the front, and the events run next give it its real size
    // before captions are read.
    page->analysisPages()->setCurrentIndex(1);
    QApplication::processEvents();
    ViewSettingsPanel* panel = page->settingsPanel();
    EXPECT_EQ(panel->valuePositionBox()->currentText(), "None");
    panel->valuePositionBox()->setCurrentText("Outside End");
    // The zone chart: Z1 sums 1001.5 + 2001.25 + 301 + 401 + 501 net, Z2 71.
    EXPECT_EQ(page->summaryChart(SummaryChart::Zone)->valueCaptions(), QStringList({"4,206", "71"}));
    EXPECT_TRUE(page->terminalChart()->valueCaptions().isEmpty());
    // One decimal turns the same 4205.75 into 4,205.8 and 71 into 71.0. The captions have to
    // follow the edit at once, without a refresh.
    panel->valueFormatEdit()->setText(",0.0;(,0.0)");
    EXPECT_EQ(page->summaryChart(SummaryChart::Zone)->valueCaptions(), QStringList({"4,205.8", "71.0"}));

    for (const char* diagram : {"Column Diagram", "Bar Diagram"}) {
        panel->diagramBox()->setCurrentText(diagram);
        // Captions are switched on first for each diagram kind, so the empty lists after "None"
        // are a real change and not left over from the round before.
        panel->valuePositionBox()->setCurrentText("Inside Center");
        for (SalesChartView* chart : summaryCharts(*page))
            EXPECT_FALSE(chart->valueCaptions().isEmpty()) << diagram;
        panel->valuePositionBox()->setCurrentText("None");
        for (SalesChartView* chart : summaryCharts(*page))
            EXPECT_TRUE(chart->valueCaptions().isEmpty()) << diagram;
    }
}

class GraphKeysTest : public SalesMonitorFixture {
protected:
    // Mixes the cases on purpose: Cash offered and ticked, Net Sales unticked with no key about
    // offering it, and Gift Voucher ticked but not offered. The diagram and position are stored as
    // list indexes, so 1 means the bar diagram and 3 "Inside End".
    QString extraSettings() const override
    {
        return "[Graph]\nGraph_View_CS=1\nGraph_Display_CS=1\nGraph_Display_Net=0\n"
               "Graph_View_GV=0\nGraph_Display_GV=1\n"
               "Graph_Diagram=1\nGraph_Value_Position=3\nGraph_Value_Format=#,##0.0\n";
    }
};

// A first page reads the keys, is changed through its controls and saves; the settings are then
// inspected, and a second page has to come up with the saved values.
TEST_F(GraphKeysTest, TheGraphKeysAreReadAtStartAndWrittenAtClose)
{
    insertStandardSales();
    {
        auto page = makePage();
        ViewSettingsPanel* panel = page->settingsPanel();
        // The ini has no Graph_View_Net, so this box is offered by default, while its Display key
        // of 0 leaves it unticked.
        EXPECT_FALSE(panel->measureBox(kNetMeasure)->isHidden());
        EXPECT_FALSE(panel->measureBox(kNetMeasure)->isChecked());
        EXPECT_FALSE(panel->measureBox(2)->isHidden()); // Cash
        EXPECT_TRUE(panel->measureBox(2)->isChecked());
        EXPECT_TRUE(panel->measureBox(7)->isHidden()); // Gift Voucher: not offered, so off
        EXPECT_FALSE(panel->measureBox(7)->isChecked());
        EXPECT_EQ(panel->diagramBox()->currentText(), "Bar Diagram");
        EXPECT_EQ(panel->valuePositionBox()->currentText(), "Inside End");
        EXPECT_EQ(panel->valueFormatEdit()->text(), "#,##0.0");
        // The charts take over the settings when the page is made; the monitor has not been
        // started in this test.
        EXPECT_EQ(page->summaryChart(SummaryChart::Area)->diagram(), DiagramKind::Bar);
        EXPECT_EQ(page->summaryChart(SummaryChart::Area)->valuePosition(), ValuePosition::InsideEnd);
        EXPECT_EQ(page->summaryChart(SummaryChart::Area)->seriesNames(), QStringList({"Cash"}));

        // Every control is moved away from the value it was loaded with, so the checks after
        // saving cannot pass on old values.
        panel->measureBox(kNetMeasure)->click();
        panel->diagramBox()->setCurrentIndex(0);
        panel->valuePositionBox()->setCurrentIndex(4);
        panel->valueFormatEdit()->setText(",0;-,0 \"EUR\"");
        page->saveOnClose();
    }
    Settings& settings = installation.context().settings;
    EXPECT_EQ(settings.readText("Graph", "Graph_Display_Net"), "1");
    EXPECT_EQ(settings.readText("Graph", "Graph_Display_CS"), "1");
    // Loaded as 1 but written as 0: since Gift Voucher is not offered its box was off, and the
    // state of the box is what gets saved.
    EXPECT_EQ(settings.readText("Graph", "Graph_Display_GV"), "0");
    // Gross was not mentioned in the ini, yet saving writes a key for it as well.
    EXPECT_EQ(settings.readText("Graph", "Graph_Display_Gross"), "0");
    EXPECT_EQ(settings.readText("Graph", "Graph_Diagram"), "0");
    EXPECT_EQ(settings.readText("Graph", "Graph_Value_Position"), "4");
    // The format contains a comma, semicolons' sections and quotes, which must come back from the
    // ini unchanged.
    EXPECT_EQ(settings.readText("Graph", "Graph_Value_Format"), ",0;-,0 \"EUR\"");
    EXPECT_EQ(settings.readText("Graph", "Graph_View_GV"), "0"); // offering belongs to the options

    // The first page is gone by now, so the values below can have come from the saved settings
    // alone.
    auto again = makePage();
    EXPECT_TRUE(again->settingsPanel()->measureBox(kNetMeasure)->isChecked());
    EXPECT_TRUE(again->settingsPanel()->measureBox(2)->isChecked());
    EXPECT_EQ(again->settingsPanel()->valuePositionBox()->currentText(), "Outside End");
    EXPECT_EQ(again->settingsPanel()->valueFormatEdit()->text(), ",0;-,0 \"EUR\"");
}

// The defaults apply when the ini has no graph keys. The page is never started, so this looks at
// the settings the panel hands out, not at charts.
TEST_F(ViewsTest, WithoutAGraphSectionOnlyNetSalesIsOfferedAsAColumnDiagramWithoutCaptions)
{
    auto page = makePage();
    const ViewSettings s = page->settingsPanel()->settings();
    for (int m = 0; m < kMeasureCount; ++m)
        EXPECT_EQ(s.offered[m] && s.displayed[m], m == kNetMeasure);
    EXPECT_EQ(s.diagram, DiagramKind::Column);
    EXPECT_EQ(s.valuePosition, ValuePosition::None);
    EXPECT_EQ(s.valueFormat, ",0;-,0");
}

// Follows one set of sales through the table's plain, sorted and grouped forms. The net sums by
// store are 3,002.75 for 0001, 1,203.00 for 0002 and 71.00 for 0003.
TEST_F(ViewsTest, TheSalesTableShowsItsColumnsFormatsAndSums)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    SalesTableModel& model = page->salesModel();
    QTreeView* tree = page->salesTable()->tree();
    QStringList captions, shown;
    // Gathers the captions of the whole model and, apart from them, those the header shows, so
    // columns hidden by design are checked too.
    for (int c = 0; c < model.columnCount(); ++c) {
        captions << model.headerData(c, Qt::Horizontal).toString();
        if (!tree->header()->isSectionHidden(c))
            shown << captions.last();
    }
    // Three leading columns, fifteen measures and the four grouping columns make 22, which is why
    // the last four start at index 18.
    EXPECT_EQ(captions.size(), 22);
    EXPECT_EQ(captions.mid(0, 6), QStringList({"Store", "Description", "Date", "Gross Sales", "Net Sales", "Cash"}));
    EXPECT_EQ(captions[7], "Charge To Account");
    EXPECT_EQ(captions.mid(18), QStringList({"Zone", "Region", "Area", "Group"}));
    EXPECT_EQ(shown, QStringList({"Store", "Description", "Date", "Gross Sales", "Net Sales", "Cash"}));
    EXPECT_EQ(tree->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(tree->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Auto width is on by default and shows as stretched sections; the header menu test turns it
    // off.
    EXPECT_EQ(tree->header()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_TRUE(page->salesTable()->filterRow()->isHidden());

    const int net = SalesTableModel::FirstMeasureColumn + 1;
    EXPECT_EQ(model.index(0, 0).data().toString(), "0001");
    EXPECT_EQ(model.index(0, net).data().toString(), "3,002.75"); // 1001.5 + 2001.25
    EXPECT_FALSE(model.flags(model.index(0, net)) & Qt::ItemIsEditable);
    // The footer adds the three stores: 3,002.75 + 1,203.00 + 71.00.
    EXPECT_EQ(page->salesTable()->footer()->model()->index(0, net).data().toString(), "4,276.75");

    // Sorting by net sales descending puts store 0001 first, 0003 last.
    tree->sortByColumn(net, Qt::DescendingOrder);
    EXPECT_EQ(model.index(2, 0).data().toString(), "0003");

    // Grouping by zone: a group row per zone, each ending in its footer of sums.
    page->salesTable()->setGroupColumn(SalesTableModel::ZoneColumn);
    // The top level now holds the zones, and the stores move below them.
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex z1 = model.index(0, 0);
    // The number in brackets counts the store rows in the group, here 0001 and 0002, and leaves
    // out the footer.
    EXPECT_EQ(z1.data().toString(), "Zone : Z1 (2)");
    // Two stores and the group's footer, which comes last at row 2.
    ASSERT_EQ(model.rowCount(z1), 3);
    EXPECT_EQ(model.index(2, net, z1).data().toString(), "4,205.75");
    // The role hands the kind over as a plain integer, so it is cast back before comparing.
    EXPECT_EQ(static_cast<SalesTableModel::RowKind>(model.index(2, 0, z1).data(SalesTableModel::RowKindRole).toInt()),
              SalesTableModel::RowKind::Footer);
    // Grouping leaves the new groups open, without a call to fullExpand().
    EXPECT_TRUE(tree->isExpanded(z1));
    page->salesTable()->fullCollapse();
    EXPECT_FALSE(tree->isExpanded(z1));
    page->salesTable()->fullExpand();
    EXPECT_TRUE(tree->isExpanded(z1));
}

// Compares just the tail of the menu, so entries ahead of it may change freely. The four items are
// followed by two separators.
TEST_F(ViewsTest, TheHeaderMenuEndsWithTheFourAddedItems)
{
    auto page = makePage();
    // The menu is built without being popped up, so no event loop blocks the test. The unique_ptr
    // is destroyed before the page, and a child deleted first is taken off its Qt parent, so it is
    // not deleted twice.
    std::unique_ptr<QMenu> menu(page->salesTable()->createHeaderMenu(0, page.get()));
    QStringList texts;
    QAction* filter = nullptr;
    QAction* autoWidth = nullptr;
    for (QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? "-" : action->text());
        if (action->text() == "Column Filter")
            filter = action;
        if (action->text() == "Column Auto Width")
            autoWidth = action;
    }
    // Guards the start position below, which would be negative for a shorter menu.
    ASSERT_GE(texts.size(), 6);
    EXPECT_EQ(texts.mid(texts.size() - 6),
              QStringList({"Column Auto Width", "Column Filter", "Full Expand", "Full Collapse", "-", "-"}));
    ASSERT_TRUE(filter && autoWidth);
    EXPECT_TRUE(autoWidth->isChecked());
    EXPECT_FALSE(filter->isChecked());
    // Triggering a checkable action flips it, so the filter row appears here, and the second
    // trigger turns auto width off.
    filter->trigger();
    EXPECT_FALSE(page->salesTable()->filterRow()->isHidden());
    autoWidth->trigger();
    EXPECT_EQ(page->salesTable()->tree()->header()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(ViewsTest, TheColumnFilterKeepsMatchingRowsAndItsSums)
{
    insertStandardSales();
    auto page = makePage();
    startPage(*page);
    page->salesTable()->setColumnFilter(true);
    QAbstractItemModel* filter = page->salesTable()->filterRow()->model();
    // Writes into the filter row's model, as typing in that cell would.
    filter->setData(filter->index(0, SalesTableModel::StoreColumn), "0002");
    const int net = SalesTableModel::FirstMeasureColumn + 1;
    EXPECT_EQ(page->salesModel().rowCount(), 1);
    // The footer sums the rows that are left, here store 0002 with 301 + 401 + 501.
    EXPECT_EQ(page->salesTable()->footer()->model()->index(0, net).data().toString(), "1,203.00");
    // Switching the filter off has to drop the condition as well as the row; otherwise two stores
    // would stay hidden.
    page->salesTable()->setColumnFilter(false);
    EXPECT_EQ(page->salesModel().rowCount(), 3);
}

// Two files are involved: og1 holds the layout as designed and sg1 the operator's. A first page
// changes and saves the layout, and a second has to restore it.
TEST_F(ViewsTest, TheLayoutFilesKeepTheOperatorsTableLayout)
{
    insertStandardSales();
    const QString designed = installation.path("Log/frmMainMenu.og1");
    const QString saved = installation.path("Log/frmMainMenu.sg1");
    {
        auto page = makePage();
        // The designed layout is written when the page is made, the operator's not until the page
        // is closed.
        EXPECT_TRUE(QFileInfo::exists(designed));
        EXPECT_FALSE(QFileInfo::exists(saved));
        // Each of these changes departs from the default, so the second page cannot pass by simply
        // showing the designed layout.
        page->salesTable()->setGroupColumn(SalesTableModel::ZoneColumn);
        page->salesTable()->tree()->header()->setSectionHidden(SalesTableModel::DescriptionColumn, true);
        page->salesTable()->tree()->header()->setSectionHidden(SalesTableModel::RegionColumn, false);
        page->salesTable()->setColumnAutoWidth(false);
        page->setStoreChartHeight(250);
        page->saveOnClose();
    }
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(installation.context().settings.readInteger("Setup", "Store_Chart_Height", 0), 250);

    auto page = makePage();
    const QHeaderView* header = page->salesTable()->tree()->header();
    EXPECT_TRUE(header->isSectionHidden(SalesTableModel::DescriptionColumn));
    EXPECT_FALSE(header->isSectionHidden(SalesTableModel::RegionColumn));
    EXPECT_EQ(page->salesModel().groupColumn(), SalesTableModel::ZoneColumn);
    EXPECT_FALSE(page->salesTable()->columnAutoWidth());
    // The designed layout written again at this start is the untouched one.
    const auto designedLayout = ReadSalesLayout(designed);
    ASSERT_TRUE(designedLayout);
    EXPECT_EQ(designedLayout->groupColumn, -1);
    EXPECT_TRUE(designedLayout->autoWidth);
}

TEST_F(ViewsTest, AnUnreadableLayoutFileLeavesTheDesignedLayout)
{
    // Put in place before the page is made, since that is when the saved layout is read. The bad
    // file has to be passed over without a message.
    writeFileBytes(installation.path("Log/frmMainMenu.sg1"), "not a layout");
    auto page = makePage();
    EXPECT_EQ(page->salesModel().groupColumn(), -1);
    EXPECT_FALSE(page->salesTable()->tree()->header()->isSectionHidden(SalesTableModel::DescriptionColumn));
    EXPECT_TRUE(installation.frontEnd.errors.isEmpty());
}

} // namespace
} // namespace vantreo::test

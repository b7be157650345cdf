// A sales chart on its own: its categories, value axis and value captions.
#include "salesmonitor/SalesChartView.h"
#include "salesmonitor/SalesStripModel.h"
#include "sales/SalesTableModel.h"
#include "salesmonitor/TerminalCardDelegate.h"
#include "sales/TerminalCardModel.h"

#include <QApplication>
#include <QListView>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

// Only the net measure gets a number here; the other entries stay as NullMeasures() leaves them.
MeasureValues Net(double value)
{
    MeasureValues values = NullMeasures();
    values[kNetMeasure] = value;
    return values;
}

// The empty braces set each flag to false first. Without them the flags other than net would hold
// indeterminate values.
std::array<bool, kMeasureCount> OnlyNet()
{
    std::array<bool, kMeasureCount> shown{};
    shown[kNetMeasure] = true;
    return shown;
}

// Checks the tick labels through the same format string the captions use, so "1,500.00" is
// expected for ",0.00" and no label may fall back to exponent notation, even at
// 150,000,000,000,000,000.
TEST(SalesChartViewTest, TheValueAxisReadsLikeTheCaptionsAndAnEmptyChartCountsZeroToOne)
{
    struct Case {
        const char* what;
        QList<std::pair<QString, MeasureValues>> rows;
        QString format;
        QStringList labels;
    };
    // The expected ticks are evenly spaced and cover the data. For 1800 and 700 the step is 500,
    // so the axis ends at 2,000, the first multiple not below 1800, and it starts at 0 rather than
    // near 700. For -40 and 60 the step is 20 and the axis passes through 0.
    const Case cases[] = {
        {"nothing to show", {}, ",0;-,0", {"0", "1"}},
        {"large amounts", {{"0001", Net(150000000000000000.0)}}, ",0;-,0",
         {"0", "50,000,000,000,000,000", "100,000,000,000,000,000", "150,000,000,000,000,000"}},
        {"with decimals in the format", {{"0001", Net(1800)}, {"0002", Net(700)}}, ",0.00;-,0.00",
         {"0.00", "500.00", "1,000.00", "1,500.00", "2,000.00"}},
        {"below zero", {{"0001", Net(-40)}, {"0002", Net(60)}}, ",0;-,0",
         {"-40", "-20", "0", "20", "40", "60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new chart for each case keeps the rows and format of one case from reaching the next.
        SalesChartView chart("Zone Sales Analysis", false);
        chart.setVisibleMeasures(OnlyNet());
        chart.setValueFormat(c.format);
        chart.setRows(c.rows);
        EXPECT_EQ(chart.valueAxisLabels(), c.labels);
    }
}

TEST(SalesChartViewTest, AnEmptyKeyIsNamedNoneInTheChartsAndTheTablesGroups)
{
    SalesChartView chart("Zone Sales Analysis", false);
    // The empty key comes twice, yet one "(none)" category is expected, standing where the key
    // first appeared.
    chart.setRows({{"", Net(5)}, {"MALAYSIA", Net(7)}, {"", Net(1)}});
    EXPECT_EQ(chart.categories(), QStringList({"(none)", "MALAYSIA"}));

    SalesTableModel table;
    // Just the store is filled in, so grouping by zone below meets a row whose zone was never set.
    SalesRow row;
    row.store = "0006";
    table.setRows({row});
    table.setGroupColumn(SalesTableModel::ZoneColumn);
    // The heading ends in the number of rows in the group, 1 for the single row set above.
    EXPECT_EQ(table.index(0, 0).data().toString(), "Zone : (none) (1)");
}

// Uses a chart that is too small for its captions, then a large one with a single bar, to cover
// both dropping and keeping captions.
TEST(SalesChartViewTest, OutsideEndCaptionsThatWouldCoverEachOtherAreLeftOut)
{
    SalesChartView chart("Store Sales Analysis", true);
    std::array<bool, kMeasureCount> all{};
    all.fill(true);
    chart.setVisibleMeasures(all);
    QList<std::pair<QString, MeasureValues>> rows;
    for (int store = 1; store <= 6; ++store) {
        MeasureValues values = NullMeasures();
        // Store and measure both shift the amount, so no two captions have the same text: store 1
        // gives 123,456,790,012 for measure 0, and store 2 gives 123,456,791,012.
        for (int m = 0; m < kMeasureCount; ++m)
            values[m] = 123456789012.0 + store * 1000 + m;
        rows.append({QString("%1").arg(store, 4, 10, QChar('0')), values});
    }
    chart.resize(500, 300);
    chart.show();
    chart.setRows(rows);
    chart.setValuePosition(ValuePosition::OutsideEnd);
    // The resize, show and repaint work is queued, so the events have to be handled before the
    // caption rectangles are read.
    QApplication::processEvents();
    const QList<QRectF> shown = chart.valueCaptionRects();
    // With an empty list the pair loop below would pass without comparing anything.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LT(shown.size(), kMeasureCount * 6); // far too many for the room: some are left out
    for (int i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a rectangle with itself, which would
        // count as an intersection.
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].intersects(shown[j])) << i << " and " << j;
    }
    // With room enough every caption shows.
    chart.resize(4000, 1200);
    QApplication::processEvents();
    chart.setRows(rows.mid(0, 1));
    chart.setVisibleMeasures(OnlyNet());
    QApplication::processEvents();
    // Store 1 has 123456789012 + 1000 + 1 for the net measure, whose index is 1, hence
    // 123,456,790,013.
    EXPECT_EQ(chart.valueCaptions(), QStringList({"123,456,790,013"}));
}

TEST(SalesFiguresTest, DatesFollowTheRegionalFormat)
{
    const QDateTime closed(QDate(2024, 1, 30), QTime(0, 0));
    SalesTableModel table;
    table.setDateFormat("yyyy-MM-dd");
    SalesRow row;
    row.store = "0001";
    row.closeDate = closed;
    table.setRows({row});
    EXPECT_EQ(table.index(0, SalesTableModel::DateColumn).data().toString(), "2024-01-30");

    TerminalCardModel cards;
    cards.setDateFormat("MM/dd/yyyy");
    cards.setRows({TerminalRow{"T01", closed, Net(1)}});
    // A card line is a label and a value joined by a tab, and the date is the first line.
    EXPECT_EQ(cards.index(0).data(TerminalCardModel::CardLinesRole).toStringList().first(), "Date\t01/30/2024");
}

TEST(SalesFiguresTest, LargeAmountsFitTheirCardAndTheWholeAmountIsInTheTooltips)
{
    // A double near this size has steps of 1/64, so .67 is stored as .671875 and still prints as
    // .67 with two decimals. Larger amounts would soon lose their cents.
    MeasureValues values = NullMeasures();
    for (int m = 0; m < kMeasureCount; ++m)
        values[m] = 123456789012345.67;
    TerminalCardModel cards;
    cards.setRows({TerminalRow{"T01", QDateTime(QDate(2024, 1, 30), QTime()), values}});
    QListView view;
    view.setModel(&cards);
    TerminalCardDelegate delegate;
    QStyleOptionViewItem option;
    // The delegate and the width check below must use the same font metrics, which are taken from
    // the view here.
    option.initFrom(&view);
    const QModelIndex card = cards.index(0);
    const QSize size = delegate.sizeHint(option, card);
    for (const QString& line : card.data(TerminalCardModel::CardLinesRole).toStringList()) {
        // Label and value are measured without the tab between them. The card must be strictly
        // wider than their sum, so the two never touch.
        const int needed = option.fontMetrics.horizontalAdvance(line.section('\t', 0, 0)) +
                           option.fontMetrics.horizontalAdvance(line.section('\t', 1));
        EXPECT_GT(size.width(), needed) << line.toStdString();
    }
    EXPECT_TRUE(card.data(Qt::ToolTipRole).toString().contains("Gross Sales: 123,456,789,012,345.67"));

    SalesTableModel table;
    SalesRow row;
    row.store = "0001";
    row.values = values;
    table.setRows({row});
    const QModelIndex gross = table.index(0, SalesTableModel::FirstMeasureColumn);
    EXPECT_EQ(gross.data(Qt::ToolTipRole).toString(), "123,456,789,012,345.67");
    // The totals under the table and a group's footer row carry the whole sum too.
    SalesStripModel totals(table, SalesStripModel::Kind::Footer);
    // With one row in the table, its total equals that row's amount.
    EXPECT_EQ(totals.index(0, SalesTableModel::FirstMeasureColumn).data(Qt::ToolTipRole).toString(),
              "123,456,789,012,345.67");
    table.setGroupColumn(SalesTableModel::StoreColumn);
    const QModelIndex group = table.index(0, 0);
    // The group holds its one sales row and then the footer, so the footer is at row 1. The
    // assertion stops the test before it would read an index that doesn't exist.
    ASSERT_EQ(table.rowCount(group), 2);
    const QModelIndex footer = table.index(1, SalesTableModel::FirstMeasureColumn, group);
    EXPECT_EQ(footer.data(SalesTableModel::RowKindRole).value<int>(), int(SalesTableModel::RowKind::Footer));
    EXPECT_EQ(footer.data(Qt::ToolTipRole).toString(), "123,456,789,012,345.67");
}

} // namespace
} // namespace vantreo

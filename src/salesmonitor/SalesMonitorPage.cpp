/*
 * Builds the monitor's page and wires its controls, views and files to the monitor object. User
 * actions go to the monitor, whose signals come back to refill the table, cards and charts, so no
 * view waits for a query itself. The table and the monitor tell each other about the current row,
 * and the monitor stops the echo. Widgets are built before anything is connected, and the
 * connections exist before stored settings are loaded, so changes signalled during loading reach
 * the charts. Layout and view settings go back to disk on closing, in one operating mode only.
 */
#include "salesmonitor/SalesMonitorPage.h"
#include "definition/SettingsKeys.h"
#include "sales/MonitorTexts.h"
#include "salesmonitor/SalesChartView.h"
#include "salesmonitor/SalesLayoutFile.h"
#include "salesmonitor/SalesMonitor.h"
#include "sales/SalesTableModel.h"
#include "salesmonitor/SalesTableView.h"
#include "salesmonitor/TerminalCardDelegate.h"
#include "sales/TerminalCardModel.h"
#include "salesmonitor/ViewSettingsPanel.h"
#include "shell/AppContext.h"
#include "shell/Error.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace vantreo {

namespace {

// A column that scrolls up and down: as wide as its content and a scroll bar.
class ColumnArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The column has a fixed size policy, so this hint is its actual width and has to be asked for
    // again through updateGeometry when the content changes.
    QSize sizeHint() const override { return {columnWidth(), QScrollArea::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {columnWidth(), QScrollArea::minimumSizeHint().height()}; }

private:
    int columnWidth() const
    {
        // Room for the scroll bar is counted even while it is hidden, so its appearance does not
        // cover the buttons. Content of 150 pixels, a bar of 16 and no frame give 168.
        const int content = widget() ? widget()->minimumSizeHint().width() : 0;
        return content + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth() + 2;
    }
};

// Reduces terminal rows to the key and value pairs a chart takes; the overload below does the same
// for summary rows.
QList<std::pair<QString, MeasureValues>> chartRows(const QList<TerminalRow>& rows)
{
    QList<std::pair<QString, MeasureValues>> out;
    for (const TerminalRow& row : rows)
        out.append({row.terminal, row.values});
    return out;
}

QList<std::pair<QString, MeasureValues>> chartRows(const QList<SummaryRow>& rows)
{
    QList<std::pair<QString, MeasureValues>> out;
    for (const SummaryRow& row : rows)
        out.append({row.key, row.values});
    return out;
}

} // namespace

SalesMonitorPage::SalesMonitorPage(AppContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      monitor_(new SalesMonitor(context, this)),
      tableModel_(new SalesTableModel(this)),
      cardModel_(new TerminalCardModel(this))
{
    buildWidgets();
    // Dates read as everywhere else in the program.
    tableModel_->setDateFormat(context_.regional.shortDateFormat);
    cardModel_->setDateFormat(context_.regional.shortDateFormat);

    connect(monitor_, &SalesMonitor::startedChanged, this, [this](bool started) {
        // The controls come first because they make the pages visible; the remembered table height
        // is then applied again, now that the splitter is being laid out at its real size.
        updateControls();
        if (started && storeChartHeight_ > 0)
            setStoreChartHeight(storeChartHeight_);
        emit optionsAvailableChanged(!started);
    });
    connect(monitor_, &SalesMonitor::busyChanged, this, &SalesMonitorPage::updateControls);
    connect(monitor_, &SalesMonitor::snapshotChanged, this, &SalesMonitorPage::showSnapshot);
    connect(monitor_, &SalesMonitor::terminalsChanged, this, &SalesMonitorPage::showTerminals);
    // The two connections form a circle that ends at the monitor's check for an unchanged row.
    connect(monitor_, &SalesMonitor::currentRowChanged, table_, &SalesTableView::setCurrentSalesRow);
    connect(table_, &SalesTableView::currentSalesRowChanged, monitor_, &SalesMonitor::setCurrentRow);

    connect(start_, &QPushButton::clicked, this, [this] {
        // The analysis opens on the figure and the zone chart.
        pages_->setCurrentIndex(0);
        storeTabs_->setCurrentIndex(0);
        summaryTabs_->setCurrentIndex(0);
        monitor_->start();
    });
    connect(stop_, &QPushButton::clicked, monitor_, &SalesMonitor::stop);
    connect(refresh_, &QPushButton::clicked, monitor_, &SalesMonitor::refresh);
    connect(clear_, &QPushButton::clicked, monitor_, &SalesMonitor::clear);
    // The box takes the monitor's value before it is connected, so setting it is not reported back
    // as a change.
    autoRefresh_->setChecked(monitor_->autoRefresh());
    connect(autoRefresh_, &QCheckBox::toggled, monitor_, &SalesMonitor::setAutoRefresh);

    connect(panel_, &ViewSettingsPanel::measuresChanged, this, &SalesMonitorPage::applyMeasures);
    // The diagram, caption position and format go to the summary charts only; the terminal chart
    // takes part in the choice of measures alone.
    connect(panel_, &ViewSettingsPanel::diagramChanged, this, [this](DiagramKind diagram) {
        for (SalesChartView* chart : charts_)
            chart->setDiagram(diagram);
    });
    connect(panel_, &ViewSettingsPanel::valuePositionChanged, this, [this](ValuePosition position) {
        for (SalesChartView* chart : charts_)
            chart->setValuePosition(position);
    });
    connect(panel_, &ViewSettingsPanel::valueFormatChanged, this, &SalesMonitorPage::applyValueFormat);

    // The view settings are read once, when the page is built.
    panel_->setSettings(ViewSettings::read(context_.settings, panel_->settings()));
    // Called directly so that cards and charts match the panel from the start, whether or not
    // loading the settings changed a measure.
    applyMeasures();
    // A missing height keeps the page's own.
    if (context_.settings.hasKey(Key::SetupSection, Key::StoreChartHeight.name))
        setStoreChartHeight(
            static_cast<int>(context_.settings.readInteger(Key::SetupSection, Key::StoreChartHeight.name, 0)));
    // Layout files are used in this mode only, matching the check made on closing.
    if (context_.mode == OperatingMode::Talviren)
        restoreTableLayout();
    updateControls();
}

SalesMonitorPage::~SalesMonitorPage() = default;

// Creates every widget without connecting it to the monitor. The order of the summary charts is
// fixed here: their index is also the index into the snapshot's chart rows, so titles, tabs and
// data must keep the same order.
void SalesMonitorPage::buildWidgets()
{
    start_ = new QPushButton(MonitorTexts::Start, this);
    stop_ = new QPushButton(MonitorTexts::Stop, this);
    refresh_ = new QPushButton(MonitorTexts::Refresh, this);
    refresh_->hide(); // clicked by the program only
    clear_ = new QPushButton(MonitorTexts::Clear, this);
    autoRefresh_ = new QCheckBox(MonitorTexts::AutoRefresh, this);
    panel_ = new ViewSettingsPanel(this);

    // The buttons and the view settings scroll when the screen is too low for them.
    auto* leftColumn = new QWidget(this);
    auto* left = new QVBoxLayout(leftColumn);
    left->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{start_, stop_, refresh_, clear_, autoRefresh_})
        left->addWidget(w);
    left->addWidget(panel_);
    left->addStretch();
    leftArea_ = new ColumnArea(this);
    leftArea_->setWidget(leftColumn);
    // The inner widget follows the width of the area, which itself is wide enough for the content,
    // so a horizontal bar is not needed.
    leftArea_->setWidgetResizable(true);
    leftArea_->setFrameShape(QFrame::NoFrame);
    leftArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftArea_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    table_ = new SalesTableView(*tableModel_, this);
    cards_ = new QListView(this);
    cards_->setModel(cardModel_);
    cards_->setItemDelegate(new TerminalCardDelegate(cards_));
    cards_->setViewMode(QListView::IconMode);
    cards_->setResizeMode(QListView::Adjust);
    cards_->setMovement(QListView::Static);
    cards_->setSpacing(4);
    cards_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    terminalChart_ = new SalesChartView(MonitorTexts::TerminalSalesAnalysis, true, this);

    terminalTabs_ = new QTabWidget(this);
    terminalTabs_->addTab(cards_, MonitorTexts::Terminal);
    terminalTabs_->addTab(terminalChart_, MonitorTexts::Graph);
    figure_ = new QSplitter(Qt::Vertical, this);
    figure_->addWidget(table_);
    figure_->addWidget(terminalTabs_);
    // On a low screen the table and the terminal views share what there is:
    // a few lines each rather than the height of their scroll bars.
    table_->tree()->setMinimumHeight(48);
    cards_->setMinimumHeight(40);
    terminalChart_->setMinimumHeight(40);
    // The signal comes when the handle is dragged. With a vertical splitter and one handle, the
    // position is the height of the table above it.
    connect(figure_, &QSplitter::splitterMoved, this, [this](int position) { storeChartHeight_ = position; });

    const char* titles[kSummaryChartCount] = {MonitorTexts::StoreSalesAnalysis, MonitorTexts::ZoneSalesAnalysis,
                                              MonitorTexts::RegionSalesAnalysis, MonitorTexts::AreaSalesAnalysis,
                                              MonitorTexts::GroupSalesAnalysis};
    // The store chart and the terminal chart use the other spelling of the account series; the
    // remaining summary charts do not.
    for (int c = 0; c < kSummaryChartCount; ++c)
        charts_[c] = new SalesChartView(titles[c], c == static_cast<int>(SummaryChart::Store), this);

    storeTabs_ = new QTabWidget(this);
    storeTabs_->addTab(figure_, MonitorTexts::Figure);
    storeTabs_->addTab(charts_[0], MonitorTexts::Graph);
    summaryTabs_ = new QTabWidget(this);
    const char* summaryTabs[] = {MonitorTexts::ZoneGraph, MonitorTexts::RegionGraph, MonitorTexts::AreaGraph,
                                 MonitorTexts::GroupGraph};
    // Chart 0 already sits beside the figure, so these tabs start at chart 1 and their titles are
    // shifted by one: chart 1 takes title 0, the zone graph.
    for (int c = 1; c < kSummaryChartCount; ++c)
        summaryTabs_->addTab(charts_[c], summaryTabs[c - 1]);
    pages_ = new QTabWidget(this);
    pages_->addTab(storeTabs_, MonitorTexts::StoreSalesAnalysis);
    pages_->addTab(summaryTabs_, MonitorTexts::SummarySalesAnalysis);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(leftArea_);
    layout->addWidget(pages_, 1);
}

// Start, stop and clear wait until no job is open, which keeps a second one from being queued
// behind the first. This runs on both the started and the busy signal, as both states count.
void SalesMonitorPage::updateControls()
{
    const bool started = monitor_->isStarted();
    const bool busy = monitor_->isBusy();
    start_->setEnabled(!started && !busy);
    stop_->setEnabled(started && !busy);
    // Stays enabled during a job, because a program refresh clicks this button and a click on a
    // disabled button does nothing; the refresh then simply queues.
    refresh_->setEnabled(started);
    clear_->setEnabled(started && !busy);
    pages_->setVisible(started);
    panel_->setVisible(started);
    // Showing or hiding the panel changes the width the column needs.
    leftArea_->updateGeometry();
}

void SalesMonitorPage::refresh()
{
    // Going through the button means that a refresh asked for while stopped is ignored by its
    // disabled state.
    refresh_->click();
}

void SalesMonitorPage::showSnapshot()
{
    const SalesSnapshot& snapshot = monitor_->snapshot();
    tableModel_->setRows(snapshot.sales);
    for (int c = 0; c < kSummaryChartCount; ++c)
        charts_[c]->setRows(chartRows(snapshot.charts[c]));
}

// Separate from the snapshot, because a move to another store replaces the terminals while the
// sales rows and summary charts stay.
void SalesMonitorPage::showTerminals()
{
    cardModel_->setRows(monitor_->terminals());
    terminalChart_->setRows(chartRows(monitor_->terminals()));
}

void SalesMonitorPage::applyMeasures()
{
    leftArea_->updateGeometry(); // the offered measures may widen the column
    const auto shown = panel_->displayedMeasures();
    cardModel_->setVisibleMeasures(shown);
    terminalChart_->setVisibleMeasures(shown);
    for (SalesChartView* chart : charts_)
        chart->setVisibleMeasures(shown);
}

void SalesMonitorPage::applyValueFormat()
{
    const QString format = panel_->settings().valueFormat;
    for (SalesChartView* chart : charts_)
        chart->setValueFormat(format);
}

// Gives the height to save. While the graph tab or a stopped monitor hides the figure, the
// remembered height is used; otherwise the splitter's current one, or 0 if it has no parts.
int SalesMonitorPage::storeChartHeight() const
{
    // Until the figure has been shown its sizes are not the operator's.
    if (!figure_->isVisible() && storeChartHeight_ > 0)
        return storeChartHeight_;
    return figure_->sizes().value(0);
}

// Zero or a negative height is ignored, so a useless stored number leaves the present split.
void SalesMonitorPage::setStoreChartHeight(int height)
{
    if (height <= 0)
        return;
    storeChartHeight_ = height;
    // At least 100 pixels are set aside for the terminal views. A height of 300 in a figure of 250
    // gives a total of 400 and sizes 300 and 100, which the splitter scales to its real height; in
    // a figure of 600 it gives 300 and 300.
    const int total = qMax(figure_->height(), height + 100);
    figure_->setSizes({height, total - height});
}

// The designed layout must be written before the operator's is restored, since it is taken from
// the live table and would otherwise record the operator's changes. A failed write is shown, but
// the restore still goes ahead.
void SalesMonitorPage::restoreTableLayout()
{
    const QString designed = DesignedLayoutFile(context_.logDir);
    const QString saved = OperatorLayoutFile(context_.logDir);
    try {
        WriteSalesLayout(designed, table_->layout());
    } catch (const Error& e) {
        context_.frontEnd.showError(e.text());
    }
    if (!QFileInfo::exists(saved))
        return;
    // A file that cannot be read leaves the designed layout in place.
    const auto layout = ReadSalesLayout(saved);
    // Only a completely read layout is applied.
    if (layout)
        table_->restoreLayout(*layout);
}

void SalesMonitorPage::saveLayout()
{
    // Both writes share one handler, so when the layout file fails the height is not saved either.
    try {
        WriteSalesLayout(OperatorLayoutFile(context_.logDir), table_->layout());
        context_.settings.writeInteger(Key::SetupSection, Key::StoreChartHeight.name, storeChartHeight());
    } catch (const Error& e) {
        context_.frontEnd.showError(e.text());
    }
}

void SalesMonitorPage::saveViewSettings()
{
    try {
        panel_->settings().write(context_.settings);
    } catch (const Error& e) {
        context_.frontEnd.showError(e.text());
    }
}

void SalesMonitorPage::reloadViewSettings()
{
    // The panel's present choices serve as defaults, so keys absent from the settings do not reset
    // the boxes and lists on screen.
    panel_->setSettings(ViewSettings::read(context_.settings, panel_->settings()));
}

// The two saves show their own errors and do not pass them on, so the automatic refresh switch is
// still written after either fails. That switch is saved in every mode.
void SalesMonitorPage::saveOnClose()
{
    if (context_.mode == OperatingMode::Talviren) {
        saveLayout();
        saveViewSettings();
    }
    try {
        context_.settings.writeBool(Key::SetupSection, Key::AutoRefresh.name, monitor_->autoRefresh());
    } catch (const Error& e) {
        context_.frontEnd.showError(e.text());
    }
}

} // namespace vantreo

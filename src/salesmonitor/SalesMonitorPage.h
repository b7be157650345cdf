#pragma once
#include "sales/SalesData.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QListView;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;

namespace vantreo {

class AppContext;
class SalesChartView;
class SalesMonitor;
class SalesTableModel;
class SalesTableView;
class TerminalCardModel;
class ViewSettingsPanel;

// The "Sales Monitor" page of the main window: the Start / Stop / Clear
// buttons and "Auto Refresh", the view settings panel and the analysis pages
// (sales table with terminal cards and chart, store chart, four summary charts).
// Built once with the main window; in the Talviren mode it saves the designed
// table layout to frmMainMenu.og1 and restores frmMainMenu.sg1 when present.
class SalesMonitorPage : public QWidget {
    Q_OBJECT
public:
    explicit SalesMonitorPage(AppContext& context, QWidget* parent = nullptr);
    ~SalesMonitorPage() override;

    SalesMonitor& monitor() const { return *monitor_; }

    // Clicks the hidden "&Refresh" button (does nothing while stopped).
    void refresh();
    // At close: in the Talviren mode the table layout, the store chart height
    // and the view settings; in every mode Auto_Refresh.
    void saveOnClose();
    void saveLayout();
    void saveViewSettings();
    // Reads the view settings again (after the options dialog): the measures
    // offered, their boxes, the diagram and the value settings, each applied.
    void reloadViewSettings();
    // Reapplies "Value Format" (after the options dialog).
    void applyValueFormat();

    int storeChartHeight() const;
    void setStoreChartHeight(int height);

    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* clearButton() const { return clear_; }
    QCheckBox* autoRefreshBox() const { return autoRefresh_; }
    ViewSettingsPanel* settingsPanel() const { return panel_; }
    QTabWidget* analysisPages() const { return pages_; }
    QTabWidget* storePages() const { return storeTabs_; }
    QTabWidget* summaryPages() const { return summaryTabs_; }
    SalesTableView* salesTable() const { return table_; }
    SalesTableModel& salesModel() const { return *tableModel_; }
    TerminalCardModel& cardModel() const { return *cardModel_; }
    QListView* cards() const { return cards_; }
    SalesChartView* terminalChart() const { return terminalChart_; }
    SalesChartView* summaryChart(SummaryChart chart) const { return charts_[static_cast<int>(chart)]; }

signals:
    // The main window's "Options" tool button and menu item follow this.
    void optionsAvailableChanged(bool available);

private:
    void buildWidgets();
    void updateControls();
    void showSnapshot();
    void showTerminals();
    void applyMeasures();
    void restoreTableLayout();

    AppContext& context_;
    SalesMonitor* monitor_;
    SalesTableModel* tableModel_;
    TerminalCardModel* cardModel_;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* clear_ = nullptr;
    QCheckBox* autoRefresh_ = nullptr;
    ViewSettingsPanel* panel_ = nullptr;
    QScrollArea* leftArea_ = nullptr; // the buttons and the view settings
    QTabWidget* pages_ = nullptr;
    QTabWidget* storeTabs_ = nullptr;
    QTabWidget* summaryTabs_ = nullptr;
    QTabWidget* terminalTabs_ = nullptr;
    QSplitter* figure_ = nullptr;
    SalesTableView* table_ = nullptr;
    QListView* cards_ = nullptr;
    SalesChartView* terminalChart_ = nullptr;
    std::array<SalesChartView*, kSummaryChartCount> charts_{};
    // The height asked for while the figure is not laid out yet.
    int storeChartHeight_ = 0;
};

} // namespace vantreo

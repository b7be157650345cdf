#pragma once
#include "salesmonitor/SalesLayoutFile.h"

#include <QSet>
#include <QWidget>

class QMenu;
class QTableView;
class QTreeView;

namespace vantreo {

class SalesStripModel;
class SalesTableModel;

// The sales table: a read-only tree of the sales rows, grouped by any column
// with group footers, with a filter row (off at first) above it and a footer
// row of sums below it that follow the table's columns. The header's context
// menu shows, hides, sorts and groups columns and carries "Column Auto Width",
// "Column Filter", "Full Expand" and "Full Collapse".
class SalesTableView : public QWidget {
    Q_OBJECT
public:
    explicit SalesTableView(SalesTableModel& model, QWidget* parent = nullptr);

    QTreeView* tree() const { return tree_; }
    QTableView* footer() const { return footer_; }
    QTableView* filterRow() const { return filter_; }

    bool columnAutoWidth() const { return autoWidth_; }
    void setColumnAutoWidth(bool on);
    bool columnFilter() const { return columnFilter_; }
    void setColumnFilter(bool on);
    void setGroupColumn(int column);
    void fullExpand();
    void fullCollapse();

    // The header's context menu for a column (the caller owns it).
    QMenu* createHeaderMenu(int column, QWidget* parent);

    SalesTableLayout layout() const;
    // False when the header state cannot be restored; the table is unchanged then.
    bool restoreLayout(const SalesTableLayout& layout);

    // Makes sales row `row` (of the model's rows) current.
    void setCurrentSalesRow(int row);

signals:
    void currentSalesRowChanged(int row);

private:
    void syncStrips();
    void expandGroups();
    void applyResizeMode();

    SalesTableModel& model_;
    QTreeView* tree_;
    QTableView* filter_;
    QTableView* footer_;
    SalesStripModel* filterModel_;
    SalesStripModel* footerModel_;
    bool autoWidth_ = true;
    bool columnFilter_ = false;
    bool settingCurrent_ = false;
    QSet<QString> collapsedGroups_;
};

} // namespace vantreo

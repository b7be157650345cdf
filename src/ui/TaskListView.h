#pragma once
#include <QStackedWidget>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QTreeView;

namespace vantreo {

class TaskRowModel;

// The task list in its four view styles. Icons, list and small icons show
// the captions; the report style shows all three columns. Both views share
// one model and one selection. The selection outlives a reload of the list:
// the same line is selected again when the list still has it.
class TaskListView : public QStackedWidget {
    Q_OBJECT
public:
    enum class Style { Icons, List, Report, SmallIcons };

    explicit TaskListView(QAbstractItemModel* taskList, QWidget* parent = nullptr);

    void setStyle(Style style);
    Style style() const { return style_; }

    // Row of the selected task, -1 when none.
    int selectedRow() const;
    void selectRow(int row);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // Each column of the report as wide as its caption and its widest line.
    void fitColumnsToContents();

    // What a running task's line says in its "Last Run" column until the run
    // is over (empty: the stored last run again).
    void setRunStatus(int row, const QString& text);

    QAbstractItemView* currentView() const;
    QTreeView* reportView() const { return reportView_; }
    QAbstractItemModel* shownModel() const;

signals:
    // The selection changed or the list was clicked: row or -1.
    void taskChosen(int row);

private:
    TaskRowModel* model_;
    QListView* listView_;
    QTreeView* reportView_;
    QItemSelectionModel* selection_;
    Style style_ = Style::Report;
    int rowBeforeReset_ = -1;
};

} // namespace vantreo

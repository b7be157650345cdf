#pragma once
#include <QStackedWidget>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QTreeView;

namespace vantreo {

// The task list in its four view styles. Icons, list and small icons show
// the captions; the report style shows all three columns. Both views share
// one model and one selection.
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

    QAbstractItemView* currentView() const;

signals:
    // The selection changed or the list was clicked: row or -1.
    void taskChosen(int row);

private:
    QAbstractItemModel* model_;
    QListView* listView_;
    QTreeView* reportView_;
    QItemSelectionModel* selection_;
    Style style_ = Style::Icons;
};

} // namespace vantreo

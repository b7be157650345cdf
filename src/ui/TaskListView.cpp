/*
 * Shows one task model through two views, an icon-style list and a three-column report, stacked so
 * that one is visible at a time. A proxy model sits between the task list and both views: it adds
 * pictures, outcome colours and tooltips, and lays a running task's status text over its last run.
 * Views and proxy share one selection model, so switching style keeps the chosen line. Selection
 * changes, clicks and model resets all end in taskChosen, which carries the selected row or -1.
 */
#include "ui/TaskListView.h"
#include "tasks/TaskListModel.h"
#include "ui/OutcomeDisplay.h"
#include "ui/Pictures.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QTreeView>

namespace vantreo {

// The task lines as the window shows them: each with the picture of its
// index, coloured by the outcome of its last run (with the outcome as the
// caption's tooltip), and a running task's status text in place of its last run.
class TaskRowModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == TaskListModel::TaskColumn)
            return ListPicture(QIdentityProxyModel::data(index, TaskListModel::PictureRole).toInt());
        if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.column() == TaskListModel::LastRunColumn &&
            index.row() == statusRow_)
            return status_;
        // An empty QVariant leaves the row to the view's own background, so a row whose outcome
        // has no colour looks like a plain one.
        if (role == Qt::BackgroundRole) {
            const QColor background = OutcomeBackground(outcome(index));
            return background.isValid() ? QVariant(background) : QVariant();
        }
        if (role == Qt::ForegroundRole && OutcomeBackground(outcome(index)).isValid())
            return QColor(Qt::black); // dark text on the light outcome colours, whatever the theme
        if (role == Qt::ToolTipRole && index.column() == TaskListModel::TaskColumn) {
            const RunResultKind result = outcome(index);
            return result == RunResultKind::None ? QVariant() : QVariant(RunResultText(result));
        }
        return QIdentityProxyModel::data(index, role);
    }

    void setStatus(int row, const QString& text)
    {
        // The old and the new row both need a repaint. Moving the status from row 2 to row 5 emits
        // for 2, which shows its last run again, and for 5. A value of -1 is skipped, as is a row
        // that a shorter list no longer has.
        const int before = statusRow_;
        statusRow_ = text.isEmpty() ? -1 : row;
        status_ = text;
        for (int changed : {before, statusRow_}) {
            if (changed >= 0 && changed < rowCount()) {
                const QModelIndex cell = index(changed, TaskListModel::LastRunColumn);
                emit dataChanged(cell, cell);
            }
        }
    }

private:
    // Reads the outcome from the first column whichever cell was asked for, so the whole row gets
    // one colour. It calls the base class's data, not the override above, which itself calls this
    // method.
    RunResultKind outcome(const QModelIndex& index) const
    {
        const QModelIndex first = QIdentityProxyModel::index(index.row(), TaskListModel::TaskColumn);
        return static_cast<RunResultKind>(QIdentityProxyModel::data(first, TaskListModel::OutcomeRole).toInt());
    }

    int statusRow_ = -1;
    QString status_;
};

namespace {

QFont FixedPitch()
{
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace

TaskListView::TaskListView(QAbstractItemModel* taskList, QWidget* parent)
    : QStackedWidget(parent), listView_(new QListView(this)), reportView_(new QTreeView(this))
{
    model_ = new TaskRowModel(this);
    model_->setSourceModel(taskList);
    listView_->setModel(model_);
    reportView_->setModel(model_);
    // Must come after both setModel calls: setModel gives a view a fresh selection model of its
    // own, which would replace the shared one.
    selection_ = new QItemSelectionModel(model_, this);
    listView_->setSelectionModel(selection_);
    reportView_->setSelectionModel(selection_);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(listView_), static_cast<QAbstractItemView*>(reportView_)}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setFont(FixedPitch());
        // Clicking the line that is already selected changes no selection, so clicks are reported
        // as well. A click that does change the line is therefore reported twice, and listeners
        // must accept the same row again.
        connect(view, &QAbstractItemView::clicked, this, [this] { emit taskChosen(selectedRow()); });
    }
    reportView_->setRootIsDecorated(false);
    reportView_->setUniformRowHeights(true);
    reportView_->setIconSize(QSize(16, 16));
    reportView_->header()->setStretchLastSection(false);
    reportView_->setColumnWidth(0, 200);
    reportView_->setColumnWidth(1, 560);
    reportView_->setColumnWidth(2, 150);
    listView_->setMovement(QListView::Static);
    listView_->setResizeMode(QListView::Adjust);
    listView_->setTextElideMode(Qt::ElideNone);
    listView_->setWordWrap(true);
    addWidget(listView_);
    addWidget(reportView_);
    connect(selection_, &QItemSelectionModel::selectionChanged, this, [this] { emit taskChosen(selectedRow()); });
    // A reload resets the model, which drops the selection without a word:
    // the line is selected again, and the window hears which task it shows.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { rowBeforeReset_ = selectedRow(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The line is found again by position, not by task. With row 4 remembered, a reload to
        // three lines gives -1 and nothing is selected.
        const int row = rowBeforeReset_ < model_->rowCount() ? rowBeforeReset_ : -1;
        rowBeforeReset_ = -1;
        // Without the blocker, selectRow would also announce the row through the selectionChanged
        // connection, ahead of the emit below.
        const QSignalBlocker quiet(selection_);
        selectRow(row);
        emit taskChosen(selectedRow());
    });
    // Needs both views in the stack already: the list view was added first and would otherwise be
    // the page shown.
    setStyle(Style::Report);
}

void TaskListView::setStyle(Style style)
{
    style_ = style;
    if (style == Style::Report) {
        setCurrentWidget(reportView_);
        return;
    }
    listView_->setViewMode(style == Style::Icons ? QListView::IconMode : QListView::ListMode);
    listView_->setIconSize(style == Style::Icons ? QSize(32, 32) : QSize(16, 16));
    // Both icon styles fill rows from left to right and wrap at the edge; List runs downwards
    // without wrapping, which makes a single column.
    listView_->setFlow(style == Style::SmallIcons ? QListView::LeftToRight
                       : style == Style::List     ? QListView::TopToBottom
                                                  : QListView::LeftToRight);
    listView_->setWrapping(style != Style::List);
    // Icons: a cell wide enough for a caption of some words, which wraps rather than being cut.
    listView_->setGridSize(style == Style::Icons ? QSize(136, 72) : QSize());
    setCurrentWidget(listView_);
}

int TaskListView::selectedRow() const
{
    // selectedRows counts a row only when all its columns are selected, which is why the views and
    // selectRow work in whole rows.
    const QModelIndexList rows = selection_->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TaskListView::selectRow(int row)
{
    if (row < 0) {
        selection_->clearSelection();
        return;
    }
    selection_->select(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the keyboard position to the same line; NoUpdate leaves the selection just made as it
    // is.
    selection_->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

int TaskListView::columnWidth(int column) const
{
    return reportView_->columnWidth(column);
}

void TaskListView::setColumnWidth(int column, int width)
{
    reportView_->setColumnWidth(column, width);
}

void TaskListView::fitColumnsToContents()
{
    for (int column = 0; column < model_->columnCount(); ++column)
        reportView_->resizeColumnToContents(column);
}

void TaskListView::setRunStatus(int row, const QString& text)
{
    model_->setStatus(row, text);
}

QAbstractItemView* TaskListView::currentView() const
{
    return qobject_cast<QAbstractItemView*>(currentWidget());
}

QAbstractItemModel* TaskListView::shownModel() const
{
    return model_;
}

} // namespace vantreo

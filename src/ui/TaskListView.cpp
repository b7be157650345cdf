#include "ui/TaskListView.h"
#include "tasks/TaskListModel.h"
#include "ui/Pictures.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QTreeView>

namespace vantreo {

namespace {

// Gives each task line the picture of its index.
class TaskPictureModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0)
            return ListPicture(QIdentityProxyModel::data(index, TaskListModel::PictureRole).toInt());
        return QIdentityProxyModel::data(index, role);
    }
};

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
    auto* pictures = new TaskPictureModel(this);
    pictures->setSourceModel(taskList);
    model_ = pictures;
    listView_->setModel(model_);
    reportView_->setModel(model_);
    selection_ = new QItemSelectionModel(model_, this);
    listView_->setSelectionModel(selection_);
    reportView_->setSelectionModel(selection_);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(listView_), static_cast<QAbstractItemView*>(reportView_)}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setFont(FixedPitch());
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
    addWidget(listView_);
    addWidget(reportView_);
    connect(selection_, &QItemSelectionModel::selectionChanged, this, [this] { emit taskChosen(selectedRow()); });
    setStyle(Style::Icons);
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
    listView_->setFlow(style == Style::SmallIcons ? QListView::LeftToRight
                       : style == Style::List     ? QListView::TopToBottom
                                                  : QListView::LeftToRight);
    listView_->setWrapping(style != Style::List);
    listView_->setGridSize(style == Style::Icons ? QSize(96, 64) : QSize());
    setCurrentWidget(listView_);
}

int TaskListView::selectedRow() const
{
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

QAbstractItemView* TaskListView::currentView() const
{
    return qobject_cast<QAbstractItemView*>(currentWidget());
}

} // namespace vantreo

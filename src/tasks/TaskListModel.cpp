/*
 * Holds the task list lines and serves them to views as a table of three columns. The setters
 * compare before they store and announce only the columns touched; data() then reads the stored
 * item when a view asks, and formats the countdown at that moment.
 */
#include "tasks/TaskListModel.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"

namespace vantreo {

QString TaskListItem::nextRun() const
{
    // Zero is still a countdown and is formatted; only negative values show as empty.
    return nextRunSeconds < 0 ? QString() : SecondsToHMS(nextRunSeconds);
}

void TaskListModel::reset(std::vector<TaskListItem> items)
{
    // The items may change only between these two calls, since views drop their old indexes and
    // row counts here.
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void TaskListModel::setItem(int row, const TaskListItem& item)
{
    // An unknown row is ignored, and an equal item emits nothing, so repeated calls with the same
    // data cause no redraw.
    if (row < 0 || row >= count() || items_[static_cast<size_t>(row)] == item)
        return;
    items_[static_cast<size_t>(row)] = item;
    changed(row, TaskColumn, NextRunColumn);
}

void TaskListModel::setPicture(int row, int picture)
{
    if (row < 0 || row >= count() || items_[static_cast<size_t>(row)].picture == picture)
        return;
    items_[static_cast<size_t>(row)].picture = picture;
    changed(row, TaskColumn, TaskColumn);
}

void TaskListModel::setNextRun(int row, qint64 seconds)
{
    if (row < 0 || row >= count() || items_[static_cast<size_t>(row)].nextRunSeconds == seconds)
        return;
    items_[static_cast<size_t>(row)].nextRunSeconds = seconds;
    changed(row, NextRunColumn, NextRunColumn);
}

void TaskListModel::changed(int row, int firstColumn, int lastColumn)
{
    // Without a role list the signal covers every role, so a new picture is noticed as well as new
    // text.
    emit dataChanged(index(row, firstColumn), index(row, lastColumn));
}

int TaskListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : count();
}

int TaskListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TaskListItem& it = item(index.row());
    // The two custom roles must be answered before the test below turns away everything but
    // DisplayRole.
    if (role == PictureRole && index.column() == TaskColumn)
        return it.picture;
    if (role == OutcomeRole && index.column() == TaskColumn)
        return static_cast<int>(it.outcome);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case TaskColumn: return it.caption;
    case LastRunColumn: return it.lastRun;
    case NextRunColumn: return it.nextRun();
    default: return {};
    }
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TaskColumn: return QString(Texts::ColumnTask);
    case LastRunColumn: return QString(Texts::ColumnLastRun);
    case NextRunColumn: return QString(Texts::ColumnNextRunTimer);
    default: return {};
    }
}

} // namespace vantreo

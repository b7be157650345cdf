#pragma once
#include "definition/TaskKeys.h"

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace vantreo {

// Pictures of a task list line (indices into the window's image lists).
enum TaskPicture {
    PictureArmed = 0,
    PictureDisabled = 1,
    PictureArmedBlink = 32,
    PictureManually = 33,
    PictureRunning = 35,
};

struct TaskListItem {
    QString caption; // task number + "." + name, e.g. "3.Upload"
    QString lastRun; // `Last_Run`, "-" when never run
    // Countdown of a Timer task in seconds, -1 for none. Kept as a number and
    // formatted only when shown, so an unseen list costs nothing per tick.
    qint64 nextRunSeconds = -1;
    int picture = PictureDisabled;
    // The stored outcome of the last run (`Last_Outcome`).
    RunResultKind outcome = RunResultKind::None;

    // "Next Run (Timer)": "HH:MM:SS", or empty.
    QString nextRun() const;

    bool operator==(const TaskListItem&) const = default;
};

// The task list: one line per task 1..Total_Count, line = task number - 1.
// Plain data for any view; headless runs simply never show it. Touched only
// on the thread that owns the scheduler.
class TaskListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TaskColumn, LastRunColumn, NextRunColumn, ColumnCount };
    // Role of column 0 giving the picture index as an int.
    static constexpr int PictureRole = Qt::UserRole + 1;
    // Role of column 0 giving the last outcome as an int (RunResultKind).
    static constexpr int OutcomeRole = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;

    int count() const { return static_cast<int>(items_.size()); }
    const TaskListItem& item(int row) const { return items_.at(static_cast<size_t>(row)); }

    void reset(std::vector<TaskListItem> items);
    void setItem(int row, const TaskListItem& item);
    void setPicture(int row, int picture);
    void setNextRun(int row, qint64 seconds);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void changed(int row, int firstColumn, int lastColumn);
    std::vector<TaskListItem> items_;
};

} // namespace vantreo

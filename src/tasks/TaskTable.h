#pragma once
#include "definition/TaskKeys.h"
#include "tasks/TaskSlot.h"

#include <QString>
#include <array>

namespace vantreo {

class AppContext;
class TaskListModel;

// The in-memory schedule of all tasks (100 slots indexed by task number) and
// the routines that fill it and the task list from the settings file. Being
// armed is a flag per slot: the scheduler ticks armed tasks once a second.
// Used on the scheduler's thread only.
class TaskTable {
public:
    static constexpr int kSlots = 100;

    TaskTable(AppContext& context, TaskListModel& list);

    TaskSlot& slot(int task) { return slots_.at(static_cast<size_t>(task)); }
    const TaskSlot& slot(int task) const { return slots_.at(static_cast<size_t>(task)); }
    // Tasks 1..taskCount() are listed: `Total_Count` as read by the last full refresh.
    int taskCount() const { return count_; }
    // Task number + "." + name, as the task list shows it.
    QString caption(int task) const;
    // Armed requires a readable schedule of type 0..5 and a task not disabled.
    bool armable(int task) const;
    bool anyArmed() const;

    // Disarms every task and resets every slot to its empty values.
    void DisarmAllTasks();
    // Reloads task `task` (0: all tasks 1..Total_Count, rebuilding the list)
    // from the settings file, and its list line; `resetCounter` zeroes the
    // tick counters. A schedule key that cannot be read leaves that task
    // disarmed and writes an error line naming the task and the key; the
    // other tasks load as usual.
    void RefreshViewListCount(int task, bool resetCounter);
    // Arms or disarms task `task` (0: all listed tasks) from its slot and
    // zeroes its tick counter. A task waiting for or in its run keeps its state.
    void RefreshViewActivate(int task);
    // Reads task `task`'s schedule and name into its slot again, leaving the
    // list and the armed flag alone: a slot emptied by DisarmAllTasks before
    // a manual run gets its task's values back.
    void ReloadSchedule(int task) { loadSlot(task, false); }

private:
    void loadSlot(int task, bool resetCounter);
    // The retry owed by a stored outcome, from `Retry_Minutes` of [Setting].
    RetryPlan retryPlan(const StoredOutcome& stored) const;
    int pictureOf(int task) const;
    void trace(const QString& text);

    AppContext& ctx_;
    TaskListModel& list_;
    std::array<TaskSlot, kSlots> slots_{};
    int count_ = 0;
    bool trace_ = false;
};

} // namespace vantreo

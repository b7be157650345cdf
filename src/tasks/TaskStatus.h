#pragma once
#include "definition/TaskKeys.h"
#include "tasks/TaskSlot.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vantreo {

class AppContext;

// When a task runs next by itself: by its schedule, or a retry it is owed.
struct NextRun {
    QDateTime at;
    int retry = 0; // the retry's number (1..3), 0 for a run by the schedule
};

// The first of the slot's next scheduled run (NextDueTime) and the retry its
// last outcome left (due at once when its moment has passed); nothing when
// the task does not run by itself.
std::optional<NextRun> NextRunOf(const TaskSlot& slot, const QDateTime& now,
                                 const std::optional<QDateTime>& lastCompletion);
// `Last_Run_FormatDateTime` of the task as a moment; nothing when missing or unreadable.
std::optional<QDateTime> StoredLastCompletion(const Settings& settings, int task, const RegionalSettings& regional);

// What `--status` tells about one task: its definition, when it falls due
// next, and the outcome its last run recorded.
struct TaskStatus {
    int task = 0;
    QString name;
    bool enabled = false;       // not disabled, and the mode runs tasks by themselves
    QString type;               // "None", "Process In", "Process Out", "Type 7"
    QString schedule;           // "Daily 23:30", "Timer 10 min 08:00-18:00", "Manually"
    QString problem;            // a schedule key that cannot be read; empty when none
    std::optional<NextRun> nextDue;
    QString nextDueText;        // "2024-01-31 10:40", "... (retry 1 of 3)", "by hand", "disabled", "never"
    StoredOutcome outcome;
};

// Every listed task (1..Total_Count) of the installation, read from its
// settings file at `now`. Reads only: the context's logger must be off, so an
// unreadable schedule key is reported here and written nowhere.
std::vector<TaskStatus> ReadTaskStatuses(AppContext& context, const QDateTime& now);

// The exit status of `--status`: the worst last outcome of an enabled task in
// the codes of `--run-task` (0 clean or never ran, 3 with errors, 1 failed).
int StatusExitCode(const std::vector<TaskStatus>& tasks);

// "None", "Process In", "Process Out"; "Type N" for another value.
QString ProcessingTypeName(int type);
// The schedule in a few words: "Once 2024/03/01 08:30", "Daily 23:30",
// "Weekly Mon,Fri 08:00", "Monthly day 5 08:00", "Yearly 5 March 08:00",
// "Timer 10 min", "Manually", "Type 9"; a run window other than the whole day
// follows ("Timer 10 min 08:00-18:00").
QString ScheduleDescription(const TaskSchedule& schedule);

} // namespace vantreo

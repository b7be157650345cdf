#pragma once
#include "tasks/ScheduleRule.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskRunner.h"
#include "tasks/TaskTable.h"

#include <QDate>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

namespace vantreo {

class AppContext;
class TaskSteps;

// The operator's answer about the export period of a manual run.
struct ManualRunOptions {
    enum class Period {
        NotAsked,  // no period dialog: a Process Out task exports today less Processing_Days to today
        Chosen,    // OK: export from the first day 00:00 to the last day 23:59:59
        Cancelled, // Cancel: nothing runs
    };
    Period period = Period::NotAsked;
    QDate from;
    QDate to;
    // The selected task's processing kind, "I", "O" or empty, as Process Out reads it.
    QString kind;
    // The run's stop flag when the caller wants to hold it; otherwise the run gets its own.
    std::shared_ptr<std::atomic_bool> stop;
    // The caller reports a failed run itself; otherwise the front end shows it.
    bool callerReportsError = false;
};

enum class ManualRunResult {
    Started,     // the run is on its way; runFinished follows
    Busy,        // another run is in progress
    NotDefined,  // no such task in the list
    Cancelled,   // the period dialog was cancelled: nothing ran
    NotRunnable, // the schedule type is not 0..6: the task never runs
    Stopping,    // the program is stopping
};

// Drives the tasks: at each tick (on the thread that owns it) every armed
// task is checked; a due task is queued, and queued tasks run one at a time,
// in order, on one worker thread, so ticking and painting go on during a run.
// A task is queued once however many ticks see it due, and is not ticked
// again until its run has finished.
// While a view shows the task list (blinking pictures, the Timer countdown)
// it ticks every second. Otherwise it sleeps until the next second at which a
// task can fall due, a retry is owed or a Timer task's counter reaches its
// period, and counts the seconds it slept into the Timer counters, so every
// task behaves as if ticked each second. It wakes early when the settings
// file changes or a run ends, and at least once a minute (a wall clock that
// is set, or a machine that was suspended, is noticed within it).
class TaskScheduler : public QObject {
    Q_OBJECT
public:
    TaskScheduler(AppContext& context, TaskSteps& steps, QObject* parent = nullptr);
    // Waits for a run in progress to end.
    ~TaskScheduler() override;

    TaskTable& table() { return table_; }
    const TaskTable& table() const { return table_; }
    TaskListModel& list() { return list_; }
    // The steps runs are made of; touched from outside only while no run is in progress.
    TaskSteps& steps() { return steps_; }

    // Starts the tick timer (it runs only while a task is armed) and watches
    // the settings file. Without it, ticks happen only through tick().
    void startTicking();
    // A view shows the task list (true) or nothing does (false): it is ticked
    // every second only while shown.
    void setListShown(bool shown);
    // The second of the next tick the timer plans while no view shows the list.
    std::optional<QDateTime> plannedTick() const;
    // Full refresh: disarm everything, reload all tasks and the list, arm.
    void reloadAll();

    // A dialog that changes tasks or options opens: refused (false) while a
    // run is in progress; otherwise every task stays disarmed until
    // resumeAfterDialog(), which reloads and re-arms them all.
    bool suspendForDialog();
    void resumeAfterDialog();

    // One tick at the clock's current moment (once per second however often
    // called); with the timer started, the next tick is planned after it.
    void tick();

    // A run is in progress (queued runs follow it at once).
    bool isRunning() const { return running_ != 0 || !queue_.empty(); }
    int runningTask() const { return running_; }
    // Task `task`'s tick counter as it stands at the clock's current second:
    // while the scheduler sleeps, the seconds slept so far count in, as ticks would.
    int tickCounterNow(int task) const;
    std::vector<int> queuedTasks() const { return {queue_.begin(), queue_.end()}; }

    // The operator's manual run of `task`, whatever its schedule type,
    // disabled flag and run window. Afterwards every task is re-read and
    // re-armed, which also ends a suspension (the period dialog's).
    ManualRunResult requestManualRun(int task, const ManualRunOptions& options = {});

    // The program is stopping: no more ticks, queued runs are dropped, and
    // `stopped` is emitted once no run is in progress (at once when idle).
    // A run in progress goes on unless stopRun() is called too.
    void shutdown();
    // Sets the stop flag of the run in progress: it ends at its next safe point.
    void stopRun();

signals:
    void runStarted(int task, bool manual);
    // `error` is empty when the run completed.
    void runFinished(int task, bool manual, const QString& error);
    // Follows runFinished with the whole outcome (result, detail, error file).
    void outcomeRecorded(const vantreo::RunOutcome& outcome);
    void stopped();

private:
    DueVerdict checkTaskSchedule(int task, bool manual, const ScheduleMoment& now);
    std::optional<LastCompletion> lastCompletion(int task) const;
    // A retry of the slot's last run is owed at `now`.
    bool retryDue(const TaskSlot& slot, const QDateTime& now) const;
    void reportUnreadableLastRun(int task);
    void beginRun(int task, bool manual, const ManualRun& manualRun = {},
                  std::shared_ptr<std::atomic_bool> stop = nullptr);
    void startNextRun();
    void onRunFinished(const RunOutcome& outcome);
    void tickAt(const QDateTime& moment);
    // Adds the seconds slept up to `second` (exclusive) to the armed tasks' counters.
    void countSleptSeconds(qint64 second);
    // The seconds slept up to `second` (exclusive) not yet in the counters.
    qint64 uncountedSecondsBefore(qint64 second) const;
    void updateTickTimer();
    void scheduleNextTick();
    std::optional<qint64> nextNeededTick(qint64 countedThrough, const QDateTime& now);
    // The planned seconds are worked out anew (the schedules, a completion or
    // the retries may have changed).
    void forgetPlans() { plans_.clear(); }
    std::optional<QDateTime> lastCompletionMoment(int task) const;
    void watchSettingsFile();

    AppContext& ctx_;
    TaskSteps& steps_;
    TaskListModel list_;
    TaskTable table_;
    QTimer timer_;
    QThread thread_;
    std::unique_ptr<QObject> worker_; // lives in thread_: runs are posted to it

    std::deque<int> queue_;
    int running_ = 0;
    std::shared_ptr<std::atomic_bool> runStop_; // stop flag of the run in progress
    bool runningTimerType_ = false;
    bool runningReportsError_ = true;
    bool ticking_ = false;
    bool listShown_ = false;
    // A sleep in progress: the armed tasks' counters stand for every second
    // up to `countedThrough`; the timer wakes at `wake`.
    struct Sleep {
        qint64 countedThrough = 0;
        qint64 wake = 0;
    };
    std::optional<Sleep> sleep_;
    // A task's planned second, kept between sleeps while the slot state it was
    // worked out from is unchanged and the second still lies ahead: working it
    // out takes wall-clock conversions, far dearer than a tick.
    struct PlannedSecond {
        std::optional<qint64> second;
        bool armed = false;
        RunState state = RunState::Idle;
        int retryLeft = 0;
        QDateTime retryAt;
    };
    std::vector<std::optional<PlannedSecond>> plans_;
    qint64 plannedAt_ = 0; // the second the plans were last used at
    std::unique_ptr<QFileSystemWatcher> settingsWatcher_;
    bool suspended_ = false;
    bool stopping_ = false;
    QDateTime previousTick_;
    // The exact moment of each task's last completion in this process, with
    // the text written for it: the stored text alone is ambiguous in the
    // hour the clock repeats.
    std::array<LastCompletion, kMaxTasks + 1> completions_;
};

} // namespace vantreo

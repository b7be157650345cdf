#include "tasks/TaskScheduler.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskSteps.h"
#include "tasks/TickPlan.h"
#include "tasks/WallClock.h"

#include <QFileInfo>
#include <algorithm>

namespace vantreo {

namespace {
// Ticks fire just after each second begins, so no second of the clock is
// skipped or seen twice through timer jitter.
constexpr int kTickOffsetMsecs = 20;
// The longest sleep between two ticks: a wall clock that was set, or a machine
// that was suspended, is noticed within it (a timer counts elapsed time, not
// the wall clock), and a Daily second is still caught by the tick after it.
constexpr qint64 kLongestSleepSecs = 60;
} // namespace

TaskScheduler::TaskScheduler(AppContext& context, TaskSteps& steps, QObject* parent)
    : QObject(parent), ctx_(context), steps_(steps), table_(context, list_), worker_(std::make_unique<QObject>())
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TaskScheduler::tick);
    thread_.setObjectName("TaskRun");
    worker_->moveToThread(&thread_);
    thread_.start();
}

TaskScheduler::~TaskScheduler()
{
    timer_.stop();
    thread_.quit();
    thread_.wait();
}

void TaskScheduler::startTicking()
{
    ticking_ = true;
    watchSettingsFile();
    updateTickTimer();
}

void TaskScheduler::watchSettingsFile()
{
    // The file is replaced on every write (a new file renamed over it), so its
    // folder is watched too and the file is watched anew after each change.
    settingsWatcher_ = std::make_unique<QFileSystemWatcher>();
    const QString path = ctx_.settings.path();
    auto rewatch = [this, path] {
        if (!settingsWatcher_->files().contains(path) && QFileInfo::exists(path))
            settingsWatcher_->addPath(path);
    };
    settingsWatcher_->addPath(QFileInfo(path).absolutePath());
    rewatch();
    auto changed = [this, rewatch] {
        rewatch();
        forgetPlans();
        // A completion written elsewhere can move a task's next second.
        if (!listShown_)
            updateTickTimer();
    };
    connect(settingsWatcher_.get(), &QFileSystemWatcher::fileChanged, this, changed);
    connect(settingsWatcher_.get(), &QFileSystemWatcher::directoryChanged, this, changed);
}

void TaskScheduler::setListShown(bool shown)
{
    if (shown == listShown_)
        return;
    listShown_ = shown;
    if (!ticking_)
        return;
    if (shown && !stopping_ && !suspended_ && table_.anyArmed()) {
        // The countdown and the pictures are brought up to date at once.
        timer_.start(0);
        return;
    }
    updateTickTimer();
}

std::optional<QDateTime> TaskScheduler::plannedTick() const
{
    if (listShown_ || !sleep_ || !timer_.isActive())
        return std::nullopt;
    return AtSecond(ctx_.clock.now(), sleep_->wake);
}

void TaskScheduler::reloadAll()
{
    forgetPlans();
    countSleptSeconds(ctx_.clock.now().toSecsSinceEpoch());
    table_.DisarmAllTasks();
    table_.RefreshViewListCount(0, true);
    table_.RefreshViewActivate(0);
    updateTickTimer();
}

bool TaskScheduler::suspendForDialog()
{
    if (isRunning() || stopping_)
        return false;
    suspended_ = true;
    table_.DisarmAllTasks();
    updateTickTimer();
    return true;
}

void TaskScheduler::resumeAfterDialog()
{
    suspended_ = false;
    reloadAll();
}

void TaskScheduler::tick()
{
    if (stopping_ || suspended_)
        return;
    const QDateTime moment = ctx_.clock.now();
    // A second is ticked once, even if the timer fires twice in it.
    if (!previousTick_.isValid() || previousTick_.toSecsSinceEpoch() != moment.toSecsSinceEpoch())
        tickAt(moment);
    if (ticking_)
        updateTickTimer();
}

qint64 TaskScheduler::uncountedSecondsBefore(qint64 second) const
{
    if (!sleep_)
        return 0;
    // Seconds after the planned wake are not counted, as a late tick counts one.
    return std::max<qint64>(0, std::min(second, sleep_->wake) - 1 - sleep_->countedThrough);
}

void TaskScheduler::countSleptSeconds(qint64 second)
{
    const qint64 slept = uncountedSecondsBefore(second);
    if (slept == 0)
        return;
    for (int n = 1; n <= table_.taskCount(); ++n) {
        TaskSlot& slot = table_.slot(n);
        if (slot.armed && slot.state == RunState::Idle)
            slot.tickCounter += static_cast<int>(slept);
    }
    sleep_->countedThrough += slept;
}

int TaskScheduler::tickCounterNow(int task) const
{
    const TaskSlot& slot = table_.slot(task);
    if (!slot.armed || slot.state != RunState::Idle)
        return slot.tickCounter;
    return slot.tickCounter + static_cast<int>(uncountedSecondsBefore(ctx_.clock.now().toSecsSinceEpoch() + 1));
}

void TaskScheduler::tickAt(const QDateTime& moment)
{
    QDateTime previous = previousTick_;
    if (sleep_) {
        countSleptSeconds(moment.toSecsSinceEpoch());
        // The seconds slept through after the planned wake count for a Daily
        // task as the seconds before a late tick do.
        const QDateTime lastCounted = AtSecond(moment, sleep_->countedThrough);
        if (!previous.isValid() || lastCounted > previous)
            previous = lastCounted;
        sleep_.reset();
    }
    const ScheduleMoment now(moment, previous);
    for (int n = 1; n <= table_.taskCount(); ++n) {
        TaskSlot& slot = table_.slot(n);
        if (!slot.armed || slot.state != RunState::Idle)
            continue;
        const DueVerdict verdict = checkTaskSchedule(n, false, now);
        if (verdict == DueVerdict::Due || (verdict == DueVerdict::NotDue && retryDue(slot, now.at))) {
            // The task's timer stops until its run has finished.
            slot.armed = false;
            slot.state = RunState::Queued;
            slot.queuedRetry = verdict == DueVerdict::Due ? 0 : kMaxRetries - slot.retry.left + 1;
            queue_.push_back(n);
        }
    }
    previousTick_ = now.at;
    startNextRun();
}

DueVerdict TaskScheduler::checkTaskSchedule(int task, bool manual, const ScheduleMoment& now)
{
    TaskSlot& slot = table_.slot(task);
    const TaskSchedule& s = slot.schedule;
    ++slot.tickCounter;
    const int row = task - 1;
    // Armed tasks blink once a second.
    list_.setPicture(row, s.type == ScheduleManually   ? PictureManually
                          : now.time.second() % 2 != 0 ? PictureArmedBlink
                                                       : PictureArmed);
    const qint64 period = static_cast<qint64>(s.timerMinutes) * 60;
    list_.setNextRun(row, slot.armed && s.type == ScheduleTimer && period >= slot.tickCounter
                              ? period - slot.tickCounter
                              : -1);

    const DueVerdict verdict =
        EvaluateDue(slot, now, manual, [this, task] { return lastCompletion(task); }, ctx_.regional);
    if (verdict == DueVerdict::OutsideWindow && slot.tickCounter >= period)
        slot.tickCounter = 0;
    else if (verdict == DueVerdict::LastRunUnreadable)
        reportUnreadableLastRun(task);
    return verdict;
}

bool TaskScheduler::retryDue(const TaskSlot& slot, const QDateTime& now) const
{
    // Inside the run window only (a verdict of NotDue says the tick is inside it);
    // a task run only by hand is never retried.
    return RetryOwed(slot) && now >= slot.retry.at;
}

std::optional<QDateTime> TaskScheduler::lastCompletionMoment(int task) const
{
    const std::optional<LastCompletion> known = lastCompletion(task);
    if (!known)
        return std::nullopt;
    if (known->instant.isValid())
        return known->instant;
    // A text that cannot be read plans no guard: the tick then reports it.
    const QDateTime parsed = ParseStoredMoment(known->stored, ctx_.regional);
    return parsed.isValid() ? std::optional<QDateTime>(parsed) : std::nullopt;
}

std::optional<LastCompletion> TaskScheduler::lastCompletion(int task) const
{
    const std::optional<QString> stored = ReadLastRunStored(ctx_.settings, task);
    if (!stored)
        return std::nullopt;
    // The remembered moment holds only while the file still has its text.
    const LastCompletion& known = completions_[static_cast<size_t>(task)];
    return LastCompletion{*stored, known.stored == *stored ? known.instant : QDateTime()};
}

void TaskScheduler::reportUnreadableLastRun(int task)
{
    // Reported once per stored text, not on every tick.
    TaskSlot& slot = table_.slot(task);
    const QString stored = ReadLastRunStored(ctx_.settings, task).value_or(QString());
    if (slot.reportedLastRunError == stored)
        return;
    slot.reportedLastRunError = stored;
    const QString caption = table_.caption(task);
    const QString message = QString(Texts::LastRunUnreadable).arg(stored);
    try {
        ctx_.logErrorLine(task, ctx_.logger.SubjectLine(caption, message));
    } catch (const Error&) {
        // The front end below still shows it.
    }
    ctx_.frontEnd.showError("\"" + caption + "\" " + message);
}

ManualRunResult TaskScheduler::requestManualRun(int task, const ManualRunOptions& options)
{
    if (stopping_)
        return ManualRunResult::Stopping;
    if (isRunning())
        return ManualRunResult::Busy;
    if (task < 1 || task > table_.taskCount())
        return ManualRunResult::NotDefined;
    // A manual run ends a suspension: it re-reads and re-arms everything when done.
    suspended_ = false;
    countSleptSeconds(ctx_.clock.now().toSecsSinceEpoch());
    // The dialog that preceded the run emptied the slots: the run takes the
    // task's own schedule and name (its caption heads every line it logs).
    table_.ReloadSchedule(task);
    forgetPlans();

    ManualRun manualRun;
    manualRun.kind = options.kind;
    manualRun.from = manualRun.to = ctx_.clock.now();
    switch (options.period) {
    case ManualRunOptions::Period::NotAsked:
        if (ReadProcessingType(ctx_.settings, task) == ProcessingOut) {
            // Asked for no period, a manual export takes the one the date
            // dialog offers: today less Processing_Days, to today.
            const QDate today = ctx_.clock.now().date();
            manualRun.choice = "T";
            manualRun.from = QDateTime(today.addDays(-ReadProcessingDays(ctx_.settings, task, 0)), QTime(0, 0));
            manualRun.to = QDateTime(today, QTime(23, 59, 59));
        }
        break;
    case ManualRunOptions::Period::Cancelled:
        // Nothing runs and nothing is logged; the tasks are re-read all the same.
        reloadAll();
        return ManualRunResult::Cancelled;
    case ManualRunOptions::Period::Chosen:
        manualRun.choice = "T";
        manualRun.from = QDateTime(options.from, QTime(0, 0));
        // The last day plus one day less 0.00001157 day: 23:59:59 of the last day.
        manualRun.to = QDateTime(options.to, QTime(23, 59, 59));
        break;
    }

    if (checkTaskSchedule(task, true, ctx_.clock.now()) != DueVerdict::Due) {
        reloadAll();
        return ManualRunResult::NotRunnable;
    }
    runningReportsError_ = !options.callerReportsError;
    table_.slot(task).queuedRetry = 0;
    beginRun(task, true, manualRun, options.stop);
    return ManualRunResult::Started;
}

void TaskScheduler::beginRun(int task, bool manual, const ManualRun& manualRun, std::shared_ptr<std::atomic_bool> stop)
{
    TaskSlot& slot = table_.slot(task);
    slot.state = RunState::Running;
    slot.armed = false;
    running_ = task;
    runningTimerType_ = slot.schedule.type == ScheduleTimer;
    list_.setPicture(task - 1, PictureRunning);
    // Everything the run reads is taken now, on this thread; the worker gets its own copy.
    auto request = std::make_shared<RunRequest>(MakeRunRequest(ctx_, task, manual, table_.caption(task), manualRun));
    // A due run that does not complete cleanly earns the full number of
    // retries; a retry leaves those after it; a run by hand is the operator's
    // own answer and earns none.
    request->retry = manual ? 0 : slot.queuedRetry;
    request->retriesAfter = manual ? 0 : request->retry == 0 ? kMaxRetries : kMaxRetries - request->retry;
    slot.queuedRetry = 0;
    if (stop)
        request->stop = std::move(stop);
    runStop_ = request->stop;
    QMetaObject::invokeMethod(
        worker_.get(),
        [this, request] {
            const RunOutcome outcome = RunAndRecord(ctx_, steps_, *request);
            QMetaObject::invokeMethod(this, [this, outcome] { onRunFinished(outcome); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    emit runStarted(task, manual);
}

void TaskScheduler::startNextRun()
{
    if (running_ != 0 || stopping_ || suspended_)
        return;
    while (!queue_.empty()) {
        const int task = queue_.front();
        queue_.pop_front();
        if (task <= table_.taskCount()) {
            runningReportsError_ = true;
            beginRun(task, false);
            return;
        }
        table_.slot(task).state = RunState::Idle;
    }
}

void TaskScheduler::onRunFinished(const RunOutcome& outcome)
{
    const int task = outcome.task;
    countSleptSeconds(ctx_.clock.now().toSecsSinceEpoch());
    forgetPlans();
    TaskSlot& slot = table_.slot(task);
    slot.state = RunState::Idle;
    running_ = 0;
    runStop_.reset();
    if (outcome.completed.isValid())
        completions_[static_cast<size_t>(task)] = {outcome.storedCompletion, outcome.completed};
    // The line shows the new Last_Run; after a Timer run its countdown restarts.
    table_.RefreshViewListCount(task, runningTimerType_);
    ctx_.frontEnd.setBusy(false);
    slot.armed = table_.armable(task);
    if (outcome.manual) {
        reloadAll();
    } else {
        updateTickTimer();
    }
    // While shutting down the outcome is in the log only: a message box would
    // hold the quit until someone answers it.
    if (!outcome.error.isEmpty() && runningReportsError_ && !stopping_)
        ctx_.frontEnd.showError("\"" + table_.caption(task) + "\" " + outcome.error);
    emit runFinished(task, outcome.manual, outcome.error);
    emit outcomeRecorded(outcome);
    if (stopping_)
        emit stopped();
    else
        startNextRun();
}

void TaskScheduler::shutdown()
{
    if (stopping_)
        return;
    stopping_ = true;
    updateTickTimer();
    for (int task : queue_)
        table_.slot(task).state = RunState::Idle;
    queue_.clear();
    if (running_ == 0)
        emit stopped();
}

void TaskScheduler::stopRun()
{
    if (runStop_)
        *runStop_ = true;
}

void TaskScheduler::updateTickTimer()
{
    const bool ticksDue = !stopping_ && !suspended_ && table_.anyArmed();
    // Ticks stop here: the next tick must not look back across the gap.
    if (!ticksDue) {
        previousTick_ = QDateTime();
        sleep_.reset();
    }
    if (!ticking_ || !ticksDue) {
        timer_.stop();
    } else if (listShown_) {
        if (!timer_.isActive())
            timer_.start(1000 - ctx_.clock.now().time().msec() + kTickOffsetMsecs);
    } else {
        scheduleNextTick();
    }
}

void TaskScheduler::scheduleNextTick()
{
    // Sleeps until the next second a task needs, from the last second its
    // counters stand for (a plan made anew keeps the sleep's count).
    const QDateTime now = ctx_.clock.now();
    const qint64 nowSecs = now.toSecsSinceEpoch();
    const qint64 counted = sleep_                    ? sleep_->countedThrough
                           : previousTick_.isValid() ? previousTick_.toSecsSinceEpoch()
                                                     : nowSecs;
    const qint64 longest = std::max(nowSecs, counted) + kLongestSleepSecs;
    const qint64 wake = std::max(counted + 1, std::min(nextNeededTick(counted, now).value_or(longest), longest));
    sleep_ = Sleep{counted, wake};
    const qint64 delay = wake * 1000 + kTickOffsetMsecs - now.toMSecsSinceEpoch();
    timer_.start(static_cast<int>(std::clamp<qint64>(delay, 0, (kLongestSleepSecs + 1) * 1000)));
}

std::optional<qint64> TaskScheduler::nextNeededTick(qint64 countedThrough, const QDateTime& now)
{
    const QDateTime basis = AtSecond(now, countedThrough);
    // A clock set back may bring seconds planned past into reach again.
    if (now.toSecsSinceEpoch() < plannedAt_)
        forgetPlans();
    plannedAt_ = now.toSecsSinceEpoch();
    plans_.resize(static_cast<size_t>(table_.taskCount()) + 1);
    std::optional<qint64> wake;
    for (int n = 1; n <= table_.taskCount(); ++n) {
        const TaskSlot& slot = table_.slot(n);
        std::optional<PlannedSecond>& plan = plans_[static_cast<size_t>(n)];
        // A Timer task's second follows its counter: it is worked out each time.
        const bool kept = plan && slot.schedule.type != ScheduleTimer && plan->armed == slot.armed &&
                          plan->state == slot.state && plan->retryLeft == slot.retry.left &&
                          plan->retryAt == slot.retry.at && (!plan->second || *plan->second > countedThrough);
        if (!kept) {
            plan = PlannedSecond{NextTickSecond(slot, basis, [this, n] { return lastCompletionMoment(n); }),
                                 slot.armed, slot.state, slot.retry.left, slot.retry.at};
        }
        if (plan->second && (!wake || *plan->second < *wake))
            wake = plan->second;
    }
    return wake;
}

} // namespace vantreo

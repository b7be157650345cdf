/*
 * Turns the scheduler's state into a one-line status text and sends it through the link. Timer
 * ticks, the start and end of a run, ready() and stopping() all lead to sendStatus(), which asks
 * currentStatus() for the text and drops a bare status equal to the last one sent. The next due
 * task is cached between ticks, because finding it walks the task table and reads stored
 * completions.
 */
#include "app/ServiceNotifier.h"
#include "app/SystemdLink.h"
#include "shell/AppContext.h"
#include "tasks/TaskScheduler.h"
#include "tasks/TaskStatus.h"

#include <QRegularExpression>
#include <algorithm>

namespace vantreo {

namespace {

// A status line stays short: systemctl shows it on one line.
constexpr int kMaxStatusLength = 200;

QString oneLine(QString text)
{
    // Brackets go first, so the blanks around them collapse as well: "[ 45% ]" becomes "45%".
    text.remove('[');
    text.remove(']');
    text = text.simplified(); // line breaks and runs of blanks become one blank
    // The dots count towards the limit: 250 characters become the first 197 plus "...", exactly
    // 200.
    if (text.size() > kMaxStatusLength)
        text = text.left(kMaxStatusLength - 3) + "...";
    return text;
}

} // namespace

std::optional<NextDueTask> NextDueTaskOf(const TaskScheduler& scheduler, const AppContext& context)
{
    const TaskTable& table = scheduler.table();
    const QDateTime now = context.clock.now();
    std::optional<NextDueTask> first;
    // Task numbers start at 1 and include taskCount().
    for (int n = 1; n <= table.taskCount(); ++n) {
        if (!table.slot(n).armed)
            continue;
        // A Timer task's counter lags by the seconds the scheduler has slept so far.
        TaskSlot slot = table.slot(n);
        // The live counter goes into a copy, as the table is read-only here.
        slot.tickCounter = scheduler.tickCounterNow(n);
        const std::optional<NextRun> next =
            NextRunOf(slot, now, StoredLastCompletion(context.settings, n, context.regional));
        // The strict comparison lets the lower task number win a tie: with tasks 2 and 5 both due
        // at 10:40, task 2 is named.
        if (next && (!first || next->at < first->at))
            first = NextDueTask{table.caption(n), next->at};
    }
    return first;
}

QString RunningServiceStatus(const QString& caption, const QString& progress)
{
    const QString detail = oneLine(progress);
    QString text = "running " + caption.simplified();
    if (!detail.isEmpty())
        text += ": " + detail;
    // The detail alone may fill the limit, so the whole is cut again: the 22 characters of
    // "running 3.Send sales: " plus 200 of detail make 222, cut to 200.
    return text.left(kMaxStatusLength);
}

QString IdleServiceStatus(const std::optional<NextDueTask>& next, const QDateTime& now)
{
    if (!next || !next->at.isValid())
        return "idle, no task due";
    const QString time = next->at.toString("HH:mm");
    const QString when = next->at.date() == now.date() ? time : next->at.toString("yyyy-MM-dd ") + time;
    return ("idle, next " + next->caption.simplified() + " at " + when).left(kMaxStatusLength);
}

ServiceNotifier::ServiceNotifier(AppContext& context, TaskScheduler& scheduler, ServiceManagerLink& link,
                                 ProgressSource progress, NextDueSource nextDue,
                                 std::chrono::milliseconds watchdogPing, QObject* parent)
    : QObject(parent),
      ctx_(context),
      scheduler_(scheduler),
      link_(link),
      progress_(std::move(progress)),
      nextDue_(std::move(nextDue)),
      watched_(watchdogPing.count() > 0)
{
    // Progress is looked at once a second; a watched service is pinged at
    // half its watchdog time, which may be more often.
    const auto second = std::chrono::milliseconds(1000);
    // A ping interval of 15000 ms still ticks every 1000 ms; one of 400 ms ticks every 400 ms.
    timer_.setInterval(watched_ ? std::min(second, watchdogPing) : second);
    connect(&timer_, &QTimer::timeout, this, &ServiceNotifier::tick);
    // A run's start and end show at once, not at the next tick.
    connect(&scheduler_, &TaskScheduler::runStarted, this, [this] { sendStatus(); });
    connect(&scheduler_, &TaskScheduler::runFinished, this, [this] {
        // An invalid time makes currentStatus() work out the next due task afresh, since the
        // finished run may have moved it.
        nextWorkedOut_ = QDateTime();
        sendStatus();
    });
}

void ServiceNotifier::ready(bool tick)
{
    nextWorkedOut_ = QDateTime();
    sendStatus("READY=1\n");
    if (tick)
        timer_.start();
}

void ServiceNotifier::stopping()
{
    // Must be set before sendStatus(), which picks the stopping text by it.
    stopping_ = true;
    sendStatus("STOPPING=1\n");
}

void ServiceNotifier::tick()
{
    // The ping goes out on every tick, even when the status is unchanged and sendStatus() stays
    // silent.
    if (watched_)
        link_.notify("WATCHDOG=1");
    sendStatus();
}

// Stopping takes precedence over a running task, and a running task over the idle text.
QString ServiceNotifier::currentStatus()
{
    const int task = scheduler_.runningTask();
    if (stopping_) {
        if (task == 0)
            return "stopping";
        return "stopping, waiting for " + scheduler_.table().caption(task).simplified() + " to reach a safe point";
    }
    if (task != 0)
        return RunningServiceStatus(scheduler_.table().caption(task), progress_ ? progress_() : QString());
    const QDateTime now = ctx_.clock.now();
    const bool passed = next_ && next_->at.isValid() && next_->at < now;
    // A result from 10:00:00 is kept at 10:00:59 and renewed at 10:01:00. The last test catches a
    // clock that was set back, which would otherwise keep the old result for too long.
    if (!nextWorkedOut_.isValid() || passed || nextWorkedOut_.secsTo(now) >= 60 || now < nextWorkedOut_) {
        next_ = nextDue_ ? nextDue_() : std::nullopt;
        nextWorkedOut_ = now;
    }
    return IdleServiceStatus(next_, now);
}

void ServiceNotifier::sendStatus(const QByteArray& prefix)
{
    const QString status = currentStatus();
    // A message with a prefix goes out even if its status text is unchanged, so READY=1 and
    // STOPPING=1 are not swallowed.
    if (prefix.isEmpty() && status == sent_)
        return;
    sent_ = status;
    link_.notify(prefix + "STATUS=" + status.toUtf8());
}

} // namespace vantreo

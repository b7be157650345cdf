/*
 * Runs database jobs on a worker thread and applies their results on its own thread, where all its
 * state changes. Each request goes through one posting routine, which counts open jobs, takes over
 * the connection states from the result and then runs the request's own handler. A start or
 * refresh brings a snapshot whose rows, current row and terminals replace the old ones; moving the
 * row to another store fetches terminals alone. The started state follows the results and not the
 * requests, so it changes only once the worker has answered.
 */
#include "salesmonitor/SalesMonitor.h"
#include "definition/SettingsKeys.h"
#include "sales/SalesMonitorWorker.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"
#include "sales/MonitorTexts.h"

#include <QFileInfo>

namespace vantreo {

namespace {
constexpr int kAutoRefreshMs = 10000;
}

SalesMonitor::SalesMonitor(AppContext& context, QObject* parent)
    : QObject(parent), context_(context), worker_(std::make_unique<SalesMonitorWorker>(context))
{
    thread_.setObjectName("SalesMonitor");
    // An object with a parent cannot be moved to another thread, so this one has none and is
    // deleted when the thread finishes.
    threadContext_ = new QObject;
    threadContext_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, threadContext_, &QObject::deleteLater);
    thread_.start();

    autoRefresh_ = ReadKey(context_.settings, Key::SetupSection, Key::AutoRefresh);
    autoRefreshTimer_.setInterval(kAutoRefreshMs);
    connect(&autoRefreshTimer_, &QTimer::timeout, this, &SalesMonitor::autoRefreshTick);
    autoRefreshTimer_.start();
}

SalesMonitor::~SalesMonitor()
{
    // Quitting lets a running job end first, and waiting keeps this object alive while that job
    // still uses it.
    thread_.quit();
    thread_.wait();
    // The thread has ended: closing here cannot race a job.
    worker_->closeAll();
}

QString SalesMonitor::flagFilePath() const
{
    return context_.exeDir + "/" + Texts::SalesMonitorFlagFile;
}

QString SalesMonitor::currentStore() const
{
    // The result is null when there is no current row, which the row change below uses to tell
    // that no terminals are needed.
    return currentRow_ >= 0 && currentRow_ < snapshot_.sales.size() ? snapshot_.sales[currentRow_].store : QString();
}

// The job runs on the worker thread and must touch only the worker and what it has captured; the
// handler runs on this object's thread and may change members. The job counter is used only on
// this thread and so needs no lock.
void SalesMonitor::post(std::function<SalesJobResult(SalesMonitorWorker&)> job,
                        std::function<void(SalesJobResult&)> apply)
{
    // Only the first open job reports busy and only the last one to finish reports idle. Two
    // overlapping jobs count 1, 2, 1, 0 and send one pair of signals.
    if (pendingJobs_++ == 0)
        emit busyChanged(true);
    SalesMonitorWorker* worker = worker_.get();
    QMetaObject::invokeMethod(threadContext_, [this, worker, job = std::move(job), apply = std::move(apply)] {
        // A shared pointer lets the queued call carry the rows without copying them, and lets the
        // handler move them out.
        auto result = std::make_shared<SalesJobResult>(job(*worker));
        // Back on the monitor's thread; dropped if the monitor is gone by then.
        QMetaObject::invokeMethod(this, [this, result, apply] {
            // The connection states come first, so that the handler and whatever it signals
            // already see the new ones.
            applyConnections(*result);
            apply(*result);
            if (--pendingJobs_ == 0)
                emit busyChanged(false);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void SalesMonitor::applyConnections(const SalesJobResult& result)
{
    backEndOpen_ = result.backEndOpen;
    lodrinOpen_ = result.lodrinOpen;
}

void SalesMonitor::start()
{
    if (started_)
        return;
    // The store is read now, on this thread, because the job must not look at the snapshot.
    const QString keep = currentStore();
    post([keep](SalesMonitorWorker& worker) { return worker.start(keep); },
         [this](SalesJobResult& result) {
             if (result.failed) {
                 logNotConnected(result);
                 return;
             }
             if (!(result.backEndOpen && result.lodrinOpen))
                 return; // a file name is empty or DB_Connect is off: stays stopped, no log line
             // The rows are in place before the started signal goes out, so views that appear on
             // it have data to show.
             applySnapshot(result);
             setStarted(true);
         });
}

// Stays started if both connections are still open afterwards. The snapshot is kept, so the next
// start can ask for the same store again.
void SalesMonitor::stop()
{
    post([](SalesMonitorWorker& worker) { return worker.stop(); },
         [this](SalesJobResult& result) {
             if (!(result.backEndOpen && result.lodrinOpen))
                 setStarted(false);
         });
}

void SalesMonitor::refresh()
{
    if (!started_)
        return;
    const QString keep = currentStore();
    post([keep](SalesMonitorWorker& worker) { return worker.refresh(keep); },
         [this](SalesJobResult& result) {
             if (result.failed)
                 reportFailure(result);
             else
                 applySnapshot(result);
         });
}

void SalesMonitor::clear()
{
    if (!context_.frontEnd.confirm(MonitorTexts::AreYouSureToClear))
        return;
    const QString keep = currentStore();
    const bool started = started_;
    // The worker gets the state at the time of asking, while the handler checks it again: a stop
    // queued earlier may have been applied in between.
    post([started, keep](SalesMonitorWorker& worker) { return worker.clear(started, keep); },
         [this](SalesJobResult& result) {
             if (result.failed)
                 reportFailure(result);
             else if (result.snapshot && started_)
                 applySnapshot(result);
         });
}

// The check uses the connection state of the last applied result. The callback runs later on this
// object's thread, never from within this call.
bool SalesMonitor::execute(const QStringList& statements, std::function<void(const QString&)> done)
{
    if (!lodrinOpen_)
        return false;
    post([statements](SalesMonitorWorker& worker) { return worker.execute(statements); },
         [done = std::move(done)](SalesJobResult& result) { done(result.failed ? result.error : QString()); });
    return true;
}

void SalesMonitor::autoRefreshTick()
{
    // Leaving here keeps the flag file, so sales that arrive while the monitor is stopped or
    // automatic refresh is off are picked up by a later tick.
    if (context_.mode != OperatingMode::Talviren || !started_ || !autoRefresh_)
        return;
    const QString flag = flagFilePath();
    if (!QFileInfo::exists(flag))
        return;
    refresh();
    // The refresh is queued before the flag goes: an import that raises the
    // flag again after this point is picked up by the next tick.
    DeleteFileOrWarn(context_.pause, context_.frontEnd, flag);
}

void SalesMonitor::setCurrentRow(int row)
{
    // A view that echoes the row change back ends here, because the row is already current; this
    // breaks the loop between view and monitor.
    if (row < -1 || row >= snapshot_.sales.size() || row == currentRow_)
        return;
    const QString before = currentStore();
    currentRow_ = row;
    emit currentRowChanged(row);
    const QString store = currentStore();
    // Several rows can belong to one store, and moving among them needs no new query.
    if (store == before || !started_)
        return;
    if (store.isNull()) {
        applyTerminals({});
        return;
    }
    post([store](SalesMonitorWorker& worker) { return worker.terminals(store); },
         [this](SalesJobResult& result) {
             // An answer for a store that is no longer current is dropped. Going quickly from
             // store A to B, the terminals of A arrive while B is current and must not replace its
             // own.
             if (result.failed)
                 reportFailure(result);
             else if (result.terminals && result.terminals->store == currentStore())
                 applyTerminals(std::move(*result.terminals));
         });
}

// A result without a snapshot leaves the present rows untouched. With rows for stores S1, S2, S2
// and terminals for S2, the current row becomes 1.
void SalesMonitor::applySnapshot(SalesJobResult& result)
{
    if (!result.snapshot)
        return;
    snapshot_ = std::move(*result.snapshot);
    // The current row: the first row of the kept store, else the first row.
    currentRow_ = snapshot_.sales.isEmpty() ? -1 : 0;
    for (int i = 0; i < snapshot_.sales.size(); ++i) {
        if (snapshot_.sales[i].store == snapshot_.terminalStore) {
            currentRow_ = i;
            break;
        }
    }
    // The rows are announced before the row index, since a table can only select a row it already
    // holds. The index is sent even if unchanged, as the rows beneath it are new.
    emit snapshotChanged();
    emit currentRowChanged(currentRow_);
    applyTerminals({snapshot_.terminalStore, snapshot_.terminals});
}

void SalesMonitor::applyTerminals(TerminalRows rows)
{
    terminals_ = std::move(rows.terminals);
    emit terminalsChanged();
}

void SalesMonitor::reportFailure(const SalesJobResult& result)
{
    context_.frontEnd.showError(result.error);
}

void SalesMonitor::logNotConnected(const SalesJobResult& result)
{
    const std::pair<bool, QString> connections[] = {{result.backEndOpen, result.backEndFile},
                                                    {result.lodrinOpen, result.lodrinFile}};
    // Each closed connection gets its own line, and the error is caught inside the loop so that a
    // failed write for one does not skip the other.
    for (const auto& [open, file] : connections) {
        if (open)
            continue;
        try {
            context_.logger.WriteLog(context_.mainLogFile, {},
                                     context_.logger.SubjectLine(MonitorTexts::SalesMonitor,
                                                                 QString("- Database ") + file + " Not Connected"));
        } catch (const Error& e) {
            context_.frontEnd.showError(e.text());
        }
    }
}

void SalesMonitor::setStarted(bool started)
{
    if (started_ == started)
        return;
    started_ = started;
    emit startedChanged(started);
}

} // namespace vantreo

#pragma once
#include "sales/SalesData.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

namespace vantreo {

class AppContext;
class SalesMonitorWorker;
struct SalesJobResult;

// The sales monitor without its views: started or stopped, the rows of the
// last refresh, the current store, and the automatic refresh driven by the
// flag file. Database work runs on a thread of its own, one job after another,
// so the window never waits for a query; results are applied on this object's
// thread in the order the jobs were asked for.
class SalesMonitor : public QObject {
    Q_OBJECT
public:
    explicit SalesMonitor(AppContext& context, QObject* parent = nullptr);
    ~SalesMonitor() override;

    bool isStarted() const { return started_; }
    // A job is under way; its result has not been applied yet.
    bool isBusy() const { return pendingJobs_ > 0; }
    bool backEndOpen() const { return backEndOpen_; }
    bool lodrinOpen() const { return lodrinOpen_; }

    bool autoRefresh() const { return autoRefresh_; }
    void setAutoRefresh(bool on) { autoRefresh_ = on; }
    // The flag file the import of on-line sales leaves: beside the executable.
    QString flagFilePath() const;

    const SalesSnapshot& snapshot() const { return snapshot_; }
    // Terminal rows of the current store (cards and terminal chart).
    const QList<TerminalRow>& terminals() const { return terminals_; }
    // Index into snapshot().sales of the current row, -1 when there is none.
    int currentRow() const { return currentRow_; }
    QString currentStore() const;
    // The views moved the current row; the terminal rows follow its store.
    void setCurrentRow(int row);

    // Runs `statements` through the monitor's own on-line connection, after
    // the jobs already asked for; `done` then hears the error text, empty when
    // every statement went in. False, with nothing run, while that connection is closed.
    bool execute(const QStringList& statements, std::function<void(const QString& error)> done);

public slots:
    void start();
    void stop();
    // Re-reads everything and keeps the current store; only while started.
    void refresh();
    // Asks "Are You Sure To Clear ?" and on Yes empties OL_SALES.
    void clear();
    // One tick of the 10-second timer.
    void autoRefreshTick();

signals:
    void startedChanged(bool started);
    void busyChanged(bool busy);
    // A refresh delivered new rows (the sales table and every chart).
    void snapshotChanged();
    void currentRowChanged(int row);
    void terminalsChanged();

private:
    void post(std::function<SalesJobResult(SalesMonitorWorker&)> job,
              std::function<void(SalesJobResult&)> apply);
    void applyConnections(const SalesJobResult& result);
    void applySnapshot(SalesJobResult& result);
    void applyTerminals(TerminalRows rows);
    void reportFailure(const SalesJobResult& result);
    void logNotConnected(const SalesJobResult& result);
    void setStarted(bool started);

    AppContext& context_;
    QThread thread_;
    QObject* threadContext_ = nullptr; // lives in thread_: jobs run in its events
    std::unique_ptr<SalesMonitorWorker> worker_;
    QTimer autoRefreshTimer_;
    int pendingJobs_ = 0;
    bool started_ = false;
    bool backEndOpen_ = false;
    bool lodrinOpen_ = false;
    bool autoRefresh_ = true;
    SalesSnapshot snapshot_;
    QList<TerminalRow> terminals_;
    int currentRow_ = -1;
};

} // namespace vantreo

#pragma once
#include "shell/Error.h"
#include "tasks/TaskSteps.h"

#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QStringList>
#include <functional>

namespace vantreo::test {

// Records the steps a run calls, in order. A step named in `failing`
// ("TransferFiles", "Open", "Close", "ProcessIn", "ProcessOut") raises;
// `databasesUsable` is what opening returns. A task listed in `blockTask`
// stops in its TransferFiles until release() is called, after signalling
// `entered`, so a test can hold a run in progress.
class RecordingTaskSteps final : public TaskSteps {
public:
    void TransferFiles(int task, const QString& caption) override
    {
        record(QString("TransferFiles(%1, %2)").arg(task).arg(caption), "TransferFiles", [&] {
            if (task == blockTask) {
                entered.release();
                gate.acquire();
            }
            if (onTransfer)
                onTransfer(task);
        });
    }
    bool ConnectTaskDatabases(int task, bool open) override
    {
        record(QString("ConnectTaskDatabases(%1, %2)").arg(task).arg(open ? "open" : "close"), open ? "Open" : "Close");
        return databasesUsable;
    }
    void ProcessIn(int task, const QString&) override { record(QString("ProcessIn(%1)").arg(task), "ProcessIn"); }
    void ProcessOut(int task, const QString&, const QString& datPrefix, const QString& nextDatNumber) override
    {
        record(QString("ProcessOut(%1, %2, %3)").arg(task).arg(datPrefix, nextDatNumber), "ProcessOut", [&] {
            if (onProcessOut)
                onProcessOut(task);
        });
    }

    void release() { gate.release(); }
    QStringList calls() const
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

    QSet<QString> failing;
    bool databasesUsable = true;
    int blockTask = 0;
    QSemaphore entered;
    std::function<void(int)> onTransfer;
    std::function<void(int)> onProcessOut;

private:
    void record(const QString& call, const QString& step, const std::function<void()>& work = {})
    {
        {
            QMutexLocker lock(&mutex_);
            calls_ << call;
        }
        if (work)
            work();
        if (failing.contains(step))
            throw Error(step + " failed");
    }

    mutable QMutex mutex_;
    QStringList calls_;
    QSemaphore gate;
};

// Runs the event loop until `done` holds or `timeoutMs` passes; false on timeout.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

} // namespace vantreo::test

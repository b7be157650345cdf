#pragma once
#include "TestSupport.h"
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
    void TransferFiles(RunRequest& run) override
    {
        record(QString("TransferFiles(%1, %2)").arg(run.task).arg(run.caption), "TransferFiles", [&] {
            if (run.task == blockTask) {
                entered.release();
                gate.acquire();
            }
            if (onTransfer)
                onTransfer(run);
        });
    }
    bool ConnectTaskDatabases(RunRequest& run, bool open) override
    {
        record(QString("ConnectTaskDatabases(%1, %2)").arg(run.task).arg(open ? "open" : "close"),
               open ? "Open" : "Close");
        return databasesUsable;
    }
    void ProcessIn(RunRequest& run) override { record(QString("ProcessIn(%1)").arg(run.task), "ProcessIn"); }
    void ProcessOut(RunRequest& run) override
    {
        record(QString("ProcessOut(%1, %2, %3)").arg(run.task).arg(run.datPrefix, run.datNumber), "ProcessOut", [&] {
            if (onProcessOut)
                onProcessOut(run);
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
    std::function<void(RunRequest&)> onTransfer;
    std::function<void(RunRequest&)> onProcessOut;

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

} // namespace vantreo::test

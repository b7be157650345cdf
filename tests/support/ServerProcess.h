#pragma once
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>

namespace vantreo::test {

// Ends a server process the test started (politely, then by force) and drops it.
inline void StopServerProcess(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->closeWriteChannel();
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    process.reset();
}

// Polls `ready` every 20 ms until it holds, the process ends or `timeoutMs`
// pass; true when it holds. Waiting for a real process is unavoidable; bounded.
inline bool WaitUntilReady(const QProcess& process, int timeoutMs, const std::function<bool()>& ready)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (ready())
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    return false;
}

} // namespace vantreo::test

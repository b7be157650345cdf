#pragma once
#include <QProcess>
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

} // namespace vantreo::test

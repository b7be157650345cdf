#pragma once
#include <QElapsedTimer>
#include <QFile>
#include <QList>

namespace vantreo {

// Where the calling thread's time went since start(): on a CPU, waiting for
// one (the machine busy with other work), and the rest blocked (disk, locks,
// sleeps). From the scheduler's own accounting in /proc/thread-self/schedstat.
class ThreadTimes {
public:
    void start()
    {
        read(cpu0_, queued0_);
        wall_.start();
    }

    // "wall=… cpu=… queued=… blocked=…" in seconds.
    QByteArray figures() const
    {
        const double wall = wall_.nsecsElapsed() / 1e9;
        qint64 cpu = 0, queued = 0;
        read(cpu, queued);
        const double onCpu = (cpu - cpu0_) / 1e9;
        const double waiting = (queued - queued0_) / 1e9;
        return QString("wall=%1 cpu=%2 queued=%3 blocked=%4")
            .arg(wall, 0, 'f', 3)
            .arg(onCpu, 0, 'f', 3)
            .arg(waiting, 0, 'f', 3)
            .arg(wall - onCpu - waiting, 0, 'f', 3)
            .toLatin1();
    }

private:
    static void read(qint64& cpu, qint64& queued)
    {
        QFile file("/proc/thread-self/schedstat");
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QList<QByteArray> values = file.readAll().trimmed().split(' ');
        cpu = values.value(0).toLongLong();
        queued = values.value(1).toLongLong();
    }

    qint64 cpu0_ = 0;
    qint64 queued0_ = 0;
    QElapsedTimer wall_;
};

} // namespace vantreo

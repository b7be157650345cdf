#pragma once
#include <QObject>

class QSocketNotifier;

namespace vantreo {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread (self-pipe).
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // Catches SIGTERM and SIGINT from now on, before any watcher exists, so a
    // stop asked for during start-up is kept for the watcher made later.
    static void catchStopSignals();

signals:
    void stopRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vantreo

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

signals:
    void stopRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vantreo

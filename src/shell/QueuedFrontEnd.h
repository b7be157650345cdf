#pragma once
#include "shell/FrontEnd.h"

#include <QObject>

namespace vantreo {

// The front end the core talks to. It lives on the thread that owns the real
// front end (the window's or the headless runner's) and delivers every call
// there: a call made on that thread goes straight through, a call from
// another thread (a task run's worker) is queued and the worker goes on at
// once. Window code therefore never runs on the worker.
//
// confirm() from another thread does not wait for an operator: it answers "no"
// at once, so a run never blocks on a window that is hidden or absent. A step
// that needs an answer asks before the run starts, on the front end's thread.
class QueuedFrontEnd final : public QObject, public FrontEnd {
    Q_OBJECT
public:
    // Lives on the calling thread, which must be the one that owns `target`.
    explicit QueuedFrontEnd(FrontEnd& target, QObject* parent = nullptr);

    void showStatus(const QString& text) override;
    void showProgress(const ProgressState& state) override;
    void setTrayPicture(TrayPicture picture) override;
    void setBusy(bool busy) override;
    void logLineWritten(const QString& line) override;
    void showLogFile(const QString& path) override;
    void traceLine(const QString& line) override;
    void showError(const QString& text) override;
    void showInformation(const QString& text) override;
    bool confirm(const QString& text) override;

private:
    template <typename Call> void deliver(Call call);

    FrontEnd& target_;
};

} // namespace vantreo

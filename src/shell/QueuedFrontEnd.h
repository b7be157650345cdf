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
//
// The target may be bound late: the context needs a front end before the
// window that shows it exists, so the program builds the adapter without a
// target and binds the window with setTarget() once it is built. The target is
// looked up when a call is delivered, so unbinding it (setTarget(nullptr))
// before it is destroyed also drops the calls still queued for it. Calls
// without a target are dropped, except errors, which go to standard error.
class QueuedFrontEnd final : public QObject, public FrontEnd {
    Q_OBJECT
public:
    // Lives on the calling thread, which must be the one that owns `target`.
    explicit QueuedFrontEnd(FrontEnd& target, QObject* parent = nullptr);
    // Without a target until setTarget().
    explicit QueuedFrontEnd(QObject* parent = nullptr);

    // Binds the front end calls go to, or unbinds it with nullptr. Called on
    // this object's thread.
    void setTarget(FrontEnd* target);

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
    void showTaskConnections(const OpenTaskConnections& open) override;

private:
    template <typename Call> void deliver(Call call);

    FrontEnd* target_ = nullptr; // read and written on this object's thread only
};

} // namespace vantreo

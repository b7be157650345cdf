#pragma once
#include "shell/FrontEnd.h"

#include <QObject>
#include <QPointer>

namespace vantreo {

// Hands every front-end call to `target` on the thread this object lives on
// (the user-interface thread), queued in the order the calls were made, so
// the worker thread never touches a widget and the window never waits for
// the worker. A confirmation from another thread waits for the answer.
// Calls made before a target is set, or after it is gone, are dropped
// (errors are still written to standard error).
class QueuedFrontEnd final : public QObject, public FrontEnd {
    Q_OBJECT
public:
    explicit QueuedFrontEnd(QObject* parent = nullptr) : QObject(parent) {}

    // `target` must be a QObject living on this object's thread.
    void setTarget(FrontEnd* target, QObject* targetObject);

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
    template <typename Call> void post(Call call);

    FrontEnd* target_ = nullptr;
    QPointer<QObject> targetObject_;
};

} // namespace vantreo

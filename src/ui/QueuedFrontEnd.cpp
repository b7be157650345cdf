/*
 * Carries front-end calls from any thread to the thread this object lives on. Most methods copy
 * their arguments into a closure and return at once through `post`; `confirm` has to wait, since
 * it returns an answer.
 */
#include "ui/QueuedFrontEnd.h"

#include <QThread>
#include <cstdio>

namespace vantreo {

void QueuedFrontEnd::setTarget(FrontEnd* target, QObject* targetObject)
{
    target_ = target;
    targetObject_ = targetObject;
}

template <typename Call> void QueuedFrontEnd::post(Call call)
{
    QMetaObject::invokeMethod(
        this,
        [this, call] {
            // Tested on delivery, not when posting, because the target may be destroyed while the
            // call waits in the queue; the QPointer turns null then.
            if (target_ && targetObject_)
                call(*target_);
        },
        Qt::QueuedConnection);
}

void QueuedFrontEnd::showStatus(const QString& text)
{
    post([text](FrontEnd& f) { f.showStatus(text); });
}

void QueuedFrontEnd::showProgress(const ProgressState& state)
{
    post([state](FrontEnd& f) { f.showProgress(state); });
}

void QueuedFrontEnd::setTrayPicture(TrayPicture picture)
{
    post([picture](FrontEnd& f) { f.setTrayPicture(picture); });
}

void QueuedFrontEnd::setBusy(bool busy)
{
    post([busy](FrontEnd& f) { f.setBusy(busy); });
}

void QueuedFrontEnd::logLineWritten(const QString& line)
{
    post([line](FrontEnd& f) { f.logLineWritten(line); });
}

void QueuedFrontEnd::showLogFile(const QString& path)
{
    post([path](FrontEnd& f) { f.showLogFile(path); });
}

void QueuedFrontEnd::traceLine(const QString& line)
{
    post([line](FrontEnd& f) { f.traceLine(line); });
}

void QueuedFrontEnd::showError(const QString& text)
{
    if (!target_)
        std::fprintf(stderr, "%s\n", qPrintable(text));
    post([text](FrontEnd& f) { f.showError(text); });
}

void QueuedFrontEnd::showInformation(const QString& text)
{
    post([text](FrontEnd& f) { f.showInformation(text); });
}

bool QueuedFrontEnd::confirm(const QString& text)
{
    // Without a target the answer stays false, so the question counts as declined.
    bool answer = false;
    auto ask = [this, &answer, text] {
        if (target_ && targetObject_)
            answer = target_->confirm(text);
    };
    // A blocking queued call to one's own thread would deadlock, so the question is asked directly
    // there. From another thread, the receiving thread must be running its event loop.
    if (QThread::currentThread() == thread())
        ask();
    else
        QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace vantreo

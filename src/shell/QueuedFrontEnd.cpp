#include "shell/QueuedFrontEnd.h"

#include <QThread>
#include <cstdio>

namespace vantreo {

QueuedFrontEnd::QueuedFrontEnd(FrontEnd& target, QObject* parent) : QObject(parent), target_(&target) {}

QueuedFrontEnd::QueuedFrontEnd(QObject* parent) : QObject(parent) {}

void QueuedFrontEnd::setTarget(FrontEnd* target)
{
    target_ = target;
}

// `call` gets the target as it is when the call arrives on this thread, or
// nullptr when none is bound then.
template <typename Call> void QueuedFrontEnd::deliver(Call call)
{
    if (QThread::currentThread() == thread())
        call(target_);
    else
        // Posted events of one thread keep their order, so the front end sees
        // the calls in the order the run made them.
        QMetaObject::invokeMethod(this, [this, call = std::move(call)] { call(target_); }, Qt::QueuedConnection);
}

void QueuedFrontEnd::showStatus(const QString& text)
{
    deliver([text](FrontEnd* f) { if (f) f->showStatus(text); });
}

void QueuedFrontEnd::showProgress(const ProgressState& state)
{
    deliver([state](FrontEnd* f) { if (f) f->showProgress(state); });
}

void QueuedFrontEnd::setTrayPicture(TrayPicture picture)
{
    deliver([picture](FrontEnd* f) { if (f) f->setTrayPicture(picture); });
}

void QueuedFrontEnd::setBusy(bool busy)
{
    deliver([busy](FrontEnd* f) { if (f) f->setBusy(busy); });
}

void QueuedFrontEnd::logLineWritten(const QString& line)
{
    deliver([line](FrontEnd* f) { if (f) f->logLineWritten(line); });
}

void QueuedFrontEnd::showLogFile(const QString& path)
{
    deliver([path](FrontEnd* f) { if (f) f->showLogFile(path); });
}

void QueuedFrontEnd::traceLine(const QString& line)
{
    deliver([line](FrontEnd* f) { if (f) f->traceLine(line); });
}

void QueuedFrontEnd::showError(const QString& text)
{
    // An error with nobody to show it is still not lost.
    deliver([text](FrontEnd* f) {
        if (f)
            f->showError(text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

void QueuedFrontEnd::showInformation(const QString& text)
{
    deliver([text](FrontEnd* f) { if (f) f->showInformation(text); });
}

void QueuedFrontEnd::showTaskConnections(const OpenTaskConnections& open)
{
    deliver([open](FrontEnd* f) { if (f) f->showTaskConnections(open); });
}

bool QueuedFrontEnd::confirm(const QString& text)
{
    if (QThread::currentThread() == thread() && target_)
        return target_->confirm(text);
    return false;
}

} // namespace vantreo

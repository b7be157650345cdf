#include "shell/QueuedFrontEnd.h"

#include <QThread>

namespace vantreo {

QueuedFrontEnd::QueuedFrontEnd(FrontEnd& target, QObject* parent) : QObject(parent), target_(target) {}

template <typename Call> void QueuedFrontEnd::deliver(Call call)
{
    if (QThread::currentThread() == thread())
        call();
    else
        // Posted events of one thread keep their order, so the front end sees
        // the calls in the order the run made them.
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void QueuedFrontEnd::showStatus(const QString& text)
{
    deliver([this, text] { target_.showStatus(text); });
}

void QueuedFrontEnd::showProgress(const ProgressState& state)
{
    deliver([this, state] { target_.showProgress(state); });
}

void QueuedFrontEnd::setTrayPicture(TrayPicture picture)
{
    deliver([this, picture] { target_.setTrayPicture(picture); });
}

void QueuedFrontEnd::setBusy(bool busy)
{
    deliver([this, busy] { target_.setBusy(busy); });
}

void QueuedFrontEnd::logLineWritten(const QString& line)
{
    deliver([this, line] { target_.logLineWritten(line); });
}

void QueuedFrontEnd::showLogFile(const QString& path)
{
    deliver([this, path] { target_.showLogFile(path); });
}

void QueuedFrontEnd::traceLine(const QString& line)
{
    deliver([this, line] { target_.traceLine(line); });
}

void QueuedFrontEnd::showError(const QString& text)
{
    deliver([this, text] { target_.showError(text); });
}

void QueuedFrontEnd::showInformation(const QString& text)
{
    deliver([this, text] { target_.showInformation(text); });
}

bool QueuedFrontEnd::confirm(const QString& text)
{
    if (QThread::currentThread() == thread())
        return target_.confirm(text);
    return false;
}

} // namespace vantreo

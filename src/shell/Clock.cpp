/*
 * Blocks the calling thread; zero or negative waits return at once.
 */
#include "shell/Clock.h"

#include <QThread>

namespace vantreo {

void ThreadPause::wait(int milliseconds)
{
    // The unsigned cast would turn a negative value into an enormous sleep.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace vantreo

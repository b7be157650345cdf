/*
 * Wraps libsystemd: it detects a start by systemd, passes messages on and derives the ping
 * interval.
 */
#include "app/SystemdLink.h"

#include <systemd/sd-daemon.h>

namespace vantreo {

bool StartedBySystemd(const QProcessEnvironment& environment)
{
    // One non-empty variable is enough.
    for (const char* name : {"NOTIFY_SOCKET", "JOURNAL_STREAM", "INVOCATION_ID"}) {
        if (!environment.value(name).isEmpty())
            return true;
    }
    return false;
}

void SystemdLink::notify(const QByteArray& message)
{
    // A message the manager cannot take is not worth stopping for.
    sd_notify(0, message.constData());
}

std::chrono::milliseconds SystemdLink::watchdogPingInterval()
{
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0)
        return std::chrono::milliseconds(0);
    // A watchdog time of 30 s gives 15000 ms. Below 2 ms, half would round to 0, which means
    // unwatched, so 1 ms is the least.
    return std::max(std::chrono::milliseconds(1), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::microseconds(usec / 2)));
}

} // namespace vantreo

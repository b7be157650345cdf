#pragma once
#include <QByteArray>
#include <QProcessEnvironment>
#include <chrono>

namespace vantreo {

// Where the messages for the service manager go ("READY=1", "STATUS=...").
class ServiceManagerLink {
public:
    virtual ~ServiceManagerLink() = default;
    virtual void notify(const QByteArray& message) = 0;
};

// systemd started the program: it set NOTIFY_SOCKET, JOURNAL_STREAM or INVOCATION_ID.
bool StartedBySystemd(const QProcessEnvironment& environment);

// libsystemd's sd_notify. Without NOTIFY_SOCKET every message is dropped, so
// outside systemd nothing changes.
class SystemdLink final : public ServiceManagerLink {
public:
    void notify(const QByteArray& message) override;
    // How often systemd wants WATCHDOG=1 to keep the service alive: half its
    // WatchdogSec; zero when it watches nothing.
    static std::chrono::milliseconds watchdogPingInterval();
};

} // namespace vantreo

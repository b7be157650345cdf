#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

namespace vantreo {

class AppContext;

// Starts the companion program "ShutDown" (beside the executable) at the
// shut-down second of every day while Shut_Down_Active is on. Driven by the
// one-second status tick of whichever front end runs; the time comes from the
// context's clock and the switch and time are read from the context at each tick,
// so a change saved by the options takes effect at once.
class ShutDownCompanion {
public:
    // Starts `program` detached with `workingDir` as its folder; false when it did not start.
    using Launcher = std::function<bool(const QString& program, const QString& workingDir)>;
    static bool StartDetached(const QString& program, const QString& workingDir);

    // A tick this many seconds after the shut-down second still launches.
    static constexpr int kLateSeconds = 5;

    explicit ShutDownCompanion(AppContext& context, Launcher launcher = StartDetached);

    // One status tick at the clock's current moment. Launches when the shut-down
    // second fell since the previous tick (or the start) and is at most kLateSeconds
    // behind, once for each day's shut-down second. True when it launched.
    bool tick();

    // ExeDir + "/ShutDown" ("ShutDown.exe" on Windows).
    QString programPath() const;

private:
    AppContext& ctx_;
    Launcher launch_;
    QDateTime previousTick_; // whole seconds; the second before the start at first
    QDateTime handledDue_;   // the shut-down moment last acted on
};

} // namespace vantreo

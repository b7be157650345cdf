#pragma once
#include "shell/ShutDownCompanion.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <optional>

namespace vantreo {

class AppContext;

// Ticks the shut-down companion at the seconds it can act instead of every
// second: at the shut-down second, and at least once a minute, so a switch or
// time changed in the context, or a wall clock that was set, is acted on
// within a minute. Between them the program sleeps.
class ShutDownTimer : public QObject {
    Q_OBJECT
public:
    explicit ShutDownTimer(AppContext& context,
                           ShutDownCompanion::Launcher launcher = ShutDownCompanion::StartDetached);

    // Ticks the companion now and plans the next tick (the timer calls it too).
    void tick();
    // The switch or the time may have changed: the next tick is planned anew.
    void replan();
    // The moment of the next planned tick (whole seconds), when started.
    std::optional<QDateTime> plannedTick() const;
    // The first moment after `now`, to the second, at which the companion can act.
    std::optional<QDateTime> nextShutDownSecond(const QDateTime& now) const;

private:
    AppContext& ctx_;
    ShutDownCompanion companion_;
    QTimer timer_;
    QDateTime planned_;
};

} // namespace vantreo

/*
 * A single-shot timer drives the companion: each timeout ticks it, then replan reads the clock
 * again and arms the timer for the next shut-down second or a minute ahead, whichever is sooner.
 * The constructor only wires the timer, so nothing runs until tick or replan is first called.
 */
#include "shell/ShutDownTimer.h"
#include "shell/AppContext.h"

#include <algorithm>

namespace vantreo {

namespace {
// Ticks fire just after their second begins.
constexpr int kOffsetMsecs = 20;
constexpr qint64 kLongestSleepSecs = 60;
} // namespace

ShutDownTimer::ShutDownTimer(AppContext& context, ShutDownCompanion::Launcher launcher)
    : ctx_(context), companion_(context, std::move(launcher))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ShutDownTimer::tick);
}

void ShutDownTimer::tick()
{
    companion_.tick();
    replan();
}

std::optional<QDateTime> ShutDownTimer::nextShutDownSecond(const QDateTime& now) const
{
    if (!ctx_.shutDownActive || !ctx_.shutDownTime.isValid())
        return std::nullopt;
    const QTime at = ctx_.shutDownTime;
    QDateTime due(now.date(), QTime(at.hour(), at.minute(), at.second()));
    // Compared in whole seconds, so at 22:00:00.020 a 22:00:00 shut-down counts as past and moves
    // to tomorrow.
    if (due.toSecsSinceEpoch() <= now.toSecsSinceEpoch())
        due = QDateTime(now.date().addDays(1), due.time());
    return due;
}

void ShutDownTimer::replan()
{
    const QDateTime now = ctx_.clock.now();
    const qint64 nowSecs = now.toSecsSinceEpoch();
    qint64 wake = nowSecs + kLongestSleepSecs;
    if (const std::optional<QDateTime> due = nextShutDownSecond(now))
        wake = std::clamp(due->toSecsSinceEpoch(), nowSecs + 1, wake);
    planned_ = now.addMSecs(wake * 1000 - now.toMSecsSinceEpoch());
    // At 10:00:00.300 with the shut-down at 10:00:30 this waits 29720 ms; the offset lands the
    // tick inside the second to which the companion truncates the clock.
    timer_.start(static_cast<int>(std::max<qint64>(0, wake * 1000 + kOffsetMsecs - now.toMSecsSinceEpoch())));
}

std::optional<QDateTime> ShutDownTimer::plannedTick() const
{
    if (!timer_.isActive())
        return std::nullopt;
    return planned_;
}

} // namespace vantreo

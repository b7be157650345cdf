#include "tasks/TickPlan.h"
#include "tasks/ScheduleRule.h"

#include <algorithm>

namespace vantreo {

std::optional<qint64> NextTickSecond(const TaskSlot& slot, const QDateTime& countedThrough,
                                     const CompletionSource& lastCompletion)
{
    if (!slot.armed || slot.state != RunState::Idle)
        return std::nullopt;
    const TaskSchedule& s = slot.schedule;
    const qint64 basis = countedThrough.toSecsSinceEpoch();
    const QDateTime next = countedThrough.addSecs(1);
    std::optional<qint64> wake;
    auto consider = [&](const std::optional<QDateTime>& moment) {
        if (!moment)
            return;
        const qint64 second = std::max(moment->toSecsSinceEpoch(), basis + 1);
        if (!wake || second < *wake)
            wake = second;
    };

    const qint64 period = static_cast<qint64>(s.timerMinutes) * 60;
    if (s.type == ScheduleTimer && period > 0) {
        // The counter gains one a second: the tick at which it reaches the
        // period decides (due inside the window, counting anew outside it).
        // Once reached, every tick decides until it runs or starts again.
        consider(countedThrough.addSecs(std::max<qint64>(1, period - slot.tickCounter)));
    } else {
        const bool guarded = s.type != ScheduleDaily;
        consider(NextDueTime(slot, next, guarded && lastCompletion ? lastCompletion() : std::nullopt));
    }
    consider(NextRetryTime(slot, next));
    return wake;
}

} // namespace vantreo

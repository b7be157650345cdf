#pragma once
#include "tasks/TaskSlot.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace vantreo {

// Supplies a task's last completion when the plan needs it (the repeat guard);
// empty when it never completed or its stored text cannot be read.
using CompletionSource = std::function<std::optional<QDateTime>()>;

// The next second (since the epoch) at which task `slot` needs a tick, for it
// to behave as if it were ticked every second: the second it can fall due, the
// second its retry can start, and for a Timer task the second its tick counter
// reaches the period (where it either runs or, outside its run window, starts
// counting again). `countedThrough` is the whole second the slot's tick counter
// stands for; the answer lies after it. Nothing: this task needs no tick.
std::optional<qint64> NextTickSecond(const TaskSlot& slot, const QDateTime& countedThrough,
                                     const CompletionSource& lastCompletion);

} // namespace vantreo

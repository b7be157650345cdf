#include "tasks/WallClock.h"

#include <QTimeZone>
#include <algorithm>
#include <array>

namespace vantreo {

namespace {

constexpr qint64 kDay = 24 * 3600;

// The offset from UTC in `zoneOf`'s zone at instant `utc`.
qint64 offsetAt(qint64 utc, const QDateTime& zoneOf)
{
    switch (zoneOf.timeSpec()) {
    case Qt::TimeZone: return QDateTime::fromSecsSinceEpoch(utc, zoneOf.timeZone()).offsetFromUtc();
    case Qt::OffsetFromUTC:
    case Qt::UTC: return zoneOf.offsetFromUtc();
    case Qt::LocalTime: break;
    }
    return QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc();
}

qint64 wallAt(qint64 utc, const QDateTime& zoneOf)
{
    return utc + offsetAt(utc, zoneOf);
}

// The offsets in effect a day before, at and a day after `wall`: every change
// near the time is between them.
std::array<qint64, 3> nearbyOffsets(qint64 wall, const QDateTime& zoneOf)
{
    return {offsetAt(wall - kDay, zoneOf), offsetAt(wall, zoneOf), offsetAt(wall + kDay, zoneOf)};
}

} // namespace

qint64 WallSeconds(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}

QList<qint64> InstantsShowing(const QDate& date, const QTime& time, const QDateTime& zoneOf)
{
    const qint64 wall = WallSeconds(date, time);
    QList<qint64> found;
    for (const qint64 offset : nearbyOffsets(wall, zoneOf)) {
        const qint64 candidate = wall - offset;
        if (wallAt(candidate, zoneOf) == wall && !found.contains(candidate))
            found << candidate;
    }
    std::sort(found.begin(), found.end());
    return found;
}

qint64 FirstInstantReaching(const QDate& date, const QTime& time, const QDateTime& zoneOf)
{
    const QList<qint64> instants = InstantsShowing(date, time, zoneOf);
    if (!instants.isEmpty())
        return instants.first();
    // Skipped: find the instant the clock jumped over `wall`. Before the jump
    // (wall - largest offset) the clock shows less, after it (wall - smallest
    // offset) more; in between it only moves forward.
    const qint64 wall = WallSeconds(date, time);
    const std::array<qint64, 3> offsets = nearbyOffsets(wall, zoneOf);
    qint64 below = wall - *std::max_element(offsets.begin(), offsets.end());
    qint64 above = wall - *std::min_element(offsets.begin(), offsets.end());
    if (wallAt(below, zoneOf) >= wall || wallAt(above, zoneOf) < wall)
        return above;
    while (above - below > 1) {
        const qint64 middle = below + (above - below) / 2;
        if (wallAt(middle, zoneOf) >= wall)
            above = middle;
        else
            below = middle;
    }
    return above;
}

QDateTime AtSecond(const QDateTime& zoneOf, qint64 second)
{
    return zoneOf.addMSecs(second * 1000 - zoneOf.toMSecsSinceEpoch());
}

} // namespace vantreo

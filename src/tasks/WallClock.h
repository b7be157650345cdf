#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>

// Local wall-clock times and the instants they stand for. Around a change of
// daylight saving time a wall-clock time may stand for two instants (the hour
// that is repeated) or for none (the hour that is skipped), so schedules and
// elapsed times are worked out on instants (seconds since the epoch, UTC).
// The zone is the one of a reference moment (`zoneOf`): the clock's moment.
namespace vantreo {

// The instants, earliest first, at which the wall clock of `zoneOf`'s zone
// shows `date` `time`: one, two in a repeated hour, none in a skipped hour.
QList<qint64> InstantsShowing(const QDate& date, const QTime& time, const QDateTime& zoneOf);

// The first instant at which the wall clock shows `date` `time` or a later
// time: the first of a repeated time, the end of the skipped hour for a time
// inside it.
qint64 FirstInstantReaching(const QDate& date, const QTime& time, const QDateTime& zoneOf);

// The wall-clock time `date` `time` read as seconds since the epoch as if it
// were UTC: wall-clock arithmetic without any zone.
qint64 WallSeconds(const QDate& date, const QTime& time);

// The instant `second` (since the epoch) as a moment of `zoneOf`'s zone, kept as `zoneOf` keeps it.
QDateTime AtSecond(const QDateTime& zoneOf, qint64 second);

} // namespace vantreo

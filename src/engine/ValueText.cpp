#include "engine/ValueText.h"

#include <charconv>
#include <cstdio>

namespace vantreo::ValueText {

QByteArray ScaledInteger(qint64 value, int scale)
{
    const bool negative = value < 0;
    // The magnitude as unsigned, so the smallest qint64 has one too.
    const quint64 magnitude = negative ? quint64(0) - static_cast<quint64>(value) : static_cast<quint64>(value);
    QByteArray digits = QByteArray::number(magnitude);
    if (scale > 0) {
        digits.append(QByteArray(scale, '0'));
    } else if (scale < 0) {
        const int fraction = -scale;
        if (digits.size() <= fraction)
            digits.prepend(QByteArray(fraction - digits.size() + 1, '0'));
        digits.insert(digits.size() - fraction, '.');
    }
    return negative ? "-" + digits : digits;
}

QByteArray Double(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QByteArray Float(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QDate DateFromDays(int days)
{
    // Day 0 is 17 November 1858, Julian day 2400001.
    return QDate::fromJulianDay(qint64(days) + 2400001);
}

QTime TimeFromUnits(unsigned units)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>((units / 10) % 86400000u));
}

QByteArray Date(const QDate& date)
{
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date.month(), date.day(), date.year());
    return QByteArray(buffer, n);
}

QByteArray Time(unsigned units)
{
    const unsigned seconds = units / 10000;
    const unsigned fraction = units % 10000;
    char buffer[32];
    const int n = fraction == 0
                      ? std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", seconds / 3600 % 24, seconds / 60 % 60,
                                      seconds % 60)
                      : std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u.%04u", seconds / 3600 % 24,
                                      seconds / 60 % 60, seconds % 60, fraction);
    return QByteArray(buffer, n);
}

QByteArray DateTime(const QDate& date, const QTime& time)
{
    char buffer[48];
    const int n = std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", date.month(), date.day(),
                                date.year(), time.hour(), time.minute(), time.second());
    return QByteArray(buffer, n);
}

} // namespace vantreo::ValueText

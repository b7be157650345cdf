#include "engine/ValueText.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace vantreo::ValueText {

namespace {

// Two and four digits with leading zeros (a year outside 0..9999 keeps its last four).
char* put2(char* at, unsigned value)
{
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
}

char* put4(char* at, int value)
{
    const unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
    at = put2(at, v / 100);
    return put2(at, v % 100);
}

struct Civil {
    int year;
    unsigned month;
    unsigned day;
};

// Proleptic Gregorian date of Firebird's day number (day 0 is 17 November 1858,
// 40587 days before 1 January 1970), by integer arithmetic alone: an era is 400
// years of 146097 days, and the year is counted from March so that the leap day
// comes last.
Civil civilFromDays(int days)
{
    const qint64 z = qint64(days) - 40587 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const qint64 year = qint64(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

} // namespace

char* PutScaledInteger(char* at, qint64 value, int scale)
{
    // Whole numbers, the most common, and decimals with at least one digit
    // before the point are written in place: the digits, then the fraction's
    // moved one place on to make room for the point.
    if (scale == 0)
        return std::to_chars(at, at + 21, value).ptr;
    if (scale < 0 && (value >= 10 || value <= -10)) {
        char* const start = at;
        char* end = std::to_chars(at, at + 21, value).ptr;
        const int fraction = -scale;
        const int digits = static_cast<int>(end - start) - (value < 0 ? 1 : 0);
        if (digits > fraction) {
            char* point = end - fraction;
            std::memmove(point + 1, point, static_cast<size_t>(fraction));
            *point = '.';
            return end + 1;
        }
    }
    const bool negative = value < 0;
    // The magnitude as unsigned, so the smallest qint64 has one too.
    const quint64 magnitude = negative ? quint64(0) - static_cast<quint64>(value) : static_cast<quint64>(value);
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int count = static_cast<int>(end - digits);
    if (negative)
        *at++ = '-';
    if (scale >= 0) {
        std::memcpy(at, digits, static_cast<size_t>(count));
        at += count;
        std::memset(at, '0', static_cast<size_t>(scale));
        return at + scale;
    }
    const int fraction = -scale;
    if (count <= fraction) {
        // "0." and the leading zeros of the fraction.
        *at++ = '0';
        *at++ = '.';
        std::memset(at, '0', static_cast<size_t>(fraction - count));
        at += fraction - count;
        std::memcpy(at, digits, static_cast<size_t>(count));
        return at + count;
    }
    std::memcpy(at, digits, static_cast<size_t>(count - fraction));
    at += count - fraction;
    *at++ = '.';
    std::memcpy(at, end - fraction, static_cast<size_t>(fraction));
    return at + fraction;
}

QByteArray ScaledInteger(qint64 value, int scale)
{
    QByteArray text(ScaledIntegerRoom(scale), Qt::Uninitialized);
    text.truncate(PutScaledInteger(text.data(), value, scale) - text.data());
    return text;
}

char* PutDate(char* at, int days)
{
    const Civil date = civilFromDays(days);
    at = put2(at, date.month);
    *at++ = '/';
    at = put2(at, date.day);
    *at++ = '/';
    return put4(at, date.year);
}

char* PutTime(char* at, unsigned units)
{
    const unsigned seconds = units / 10000;
    at = put2(at, seconds / 3600 % 24);
    *at++ = ':';
    at = put2(at, seconds / 60 % 60);
    *at++ = ':';
    return put2(at, seconds % 60);
}

char* PutDateTime(char* at, int days, unsigned units)
{
    at = PutDate(at, days);
    *at++ = ' ';
    return PutTime(at, units);
}

char* PutDouble(char* at, double value)
{
    // Most stored amounts and prices have at most four decimals and lie
    // between 0.001 and 100000: their shortest text is those digits in fixed
    // form, written here without the general shortest-digits search. A value
    // is taken this way only when its ten-thousandths read back as exactly the
    // same double (doubles in that range lie far closer together than 0.0001,
    // so no shorter text reads back as it too); any other, and zero with its
    // sign, goes to std::to_chars. Below 0.001 the exponent form can be the
    // shorter ("5e-04"), above 100000 too ("1e+05").
    const double magnitude = value < 0 ? -value : value;
    if (magnitude >= 1e-3 && magnitude < 1e5) {
        const double scaled = magnitude * 10000.0;
        const quint64 units = static_cast<quint64>(scaled + 0.5);
        if (static_cast<double>(units) / 10000.0 == magnitude) {
            if (value < 0)
                *at++ = '-';
            at = std::to_chars(at, at + 24, units / 10000).ptr;
            unsigned fraction = static_cast<unsigned>(units % 10000);
            if (fraction != 0) {
                *at++ = '.';
                for (unsigned digit = 1000; fraction != 0; digit /= 10) {
                    *at++ = static_cast<char>('0' + fraction / digit);
                    fraction %= digit;
                }
            }
            return at;
        }
    }
    return std::to_chars(at, at + DoubleRoom, value).ptr;
}

QByteArray Double(double value)
{
    char buffer[DoubleRoom];
    return QByteArray(buffer, static_cast<qsizetype>(PutDouble(buffer, value) - buffer));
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

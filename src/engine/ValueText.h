#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

// Text forms of column values: what the database access layer hands out as a
// value's text, and what a Firebird server accepts back in a literal.
namespace vantreo::ValueText {

// An exact decimal of a scaled integer (NUMERIC/DECIMAL): 1234 with scale -2 -> "12.34".
QByteArray ScaledInteger(qint64 value, int scale);
// The shortest text that reads back as the same double ("0.1", "1e+20").
QByteArray Double(double value);
QByteArray Float(float value);

// Firebird's day number (days since 17 Nov 1858) as a date.
QDate DateFromDays(int days);
// Firebird's time of day in 1/10000 seconds.
QTime TimeFromUnits(unsigned units);

// "MM/dd/yyyy", the order the data files use for every date.
QByteArray Date(const QDate& date);
// "HH:mm:ss", with ".ffff" only when the time has fractions of a second.
QByteArray Time(unsigned units);
// "MM/dd/yyyy HH:mm:ss", no fractions of a second.
QByteArray DateTime(const QDate& date, const QTime& time);
inline QByteArray DateTime(const QDateTime& moment) { return DateTime(moment.date(), moment.time()); }

// The same texts written into a caller's buffer, so a long export formats its
// values without allocating; each returns the end of what it wrote.
// PutScaledInteger needs room for ScaledIntegerRoom(scale) bytes.
constexpr int ScaledIntegerRoom(int scale) { return 22 + (scale < 0 ? -scale : scale); }
char* PutScaledInteger(char* at, qint64 value, int scale);
// The text Double() gives, written at `at`: room for DoubleRoom bytes.
constexpr int DoubleRoom = 32;
char* PutDouble(char* at, double value);
// "MM/dd/yyyy" of Firebird's day number: 10 bytes.
char* PutDate(char* at, int days);
// "HH:mm:ss" of Firebird's time units, no fractions: 8 bytes.
char* PutTime(char* at, unsigned units);
// "MM/dd/yyyy HH:mm:ss" of Firebird's day number and time units, no fractions: 19 bytes.
char* PutDateTime(char* at, int days, unsigned units);

} // namespace vantreo::ValueText

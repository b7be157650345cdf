/*
 * Checks that values become exactly the expected text. The ValueText writers fill a caller's
 * buffer with scaled integers, doubles, dates or times and return a pointer to the end of what
 * they wrote, so the checks take the text as the bytes between the two pointers. Hand-picked
 * limits come first, and for doubles and dates long sweeps follow. The last test stores values in
 * an embedded database and compares the ways a Query gives a column's text: bytes(), appendText()
 * and putText().
 */
#include "EngineTestSupport.h"
#include "engine/ValueText.h"

#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace vantreo {
namespace {

// Turns the end pointer that a one-int writer returns into a length. The QByteArray copies the
// bytes, so the result outlives the local buffer; put must stay within 32 characters.
QByteArray written(char* (*put)(char*, int), int value)
{
    char buffer[32];
    return QByteArray(buffer, put(buffer, value) - buffer);
}

int daysOf(const QDate& date)
{
    // Day 0 is 11/17/1858, whose Julian day is 2400001, so earlier dates are negative: 11/16/1858
    // is -1, while 01/01/2000, Julian day 2451545, is 51544.
    return static_cast<int>(date.toJulianDay() - 2400001);
}

TEST(ValueTextWriters, ScaledIntegersAtEveryScaleAndLimit)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    // The magnitude of min is one more than max, so it cannot be had by negating the value in
    // qint64. The min rows below cover that case with no point, with the point after the first
    // digit and with the point before it.
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const struct {
        qint64 value;
        // Power of ten the value is multiplied by: 1234 at scale -3 is 1.234, 5 at scale 3 is
        // 5000.
        int scale;
        const char* text;
    } cases[] = {{0, 0, "0"},
                 {0, -2, "0.00"},
                 {-1, -2, "-0.01"},
                 {100, -2, "1.00"},
                 {-100, -2, "-1.00"},
                 {123, -3, "0.123"},
                 {1234, -3, "1.234"},
                 {-32768, -2, "-327.68"},
                 {2147483647, 0, "2147483647"},
                 {5, 3, "5000"},
                 {-5, 1, "-50"},
                 {1, -18, "0.000000000000000001"},
                 {-7, -19, "-0.0000000000000000007"},
                 {max, 0, "9223372036854775807"},
                 {max, -4, "922337203685477.5807"},
                 {min, 0, "-9223372036854775808"},
                 {min, -18, "-9.223372036854775808"},
                 {min, -19, "-0.9223372036854775808"}};
    for (const auto& c : cases) {
        char buffer[64];
        const char* end = ValueText::PutScaledInteger(buffer, c.value, c.scale);
        EXPECT_EQ(QByteArray(buffer, end - buffer), c.text) << c.text;
        // The room is asked for by scale alone, so it has to hold the longest value of that scale,
        // sign and leading zero included.
        EXPECT_LE(end - buffer, ValueText::ScaledIntegerRoom(c.scale)) << c.text;
        EXPECT_EQ(ValueText::ScaledInteger(c.value, c.scale), c.text);
    }
}

// A double's text is the shortest that reads back as the same value, exactly
// what std::to_chars writes, whichever way it is made.
TEST(ValueTextWriters, DoublesAreTheShortestTextThatReadsBack)
{
    // Compares bytes, not values, so that -0.0 differs from 0.0 and NaN can be compared at all. A
    // failing ASSERT leaves this lambda only; the loops below go on with their next value.
    const auto check = [](double value) {
        char expected[64];
        const char* expectedEnd = std::to_chars(expected, expected + sizeof expected, value).ptr;
        char buffer[64];
        const char* end = ValueText::PutDouble(buffer, value);
        ASSERT_EQ(QByteArray(buffer, end - buffer), QByteArray(expected, expectedEnd - expected)) << value;
        ASSERT_LE(end - buffer, ValueText::DoubleRoom);
    };
    const double cases[] = {0.0001,  0.0005,  -0.0005,   0.00099, 0.001,    -0.001,    0.0012,   0.0099,   10.5925,
                            0.0,     -0.0,    0.01,      -0.01,   0.05,     0.1,       0.29,     0.5,      1,
                            -1,      12.5,    99.99,     100,     1000,     9999.99,   10000,    10000.5,  20000,
                            50000,   99999.99, -99999.99, 100000, 100000.5, 1e5 - 0.01, 123456.78, 1e20,    1e-10,
                            0.001,   0.015,   2.0 / 3,   1.0 / 3, -1.01,    16777216,  0.30000000000000004,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double value : cases)
        check(value);
    // Amounts in ten-thousandths and hundredths across and around the range
    // written in fixed form, and random doubles of every magnitude.
    for (qint64 units = -2'000'000; units <= 2'000'000; units += 37)
        check(static_cast<double>(units) / 10000.0);
    // Neither step, 37 or 211, shares a factor with ten, so the last digits keep changing. The
    // first loop covers about -200 to 200 in steps of 0.0037, this one about -100500 to 100500 in
    // steps of 2.11.
    for (qint64 hundredths = -10'050'000; hundredths <= 10'050'000; hundredths += 211)
        check(static_cast<double>(hundredths) / 100.0);
    std::mt19937_64 random(20241215);
    std::uniform_real_distribution<double> exponent(-12, 12);
    for (int i = 0; i < 50000; ++i) {
        // A uniform exponent gives each of the 24 powers of ten an equal share; a uniform
        // magnitude would leave hardly any small values.
        const double magnitude = std::pow(10.0, exponent(random));
        check(i % 2 ? magnitude : -magnitude);
        check(std::round(magnitude * 1000) / 1000);
    }
}

// The cases meet at month and year ends: 1900 had no 29 February, 2000 and 2024 did. Their day
// numbers come from QDate through daysOf(), while the sweep below starts from day numbers and gets
// its dates from ValueText::DateFromDays().
TEST(ValueTextWriters, DatesAtMonthAndYearEnds)
{
    const struct {
        QDate date;
        const char* text;
    } cases[] = {{QDate(1858, 11, 17), "11/17/1858"}, {QDate(1858, 11, 16), "11/16/1858"},
                 {QDate(1899, 12, 31), "12/31/1899"}, {QDate(1900, 2, 28), "02/28/1900"},
                 {QDate(1900, 3, 1), "03/01/1900"},   {QDate(1999, 12, 31), "12/31/1999"},
                 {QDate(2000, 1, 1), "01/01/2000"},   {QDate(2000, 2, 29), "02/29/2000"},
                 {QDate(2023, 12, 31), "12/31/2023"}, {QDate(2024, 1, 31), "01/31/2024"},
                 {QDate(2024, 2, 29), "02/29/2024"},  {QDate(2024, 4, 30), "04/30/2024"},
                 {QDate(1, 1, 1), "01/01/0001"},      {QDate(9999, 12, 31), "12/31/9999"}};
    for (const auto& c : cases)
        EXPECT_EQ(written(ValueText::PutDate, daysOf(c.date)), c.text) << c.text;

    // Every day of four centuries either side of day 0 agrees with the calendar.
    for (int days = -146097; days <= 2 * 146097; ++days) {
        // 146097 days are 400 Gregorian years (400 * 365 + 97), after which the calendar repeats.
        // The sweep runs from 11/17/1458 to 11/17/2658 and so crosses day 0, where divisions of
        // negative numbers round differently.
        const QDate date = ValueText::DateFromDays(days);
        char buffer[16];
        ASSERT_EQ(QByteArray(buffer, ValueText::PutDate(buffer, days) - buffer), ValueText::Date(date)) << days;
    }
}

TEST(ValueTextWriters, TimesDropTheirFractions)
{
    const struct {
        int days;
        // Ten-thousandths of a second since midnight: 13:45:10.1234 is 49510 * 10000 + 1234 =
        // 495101234, written as 13:45:10.
        unsigned units;
        const char* text;
    } cases[] = {{0, 0, "11/17/1858 00:00:00"},
                 {daysOf(QDate(2023, 12, 31)), (86399u * 10000u) + 9999u, "12/31/2023 23:59:59"},
                 {daysOf(QDate(2024, 2, 29)), ((13u * 60 + 45) * 60 + 10) * 10000u + 1234u, "02/29/2024 13:45:10"},
                 {daysOf(QDate(2024, 3, 1)), 12u * 3600 * 10000u, "03/01/2024 12:00:00"}};
    for (const auto& c : cases) {
        char buffer[32];
        EXPECT_EQ(QByteArray(buffer, ValueText::PutDateTime(buffer, c.days, c.units) - buffer), c.text);
        // mid(11) skips the ten characters of the date and the blank after it.
        EXPECT_EQ(QByteArray(buffer, ValueText::PutTime(buffer, c.units) - buffer), QByteArray(c.text).mid(11));
    }
}

// Query's text written in place is what its bytes() returns, within the room it announces.
TEST(QueryTextInPlace, MatchesTheValuesBytesForEveryKind)
{
    QTemporaryDir dir;
    Database database;
    database.setParameters(test::EmbeddedParameters(dir.path() + "/text.fdb"));
    database.create("WIN1252", 8192, false);
    test::Execute(database, "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C CHAR(6), V VARCHAR(20), "
                            "S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(9,2), N4 NUMERIC(18,4), D DOUBLE PRECISION, "
                            "F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, FLAG BOOLEAN)");
    test::Execute(database, "INSERT INTO T VALUES (1, ASCII_CHAR(128) || ASCII_CHAR(233) || ' a', "
                            "'Caf' || ASCII_CHAR(233) || ' ' || ASCII_CHAR(163) || '5|x', -32768, 2147483647, "
                            "-9223372036854775808, -9999999.99, 922337203685477.5807, -1.7976931348623157e308, "
                            "-0.1, '12/31/9999', '23:59:59.9999', '12/31/2023 23:59:59.0001', TRUE)");
    test::Execute(database, "INSERT INTO T VALUES (2, '', '', 0, 0, 0, 0, 0, 0, 0, '01/01/0001', '00:00:00', "
                            "'02/29/2024 00:00:00', FALSE)");
    test::Execute(database, "INSERT INTO T VALUES (3, 'x', 'y', -1, -1, 1, -0.01, 0.0001, 1e20, 2.5, '02/29/2000', "
                            "'12:00:00', '01/01/2000 12:00:00.5', TRUE)");
    test::Execute(database, "INSERT INTO T (ID) VALUES (4)");

    // CHAR comes without its padding, a NUMERIC keeps the decimals of its scale even for 0, and a
    // time shows four decimals when its fraction is not zero (.5 gives .5000). Row 4 has no entry
    // because its pass leaves the loop body before this list is read. "\xA3" "5|x" is split, as
    // the 5 would otherwise join the hex escape.
    const QList<QByteArrayList> expected = {
        {"1", "\x80\xE9 a", "Caf\xE9 \xA3" "5|x", "-32768", "2147483647", "-9223372036854775808", "-9999999.99",
         "922337203685477.5807", "-1.7976931348623157e+308", "-0.1", "12/31/9999", "23:59:59.9999",
         "12/31/2023 23:59:59.0001", "TRUE"},
        {"2", "", "", "0", "0", "0", "0.00", "0.0000", "0", "0", "01/01/0001", "00:00:00", "02/29/2024 00:00:00",
         "FALSE"},
        {"3", "x", "y", "-1", "-1", "1", "-0.01", "0.0001", "1e+20", "2.5", "02/29/2000", "12:00:00",
         "01/01/2000 12:00:00.5000", "TRUE"}};

    Query query(database);
    query.setSql("SELECT * FROM T ORDER BY ID");
    query.open();
    for (int row = 0; row < 4; ++row, query.next()) {
        ASSERT_FALSE(query.eof());
        for (int column = 0; column < query.columnCount(); ++column) {
            const QByteArray where = "row " + QByteArray::number(row + 1) + " column " +
                                     query.columnName(column).toLatin1();
            // The prefix shows that appendText() adds to the array and keeps what it held, for
            // NULL as well.
            QByteArray appended = "prefix";
            const bool present = query.appendText(column, appended);
            EXPECT_EQ(present, !query.isNull(column)) << where.constData();
            EXPECT_EQ(appended, "prefix" + query.bytes(column)) << where.constData();
            char buffer[64];
            // Has to come before putText(), which is told no buffer size.
            ASSERT_LE(query.textRoom(column), qsizetype(sizeof buffer)) << where.constData();
            const char* end = query.putText(column, buffer);
            if (row == 3) { // every column NULL but the key
                // A null end means NULL. An empty string, as in C and V of row 2, returns buffer
                // itself instead.
                EXPECT_EQ(end == nullptr, column > 0) << where.constData();
                continue;
            }
            ASSERT_NE(end, nullptr) << where.constData();
            EXPECT_LE(end - buffer, query.textRoom(column)) << where.constData();
            EXPECT_EQ(QByteArray(buffer, end - buffer), expected[row][column]) << where.constData();
        }
    }
}

} // namespace
} // namespace vantreo

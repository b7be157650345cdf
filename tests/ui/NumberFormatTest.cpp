/*
 * Checks FormatNumber against a table of formats with semicolon-separated sections, grouping,
 * optional and fixed digits and quoted text, then against a value that is not a number and against
 * other separators.
 */
#include "sales/NumberFormat.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

struct FormatCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(NumberFormatTest, FormatsWithSectionsSeparatorsAndDecimals)
{
    const FormatCase cases[] = {
        {1234.5, ",0.00;-,0.00", "1,234.50"},
        {-1234.5, ",0.00;-,0.00", "-1,234.50"},
        {0, ",0.00;-,0.00", "0.00"},
        {1234567.891, ",0;-,0", "1,234,568"},
        {-0.4, ",0;-,0", "-0"}, // the negative section writes its own minus
        {-0.4, ",0", "0"},      // rounded to zero: no minus without a negative section
        {-12, "0.0", "-12.0"},
        {12.345, "#,##0.##", "12.35"},
        {12, "#,##0.##", "12"},
        {-5, "0;(0)", "(5)"},
        {0, "0;-0;\"nil\"", "nil"},
        {1500, ",0 \"EUR\"", "1,500 EUR"},
        {98765432109.75, ",0.00;-,0.00", "98,765,432,109.75"},
        {0.5, "#.00", ".50"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    // A value that is not a number gives empty text in place of digits.
    EXPECT_EQ(FormatNumber(std::nan(""), ",0.00"), "");
    // The third argument separates the groups and the fourth the decimals, while the format string
    // itself keeps its comma and dot: 1234.5 becomes 1.234,50.
    EXPECT_EQ(FormatNumber(1234.5, ",0.00", ".", ','), "1.234,50");
}

} // namespace
} // namespace vantreo

/*
 * Checks the texts shown for a running transfer: the size label, the tray tip and the digit
 * grouping they rely on. Two tables feed parameterised tests; a row holds the inputs and the exact
 * text expected, so a new case is a new row. The grouping function has a plain test of its own.
 */
#include "transfer/ProgressLabels.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace vantreo;

namespace {

struct SizeCase {
    qint64 count;
    qint64 maximum;
    const char* separator;
    const char* label;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of SizeCase;
// without it a failing row is printed as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.count << " of " << c.maximum << " sep \"" << c.separator << '"';
}

class ProgressSizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ProgressSizeTextTest, Label)
{
    const SizeCase& c = GetParam();
    // Both texts are decoded as UTF-8 since one row groups with a no-break space, which takes two
    // bytes there. The row 1535 of 1536 pins the rounding: 1535 / 1024 is 1.499 and gives 1, 1536
    // / 1024 is 1.5 and gives 2.
    EXPECT_EQ(ProgressSizeText(c.count, c.maximum, QString::fromUtf8(c.separator)), QString::fromUtf8(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgressSizeTextTest,
    ::testing::Values(
        // Fewer than 1000 bytes moved: 1 KB on both sides, whatever the size.
        SizeCase{1, 500, ",", "1 KB / 1 KB"}, SizeCase{500, 500, ",", "1 KB / 1 KB"},
        SizeCase{999, 5000000, ",", "1 KB / 1 KB"}, SizeCase{999, 0, ",", "1 KB / 1 KB"},
        // From 1000 bytes on: both sides divided by 1024, rounded, digits grouped.
        SizeCase{1000, 5000000, ",", "1 KB / 4,883 KB"}, SizeCase{1535, 1536, ",", "1 KB / 2 KB"},
        SizeCase{2500000, 5000000, ",", "2,441 KB / 4,883 KB"},
        SizeCase{5000000, 5000000, ",", "4,883 KB / 4,883 KB"},
        SizeCase{5000000, 5000000, ".", "4.883 KB / 4.883 KB"},
        SizeCase{5000000, 5000000, "", "4883 KB / 4883 KB"},
        SizeCase{5000000, 5000000, "\u00a0", "4\u00a0883 KB / 4\u00a0883 KB"},
        SizeCase{209715200, 209715200, ",", "204,800 KB / 204,800 KB"},
        SizeCase{5368709120LL, 5368709120LL, ",", "5,242,880 KB / 5,242,880 KB"},
        // The bar cannot pass a known size; an unknown size (0) does not hold it back.
        SizeCase{6000000, 5000000, ",", "4,883 KB / 4,883 KB"}, SizeCase{5000000, 0, ",", "4,883 KB / 0 KB"}));

struct TipCase {
    qint64 count;
    qint64 maximum;
    const char* tip;
};

void PrintTo(const TipCase& c, std::ostream* out)
{
    *out << c.count << " of " << c.maximum;
}

class ProgressTrayTipTest : public ::testing::TestWithParam<TipCase> {};

TEST_P(ProgressTrayTipTest, Tip)
{
    const TipCase& c = GetParam();
    // The percentage is rounded and capped: 2 of 3 is 66.7 and reads 67%, 5 of 1000 is 0.5 and
    // reads 1%, 1500 of 1000 stays at 100%.
    EXPECT_EQ(ProgressTrayTip(c.count, c.maximum, "Vantreo - Ostrand Manager"), QString::fromUtf8(c.tip));
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressTrayTipTest,
                         ::testing::Values(TipCase{0, 1000, "0% Vantreo - Ostrand Manager"},
                                           TipCase{1, 3, "33% Vantreo - Ostrand Manager"},
                                           TipCase{2, 3, "67% Vantreo - Ostrand Manager"},
                                           TipCase{5, 1000, "1% Vantreo - Ostrand Manager"},
                                           TipCase{1000, 1000, "100% Vantreo - Ostrand Manager"},
                                           TipCase{1500, 1000, "100% Vantreo - Ostrand Manager"},
                                           // Unknown size: the plain title, and the transfer goes on.
                                           TipCase{5000, 0, ""}));

TEST(FormatThousands, GroupsWholeNumbersByThree)
{
    EXPECT_EQ(FormatThousands(0, ","), "0");
    EXPECT_EQ(FormatThousands(999.4, ","), "999");
    // Rounding comes before grouping: 999.5 becomes 1000, which then needs a separator, while
    // 999.4 stays at three digits.
    EXPECT_EQ(FormatThousands(999.5, ","), "1,000");
    EXPECT_EQ(FormatThousands(1234567, "'"), "1'234'567");
}

} // namespace

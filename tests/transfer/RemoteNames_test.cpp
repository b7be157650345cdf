/*
 * Tests which names from a remote listing may become local paths, and what temporary name a
 * transfer uses. A table of names runs through both the yes-or-no check and the path builder,
 * which have to agree on every row. The temporary name has to stay out of a *.dat listing and
 * still pass the same check.
 */
#include "transfer/RemoteNames.h"
#include "transfer/TransferPaths.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>

using namespace vantreo;

namespace {

struct NameCase {
    const char* name;
    bool safe;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << '"' << c.name << '"';
}

class ListedNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ListedNameTest, OnlyPlainNamesBuildALocalPath)
{
    const QString name = QString::fromUtf8(GetParam().name);
    EXPECT_EQ(IsSafeListedName(name), GetParam().safe);
    const auto path = LocalPathForListedName("/data/in", name);
    EXPECT_EQ(path.has_value(), GetParam().safe);
    if (path) {
        EXPECT_EQ(*path, "/data/in/" + name);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ListedNameTest,
                         ::testing::Values(NameCase{"File0003.dat", true}, NameCase{"with space.dat", true},
                                           NameCase{"...dat", true}, NameCase{".hidden", true},
                                           NameCase{"", false}, NameCase{".", false}, NameCase{"..", false},
                                           NameCase{"../x.dat", false}, NameCase{"a/b.dat", false},
                                           NameCase{"/etc/passwd", false}, NameCase{"..\\x.dat", false},
                                           NameCase{"a\\b.dat", false}));

TEST(TransferTempName, IsHiddenAndMatchesNoDatListing)
{
    // The converted pattern is anchored to the whole name. A bare ".File0003.dat" would match it,
    // so the temporary name needs something after the extension.
    const QRegularExpression datListing(QRegularExpression::wildcardToRegularExpression("*.dat"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString first = TransferTempName("File0003.dat");
    const QString second = TransferTempName("File0003.dat");

    EXPECT_TRUE(first.startsWith(".File0003.dat")) << first.toStdString();
    EXPECT_FALSE(datListing.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(IsSafeListedName(first));
    // Two calls for one file have to agree, so the name cannot hold a random or counted part.
    EXPECT_EQ(first, second);
}

} // namespace

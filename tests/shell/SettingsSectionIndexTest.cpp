#include "TestSupport.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

using namespace vantreo;
using vantreo::test::readFileText;
using vantreo::test::writeFileBytes;

// Sections are found through an index: it must follow every line the file
// gains, in whatever order keys and sections are written.
TEST(SettingsSectionIndex, FollowsInsertedLinesAndHandEdits)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/x.ini";
    writeFileBytes(path, "[A]\nk=1\n[b]\nk=2\n[a]\nk=duplicate\n");
    Settings settings(path);
    EXPECT_EQ(settings.readText("a", "K"), "1"); // the first of two same-named sections

    settings.writeText("A", "new", "n");  // inserted: [b] moves down
    settings.writeText("C", "k", "3");    // appended section
    settings.writeText("B", "other", "o");
    EXPECT_EQ(settings.readText("b", "k"), "2");
    EXPECT_EQ(settings.readText("B", "other"), "o");
    EXPECT_EQ(settings.readText("c", "K"), "3");
    EXPECT_EQ(settings.readText("A", "new"), "n");
    settings.writeTexts("D", {{"x", "1"}, {"y", "2"}});
    settings.writeTexts("C", {{"l", "4"}, {"m", "5"}});
    EXPECT_EQ(settings.readText("D", "y"), "2");
    EXPECT_EQ(settings.readText("C", "m"), "5");
    EXPECT_TRUE(readFileText(path).contains("[C]\nk=3\nl=4\nm=5\n"));

    // A file changed by hand is indexed again.
    writeFileBytes(path, "[Z]\nk=9\n[b]\nk=8\n");
    EXPECT_EQ(settings.readText("b", "k"), "8");
    EXPECT_FALSE(settings.hasSection("C"));
}

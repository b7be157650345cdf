/*
 * Checks the path helpers of the transfer step as plain string functions: where a date suffix
 * lands, how folder and file name are joined and split, what a temporary name must not look like
 * and which listed names count as plain.
 */
#include "transfer/TransferPaths.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vantreo;

TEST(TransferPaths, DateSuffixGoesBeforeTheExtensionOfTheFileName)
{
    struct Case {
        const char* path;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"C:/Out/File_0007.dat", "_20240131", "C:/Out/File_0007_20240131.dat"},
        {"C:/Out/File_0007.dat", "", "C:/Out/File_0007.dat"},
        // Without a dot the last four characters give way to the suffix.
        {"/out/abcdefgh", "_20240131", "/out/abcd_20240131"},
        // A dot in a folder name is not an extension.
        {"/out.d/abcdefgh", "_20240131", "/out.d/abcd_20240131"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithDateSuffix(c.path, c.suffix), c.expected) << c.path;
}

TEST(TransferPaths, JoinAddsOneSeparatorOnly)
{
    EXPECT_EQ(JoinPath("/in", "a.dat"), "/in/a.dat");
    EXPECT_EQ(JoinPath("/in/", "a.dat"), "/in/a.dat");
    EXPECT_EQ(JoinPath("", "a.dat"), "/a.dat");
    // Backslash and slash both end the folder part, whatever the platform the test runs on.
    EXPECT_EQ(FileNameOf("C:\\Out\\a.dat"), "a.dat");
    EXPECT_EQ(FileNameOf("/in/b.dat"), "b.dat");
}

// An unfinished file sits beside its target under this name, so a *.dat listing of that folder
// must not pick it up.
TEST(TransferPaths, TemporaryNamesMatchNoDataFileListing)
{
    const QString temp = TransferTempName("File0003.dat");
    EXPECT_FALSE(QDir::match("*.dat", temp));
    EXPECT_FALSE(QDir::match("*.DAT", temp));
    EXPECT_TRUE(IsTransferTempName(temp));
    EXPECT_FALSE(IsTransferTempName("File0003.dat"));
    EXPECT_EQ(TransferTempPath("/in/File0003.dat"), "/in/" + temp);
}

TEST(TransferPaths, ListedNamesWithAFolderPartAreNotPlainFileNames)
{
    for (const char* name : {"", ".", "..", "../x.dat", "a/b.dat", "a\\b.dat", "/etc/passwd", "a\r\nb"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    // Dots are refused only when they are the whole name; a leading dot or two dots inside a name
    // are fine.
    for (const char* name : {"a.dat", ".hidden", "a..b", "File 1.dat"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
}

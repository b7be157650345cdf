/*
 * Checks which paths TFindFile lists for a given folder, mask, attribute set and sub-folder
 * switch, against a small tree in a temporary folder. The settings are plain state on the finder,
 * and ListFiles applies whatever they hold at the time of the call, so several tests change one
 * and list again. Names that are not UTF-8 and symbolic links are created with raw bytes, beside
 * the common tree.
 */
#include "FtpTestHelpers.h"
#include "TestSupport.h"
#include "shell/NameBytes.h"
#include "transfer/FindFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace vantreo;

namespace {

class FindFileTest : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture anew for each test, so a test may rename or add files
    // without affecting the next. The dir member already exists when this body runs.
    FindFileTest()
    {
        for (const char* file : {"a.dat", "B.DAT", "noext", ".hidden", "sub/c.dat", "sub/deeper/d.txt"})
            test::writeFileBytes(dir.path() + "/" + file, "x");
    }
    // Cuts off the temporary folder and the slash after it, hence size() + 1, so "<dir>/sub/c.dat"
    // becomes "sub/c.dat". It assumes that the paths begin with dir.path().
    QStringList names(const QStringList& paths) const
    {
        QStringList result;
        for (const QString& path : paths)
            result << path.mid(dir.path().size() + 1);
        return result;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FindFileTest, StartsInTheCurrentDirectoryAndTakesOnlyExistingFolders)
{
    TFindFile finder;
    EXPECT_EQ(finder.Path(), QDir::currentPath() + "/");
    finder.setPath(dir.path());
    EXPECT_EQ(finder.Path(), dir.path() + "/");
    // None of these three calls may change the path. No later one could restore it, so a single
    // check after them covers all three.
    finder.setPath(dir.path() + "/missing");
    finder.setPath("");
    finder.setPath(dir.path() + "/a.dat");
    EXPECT_EQ(finder.Path(), dir.path() + "/");
    // Backslashes are accepted as separators and stored as slashes, and the trailing one is not
    // doubled.
    finder.setPath(dir.path() + "\\sub\\");
    EXPECT_EQ(finder.Path(), dir.path() + "/sub/");
}

TEST_F(FindFileTest, AnyFileListsEveryEntryWithDotsInNameOrder)
{
    TFindFile finder;
    finder.setPath(dir.path());
    // The order follows character codes, not the alphabet: the dot comes before capitals and
    // capitals before small letters, so "B.DAT" stands ahead of "a.dat".
    EXPECT_EQ(names(finder.ListFiles()), QStringList({".", "..", ".hidden", "B.DAT", "a.dat", "noext", "sub"}));
}

TEST_F(FindFileTest, MaskMatchesWithoutRegardToCaseAndStarDotStarMatchesEverything)
{
    TFindFile finder;
    finder.setPath(dir.path());
    finder.FileMask = "*.dat";
    EXPECT_EQ(names(finder.ListFiles()), QStringList({"B.DAT", "a.dat"}));
    finder.FileMask = "*.*";
    // "noext" has no dot at all, so "*.*" cannot be matched literally here.
    EXPECT_TRUE(names(finder.ListFiles()).contains("noext"));
}

TEST_F(FindFileTest, AttributesWithoutAnyFileLeaveOutFoldersAndHiddenFiles)
{
    TFindFile finder;
    finder.setPath(dir.path());
    // This flag alone yields the ordinary files. Folders, the dot entries and hidden files drop
    // out until their own flags are given.
    finder.FileAttr = {FindFileAttr::ffaArchive};
    EXPECT_EQ(names(finder.ListFiles()), QStringList({"B.DAT", "a.dat", "noext"}));
    finder.FileAttr = {FindFileAttr::ffaDirectory, FindFileAttr::ffaHidden};
    EXPECT_TRUE(names(finder.ListFiles()).contains("sub"));
    EXPECT_TRUE(names(finder.ListFiles()).contains(".hidden"));
}

TEST_F(FindFileTest, InSubFoldersListsEveryLevel)
{
    TFindFile finder;
    finder.setPath(dir.path());
    // Neither "sub" nor "deeper" matches this mask, yet both are searched: the mask selects what
    // is listed, not which folders are entered.
    finder.FileMask = "*.d*";
    finder.FileAttr = {FindFileAttr::ffaArchive};
    finder.InSubFolders = true;
    EXPECT_EQ(names(finder.ListFiles()), QStringList({"B.DAT", "a.dat", "sub/c.dat"}));
    // The same finder sees the renamed file on its next call, so results are not kept between
    // calls.
    QDir(dir.path() + "/sub/deeper").rename("d.txt", "d.dat");
    EXPECT_EQ(names(finder.ListFiles()), QStringList({"B.DAT", "a.dat", "sub/c.dat", "sub/deeper/d.dat"}));
}

TEST_F(FindFileTest, ANameThatIsNotUtf8IsListedWithItsOwnBytes)
{
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    // A lone byte E9 is not valid UTF-8, so the file is created through a helper that takes raw
    // bytes. The dot after it ends the hex escape in the literal.
    test::WriteRawFile(dir.path(), "caf\xE9.dat", "x");
    TFindFile finder;
    finder.setPath(dir.path());
    finder.FileAttr = {FindFileAttr::ffaArchive};
    for (const char* mask : {"*.*", "*.dat", "caf?.dat", "CAF*"}) {
        SCOPED_TRACE(mask);
        finder.FileMask = mask;
        const QStringList found = finder.ListFiles();
        // The comparison is made on bytes, because the listed path must lead back to the exact
        // name on disk.
        const auto byteName = std::find_if(found.begin(), found.end(),
                                           [&](const QString& path) { return LocalPathBytes(path) == folder + "caf\xE9.dat"; });
        EXPECT_NE(byteName, found.end());
    }
    // The odd byte counts as a character of the name: "caf?.dat" finds the file, but a mask that
    // leaves the byte out must not.
    finder.FileMask = "caf.dat";
    EXPECT_EQ(names(finder.ListFiles()), QStringList());
    test::RemoveRawFile(dir.path(), "caf\xE9.dat");
}

TEST_F(FindFileTest, LinksAreListedButLinkedFoldersAreNotEnteredAndDanglingLinksAreSystemEntries)
{
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    // The target is relative and is resolved from the link's own folder, so "up" leads to the real
    // "sub". "nowhere" does not exist, which makes the second link dangling.
    ASSERT_EQ(::symlink("sub", (folder + "up").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", (folder + "dangling").constData()), 0);
    TFindFile finder;
    finder.setPath(dir.path());
    finder.FileAttr = {FindFileAttr::ffaAnyFile};
    finder.InSubFolders = true;
    const QStringList all = names(finder.ListFiles());
    EXPECT_TRUE(all.contains("up"));
    EXPECT_TRUE(all.contains("dangling"));
    EXPECT_TRUE(all.contains("sub/c.dat"));
    EXPECT_FALSE(all.contains("up/c.dat")) << "a linked folder is listed, not entered";
    finder.FileAttr = {FindFileAttr::ffaDirectory};
    EXPECT_FALSE(names(finder.ListFiles()).contains("dangling"));
    finder.FileAttr = {FindFileAttr::ffaSysFile};
    EXPECT_TRUE(names(finder.ListFiles()).contains("dangling"));
}

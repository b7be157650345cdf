#include "TestSupport.h"
#include "transfer/FindFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;

namespace {

class FindFileTest : public ::testing::Test {
protected:
    FindFileTest()
    {
        for (const char* file : {"a.dat", "B.DAT", "noext", ".hidden", "sub/c.dat", "sub/deeper/d.txt"})
            test::writeFileBytes(dir.path() + "/" + file, "x");
    }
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
    finder.setPath(dir.path() + "/missing");
    finder.setPath("");
    finder.setPath(dir.path() + "/a.dat");
    EXPECT_EQ(finder.Path(), dir.path() + "/");
    finder.setPath(dir.path() + "\\sub\\");
    EXPECT_EQ(finder.Path(), dir.path() + "/sub/");
}

TEST_F(FindFileTest, AnyFileListsEveryEntryWithDotsInNameOrder)
{
    TFindFile finder;
    finder.setPath(dir.path());
    EXPECT_EQ(names(finder.ListFiles()), QStringList({".", "..", ".hidden", "B.DAT", "a.dat", "noext", "sub"}));
}

TEST_F(FindFileTest, MaskMatchesWithoutRegardToCaseAndStarDotStarMatchesEverything)
{
    TFindFile finder;
    finder.setPath(dir.path());
    finder.FileMask = "*.dat";
    EXPECT_EQ(names(finder.ListFiles()), QStringList({"B.DAT", "a.dat"}));
    finder.FileMask = "*.*";
    EXPECT_TRUE(names(finder.ListFiles()).contains("noext"));
}

TEST_F(FindFileTest, AttributesWithoutAnyFileLeaveOutFoldersAndHiddenFiles)
{
    TFindFile finder;
    finder.setPath(dir.path());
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
    finder.FileMask = "*.d*";
    finder.FileAttr = {FindFileAttr::ffaArchive};
    finder.InSubFolders = true;
    EXPECT_EQ(names(finder.ListFiles()), QStringList({"B.DAT", "a.dat", "sub/c.dat"}));
    QDir(dir.path() + "/sub/deeper").rename("d.txt", "d.dat");
    EXPECT_EQ(names(finder.ListFiles()), QStringList({"B.DAT", "a.dat", "sub/c.dat", "sub/deeper/d.dat"}));
}

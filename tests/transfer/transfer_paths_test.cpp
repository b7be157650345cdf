/*
 * Checks the string rules a transfer relies on when it builds paths and file names: joining, date
 * suffixes, temporary names and the conversion between names and raw bytes. Each test works on its
 * own literals and shares nothing, so their order does not matter. The length limit for temporary
 * names is counted in the bytes that NameToBytes gives, and the byte test shows that this
 * conversion loses nothing.
 */
#include "shell/Helpers.h"
#include "transfer/NameBytes.h"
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
    // An empty folder still gets the separator, so the result is an absolute path and not a bare
    // file name.
    EXPECT_EQ(JoinPath("", "a.dat"), "/a.dat");
    // The path is normalized first because FileNameOf alone splits at a backslash only on Windows,
    // as the next test shows.
    EXPECT_EQ(FileNameOf(NormalizePath("C:\\Out\\a.dat")), "a.dat");
    EXPECT_EQ(FileNameOf("/in/b.dat"), "b.dat");
}

TEST(TransferPaths, ABackslashSeparatesFoldersOnlyWhereTheFileSystemSaysSo)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(FileNameOf("/in/a\\b.dat"), "b.dat");
    EXPECT_FALSE(IsPlainFileName("a\\b.dat"));
#else
    // A name found on disk is taken as it is: "a\b.dat" is one file here.
    EXPECT_EQ(FileNameOf("/in/a\\b.dat"), "a\\b.dat");
    EXPECT_TRUE(IsPlainFileName("a\\b.dat"));
#endif
}

TEST(TransferPaths, TemporaryNamesFitTheLongestNameAndStayApart)
{
    const QString start(240, QChar(0x00E9)); // 480 bytes in UTF-8
    struct Case {
        QString name;
        bool shortened;
    };
    // The leading dot and ".vantreo-part" add 14 bytes: 241 letters give exactly 255 and stay
    // whole, 242 give 256 and are shortened. The last name has 240 UTF-16 units but 280 bytes, so
    // a limit counted with size() would miss it.
    const Case cases[] = {{QString(241, 'a'), false},       {QString(242, 'a'), true},
                          {QString(255, 'a'), true},        {start + "1.dat", true},
                          {QString(200, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(20), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const QString temp = TransferTempName(c.name);
        EXPECT_LE(NameToBytes(temp).size(), 255);
        EXPECT_TRUE(IsTransferTempName(temp));
        EXPECT_EQ(temp == "." + c.name + ".vantreo-part", !c.shortened);
        // No character is cut in half.
        EXPECT_EQ(NameFromBytes(NameToBytes(temp)), temp);
        // toUtf8 writes U+FFFD for half of a surrogate pair, so finding its bytes would mean a cut
        // inside a character.
        EXPECT_FALSE(temp.toUtf8().contains("\xEF\xBF\xBD"));
    }
    // Both names are too long and differ only near the end, so plain truncation would give two
    // files one temporary name.
    EXPECT_NE(TransferTempName(start + "1.dat"), TransferTempName(start + "2.dat"));
}

TEST(TransferPaths, NamesKeepTheirBytes)
{
    // Some of these are not valid UTF-8, such as the lone 0xC3, which starts a two-byte character
    // that never comes. They must survive the trip through QString too.
    const QByteArray names[] = {"plain.dat", " lead.dat", "trail.dat ", "caf\xE9.dat", "\xFF\xFE", "\xC3",
                                "\xED\xA0\x80.dat", "\xC3\xA9t\xC3\xA9.dat", "\xF0\x9F\x98\x80"};
    for (const QByteArray& bytes : names) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(NameToBytes(NameFromBytes(bytes)), bytes);
    }
    // Valid UTF-8 reads as the text it is.
    EXPECT_EQ(NameFromBytes("\xC3\xA9t\xC3\xA9.dat"), QString::fromUtf8("\xC3\xA9t\xC3\xA9.dat"));
    EXPECT_EQ(NameToBytes(QString::fromUtf8("\xC3\xA9t\xC3\xA9.dat")), "\xC3\xA9t\xC3\xA9.dat");
    EXPECT_NE(NameFromBytes("caf\xE9.dat"), NameFromBytes("caf\xC3\xA9.dat"));
}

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
    for (const char* name : {"", ".", "..", "../x.dat", "a/b.dat", "/etc/passwd", "a\r\nb"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    for (const char* name : {"a.dat", ".hidden", "a..b", "File 1.dat"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
}

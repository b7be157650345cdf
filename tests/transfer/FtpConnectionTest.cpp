/*
 * Exercises the basic operations of FtpConnection against a local test server and compares the
 * folders on both sides afterwards. The fixture starts the server before each test, and a test
 * logs in with its own connection object. Some tests also read the server's command record, which
 * shows whether a refusal happened before anything was sent. Failures are expected as Error
 * exceptions.
 */
#include "FtpTestHelpers.h"

#include "shell/Error.h"
#include "transfer/FtpConnection.h"
#include "transfer/RemoteFileExists.h"

#include <QMap>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class FtpConnectionTest : public FtpServerTest {
protected:
    void SetUp() override { startServer(); }
};

TEST_F(FtpConnectionTest, ListsFilesAndFoldersWithTheirSizes)
{
    putRemote("a.dat", "hello");
    putRemote("with space.dat", PatternBytes(1234));
    QDir().mkpath(remote("sub"));
    FtpConnection ftp;
    ftp.connect(settings());

    // The map sorts by name, so the test does not depend on the order in which the server lists
    // its entries.
    QMap<QString, FtpListItem> byName;
    for (const FtpListItem& item : ftp.list())
        byName.insert(item.name, item);

    ASSERT_EQ(byName.keys(), QStringList({"a.dat", "sub", "with space.dat"}));
    EXPECT_EQ(byName["a.dat"].size, 5);
    EXPECT_FALSE(byName["a.dat"].isDirectory);
    EXPECT_EQ(byName["with space.dat"].size, 1234);
    EXPECT_TRUE(byName["sub"].isDirectory);
}

TEST_F(FtpConnectionTest, RetrieveNeverOverwritesALocalFile)
{
    putRemote("a.dat", "new");
    writeFileBytes(local("a.dat"), "old");
    FtpConnection ftp;
    ftp.connect(settings());

    EXPECT_THROW(ftp.retrieve("a.dat", local("a.dat")), Error);

    EXPECT_EQ(readFileBytes(local("a.dat")), "old");
    // No RETR in the record means that the existing file was noticed before the transfer was asked
    // for, not after it.
    EXPECT_TRUE(commandsNamed({"RETR"}).isEmpty());
}

TEST_F(FtpConnectionTest, PathsAreRelativeToTheCurrentDirectoryUnlessAbsolute)
{
    writeFileBytes(local("x.dat"), "x");
    QDir().mkpath(remote("in/deeper"));
    QDir().mkpath(remote("out"));
    putRemote("out/down.dat", "down");
    FtpConnection ftp;
    ftp.connect(settings());
    // From here "bare.dat" means /in/bare.dat and "deeper/relative.dat" means
    // /in/deeper/relative.dat, while "/out/absolute.dat" starts at the root. Rename, remove and
    // retrieve are held to the same rule.
    ftp.changeDir("in");

    ftp.store(local("x.dat"), "bare.dat");
    ftp.store(local("x.dat"), "deeper/relative.dat");
    ftp.store(local("x.dat"), "/out/absolute.dat");
    ftp.rename("deeper/relative.dat", "deeper/renamed.dat");
    ftp.rename("/out/absolute.dat", "/out/moved.dat");
    ftp.remove("bare.dat");
    ftp.retrieve("/out/down.dat", local("down.dat"));

    // "bare.dat" is gone because remove found it by its relative name, so only the folder is left.
    EXPECT_EQ(FolderEntries(remote("in")), QStringList({"deeper"}));
    EXPECT_EQ(readFileBytes(remote("in/deeper/renamed.dat")), "x");
    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"down.dat", "moved.dat"}));
    EXPECT_EQ(readFileBytes(local("down.dat")), "down");
    // Working on files in other folders must not leave the connection standing there.
    EXPECT_EQ(ftp.currentDir(), "/in");
}

TEST_F(FtpConnectionTest, RefusedCommandsRaise)
{
    writeFileBytes(local("x.dat"), "x");
    FtpConnection ftp;
    ftp.connect(settings());

    EXPECT_THROW(ftp.changeDir("missing"), Error);
    EXPECT_THROW(ftp.store(local("x.dat"), "nowhere/x.dat"), Error);
    EXPECT_THROW(ftp.retrieve("missing.dat", local("missing.dat")), Error);
    EXPECT_THROW(ftp.remove("missing.dat"), Error);
    EXPECT_THROW(ftp.rename("missing.dat", "other.dat"), Error);
    // A line break would smuggle in another command; it never reaches the server.
    EXPECT_THROW(ftp.remove("a.dat\r\nDELE b.dat"), Error);
    EXPECT_FALSE(server->commands().join('\n').contains("b.dat"));
    // The store into a missing folder neither created that folder nor dropped the file at the
    // root.
    EXPECT_TRUE(FolderEntries(remote()).isEmpty());
    EXPECT_EQ(ftp.currentDir(), "/") << "a refused CWD leaves the directory as it was";
}

TEST_F(FtpConnectionTest, RemoteFileExistsListsAnewAndIgnoresCaseAndFolders)
{
    putRemote("Data.DAT", "1");
    QDir().mkpath(remote("box.dat"));
    FtpConnection ftp;
    ftp.connect(settings());

    EXPECT_TRUE(RemoteFileExists(ftp, "data.dat"));
    // A folder with a matching name does not count as a file.
    EXPECT_FALSE(RemoteFileExists(ftp, "box.dat"));
    EXPECT_FALSE(RemoteFileExists(ftp, "late.dat"));
    putRemote("late.dat", "2");
    // The same question was answered with no a moment ago, so the answer must come from a new
    // listing and not from a remembered one.
    EXPECT_TRUE(RemoteFileExists(ftp, "late.dat"));
}

TEST_F(FtpConnectionTest, OperationsNeedAConnection)
{
    FtpConnection ftp;
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_THROW(ftp.list(), Error);
    ftp.connect(settings());
    EXPECT_TRUE(ftp.isConnected());
    ftp.disconnect();
    EXPECT_FALSE(ftp.isConnected());
    // After a disconnect the object is back to refusing work, just as before its first connect.
    EXPECT_THROW(ftp.list(), Error);
}

TEST_F(FtpConnectionTest, ReportsConnectionAndWorkEvents)
{
    putRemote("a.dat", PatternBytes(70000));
    RecordedFtpEvents events;
    FtpConnection ftp(&events);
    ftp.connect(settings());
    // Announces name and size ahead of the transfer, which is what puts the "file" entry before
    // "begin" in the events.
    ftp.prepareProgress("/a.dat", 70000);
    ftp.retrieve("a.dat", local("a.dat"));
    ftp.disconnect();

    EXPECT_EQ(events.events, QStringList({"connected", "file /a.dat 70000", "begin", "end", "disconnected"}));
    // Stops the test here if nothing was reported, because back() needs at least one element.
    ASSERT_FALSE(events.counts.empty());
    EXPECT_EQ(events.counts.back(), 70000);
    // The counts are running totals, not block sizes: they may not fall, and the last one equals
    // the full 70000 bytes.
    EXPECT_TRUE(std::is_sorted(events.counts.begin(), events.counts.end()));
}

} // namespace

/*
 * Exercises FtpConnection in depth against a local test server: listings, transfers, the way a
 * store replaces files, working directories and both data modes. Tests check the resulting folders
 * and often the server's command record too, which reveals steps that leave no trace on disk, such
 * as the temporary name of an upload. Separate fixtures start the server with other options or run
 * the same test over several parameters. A connection has to be made before any operation, and
 * failures arrive as Error exceptions.
 */
#include "FtpTestHelpers.h"

#include "shell/Error.h"
#include "transfer/FtpConnection.h"
#include "transfer/RemoteFileExists.h"
#include "transfer/RemoteNames.h"

#include <QMap>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class FtpConnectionTest : public FtpServerTest {
protected:
    void SetUp() override { startServer(); }

    // Picks the recorded lines whose first word equals the verb exactly, in the order the server
    // received them. "RNFR" finds "RNFR a.tmp" but not "RNTO a.dat", and the hits keep their
    // arguments.
    QStringList commandsNamed(const QString& verb) const
    {
        QStringList hits;
        for (const QString& line : server->commands()) {
            if (line.section(' ', 0, 0) == verb)
                hits << line;
        }
        return hits;
    }
};

TEST_F(FtpConnectionTest, ListsFilesAndFoldersWithTheirSizes)
{
    putRemote("a.dat", "hello");
    putRemote("with space.dat", PatternBytes(1234));
    QDir().mkpath(remote("sub"));
    FtpConnection ftp;
    ftp.connect(settings());

    // Sorting by name makes the check independent of the server's listing order.
    QMap<QString, FtpListItem> byName;
    for (const FtpListItem& item : ftp.list())
        byName.insert(item.name, item);

    ASSERT_EQ(byName.keys(), QStringList({"a.dat", "sub", "with space.dat"}));
    EXPECT_EQ(byName["a.dat"].size, 5);
    EXPECT_FALSE(byName["a.dat"].isFolder);
    EXPECT_EQ(byName["with space.dat"].size, 1234);
    EXPECT_TRUE(byName["sub"].isFolder);
    for (const FtpListItem& item : byName)
        EXPECT_FALSE(item.unsafeName) << item.name.toStdString();
}

TEST_F(FtpConnectionTest, FlagsListedNamesThatCouldLeaveTheLocalFolder)
{
    putRemote("good.dat", "1");
    putRemote("back\\slash.dat", "2"); // a legal file name on this server
    // Names such as ".." or ones with a slash cannot exist as files in the server's folder, so
    // they are added as raw listing lines.
    server->appendListingLines({
        "-rw-r--r--   1 owner    group          10 Jan 01 00:00 ../escape.dat",
        "-rw-r--r--   1 owner    group          10 Jan 01 00:00 ..",
        "-rw-r--r--   1 owner    group          10 Jan 01 00:00 deep/er.dat",
    });
    FtpConnection ftp;
    ftp.connect(settings());

    QStringList safe, unsafe;
    // The conditional picks one of the two lists by reference, and the name is appended to that
    // one.
    for (const FtpListItem& item : ftp.list())
        (item.unsafeName ? unsafe : safe) << item.name;

    EXPECT_EQ(safe, QStringList({"good.dat"}));
    // Sorted because the real file and the added lines come in whatever order the server sends
    // them.
    unsafe.sort();
    EXPECT_EQ(unsafe, QStringList({"..", "../escape.dat", "back\\slash.dat", "deep/er.dat"}));
    // The path helper gets only the name, not the flag, and must still refuse it. A caller that
    // overlooks the flag therefore gets no path outside the folder.
    for (const QString& name : unsafe)
        EXPECT_FALSE(LocalPathForListedName(local("in"), name)) << name.toStdString();
}

TEST_F(FtpConnectionTest, RetrievesTwiceOverOneControlConnection)
{
    const QByteArray content = PatternBytes(300000);
    putRemote("File0003.dat", content);
    QDir().mkpath(local("one"));
    QDir().mkpath(local("two"));
    FtpConnection ftp;
    ftp.connect(settings());

    ftp.retrieve("File0003.dat", local("one/File0003.dat"));
    ftp.retrieve("File0003.dat", local("two/File0003.dat"));

    EXPECT_EQ(ReadBytes(local("one/File0003.dat")), content);
    EXPECT_EQ(ReadBytes(local("two/File0003.dat")), content);
    // The exact folder content also rules out a leftover temporary file beside the result.
    EXPECT_EQ(FolderEntries(local("one")), QStringList({"File0003.dat"}));
    EXPECT_EQ(commandsNamed("USER").size(), 1) << "one log-in serves both retrieves";
}

TEST_F(FtpConnectionTest, RetrieveNeverOverwritesALocalFile)
{
    putRemote("a.dat", "new");
    writeFileBytes(local("a.dat"), "old");
    FtpConnection ftp;
    ftp.connect(settings());

    EXPECT_THROW(ftp.retrieve("a.dat", local("a.dat")), Error);

    EXPECT_EQ(ReadBytes(local("a.dat")), "old");
    // The refusal comes before the transfer: the server was not even asked for the file.
    EXPECT_TRUE(commandsNamed("RETR").isEmpty());
}

TEST_F(FtpConnectionTest, StoresUnderATemporaryNameAndRenamesIntoPlace)
{
    const QByteArray content = PatternBytes(200000);
    writeFileBytes(local("File0007.dat"), content);
    QDir().mkpath(remote("in"));
    FtpConnection ftp;
    ftp.connect(settings());

    ftp.store(local("File0007.dat"), "in/File0007.dat", true);

    EXPECT_EQ(ReadBytes(remote("in/File0007.dat")), content);
    EXPECT_EQ(FolderEntries(remote("in")), QStringList({"File0007.dat"}));
    const QStringList stores = commandsNamed("STOR");
    ASSERT_EQ(stores.size(), 1);
    // Takes everything after the first space, so a name containing spaces would stay whole.
    const QString tempName = stores[0].section(' ', 1);
    // A receiver that polls for *.dat must not pick up the unfinished upload, so the temporary
    // name needs a different ending.
    EXPECT_FALSE(tempName.endsWith(".dat", Qt::CaseInsensitive)) << tempName.toStdString();
    // The rename has to start from the very name that was stored; any other would leave the upload
    // behind.
    EXPECT_EQ(commandsNamed("RNFR"), QStringList({"RNFR " + tempName}));
    // The new name comes without its folder. That puts the file into "in" only if the connection
    // has changed into that folder before the rename.
    EXPECT_EQ(commandsNamed("RNTO"), QStringList({"RNTO File0007.dat"}));
}

TEST_F(FtpConnectionTest, StorePathsAreRelativeToTheCurrentDirectoryUnlessAbsolute)
{
    writeFileBytes(local("x.dat"), "x");
    QDir().mkpath(remote("in/deeper"));
    QDir().mkpath(remote("out"));
    FtpConnection ftp;
    ftp.connect(settings());
    ftp.changeDirectory("in");

    // With /in as the current directory the three targets are /in/bare.dat,
    // /in/deeper/relative.dat and /out/absolute.dat.
    ftp.store(local("x.dat"), "bare.dat", false);
    ftp.store(local("x.dat"), "deeper/relative.dat", false);
    ftp.store(local("x.dat"), "/out/absolute.dat", true);

    EXPECT_EQ(ReadBytes(remote("in/bare.dat")), "x");
    EXPECT_EQ(ReadBytes(remote("in/deeper/relative.dat")), "x");
    EXPECT_EQ(ReadBytes(remote("out/absolute.dat")), "x");
    // A store may work in the target's folder but has to return, or the next relative path would
    // be resolved from the wrong place.
    EXPECT_EQ(ftp.currentDirectory(), "/in");
}

TEST_F(FtpConnectionTest, StoreIntoAMissingFolderFailsAndLeavesNothing)
{
    writeFileBytes(local("x.dat"), "x");
    FtpConnection ftp;
    ftp.connect(settings());

    EXPECT_THROW(ftp.store(local("x.dat"), "nowhere/x.dat", true), Error);
    // The missing folder is not created, and no temporary file ends up in the root instead.
    EXPECT_TRUE(FolderEntries(remote()).isEmpty());
}

TEST_F(FtpConnectionTest, StoreWithReplaceOverwritesAnExistingFile)
{
    putRemote("a.dat", "old");
    writeFileBytes(local("a.dat"), "new content");
    FtpConnection ftp;
    ftp.connect(settings());

    ftp.store(local("a.dat"), "a.dat", true);

    EXPECT_EQ(ReadBytes(remote("a.dat")), "new content");
    // Only the final name remains, so replacing leaves neither a temporary file nor a copy of the
    // old one.
    EXPECT_EQ(FolderEntries(remote()), QStringList({"a.dat"}));
}

// Some servers refuse RNTO onto an existing file.
class FtpRefusingRenameTest : public FtpServerTest {
protected:
    void SetUp() override
    {
        FtpTestServer::Options options;
        options.refuseRenameOverExisting = true;
        startServer(options);
    }
};

TEST_F(FtpRefusingRenameTest, ReplaceDeletesTheOldFileFirst)
{
    putRemote("a.dat", "old");
    writeFileBytes(local("a.dat"), "new content");
    FtpConnection ftp;
    ftp.connect(settings());

    // As this server rejects a rename onto an existing name, the old "a.dat" has to be gone before
    // the new file can take its place.
    ftp.store(local("a.dat"), "a.dat", true);

    EXPECT_EQ(ReadBytes(remote("a.dat")), "new content");
    EXPECT_EQ(FolderEntries(remote()), QStringList({"a.dat"}));
}

TEST_F(FtpRefusingRenameTest, WithoutReplaceTheOldFileStaysAndTheTemporaryGoes)
{
    putRemote("a.dat", "old");
    writeFileBytes(local("a.dat"), "new content");
    FtpConnection ftp;
    ftp.connect(settings());

    // Without permission to replace, the refused rename becomes an error. The checks below show
    // the clean-up: the old content is untouched and the uploaded temporary file has been removed
    // again.
    EXPECT_THROW(ftp.store(local("a.dat"), "a.dat", false), Error);

    EXPECT_EQ(ReadBytes(remote("a.dat")), "old");
    EXPECT_EQ(FolderEntries(remote()), QStringList({"a.dat"}));
}

// Pairs the text given to enterWorkingDirectory with the directory the connection should stand in
// afterwards.
struct WorkingDirectoryCase {
    const char* workingDirectory;
    const char* reached;
};

// GoogleTest finds this function through the namespace of the type and uses it to show the
// parameter. The quotes keep an empty text visible in the output.
void PrintTo(const WorkingDirectoryCase& c, std::ostream* out)
{
    *out << '"' << c.workingDirectory << '"';
}

class FtpWorkingDirectoryTest : public FtpServerTest, public ::testing::WithParamInterface<WorkingDirectoryCase> {};

TEST_P(FtpWorkingDirectoryTest, EntersNonEmptyFieldsAmongTheFirstTen)
{
    startServer();
    // The tree is eleven levels deep, one more than the limit. Ending in s10 therefore shows the
    // limit at work and not a missing folder.
    QDir().mkpath(remote("s1/s2/s3/s4/s5/s6/s7/s8/s9/s10/s11"));
    FtpConnection ftp;
    ftp.connect(settings());

    EXPECT_TRUE(ftp.enterWorkingDirectory(GetParam().workingDirectory));

    // Skipped empty fields and fields beyond the tenth do not count as failures.
    EXPECT_FALSE(ftp.pathFailed());
    EXPECT_EQ(ftp.currentDirectory(), GetParam().reached);
}

// The text is split at each slash and empty fields use up places among the ten without being
// entered. "//s1//s2/" gives six fields, of which only s1 and s2 are not empty, so the result is
// /s1/s2.
INSTANTIATE_TEST_SUITE_P(
    Fields, FtpWorkingDirectoryTest,
    ::testing::Values(WorkingDirectoryCase{"s1/s2/s3/s4/s5/s6/s7/s8/s9/s10/s11", "/s1/s2/s3/s4/s5/s6/s7/s8/s9/s10"},
                      // The leading "/" is an empty first field: one segment fewer.
                      WorkingDirectoryCase{"/s1/s2/s3/s4/s5/s6/s7/s8/s9/s10/s11", "/s1/s2/s3/s4/s5/s6/s7/s8/s9"},
                      WorkingDirectoryCase{"//s1//s2/", "/s1/s2"},
                      WorkingDirectoryCase{"", "/"}));

TEST_F(FtpConnectionTest, AMissingSegmentSetsPathFailedAndStops)
{
    // "out" exists below "in", so code that carried on after the missing segment would end up in
    // /in/out and be caught by the checks.
    QDir().mkpath(remote("in/out"));
    FtpConnection ftp;
    ftp.connect(settings());

    EXPECT_FALSE(ftp.enterWorkingDirectory("in/missing/out"));

    EXPECT_TRUE(ftp.pathFailed());
    EXPECT_EQ(commandsNamed("CWD").last(), "CWD missing");
    // The segments entered before the failure are not undone: the connection stays in /in. A
    // caller must not assume it is back where it started.
    EXPECT_EQ(ftp.currentDirectory(), "/in");
    // The flag is state on the connection, separate from the returned value, and is reset here
    // explicitly.
    ftp.clearPathFailed();
    EXPECT_FALSE(ftp.pathFailed());
}

TEST_F(FtpConnectionTest, DeletesAFileAndFailsForAMissingOne)
{
    QDir().mkpath(remote("in"));
    putRemote("in/a.dat", "a");
    putRemote("in/b.dat", "b");
    FtpConnection ftp;
    ftp.connect(settings());
    ftp.changeDirectory("in");

    ftp.remove("a.dat");

    EXPECT_EQ(FolderEntries(remote("in")), QStringList({"b.dat"}));
    // The second attempt names a file that has just been deleted; the server's refusal must
    // surface as an error and not pass as already done.
    EXPECT_THROW(ftp.remove("a.dat"), Error);
}

TEST_F(FtpConnectionTest, RemoteFileExistsListsAnewAndIgnoresCaseAndFolders)
{
    putRemote("Data.DAT", "1");
    QDir().mkpath(remote("box.dat"));
    FtpConnection ftp;
    ftp.connect(settings());

    EXPECT_TRUE(RemoteFileExists(ftp, "data.dat"));
    EXPECT_FALSE(RemoteFileExists(ftp, "box.dat"));
    EXPECT_FALSE(RemoteFileExists(ftp, "late.dat"));
    putRemote("late.dat", "2");
    // The file was added after the previous question on the same connection, so only a fresh
    // listing can find it.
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
    EXPECT_THROW(ftp.list(), Error);
}

// The parameter is true for passive mode and false for active mode.
class FtpDataModeTest : public FtpServerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpDataModeTest, ListsRetrievesAndStoresOverTheChosenDataConnection)
{
    const bool passive = GetParam();
    startServer();
    const QByteArray content = PatternBytes(100000, 3);
    putRemote("down.dat", content);
    writeFileBytes(local("up.dat"), content);
    FtpConnection ftp;
    ftp.connect(settings(passive));

    // Listing, retrieving and storing each move their data over a data connection, so all three
    // are tried in the chosen mode.
    EXPECT_TRUE(RemoteFileExists(ftp, "down.dat"));
    ftp.retrieve("down.dat", local("down.dat"));
    ftp.store(local("up.dat"), "up.dat", true);

    EXPECT_EQ(ReadBytes(local("down.dat")), content);
    EXPECT_EQ(ReadBytes(remote("up.dat")), content);
    // In passive mode the client asks the server for a port with PASV or EPSV; in active mode it
    // announces its own with PORT or EPRT. Either form is accepted, as which one is sent depends
    // on the client.
    bool sawPassive = false, sawActive = false;
    for (const QString& line : server->commands()) {
        const QString verb = line.section(' ', 0, 0);
        sawPassive |= verb == "PASV" || verb == "EPSV";
        sawActive |= verb == "PORT" || verb == "EPRT";
    }
    // Both flags are checked, so a connection that silently fell back to the other mode for one of
    // the steps would fail.
    EXPECT_EQ(sawPassive, passive);
    EXPECT_EQ(sawActive, !passive);
}

// The function gives the two runs readable names in place of an index.
INSTANTIATE_TEST_SUITE_P(Modes, FtpDataModeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_F(FtpConnectionTest, ReportsConnectionAndWorkEvents)
{
    putRemote("a.dat", PatternBytes(70000));
    RecordedFtpEvents events;
    FtpConnection ftp(&events);
    ftp.connect(settings());
    ftp.retrieve("a.dat", local("a.dat"));
    ftp.disconnect();

    // The list is exact, so the work events must come once, as a pair, between connecting and
    // disconnecting.
    EXPECT_EQ(events.events, QStringList({"connected", "begin", "end", "disconnected"}));
    ASSERT_FALSE(events.counts.empty());
    EXPECT_EQ(events.counts.back(), 70000);
    // The counts are running totals: they may repeat but not fall, and the last equals the file
    // size of 70000.
    EXPECT_TRUE(std::is_sorted(events.counts.begin(), events.counts.end()));
}

} // namespace

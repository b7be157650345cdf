// The transfer step with an FTP source, against a real server.
#include "TransferFixture.h"
#include "definition/EndpointEntry.h"

#include <QDir>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace vantreo;
using namespace vantreo::test;

namespace {

using FtpSourceTest = FtpServerTransferTest;

// Files under names that are bytes, not necessarily text.
std::filesystem::path rawPath(const QString& folder, const QByteArray& name)
{
    // The name is appended byte for byte and must be relative, since an absolute one would replace
    // the folder. Going through QString instead could change bytes that are not valid text.
    return std::filesystem::path(QFile::encodeName(folder).toStdString()) / name.toStdString();
}

void writeRaw(const QString& folder, const QByteArray& name, const QByteArray& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream(rawPath(folder, name), std::ios::binary).write(bytes.constData(), bytes.size());
}

QByteArray readRaw(const QString& folder, const QByteArray& name)
{
    // A file that cannot be opened reads as empty, so a missing file shows up in a comparison with
    // its expected content.
    std::ifstream in(rawPath(folder, name), std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

QList<QByteArray> rawEntries(const QString& folder)
{
    QList<QByteArray> names;
    for (const auto& entry : std::filesystem::directory_iterator(QFile::encodeName(folder).toStdString()))
        names << QByteArray::fromStdString(entry.path().filename().string());
    // The order of a directory iterator is unspecified, so the names are sorted to allow
    // comparison with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FtpSourceTest, TwoFolderDestinationsGetEveryFileOverOneConnection)
{
    const QByteArray big = PatternBytes(300000);
    putRemote("out/a.dat", "alpha");
    putRemote("out/b.dat", big);
    // A subfolder among the files: it appears in the server's folder but must be neither fetched
    // nor reported.
    QDir().mkpath(remote("out/archive"));
    const QString d1 = folder("d1");
    const QString d2 = folder("d2");
    // Both spellings end in a separator, which must not show up doubled in the paths built from
    // them: the log below has "out" and d2 + "/a.dat".
    setLists({siteEntry("out/", "F")}, {BuildDirectoryEntry(d1, "F"), BuildDirectoryEntry(d2 + "\\", "F")});
    run();

    for (const QString& dir : {d1, d2}) {
        EXPECT_EQ(FolderEntries(dir), QStringList({"a.dat", "b.dat"}));
        EXPECT_EQ(readFileBytes(dir + "/a.dat"), "alpha");
        EXPECT_EQ(readFileBytes(dir + "/b.dat"), big);
    }
    EXPECT_EQ(commandsNamed({"USER"}).size(), 1) << "one log-in serves both destinations";
    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"a.dat", "archive", "b.dat"})) << "flag F deletes nothing";
    // The source line appears once per destination, since the whole file list is worked through
    // for the first folder before the second. Connecting and disconnecting frame both.
    EXPECT_EQ(logMessages(),
              QStringList({"- File Transfer", hostLine("Source Connect Successfully"), hostLine("Source /out Connected"),
                           detail("Source", "out"), detail("Destination", d1 + "/a.dat"),
                           detail("Destination", d1 + "/b.dat"), detail("Source", "out"),
                           detail("Destination", d2 + "/a.dat"), detail("Destination", d2 + "/b.dat"),
                           hostLine("Source Disconnect")}));
    EXPECT_TRUE(errorMessages().isEmpty());

    EXPECT_EQ(frontEnd.statuses.first(), "[Host] 127.0.0.1 Source Connecting...");
    EXPECT_TRUE(frontEnd.statuses.contains("[Host] 127.0.0.1 Source /out Connected"));
    EXPECT_TRUE(frontEnd.statuses.contains("[Host] 127.0.0.1 [Total] 67% [Files] 2 of 2 " + CRLF +
                                           "[Source] out/b.dat " + CRLF + "[Destination] " + d1 + "/b.dat"));
    EXPECT_EQ(frontEnd.statuses.last(), "[Host] 127.0.0.1 Source Disconnect");

    // The connection's events reach the progress display.
    ASSERT_FALSE(frontEnd.progress.empty());
    EXPECT_EQ(frontEnd.progress.front().connection, "Connected");
    EXPECT_EQ(frontEnd.progress.back().connection, "Disconnected");
    EXPECT_FALSE(frontEnd.progress.back().panelVisible);
    // Looks for one state instead of comparing the whole list, as the number of steps in between
    // depends on how the data arrives. 300000 / 1024 is 292.97, shown rounded up as 293 KB.
    const bool bigFileShown = std::any_of(frontEnd.progress.begin(), frontEnd.progress.end(), [](const ProgressState& s) {
        return s.caption == "out/b.dat" && s.maximum == 300000 && s.sizeText == "293 KB / 293 KB";
    });
    EXPECT_TRUE(bigFileShown);
}

// Fetching and deleting must work from the same list. If the folder were listed again before the
// deletion, late.dat would be removed without ever having been fetched.
TEST_F(FtpSourceTest, FlaggedTDeletesOnlyTheFilesListedAtTheStart)
{
    putRemote("out/a.dat", "alpha");
    putRemote("out/b.dat", "beta");
    // A sender drops another file while the run is busy.
    pause.onWait = [&](int) { putRemote("out/late.dat", "arrived during the run"); };
    setLists({siteEntry("/out", "T")}, {BuildDirectoryEntry(folder("in"), "F")});
    run();

    // The late file is not picked up by this run either; it waits on the server for the next one.
    EXPECT_EQ(FolderEntries(at("in")), QStringList({"a.dat", "b.dat"}));
    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"late.dat"}));
    // Deletion is the last work done on the connection, after the copies and just before it is
    // closed.
    EXPECT_EQ(logMessages().mid(logMessages().size() - 2),
              QStringList({detail("Source Delete", "/out"), hostLine("Source Disconnect")}));
    EXPECT_TRUE(frontEnd.statuses.contains("[Host] 127.0.0.1 [Delete] 2 of 2 [Files] /out/b.dat"));
}

TEST_F(FtpSourceTest, ADroppedDownloadLeavesNoPartialFileAndTheNextFileIsStillFetched)
{
    const QByteArray second = PatternBytes(200000, 2);
    putRemote("out/a.dat", PatternBytes(4 * 1024 * 1024, 1));
    putRemote("out/b.dat", second);
    const QString in = folder("in");
    setLists({siteEntry("/out", "T")}, {BuildDirectoryEntry(in, "F")});
    // Hits a.dat, the first file fetched, after 1 MiB of its 4 MiB. The limit is used up by that
    // transfer, so b.dat arrives whole.
    server->dropNextTransferAfter(1024 * 1024);
    run();

    EXPECT_EQ(FolderEntries(in), QStringList({"b.dat"})) << "neither a part under the final name nor a temporary";
    EXPECT_EQ(readFileBytes(in + "/b.dat"), second);
    EXPECT_EQ(errorMessages().size(), 1);
    EXPECT_EQ(withReason(errorMessages(), "Destination Copy Error", in + "/a.dat").size(), 1) << "with its reason";
    EXPECT_TRUE(logMessages().contains(detail("Destination", in + "/b.dat")));
    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"a.dat"})) << "the failed file stays, the fetched one goes";
}

// A listing is text sent by the server, so a name in it may contain anything. One with a folder
// part is reported as a copy error and goes no further, while the proper name beside it is still
// fetched.
TEST_F(FtpSourceTest, ListedNamesWithAFolderPartNeverBuildALocalPath)
{
    putRemote("out/good.dat", "fine");
    // These lines are added to what the server lists without any file behind them, in the layout
    // of a Unix long listing.
    server->appendListingLines({
        "-rw-r--r--   1 owner    group          10 Jan 01 00:00 ../escape.dat",
        "-rw-r--r--   1 owner    group          10 Jan 01 00:00 sub/inner.dat",
        "-rw-r--r--   1 owner    group          10 Jan 01 00:00 ..",
    });
    // The destination lies one level down so that "../escape.dat", if it were followed, would land
    // in "deep", where the check below would find it.
    const QString in = folder("deep/in");
    setLists({siteEntry("/out", "T")}, {BuildDirectoryEntry(in, "T")});
    run();

    EXPECT_EQ(FolderEntries(in), QStringList({"good.dat"}));
    EXPECT_EQ(FolderEntries(at("deep")), QStringList({"in"}));
    QStringList errors = errorMessages();
    // Sorted so that the comparison does not depend on the order in which the listed names are
    // handled.
    errors.sort();
    EXPECT_EQ(errors, QStringList({detail("Destination Copy Error", in + "/.."),
                                   detail("Destination Copy Error", in + "/../escape.dat"),
                                   detail("Destination Copy Error", in + "/sub/inner.dat")}));
    // The names are turned down before the server is asked for them, not after a failed download.
    EXPECT_EQ(commandsNamed({"RETR"}), QStringList({"RETR good.dat"}));
    // Only plain names are deleted on the server.
    EXPECT_EQ(commandsNamed({"DELE"}), QStringList({"DELE good.dat"}));
}

TEST_F(FtpSourceTest, AMissingWorkingDirectoryCopiesAndDeletesNothing)
{
    putRemote("out/a.dat", "alpha");
    setLists({siteEntry("/missing/", "T")}, {BuildDirectoryEntry(folder("in"), "F")});
    run();

    // The trailing "/" of the entry is gone in both messages. As in the other direction, the
    // source line is written to the error log as well to introduce the failure.
    EXPECT_EQ(errorMessages(), QStringList({detail("Source", "/missing"), detail("Source Path Not Found", "/missing")}));
    EXPECT_TRUE(FolderEntries(at("in")).isEmpty());
    // The source is flagged "T", yet a run that could not enter its folder must not delete
    // anything, wherever the connection happens to stand.
    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"a.dat"}));
    EXPECT_EQ(logMessages().last(), hostLine("Source Disconnect"));
}

TEST_F(FtpSourceTest, AWrongPasswordFailsEveryStepOfTheSource)
{
    putRemote("out/a.dat", "alpha");
    setLists({siteEntry("/out", "T", "T", "not-the-password")}, {BuildDirectoryEntry(folder("in"), "F")});
    run();

    // The connection, the pair and the deletion step each report it.
    const QString fail = hostLine("Source Connect Fail");
    EXPECT_EQ(errorMessages(), QStringList({fail, fail, fail}));
    // The failure is remembered: the later steps report it again without another log-in attempt,
    // which could lock an account on some servers.
    EXPECT_EQ(commandsNamed({"USER"}).size(), 1);
    EXPECT_TRUE(FolderEntries(at("in")).isEmpty());
    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"a.dat"}));
}

TEST_F(FtpSourceTest, AFileReplacedOnTheServerAfterItsFetchStaysThere)
{
    putRemote("out/a.dat", "first");
    putRemote("out/b.dat", "unchanged");
    const QString in = folder("in");
    // a.dat is fetched and the run waits: meanwhile the sender replaces it.
    bool replaced = false;
    // std::exchange returns the old value, so the file is replaced at the first wait only. The
    // flag is captured by reference and must outlive run(), during which the waits happen.
    pause.onWait = [&](int) {
        if (!std::exchange(replaced, true))
            putRemote("out/a.dat", "second, longer");
    };
    setLists({siteEntry("/out", "T")}, {BuildDirectoryEntry(in, "F")});
    run();

    EXPECT_EQ(readFileBytes(in + "/a.dat"), "first");
    EXPECT_EQ(readFileBytes(in + "/b.dat"), "unchanged");
    // The replacement is 14 bytes against the 5 that were fetched, so the change can be seen from
    // the size even if both versions carry the same time. Deleting it would lose content that was
    // never delivered.
    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"a.dat"})) << "only the file fetched as it is goes";
    EXPECT_EQ(readFileBytes(remote("out/a.dat")), "second, longer");
    EXPECT_TRUE(logMessages().contains(
        detail("Source Kept", "/out/a.dat (changed since it was sent: kept for the next run)")));
    // A file kept for the next run is logged but does not make the run a failure.
    EXPECT_FALSE(report.failed());
    EXPECT_FALSE(report.hasFailedItems());
}

TEST_F(FtpSourceTest, ALocalFileOfAnotherSizeKeepsTheFileOnTheServer)
{
    putRemote("out/a.dat", "server a");
    putRemote("out/b.dat", "server b");
    const QString in = folder("in");
    // 12 bytes against the server's 8, so the file on the server counts as undelivered and must
    // stay. The local b.dat has 8 bytes like its counterpart, and that one is deleted.
    writeFileBytes(in + "/a.dat", "local, other");
    writeFileBytes(in + "/b.dat", "local b!"); // same size as the server's
    // The folder's flag "F" means existing local files are skipped, so neither is fetched and the
    // deletion is decided by comparison alone.
    setLists({siteEntry("/out", "T")}, {BuildDirectoryEntry(in, "F")});
    run();

    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"a.dat"}));
    EXPECT_EQ(readFileBytes(in + "/a.dat"), "local, other");
    EXPECT_TRUE(errorMessages().contains(
        detail("Source Kept", "/out/a.dat (a destination holds a different file under this name)")));
}

// The flag of the destination folder, not that of the source, settles what happens to a local file
// of the same name: "T" replaces it, "F" keeps it and reports it as found.
TEST_F(FtpSourceTest, TheFolderFlagDecidesAboutAnExistingLocalFile)
{
    struct Case {
        const char* flag;
        QByteArray endContent;
        const char* label; // what the log says about the local file
    };
    const Case cases[] = {{"T", "server", "Destination"},
                          {"F", "local", "Destination Found"},
                          // Any other flag neither deletes nor skips, and retrieving never overwrites.
                          {"X", "local", "Destination Copy Error"}};
    putRemote("out/a.dat", "server");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const QString dir = folder(QString("in_%1").arg(c.flag));
        writeFileBytes(dir + "/a.dat", "local");
        // The source is flagged "F" so that a.dat is still on the server for the next pass.
        setLists({siteEntry("/out", "F")}, {BuildDirectoryEntry(dir, c.flag)});
        run();
        EXPECT_EQ(readFileBytes(dir + "/a.dat"), c.endContent);
        // A stored or found file is logged as the exact line, while a copy error also carries a
        // reason, so either form is accepted.
        EXPECT_TRUE(logMessages().contains(detail(c.label, dir + "/a.dat")) ||
                    !withReason(logMessages(), c.label, dir + "/a.dat").isEmpty());
        // No temporary file may remain, not even after the pass that ends in an error.
        EXPECT_EQ(FolderEntries(dir), QStringList({"a.dat"}));
    }
}

TEST_F(FtpSourceTest, ListedNamesKeepTheirBytesAndAFileThatCannotBeFetchedStaysAlone)
{
    // Each name breaks a different shortcut: trimming blanks, splitting the listing at spaces,
    // decoding as UTF-8, treating a backslash as a separator, or building a temporary name longer
    // than the 255 bytes a file system commonly allows.
    const QList<QByteArray> names{" lead.dat", "trail.dat ", "caf\xE9.dat", "back\\slash.dat",
                                  QByteArray(250, 'n') + ".dat"};
    QDir().mkpath(remote("out"));
    for (const QByteArray& name : names)
        writeRaw(remote("out"), name, "content of " + name);
    putRemote("out/blocked.dat", "blocked");
    const QString in = folder("in");
    folder("in/blocked.dat"); // a folder where the file should go: that one fails
    // Even with the destination flagged "T" a folder is not cleared away to make room for a file,
    // so blocked.dat fails while the others go through.
    setLists({siteEntry("/out", "T")}, {BuildDirectoryEntry(in, "T")});
    run();

    // The content includes the name, so two files stored under each other's names would be
    // noticed. Failures print the name in hex because it may not be valid text.
    for (const QByteArray& name : names)
        EXPECT_EQ(readRaw(in, name), "content of " + name) << name.toHex().toStdString();
    EXPECT_EQ(rawEntries(remote("out")), QList<QByteArray>({"blocked.dat"})) << "the others are fetched and deleted";
    EXPECT_EQ(errorMessages().size(), 1);
    EXPECT_EQ(withReason(errorMessages(), "Destination Copy Error", in + "/blocked.dat").size(), 1);
}

TEST_F(FtpSourceTest, AnFtpSourceFlaggedTThatAlsoGoesToAnFtpSiteStaysOnTheServer)
{
    putRemote("out/a.dat", "alpha");
    const QString in = folder("in");
    // One destination can be served and the other cannot, because copying from one FTP site to
    // another is not offered. The source may be deleted only when all its destinations have it, so
    // flag "T" must have no effect here.
    setLists({siteEntry("/out", "T")}, {BuildDirectoryEntry(in, "F"), siteEntry("/in", "F")});
    run();

    EXPECT_EQ(FolderEntries(in), QStringList({"a.dat"}));
    EXPECT_EQ(FolderEntries(remote("out")), QStringList({"a.dat"})) << "it was never sent to the FTP site";
    EXPECT_TRUE(commandsNamed({"DELE"}).isEmpty());
    EXPECT_EQ(errorMessages(), QStringList({hostLine("Destination /in FTP To FTP Not Available")}));
    // The deletion step must not even be announced, as the log would then claim a removal that did
    // not happen.
    EXPECT_FALSE(logMessages().join('\n').contains("Source Delete"));
}

} // namespace

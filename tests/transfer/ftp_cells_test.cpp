/*
 * Runs the whole transfer step against a scripted FTP server that records the commands it gets,
 * then compares the files left on both sides, those commands, the log messages and the status
 * texts. A test prepares server and local files, writes the lists, calls run() and checks. The
 * endpoint flag means different things at each end: T on a source deletes it after the transfer, T
 * on a destination replaces an existing file and F keeps it. Commands and log lines add up over
 * several runs in one test, so a loop has to clear them or look at the last entry when only the
 * latest run counts.
 */
#include "TransferFixture.h"
#include "shell/Error.h"
#include "transfer/EndpointEntry.h"
#include "transfer/TransferPaths.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class FtpCellsTest : public TransferTest {
protected:
    QString localFolder(const QString& relative)
    {
        QDir().mkpath(at(relative));
        return at(relative);
    }
    // Matches by prefix and keeps the order of sending, so a bare verb such as CWD finds that
    // command with any argument.
    QStringList commandsLike(const QString& prefix) const
    {
        QStringList matching;
        for (const QString& command : server.commands) {
            if (command.startsWith(prefix))
                matching << command;
        }
        return matching;
    }
};

const QString CRLF = "\r\n";

} // namespace

// One source with two destinations makes two pairs that share a single client. The second
// destination ends in a backslash, which must not show up as a doubled separator in the paths.
TEST_F(FtpCellsTest, FtpSourceWithTwoFoldersDownloadsEveryFileTwiceOverOneConnection)
{
    server.addFile("/out/a.dat", "alpha");
    server.addFile("/out/b.dat", "beta");
    server.addDirectory("/out/archive");
    setLists({ftpEntry("out/", "F")}, {BuildDirectoryEntry(localFolder("d1"), "F"),
                                       BuildDirectoryEntry(localFolder("d2") + "\\", "F")});
    run();

    for (const char* dir : {"d1", "d2"}) {
        EXPECT_EQ(readBytes(at(dir) + "/a.dat"), "alpha");
        EXPECT_EQ(readBytes(at(dir) + "/b.dat"), "beta");
        // Hidden entries and folders are listed too, so a leftover temporary file or a copied
        // archive folder would break the comparison.
        EXPECT_EQ(QDir(at(dir)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"a.dat", "b.dat"}));
    }
    EXPECT_EQ(server.clientsCreated, 1);
    EXPECT_EQ(commandsLike("CONNECT"), QStringList({"CONNECT ftp.example:21 u passive"}));
    // The 5 is the size of alpha in bytes.
    EXPECT_EQ(commandsLike("PROGRESS").first(), "PROGRESS out/a.dat 5");
    // The whole log is compared in order: connecting and entering the folder appear once, before
    // the first pair, and the disconnect comes only after the second pair.
    EXPECT_EQ(logMessages(),
              QStringList({"- File Transfer", detail("Host", "ftp.example Source Connect Successfully"),
                           detail("Host", "ftp.example Source /out Connected"), detail("Source", "out"),
                           detail("Destination", at("d1/a.dat")), detail("Destination", at("d1/b.dat")),
                           detail("Source", "out"), detail("Destination", at("d2/a.dat")),
                           detail("Destination", at("d2/b.dat")), detail("Host", "ftp.example Source Disconnect")}));
    EXPECT_TRUE(frontEnd.statuses.contains("[Host] ftp.example [Total] 67% [Files] 2 of 2 " + CRLF +
                                           "[Source] out/b.dat " + CRLF + "[Destination] " + at("d1/b.dat")));
    EXPECT_EQ(frontEnd.statuses.first(), "[Host] ftp.example Source Connecting...");
    EXPECT_EQ(frontEnd.statuses.last(), "[Host] ftp.example Source Disconnect");
    EXPECT_TRUE(server.files.contains("/out/a.dat")); // flag "F": nothing deleted
}

// The deletion works from the listing taken at the start and not from a new one, so a file that
// arrives during the run is neither copied nor lost.
TEST_F(FtpCellsTest, FtpSourceFlaggedTDeletesOnlyTheFilesListedAtTheStart)
{
    server.addFile("/out/a.dat", "alpha");
    server.addFile("/out/b.dat", "beta");
    // Fires during the downloads, after the listing was taken. Both RETR commands insert the same
    // key, so one late file results.
    server.onCommand = [&](const QString& command) {
        if (command.startsWith("RETR"))
            server.files.insert("/out/late.dat", "arrived during the run");
    };
    setLists({ftpEntry("/out", "T")}, {BuildDirectoryEntry(localFolder("in"), "F")});
    run();

    EXPECT_EQ(server.files.keys(), QStringList({"/out/late.dat"}));
    EXPECT_TRUE(logMessages().contains(detail("Source Delete", "/out")));
    EXPECT_TRUE(frontEnd.statuses.contains("[Host] ftp.example [Delete] 2 of 2 [Files] /out/b.dat"));
}

// One failed download cancels the deletion of the whole source: b.dat arrives locally and still
// stays on the server.
TEST_F(FtpCellsTest, FtpSourceIsNotDeletedWhenADownloadFails)
{
    server.addFile("/out/a.dat", "alpha");
    server.addFile("/out/b.dat", "0123456789");
    server.failingRetrieves.insert("/out/a.dat");
    setLists({ftpEntry("/out", "T")}, {BuildDirectoryEntry(localFolder("in"), "F")});
    run();

    // The failed file leaves nothing behind, the next one is still fetched.
    EXPECT_EQ(QDir(at("in")).entryList(QDir::Files | QDir::Hidden), QStringList({"b.dat"}));
    EXPECT_TRUE(errorMessages().contains(detail("Destination Copy Error", at("in/a.dat"))));
    EXPECT_EQ(server.files.size(), 2);
    EXPECT_TRUE(commandsLike("DELE").isEmpty());
}

// T replaces the local file, F keeps it and reports it as found, and any other flag, here X, keeps
// it and reports a copy error.
TEST_F(FtpCellsTest, DownloadFlagDecidesAboutAnExistingLocalFile)
{
    struct Case {
        const char* flag;
        QByteArray endContent;
        const char* label; // what the log says about the local file
    };
    const Case cases[] = {{"T", "server", "Destination"},
                          {"F", "local", "Destination Found"},
                          {"X", "local", "Destination Copy Error"}};
    // One server file serves all three rounds, since the source flag F never deletes it.
    server.addFile("/out/a.dat", "server");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const QString dir = localFolder(QString("in_%1").arg(c.flag));
        writeFileBytes(dir + "/a.dat", "local");
        setLists({ftpEntry("/out", "F")}, {BuildDirectoryEntry(dir, c.flag)});
        run();
        EXPECT_EQ(readBytes(dir + "/a.dat"), c.endContent);
        // The list is searched for a whole equal message, so the label Destination is not
        // satisfied by a Destination Found line.
        EXPECT_TRUE(logMessages().contains(detail(c.label, dir + "/a.dat")));
        EXPECT_FALSE(QFileInfo::exists(TransferTempPath(dir + "/a.dat")));
    }
}

// A server may list names that lead out of the target folder. These are reported and skipped, and
// unlike a failed download they do not stop the plain files from being deleted at the source.
TEST_F(FtpCellsTest, ListedNamesWithAFolderPartNeverBuildALocalPath)
{
    server.addFile("/out/good.dat", "fine");
    server.extraNames = {"../escape.dat", "sub/inner.dat", "..", "."};
    // Two levels deep, so that ../escape.dat would land in deep, still inside the test's own
    // folder, where the check below can look for it.
    const QString in = localFolder("deep/in");
    setLists({ftpEntry("/out", "T")}, {BuildDirectoryEntry(in, "T")});
    run();

    EXPECT_EQ(QDir(in).entryList(QDir::Files | QDir::Hidden), QStringList({"good.dat"}));
    EXPECT_FALSE(QFileInfo::exists(at("deep/escape.dat")));
    EXPECT_TRUE(errorMessages().contains(detail("Destination Copy Error", in + "/../escape.dat")));
    EXPECT_FALSE(server.commands.contains("RETR /out/../escape.dat"));
    // Only plain names are deleted on the server.
    EXPECT_EQ(commandsLike("DELE"), QStringList({"DELE /out/good.dat"}));
}

// The connection works but the folder does not exist, so the step logs the failure once, skips the
// deletion without a further error line and still signs off with QUIT.
TEST_F(FtpCellsTest, FtpSourceWhoseFolderIsMissingCopiesAndDeletesNothing)
{
    server.addFile("/out/a.dat", "alpha");
    setLists({ftpEntry("/missing/", "T")}, {BuildDirectoryEntry(localFolder("in"), "F")});
    run();

    EXPECT_EQ(errorMessages(),
              QStringList({detail("Source", "/missing"), detail("Source Path Not Found", "/missing")}));
    EXPECT_TRUE(QDir(at("in")).isEmpty());
    EXPECT_TRUE(server.files.contains("/out/a.dat"));
    EXPECT_EQ(logMessages().last(), detail("Host", "ftp.example Source Disconnect"));
    EXPECT_EQ(server.commands.last(), "QUIT");
}

// With flag F the upload first changes into the folder and then leaves files alone that are
// already there: a.dat is kept and only b.dat is sent.
TEST_F(FtpCellsTest, UploadFlaggedFEntersTheFolderAndKeepsFilesTheServerHas)
{
    server.addFile("/in/a.dat", "on server");
    writeFileBytes(at("out/a.dat"), "local a");
    writeFileBytes(at("out/b.dat"), "local b");
    setLists({BuildDirectoryEntry(at("out"), "T")}, {ftpEntry("/in", "F")});
    run();

    EXPECT_EQ(server.files.value("/in/a.dat"), "on server");
    EXPECT_EQ(server.files.value("/in/b.dat"), "local b");
    EXPECT_EQ(commandsLike("CWD"), QStringList({"CWD in"}));
    // The data goes to a temporary name and is renamed afterwards, so b.dat never appears on the
    // server half written.
    const QString temp = "/in/" + TransferTempName("b.dat");
    EXPECT_EQ(commandsLike("STOR"), QStringList({"STOR " + temp}));
    EXPECT_EQ(commandsLike("RNTO"), QStringList({"RNTO /in/b.dat"}));
    EXPECT_TRUE(errorMessages().contains(detail("Destination Found", "/in/a.dat")));
    EXPECT_TRUE(logMessages().contains(detail("Host", "ftp.example /in Destination Connected")));
    // "Destination Found" is no failure: the source folder is emptied.
    EXPECT_TRUE(QDir(at("out")).isEmpty());
}

// With flag T no folder is entered; the full path goes into the commands and an existing file is
// replaced. The second round uses a server that refuses to rename onto an existing file, and the
// result has to be the same.
TEST_F(FtpCellsTest, UploadFlaggedTStoresUnderTheFullPathAndReplaces)
{
    for (const bool refuseRename : {false, true}) {
        SCOPED_TRACE(refuseRename);
        server.commands.clear();
        server.refuseRenameOverExisting = refuseRename;
        // Puts the old content back, because the first round has already replaced it with the new
        // one.
        server.addFile("/in/a.dat", "old");
        writeFileBytes(at("out/a.dat"), "new");
        setLists({BuildFileEntry(at("out/a.dat"), "F")}, {ftpEntry("/in", "T")});
        run();

        EXPECT_EQ(server.files.value("/in/a.dat"), "new");
        EXPECT_FALSE(server.files.contains("/in/" + TransferTempName("a.dat")));
        EXPECT_TRUE(commandsLike("CWD").isEmpty());
        EXPECT_TRUE(logMessages().contains(detail("Destination", "/in/a.dat")));
        EXPECT_TRUE(frontEnd.statuses.contains("[Host] ftp.example [Total] 100% " + CRLF + "[Source] " +
                                               at("out/a.dat") + " " + CRLF + "[Destination] /in/a.dat"));
    }
}

TEST_F(FtpCellsTest, EmptyWorkingDirectoryStoresInTheLoginFolderOrUnderTheRoot)
{
    // The login folder differs from the root so that the two flags can be told apart: F stores
    // relative to the folder the login lands in, T builds the path from the root.
    server.loginDirectory = "/home/u";
    server.addDirectory("/home/u");
    writeFileBytes(at("out/a.dat"), "x");
    setLists({BuildFileEntry(at("out/a.dat"), "F")}, {ftpEntry("", "F"), ftpEntry("", "T")});
    run();

    EXPECT_TRUE(server.files.contains("/home/u/a.dat"));
    EXPECT_TRUE(server.files.contains("/a.dat"));
}

TEST_F(FtpCellsTest, OnlyTheFirstTenFieldsOfTheWorkingDirectoryAreEntered)
{
    // All eleven folders exist, so stopping at j comes from the limit of ten and not from a
    // missing folder. The file then lands in j, one level above the k that was asked for.
    server.addDirectory("/a/b/c/d/e/f/g/h/i/j/k");
    writeFileBytes(at("out/x.dat"), "x");
    setLists({BuildFileEntry(at("out/x.dat"), "F")}, {ftpEntry("a/b/c/d/e/f/g/h/i/j/k", "F")});
    run();

    EXPECT_EQ(commandsLike("CWD").size(), 10);
    EXPECT_EQ(commandsLike("CWD").last(), "CWD j");
    EXPECT_TRUE(server.files.contains("/a/b/c/d/e/f/g/h/i/j/x.dat"));
}

// Folders are entered one at a time: in succeeds, nope fails and deeper is not tried. The error
// names the full path, and the source stays although it is flagged T.
TEST_F(FtpCellsTest, MissingDestinationSegmentStoresNothingAndClosesTheConnection)
{
    server.addDirectory("/in");
    writeFileBytes(at("out/a.dat"), "x");
    setLists({BuildFileEntry(at("out/a.dat"), "T")}, {ftpEntry("/in/nope/deeper", "F")});
    run();

    EXPECT_EQ(errorMessages(), QStringList({detail("Source", at("out/a.dat")),
                                            detail("Destination Path Not Found", "/in/nope/deeper")}));
    EXPECT_EQ(commandsLike("CWD"), QStringList({"CWD in", "CWD nope"}));
    EXPECT_TRUE(commandsLike("STOR").isEmpty());
    EXPECT_EQ(logMessages().last(), detail("Host", "ftp.example Destination Disconnect"));
    EXPECT_TRUE(QFileInfo::exists(at("out/a.dat")));
}

// The first case fails before any CONNECT is sent, the second only after the server was asked.
// Both end with the same message and keep the source, although it is flagged T.
TEST_F(FtpCellsTest, MissingLoginValuesOrAWrongPasswordFailTheConnection)
{
    struct Case {
        const char* name;
        QString password;
        bool contacted;
    };
    const Case cases[] = {{"empty password", "", false}, {"wrong password", "wrong", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.commands.clear();
        const QString source = at(QString("out_%1/a.dat").arg(c.contacted));
        writeFileBytes(source, "x");
        setLists({BuildFileEntry(source, "T")}, {ftpEntry("/in", "F", c.password)});
        run();

        EXPECT_EQ(!commandsLike("CONNECT").isEmpty(), c.contacted);
        // Both rounds write to the same error log, so only the last line belongs to this one.
        EXPECT_EQ(errorMessages().last(), detail("Host", "ftp.example Destination Connect Fail"));
        EXPECT_EQ(frontEnd.statuses.last(), "[Host] ftp.example Destination Connect Fail");
        EXPECT_TRUE(QFileInfo::exists(source));
    }
}

// A single destination already yields the same line three times, since the T on the source adds a
// deletion step that fails as well. The exact comparison catches a line too many or too few.
TEST_F(FtpCellsTest, UnreachableFtpSourceReportsEveryPairAndItsDeletionStep)
{
    setLists({ftpEntry("/out", "T", "")}, {BuildDirectoryEntry(localFolder("in"), "F")});
    run();

    const QString fail = detail("Host", "ftp.example Source Connect Fail");
    EXPECT_EQ(errorMessages(), QStringList({fail, fail, fail}));
}

TEST_F(FtpCellsTest, FailedStoreLeavesNoFileOnTheServerAndTheNextFileIsTried)
{
    server.addDirectory("/in");
    writeFileBytes(at("out/a.dat"), "aaaa");
    writeFileBytes(at("out/b.dat"), "bbbb");
    // The failure is set on the temporary name because that is the path STOR uses; set on
    // /in/a.dat it would never match.
    server.failingStores.insert("/in/" + TransferTempName("a.dat"));
    setLists({BuildDirectoryEntry(at("out"), "T")}, {ftpEntry("/in", "T")});
    run();

    EXPECT_EQ(server.files.keys(), QStringList({"/in/b.dat"}));
    EXPECT_TRUE(errorMessages().contains(detail("Destination Copy Error", "/in/a.dat")));
    // One failed upload keeps the whole source folder, including b.dat, which did reach the
    // server.
    EXPECT_TRUE(QFileInfo::exists(at("out/a.dat")));
    EXPECT_TRUE(QFileInfo::exists(at("out/b.dat")));
}

// The pair is refused before any RETR is sent, and the T on the source deletes nothing because
// nothing was copied.
TEST_F(FtpCellsTest, FtpToFtpIsRefusedAndKeepsTheSource)
{
    server.addFile("/out/a.dat", "alpha");
    setLists({ftpEntry("/out", "T")}, {ftpEntry("/in/", "T")});
    run();

    EXPECT_EQ(errorMessages(), QStringList({detail("Host", "ftp.example Destination /in FTP To FTP Not Available")}));
    EXPECT_TRUE(server.files.contains("/out/a.dat"));
    EXPECT_TRUE(commandsLike("RETR").isEmpty());
}

// A malformed port raises an Error that leaves run() instead of failing just its own pair. The
// second destination is valid and stays empty, which shows that the rest of the step is abandoned.
TEST_F(FtpCellsTest, PortThatIsNotANumberEndsTheTransferStep)
{
    writeFileBytes(at("out/a.dat"), "x");
    const QString badPort = BuildFtpSiteEntry({"h", "2l", "u", "p", "/in", "F", "T"});
    setLists({BuildFileEntry(at("out/a.dat"), "F"), BuildFileEntry(at("out/a.dat"), "F")},
             {badPort, BuildDirectoryEntry(localFolder("in"), "F")});
    try {
        run();
        // FAIL returns from the test body, so it is reached only when run() came back without an
        // error.
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "'2l' is not a valid integer value");
    }
    EXPECT_TRUE(QDir(at("in")).isEmpty());
}

// The server expects the same password as the entries, so the login succeeds. The lists hold a
// download that works and an FTP destination that is refused, so both ordinary and error messages
// get searched.
TEST_F(FtpCellsTest, PasswordNeverReachesTheLogs)
{
    server.password = "S3cret-pw";
    server.addFile("/out/a.dat", "alpha");
    setLists({ftpEntry("/out", "F", "S3cret-pw")}, {BuildDirectoryEntry(localFolder("in"), "F"), ftpEntry("/x", "F", "S3cret-pw")});
    run();

    // Shows that a transfer took place; otherwise the loop below could pass on nearly empty logs.
    EXPECT_TRUE(QFileInfo::exists(at("in/a.dat")));
    // Only the first part of the password is searched for, so a shortened one would be found too.
    for (const QString& line : logMessages() + errorMessages() + frontEnd.statuses)
        EXPECT_FALSE(line.contains("S3cret")) << line.toStdString();
}

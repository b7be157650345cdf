// The transfer step with FTP destinations, against a real server.
#include "TransferFixture.h"
#include "shell/Error.h"
#include "shell/Logger.h"
#include "shell/AppContext.h"
#include "definition/EndpointEntry.h"
#include "transfer/TransferPaths.h"

#include <QDir>
#include <QFileInfo>
#include <ostream>
#include <string>

using namespace vantreo;
using namespace vantreo::test;

namespace {

using FtpDestinationTest = FtpServerTransferTest;

// With flag "F" a file the server already has is left as it is and only b.dat is uploaded. Whether
// a.dat then leaves the source depends on how it compares with the server's copy, which is what
// the two cases vary.
TEST_F(FtpDestinationTest, FlaggedFEntersTheFolderAndKeepsFilesTheServerHas)
{
    struct Case {
        const char* name;
        QByteArray onServer; // the server's a.dat
        bool sourceKept;     // a.dat of the source stays: what the server has is another file
    };
    // "on server" is 9 bytes and "local a" is 7, so the first case is a different file and its
    // source must stay. In the second case the server holds the same 7 bytes, so the source counts
    // as delivered and goes.
    const Case cases[] = {{"another file", "on server", true}, {"the same size", "local a", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = QString("in_") + (c.sourceKept ? "kept" : "same");
        putRemote(in + "/a.dat", c.onServer);
        const QString out = folder(QString("out_") + (c.sourceKept ? "kept" : "same"));
        writeFileBytes(out + "/a.dat", "local a");
        writeFileBytes(out + "/b.dat", "local b");
        setLists({BuildDirectoryEntry(out, "T")}, {siteEntry("/" + in, "F")});
        // Both cases use the same running server. Without clearing, the exact command list checked
        // below would still hold the uploads of the first case.
        server->clearCommands();
        run();

        EXPECT_EQ(FolderEntries(remote(in)), QStringList({"a.dat", "b.dat"}));
        EXPECT_EQ(readFileBytes(remote(in + "/a.dat")), c.onServer);
        EXPECT_EQ(readFileBytes(remote(in + "/b.dat")), "local b");
        // Stored under its bare name: first under a temporary name no "*.dat" listing matches.
        const QString temp = TransferTempName("b.dat");
        // The list is exact, so it also proves that a.dat was not uploaded in either case. The
        // names carry no folder because the run has entered it before storing.
        EXPECT_EQ(commandsNamed({"STOR", "RNFR", "RNTO"}), QStringList({"STOR " + temp, "RNFR " + temp, "RNTO b.dat"}));
        const QString found = detail("Destination Found", "/" + in + "/a.dat");
        const QString kept = detail("Source Kept", out + "/a.dat (a destination holds a different file under this name)");
        // The expected lines follow the order of work: connect, enter the folder, then the files
        // by name, so a.dat is reported as found before b.dat is stored. The disconnect comes
        // before anything is said about the source.
        QStringList log{"- File Transfer", hostLine("Destination Connect Successfully"),
                        hostLine("/" + in + " Destination Connected"), detail("Source", out), found,
                        detail("Destination", "/" + in + "/b.dat"), hostLine("Destination Disconnect")};
        if (c.sourceKept)
            log << kept;
        // Logged in both cases: even when a.dat stays, b.dat was delivered and is removed from the
        // folder.
        log << detail("Source Delete", out);
        EXPECT_EQ(logMessages(), log);
        EXPECT_EQ(errorMessages(), c.sourceKept ? QStringList({found, kept}) : QStringList({found}));
        // "Destination Found" is no failure; the source goes only when the server has the same file.
        EXPECT_EQ(FolderEntries(out), c.sourceKept ? QStringList({"a.dat"}) : QStringList());
        EXPECT_FALSE(report.failed());
        // A skipped file still counts towards the total, so b.dat is shown as 2 of 2 although it
        // is the only upload.
        EXPECT_FALSE(report.hasFailedItems());
        // The folder's two files, not its "." and "..", are counted.
        EXPECT_TRUE(frontEnd.statuses.contains("[Host] 127.0.0.1 [Total] 100% [Files] 2 of 2 " + CRLF + "[Source] " +
                                               out + "/b.dat " + CRLF + "[Destination] /" + in + "/b.dat"))
            << frontEnd.statuses.join(" | ").toStdString();
        // The log and error files are named by task and date, so the second case would append to
        // those of the first and its exact comparisons would fail. Removing them lets each case
        // start with empty logs.
        QFile::remove(DatedFileName(ctx->taskLogFile(kTask), clock.now().date()));
        QFile::remove(DatedFileName(ctx->taskErrorFile(kTask), clock.now().date()));
    }
}

// File names must pass through the run as bytes. If one were turned into text and back on the way,
// the upload, the later deletion of the source or both would miss the file.
TEST_F(FtpDestinationTest, ANameThatIsNotUtf8IsStoredUnderItsOwnBytesAndItsSourceDeleted)
{
    // The byte E9 opens a multi-byte sequence in UTF-8, but a "." follows it, so the name cannot
    // be decoded. The dot also ends the hex escape, which would otherwise swallow further hex
    // digits.
    const QByteArray name = "caf\xE9.dat";
    for (const char* flag : {"F", "T"}) {
        SCOPED_TRACE(flag);
        const QString out = folder(QString("out") + flag);
        WriteRawFile(out, name, "first");
        writeFileBytes(out + "/plain.dat", "second");
        const QString in = QString("in") + flag;
        QDir().mkpath(remote(in));
        setLists({BuildDirectoryEntry(out, "T")}, {siteEntry("/" + in, flag)});
        run();

        // Compared as raw bytes, since a text comparison could hide a replaced character. Exactly
        // two entries also means that no temporary name is left behind.
        EXPECT_EQ(RawEntries(remote(in)), QList<QByteArray>({name, "plain.dat"}));
        EXPECT_EQ(ReadRawFile(remote(in), name), "first");
        EXPECT_EQ(readFileBytes(remote(in + "/plain.dat")), "second");
        EXPECT_TRUE(RawEntries(out).isEmpty()) << "both were sent, so both go";
        EXPECT_TRUE(errorMessages().isEmpty());
        RemoveRawFile(remote(in), name);
    }
}

// Flag "T" differs from "F" in two ways checked here: the folder is not entered, so the final name
// is a full path, and a file already on the server is replaced rather than kept.
TEST_F(FtpDestinationTest, FlaggedTStoresUnderTheFullPathAndReplaces)
{
    // A server that refuses to rename over a file has the old one removed first.
    for (const bool refuseRename : {false, true}) {
        SCOPED_TRACE(refuseRename);
        FtpTestServer::Options options;
        options.refuseRenameOverExisting = refuseRename;
        startServer(options);
        // Written anew in each pass, so that finding "new content" afterwards shows a replacement
        // made by this pass and not a leftover of the one before.
        putRemote("in/a.dat", "old");
        const QString source = at("out/a.dat");
        writeFileBytes(source, "new content");
        setLists({BuildFileEntry(source, "F")}, {siteEntry("/in", "T")});
        run();

        EXPECT_EQ(FolderEntries(remote("in")), QStringList({"a.dat"}));
        EXPECT_EQ(readFileBytes(remote("in/a.dat")), "new content");
        EXPECT_FALSE(logMessages().join('\n').contains("Destination Connected")) << "the folder is not entered";
        // Only the last RNTO matters, as it is the one that puts the file in place. A server that
        // refuses the first attempt may see the command again once the old file is gone.
        EXPECT_EQ(commandsNamed({"RNTO"}).last(), "RNTO /in/a.dat");
        // The old file is deleted only when the server refuses to rename over it. Otherwise the
        // rename itself replaces it, and no moment arises in which neither file has the final
        // name.
        EXPECT_EQ(commandsNamed({"DELE"}).size(), refuseRename ? 1 : 0);
        EXPECT_TRUE(logMessages().contains(detail("Destination", "/in/a.dat")));
        // A single file entry has no "[Files] n of m" part in its status, unlike a folder entry.
        EXPECT_TRUE(frontEnd.statuses.contains("[Host] 127.0.0.1 [Total] 100% " + CRLF + "[Source] " + source + " " +
                                               CRLF + "[Destination] /in/a.dat"));
        EXPECT_TRUE(errorMessages().isEmpty());
    }
}

// The usual way is to upload under a temporary name and rename. When the rename is refused, the
// run must remove the temporary file and upload again directly, with the same log lines as a
// normal transfer and no error.
TEST_F(FtpDestinationTest, AServerThatDoesNotRenameGetsAPlainUploadUnderTheFinalName)
{
    struct Case {
        const char* flag;
        const char* existing; // on the server before the run; null: none
    };
    // There is no "F" case with an existing file: that flag keeps what the server has, so no
    // upload would take place and the fallback would not be reached.
    const Case cases[] = {{"F", nullptr}, {"T", nullptr}, {"T", "old"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + (c.existing ? " over an existing file" : ""));
        FtpTestServer::Options options;
        options.refuseRename = true;
        startServer(options);
        QDir().mkpath(remote("in"));
        if (c.existing)
            putRemote("in/a.dat", c.existing);
        // The bool is formatted as 0 or 1, so the three cases use out_F_0, out_T_0 and out_T_1 and
        // do not share a source file.
        const QString source = at(QString("out_%1_%2/a.dat").arg(c.flag).arg(c.existing != nullptr));
        writeFileBytes(source, "new content");
        setLists({BuildFileEntry(source, "F")}, {siteEntry("/in", c.flag)});
        run();

        EXPECT_EQ(FolderEntries(remote("in")), QStringList({"a.dat"})) << "no temporary file is left";
        EXPECT_EQ(readFileBytes(remote("in/a.dat")), "new content");
        // The last upload is the plain one (the client reaches /in with CWD first).
        EXPECT_EQ(commandsNamed({"STOR"}).last(), "STOR a.dat");
        EXPECT_TRUE(logMessages().contains(detail("Destination", "/in/a.dat")));
        EXPECT_TRUE(errorMessages().isEmpty()) << errorMessages().join('\n').toStdString();
    }
}

// One working directory as written in the site entry and the folder it must lead to. The second
// value has no leading "/", because the test adds it for the log line.
struct WorkingDirectoryCase {
    const char* workingDirectory;
    const char* reached; // folder the file lands in, from alice's home
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as the raw bytes of two pointers; the quotes
// make the empty directory visible.
void PrintTo(const WorkingDirectoryCase& c, std::ostream* out)
{
    *out << '"' << c.workingDirectory << '"';
}

class FtpWorkingDirectoryTest : public FtpTransferTest, public ::testing::WithParamInterface<WorkingDirectoryCase> {};

// The limit counts fields, empty ones included, and only then are the empty ones skipped.
// "//s1//s2/" splits into "", "", s1, "", s2 and "", which leaves s1/s2 to enter.
TEST_P(FtpWorkingDirectoryTest, EntersTheNonEmptyFieldsAmongTheFirstTen)
{
    startServer();
    // The chain is eleven deep, one more than can be entered, so a run that ignored the limit
    // would find s11 and put the file there instead of failing.
    QDir().mkpath(remote("s1/s2/s3/s4/s5/s6/s7/s8/s9/s10/s11"));
    writeFileBytes(at("out/x.dat"), "x");
    setLists({BuildFileEntry(at("out/x.dat"), "F")}, {siteEntry(GetParam().workingDirectory, "F")});
    run();

    const QString reached = GetParam().reached;
    EXPECT_EQ(readFileBytes(remote(reached + "/x.dat")), "x");
    EXPECT_TRUE(logMessages().contains(hostLine("/" + reached + " Destination Connected")))
        << logMessages().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FtpWorkingDirectoryTest,
    ::testing::Values(WorkingDirectoryCase{"s1/s2/s3/s4/s5/s6/s7/s8/s9/s10/s11", "s1/s2/s3/s4/s5/s6/s7/s8/s9/s10"},
                      // The leading "/" is an empty first field: one segment fewer.
                      WorkingDirectoryCase{"/s1/s2/s3/s4/s5/s6/s7/s8/s9/s10/s11", "s1/s2/s3/s4/s5/s6/s7/s8/s9"},
                      WorkingDirectoryCase{"//s1//s2/", "s1/s2"}, WorkingDirectoryCase{"", ""}));

TEST_F(FtpDestinationTest, AMissingSegmentStoresNothingAndClosesTheConnection)
{
    // /in/deeper exists on purpose. A run that went on after the missing "nope" would enter it
    // from /in and store the file in a folder nobody asked for.
    QDir().mkpath(remote("in/deeper"));
    const QString source = at("out/a.dat");
    writeFileBytes(source, "x");
    setLists({BuildFileEntry(source, "T")}, {siteEntry("/in/nope/deeper", "F")});
    run();

    // The source line goes to the error log too, ahead of the failure, so that log tells by itself
    // which file was not delivered.
    EXPECT_EQ(errorMessages(),
              QStringList({detail("Source", source), detail("Destination Path Not Found", "/in/nope/deeper")}));
    EXPECT_TRUE(commandsNamed({"CWD"}).contains("CWD nope"));
    EXPECT_FALSE(commandsNamed({"CWD"}).contains("CWD deeper"));
    EXPECT_TRUE(commandsNamed({"STOR"}).isEmpty());
    EXPECT_EQ(logMessages().last(), hostLine("Destination Disconnect"));
    EXPECT_TRUE(QFileInfo::exists(source)) << "a failed source is not deleted";
}

// An empty password is refused before the server is contacted, a wrong one by the server. Both
// must end in the same message and leave the source alone, although it is flagged "T".
TEST_F(FtpDestinationTest, AnIncompleteOrWrongLogInFailsTheConnectionAndKeepsTheSource)
{
    struct Case {
        const char* name;
        QString password;
        bool contacted;
    };
    const Case cases[] = {{"empty password", "", false}, {"wrong password", "wrong", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearCommands();
        const QString source = at(QString("out_%1/a.dat").arg(c.contacted));
        writeFileBytes(source, "x");
        setLists({BuildFileEntry(source, "T")}, {siteEntry("/in", "F", "T", c.password)});
        run();

        EXPECT_EQ(!server->commands().isEmpty(), c.contacted);
        // The error log is not emptied between the cases, so only its last line belongs to the
        // current one.
        EXPECT_EQ(errorMessages().last(), hostLine("Destination Connect Fail"));
        EXPECT_EQ(frontEnd.statuses.last(), "[Host] 127.0.0.1 Destination Connect Fail");
        EXPECT_TRUE(QFileInfo::exists(source));
    }
}

TEST_F(FtpDestinationTest, ADroppedUploadLeavesNoPartialFileAndTheNextFileIsStillStored)
{
    const QString out = folder("out");
    writeFileBytes(out + "/a.dat", PatternBytes(4 * 1024 * 1024, 1));
    writeFileBytes(out + "/b.dat", PatternBytes(200000, 2));
    QDir().mkpath(remote("in"));
    setLists({BuildDirectoryEntry(out, "T")}, {siteEntry("/in", "T")});
    // The cut comes after 1 MiB of the 4 MiB in a.dat, in the middle of its upload. It applies to
    // the next transfer only, so b.dat gets through.
    server->dropNextTransferAfter(1024 * 1024);
    run();

    EXPECT_EQ(FolderEntries(remote("in")), QStringList({"b.dat"})) << "the temporary file is taken away again";
    EXPECT_EQ(readFileBytes(remote("in/b.dat")), PatternBytes(200000, 2));
    EXPECT_EQ(errorMessages().size(), 1);
    EXPECT_EQ(withReason(errorMessages(), "Destination Copy Error", "/in/a.dat").size(), 1) << "with its reason";
    EXPECT_EQ(FolderEntries(out), QStringList({"a.dat"})) << "the failed file stays, the stored one goes";
}

TEST_F(FtpDestinationTest, AnEmptyWorkingDirectoryMeansTheLogInFolderOrTheRoot)
{
    // Users start in /home/alice of the server, not at its top.
    FtpTestServer::Options options;
    options.loginDirectory = "/home/alice";
    startServer(options);
    QDir().mkpath(remote("home/alice"));
    writeFileBytes(at("out/a.dat"), "x");
    // "F" enters nothing and stores under the bare name; "T" stores under "/" and the name.
    setLists({BuildFileEntry(at("out/a.dat"), "F")}, {siteEntry("", "F"), siteEntry("", "T")});
    run();

    // The same source reaches two places: the log-in folder for the entry flagged "F" and the top
    // of the server for the one flagged "T".
    EXPECT_EQ(readFileBytes(remote("home/alice/a.dat")), "x");
    EXPECT_EQ(readFileBytes(remote("a.dat")), "x");
    // The log names the folder the server reports after log-in, as the entry itself gives none.
    EXPECT_TRUE(logMessages().contains(hostLine("/home/alice Destination Connected")));
}

TEST_F(FtpDestinationTest, APortThatIsNotANumberEndsTheTransferStep)
{
    writeFileBytes(at("out/a.dat"), "x");
    // The port is the digit 2 followed by the letter l, easily taken for 21. It must be rejected
    // as a whole, not read as 2 up to the first bad character.
    const QString badPort = BuildFtpSiteEntry({"127.0.0.1", "2l", kFtpUser, kFtpPassword, "/in", "F", "T"});
    // The second destination is a usable local folder. That it stays empty shows the error ending
    // the whole step and not just the entry with the bad port.
    setLists({BuildFileEntry(at("out/a.dat"), "F"), BuildFileEntry(at("out/a.dat"), "F")},
             {badPort, BuildDirectoryEntry(folder("in"), "F")});
    try {
        run();
        // FAIL() returns from the test, so the check after the catch block is reached only when
        // the error was raised.
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "'2l' is not a valid integer value");
    }
    EXPECT_TRUE(FolderEntries(at("in")).isEmpty());
}

TEST_F(FtpDestinationTest, ALongNameIsStoredThroughAShortenedTemporaryName)
{
    // The name is 254 bytes long, and common file systems allow 255. A temporary name made by
    // adding even two characters to it could not be created, so it has to be shortened while the
    // final name stays whole.
    const QString name = QString(250, 'n') + ".dat";
    for (const char* flag : {"F", "T"}) {
        SCOPED_TRACE(flag);
        const QString out = folder(QString("out_") + flag);
        writeFileBytes(out + "/" + name, "long");
        writeFileBytes(out + "/b.dat", "b");
        setLists({BuildDirectoryEntry(out, "T")}, {siteEntry(QString("/in_") + flag, flag)});
        QDir().mkpath(remote(QString("in_") + flag));
        run();

        EXPECT_EQ(readFileBytes(remote(QString("in_") + flag + "/" + name)), "long");
        EXPECT_EQ(FolderEntries(remote(QString("in_") + flag)), QStringList({"b.dat", name}));
        EXPECT_TRUE(FolderEntries(out).isEmpty());
        EXPECT_TRUE(errorMessages().isEmpty());
    }
}

} // namespace


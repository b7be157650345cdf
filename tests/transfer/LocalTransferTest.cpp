/*
 * Runs the transfer step between local folders and checks what is left on disk, what both logs and
 * the front end show and, in some tests, the report's failure state. A test builds its files under
 * the fixture's folder, stores source and destination entries with setLists() and then calls
 * run(). Code in pause.onWait acts in the middle of a run, to change a source or ask for a stop.
 * Tests that run several cases in one fixture give each case its own folder or file names, which
 * keeps their files and log lines apart.
 */
#include "TransferFixture.h"
#include "definition/EndpointEntry.h"

#include <QDir>
#include <utility>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class LocalTransferTest : public TransferTest {
protected:
    QString file(const QString& relative, const QByteArray& content = "data")
    {
        writeFileBytes(at(relative), content);
        return at(relative);
    }
};

} // namespace

TEST_F(LocalTransferTest, OneFileToOneFolderLogsSourceThenDestination)
{
    const QString source = file("out/a.dat");
    const QString target = folder("in");
    setLists({BuildFileEntry(source, "F")}, {BuildDirectoryEntry(target, "F")});
    run();

    EXPECT_EQ(readFileBytes(target + "/a.dat"), "data");
    // One pair gives one source line and one destination line, and the destination line names the
    // resulting file, not the folder from the entry.
    EXPECT_EQ(logLines(), QStringList({"31/01/2024 10:00:00 \"3.Send sales\" - File Transfer",
                                       "31/01/2024 10:00:00 \"3.Send sales\"   - Source : " + source,
                                       "31/01/2024 10:00:00 \"3.Send sales\"   - Destination : " + target + "/a.dat"}));
    EXPECT_EQ(frontEnd.statuses, QStringList({"[Total] 100% " + CRLF + "[Source] " + source + " " + CRLF +
                                              "[Destination] " + target + "/a.dat"}));
    EXPECT_TRUE(errorMessages().isEmpty());
}

TEST_F(LocalTransferTest, EverySourceGoesToEveryDestinationInListOrder)
{
    const QStringList sources{BuildFileEntry(file("out/one.dat"), "F"), BuildFileEntry(file("out/two.dat"), "F")};
    const QStringList destinations{BuildDirectoryEntry(folder("d1"), "F"), BuildDirectoryEntry(folder("d2"), "F"),
                                   BuildDirectoryEntry(folder("d3"), "F")};
    setLists(sources, destinations);
    run();

    QStringList expected;
    // The figures fit (n + 1) / 7 for pair n of six, counted from 1 and rounded: the first is 2/7,
    // or 28.6, shown as 29, and the last is 7/7. A single pair fits the same rule with 2/2, which
    // agrees with the 100% that other tests here expect at once.
    const int percentages[] = {29, 43, 57, 71, 86, 100};
    int pair = 0;
    for (const char* name : {"one.dat", "two.dat"}) {
        for (const char* dir : {"d1", "d2", "d3"}) {
            expected << QString("[Total] %1% ").arg(percentages[pair++]) + CRLF + "[Source] " + at("out/") + name +
                            " " + CRLF + "[Destination] " + at(dir) + "/" + name;
        }
    }
    EXPECT_EQ(frontEnd.statuses, expected);
    // The tray alternates by destination number: odd, even, odd per source.
    EXPECT_EQ(frontEnd.pictures,
              std::vector<TrayPicture>({TrayPicture::Running, TrayPicture::RunningAlternate, TrayPicture::Running,
                                        TrayPicture::Running, TrayPicture::RunningAlternate, TrayPicture::Running}));
}

TEST_F(LocalTransferTest, DestinationFlagDecidesAboutAnExistingFile)
{
    struct Case {
        const char* flag;
        QByteArray endContent;
        bool found;
    };
    // Only F protects an existing file. X and the empty flag, which are neither T nor F, replace
    // it just as T does.
    const Case cases[] = {{"T", "new", false}, {"F", "old", true}, {"X", "new", false}, {"", "new", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const QString base = QString("case_%1").arg(c.flag);
        const QString source = file(base + "/out/a.dat", "new");
        const QString sourceDir = folder(base + "/outdir");
        file(base + "/outdir/b.dat", "new");
        const QString target = folder(base + "/in");
        file(base + "/in/a.dat", "old");
        file(base + "/in/b.dat", "old");
        // A file source and a folder source go to the same destination in one run, because the
        // flag has to hold for both ways of copying.
        setLists({BuildFileEntry(source, "F"), BuildDirectoryEntry(sourceDir, "F")},
                 {BuildDirectoryEntry(target, c.flag)});
        run();

        EXPECT_EQ(readFileBytes(target + "/a.dat"), c.endContent);
        EXPECT_EQ(readFileBytes(target + "/b.dat"), c.endContent);
        const QStringList errors = errorMessages();
        EXPECT_EQ(errors.contains(detail("Destination Found", target + "/a.dat")), c.found);
        EXPECT_EQ(errors.contains(detail("Destination Found", target + "/b.dat")), c.found);
        EXPECT_EQ(errors.contains(detail("Source", source)), c.found);
        EXPECT_EQ(logMessages().contains(detail("Destination", target + "/a.dat")), !c.found);
    }
}

TEST_F(LocalTransferTest, SourceIsDeletedOnlyWhenFlaggedAndAllItsPairsSucceeded)
{
    struct Case {
        const char* name;
        const char* sourceFlag;
        QStringList destinations; // relative folders; "missing" does not exist, "" is an empty field
        bool deleted;
        // Cases that leave this out get the same bytes as the sources, so a copy already in "has"
        // counts as delivered.
        QByteArray held = "data"; // what the folder "has" holds under the sources' names
    };
    // A source goes only if its flag is exactly T and every destination ends up holding the same
    // content. DATA and data are both four bytes long, so a comparison by size alone would delete
    // a source that was never delivered.
    const Case cases[] = {
        {"flagged, all copied", "T", {"d1", "d2"}, true},
        {"not flagged", "F", {"d1"}, false},
        {"lower-case flag", "t", {"d1"}, false},
        {"one copy failed", "T", {"d1", "missing"}, false},
        {"only destination has an empty folder", "T", {""}, false},
        {"destination already had it", "T", {"has"}, true},
        {"destination has another file of that name", "T", {"d1", "has"}, false, "newer data"},
        {"destination has another file of the same size", "T", {"has"}, false, "DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = at(QString(c.name).replace(' ', '_').replace(',', ""));
        writeFileBytes(base + "/out/a.dat", "data");
        writeFileBytes(base + "/outdir/b.dat", "data");
        writeFileBytes(base + "/has/a.dat", c.held);
        writeFileBytes(base + "/has/b.dat", c.held);
        QStringList destinations;
        for (const QString& d : c.destinations) {
            // "missing" still goes into the list below but its folder is not created, which makes
            // that copy fail.
            if (d != "missing" && !d.isEmpty())
                QDir().mkpath(base + "/" + d);
            destinations << BuildDirectoryEntry(d.isEmpty() ? QString() : base + "/" + d, "F");
        }
        setLists({BuildFileEntry(base + "/out/a.dat", c.sourceFlag),
                  BuildDirectoryEntry(base + "/outdir", c.sourceFlag)},
                 destinations);
        run();
        EXPECT_EQ(!QFileInfo::exists(base + "/out/a.dat"), c.deleted);
        EXPECT_EQ(!QFileInfo::exists(base + "/outdir/b.dat"), c.deleted);
        EXPECT_EQ(logMessages().contains(detail("Source Delete", base + "/out/a.dat")), c.deleted);
        EXPECT_EQ(logMessages().contains(detail("Source Delete", base + "/outdir")), c.deleted);
        // The destination's own file is never touched.
        EXPECT_EQ(readFileBytes(base + "/has/a.dat"), c.held);
        // A source kept for a different file at a destination says so, in the error log too.
        const bool differs = c.held != "data";
        const QString kept = " (a destination holds a different file under this name)";
        EXPECT_EQ(errorMessages().contains(detail("Source Kept", base + "/out/a.dat" + kept)), differs);
        EXPECT_EQ(errorMessages().contains(detail("Source Kept", base + "/outdir/b.dat" + kept)), differs);
    }
}

TEST_F(LocalTransferTest, ASourceReplacedOrRewrittenAfterItsCopyIsKeptForTheNextRun)
{
    struct Case {
        const char* name;
        bool directorySource;
        bool inPlace; // rewritten in the same file, or a new file moved in under the name
    };
    // Moving a file in gives the name a new file, while rewriting keeps the same one and changes
    // its content, so a check of the file's identity alone would miss half of these cases.
    const Case cases[] = {{"file source, new file moved in", false, false},
                          {"file source, rewritten in place", false, true},
                          {"folder source, new file moved in", true, false},
                          {"folder source, rewritten in place", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = QString(c.name).replace(' ', '_').replace(',', "");
        const QString source = file(base + "/out/File0003.dat", "first");
        const QString target = folder(base + "/in");
        // The copy is done and the run waits: now the sender puts the next file in place.
        bool replaced = false;
        // Captures this pass's locals by reference, so it has to be set again for each case before
        // run().
        pause.onWait = [&](int) {
            // exchange() returns the earlier value: the first wait goes on to change the source,
            // later waits return here.
            if (std::exchange(replaced, true))
                return;
            if (c.inPlace) {
                // Leaving this block destroys the QFile, which flushes and closes it, so the new
                // bytes are in the file before the run goes on.
                QFile rewritten(source);
                ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
                rewritten.write("second, longer");
            } else {
                writeFileBytes(source + ".new", "second, longer");
                ASSERT_EQ(::rename(QFile::encodeName(source + ".new").constData(), QFile::encodeName(source).constData()), 0);
            }
        };
        setLists({c.directorySource ? BuildDirectoryEntry(at(base + "/out"), "T") : BuildFileEntry(source, "T")},
                 {BuildDirectoryEntry(target, "F")});
        run();

        EXPECT_EQ(readFileBytes(target + "/File0003.dat"), "first");
        EXPECT_EQ(readFileBytes(source), "second, longer") << "the file not sent is still there";
        EXPECT_EQ(FolderEntries(at(base + "/out")), QStringList{"File0003.dat"});
        EXPECT_TRUE(logMessages().contains(
            detail("Source Kept", source + " (changed since it was sent: kept for the next run)")));
        EXPECT_FALSE(logMessages().contains(detail("Source Delete", source)));
        EXPECT_FALSE(report.failed());
        EXPECT_FALSE(report.hasFailedItems());
    }
}

TEST_F(LocalTransferTest, DateSuffixNamesTheFileThatIsSentAndDeleted)
{
    struct Case {
        const char* stored;
        const char* suffix;
        const char* sent;
    };
    // The suffix goes before the extension. A name without a dot loses its last four characters to
    // it: abcdefgh keeps abcd and becomes abcd_20240131. An empty suffix leaves the name as
    // stored.
    const Case cases[] = {{"File_0007.dat", "_20240131", "File_0007_20240131.dat"},
                          {"File_0008.dat", "", "File_0008.dat"},
                          {"abcdefgh", "_20240131", "abcd_20240131"}};
    const QString target = folder("in");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Only the name to be sent exists on disk, so where a suffix applies, a run that looked
        // for the stored name would find nothing.
        file(QString("out/") + c.sent);
        datDateSuffix = c.suffix;
        setLists({BuildFileEntry(at("out/") + c.stored, "T")}, {BuildDirectoryEntry(target, "F")});
        run();
        EXPECT_TRUE(QFileInfo::exists(target + "/" + c.sent));
        EXPECT_FALSE(QFileInfo::exists(at("out/") + c.sent));
    }
}

TEST_F(LocalTransferTest, MissingSourceFileIsReportedButNotCountedAsAFailure)
{
    const QString target = folder("in");
    file("in/a.dat", "previous");
    setLists({BuildFileEntry(at("out/a.dat"), "T")}, {BuildDirectoryEntry(target, "T")});
    run();

    const QStringList both{detail("Source Not Found", at("out/a.dat")), detail("Destination", target + "/a.dat")};
    EXPECT_EQ(errorMessages(), both);
    EXPECT_EQ(logMessages(), QStringList({"- File Transfer"}) + both);
    // The file already published stays: it is replaced only by a complete new copy.
    EXPECT_EQ(readFileBytes(target + "/a.dat"), "previous");
}

TEST_F(LocalTransferTest, MissingSourceFolderCopiesAndDeletesNothing)
{
    const QString target = folder("in");
    // The trailing backslash is dropped before the path is logged, so the source line below ends
    // with the bare folder name. Unlike a missing file, a missing folder brings no error and no
    // destination line.
    setLists({BuildDirectoryEntry(at("nothing\\"), "T")}, {BuildDirectoryEntry(target, "F")});
    run();

    EXPECT_EQ(logMessages(), QStringList({"- File Transfer", detail("Source", at("nothing"))}));
    EXPECT_TRUE(errorMessages().isEmpty());
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST_F(LocalTransferTest, SubfolderNamedLikeADestinationFileLeavesThatFileAlone)
{
    for (const char* flag : {"T", "F", "X"}) {
        SCOPED_TRACE(flag);
        const QString base = QString("sub_%1").arg(flag);
        folder(base + "/out/X");
        file(base + "/out/X/inner.dat");
        file(base + "/out/plain.dat");
        file(base + "/in/X", "keep");
        // The source flag is T, yet inner.dat must survive: subfolders are not copied, so deleting
        // one would lose files that were never sent.
        setLists({BuildDirectoryEntry(at(base + "/out"), "T")}, {BuildDirectoryEntry(at(base + "/in"), flag)});
        run();
        EXPECT_EQ(readFileBytes(at(base + "/in/X")), "keep");
        EXPECT_TRUE(QFileInfo::exists(at(base + "/in/plain.dat")));
        EXPECT_TRUE(QFileInfo::exists(at(base + "/out/X/inner.dat")));
    }
}

TEST_F(LocalTransferTest, EmptyDestinationFolderSkipsThePairSilently)
{
    const QString source = file("out/a.dat");
    setLists({BuildFileEntry(source, "T")}, {"*D*->->T"});
    run();

    EXPECT_EQ(logMessages(), QStringList({"- File Transfer"}));
    EXPECT_TRUE(frontEnd.statuses.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(LocalTransferTest, FileDestinationsAndUnknownKindsDoNothing)
{
    const QString source = file("out/a.dat");
    // None of the four pairings is carried out: a file entry does not serve as a destination, Z is
    // no known kind, and the plain path carries no kind mark at all.
    setLists({BuildFileEntry(source, "T"), "C:\\plain.dat"}, {BuildFileEntry(at("in/a.dat"), "T"), "*Z*->x->T"});
    run();

    EXPECT_EQ(logMessages(), QStringList({"- File Transfer"}));
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(LocalTransferTest, BackslashPathsAreAcceptedAndWrittenWithSlashes)
{
    file("out/a.dat");
    folder("in");
    QString stored = at("out/a.dat");
    stored.replace('/', '\\');
    // The folder is stored with a trailing backslash, so the expected path also shows that joining
    // adds no second separator.
    QString storedTarget = at("in\\");
    storedTarget.replace('/', '\\');
    setLists({BuildFileEntry(stored, "F")}, {BuildDirectoryEntry(storedTarget, "F")});
    run();

    EXPECT_TRUE(QFileInfo::exists(at("in/a.dat")));
    EXPECT_TRUE(logMessages().contains(detail("Destination", at("in/a.dat"))));
}

TEST_F(LocalTransferTest, DirectoryCopyShowsEachFileAndAlternatesTheTray)
{
    file("out/a.dat", "1");
    file("out/b.dat", "22");
    setLists({BuildDirectoryEntry(at("out"), "F")}, {BuildDirectoryEntry(folder("in"), "F")});
    run();

    // Entries are ".", "..", "a.dat", "b.dat": the status counts the two files.
    EXPECT_EQ(frontEnd.statuses,
              QStringList({"[Total] 100% [Files] 1 of 2 " + CRLF + "[Source] " + at("out/a.dat") + " " + CRLF +
                               "[Destination] " + at("in/a.dat"),
                           "[Total] 100% [Files] 2 of 2 " + CRLF + "[Source] " + at("out/b.dat") + " " + CRLF +
                               "[Destination] " + at("in/b.dat")}));
    // Five pictures, one more than the four entries, so the tray does not follow the count of
    // files in the status.
    EXPECT_EQ(frontEnd.pictures,
              std::vector<TrayPicture>({TrayPicture::Running, TrayPicture::RunningAlternate, TrayPicture::Running,
                                        TrayPicture::RunningAlternate, TrayPicture::Running}));
    EXPECT_EQ(readFileBytes(at("in/b.dat")), "22");
}

TEST_F(LocalTransferTest, FolderStatusesCountTheFilesOnly)
{
    // Three files beside ".", ".." and a subfolder: "k of 3", for the copies and the deletions.
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
        file(QString("out/") + name);
    folder("out/sub");
    setLists({BuildDirectoryEntry(at("out"), "T")}, {BuildDirectoryEntry(folder("in"), "F")});
    run();

    QStringList positions;
    static const QRegularExpression position(R"(\d+ of \d+)");
    // A status without a position adds an empty string here, so it fails the comparison instead of
    // being passed over.
    for (const QString& status : std::as_const(frontEnd.statuses))
        positions << position.match(status).captured();
    // Six positions: three for the copies, then the count starts again for the deletions. Counting
    // the subfolder would give 4, and counting the dot entries as well would give 6.
    EXPECT_EQ(positions, QStringList({"1 of 3", "2 of 3", "3 of 3", "1 of 3", "2 of 3", "3 of 3"}))
        << frontEnd.statuses.join(" | ").toStdString();
}

TEST_F(LocalTransferTest, FileArrivingDuringTheRunIsNotDeletedUnsent)
{
    file("out/a.dat");
    const QString late = at("out/late.dat");
    pause.onWait = [&](int) {
        if (!QFileInfo::exists(late))
            writeFileBytes(late, "late");
    };
    setLists({BuildDirectoryEntry(at("out"), "T")}, {BuildDirectoryEntry(folder("in"), "F")});
    run();

    EXPECT_FALSE(QFileInfo::exists(at("out/a.dat")));
    EXPECT_TRUE(QFileInfo::exists(late));
    // The folder's delete line is logged although late.dat stays: it speaks for the files that
    // were sent, not for an empty folder.
    EXPECT_TRUE(logMessages().contains(detail("Source Delete", at("out"))));
}

TEST_F(LocalTransferTest, SourceThatCannotBeDeletedIsReportedAsAnError)
{
    const QString source = file("out/a.dat");
    folder("in");
    // The immutable flag stops even root from deleting the file, which plain permissions would
    // not. Setting it needs privileges and file system support, and execute() also returns a
    // non-zero value when chattr cannot be started, so in those cases the test is skipped.
    if (QProcess::execute("chattr", {"+i", source}) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    // Clears the flag on every way out of the test, failed checks included; otherwise the file
    // could not be cleaned up. The object is created after the skip, so it undoes only a flag that
    // was set.
    struct Unlock {
        QString path;
        ~Unlock() { QProcess::execute("chattr", {"-i", path}); }
    } unlock{source};
    setLists({BuildFileEntry(source, "T")}, {BuildDirectoryEntry(at("in"), "F")});
    run();

    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_TRUE(errorMessages().contains(detail("Source Delete Error", source)));
    EXPECT_FALSE(logMessages().contains(detail("Source Delete", source)));
}

TEST_F(LocalTransferTest, StopRequestEndsTheStepWithoutDeletingTheSource)
{
    const QString source = file("out/a.dat");
    // The stop arrives in the first wait, after the copy to d1 and before the one to d2.
    pause.onWait = [&](int) { *stop = true; };
    setLists({BuildFileEntry(source, "T")}, {BuildDirectoryEntry(folder("d1"), "F"), BuildDirectoryEntry(folder("d2"), "F")});
    run();

    EXPECT_TRUE(QFileInfo::exists(at("d1/a.dat")));
    EXPECT_FALSE(QFileInfo::exists(at("d2/a.dat")));
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(LocalTransferTest, NoCountsWritesOnlyTheOpeningLine)
{
    // No destination means no pair, and with nothing delivered the T flag deletes nothing.
    setLists({BuildFileEntry(file("out/a.dat"), "T")}, {});
    run();
    EXPECT_EQ(logMessages(), QStringList({"- File Transfer"}));
    EXPECT_TRUE(QFileInfo::exists(at("out/a.dat")));
}

#ifndef Q_OS_WIN
// Left out on Windows, where a backslash separates folders. Backslashes in stored entries are
// turned into slashes, but a name read from disk has to stay as it is.
TEST_F(LocalTransferTest, ABackslashInANameOnDiskIsPartOfTheName)
{
    const QString out = folder("out");
    file("out/a\\b.dat", "first");
    // The second file catches a name cut at the backslash: a\b.dat would then arrive as b.dat and
    // the two would collide.
    file("out/b.dat", "second");
    const QString in = folder("in");
    setLists({BuildDirectoryEntry(out, "T")}, {BuildDirectoryEntry(in, "F")});
    run();

    EXPECT_EQ(FolderEntries(in), QStringList({"a\\b.dat", "b.dat"}));
    EXPECT_EQ(readFileBytes(in + "/a\\b.dat"), "first");
    EXPECT_EQ(readFileBytes(in + "/b.dat"), "second");
    EXPECT_TRUE(FolderEntries(out).isEmpty()) << "both were sent, so both go";
    EXPECT_TRUE(errorMessages().isEmpty());
}

TEST_F(LocalTransferTest, ANameThatIsNotUtf8IsSentUnderItsOwnBytesAndItsSourceDeleted)
{
    const QString out = folder("out");
    // The byte E9 would start a three-byte sequence in UTF-8, but a dot follows, so the name
    // cannot be decoded and encoded again without change.
    const QByteArray name = "caf\xE9.dat";
    WriteRawFile(out, name, "first");
    file("out/plain.dat", "second");
    const QString in = folder("in");
    setLists({BuildDirectoryEntry(out, "T")}, {BuildDirectoryEntry(in, "F")});
    run();

    EXPECT_EQ(RawEntries(in), QList<QByteArray>({name, "plain.dat"}));
    EXPECT_EQ(ReadRawFile(in, name), "first");
    EXPECT_EQ(readFileBytes(in + "/plain.dat"), "second");
    EXPECT_TRUE(RawEntries(out).isEmpty()) << "both were sent, so both go";
    EXPECT_TRUE(logMessages().contains(detail("Source Delete", out)));
    EXPECT_TRUE(errorMessages().isEmpty());
    RemoveRawFile(in, name);
}
#endif

// Copying a file onto itself and then deleting the source would destroy the only copy. Under F the
// danger is the same: a destination that already holds equal content counts as delivered, as in
// the deletion test above, and the source would go.
TEST_F(LocalTransferTest, ADestinationThatIsTheSourceItselfIsRefusedAndTheSourceKept)
{
    struct Case {
        const char* name;
        bool folderSource;
        QString destination; // relative to the case's folder
    };
    // Apart from the plain out, the destinations are other spellings of the same folder:
    // out/../out and out/. both lead back to out, which a comparison of path texts would not see.
    const Case cases[] = {
        {"folder through dot-dot", true, "out/../out"},
        {"folder through dot", true, "out/."},
        {"folder with backslashes", true, "out\\.\\"},
        {"file into its own folder", false, "out"},
        {"file into its own folder through dot-dot", false, "out/../out/"},
    };
    for (const Case& c : cases) {
        for (const char* destinationFlag : {"T", "F"}) {
            SCOPED_TRACE(std::string(c.name) + " " + destinationFlag);
            const QString base = folder(QString(c.name).replace(' ', '_') + destinationFlag);
            writeFileBytes(base + "/out/a.dat", "only copy");
            writeFileBytes(base + "/out/b.dat", "only copy");
            const QString source = c.folderSource ? BuildDirectoryEntry(base + "/out", "T")
                                                  : BuildFileEntry(base + "/out/a.dat", "T");
            setLists({source}, {BuildDirectoryEntry(base + "/" + c.destination, destinationFlag)});
            run();

            EXPECT_EQ(FolderEntries(base + "/out"), QStringList({"a.dat", "b.dat"}));
            EXPECT_EQ(readFileBytes(base + "/out/a.dat"), "only copy");
            const QStringList errors = errorMessages();
            // The empty check comes first because last() needs a list with at least one entry.
            // Only the start of the line is compared, which leaves the reason open.
            EXPECT_TRUE(!errors.isEmpty() && errors.last().startsWith(detail("Destination Copy Error", "")))
                << errors.join('\n').toStdString();
            EXPECT_FALSE(logMessages().join('\n').contains("Source Delete"));
        }
    }
}

TEST_F(LocalTransferTest, AFileThatCannotBeSentStaysWithoutHoldingBackTheOthers)
{
    const QString out = folder("out");
    // 250 letters and the extension make 254 characters, so a temporary name that added even a few
    // more would pass the usual limit of 255 bytes.
    const QString longName = QString(250, 'n') + ".dat"; // too long for a temporary name with the name in full
    file("out/" + longName, "long");
    file("out/blocked.dat", "blocked");
    file("out/c.dat", "c");
    const QString in = folder("in");
    folder("in/blocked.dat"); // a folder where the file should go: that copy fails
    setLists({BuildDirectoryEntry(out, "T")}, {BuildDirectoryEntry(in, "T")});
    run();

    EXPECT_EQ(readFileBytes(in + "/" + longName), "long");
    EXPECT_EQ(readFileBytes(in + "/c.dat"), "c");
    // The listing includes hidden entries, so a temporary file left behind by the failed copy
    // would show here too.
    EXPECT_EQ(FolderEntries(in), QStringList({"blocked.dat", "c.dat", longName}));
    EXPECT_EQ(FolderEntries(out), QStringList({"blocked.dat"})) << "the others are sent and deleted";
    // The line gives the system's reason.
    const QStringList errors = errorMessages();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(detail("Destination Copy Error", in + "/blocked.dat (")) &&
                errors[0].endsWith("Is a directory)"))
        << errors[0].toStdString();
    // One file failed, the others went through.
    EXPECT_FALSE(report.failed());
    // The failure is counted per file and leaves the run as a whole not failed, so a caller that
    // looks at failed() alone would not learn of blocked.dat.
    EXPECT_EQ(report.failedItemsText(), "1 file failed");
}

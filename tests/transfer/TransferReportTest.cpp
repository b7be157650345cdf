// What the transfer step tells the run about itself: files that did not go
// (failed items), pairs or sources that could not be served at all (a failure
// of the step), and nothing for a source that simply has nothing to send.
#include "TransferFixture.h"
#include "definition/EndpointEntry.h"
#include "definition/RunRequest.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

using namespace vantreo;
using namespace vantreo::test;

namespace {

using TransferReportTest = FtpServerTransferTest;

// Runs a table of endpoint lists through one fixture and checks three results apart from each
// other: whether the step failed, how many files failed, and what the error log says. The cases
// share the server, the settings and the error log, so each gets its own numbered folder.
TEST_F(TransferReportTest, EachKindOfTroubleIsReportedForWhatItIs)
{
    // Built by a function for each case, because the paths depend on the numbered folder, which is
    // only known inside the loop.
    struct Lists {
        QStringList sources;
        QStringList destinations;
    };
    struct Case {
        const char* name;
        // The lists, given the case's own folder.
        std::function<Lists(const QString& base)> lists;
        // This alone separates the second and third cases: the same absent none.dat is nothing to
        // do without an export, and one failed file with it.
        bool exported = false;     // a Process Out of the same run wrote its data file
        bool failed = false;       // the step could not do its job
        QString reasonPart = {};    // part of the failure's reason
        // Independent of failed. A missing destination folder sets both, with one count for each
        // file that could not go, while a refused login fails the step before any file is counted.
        QString failedItems = {};   // "" or "1 file failed"
        QString errorLinePart = {}; // part of a line of the error log
    };
    // The path ending in /full/. names the source folder in another spelling, so comparing the two
    // texts would not reveal that they are the same folder.
    const Case cases[] = {
        {"an empty source folder is nothing to do",
         [&](const QString& b) { return Lists{{BuildDirectoryEntry(b + "/out", "T")}, {BuildDirectoryEntry(b + "/in", "F")}}; }},
        {"a file that did not come is nothing to do",
         [&](const QString& b) { return Lists{{BuildFileEntry(b + "/out/none.dat", "T")}, {BuildDirectoryEntry(b + "/in", "F")}}; }},
        {"the data file of this run's export not there",
         [&](const QString& b) { return Lists{{BuildFileEntry(b + "/out/none.dat", "T")}, {BuildDirectoryEntry(b + "/in", "F")}}; },
         true, false, "", "1 file failed", "Source Not Found"},
        {"a destination folder that is missing fails the step",
         [&](const QString& b) { return Lists{{BuildDirectoryEntry(b + "/full", "T")}, {BuildDirectoryEntry(b + "/absent", "F")}}; },
         false, true, "/absent (No such directory)", "2 files failed", "a.dat (No such directory)"},
        {"a destination folder of an FTP source that is missing fails the step",
         [&](const QString& b) {
             // The remote folder takes the name of the local case folder, here case5, so the site
             // entry /case5 lists this one file and the count is 1, not the 2 of the local full
             // folder.
             putRemote(QFileInfo(b).fileName() + "/a.dat", "a");
             return Lists{{siteEntry("/" + QFileInfo(b).fileName(), "T")}, {BuildDirectoryEntry(b + "/absent", "F")}};
         },
         false, true, "/absent (No such directory)", "1 file failed", "a.dat"},
        {"one file of two cannot be written",
         [&](const QString& b) {
             // The finished copy cannot be renamed onto a folder, so b.dat fails while nothing
             // stands in the way of a.dat. That is a failed item and not a failure of the step.
             QDir().mkpath(b + "/in/b.dat"); // a folder in its way
             return Lists{{BuildDirectoryEntry(b + "/full", "T")}, {BuildDirectoryEntry(b + "/in", "F")}};
         },
         false, false, "", "1 file failed", "b.dat (Cannot rename"},
        {"a folder copied into itself",
         [&](const QString& b) { return Lists{{BuildDirectoryEntry(b + "/full", "T")}, {BuildDirectoryEntry(b + "/full/.", "F")}}; },
         false, true, "the source folder itself", "", "Destination Copy Error"},
        {"a refused login",
         [&](const QString& b) { return Lists{{BuildDirectoryEntry(b + "/full", "T")}, {siteEntry("/", "T", "T", "wrong")}}; },
         false, true, "Destination Connect Fail", "", "Connect Fail"},
        {"an FTP site with no password",
         [&](const QString& b) { return Lists{{BuildDirectoryEntry(b + "/full", "T")}, {siteEntry("/", "T", "T", "")}}; },
         false, true, "Destination Connect Fail", "", "Connect Fail"},
        {"a working folder that cannot be entered",
         [&](const QString& b) { return Lists{{BuildDirectoryEntry(b + "/full", "T")}, {siteEntry("/no/such", "F")}}; },
         false, true, "Destination Path Not Found /no/such", "", "Destination Path Not Found"},
        {"an FTP source sent to an FTP site",
         [&](const QString&) { return Lists{{siteEntry("/", "T")}, {siteEntry("/", "T")}}; },
         false, true, "FTP To FTP Not Available", "", "FTP To FTP Not Available"},
        {"an FTP source whose folder cannot be entered",
         [&](const QString& b) { return Lists{{siteEntry("/no/such", "T")}, {BuildDirectoryEntry(b + "/in", "F")}}; },
         false, true, "Source Path Not Found /no/such", "", "Source Path Not Found"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number goes up here and is reused for the two folders below, so the first case works
        // in case1, case1/out and case1/in.
        const QString base = folder(QString("case%1").arg(++n));
        folder(QString("case%1/out").arg(n));
        folder(QString("case%1/in").arg(n));
        writeFileBytes(base + "/full/a.dat", "a");
        writeFileBytes(base + "/full/b.dat", "b");
        const Lists lists = c.lists(base);
        setLists(lists.sources, lists.destinations);
        // Neither this file nor the listed none.dat is ever created, so the export's output is
        // really absent when the step looks for it.
        exportedDataFile = c.exported ? base + "/out/File0003.dat" : QString();
        // All cases log for the same task on the same day and so to the same file. Without the
        // removal, a line left by an earlier case could satisfy the check on this one.
        QFile::remove(DatedFileName(ctx->taskErrorFile(kTask), clock.now().date()));
        run();

        EXPECT_EQ(report.failed(), c.failed) << report.failureText().toStdString();
        // A part left at its default is contained in any text, so this checks nothing for such a
        // case. The failed item text is compared for equality and is therefore checked in full for
        // every case.
        EXPECT_TRUE(report.failureText().contains(c.reasonPart)) << report.failureText().toStdString();
        EXPECT_EQ(report.failedItemsText(), c.failedItems);
        const QString errors = errorMessages().join('\n');
        EXPECT_TRUE(errors.contains(c.errorLinePart)) << errors.toStdString();
        EXPECT_FALSE(errors.contains(kFtpPassword)) << "no password in any line";
        EXPECT_FALSE(report.failureText().contains(kFtpPassword));
        // A source that failed is not deleted; a file that failed stays.
        if (c.failed) {
            EXPECT_TRUE(QFileInfo::exists(base + "/full/a.dat"));
        }
        // Only b.dat is checked when a single file failed: a.dat may have been moved by then, as
        // its source entry is flagged T.
        if (c.failed || !c.failedItems.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(base + "/full/b.dat"));
        }
    }
}

} // namespace

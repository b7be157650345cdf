// The transfer step over FTPS and SFTP sites against real servers: files go
// both ways as over FTP, and a server that is not verified fails the run with
// a line that says why.
#include "SecureLinkFixture.h"
#include "TransferFixture.h"

#include "shell/Error.h"
#include "definition/EndpointEntry.h"
#include "transfer/SshHostKeys.h"
#include "transfer/TransferPaths.h"

#include <QDir>
#include <QFileInfo>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// WithParamInterface adds the parameter to a fixture that already exists; TestWithParam would
// bring in a second gtest base class.
class SecureTransferTest : public TransferTest, public ::testing::WithParamInterface<SecureKind> {
protected:
    // Called by each test and not from a SetUp(), because the relay is a choice of the test. It
    // matters for SFTP only, where cutting a transfer goes through the relay; the FTPS server cuts
    // by itself.
    void startSite(bool relay = false) { site.start(GetParam(), KnownHostsPath(*ctx), relay); }
    QString hostLine(const QString& rest) const { return detail("Host", "127.0.0.1 " + rest); }
    // Runs the step; the text of the error that ends it, empty when none.
    QString runFailing()
    {
        try {
            run();
        } catch (const Error& e) {
            return e.text();
        }
        // An empty text means the run went through, so a caller that looks for a reason in it
        // fails as it should.
        return {};
    }

    SecureSite site;
};

TEST_P(SecureTransferTest, FilesGoToTheSiteAndComeBackThroughTheStep)
{
    startSite();
    QDir().mkpath(site.path("in"));
    QDir().mkpath(site.path("out/archive"));
    // The local folders "out" and "in" share their names with folders of the site, but are
    // separate places: the upload goes from local out to site in, the download from site out to
    // local in.
    const QString out = folder("out");
    writeFileBytes(out + "/a.dat", PatternBytes(2 * 1024 * 1024, 1));
    writeFileBytes(out + "/b.dat", "b");
    writeFileBytes(site.path("out/c.dat"), PatternBytes(70000, 3));
    const QString in = folder("in");

    // Up: kept files enter the folder and are stored under a temporary name first;
    // down: every listed file, the sub-folder left alone, the source emptied.
    setLists({BuildDirectoryEntry(out, "T")}, {site.entry("in", "F")});
    run();
    setLists({site.entry("out", "T")}, {BuildDirectoryEntry(in, "F")});
    run();

    EXPECT_EQ(FolderEntries(site.path("in")), QStringList({"a.dat", "b.dat"}));
    EXPECT_EQ(readFileBytes(site.path("in/a.dat")), PatternBytes(2 * 1024 * 1024, 1));
    EXPECT_TRUE(FolderEntries(out).isEmpty());
    EXPECT_EQ(FolderEntries(in), QStringList({"c.dat"}));
    EXPECT_EQ(readFileBytes(in + "/c.dat"), PatternBytes(70000, 3));
    EXPECT_EQ(FolderEntries(site.path("out")), QStringList({"archive"}));
    EXPECT_TRUE(errorMessages().isEmpty()) << errorMessages().join("\n").toStdString();
    // Messages of both runs are kept. This line comes from the download, where the site is the
    // source, and the next from the upload, where it is the destination.
    EXPECT_TRUE(logMessages().contains(hostLine("Source Connect Successfully")));
    EXPECT_TRUE(logMessages().contains(hostLine("Destination Connect Successfully")));
    // The progress display saw the whole file move.
    ASSERT_FALSE(frontEnd.progress.empty());
    // Only c.dat has 70000 bytes, so a match can come from the download alone.
    EXPECT_TRUE(std::any_of(frontEnd.progress.begin(), frontEnd.progress.end(),
                            [](const ProgressState& p) { return p.maximum == 70000 && p.position == 70000; }));
}

TEST_P(SecureTransferTest, ADroppedConnectionLeavesNothingPartialUnderTheFinalName)
{
    startSite(true);
    QDir().mkpath(site.path("in"));
    QDir().mkpath(site.path("out"));
    const QString out = folder("out");
    const QString in = folder("in");
    writeFileBytes(out + "/a.dat", PatternBytes(4 * 1024 * 1024, 1));
    writeFileBytes(site.path("out/c.dat"), PatternBytes(4 * 1024 * 1024, 2));

    // Applies to the next transfer only and has to be set before run(). With 4 MiB to send and a
    // cut after 1 MiB, three quarters of the file are still missing when the connection goes.
    site.dropNextTransferAfter(1024 * 1024);
    setLists({BuildFileEntry(out + "/a.dat", "T")}, {site.entry("in", "T")});
    // A copy that breaks off is reported as an error line and does not end the run with an
    // exception, unlike a server that fails verification.
    run();
    EXPECT_FALSE(QFileInfo::exists(site.path("in/a.dat")));
    EXPECT_TRUE(QFileInfo::exists(out + "/a.dat")) << "a source that was not sent stays";
    // The line carries the reason the copy failed.
    const QStringList errors = errorMessages();
    // The text in the brackets is left open because each kind of connection words its failure
    // differently; only the start of the line and the closing bracket are fixed.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const QString& line) {
        return line.startsWith(detail("Destination Copy Error", "in/a.dat (")) && line.endsWith(")");
    })) << errors.join("\n").toStdString();

    site.dropNextTransferAfter(1024 * 1024);
    setLists({site.entry("out", "T")}, {BuildDirectoryEntry(in, "F")});
    run();
    EXPECT_TRUE(FolderEntries(in).isEmpty()) << FolderEntries(in).join(",").toStdString();
    // The "T" entry would have removed the file from the site after a good copy, as the round trip
    // above shows, so its presence proves that a failed one deletes nothing.
    EXPECT_TRUE(QFileInfo::exists(site.path("out/c.dat")));
}

TEST_P(SecureTransferTest, AnUnverifiedServerFailsTheRunWithTheReasonAndGetsNothing)
{
    startSite();
    QDir().mkpath(site.path("in"));
    const QString out = folder("out");
    writeFileBytes(out + "/a.dat", "a");
    // Taken as a structure and not through entry(), so that one field can be spoiled before the
    // entry text is built.
    FtpSiteEndpoint unverified = site.site("in", "F");
    QString shown;
    if (GetParam() == SecureKind::Ftps) {
        // The site pins another certificate than the server shows.
        shown = site.ftps->certificateFingerprint();
        // Swaps the first hex pair for one that surely differs: "3F:..." becomes "AA:...", and
        // "AA:..." becomes "BB:...". The pin stays well formed, so the run has to report a changed
        // certificate.
        unverified.fingerprint = QString(shown).replace(0, 2, shown.startsWith("AA") ? "BB" : "AA");
    } else {
        // A headless run never trusts a key it does not know.
        QFile::remove(site.knownHosts);
        shown = site.sftp->hostKeyFingerprint();
    }
    setLists({BuildDirectoryEntry(out, "T")}, {BuildFtpSiteEntry(unverified)});
    const QString failure = runFailing();

    EXPECT_TRUE(failure.contains(shown)) << failure.toStdString();
    EXPECT_TRUE(FolderEntries(site.path("in")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(out + "/a.dat"));
    const QStringList errors = errorMessages();
    // Fatal on purpose, as the two lines are read by index below.
    ASSERT_EQ(errors.size(), 2) << errors.join("\n").toStdString();
    EXPECT_EQ(errors[0], hostLine("Destination Connect Fail"));
    // The second line repeats the text of the exception, so the log names the same reason as the
    // error that ended the run.
    EXPECT_EQ(errors[1], hostLine("Destination " + failure));
    EXPECT_TRUE(failure.contains(GetParam() == SecureKind::Ftps ? "certificate changed" : "unknown host key"));
    EXPECT_FALSE(QFileInfo::exists(site.knownHosts) && readFileText(site.knownHosts).contains(shown));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SecureTransferTest, ::testing::Values(SecureKind::Ftps, SecureKind::Sftp),
                         [](const auto& info) { return std::string(KindName(info.param)); });

class SftpTransferTest : public TransferTest {
protected:
    SecureSite site;
};

TEST_F(SftpTransferTest, AChangedHostKeyFailsTheRunWithALineThatSaysSo)
{
    site.start(SecureKind::Sftp, KnownHostsPath(*ctx));
    // Has to follow start(), which writes the server's real key to this file; from here on it
    // holds another key for the same host.
    writeFileBytes(site.knownHosts, (site.sftp->otherHostKeyLine() + "\n").toUtf8());
    writeFileBytes(site.path("out/c.dat"), "c");
    const QString in = folder("in");
    setLists({site.entry("out", "T")}, {BuildDirectoryEntry(in, "F")});

    try {
        run();
        FAIL() << "the run went through";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("host key changed")) << e.text().toStdString();
        // The site is the source in this run, so the line says "Source" where the upload tests
        // have "Destination".
        EXPECT_TRUE(errorMessages().contains(detail("Host", "127.0.0.1 Source " + e.text())));
    }
    EXPECT_TRUE(FolderEntries(in).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(site.path("out/c.dat")));
}

TEST_F(SftpTransferTest, AnUnknownSecurityWordIsNeverContacted)
{
    site.start(SecureKind::Sftp, KnownHostsPath(*ctx));
    writeFileBytes(at("out/a.dat"), "a");
    FtpSiteEndpoint odd = site.site("in", "F");
    // Matches neither "FTPS" nor "SFTP". The step has to report a failed connection rather than
    // fall back to some kind of link, and run() must not throw.
    odd.security = "SSH9";
    setLists({BuildFileEntry(at("out/a.dat"), "T")}, {BuildFtpSiteEntry(odd)});
    run();
    EXPECT_TRUE(errorMessages().contains(detail("Host", "127.0.0.1 Destination Connect Fail")));
    // The error line alone could also follow a real attempt that failed. sshd logs "Connection
    // from" when a client reaches it, so its absence shows that none was made.
    EXPECT_FALSE(site.sftp->log().contains("Connection from")) << site.sftp->log().toStdString();
    EXPECT_TRUE(QFileInfo::exists(at("out/a.dat")));
}

} // namespace

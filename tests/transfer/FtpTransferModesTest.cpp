// Data connection modes, operating modes and secrets of the transfer step, against a real server.
#include "TransferFixture.h"
#include "shell/Helpers.h"
#include "definition/EndpointEntry.h"

#include <QDir>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// The bool parameter is true for passive and false for active, so the one test body below covers
// both modes.
class FtpDataModeTest : public FtpTransferTest, public ::testing::WithParamInterface<bool> {};

// Every FTP pair over passive or active data connections; FTP to FTP is refused either way.
TEST_P(FtpDataModeTest, DownloadsAndUploadsOverTheChosenDataConnection)
{
    const bool passive = GetParam();
    const QString mode = passive ? "T" : "F";
    startServer();
    const QByteArray content = PatternBytes(100000, 3);
    putRemote("out/down.dat", content);
    QDir().mkpath(remote("in"));
    const QString out = folder("out");
    writeFileBytes(out + "/up.dat", content);
    const QString in = folder("in");
    // Two sources by two destinations give four pairs: site to folder, site to site, folder to
    // folder and folder to site. Only the second is refused, so the exact error list below also
    // shows that the other three pass without an error.
    setLists({siteEntry("out", "F", mode), BuildDirectoryEntry(out, "F")},
             {BuildDirectoryEntry(in, "F"), siteEntry("in", "T", mode)});
    run();

    EXPECT_EQ(readFileBytes(in + "/down.dat"), content);
    EXPECT_EQ(readFileBytes(remote("in/up.dat")), content);
    EXPECT_EQ(errorMessages(), QStringList({hostLine("Destination in FTP To FTP Not Available")}));
    // Either command of a family counts, because the client may pick the plain or the extended
    // form. Both families are checked, so a run that falls back to the other mode fails.
    const qsizetype passiveCommands = commandsNamed({"PASV", "EPSV"}).size();
    const qsizetype activeCommands = commandsNamed({"PORT", "EPRT"}).size();
    EXPECT_EQ(passiveCommands > 0, passive);
    EXPECT_EQ(activeCommands > 0, !passive);
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpDataModeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

class FtpOperatingModeTest : public FtpTransferTest {};

// The local-link mode offers no FTP sites to its editor, but entries already stored still transfer.
TEST_F(FtpOperatingModeTest, StoredFtpEntriesStillTransferInTheLocalLinkMode)
{
    useExecutable("Peluntar Manager");
    // An assertion that ends the test: in another mode the transfers below would prove nothing
    // about this one.
    ASSERT_EQ(ctx->mode, OperatingMode::Peluntar);
    startServer();
    putRemote("out/a.dat", "alpha");
    QDir().mkpath(remote("in"));
    writeFileBytes(at("up/b.dat"), "beta");
    setLists({siteEntry("out", "F"), BuildFileEntry(at("up/b.dat"), "F")},
             {BuildDirectoryEntry(folder("in"), "F"), siteEntry("in", "T")});
    run();

    EXPECT_EQ(readFileBytes(at("in/a.dat")), "alpha");
    EXPECT_EQ(readFileBytes(remote("in/b.dat")), "beta");
}

TEST_F(FtpOperatingModeTest, ThePasswordNeverReachesALogLineOrTheDisplay)
{
    startServer();
    putRemote("out/a.dat", "alpha");
    writeFileBytes(at("up/b.dat"), "beta");
    // Contains the right password, so the searches below find a leak of either one.
    const QString wrong = "Wr0ng-" + kFtpPassword;
    // Every kind of FTP line: connected, listed, refused, path not found, log-in failed.
    setLists({siteEntry("out", "F"), BuildFileEntry(at("up/b.dat"), "F")},
             {BuildDirectoryEntry(folder("in"), "F"), siteEntry("missing", "F"), siteEntry("in", "F", "T", wrong)});
    run();

    EXPECT_EQ(readFileBytes(at("in/a.dat")), "alpha");
    EXPECT_TRUE(errorMessages().contains(hostLine("Destination Connect Fail")));
    // Gathers both logs and the front end's statuses and lines; the loop adds progress captions
    // and tray tips.
    QStringList shown = logMessages() + errorMessages() + frontEnd.statuses + frontEnd.logLines;
    for (const ProgressState& state : frontEnd.progress)
        shown << state.caption << state.trayTip;
    // Keeps the loop from passing on an almost empty list.
    ASSERT_GT(shown.size(), 10);
    for (const QString& line : shown) {
        EXPECT_FALSE(line.contains(kFtpPassword)) << line.toStdString();
        // The encrypted form must stay out of sight as well.
        EXPECT_FALSE(line.contains(EncryptText(kFtpPassword, FtpPasswordKey))) << line.toStdString();
    }
}

} // namespace

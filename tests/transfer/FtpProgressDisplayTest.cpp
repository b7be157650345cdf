/*
 * Checks what the front end is shown while a file is fetched, from the client's events through to
 * the recorded progress states. The client comes from the program's own factory and is built on
 * the context of a test installation, whose front end keeps each state in order. The tests read
 * that list by position: connecting, preparing and work begin come first, work end and
 * disconnecting last, and the movement lies between.
 */
#include "FtpTestHelpers.h"

#include "transfer/FtpConnectionFactory.h"

using namespace vantreo;
using namespace vantreo::test;

namespace {

class FtpProgressDisplayTest : public FtpServerTest {
protected:
    void SetUp() override { startServer(); }

    // Retrieves `bytes` bytes announced as `announced` through a client of the
    // program's factory and returns what the front end was shown.
    std::vector<ProgressState> retrieveShown(qint64 bytes, qint64 announced)
    {
        // The real size and the announced one are separate, so a test can announce a size that
        // does not match the file.
        putRemote("f.dat", PatternBytes(bytes));
        const auto factory = MakeFtpClientFactory(installation.context());
        const auto ftp = factory->createClient(LinkSecurity::Plain);
        ftp->connect(settings());
        ftp->prepareProgress("/in/f.dat", announced);
        ftp->retrieve("f.dat", local("f.dat"));
        ftp->disconnect();
        EXPECT_EQ(readFileBytes(local("f.dat")).size(), bytes);
        return installation.frontEnd.progress;
    }

    TestInstallation installation;
};

TEST_F(FtpProgressDisplayTest, ShowsALargeFileMovingToItsEnd)
{
    const auto shown = retrieveShown(5000000, 5000000);
    const QString title = installation.context().title;

    // Stops the test here if states are missing: with fewer than three, the unsigned size() - 3
    // below would wrap around and index far outside the list.
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[0].connection, "Connected");
    EXPECT_EQ(shown[1].caption, "/in/f.dat");
    EXPECT_EQ(shown[1].sizeText, "0 KB / 0 KB");
    EXPECT_EQ(shown[1].maximum, 5000000);
    EXPECT_TRUE(shown[2].panelVisible) << "work begin shows the panel";
    const ProgressState& last = shown[shown.size() - 3];
    // Sizes are rounded up to whole kilobytes: 5000000 / 1024 is 4882.8, shown as 4,883.
    EXPECT_EQ(last.sizeText, "4,883 KB / 4,883 KB");
    EXPECT_EQ(last.position, 5000000);
    EXPECT_EQ(last.trayTip, "100% " + title);
    EXPECT_TRUE(shown[shown.size() - 2].trayTip.isEmpty()) << "work end restores the title";
    EXPECT_EQ(shown.back().connection, "Disconnected");
    EXPECT_FALSE(shown.back().panelVisible);
}

TEST_F(FtpProgressDisplayTest, ASmallFileShowsOneKilobyteOnBothSides)
{
    const auto shown = retrieveShown(500, 500);
    bool sawWork = false;
    // Skips the three opening states and the two closing ones. Writing i + 2 on the left avoids an
    // unsigned subtraction that could wrap.
    for (std::size_t i = 3; i + 2 < shown.size(); ++i) {
        EXPECT_EQ(shown[i].sizeText, "1 KB / 1 KB");
        sawWork = true;
    }
    // Without this the test would pass on an empty loop.
    EXPECT_TRUE(sawWork);
}

TEST_F(FtpProgressDisplayTest, AnUnknownSizeDoesNotStopTheTransfer)
{
    const auto shown = retrieveShown(300000, 0);
    const ProgressState& last = shown[shown.size() - 3];
    // The position follows the bytes received, not the announced size. With no total there is no
    // percentage to work out, so the tray tip stays empty.
    EXPECT_EQ(last.position, 300000);
    EXPECT_TRUE(last.trayTip.isEmpty());
}

} // namespace

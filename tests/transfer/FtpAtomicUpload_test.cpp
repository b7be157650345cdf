/*
 * Uploads one large file straight through FtpConnection while a second connection lists the target
 * folder from another thread. The server is slowed down so that listings fall into the upload, and
 * the test fails if none of them met a temporary name. A promise delays the upload until the first
 * listing is done, and an atomic flag stops the watcher afterwards.
 */
#include "FtpTestHelpers.h"

#include "shell/Error.h"
#include "transfer/TransferPaths.h"
#include "transfer/FtpConnection.h"

#include <atomic>
#include <future>
#include <utility>
#include <thread>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class FtpAtomicUploadTest : public FtpServerTest {
protected:
    void SetUp() override
    {
        // The server pauses after each 2 MB it takes in, so the upload lasts a while.
        FtpTestServer::Options options;
        options.bytesPerSecond = 2 * 1024 * 1024;
        startServer(options);
    }
};

TEST_F(FtpAtomicUploadTest, AClientListingDuringALargeUploadNeverSeesAPartialDat)
{
    const qint64 size = 5 * 1024 * 1024;
    writeFileBytes(local("File0003.dat"), PatternBytes(size));
    QDir().mkpath(remote("in"));

    FtpConnection watcher;
    // The watcher needs a log-in of its own, as its listings have to run while the sender's
    // connection is busy storing.
    watcher.connect(settings());
    watcher.changeDirectory("in");

    std::atomic<bool> uploading{true};
    QStringList partialDats;
    bool sawUploadInProgress = false;
    std::promise<void> watching;
    std::thread watch([&] {
        bool first = true;
        while (uploading) {
            for (const FtpListItem& item : watcher.list()) {
                if (item.name.endsWith(".dat", Qt::CaseInsensitive) && item.size != size)
                    partialDats << item.name + " " + QString::number(item.size);
                if (IsTransferTempName(item.name))
                    sawUploadInProgress = true;
            }
            // Only the first round may fulfil the promise, since setting it twice throws.
            if (std::exchange(first, false))
                watching.set_value();
        }
    });
    watching.get_future().wait();

    FtpConnection sender;
    sender.connect(settings());
    // An error is turned into a test failure here so that the lines below still run. Leaving the
    // test with the thread not yet joined would end the program.
    try {
        sender.store(local("File0003.dat"), "in/File0003.dat", false);
    } catch (const Error& error) {
        ADD_FAILURE() << error.text().toStdString();
    }
    uploading = false;
    watch.join();

    EXPECT_TRUE(partialDats.isEmpty()) << partialDats.join(", ").toStdString();
    EXPECT_TRUE(sawUploadInProgress) << "the listings did not overlap the upload";
    EXPECT_EQ(FolderEntries(remote("in")), QStringList({"File0003.dat"}));
    EXPECT_EQ(ReadBytes(remote("in/File0003.dat")), ReadBytes(local("File0003.dat")));
}

} // namespace

/*
 * Runs whole transfers against a slowed FTP server while a second thread keeps listing the target,
 * once for an upload and once for a download. The watcher collects files with the .dat ending that
 * have the wrong size and also notes whether it met a temporary name. The second finding proves
 * that the listings really fell into the transfer. The shared flag is cleared after the run so
 * that the thread ends and can be joined before the results are read.
 */
#include "TransferFixture.h"

#include "shell/Error.h"
#include "definition/EndpointEntry.h"
#include "transfer/FtpConnection.h"
#include "transfer/TransferPaths.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <future>
#include <thread>
#include <utility>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class FtpAtomicPublishTest : public FtpTransferTest {
protected:
    void SetUp() override
    {
        // The server pauses after each 2 MB it moves, so a transfer lasts a while.
        FtpTestServer::Options options;
        options.bytesPerSecond = 2 * 1024 * 1024;
        startServer(options);
    }
};

TEST_F(FtpAtomicPublishTest, AClientListingDuringALargeUploadNeverSeesAPartialDat)
{
    // 5 MB passes the 2 MB mark twice, so the transfer is held up in the middle while the file is
    // still incomplete.
    const qint64 size = 5 * 1024 * 1024;
    const QString source = at("out/File0003.dat");
    writeFileBytes(source, PatternBytes(size));
    QDir().mkpath(remote("in"));
    setLists({BuildFileEntry(source, "F")}, {siteEntry("in", "F")});

    // A receiving installation polling the folder with its own connection.
    FtpConnection receiver;
    FtpSettings login;
    login.host = server->host();
    login.port = server->port();
    login.user = kFtpUser;
    login.password = kFtpPassword;
    // The receiver logs in here on the main thread; from the start of the watcher until the join
    // only that thread uses the connection.
    receiver.connect(login);
    receiver.changeDir("in");

    // Only this flag is used by both threads at once. The plain variables below are written by the
    // watcher and read after the join, which makes that access well defined.
    std::atomic<bool> uploading{true};
    QStringList partialDats;
    QString listingError;
    bool sawUploadInProgress = false;
    // Holds back the upload until the first listing is over, so the watcher is known to be working
    // when the transfer starts.
    std::promise<void> watching;
    std::thread watch([&] {
        bool first = true;
        try {
            while (uploading) {
                for (const FtpListItem& item : receiver.list()) {
                    if (item.name.endsWith(".dat", Qt::CaseInsensitive) && item.size != size)
                        partialDats << item.name + " " + QString::number(item.size);
                    if (IsTransferTempName(item.name))
                        sawUploadInProgress = true;
                }
                // The exchange returns the old value and stores false, so the promise is fulfilled
                // once only; a second set_value would throw.
                if (std::exchange(first, false))
                    watching.set_value();
            }
        } catch (const Error& error) {
            // An exception leaving the thread function would end the whole program, so the text is
            // kept for the main thread. If the very first listing failed, the promise is still to
            // be fulfilled, or the main thread would wait for ever.
            listingError = error.text();
            if (first)
                watching.set_value();
        }
    });
    watching.get_future().wait();
    run();
    uploading = false;
    watch.join();

    EXPECT_TRUE(listingError.isEmpty()) << listingError.toStdString();
    EXPECT_TRUE(errorMessages().isEmpty()) << errorMessages().join('\n').toStdString();
    EXPECT_TRUE(partialDats.isEmpty()) << partialDats.join(", ").toStdString();
    EXPECT_TRUE(sawUploadInProgress) << "the listings did not overlap the upload";
    EXPECT_EQ(FolderEntries(remote("in")), QStringList({"File0003.dat"}));
    EXPECT_EQ(readFileBytes(remote("in/File0003.dat")), readFileBytes(source));
}

TEST_F(FtpAtomicPublishTest, AProgramPollingTheLocalFolderDuringALargeDownloadNeverSeesAPartialDat)
{
    const qint64 size = 5 * 1024 * 1024;
    putRemote("out/File0003.dat", PatternBytes(size));
    const QString in = folder("in");
    setLists({siteEntry("out", "F")}, {BuildDirectoryEntry(in, "F")});

    std::atomic<bool> downloading{true};
    std::atomic<int> partialDats{0};
    std::atomic<bool> sawDownloadInProgress{false};
    std::thread watch([&] {
        while (downloading) {
            const QDir folder(in);
            // This filter leaves out hidden files, as a plain polling program would. The second
            // listing adds them, since it has to find temporary names of either kind.
            for (const QFileInfo& info : folder.entryInfoList({"*.dat"}, QDir::Files)) {
                if (info.size() != size)
                    ++partialDats;
            }
            for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
                if (IsTransferTempName(name))
                    sawDownloadInProgress = true;
            }
        }
    });
    // The download starts without waiting for a first listing; whether the two overlapped is
    // settled by the check on sawDownloadInProgress.
    run();
    downloading = false;
    watch.join();

    EXPECT_TRUE(errorMessages().isEmpty()) << errorMessages().join('\n').toStdString();
    EXPECT_EQ(partialDats.load(), 0);
    EXPECT_TRUE(sawDownloadInProgress.load()) << "the listings did not overlap the download";
    EXPECT_EQ(FolderEntries(in), QStringList({"File0003.dat"}));
    EXPECT_EQ(readFileBytes(in + "/File0003.dat"), readFileBytes(remote("out/File0003.dat")));
}

} // namespace

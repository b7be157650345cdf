/*
 * Checks that a file shows up in a local target folder either whole or not at all. One test lets a
 * second thread list the target while the transfers run, another makes a copy fail, and the last
 * puts a temporary file into the source folder. Names come from the same temporary-name helpers as
 * the transfer code, so the checks follow any change of that naming.
 */
#include "TransferFixture.h"
#include "definition/EndpointEntry.h"
#include "transfer/LocalPublish.h"
#include "transfer/TransferPaths.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class AtomicPublishTest : public TransferTest {};

} // namespace

TEST_F(AtomicPublishTest, ReceiverListingTheFolderDuringLargeCopiesNeverSeesAPartialFile)
{
    // Several large files, sent three times over, give the receiver many moments to look.
    constexpr qsizetype kSize = 8 * 1024 * 1024;
    // 16 bytes repeated 524288 times give exactly 8 MB, so the size alone tells a whole copy from
    // a partial one.
    const QByteArray content = QByteArray("0123456789abcdef").repeated(kSize / 16);
    const QStringList names{"File0001.dat", "File0002.dat", "File0003.dat", "File0004.dat"};
    for (const QString& name : names)
        writeFileBytes(at("out/" + name), content);
    QDir().mkpath(at("in"));
    writeFileBytes(at("in/File0001.dat"), "an older, smaller file");
    setLists({BuildDirectoryEntry(at("out"), "F")}, {BuildDirectoryEntry(at("in"), "T")});

    // The two threads share just this flag and the two counters, all atomic. The receiver only
    // counts; the expectations run on the main thread after the join.
    std::atomic<bool> done{false};
    std::atomic<int> partialSightings{0};
    std::atomic<int> sightings{0};
    std::thread receiver([&] {
        const QDir folder(at("in"));
        // The round limit bounds the loop even if done were not set.
        for (int round = 0; round < 10000000 && !done; ++round) {
            for (const QFileInfo& info : folder.entryInfoList({"*.dat"}, QDir::Files)) {
                ++sightings;
                // 22 is the length of "an older, smaller file", which may still be seen until the
                // first send replaces it. Changing that text means changing this number.
                if (info.size() != kSize && info.size() != 22)
                    ++partialSightings;
            }
        }
    });
    for (int send = 0; send < 3; ++send)
        run();
    // Must be set before the join, which would otherwise wait for all the rounds to run out.
    done = true;
    receiver.join();

    // Without a single sighting the zero in the next check would prove nothing.
    EXPECT_GT(sightings.load(), 0);
    EXPECT_EQ(partialSightings.load(), 0);
    // Hidden files are included so that a leftover temporary file with a leading dot would also
    // fail the comparison.
    EXPECT_EQ(QDir(at("in")).entryList(QDir::Files | QDir::Hidden), names);
    for (const QString& name : names)
        EXPECT_EQ(readFileBytes(at("in/" + name)), content);
}

TEST_F(AtomicPublishTest, FailedCopyLeavesTheOldFileAndNoTemporaryName)
{
    writeFileBytes(at("in/a.dat"), "old");
    // The source is a folder: it cannot be copied.
    QDir().mkpath(at("out/a.dat"));
    EXPECT_FALSE(PublishCopy(pause, at("out/a.dat"), at("in/a.dat")));
    EXPECT_EQ(readFileBytes(at("in/a.dat")), "old");
    // Looks for the temporary name that belongs to this very target, so a remnant of the failed
    // copy would be found.
    EXPECT_FALSE(QFileInfo::exists(TransferTempPath(at("in/a.dat"))));
}

TEST_F(AtomicPublishTest, SourceListingsLeaveOutHalfWrittenCopies)
{
    // A copy that another installation is still writing into the source folder.
    writeFileBytes(at("out/" + TransferTempName("b.dat")), "half");
    writeFileBytes(at("out/a.dat"), "whole");
    QDir().mkpath(at("in"));
    setLists({BuildDirectoryEntry(at("out"), "T")}, {BuildDirectoryEntry(at("in"), "F")});
    run();

    EXPECT_EQ(QDir(at("in")).entryList(QDir::Files | QDir::Hidden), QStringList({"a.dat"}));
    // The temporary file also stays in the source folder: it belongs to the other writer, and the
    // run neither sends nor deletes it.
    EXPECT_TRUE(QFileInfo::exists(at("out/" + TransferTempName("b.dat"))));
}

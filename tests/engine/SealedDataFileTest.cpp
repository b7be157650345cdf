/*
 * Checks the sealing of data files: how much it adds, that opening returns the exact bytes, and
 * that a file damaged in one of the listed ways is refused without leaving output. The tests seal
 * files on disk or, through SealStream, bytes in memory, which can then be cut and rearranged at
 * chunk borders. The later tests take files through packing and receiving, where the task's key
 * decides whether a file is opened, passed or refused.
 */
#include "EngineTestSupport.h"
#include "FileSizeLimit.h"
#include "engine/DataFileArchive.h"
#include "engine/DataFilePacker.h"
#include "engine/SealedDataFile.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"
#include "shell/LinkKey.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

constexpr qint64 kChunk = SealedFormat::kChunkSize;
constexpr qint64 kStart = SealedFormat::kPrefixSize + 24; // magic, version, stream header
constexpr qint64 kTag = 17;                                // what sealing adds to a chunk

// Bytes that do not repeat, so a chunk moved elsewhere is another chunk.
QByteArray noise(qint64 size, quint32 seed = 7)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The byte is taken from the top bits because the lowest eight bits of this generator
        // repeat every 256 steps; with those, all 64 KiB chunks would be alike and swapping two
        // would not change the content.
        bytes[i] = static_cast<char>(seed >> 24);
    }
    return bytes;
}

QByteArray sealBytes(const QByteArray& plain, const LinkKey& key)
{
    QBuffer in;
    // QBuffer accepts new data only while it is closed, so this comes before open.
    in.setData(plain);
    in.open(QIODevice::ReadOnly);
    QByteArray sealed;
    SealStream(in, key, [&sealed](const char* data, qint64 size) { sealed.append(data, size); });
    return sealed;
}

class SealedDataFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    // Hidden files are listed too, so a leftover temporary file under a dot name makes a
    // comparison of the list fail.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    LinkKey key = NewLinkKey();
};

TEST_F(SealedDataFileTest, WhatIsSealedOpensToTheSameBytesWhateverItsSize)
{
    // Sizes on both sides of a chunk border, where a wrong split would show: kChunk must stay one
    // chunk and kChunk + 1 must become two.
    for (const qint64 size : {qint64(0), qint64(1), kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 5}) {
        SCOPED_TRACE(size);
        const QByteArray plain = noise(size);
        test::writeFileBytes(path("File0007.zip"), plain);
        SealFile(path("File0007.zip"), path("File0007.dat"), key);

        const QByteArray sealed = test::readFileBytes(path("File0007.dat"));
        EXPECT_TRUE(LooksSealed(sealed));
        EXPECT_TRUE(IsSealedFile(path("File0007.dat")));
        // One chunk per 64 KiB begun; an empty file still has its final chunk.
        const qint64 chunks = size == 0 ? 1 : (size + kChunk - 1) / kChunk;
        // For 3 * kChunk + 5 the division rounds up to 4 chunks, so sealing adds kStart + 68
        // bytes; for size 0 it adds kStart + 17.
        EXPECT_EQ(sealed.size(), kStart + size + chunks * kTag);
        // Short contents are skipped: an empty needle is found in any byte array, and a single
        // byte can turn up by chance.
        if (size >= 64) {
            EXPECT_FALSE(sealed.contains(plain.left(64))) << "the content shows through";
        }

        OpenSealedFile(path("File0007.dat"), path("File0007.opened"), key);
        EXPECT_EQ(test::readFileBytes(path("File0007.opened")), plain);
        EXPECT_EQ(files(), QStringList({"File0007.dat", "File0007.opened", "File0007.zip"}));
        for (const QString& name : files())
            QFile::remove(path(name));
    }
}

TEST_F(SealedDataFileTest, SealingAndOpeningInPlaceReplaceTheFileOnlyWhenDone)
{
    // This makes three chunks. Source and target are the same file, so the source has to stay
    // readable until its last chunk has been read.
    const QByteArray plain = noise(2 * kChunk + 100);
    test::writeFileBytes(path("File0007.dat"), plain);
    SealFile(path("File0007.dat"), path("File0007.dat"), key);
    EXPECT_TRUE(IsSealedFile(path("File0007.dat")));
    OpenSealedFile(path("File0007.dat"), path("File0007.dat"), key);
    EXPECT_EQ(test::readFileBytes(path("File0007.dat")), plain);
    EXPECT_EQ(files(), QStringList{"File0007.dat"});
}

TEST_F(SealedDataFileTest, AFileThatIsNotExactlyWhatWasSealedIsRefusedAndNothingIsWritten)
{
    const QByteArray plain = noise(3 * kChunk + 1000);
    const QByteArray sealed = sealBytes(plain, key);
    // A full chunk takes 65536 + 17 = 65553 bytes once sealed. Three of them are followed by a
    // short final one of 1017 bytes, and the cuts below rely on this layout.
    const qint64 full = kChunk + kTag;
    ASSERT_EQ(sealed.size(), kStart + 3 * full + 1000 + kTag);
    const auto flipped = [&](qint64 at) {
        QByteArray bytes = sealed;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return bytes;
    };
    const auto chunk = [&](int n) { return sealed.mid(kStart + n * full, full); };
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    };
    // The expected message depends on where the damage falls in the chunk layout. An "x" after the
    // short last chunk is read as part of it, 1018 bytes instead of 1017, so the check fails as
    // with a wrong key; after a last chunk that is exactly full it lies beyond that chunk and has
    // its own message. With the last chunk removed, the three left are all intact, and only the
    // missing final one shows the loss. Flipping the low bit of version 1 gives the 0 in the
    // message.
    const Case cases[] = {
        {"one byte flipped in the middle", flipped(sealed.size() / 2), "another key"},
        {"one byte flipped in the last tag", flipped(sealed.size() - 1), "another key"},
        {"truncated inside a chunk", sealed.left(sealed.size() - 100), "another key"},
        {"cut to its header", sealed.left(kStart), "truncated"},
        {"cut inside its header", sealed.left(20), "truncated"},
        {"the last chunk removed", sealed.left(kStart + 3 * full), "truncated"},
        {"two chunks swapped", sealed.left(kStart) + chunk(1) + chunk(0) + sealed.mid(kStart + 2 * full),
         "another key"},
        {"a chunk repeated", sealed.left(kStart + full) + chunk(0) + sealed.mid(kStart + full), "another key"},
        {"bytes after a short last chunk", sealed + "x", "another key"},
        {"bytes after a full last chunk", sealBytes(noise(kChunk), key) + "x", "after its last chunk"},
        {"magic changed", flipped(2), "not a sealed file"},
        {"version changed", flipped(SealedFormat::kMagicSize), "unknown format (version 0)"},
        {"stream header changed", flipped(SealedFormat::kPrefixSize + 3), "another key"},
        {"empty", QByteArray(), "not a sealed file"},
        {"sealed with another key", sealBytes(plain, NewLinkKey()), "another key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFileBytes(path("File0007.dat"), c.bytes);
        try {
            OpenSealedFile(path("File0007.dat"), path("File0007.zip"), key);
            ADD_FAILURE() << "opened";
        } catch (const SealRefused& refusal) {
            EXPECT_TRUE(refusal.text().contains(c.says)) << qPrintable(refusal.text());
        }
        // The flip in the middle falls in the second chunk, with a sound first chunk before it.
        // Even then no output may remain, neither under the target name nor under a temporary one.
        EXPECT_EQ(files(), QStringList{"File0007.dat"}) << "something of it was written";
        EXPECT_EQ(test::readFileBytes(path("File0007.dat")), c.bytes);
    }
}

TEST_F(SealedDataFileTest, TheMagicTellsASealedFileFromAnArchiveAndAScrambledFile)
{
    test::writeFileBytes(path("File0007.dat"), "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|1\r\n");
    ScrambleDataFile(path("File0007.dat"));
    EXPECT_FALSE(IsSealedFile(path("File0007.dat")));
    test::RecordingPause pause;
    test::writeFileBytes(path("File0007.dat"), "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|1\r\n");
    PackDataFile(pause, path("File0007.dat"), false);
    EXPECT_FALSE(IsSealedFile(path("File0007.dat")));
    EXPECT_FALSE(IsSealedFile(path("missing.dat")));
    // The magic alone decides: all of its bytes are needed, but no version or stream header has to
    // follow.
    EXPECT_FALSE(LooksSealed(QByteArray(SealedFormat::kMagic, SealedFormat::kMagicSize - 1)));
    EXPECT_TRUE(LooksSealed(QByteArray(SealedFormat::kMagic, SealedFormat::kMagicSize)));
}

TEST_F(SealedDataFileTest, APackedFileSealedOnItsWayIntoPlaceOpensToTheArchiveOfTheDataFile)
{
    const QByteArray content = "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Zones|STATUS|D\r\n#|N|North\r\n";
    struct Case {
        const char* what;
        std::function<void(const QString&)> pack;
    };
    test::RecordingPause pause;
    const Case cases[] = {
        {"PackDataFile", [&](const QString& file) {
             test::writeFileBytes(file, content);
             PackDataFile(pause, file, true, &key);
         }},
        {"DataFilePacker", [&](const QString& file) {
             DataFilePacker packer(pause, file, true, key);
             packer.begin();
             packer.write(content);
             packer.finish();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("File0007.dat");
        c.pack(file);
        EXPECT_TRUE(IsSealedFile(file));
        EXPECT_EQ(files(), QStringList{"File0007.dat"});

        // With false as the last argument an unsealed file would be refused, so getting past this
        // call also shows that the file came sealed.
        OpenReceivedDataFile(file, key, false);
        EXPECT_FALSE(IsSealedFile(file));
        // Packing is undone in reverse order. The path UnpackDataFile returns is not the data
        // file's own, so removing it leaves the data in place. That data is still scrambled, and
        // scrambling it a second time restores the content.
        QFile::remove(UnpackDataFile(pause, file));
        ScrambleDataFile(file);
        EXPECT_EQ(test::readFileBytes(file), content);
        QFile::remove(file);
    }
}

TEST_F(SealedDataFileTest, AReceivedFileIsOpenedPassedOrRefusedByTheTasksKey)
{
    const QByteArray archive = "PK\x03\x04 an archive as it comes";
    const QByteArray sealed = sealBytes(archive, key);
    enum class Outcome { Opened, Passed, Refused };
    struct Case {
        const char* what;
        QByteArray received;
        bool withKey;
        bool allowUnsealed;
        Outcome outcome;
    };
    // The allowUnsealed flag matters only for unsealed files: one sealed with another key is
    // refused in spite of it, and a sealed file is refused, not passed on, when the task has no
    // key.
    const Case cases[] = {
        {"sealed, task with the key", sealed, true, false, Outcome::Opened},
        {"sealed, unsealed allowed too", sealed, true, true, Outcome::Opened},
        {"sealed, task without a key", sealed, false, false, Outcome::Refused},
        {"sealed with another key", sealBytes(archive, NewLinkKey()), true, true, Outcome::Refused},
        {"unsealed, task with a key", archive, true, false, Outcome::Refused},
        {"unsealed, allowed", archive, true, true, Outcome::Passed},
        {"unsealed, task without a key", archive, false, false, Outcome::Passed},
        {"empty, task without a key", QByteArray(), false, false, Outcome::Passed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("File0007.zip");
        test::writeFileBytes(file, c.received);
        const std::optional<LinkKey> taskKey = c.withKey ? std::optional<LinkKey>(key) : std::nullopt;
        if (c.outcome == Outcome::Refused) {
            EXPECT_THROW(OpenReceivedDataFile(file, taskKey, c.allowUnsealed), SealRefused);
            EXPECT_EQ(test::readFileBytes(file), c.received);
        } else {
            OpenReceivedDataFile(file, taskKey, c.allowUnsealed);
            EXPECT_EQ(test::readFileBytes(file), c.outcome == Outcome::Opened ? archive : c.received);
        }
        EXPECT_EQ(files(), QStringList{"File0007.zip"});
    }
}

TEST_F(SealedDataFileTest, ASoundSealedFileThatCannotBeWrittenOpenIsNotRefused)
{
    // Written before the limit applies, because the sealed file is itself larger than 64 KiB. Its
    // content is 200 KiB, so writing it open cannot finish under the limit.
    test::writeFileBytes(path("File0007.dat"), sealBytes(noise(200 * 1024), key));
    // The outcome of the body comes back as flags and a text, so a prefix carries the type of the
    // exception: "write failed: " means the output had no room, while "refused: " would blame a
    // sound file.
    const test::LimitedRun full = test::RunWithFileSizeLimit(64 * 1024, [&] {
        try {
            OpenSealedFile(path("File0007.dat"), path("File0007.zip"), key);
        } catch (const UnpackWriteFailed& failure) {
            throw Error("write failed: " + failure.text());
        } catch (const SealRefused& refusal) {
            throw Error("refused: " + refusal.text());
        }
    });
    ASSERT_FALSE(full.crashed);
    EXPECT_TRUE(full.raised);
    EXPECT_TRUE(full.text.startsWith("write failed: ")) << qPrintable(full.text);
    EXPECT_EQ(files(), QStringList{"File0007.dat"});
}

} // namespace
} // namespace vantreo

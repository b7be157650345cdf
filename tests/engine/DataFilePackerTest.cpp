/*
 * Compares DataFilePacker, which takes the content piece by piece, with PackDataFile, which packs
 * a finished file. The order of calls is begin, any number of writes, then finish, and the archive
 * must match PackDataFile's byte for byte apart from the packing times. A packer destroyed before
 * finish, or finished without begin, must leave no file behind.
 */
#include "EngineTestSupport.h"
#include "engine/DataFileArchive.h"
#include "engine/DataFilePacker.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

// The archive's bytes with the entry's modification time and date (local and
// central header) blanked: the only fields that depend on when it was packed.
QByteArray withoutTimes(QByteArray zip)
{
    // An archive cannot be shorter than its 22-byte end record, so the offsets below would be
    // negative.
    if (zip.size() < 22)
        return zip;
    // Reads four bytes, lowest first. The quint8 casts stop a byte of 0x80 or more from being
    // sign-extended and spoiling the higher bits.
    const auto u32 = [&zip](qsizetype at) {
        return quint32(quint8(zip[at])) | quint32(quint8(zip[at + 1])) << 8 | quint32(quint8(zip[at + 2])) << 16 |
               quint32(quint8(zip[at + 3])) << 24;
    };
    // Assumes an archive without a comment, where the end record is the last 22 bytes; its field
    // at 16 holds the offset of the central header.
    const qsizetype end = zip.size() - 22;
    const qsizetype central = u32(end + 16);
    for (qsizetype at : {qsizetype(10), central + 12})
        if (at + 4 <= zip.size())
            zip.replace(at, 4, QByteArray(4, '\0'));
    return zip;
}

// Lines are 46 to 49 bytes long, so 60000 of them make nearly 3 MB. The numbers vary from line to
// line, so the text is not one repeated block.
QByteArray sampleText(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "#|STK" + QByteArray::number(i).rightJustified(7, '0') + "|Item " + QByteArray::number(i * 37 % 1000) +
                "|" + QByteArray::number(i % 97) + ".50|03/15/2024 10:30:00\r\n";
    return text;
}

TEST(DataFilePacker, PacksTheSameArchiveAsPackDataFile)
{
    const struct {
        const char* name;
        QByteArray content;
        bool scramble;
    } cases[] = {{"empty", {}, false},
                 {"one line", "DB|B|TABLE|MAS_STORE_ZON\r\n", false},
                 {"several chunks", sampleText(60000), false},
                 {"several chunks, scrambled", sampleText(60000), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two folders allow the same file name on both sides, which matters because the name is
        // stored in the archive and is part of the comparison.
        QTemporaryDir streamed, packed;
        const QString name = "/File0007.dat";
        {
            // The block ends the packer's life before the result is read. Piece sizes run 1, 10,
            // 37, 118 and so on, with the last cut at the end of the content. For the empty case
            // the loop does not run, and finish must still produce an archive.
            test::RecordingPause pause;
            DataFilePacker packer(pause, streamed.path() + name, c.scramble);
            packer.begin();
            // Pieces of uneven size, as the sections arrive.
            for (qsizetype at = 0, step = 1; at < c.content.size(); at += step, step = step * 3 + 7)
                packer.write(c.content.mid(at, step));
            packer.finish();
        }
        test::writeFileBytes(packed.path() + name, c.content);
        test::RecordingPause pause;
        PackDataFile(pause, packed.path() + name, c.scramble);

        const QByteArray ours = test::readFileBytes(streamed.path() + name);
        ASSERT_FALSE(ours.isEmpty());
        // Hex keeps a failure message readable, as the archives are binary.
        EXPECT_EQ(withoutTimes(ours).toHex(), withoutTimes(test::readFileBytes(packed.path() + name)).toHex());
        EXPECT_EQ(QDir(streamed.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"File0007.dat"});

        // Unpacked (and unscrambled), it is the content written.
        QFile::remove(UnpackDataFile(pause, streamed.path() + name));
        // Unpacking returns the content as stored, so the scrambled case needs this second step.
        if (c.scramble)
            ScrambleDataFile(streamed.path() + name);
        EXPECT_EQ(test::readFileBytes(streamed.path() + name), c.content);
    }
}

TEST(DataFilePacker, LeavesNothingWhenNotFinishedOrNeverBegun)
{
    QTemporaryDir dir;
    test::RecordingPause pause;
    {
        DataFilePacker packer(pause, dir.path() + "/File0007.dat", true);
        packer.begin();
        packer.write(sampleText(20000));
        // The packer goes out of scope here with data written but no finish, so its destructor has
        // to clean up.
        EXPECT_TRUE(packer.begun());
    }
    {
        DataFilePacker packer(pause, dir.path() + "/File0007.dat", false);
        EXPECT_FALSE(packer.begun());
        packer.finish();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace vantreo

/*
 * Exercises packing a data file into a zip, unpacking a received one and the scrambling that can
 * go with it. PackDataFile replaces the .dat file by an archive of the same name, scrambling the
 * content first if asked. UnpackDataFile moves the received file to a .zip name beside it, writes
 * the entry under the .dat name and returns the archive's path; the content stays scrambled until
 * ScrambleDataFile is called. The failure tests check that an Error is raised, that the input
 * survives unchanged and that no partial or temporary file is left.
 */
#include "EngineTestSupport.h"
#include "FileSizeLimit.h"
#include "engine/DataFileArchive.h"
#include "shell/Error.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <utility>

namespace vantreo {
namespace {

// A text header line followed by all 256 byte values sixteen times over, so zeros and line ends
// inside the data would expose any text-mode handling. The tests also rely on it starting with
// "DB|".
QByteArray sampleBytes()
{
    QByteArray bytes = "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|5|RECORDNO|2|CAPTION|Store Zone|STATUS|D\r\n";
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>(i % 256);
    return bytes;
}

// Gives the program's standard output as text, or an empty string if it cannot start, which then
// fails the caller's check. Tests that compare binary content read the process output themselves,
// as the conversion to text could alter the bytes.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// An archive with the given entries (name, content), Deflate at the highest level.
void writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    // ZIP_TRUNCATE discards whatever is at the path, so the same file can be written again in a
    // loop.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(zip, nullptr);
    // Binding by reference is required: with a last argument of 0 the source does not copy or own
    // the buffer, and libzip reads it only in zip_close, so the content has to outlive this loop.
    for (const auto& [name, content] : entries) {
        zip_source_t* source =
            zip_source_buffer(zip, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        // ZIP_FL_ENC_RAW leaves the name's bytes as given, which lets tests plant names such as
        // "..\x.dat".
        const zip_int64_t index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

void writeZip(const QString& path, const QByteArray& entryName, const QByteArray& content)
{
    writeZip(path, {{entryName, content}});
}

// Bytes Deflate cannot shrink.
QByteArray noiseBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    // A fixed seed gives the same bytes on each run, so sizes and comparisons are repeatable.
    quint32 state = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte of the state, because the low bits of such a generator repeat
        // quickly; the lowest one simply alternates.
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Sets the uncompressed size that the local and the central header of the
// archive's only entry declare.
void understateSize(QByteArray& archive, quint32 size)
{
    // Writes the size with its lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00. The field
    // lies 22 bytes into the local header, which starts the file, and 24 bytes into the central
    // one.
    auto put = [&](qsizetype at) {
        for (int b = 0; b < 4; ++b)
            archive[at + b] = static_cast<char>((size >> (8 * b)) & 0xFF);
    };
    ASSERT_TRUE(archive.startsWith("PK\x03\x04"));
    put(22);
    const qsizetype central = archive.indexOf(QByteArray("PK\x01\x02"));
    ASSERT_GT(central, 0);
    put(central + 24);
}

// The data file sits in a subfolder, so an entry named "../x.dat" would land in the temporary
// directory, where tests can look for it. The members must stay in this order, since folder is
// built from dir and dataFile from folder.
class DataFileArchiveTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder + "/" + name; }

    QTemporaryDir dir;
    QString folder = dir.path() + "/Data";
    QString dataFile = folder + "/File0007.dat";
    test::RecordingPause pause;

    void SetUp() override { QDir().mkpath(folder); }
};

TEST_F(DataFileArchiveTest, APackedFileIsAZipWithOneEntryUnderItsOwnName)
{
    test::writeFileBytes(dataFile, sampleBytes());
    PackDataFile(pause, dataFile, false);
    // The archive has taken the data file's name, and no .zip or temporary file remains beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"File0007.dat"}));
    const QStringList listing = run("unzip", {"-Z1", dataFile}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(listing, QStringList({"File0007.dat"}));
    EXPECT_TRUE(run("unzip", {"-l", dataFile}).contains("1 file"));
    EXPECT_TRUE(run("unzip", {"-v", dataFile}).contains("Defl:X")); // Deflate, highest level
    QProcess unzip;
    unzip.start("unzip", {"-p", dataFile});
    unzip.waitForFinished(30000);
    EXPECT_EQ(unzip.readAllStandardOutput(), sampleBytes());
}

TEST_F(DataFileArchiveTest, ScrambledThenPackedUnpacksAndUnscramblesToTheOriginal)
{
    test::writeFileBytes(dataFile, sampleBytes());
    PackDataFile(pause, dataFile, true);
    QProcess unzip;
    unzip.start("unzip", {"-p", dataFile});
    unzip.waitForFinished(30000);
    const QByteArray entry = unzip.readAllStandardOutput();
    // Scrambling keeps the length, so a scrambled file cannot be told by its size.
    EXPECT_EQ(entry.size(), sampleBytes().size());
    EXPECT_FALSE(entry.startsWith("DB|")); // the receiver tells a scrambled file by its first line

    const QString archive = UnpackDataFile(pause, dataFile);
    EXPECT_EQ(archive, path("File0007.zip"));
    EXPECT_TRUE(QFile::exists(archive)); // the received archive stays
    // Scrambling is its own inverse, so the call that hides the content also restores it.
    ScrambleDataFile(dataFile);
    QFile unpacked(dataFile);
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    EXPECT_EQ(unpacked.readAll(), sampleBytes());
}

TEST_F(DataFileArchiveTest, AnEmptyDataFilePacksIntoOneEmptyEntry)
{
    test::writeFileBytes(dataFile, {});
    PackDataFile(pause, dataFile, true);
    UnpackDataFile(pause, dataFile);
    // Needed besides the size check, because QFileInfo reports size 0 for a missing file as well.
    EXPECT_TRUE(QFile::exists(dataFile));
    EXPECT_EQ(QFileInfo(dataFile).size(), 0);
}

TEST_F(DataFileArchiveTest, EntriesThatWouldLeaveTheFolderAreRefused)
{
    // The names cover a parent step, a subfolder, an absolute path, a backslash, a drive prefix
    // and a bare "..". The last one stays in the folder but is the name the received archive is
    // moved to, so writing that entry would overwrite the archive being read.
    for (const QByteArray& name : {QByteArray("../x.dat"), QByteArray("sub/x.dat"), QByteArray("/tmp/x.dat"),
                                   QByteArray("..\\x.dat"), QByteArray("C:x.dat"), QByteArray(".."),
                                   QByteArray("File0007.zip")}) {
        writeZip(dataFile, name, "planted");
        try {
            UnpackDataFile(pause, dataFile);
            FAIL() << name.constData();
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains("Refused archive")) << e.text().toStdString();
        }
        EXPECT_FALSE(QFile::exists(dir.path() + "/x.dat")) << name.constData();
        EXPECT_FALSE(QFile::exists("/tmp/x.dat")) << name.constData();
        // Directories are listed too, so a "sub" folder created before the refusal would be
        // noticed.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList({"File0007.zip"}))
            << name.constData();
        // The next name has to start from an empty folder.
        QFile::remove(path("File0007.zip"));
    }
}

TEST_F(DataFileArchiveTest, ADamagedArchiveRaisesAndTheReceivedFileStays)
{
    // Not an archive at all, and an archive whose compressed data was hit.
    test::writeFileBytes(dataFile, sampleBytes());
    PackDataFile(pause, dataFile, false);
    QFile packed(dataFile);
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    QByteArray damaged = packed.readAll();
    packed.close();
    // The local header takes 30 bytes and the name 12, so bytes 60 to 79 lie beyond both. XOR with
    // a non-zero value changes each of them.
    for (qsizetype i = 60; i < 80; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);

    // Both kinds of damage must give the same message, though the second archive still has intact
    // headers and fails only when its data is read.
    for (const QByteArray& received : {QByteArray("this is no zip archive\r\n"), damaged}) {
        test::writeFileBytes(dataFile, received);
        try {
            UnpackDataFile(pause, dataFile);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().startsWith("Damaged archive " + path("File0007.zip"))) << e.text().toStdString();
        }
        QFile kept(path("File0007.zip"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), received);
        EXPECT_FALSE(QFile::exists(dataFile)); // no half-written data file
    }
}

TEST_F(DataFileArchiveTest, APackingFailureKeepsTheDataFileAsItWas)
{
    test::writeFileBytes(dataFile, sampleBytes());
    // A directory of that name blocks the archive. Since scrambling is asked for, the final
    // comparison also shows that the data file is not left scrambled.
    QDir().mkpath(path("File0007.zip")); // the archive cannot be written
    EXPECT_THROW(PackDataFile(pause, dataFile, true), Error);
    QFile kept(dataFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), sampleBytes());
}

TEST_F(DataFileArchiveTest, AFullDiskRaisesAndKeepsTheDataFileAsItWas)
{
    // Scrambling fails first, or (not scrambled) writing the archive does.
    const QByteArray bytes = noiseBytes(20000);
    for (const bool scramble : {true, false}) {
        SCOPED_TRACE(scramble);
        test::writeFileBytes(dataFile, bytes);
        // The 20000 noise bytes exceed the 4096 byte limit both as a scrambled copy and as a zip,
        // because Deflate cannot shrink them. The failure has to arrive as an Error and not end
        // the process.
        const test::LimitedRun outcome = test::RunWithFileSizeLimit(4096, [&] { PackDataFile(pause, dataFile, scramble); });
        EXPECT_TRUE(outcome.raised) << "crashed: " << outcome.crashed;
        EXPECT_EQ(test::readFileBytes(dataFile), bytes);
        // Hidden files are included so that a leftover temporary file with a leading dot is
        // caught.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"File0007.dat"}));
    }
}

TEST_F(DataFileArchiveTest, OnlyTheEntryNamedLikeTheDataFileIsWritten)
{
    // Names are compared without regard to case, and the result gets the data file's own spelling.
    // The "../x.dat" entry is skipped here and does not lead to a refusal, as it does when it is
    // the sole entry.
    writeZip(dataFile, {{"other.dat", "other"}, {"../x.dat", "planted"}, {"FILE0007.DAT", "mine"}});
    UnpackDataFile(pause, dataFile);
    EXPECT_EQ(test::readFileBytes(dataFile), "mine");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"File0007.dat", "File0007.zip"}));
    EXPECT_FALSE(QFile::exists(dir.path() + "/x.dat"));
}

TEST_F(DataFileArchiveTest, ARenamedDataFileUnpacksUnderTheReceivedName)
{
    // Sent as File0003_20240315.dat, received under a file endpoint's own name.
    writeZip(dataFile, "File0003_20240315.dat", sampleBytes());
    // With a single entry the name need not match; the content goes to the path that was passed
    // in.
    UnpackDataFile(pause, dataFile);
    EXPECT_EQ(test::readFileBytes(dataFile), sampleBytes());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"File0007.dat", "File0007.zip"}));
}

TEST_F(DataFileArchiveTest, AnEntryThatExpandsPastTheLimitsIsRefusedBeforeItFillsTheDisk)
{
    // The limits are scaled down so that the archives stay small: any ratio up
    // to 64 KiB, beyond that 100 times the compressed size, never past 1 MiB.
    ExtractionLimits limits;
    limits.alwaysAllowed = 64 * 1024;
    limits.ceiling = 1024 * 1024;
    const QByteArray zeros(4 * 1024 * 1024, '\0'); // compresses about 1000 times

    // Kept outside the data folder so that the folder listings below do not include it.
    const QString scratch = dir.path() + "/scratch.zip";
    auto archiveOf = [&](const QByteArray& content) {
        writeZip(scratch, "File0007.dat", content);
        return test::readFileBytes(scratch);
    };
    QByteArray lying = archiveOf(zeros);
    // Both headers now claim 1000 bytes for 4 MiB of zeros, so a check of the declared size alone
    // would let this archive through.
    understateSize(lying, 1000);
    struct Case {
        const char* name;
        QByteArray archive;
        bool refused;
    };
    // Each case meets a different limit. The zeros shrink to roughly 4 KiB, and 100 times that is
    // far below 4 MiB. The noise hardly shrinks, so its ratio is harmless and the one byte above 1
    // MiB decides. The last case expands by much more than 100 times but ends at exactly 64 KiB,
    // which is still allowed.
    const Case cases[] = {
        {"a bomb", archiveOf(zeros), true},
        {"past the ceiling", archiveOf(noiseBytes(1024 * 1024 + 1)), true},
        {"a bomb that understates its size", lying, true},
        {"highly compressed but small", archiveOf(zeros.left(64 * 1024)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the output and the moved archive of the previous case, which would upset the
        // listing below.
        QFile::remove(dataFile);
        QFile::remove(path("File0007.zip"));
        test::writeFileBytes(dataFile, c.archive);
        if (!c.refused) {
            UnpackDataFile(pause, dataFile, limits);
            EXPECT_EQ(QFileInfo(dataFile).size(), 64 * 1024);
            continue;
        }
        try {
            UnpackDataFile(pause, dataFile, limits);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().startsWith("Refused archive " + path("File0007.zip"))) << e.text().toStdString();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"File0007.zip"}));
        EXPECT_EQ(test::readFileBytes(path("File0007.zip")), c.archive);
    }
}

TEST_F(DataFileArchiveTest, NotEnoughFreeSpaceSaysDiskFull)
{
    ExtractionLimits limits;
    // The cast comes before the shift because 1 << 62 does not fit an int. With such a reserve the
    // free space check fails on any machine, without filling a disk.
    limits.reserve = qint64(1) << 62; // more than any disk has free
    writeZip(dataFile, "File0007.dat", sampleBytes());
    try {
        UnpackDataFile(pause, dataFile, limits);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().startsWith("Cannot unpack " + path("File0007.zip") + ": disk full"))
            << e.text().toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"File0007.zip"}));
}

TEST_F(DataFileArchiveTest, AReceivedFileThatCannotBeMovedStaysUnchanged)
{
    test::writeFileBytes(dataFile, "received");
    // The directory takes the name the received file would move to, so unpacking fails before any
    // entry is read and the file keeps its .dat name.
    QDir().mkpath(path("File0007.zip")); // the copy cannot be made
    EXPECT_THROW(UnpackDataFile(pause, dataFile), Error);
    QFile kept(dataFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "received");
}

TEST_F(DataFileArchiveTest, ScramblingTwiceRestoresTheFile)
{
    QByteArray bytes(40, 'A');
    test::writeFileBytes(dataFile, bytes);
    ScrambleDataFile(dataFile);
    QFile once(dataFile);
    ASSERT_TRUE(once.open(QIODevice::ReadOnly));
    const QByteArray scrambled = once.readAll();
    once.close();
    // These sixteen bytes are inverted and nothing else: 'A' is 0x41 and becomes 0xBE. The cast to
    // quint8 is needed because ~'A' is a negative int.
    for (int i = 16; i < 32; ++i)
        EXPECT_EQ(static_cast<quint8>(scrambled[i]), static_cast<quint8>(~'A')) << i; // only inverted
    // The pattern repeats after 32 bytes, so equal input at offsets 0 and 32 gives equal output.
    EXPECT_EQ(scrambled.mid(32, 8), scrambled.mid(0, 8));
    ScrambleDataFile(dataFile);
    QFile twice(dataFile);
    ASSERT_TRUE(twice.open(QIODevice::ReadOnly));
    EXPECT_EQ(twice.readAll(), bytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"File0007.dat"}));
}

} // namespace
} // namespace vantreo

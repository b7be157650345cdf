/*
 * Exercises the text, date, cipher and file helpers against fixed expected values and against real
 * files. The text, date and cipher cases are plain calls, while the file cases that need a folder
 * create a temporary one of their own, so no test depends on what another left behind. Retry
 * behaviour is read back from a recording pause object, which shows how many waits were asked for
 * and how long each was. Disk trouble is provoked with a file size limit, a non-empty folder in
 * the way of a file, or the system's full device.
 */
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/FileWriter.h"
#include "shell/Helpers.h"
#include "shell/NameBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vantreo;
using namespace vantreo::test;

TEST(GetField, SplitsAtTheSeparatorAndAtLineBreaks)
{
    struct Case {
        const char* text;
        const char* separator;
        int index;
        const char* expected;
    };
    // A "\r\n" pair counts as one break, so "x\r\ny|z" has y at index 1 rather than an empty
    // field, while a lone "\r" or "\n" also ends a field. The separator is matched whole: the
    // single dash in "a-b->c" stays inside field 0. An index past the last field gives the same
    // empty string as a field that is empty, so a caller cannot tell indexes 2 and 4 of "a|b||c"
    // apart.
    const Case cases[] = {
        {"a|b||c", "|", 0, "a"},  {"a|b||c", "|", 1, "b"},   {"a|b||c", "|", 2, ""},
        {"a|b||c", "|", 3, "c"},  {"a|b||c", "|", 4, ""},    {"a|b|", "|", 1, "b"},
        {"a|b|", "|", 2, ""},     {"x\r\ny|z", "|", 0, "x"}, {"x\r\ny|z", "|", 1, "y"},
        {"x\ry\nz", "|", 2, "z"}, {"a->b->c", "->", 1, "b"}, {"a-b->c", "->", 0, "a-b"},
        {"abc", "", 0, "abc"},    {"", "|", 0, ""},          {"|", "|", 0, ""},
        {"|", "|", 1, ""},        {"||x", "|", 2, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetField(c.text, c.separator, c.index), c.expected) << c.text << " [" << c.index << "]";
}

TEST(TextHelpers, PadReplaceContainsAndHMS)
{
    // The stamp has 19 characters, so a width of 20 adds exactly one blank.
    EXPECT_EQ(PadRight("31/01/2024 10:00:00", 20, " "), "31/01/2024 10:00:00 ");
    // This text already has 21 characters; the width is a minimum, and longer text comes back
    // uncut.
    EXPECT_EQ(PadRight("31/01/2024 10:00:00 x", 20, " "), "31/01/2024 10:00:00 x");
    EXPECT_EQ(PadRight("ab", 5, "-"), "ab---");
    EXPECT_EQ(ReplaceChar("a|b|c", "|", "#"), "a#b#c");
    EXPECT_EQ(ReplaceChar("a|b", "|", "<>"), "a<>b");
    EXPECT_EQ(ReplaceChar("a\"b", "\"", ""), "ab");
    // Only a single character can be searched for, so "||" matches nothing and the text is
    // returned unchanged. The replacement has no such limit: it may be longer, like "<>", or empty
    // to delete the character.
    EXPECT_EQ(ReplaceChar("a||b", "||", "#"), "a||b");
    EXPECT_TRUE(Contains("File.dat", ".dat"));
    EXPECT_FALSE(Contains("File.DAT", ".dat"));
    EXPECT_EQ(SecondsToHMS(0), "00:00:00");
    EXPECT_EQ(SecondsToHMS(1800), "00:30:00");
    EXPECT_EQ(SecondsToHMS(3661), "01:01:01");
    // 360000 seconds are 100 hours: hours do not wrap into days at 24 and may grow beyond two
    // digits.
    EXPECT_EQ(SecondsToHMS(360000), "100:00:00");
}

TEST(DateHelpers, ReorderIntoEachRegionalOrder)
{
    const auto dayFirst = RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss");
    const auto monthFirst = RegionalSettings::fromFormats("M/d/yyyy", "h:mm:ss AP");
    const auto yearFirst = RegionalSettings::fromFormats("yyyy-MM-dd", "HH.mm.ss");
    // The input has the year first whatever the regional order is; the pattern decides where each
    // part goes.
    EXPECT_EQ(ReorderDateText(dayFirst, "dd/MM/yyyy", "2024/01/31"), "31/01/2024");
    // The digits are moved as text, not formatted again, so the pattern "M/d/yyyy" still yields
    // "01" and not "1".
    EXPECT_EQ(ReorderDateText(monthFirst, "M/d/yyyy", "2024/01/31"), "01/31/2024");
    EXPECT_EQ(ReorderDateText(yearFirst, "yyyy-MM-dd", "2024/01/31"), "2024-01-31");
    // A pattern field of an unknown letter contributes nothing, not even its separator.
    EXPECT_EQ(ReorderDateText(dayFirst, "dd/xx/yyyy", "2024/01/31"), "31/2024");
    // Only the date half is rearranged. The time half passes through with whatever separators it
    // came with, colons here and dots below.
    EXPECT_EQ(ReorderDateTimeText(dayFirst, "dd/MM/yyyy HH:mm:ss", "2024/01/31 23:59:58"), "31/01/2024 23:59:58");
    EXPECT_EQ(ReorderDateTimeText(yearFirst, "yyyy-MM-dd HH.mm.ss", "2024/01/31 23.59.58"), "2024-01-31 23.59.58");

    // The reordered text parses back in the regional format.
    EXPECT_EQ(dayFirst.parseDateTime("31/01/2024 23:59:58"), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58)));
    EXPECT_EQ(yearFirst.parseDate("2024-01-31"), QDate(2024, 1, 31));
}

TEST(DateHelpers, MonthDayYearForms)
{
    const auto dashes = RegionalSettings::fromFormats("yyyy-MM-dd", "HH.mm.ss");
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9));
    // The order is month, day, year even though these settings put the year first, but the
    // separator is still the regional dash.
    EXPECT_EQ(DateToMDY(dashes, moment.date()), "03-05-2024");
    // With a time attached the date takes slashes instead of the regional dash, while the time
    // keeps its regional dots.
    EXPECT_EQ(DateTimeToMDY(dashes, moment), "03/05/2024 07.08.09");
}

TEST(Cipher, RoundTripsEveryLengthWithTheDocumentedLength)
{
    EXPECT_EQ(EncryptText("", 1234), "");
    // Lengths 0 to 70 cover each remainder modulo 3 many times, including the empty text. The fill
    // characters run from code 33 to 122, so they stay printable ASCII and change with both
    // position and length.
    for (int n = 0; n <= 70; ++n) {
        QString plain;
        for (int i = 0; i < n; ++i)
            plain += QChar(char(33 + (i * 7 + n) % 90));
        const QString enciphered = EncryptText(plain, CipherKeys::kDatabasePasswordKey);
        const int rest = n % 3;
        // Each full group of three characters becomes four, and a rest of one or two becomes two
        // or three, with no padding added. For n = 70 that is 23 groups and a rest of 1: 92 + 2 =
        // 94.
        EXPECT_EQ(enciphered.size(), 4 * (n / 3) + (rest == 0 ? 0 : rest == 1 ? 2 : 3)) << n;
        for (QChar c : enciphered)
            EXPECT_TRUE(c.isLetterOrNumber() || c == '+' || c == '/') << n;
        EXPECT_EQ(DecryptText(enciphered, CipherKeys::kDatabasePasswordKey), plain) << n;
    }
    // Text outside ASCII must survive as well, since a password may hold accents or a currency
    // sign.
    const QString accents = QString::fromUtf8("päss wörd €");
    EXPECT_EQ(DecryptText(EncryptText(accents, 77), 77), accents);
    // A key that is off by one must not give the text back.
    EXPECT_NE(DecryptText(EncryptText("secret", 77), 78), "secret");
}

TEST(Cipher, StoredValuesStayReadable)
{
    // Pinned forms: changing the constants or the key would make stored passwords unreadable.
    EXPECT_EQ(EncryptText("quillomet", CipherKeys::kDatabasePasswordKey), "rIAa/EJMI4fw");
    EXPECT_EQ(DecryptText("rIAa/EJMI4fw", CipherKeys::kDatabasePasswordKey), "quillomet");
    // Eleven characters are three groups and a rest of two, hence 12 + 3 = 15 characters.
    EXPECT_EQ(EncryptText("ftp-Secret1", CipherKeys::kFtpPasswordKey), "ad6W9Z3jBDX5siN");
}

TEST(ScrambleFile, KeyShiftRuleAndTwiceRestores)
{
    QTemporaryDir dir;
    // With zero bytes as input the output is the bare key pattern, so the loop below can compare
    // it directly.
    QByteArray zeros(40, '\0');
    writeFileBytes(dir.path() + "/plain", zeros);
    const quint16 key = 0xA5C3;
    ScrambleFile(dir.path() + "/plain", dir.path() + "/once", key);
    QFile once(dir.path() + "/once");
    ASSERT_TRUE(once.open(QIODevice::ReadOnly));
    const QByteArray scrambled = once.readAll();
    ASSERT_EQ(scrambled.size(), 40);
    for (int i = 0; i < 40; ++i) {
        // The key moves right by one bit per byte and starts over every 32 bytes. For 0xA5C3, byte
        // 0 uses 0xC3 and becomes 0x3C, and byte 8 uses 0xA5 and becomes 0x5A. The key is widened
        // to int before the shift, so shifts of 16 and more are well defined.
        const quint8 expected = static_cast<quint8>(~((key >> (i % 32)) & 0xFF));
        EXPECT_EQ(static_cast<quint8>(scrambled[i]), expected) << i;
    }
    // From position 16 on within each 32 the shifted key is 0: plain inversion.
    EXPECT_EQ(static_cast<quint8>(scrambled[20]), 0xFF);
    // Byte 32 starts a new round and matches byte 0 again.
    EXPECT_EQ(static_cast<quint8>(scrambled[32]), static_cast<quint8>(~0xC3));

    ScrambleFile(dir.path() + "/once", dir.path() + "/twice", key);
    EXPECT_EQ(readFileText(dir.path() + "/twice").toUtf8(), zeros);
    EXPECT_THROW(ScrambleFile(dir.path() + "/missing", dir.path() + "/out", key), Error);
    // A missing source must be noticed without leaving an empty output file behind.
    EXPECT_FALSE(QFile::exists(dir.path() + "/out"));
}

TEST(ScrambleFile, AFileLongerThanOneBufferKeepsTheKeyInStep)
{
    // 100000 bytes: more than one read, and a last piece that is not a multiple of 32.
    QTemporaryDir dir;
    QByteArray bytes(100000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const QString file = dir.path() + "/File0007.dat";
    writeFileBytes(file, bytes);
    // Source and target are the same path, so the helper must not destroy the input before it has
    // been read.
    ScrambleFile(file, file, CipherKeys::kDataFileKey);
    // Scrambling the whole array in one call is the reference. If the key position started over at
    // a wrong place between two reads, the bytes after it would differ.
    EXPECT_EQ(readFileBytes(file), ScrambleBytes(bytes, CipherKeys::kDataFileKey));
    // Hidden entries are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"File0007.dat"}));
}

TEST(ScrambleFile, AFullDiskRaisesAndLeavesTheFileAsItWas)
{
    // Small files matter most: they fit in a write buffer, so only the close
    // can tell that the disk was full.
    for (const qsizetype size : {qsizetype(10000), qsizetype(200000)}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        QByteArray bytes(size, 'x');
        const QString file = dir.path() + "/File0007.dat";
        writeFileBytes(file, bytes);
        const LimitedRun outcome =
            RunWithFileSizeLimit(4096, [&] { ScrambleFile(file, file, CipherKeys::kDataFileKey); });
        EXPECT_TRUE(outcome.raised) << "crashed: " << outcome.crashed;
        // The message has to name the file the caller asked for, not some intermediate file.
        EXPECT_TRUE(outcome.text.startsWith("Cannot write " + file)) << outcome.text.toStdString();
        EXPECT_EQ(readFileBytes(file), bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"File0007.dat"}));
    }
}

TEST(FileWriter, ANoSpaceErrorSaysDiskFull)
{
    // The system's always-full device answers every write with ENOSPC.
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The second argument is the name used in messages; the error below shows it instead of the
    // device path.
    FileWriter writer("/dev/full", "File0007.dat");
    const QByteArray bytes(1000, 'x');
    try {
        // No close follows, so the write call itself has to report the error, even for only 1000
        // bytes.
        writer.write(bytes.constData(), bytes.size());
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "Cannot write File0007.dat: disk full");
    }
}

TEST(FileHelpers, RetriesWaitBetweenFailedAttemptsOnly)
{
    QTemporaryDir dir;
    RecordingPause pause;
    // A file that is already gone counts as deleted, and a missing source fails at once. Neither
    // is worth waiting for, so no pause is recorded.
    EXPECT_TRUE(DeleteFileRetry(pause, dir.path() + "/absent"));
    EXPECT_FALSE(CopyFileRetry(pause, dir.path() + "/absent", dir.path() + "/copy"));
    EXPECT_TRUE(pause.waits.empty());

    writeFileBytes(dir.path() + "/src", "new");
    // The old content is longer than the new one, so a copy that overwrote without truncating
    // would leave a visible tail.
    writeFileBytes(dir.path() + "/dst", "old old");
    EXPECT_TRUE(CopyFileRetry(pause, dir.path() + "/src", dir.path() + "/dst"));
    EXPECT_EQ(readFileText(dir.path() + "/dst"), "new");

    // A destination that cannot be replaced (a non-empty folder) fails three times.
    QDir().mkpath(dir.path() + "/locked/inner");
    EXPECT_FALSE(CopyFileRetry(pause, dir.path() + "/src", dir.path() + "/locked"));
    // Three attempts have two gaps between them; there is no wait after the last failure.
    EXPECT_EQ(pause.waits, std::vector<int>({1000, 1000}));

    RecordingFrontEnd frontEnd;
    pause.waits.clear();
    EXPECT_FALSE(DeleteFileOrWarn(pause, frontEnd, dir.path() + "/locked"));
    EXPECT_EQ(pause.waits.size(), 2u);
    EXPECT_EQ(frontEnd.errors, QStringList({"File Delete Denied.\n" + dir.path() + "/locked"}));
    EXPECT_TRUE(DeleteFileOrWarn(pause, frontEnd, dir.path() + "/dst"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/dst"));
}

TEST(FileHelpers, ANameThatIsNotUtf8IsCopiedSizedAndDeletedUnderItsOwnBytes)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    const QString source = LocalPathFromBytes(folder + "caf\xE9.dat");
    const QString copy = LocalPathFromBytes(folder + "copy\xFF.dat");
    writeFileBytes(dir.path() + "/plain", "content");
    // The file is created under a plain name and then renamed with raw bytes, because 0xE9
    // followed by a dot is not valid UTF-8.
    ASSERT_EQ(::rename((folder + "plain").constData(), (folder + "caf\xE9.dat").constData()), 0);
    RecordingPause pause;

    EXPECT_EQ(LocalFileSize(source), 7);
    EXPECT_TRUE(CopyFileRetry(pause, source, copy));
    // The check goes through the system call with the exact bytes, so it does not depend on how Qt
    // would decode the name.
    EXPECT_EQ(::access((folder + "copy\xFF.dat").constData(), F_OK), 0);
    EXPECT_EQ(LocalFileSize(copy), 7);
    EXPECT_TRUE(DeleteFileRetry(pause, source));
    EXPECT_TRUE(DeleteFileRetry(pause, copy));
    EXPECT_TRUE(pause.waits.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST(FileHelpers, ACopyThatCannotBeWrittenWholeLeavesNoPartialFile)
{
    QTemporaryDir dir;
    writeFileBytes(dir.path() + "/src", QByteArray(200000, 'x'));
    const LimitedRun outcome = RunWithFileSizeLimit(4096, [&] {
        RecordingPause pause;
        // A copy that reports success is turned into an error, so "not raised" below means that
        // the helper returned false.
        if (CopyFileRetry(pause, dir.path() + "/src", dir.path() + "/dst"))
            throw Error("copied");
    });
    EXPECT_FALSE(outcome.raised) << outcome.text.toStdString();
    EXPECT_FALSE(outcome.crashed);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/dst"));
}

TEST(FileHelpers, AppendLineAndLocalFileSize)
{
    QTemporaryDir dir;
    AppendLine(dir.path() + "/a/b/c.log", "one");
    AppendLine(dir.path() + "/a/b/c.log", "two");
    EXPECT_EQ(readFileText(dir.path() + "/a/b/c.log"), "one\r\ntwo\r\n");
    EXPECT_EQ(LocalFileSize(dir.path() + "/a/b/c.log"), 10);
    // Backslashes work as folder separators and the last part may be a wildcard; no match gives
    // -1, as the next check shows. The 10 bytes are two words of three letters, each with "\r\n".
    EXPECT_EQ(LocalFileSize(dir.path() + "\\a\\b\\*.log"), 10);
    EXPECT_EQ(LocalFileSize(dir.path() + "/a/b/*.dat"), -1);
    writeFileBytes(dir.path() + "/blocker", "x");
    EXPECT_THROW(AppendLine(dir.path() + "/blocker/x.log", "line"), Error);
}

/*
 * Reads small and very large files through DataFileLines and checks that each line comes out once
 * and that lineCount(), index() and linesLeft() agree with the lines read. Each case is written
 * twice, plain and scrambled, and has to give the same lines both ways. The cases aim at line
 * ends, the edges between read chunks, and lines reported as binary or too long.
 */
#include "TestSupport.h"
#include "exchange/DataFileLines.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

struct LinesCase {
    const char* name;
    QByteArray bytes;
    QStringList lines; // "<binary>" / "<too long>" stand for such lines
};

QByteArray header()
{
    return "DB|1|2\r\n";
}

// The reader reads in chunks of 1 MiB: these put a line end across the edge.
QByteArray filler(qsizetype upTo)
{
    // The header counts towards the length: header() + filler(chunk - 1) is chunk - 1 bytes, so a
    // CR after it is the last byte of the first chunk and an LF after that the first byte of the
    // second.
    return QByteArray(upTo - header().size(), 'x');
}

std::vector<LinesCase> cases()
{
    const qsizetype chunk = 1 << 20;
    const QByteArray longLine(DataFileLines::kMaxLineBytes + 1, 'y');
    // One byte over the limit. The line after it must still be read.
    return {
        {"every kind of line end", header() + "a\r\nb\rc\nd", {"DB|1|2", "a", "b", "c", "d"}},
        {"a last line end and empty lines", header() + "\n\r\n\r\n", {"DB|1|2", "", "", ""}},
        {"CR LF across the chunk edge", header() + filler(chunk - 1) + "\r\nz\r\n",
         {"DB|1|2", QString(filler(chunk - 1)), "z"}},
        {"a lone CR at the chunk edge", header() + filler(chunk - 1) + "\rz", {"DB|1|2", QString(filler(chunk - 1)), "z"}},
        {"a line longer than a chunk", header() + QByteArray(3 * chunk, 'q') + "\nend",
         {"DB|1|2", QString(QByteArray(3 * chunk, 'q')), "end"}},
        {"bytes above 127 kept as Latin-1", header() + "\xe9t\xe9\n", {"DB|1|2", QString::fromLatin1("\xe9t\xe9")}},
        {"a NUL byte", header() + QByteArray("a\0b\nc", 5), {"DB|1|2", "<binary>", "c"}},
        {"an overlong line", header() + longLine + "\nc", {"DB|1|2", "<too long>", "c"}},
    };
}

class DataFileLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Uses EXPECT throughout, because ASSERT needs a function that returns void.
QStringList readAll(const QString& path, bool unscramble, qint64* count, bool* scrambled)
{
    DataFileLines reader(path, "|", unscramble);
    *count = reader.lineCount();
    *scrambled = reader.scrambled();
    QStringList lines;
    DataFileLines::Line line;
    while (reader.next(line)) {
        EXPECT_EQ(reader.index(), lines.size());
        lines << (line.binary ? "<binary>" : line.tooLong ? "<too long>" : line.text);
    }
    EXPECT_EQ(reader.linesLeft(), 0);
    return lines;
}

} // namespace

TEST_P(DataFileLinesTest, ReadsEachLineOnceAndCountsThemAlike)
{
    const LinesCase& c = GetParam();
    QTemporaryDir dir;
    const QString plain = dir.path() + "/plain.dat";
    writeFileBytes(plain, c.bytes);
    // Shares its bytes with c.bytes until the non-const data() detaches it, so the case itself
    // stays plain.
    QByteArray maskedBytes = c.bytes;
    ScrambleBytesAt(maskedBytes.data(), maskedBytes.size(), 0, CipherKeys::kDataFileKey);
    const QString masked = dir.path() + "/masked.dat";
    writeFileBytes(masked, maskedBytes);

    qint64 count = 0;
    bool scrambled = true;
    EXPECT_EQ(readAll(plain, false, &count, &scrambled), c.lines);
    EXPECT_EQ(count, c.lines.size());
    EXPECT_FALSE(scrambled);

    // A scrambled file reads the same, asked for or found by its first line.
    for (bool unscramble : {true, false}) {
        EXPECT_EQ(readAll(masked, unscramble, &count, &scrambled), c.lines) << unscramble;
        EXPECT_EQ(count, c.lines.size());
        EXPECT_TRUE(scrambled);
    }
}

// Test names may hold only letters, digits and underscores, and must be unique: "CR LF across the
// chunk edge" becomes CR_LF_across_the_chunk_edge.
INSTANTIATE_TEST_SUITE_P(Cases, DataFileLinesTest, ::testing::ValuesIn(cases()), [](const auto& info) {
    return QString(info.param.name).replace(' ', '_').replace('-', '_').toStdString();
});

#include "engine/DataFileFormat.h"
#include "exchange/FirebirdImportTarget.h"
#include "exchange/ImportDataFile.h"
#include "exchange/ImportTarget.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/FrontEnd.h"
#include "exchange/ImportReader.h"
#include "exchange/RecordBinding.h"
#include "shell/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vantreo;

namespace {

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.path() + "/File0001.dat";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    file.close();
    return path;
}

// A section of two text blobs between other fields, records with and without
// text lines (one of them looks like a header), a bad count and a binary line.
QByteArray sampleFile()
{
    return "DB|B|TABLE|T_NOTES|FIELDNO|5|RECORDNO|5|CAPTION|Notes|STATUS|A\r\n"
           "FIELDNAME|N_CODE|N_TEXT|N_QTY|N_MEMO|N_DATE\r\n"
           "FIELDTYPE|VARCHAR|BLOB|DOUBLE|BLOB|TIMESTAMP\r\n"
           "FIELDSUBTYPE|0|1|0|1|0\r\n"
           "#|A1|2|1.5|0|\r\n"
           "first \"line\"\r\n"
           "DB|B|TABLE|NOT_A_HEADER\r\n"
           "#|A2|0|2e3|0|03/15/2024\r\n"
           "#|A3|x|1|0|\r\n"
           "#|A4|0|abc|0|\r\n"
           "#|A5|1|7|0|\r\n";
}

struct SeenLine {
    qint64 index;
    QByteArray bytes;
    int fields;
    bool bound;
    bool operator==(const SeenLine&) const = default;
};

std::vector<SeenLine> readAll(const QString& path, ImportReader::Limits limits)
{
    ImportReader reader(path, "|", false, limits);
    std::vector<SeenLine> seen;
    while (reader.next()) {
        const ReadRecord* record = reader.record();
        seen.push_back({reader.index(), reader.bytes().toByteArray(), int(reader.fieldCount()),
                        record && record->bound});
        EXPECT_EQ(reader.linesLeft(), reader.lineCount() - reader.index() - 1);
    }
    EXPECT_FALSE(reader.next());
    return seen;
}

} // namespace

// Every line comes once, in order, with its fields, whatever the chunks' size;
// a record and its text lines are never cut apart.
TEST(ImportReaderTest, ChunksOfAnySizeGiveTheSameLines)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, sampleFile());
    const std::vector<SeenLine> whole = readAll(path, {});
    ASSERT_EQ(whole.size(), 11u);
    EXPECT_EQ(whole[6].bytes, "DB|B|TABLE|NOT_A_HEADER");
    // A1 (two text lines, one with quotes) and A2 bound; A3 has no count, A4's
    // DOUBLE is text, bound as text; A5 announces a line past the end.
    EXPECT_TRUE(whole[4].bound);
    EXPECT_TRUE(whole[7].bound);
    EXPECT_FALSE(whole[8].bound);
    EXPECT_TRUE(whole[9].bound);
    EXPECT_FALSE(whole[10].bound);
    for (const int lines : {1, 2, 3, 5}) {
        SCOPED_TRACE(lines);
        ImportReader::Limits limits;
        limits.linesPerChunk = lines;
        limits.chunksInFlight = 1;
        EXPECT_EQ(readAll(path, limits), whole);
    }
}

// The bound values are those the target binds from the literals of the record.
TEST(ImportReaderTest, BoundValuesAreThoseOfTheLiterals)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, sampleFile());
    ImportReader reader(path, "|", false);
    const QStringList all = DataFile::ReadLines(path);
    while (reader.next()) {
        const ReadRecord* record = reader.record();
        if (!record || !record->bound)
            continue;
        const SectionDefinition& d = record->section->definition;
        qsizetype next = reader.index() + 1;
        const auto takeLines = [&](int count) {
            const QStringList lines = all.mid(next, count);
            next += lines.size();
            return lines;
        };
        const QString line = reader.text();
        const auto expected = BindRecordValues(
            RecordLiterals(d, DataFile::SplitFields(line, "|"), line.contains('"'), takeLines), DoubleColumns(d));
        ASSERT_TRUE(expected.has_value()) << line.toStdString();
        ASSERT_EQ(expected->size(), record->values.size());
        for (size_t i = 0; i < expected->size(); ++i) {
            const BoundValue& a = (*expected)[i];
            const BoundValue& b = record->values[i];
            EXPECT_EQ(int(a.kind), int(b.kind)) << line.toStdString() << " value " << i;
            EXPECT_EQ(a.number, b.number);
            EXPECT_EQ(a.scale, b.scale);
            EXPECT_EQ(a.real, b.real);
            EXPECT_EQ(a.text, b.text);
        }
    }
}

// Values of every kind, one field at a time, against the target's own binding.
TEST(ImportReaderTest, FieldsBindAsTheTargetBindsThem)
{
    const QStringList types = {"INTEGER", "DOUBLE", "VARCHAR", "DATE", "SMALLINT"};
    const QStringList values = {"", "0", "-12.50", "+7", "1e5", "1.5E-3", "0123456789012345678", "123456789012345678",
                                ".5", "5.", "1..2", "abc", "x\"y", QString::fromLatin1("\xe9\xa0"), " 1", "1 ", "-", "1e", "nan", "inf",
                                "99999999999999999999e999"};
    for (const QString& type : types) {
        ReaderSection section;
        section.definition = {"T", 1, {"C"}, {type}, {"0"}};
        ASSERT_TRUE(section.plan());
        for (const QString& value : values) {
            SCOPED_TRACE((type + " " + value).toStdString());
            const QByteArray field = value.toLatin1();
            std::vector<BoundValue> bound;
            const bool ok = BindRecordFields(section, {QByteArrayView("#"), QByteArrayView(field)},
                                             value.contains('"'), {}, bound);
            const auto expected = BindRecordValues(
                RecordLiterals(section.definition, {"#", value}, value.contains('"'), [](int) { return QStringList(); }),
                DoubleColumns(section.definition));
            ASSERT_EQ(ok, expected.has_value());
            if (!ok)
                continue;
            ASSERT_EQ(bound.size(), 1u);
            EXPECT_EQ(int(bound[0].kind), int((*expected)[0].kind));
            EXPECT_EQ(bound[0].number, (*expected)[0].number);
            EXPECT_EQ(bound[0].scale, (*expected)[0].scale);
            EXPECT_EQ(bound[0].real, (*expected)[0].real);
            EXPECT_EQ(bound[0].text, (*expected)[0].text);
        }
    }
}

// Fields are cut as SplitFields cuts the text, with any separator.
TEST(ImportReaderTest, FieldsAreCutAsTheTextIs)
{
    const QStringList lines = {"", "|", "a||b|", "a<>b<<>>c<>", QString::fromLatin1("\xe9|\xe8\xff"), "abc"};
    for (const QString& separator : {QString("|"), QString("<>"), QString(), QString(QChar(0x20ac))}) {
        const FieldSplitter splitter(separator);
        for (const QString& line : lines) {
            SCOPED_TRACE((separator + " " + line).toStdString());
            const QByteArray bytes = line.toLatin1();
            std::vector<FieldSpan> spans;
            const qsizetype count = splitter.split(bytes, spans);
            const QStringList expected = DataFile::SplitFields(line, separator);
            ASSERT_EQ(count, expected.size());
            for (qsizetype k = 0; k < count; ++k)
                EXPECT_EQ(QString::fromLatin1(bytes.mid(spans[k].at, spans[k].size)), expected[k]);
        }
    }
}

// Leaving a file half read (a stop, or the import failing) ends the reading
// thread, also while it waits for room in a full queue.
TEST(ImportReaderTest, LeavingMidFileEndsTheThread)
{
    QTemporaryDir dir;
    QByteArray bytes = "DB|B|TABLE|T|FIELDNO|1|RECORDNO|50000|CAPTION|x|STATUS|A\r\nFIELDNAME|C\r\nFIELDTYPE|VARCHAR\r\n"
                       "FIELDSUBTYPE|0\r\n";
    for (int i = 0; i < 50000; ++i)
        bytes += "#|" + QByteArray::number(i) + "\r\n";
    const QString path = writeFile(dir, bytes);
    for (const int taken : {0, 1, 100, 30000}) {
        ImportReader::Limits limits;
        limits.linesPerChunk = 64;
        limits.chunksInFlight = 2;
        ImportReader reader(path, "|", false, limits);
        for (int i = 0; i < taken; ++i)
            ASSERT_TRUE(reader.next());
        // The destructor stops and joins the thread.
    }
    EXPECT_THROW(ImportReader(dir.path() + "/Missing.dat", "|", false), Error);
}

namespace {

// Takes records until the given one, then asks to stop or fails otherwise than the import expects.
class FailingTarget final : public ImportTarget {
public:
    FailingTarget(int at, std::atomic_bool* stop) : at_(at), stop_(stop) {}
    void beginSection(QChar, const SectionDefinition&) override {}
    QStringList keyColumns() const override { return {"M_CODE"}; }
    void writeRecord(const std::vector<RecordLiteral>&) override { take(); }
    bool writeBound(const std::vector<BoundValue>&) override
    {
        take();
        return true;
    }
    void execute(const QString&) override {}
    void commitSection() override {}
    void rollbackSection() noexcept override { ++rollbacks; }
    void finishOnline(bool) override {}
    std::optional<StoreDescription> storeDescription(const QString&) override { return std::nullopt; }

    int records = 0;
    int rollbacks = 0;

private:
    void take()
    {
        if (++records < at_)
            return;
        if (!stop_)
            throw std::runtime_error("the target broke down");
        *stop_ = true;
    }

    int at_;
    std::atomic_bool* stop_;
};

// Many chunks of zone records, every third with a text line.
QByteArray longZoneFile(int records)
{
    QByteArray bytes = "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|5|RECORDNO|" + QByteArray::number(records) +
                       "|CAPTION|Store Zone|STATUS|D\r\n"
                       "FIELDNAME|M_CODE|M_DESC|M_NOTE|M_DATE_UPDATE|M_DATE_INSERT\r\n"
                       "FIELDTYPE|VARCHAR|VARCHAR|BLOB|TIMESTAMP|TIMESTAMP\r\n"
                       "FIELDSUBTYPE|0|0|1||\r\n";
    for (int i = 0; i < records; ++i) {
        const bool note = i % 3 == 0;
        bytes += "#|Z" + QByteArray::number(i) + "|Zone|" + (note ? "1" : "0") +
                 "|03/15/2024 10:30:00|03/16/2024 00:00:00\r\n";
        if (note)
            bytes += "a note\r\n";
    }
    return bytes;
}

} // namespace

// A stop request, or a failure the import does not expect, in the middle of a
// long file ends the import (and its reading thread) at once, everything undone.
TEST(ImportReaderTest, AStopOrAFailureMidFileEndsTheReadingToo)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, longZoneFile(60000));
    SystemClock clock;
    ThreadPause pause;
    NullFrontEnd frontEnd;
    AppContext context(dir.path() + "/vantreo", clock, pause, frontEnd);
    ImportSettings settings;
    settings.task = 1;
    settings.flagFile = dir.path() + "/flag";
    for (const int at : {1, 1000, 59999}) {
        SCOPED_TRACE(at);
        std::atomic_bool stop{false};
        FailingTarget stopping(at, &stop);
        EXPECT_THROW(ImportDataFile(context, stopping, path, settings, stop), ImportStopped);
        EXPECT_EQ(stopping.records, at);
        EXPECT_EQ(stopping.rollbacks, 1);

        std::atomic_bool noStop{false};
        FailingTarget failing(at, nullptr);
        EXPECT_THROW(ImportDataFile(context, failing, path, settings, noStop), std::runtime_error);
        EXPECT_EQ(failing.records, at);
        EXPECT_EQ(failing.rollbacks, 1);
    }
    // Read to its end, every record lands.
    std::atomic_bool stop{false};
    FailingTarget whole(1000000, &stop);
    const ImportSummary summary = ImportDataFile(context, whole, path, settings, stop);
    EXPECT_EQ(summary.records, 60000);
    EXPECT_EQ(whole.records, 60000);
}

#pragma once
#include "engine/BoundStatement.h"
#include "exchange/DataFileLines.h"
#include "exchange/RecordBinding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantreo {

// A record line as the reader prepared it: the section whose definition it
// followed and, when every value has an exact parameter form, the record's
// parameter values. The continuation lines of its text blobs are the lines
// after it (they are still handed over as lines).
struct ReadRecord {
    std::shared_ptr<const ReaderSection> section;
    bool bound = false;
    int textLines = 0; // continuation lines of a bound record: in the same chunk as it
    std::vector<BoundValue> values;
};

// Reads a data file on a thread of its own, ahead of the import: lines cut
// into fields and, for each record of a section whose definition it has,
// the record's parameter values. The lines come in chunks through a queue of
// a few chunks (memory stays flat whatever the file's size); the import takes
// them one by one with next(), in the file's order. A read error is raised by
// next() where the line that could not be read would have come. The thread
// ends with the reader: the destructor stops and joins it, whether the file
// was read to its end or not.
class ImportReader {
public:
    // A chunk holds the bound values of its records (some 50 bytes a field):
    // small chunks, few of them, keep the import's memory where it was.
    struct Limits {
        int linesPerChunk = 64;
        qsizetype bytesPerChunk = 128 * 1024;
        int chunksInFlight = 2;
    };

    // Opens the file and counts its lines (raises vantreo::Error as DataFileLines does).
    ImportReader(const QString& path, const QString& separator, bool unscramble, Limits limits);
    ImportReader(const QString& path, const QString& separator, bool unscramble)
        : ImportReader(path, separator, unscramble, Limits())
    {
    }
    ~ImportReader();
    ImportReader(const ImportReader&) = delete;
    ImportReader& operator=(const ImportReader&) = delete;

    qint64 lineCount() const { return lineCount_; }
    // Index of the current line (-1 before the first).
    qint64 index() const { return index_; }
    qint64 linesLeft() const { return lineCount_ - index_ - 1; }

    // Moves to the next line; false at the end of the file. Raises what the
    // reading of that line raised.
    bool next();

    // Counts the chunks taken: a line's views and its record stay valid while it does not change.
    qint64 chunkSerial() const { return chunkSerial_; }

    // The current line.
    bool binary() const { return line().binary; }
    bool tooLong() const { return line().tooLong; }
    QByteArrayView bytes() const;
    QString text() const;
    qsizetype fieldCount() const { return line().fieldCount; }
    QByteArrayView field(qsizetype k) const;
    // The fields as texts (a line that is binary or too long has none).
    QStringList fields() const;
    // Every field of the line, as views.
    const std::vector<QByteArrayView>& fieldViews() const;
    // The record prepared for the current line; null when the reader had no
    // section definition for it.
    const ReadRecord* record() const;

private:
    struct Line {
        qsizetype at = 0;
        qsizetype size = 0;
        qsizetype firstField = 0;
        qsizetype fieldCount = 0;
        int record = -1;
        int claimed = 0; // continuation lines taken by its record
        bool binary = false;
        bool tooLong = false;
    };
    struct Chunk {
        std::string bytes;
        std::vector<Line> lines;
        std::vector<FieldSpan> spans;
        std::vector<ReadRecord> records;
        size_t recordCount = 0;
        std::exception_ptr error; // raised after the lines
        bool last = false;
        // Field k of one of its lines; empty past the line's last field.
        QByteArrayView field(const Line& line, qsizetype k) const;
        void reset();
    };

    const Line& line() const { return chunk_->lines[at_]; }
    void produce();
    bool fill(Chunk& chunk);
    void interpret(Chunk& chunk, Line& line);
    void bindRecords(Chunk& chunk);

    DataFileLines lines_;
    FieldSplitter splitter_;
    const Limits limits_;
    const qint64 lineCount_;

    // The producer's side.
    std::shared_ptr<ReaderSection> section_;
    int claims_ = 0;           // continuation lines still to come for the last record
    std::vector<QByteArrayView> viewScratch_;
    std::vector<QByteArrayView> blobScratch_;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Chunk>> ready_;
    std::vector<std::unique_ptr<Chunk>> spare_;
    bool cancelled_ = false;

    // The consumer's side.
    std::unique_ptr<Chunk> chunk_;
    size_t at_ = 0;
    qint64 index_ = -1;
    qint64 chunkSerial_ = 0;
    mutable std::vector<QByteArrayView> views_;
    mutable qint64 viewsOf_ = -2;

    std::thread thread_;
};

} // namespace vantreo

/*
 * Reads a data file on a thread of its own and hands it over line by line, with record lines
 * already split and, where possible, bound to their section's fields. The reading thread fills
 * chunks of lines, follows headers and definitions to know each record's layout, and queues the
 * chunks; next() takes them in file order and gives used ones back for refilling. The mutex guards
 * the two chunk lists and the cancel flag, while a chunk itself belongs to one thread at a time.
 * Views handed out point into the current chunk and end when next() moves to another.
 */
#include "exchange/ImportReader.h"
#include "engine/DataFileFormat.h"

namespace vantreo {

namespace {

// Largest FIELDNO taken seriously (as the import reads a header).
constexpr int kMaxFieldCount = 32767;

bool is(QByteArrayView field, const char* marker) { return field == QByteArrayView(marker); }

} // namespace

// An index past the end gives an empty view, so interpret() can ask a short line for field 2
// without checking its length first.
QByteArrayView ImportReader::Chunk::field(const Line& line, qsizetype k) const
{
    if (k < 0 || k >= line.fieldCount)
        return QByteArrayView();
    const FieldSpan& span = spans[size_t(line.firstField + k)];
    return QByteArrayView(bytes.data() + line.at + span.at, span.size);
}

// The records stay allocated, with recordCount saying how many are in use, so a refilled chunk can
// use them again. Dropping `section` lets go of a definition that only old records held.
void ImportReader::Chunk::reset()
{
    for (size_t i = 0; i < recordCount; ++i) {
        records[i].section.reset();
        records[i].values.clear();
        records[i].bound = false;
    }
    recordCount = 0;
    bytes.clear();
    lines.clear();
    spans.clear();
    error = nullptr;
    last = false;
}

ImportReader::ImportReader(const QString& path, const QString& separator, bool unscramble, Limits limits)
    : lines_(path, separator, unscramble), splitter_(separator), limits_(limits), lineCount_(lines_.lineCount())
{
    // Started last, when the members it uses are set up; from here on lines_ belongs to that
    // thread, which is why the line count was taken before.
    thread_ = std::thread([this] { produce(); });
}

ImportReader::~ImportReader()
{
    {
        // Set under the mutex, so the reading thread cannot miss it between testing the flag and
        // going to sleep. A chunk in hand is finished before the flag is tested again, and join
        // waits for that.
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ImportReader::produce()
{
    for (bool more = true; more;) {
        std::unique_ptr<Chunk> chunk;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return cancelled_ || qsizetype(ready_.size()) < limits_.chunksInFlight; });
            if (cancelled_)
                return;
            if (!spare_.empty()) {
                chunk = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        try {
            if (!chunk)
                chunk = std::make_unique<Chunk>();
            chunk->reset();
            more = fill(*chunk);
        } catch (...) {
            // Lines read so far go first; next() raises the failure where the next line would be.
            if (!chunk) {
                chunk = std::make_unique<Chunk>();
            } else {
                try {
                    bindRecords(*chunk);
                } catch (...) {
                }
            }
            // The inner handler has ended by now, so this is the failure that stopped the reading
            // and not one from bindRecords().
            chunk->error = std::current_exception();
            chunk->last = true;
            more = false;
        }
        {
            const std::lock_guard lock(mutex_);
            ready_.push_back(std::move(chunk));
        }
        changed_.notify_all();
    }
}

bool ImportReader::fill(Chunk& chunk)
{
    DataFileLines::RawLine raw;
    for (;;) {
        if (claims_ == 0 && (qsizetype(chunk.lines.size()) >= limits_.linesPerChunk ||
                             qsizetype(chunk.bytes.size()) >= limits_.bytesPerChunk)) {
            bindRecords(chunk);
            return true;
        }
        if (!lines_.nextRaw(raw)) {
            chunk.last = true;
            bindRecords(chunk);
            return false;
        }
        Line line;
        line.at = qsizetype(chunk.bytes.size());
        line.size = raw.size;
        line.binary = raw.binary;
        line.tooLong = raw.tooLong;
        chunk.bytes.append(raw.bytes, size_t(raw.size));
        if (!raw.binary && !raw.tooLong) {
            line.firstField = qsizetype(chunk.spans.size());
            line.fieldCount = splitter_.split(QByteArrayView(raw.bytes, raw.size), chunk.spans);
        }
        chunk.lines.push_back(line);
        if (claims_ > 0) {
            --claims_; // a continuation line of the record before: not read as a line of its own
            continue;
        }
        if (!raw.binary && !raw.tooLong)
            interpret(chunk, chunk.lines.back());
    }
}

// Follows the section headers and definition lines as the import does, and
// prepares each record line.
void ImportReader::interpret(Chunk& chunk, Line& line)
{
    const auto field = [&](qsizetype k) { return chunk.field(line, k); };
    const auto text = [&](qsizetype k) {
        const QByteArrayView bytes = field(k);
        return QString::fromLatin1(bytes.data(), bytes.size());
    };
    const QByteArrayView marker = field(0);
    if (is(marker, DataFile::RecordMarker)) {
        if (!section_)
            return;
        ReaderSection& s = *section_;
        if (!s.frozen) {
            // The first record closes the definition: it is planned once, and definition lines
            // after it are ignored, since records handed to the other thread may already be using
            // it.
            s.frozen = true;
            if (!s.unusable)
                s.plan();
        }
        if (chunk.records.size() <= chunk.recordCount)
            chunk.records.emplace_back();
        line.record = int(chunk.recordCount++);
        ReadRecord& record = chunk.records[size_t(line.record)];
        // Each record shares its section, because the next header replaces section_ while earlier
        // records still need theirs.
        record.section = section_;
        record.bound = false;
        // One more than the definition's count because of the marker: 3 fields make 4 on the line.
        // Otherwise the record stays unbound and claims no lines.
        if (!s.planned || line.fieldCount != s.definition.fieldCount + 1)
            return;
        viewScratch_.clear();
        for (qsizetype k = 0; k < line.fieldCount; ++k)
            viewScratch_.push_back(field(k));
        qint64 wanted = 0;
        qint64 taken = 0;
        // A count running past the end of the file claims nothing, so the following lines are
        // still read as lines of their own.
        if (!TextBlobLineCounts(s.textBlobFields, viewScratch_, &wanted, &taken) || wanted > lines_.linesLeft())
            return;
        line.claimed = int(taken);
        claims_ = int(taken);
        record.textLines = int(taken);
        record.bound = true; // bound once the chunk is complete
    } else if (is(marker, DataFile::HeaderMarker) && is(field(2), DataFile::TableMarker)) {
        section_ = std::make_shared<ReaderSection>();
        ReaderSection& s = *section_;
        s.definition.table = text(3);
        bool fieldCountOk = false;
        bool recordCountOk = false;
        s.definition.fieldCount = text(5).toInt(&fieldCountOk);
        const qint64 recordCount = text(7).toLongLong(&recordCountOk);
        if (!fieldCountOk || !recordCountOk || s.definition.fieldCount < 1 ||
            s.definition.fieldCount > kMaxFieldCount || recordCount < 0) {
            s.definition.fieldCount = 0;
            s.unusable = true;
        }
    } else if (is(marker, DataFile::FieldNameMarker) || is(marker, DataFile::FieldTypeMarker) ||
               is(marker, DataFile::FieldSubTypeMarker)) {
        if (!section_ || section_->unusable || section_->frozen)
            return;
        ReaderSection& s = *section_;
        const int n = s.definition.fieldCount;
        if (line.fieldCount != n + 1) {
            s.unusable = true;
            return;
        }
        QStringList values;
        values.reserve(n);
        for (int k = 1; k <= n; ++k)
            values << text(k);
        if (is(marker, DataFile::FieldNameMarker))
            s.definition.names = values;
        else if (is(marker, DataFile::FieldTypeMarker))
            s.definition.types = values;
        else
            s.definition.subTypes = values;
    }
}

// Binds the records whose lines are all in the chunk.
void ImportReader::bindRecords(Chunk& chunk)
{
    for (size_t i = 0; i < chunk.lines.size(); ++i) {
        const Line& line = chunk.lines[i];
        if (line.record < 0)
            continue;
        ReadRecord& record = chunk.records[size_t(line.record)];
        if (!record.bound)
            continue;
        // Until now `bound` meant ready for binding; cleared first, it stays false on each early
        // exit below.
        record.bound = false;
        if (i + size_t(line.claimed) >= chunk.lines.size())
            continue; // its continuation lines are missing (the reading failed)
        blobScratch_.clear();
        bool readable = true;
        for (int c = 1; c <= line.claimed; ++c) {
            const Line& next = chunk.lines[i + size_t(c)];
            readable = readable && !next.binary && !next.tooLong;
            blobScratch_.push_back(QByteArrayView(chunk.bytes.data() + next.at, next.size));
        }
        if (!readable)
            continue;
        viewScratch_.clear();
        for (qsizetype k = 0; k < line.fieldCount; ++k)
            viewScratch_.push_back(chunk.field(line, k));
        const QByteArrayView bytes(chunk.bytes.data() + line.at, line.size);
        record.bound = BindRecordFields(*record.section, viewScratch_, bytes.contains('"'), blobScratch_,
                                        record.values);
    }
}

bool ImportReader::next()
{
    if (chunk_ && at_ + 1 < chunk_->lines.size()) {
        ++at_;
        ++index_;
        return true;
    }
    for (;;) {
        if (chunk_) {
            // Tested only once the chunk's lines are used up, so lines read before a failure are
            // delivered first. The chunk is kept at the end and on an error, so calling again
            // gives the same result.
            if (chunk_->error)
                std::rethrow_exception(chunk_->error);
            if (chunk_->last)
                return false;
            const std::lock_guard lock(mutex_);
            spare_.push_back(std::move(chunk_));
        }
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !ready_.empty(); });
            chunk_ = std::move(ready_.front());
            ready_.pop_front();
        }
        ++chunkSerial_;
        changed_.notify_all();
        at_ = 0;
        // A chunk can be empty, as for an empty file; the next round then finds its `last` or
        // `error`.
        if (!chunk_->lines.empty()) {
            ++index_;
            return true;
        }
    }
}

QByteArrayView ImportReader::bytes() const
{
    const Line& l = line();
    return QByteArrayView(chunk_->bytes.data() + l.at, l.size);
}

QString ImportReader::text() const
{
    const QByteArrayView b = bytes();
    return QString::fromLatin1(b.data(), b.size());
}

QByteArrayView ImportReader::field(qsizetype k) const
{
    return chunk_->field(line(), k);
}

QStringList ImportReader::fields() const
{
    QStringList texts;
    const qsizetype n = fieldCount();
    texts.reserve(n);
    for (qsizetype k = 0; k < n; ++k) {
        const QByteArrayView f = field(k);
        texts << QString::fromLatin1(f.data(), f.size());
    }
    return texts;
}

const std::vector<QByteArrayView>& ImportReader::fieldViews() const
{
    // index_ changes with each line, so the views are built once per line however often they are
    // asked for.
    if (viewsOf_ != index_) {
        views_.clear();
        for (qsizetype k = 0; k < fieldCount(); ++k)
            views_.push_back(field(k));
        viewsOf_ = index_;
    }
    return views_;
}

const ReadRecord* ImportReader::record() const
{
    const Line& l = line();
    // A record returned may still have `bound` false, so the caller has to test that before using
    // its values.
    return l.record < 0 ? nullptr : &chunk_->records[size_t(l.record)];
}

} // namespace vantreo

#include "exchange/DataFileLines.h"
#include "engine/DataFileFormat.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/Helpers.h"

#include <cstring>

namespace vantreo {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

} // namespace

DataFileLines::DataFileLines(const QString& path, const QString& separator, bool unscramble)
    : file_(path), scrambled_(unscramble)
{
    if (!file_.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + path + ": " + file_.errorString());
    Line first;
    if (next(first) && DataFile::Field(DataFile::SplitFields(first.text, separator), 0) != DataFile::HeaderMarker)
        scrambled_ = !scrambled_;
    rewind();
    countLines();
    rewind();
}

void DataFileLines::rewind()
{
    if (!file_.seek(0))
        throw Error("Cannot read " + file_.fileName() + ": " + file_.errorString());
    buffer_.clear();
    at_ = 0;
    position_ = 0;
    index_ = -1;
}

bool DataFileLines::fill()
{
    buffer_.resize(kChunkBytes);
    const qint64 got = file_.read(buffer_.data(), kChunkBytes);
    if (got < 0)
        throw Error("Cannot read " + file_.fileName() + ": " + file_.errorString());
    buffer_.resize(got);
    at_ = 0;
    if (scrambled_)
        ScrambleBytesAt(buffer_.data(), got, position_, CipherKeys::kDataFileKey);
    return got > 0;
}

void DataFileLines::countLines()
{
    // Line ends are counted without building the lines: CR LF is one end, a
    // lone CR or LF another, and text after the last end one more line.
    lineCount_ = 0;
    bool pendingCr = false;
    bool openLine = false;
    while (fill()) {
        const char* data = buffer_.constData();
        const qsizetype size = buffer_.size();
        qsizetype i = 0;
        if (pendingCr && data[0] == '\n')
            i = 1;
        pendingCr = false;
        for (; i < size; ++i) {
            const char c = data[i];
            if (c == '\n') {
                ++lineCount_;
                openLine = false;
            } else if (c == '\r') {
                ++lineCount_;
                openLine = false;
                if (i + 1 < size) {
                    if (data[i + 1] == '\n')
                        ++i;
                } else {
                    pendingCr = true;
                }
            } else {
                openLine = true;
            }
        }
        position_ += size;
        at_ = size;
    }
    if (openLine)
        ++lineCount_;
}

// The length of the run of bytes from `data` that holds no line end.
static qsizetype lineRun(const char* data, qsizetype size)
{
    const void* lf = std::memchr(data, '\n', static_cast<size_t>(size));
    const qsizetype limit = lf ? static_cast<const char*>(lf) - data : size;
    const void* cr = std::memchr(data, '\r', static_cast<size_t>(limit));
    return cr ? static_cast<const char*>(cr) - data : limit;
}

bool DataFileLines::next(Line& line)
{
    RawLine raw;
    if (!nextRaw(raw))
        return false;
    line.tooLong = raw.tooLong;
    line.binary = raw.binary;
    line.text = raw.tooLong ? QString() : QString::fromLatin1(raw.bytes, raw.size);
    return true;
}

bool DataFileLines::nextRaw(RawLine& line)
{
    // The line's buffer is reused; one grown by a very long line is given back.
    if (current_.capacity() > 1024 * 1024)
        current_ = QByteArray();
    else
        current_.resize(0);
    line.tooLong = false;
    line.binary = false;
    if (at_ >= buffer_.size() && !fill())
        return false;
    for (;;) {
        const char* data = buffer_.constData() + at_;
        const qsizetype available = buffer_.size() - at_;
        const qsizetype run = lineRun(data, available);
        if (std::memchr(data, 0, static_cast<size_t>(run)))
            line.binary = true;
        const qsizetype room = kMaxLineBytes - current_.size();
        if (run > room)
            line.tooLong = true;
        if (!line.tooLong)
            current_.append(data, run);
        at_ += run;
        position_ += run;
        if (run < available) {
            // A line end: CR LF is one; peek without taking a byte of the next line.
            const bool cr = buffer_[at_] == '\r';
            ++at_;
            ++position_;
            if (cr && (at_ < buffer_.size() || fill()) && buffer_[at_] == '\n') {
                ++at_;
                ++position_;
            }
            break;
        }
        if (!fill())
            break; // the last line has no line end
    }
    ++index_;
    if (line.tooLong)
        current_.clear();
    line.bytes = current_.constData();
    line.size = current_.size();
    return true;
}

} // namespace vantreo

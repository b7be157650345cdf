#include "exchange/DataFileLines.h"
#include "engine/DataFileFormat.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/Helpers.h"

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
    Line line;
    while (next(line))
        ++lineCount_;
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

// The next byte of the (unscrambled) file, -1 at its end.
inline int DataFileLines::nextByte()
{
    if (at_ >= buffer_.size() && !fill())
        return -1;
    ++position_;
    return static_cast<unsigned char>(buffer_[at_++]);
}

bool DataFileLines::next(Line& line)
{
    current_.clear();
    line.tooLong = false;
    line.binary = false;
    int c = nextByte();
    if (c < 0)
        return false;
    for (; c >= 0; c = nextByte()) {
        if (c == '\n')
            break;
        if (c == '\r') {
            // CR LF is one line end; peek without taking a byte of the next line.
            if (at_ >= buffer_.size() && !fill())
                break;
            if (buffer_[at_] == '\n') {
                ++at_;
                ++position_;
            }
            break;
        }
        if (c == 0)
            line.binary = true;
        if (current_.size() < kMaxLineBytes)
            current_.append(static_cast<char>(c));
        else
            line.tooLong = true;
    }
    ++index_;
    line.text = line.tooLong ? QString() : QString::fromLatin1(current_);
    if (current_.capacity() > 1024 * 1024)
        current_.squeeze();
    return true;
}

} // namespace vantreo

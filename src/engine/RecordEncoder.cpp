/*
 * Turns query rows into record lines, written through a raw pointer into room reserved at the end
 * of the output buffer. The RecordEncoder constructor settles how each column is encoded and how
 * many bytes its value may take; encodeInto relies on those figures without checking them again.
 * Values with no bound go through appendUnbounded, which regrows the buffer. The lines of text
 * blobs are gathered apart and appended once the record line is complete.
 */
#include "engine/RecordEncoder.h"
#include "engine/DataFileFormat.h"
#include "engine/Query.h"
#include "engine/ValueText.h"
#include "shell/Clock.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vantreo {

const QByteArray& MomentText::text()
{
    const auto now = std::chrono::steady_clock::now();
    // Empty text marks the first call, when asked_ holds no real time yet. Age is measured on the
    // steady clock, so a change of the system time does not stretch or shorten the 200 ms.
    if (text_.isEmpty() || now - asked_ >= std::chrono::milliseconds(200)) {
        text_ = ValueText::DateTime(clock_.now());
        asked_ = now;
    }
    return text_;
}

namespace {

// Room for a NULL timestamp's moment of writing, or a text blob's line count.
constexpr qsizetype kStampRoom = 32;
const qsizetype kMarkerSize = qsizetype(std::strlen(DataFile::RecordMarker));
const qsizetype kLineEndSize = qsizetype(std::strlen(DataFile::LineEnd));
constexpr quint64 kEveryByte = 0x0101010101010101ull;

// True when one of the eight bytes of `word` is one of `specials` (each
// repeated eight times): a byte matches when that byte of the difference is
// zero, the classic test for a zero byte in a word.
inline bool holdsSpecial(quint64 word, const std::array<quint64, 4>& specials)
{
    quint64 found = 0;
    for (const quint64 special : specials) {
        const quint64 difference = word ^ special;
        found |= (difference - kEveryByte) & ~difference;
    }
    // Only the top bit of each byte counts: where a byte equals '|', the difference is 0, 0 - 1
    // gives 0xFF and the top bit is set. A borrow can also flag a byte above a true match, so the
    // result tells that the word holds a match, not where.
    return (found & (kEveryByte << 7)) != 0;
}

} // namespace

// exportStamp_ is built from options_, since the parameter has been moved from by then; this needs
// options_ declared before exportStamp_.
RecordEncoder::RecordEncoder(const Query& query, const std::vector<CatalogueColumn>& columns, Options options)
    : query_(query), options_(std::move(options)), exportStamp_(ValueText::DateTime(options_.exportDate, QTime(0, 0)))
{
    const bool fullExport = options_.mode == "A" || options_.mode == "AC";
    lineRoom_ = kMarkerSize + kLineEndSize;
    for (const CatalogueColumn& c : columns) {
        Encoding encoding = Encoding::Plain;
        if (c.type == "TIMESTAMP")
            encoding = fullExport && DataFile::IsInsertStampName(c.name) ? Encoding::ExportDate : Encoding::Timestamp;
        else if (c.type == "DOUBLE" || c.type == "INTEGER")
            encoding = Encoding::Number;
        else if (c.type == "BLOB" && c.subType == "1")
            encoding = Encoding::TextBlob;
        else if (c.type == "BLOB" && c.subType == "0")
            encoding = Encoding::BinaryBlob;
        hasTextBlob_ = hasTextBlob_ || encoding == Encoding::TextBlob;
        // The insert stamp never needs the stored value; every other column is read by name.
        const int index = encoding == Encoding::ExportDate || encoding == Encoding::BinaryBlob
                              ? query.columnIndex(c.name)
                              : query.requireColumn(c.name);
        qsizetype room = 0;
        switch (encoding) {
        case Encoding::ExportDate: room = exportStamp_.size(); break;
        case Encoding::Timestamp:
        case Encoding::TextBlob: room = kStampRoom; break;
        case Encoding::Number: // "0" for NULL
            room = query.textRoom(index);
            // A negative room means no bound and must stay negative, as encodeInto tests for it; a
            // bounded one is raised to hold at least the "0".
            room = room < 0 ? room : std::max<qsizetype>(room, 1);
            break;
        case Encoding::Plain: room = query.textRoom(index); break;
        case Encoding::BinaryBlob: break;
        }
        columns_.push_back({index, encoding, room});
        // With a one-byte separator, a TIMESTAMP adds 1 + 32 bytes and a ten-byte text column 1 +
        // 10; an unbounded column adds its separator alone.
        lineRoom_ += options_.separator.size() + std::max<qsizetype>(room, 0);
    }
    // The separator's first byte is enough to send a value to the full replacement in singleLine.
    // With an empty separator, '|' fills the fourth place again.
    const char specials[] = {'|', '\r', '\n', options_.separator.isEmpty() ? '|' : options_.separator.front()};
    for (size_t i = 0; i < specialWords_.size(); ++i) {
        special_[static_cast<unsigned char>(specials[i])] = true;
        specialWords_[i] = kEveryByte * static_cast<unsigned char>(specials[i]);
    }
}

char* RecordEncoder::singleLine(char* at, char* end) const
{
    // Most values hold none of the bytes that need replacing: look first,
    // eight bytes at a time.
    const char* scan = at;
    for (quint64 word; end - scan >= 8; scan += 8) {
        std::memcpy(&word, scan, sizeof word);
        if (holdsSpecial(word, specialWords_))
            break;
    }
    // Finds the exact byte in the word that stopped the loop above, and covers a tail of fewer
    // than eight bytes.
    while (scan != end && !special_[static_cast<unsigned char>(*scan)])
        ++scan;
    if (scan == end)
        return end;
    QByteArray value(at, end - at);
    value.replace('|', '#');
    // The pair goes first, so that a CR LF becomes one blank, not two.
    value.replace("\r\n", " ");
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    if (!options_.separator.isEmpty() && value.contains(options_.separator))
        value.replace(options_.separator, "#");
    // Every replacement is as long as what it replaces or shorter: the value still fits.
    std::memcpy(at, value.constData(), static_cast<size_t>(value.size()));
    return at + value.size();
}

char* RecordEncoder::appendUnbounded(QByteArray& out, char* at, const Column& c, qsizetype room) const
{
    // Drops the reserved tail so that the value lands right behind what is already written.
    // Growing `out` may move its bytes, so the caller must go on from the returned pointer, not
    // from an earlier one.
    out.truncate(at - out.constData());
    const qsizetype start = out.size();
    query_.appendText(c.index, out);
    if (c.encoding == Encoding::Number && out.size() == start)
        out += '0';
    const qsizetype end = out.size();
    out.resize(end + room);
    return out.data() + end;
}

void RecordEncoder::encodeInto(QByteArray& out, MomentText& now) const
{
    // The line is written into room made at the end of `out`, then cut to its length.
    const qsizetype start = out.size();
    out.resize(start + lineRoom_);
    char* at = out.data() + start;
    const auto put = [&at](const char* bytes, qsizetype size) {
        std::memcpy(at, bytes, static_cast<size_t>(size));
        at += size;
    };
    const char* separator = options_.separator.constData();
    const qsizetype separatorSize = options_.separator.size();
    // The usual one-byte separator is stored, not copied.
    const bool oneByte = separatorSize == 1;
    const char separatorByte = oneByte ? separator[0] : '\0';
    put(DataFile::RecordMarker, kMarkerSize);
    QByteArray continuation;
    for (const Column& c : columns_) {
        if (oneByte)
            *at++ = separatorByte;
        else
            put(separator, separatorSize);
        switch (c.encoding) {
        case Encoding::ExportDate:
            put(exportStamp_.constData(), exportStamp_.size());
            break;
        case Encoding::Timestamp:
            if (char* end = query_.putDateTime(c.index, at)) {
                at = end;
            } else {
                const QByteArray& moment = now.text();
                put(moment.constData(), std::min(moment.size(), kStampRoom));
            }
            break;
        case Encoding::Number: {
            if (c.room < 0) {
                // lineRoom_ covers a whole line of bounded values, so it suffices for the rest of
                // this one.
                at = appendUnbounded(out, at, c, lineRoom_);
                break;
            }
            char* end = query_.putText(c.index, at);
            // NULL gives nullptr and an empty value gives `at` itself; both are written as "0".
            if (end && end != at)
                at = end;
            else
                *at++ = '0';
            break;
        }
        case Encoding::TextBlob: {
            const qsizetype lines = DataFile::AppendTextLines(query_.bytes(c.index), continuation);
            at = std::to_chars(at, at + kStampRoom, lines).ptr;
            break;
        }
        case Encoding::BinaryBlob:
            break;
        case Encoding::Plain: {
            if (c.room < 0) {
                // Kept as an offset because appendUnbounded may move the buffer, and singleLine
                // needs the value's start in the new one.
                const qsizetype offset = at - out.constData();
                at = appendUnbounded(out, at, c, lineRoom_);
                at = singleLine(out.data() + offset, at);
                break;
            }
            if (char* end = query_.putText(c.index, at))
                at = singleLine(at, end);
            break;
        }
        }
    }
    put(DataFile::LineEnd, kLineEndSize);
    // Cuts off the unused room, so that continuation lines follow directly on the line end.
    out.truncate(at - out.constData());
    if (hasTextBlob_)
        out += continuation;
}
} // namespace vantreo

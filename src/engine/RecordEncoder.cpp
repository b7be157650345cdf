#include "engine/RecordEncoder.h"
#include "engine/DataFileFormat.h"
#include "engine/Query.h"
#include "engine/ValueText.h"
#include "shell/Clock.h"

#include <cstring>

namespace vantreo {

const QByteArray& MomentText::text()
{
    const auto now = std::chrono::steady_clock::now();
    if (text_.isEmpty() || now - asked_ >= std::chrono::milliseconds(200)) {
        text_ = ValueText::DateTime(clock_.now());
        asked_ = now;
    }
    return text_;
}

RecordEncoder::RecordEncoder(const Query& query, const std::vector<CatalogueColumn>& columns, Options options)
    : query_(query), options_(std::move(options)), exportStamp_(ValueText::DateTime(options_.exportDate, QTime(0, 0)))
{
    const bool fullExport = options_.mode == "A" || options_.mode == "AC";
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
        columns_.push_back({encoding == Encoding::ExportDate || encoding == Encoding::BinaryBlob
                                ? query.columnIndex(c.name)
                                : query.requireColumn(c.name),
                            encoding});
    }
}

void RecordEncoder::singleLine(QByteArray& out, qsizetype start) const
{
    // Most values hold none of the characters that need replacing: look first.
    const char first = options_.separator.isEmpty() ? '|' : options_.separator.front();
    const char* begin = out.constData() + start;
    const char* end = out.constData() + out.size();
    bool special = false;
    for (const char* at = begin; at != end && !special; ++at)
        special = *at == '|' || *at == '\r' || *at == '\n' || *at == first;
    if (!special)
        return;
    QByteArray value = out.mid(start);
    value.replace('|', '#');
    value.replace("\r\n", " ");
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    if (!options_.separator.isEmpty() && value.contains(options_.separator))
        value.replace(options_.separator, "#");
    out.truncate(start);
    out += value;
}

void RecordEncoder::encodeInto(QByteArray& out, MomentText& now) const
{
    out += DataFile::RecordMarker;
    QByteArray continuation;
    for (const Column& c : columns_) {
        out += options_.separator;
        switch (c.encoding) {
        case Encoding::ExportDate:
            out += exportStamp_;
            break;
        case Encoding::Timestamp:
            if (!query_.appendDateTime(c.index, out))
                out += now.text();
            break;
        case Encoding::Number: {
            const qsizetype start = out.size();
            query_.appendText(c.index, out);
            if (out.size() == start)
                out += '0';
            break;
        }
        case Encoding::TextBlob: {
            const QList<QByteArray> lines = DataFile::TextLines(query_.bytes(c.index));
            out += QByteArray::number(lines.size());
            for (const QByteArray& text : lines)
                continuation += text + DataFile::LineEnd;
            break;
        }
        case Encoding::BinaryBlob:
            break;
        case Encoding::Plain: {
            const qsizetype start = out.size();
            query_.appendText(c.index, out);
            singleLine(out, start);
            break;
        }
        }
    }
    out += DataFile::LineEnd;
    if (hasTextBlob_)
        out += continuation;
}

QByteArray RecordEncoder::encode(const Clock& clock) const
{
    MomentText now(clock);
    QByteArray out;
    encodeInto(out, now);
    return out;
}

} // namespace vantreo

#include "engine/RecordEncoder.h"
#include "engine/DataFileFormat.h"
#include "engine/Query.h"
#include "engine/ValueText.h"
#include "shell/Clock.h"

namespace vantreo {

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
        // The insert stamp never needs the stored value; every other column is read by name.
        columns_.push_back({encoding == Encoding::ExportDate || encoding == Encoding::BinaryBlob
                                ? query.columnIndex(c.name)
                                : query.requireColumn(c.name),
                            encoding});
    }
}

QByteArray RecordEncoder::singleLine(QByteArray value) const
{
    value.replace('|', '#');
    value.replace("\r\n", " ");
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    if (!options_.separator.isEmpty() && value.contains(options_.separator))
        value.replace(options_.separator, "#");
    return value;
}

QByteArray RecordEncoder::encode(const Clock& clock) const
{
    QByteArray line = DataFile::RecordMarker;
    QByteArray continuation;
    for (const Column& c : columns_) {
        line += options_.separator;
        switch (c.encoding) {
        case Encoding::ExportDate:
            line += exportStamp_;
            break;
        case Encoding::Timestamp: {
            const QDateTime value = query_.dateTime(c.index);
            line += ValueText::DateTime(value.isValid() ? value : clock.now());
            break;
        }
        case Encoding::Number: {
            const QByteArray value = query_.bytes(c.index);
            line += value.isEmpty() ? QByteArray("0") : value;
            break;
        }
        case Encoding::TextBlob: {
            const QList<QByteArray> lines = DataFile::TextLines(query_.bytes(c.index));
            line += QByteArray::number(lines.size());
            for (const QByteArray& text : lines)
                continuation += text + DataFile::LineEnd;
            break;
        }
        case Encoding::BinaryBlob:
            break;
        case Encoding::Plain:
            line += singleLine(query_.bytes(c.index));
            break;
        }
    }
    return line + DataFile::LineEnd + continuation;
}

} // namespace vantreo

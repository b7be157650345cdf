/*
 * Turns the bytes of a record line into statement parameters, copying text only where it has to
 * change. A splitter cuts the line into spans, the section's plan fixes one column kind for each
 * defined field, and the binder walks those kinds beside the record's fields and continuation
 * lines. The plan must have succeeded before a record is bound, because the binder indexes the
 * columns unchecked. Line counting and binding read count fields through the same helper, so both
 * take the same number of continuation lines for a record.
 */
#include "exchange/RecordBinding.h"
#include "engine/SqlText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vantreo {

FieldSplitter::FieldSplitter(const QString& separator)
{
    // Tested before the conversion to Latin-1, which would turn such a character into some other
    // byte and cut lines there.
    for (const QChar c : separator) {
        if (c.unicode() > 0xff)
            whole_ = true;
    }
    if (separator.isEmpty())
        whole_ = true;
    if (!whole_)
        separator_ = separator.toLatin1();
}

// With "|" the line "#|5||a" gives the spans {0,1}, {2,1}, {4,0} and {5,1}, and returns 4. Spans
// already in the vector stay.
qsizetype FieldSplitter::split(QByteArrayView line, std::vector<FieldSpan>& spans) const
{
    if (whole_) {
        spans.push_back({0, qint32(line.size())});
        return 1;
    }
    const char* data = line.data();
    const qsizetype size = line.size();
    const qsizetype width = separator_.size();
    const char first = separator_.at(0);
    qsizetype start = 0;
    qsizetype count = 0;
    qsizetype from = 0;
    // Only positions where the whole separator still fits are searched, so the comparison below
    // stays inside the line.
    while (from <= size - width) {
        const void* hit = std::memchr(data + from, first, static_cast<size_t>(size - width + 1 - from));
        if (!hit)
            break;
        const qsizetype at = static_cast<const char*>(hit) - data;
        if (width > 1 && std::memcmp(data + at + 1, separator_.constData() + 1, static_cast<size_t>(width - 1)) != 0) {
            // One byte on, not a whole width: the separator "||;" in "|||;" starts at position 1.
            from = at + 1;
            continue;
        }
        spans.push_back({qint32(start), qint32(at - start)});
        ++count;
        start = at + width;
        from = start;
    }
    // The rest after the last separator is a field too, so an empty line yields one empty field.
    spans.push_back({qint32(start), qint32(size - start)});
    return count + 1;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text as a parameter: a view of the bytes, or a copy with '"' made '\''.
bool textValue(QByteArrayView text, bool replaceQuotes, BoundValue& value)
{
    // The quote replacement swaps one byte for one, so this length also holds for the copy.
    if (text.size() > BoundStatement::kMaxTextBytes)
        return false;
    if (replaceQuotes && text.contains('"')) {
        QByteArray copy = text.toByteArray();
        copy.replace('"', '\'');
        value = BoundValue::string(std::move(copy));
    } else {
        value = BoundValue::string(QByteArray::fromRawData(text.data(), text.size()));
    }
    return true;
}

// A count field read as the import reads it (QString::toLongLong / toInt).
template <typename Number>
bool countOf(QByteArrayView field, Number* count)
{
    // Nine digits fit an int without overflow. Signs, surrounding spaces and longer numbers take
    // the slower QString path.
    if (!field.isEmpty() && field.size() <= 9) {
        Number value = 0;
        bool digitsOnly = true;
        for (const char c : field) {
            if (!isDigit(c)) {
                digitsOnly = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digitsOnly) {
            *count = value;
            return true;
        }
    }
    bool ok = false;
    const QString text = QString::fromLatin1(field.data(), field.size());
    if constexpr (std::is_same_v<Number, int>)
        *count = text.toInt(&ok);
    else
        *count = text.toLongLong(&ok);
    return ok;
}

} // namespace

// A plain decimal of at most 18 digits as an exact number of its own scale.
bool ExactNumberValue(QByteArrayView text, BoundValue& value)
{
    // "-12.50" becomes the number 1250 with scale -2, then -1250. Eighteen digits fit a qint64;
    // leading zeros count towards them.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    qint64 number = 0;
    int digits = 0;
    int scale = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDigit(c) || ++digits > 18)
            return false; // an exponent or too many digits
        number = number * 10 + (c - '0');
        if (afterPoint)
            --scale;
    }
    // Reached by an empty text, a lone sign or a lone point.
    if (digits == 0)
        return false;
    value = BoundValue::exact(negative ? -number : number, scale);
    return true;
}

bool DoubleNumberValue(QByteArrayView text, BoundValue& value)
{
    bool ok = false;
    const double number = QByteArray::fromRawData(text.data(), text.size()).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = BoundValue::floating(number);
    return true;
}

bool ReadCount(QByteArrayView field, qint64* count)
{
    return countOf(field, count);
}

bool ReadCount(QByteArrayView field, int* count)
{
    return countOf(field, count);
}

bool ReaderSection::plan()
{
    const SectionDefinition& d = definition;
    planned = false;
    columns.clear();
    textBlobFields.clear();
    // The loop below indexes all three lists up to fieldCount.
    if (d.fieldCount < 1 || d.names.size() != d.fieldCount || d.types.size() != d.fieldCount ||
        d.subTypes.size() != d.fieldCount)
        return false;
    for (int k = 0; k < d.fieldCount; ++k) {
        const QString& type = d.types[k];
        const QString& subType = d.subTypes[k];
        if (type == "BLOB" && subType == "0")
            columns.push_back(Column::Skipped);
        else if (type == "DOUBLE")
            columns.push_back(Column::Double);
        else if (type == "INTEGER")
            columns.push_back(Column::Integer);
        else if (type == "BLOB" && subType == "1") {
            columns.push_back(Column::TextBlob);
            // Field 0 of a record line is "#", so definition entry k is field k + 1.
            textBlobFields.push_back(k + 1);
        } else if (EmptyFieldIsNull(type))
            columns.push_back(Column::NullWhenEmpty);
        else
            columns.push_back(Column::Text);
    }
    planned = true;
    return true;
}

bool TextBlobLineCounts(const std::vector<int>& textBlobFields, const std::vector<QByteArrayView>& fields,
                        qint64* wanted, qint64* taken, int* badField)
{
    *wanted = 0;
    *taken = 0;
    // A field missing from a short record reads as empty, which is not a count and fails the
    // record.
    for (const int k : textBlobFields) {
        const QByteArrayView field = k < qsizetype(fields.size()) ? fields[k] : QByteArrayView();
        qint64 count = 0;
        if (!countOf(field, &count) || count < 0) {
            if (badField)
                *badField = k;
            return false;
        }
        *wanted += count;
        // Read again as an int, as the binder does: 3000000000 adds to wanted but nothing to
        // taken.
        int lines = 0;
        if (countOf(field, &lines) && lines > 0)
            *taken += lines;
    }
    return true;
}

bool BindRecordFields(const ReaderSection& section, const std::vector<QByteArrayView>& fields,
                      bool lineHasDoubleQuote, const std::vector<QByteArrayView>& blobLines,
                      std::vector<BoundValue>& values)
{
    // Skipped columns get no entry, so a value's position can be lower than its field's. After a
    // false return the values are incomplete.
    values.clear();
    // Shared by all text blobs of the record: each takes its lines where the previous one stopped.
    size_t nextLine = 0;
    const int n = section.definition.fieldCount;
    for (int k = 1; k <= n; ++k) {
        const ReaderSection::Column column = section.columns[k - 1];
        if (column == ReaderSection::Column::Skipped)
            continue;
        const QByteArrayView field = k < qsizetype(fields.size()) ? fields[k] : QByteArrayView();
        BoundValue value;
        switch (column) {
        case ReaderSection::Column::Skipped: break;
        case ReaderSection::Column::Integer:
        case ReaderSection::Column::Double:
            if (SqlText::IsPlainNumber(field)) {
                const bool ok = column == ReaderSection::Column::Double ? DoubleNumberValue(field, value)
                                                                         : ExactNumberValue(field, value);
                if (!ok)
                    return false;
            } else if (!textValue(field, false, value)) {
                // Text in a number column keeps its double quotes.
                return false;
            }
            break;
        case ReaderSection::Column::TextBlob: {
            int count = 0;
            // An unreadable or negative count takes no lines and binds an empty text, not NULL.
            if (!countOf(field, &count) || count <= 0)
                count = 0;
            if (count > 0 && blobLines.size() - nextLine < size_t(count))
                return false; // the lines are not all there: left to the import itself
            if (count == 1 && !blobLines[nextLine].contains('"')) {
                if (!textValue(blobLines[nextLine], false, value))
                    return false;
                ++nextLine;
                break;
            }
            // Two lines, a and b"c, become a, CR LF, b'c. The size is tested after joining because
            // the line breaks count too.
            QByteArray text;
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    text += "\r\n";
                text += blobLines[nextLine++];
            }
            // Done whatever lineHasDoubleQuote says, since that flag covers only the record line.
            text.replace('"', '\'');
            if (text.size() > BoundStatement::kMaxTextBytes)
                return false;
            value = BoundValue::string(std::move(text));
            break;
        }
        case ReaderSection::Column::NullWhenEmpty:
            if (field.isEmpty()) {
                value = BoundValue::null();
                break;
            }
            // A field that is not empty, even a single space, is bound as text.
            [[fallthrough]];
        case ReaderSection::Column::Text:
            if (!textValue(field, lineHasDoubleQuote, value))
                return false;
            break;
        }
        values.push_back(std::move(value));
    }
    return true;
}

} // namespace vantreo

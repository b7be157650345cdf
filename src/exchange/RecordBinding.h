#pragma once
#include "engine/BoundStatement.h"
#include "engine/RecordStatement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace vantreo {

// Where a field lies in its line's bytes.
struct FieldSpan {
    qint32 at = 0; // lines are at most DataFileLines::kMaxLineBytes long
    qint32 size = 0;
};

// Cuts lines of bytes into fields as DataFile::SplitFields cuts their Latin-1
// text: at every occurrence of the whole separator, empty fields kept; an
// empty separator leaves the line whole.
class FieldSplitter {
public:
    explicit FieldSplitter(const QString& separator);
    // Appends the line's fields to `spans`; returns how many there are.
    qsizetype split(QByteArrayView line, std::vector<FieldSpan>& spans) const;

private:
    QByteArray separator_;
    bool whole_ = false; // the separator never occurs in a Latin-1 line
};

// A section's definition as the reader met it, and how each field of its
// records becomes a statement parameter. Built from the header and the
// definition lines; no longer changed once its first record is read.
struct ReaderSection {
    enum class Column { Skipped, Integer, Double, TextBlob, NullWhenEmpty, Text };

    SectionDefinition definition;
    bool unusable = false; // bad header or definition line: its records are not bound
    bool frozen = false;   // its records have begun
    bool planned = false;  // columns are known (complete definition lines)
    std::vector<Column> columns;
    std::vector<int> textBlobFields; // field indexes (from 1) of the text blobs

    // Fixes the columns from the definition; false when the definition lines are incomplete.
    bool plan();
};

// A plain decimal of at most 18 digits as an exact number of its own scale;
// false for an exponent, more digits or no digit at all.
bool ExactNumberValue(QByteArrayView text, BoundValue& value);
// The nearest double to the text, the value the sender wrote as its shortest
// exact text; false when it is not a finite number.
bool DoubleNumberValue(QByteArrayView text, BoundValue& value);

// A line-count field read as QString::toLongLong / toInt read its text.
bool ReadCount(QByteArrayView field, qint64* count);
bool ReadCount(QByteArrayView field, int* count);

// The text-blob line counts of a record as the import reads them, from the
// fields at `textBlobFields` (indexes from 1); false when one is not a count,
// with its index in `badField` (when given). `wanted` is their sum, `taken`
// the lines actually taken.
bool TextBlobLineCounts(const std::vector<int>& textBlobFields, const std::vector<QByteArrayView>& fields,
                        qint64* wanted, qint64* taken, int* badField = nullptr);

// The values of a record as FirebirdImportTarget binds them (BindRecordValues
// of RecordLiterals), made straight from the bytes. `fields` holds the record
// line's fields (field 0 is "#"), `lineHasDoubleQuote` tells whether the line
// holds a '"', `blobLines` the continuation lines in order. Texts without a
// double quote are views into the given bytes, which must outlive `values`.
// False when a value has no exact parameter form.
bool BindRecordFields(const ReaderSection& section, const std::vector<QByteArrayView>& fields,
                      bool lineHasDoubleQuote, const std::vector<QByteArrayView>& blobLines,
                      std::vector<BoundValue>& values);

} // namespace vantreo

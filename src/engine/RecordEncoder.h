#pragma once
#include "engine/ColumnCatalogue.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <array>
#include <chrono>
#include <vector>

namespace vantreo {

class Clock;
class Query;

// The moment of writing as record text, asked of the clock again only when
// the last answer is older than a fifth of a second: a long table has many
// NULL timestamps, and asking and formatting the time for each costs more
// than the rest of the value.
class MomentText {
public:
    explicit MomentText(const Clock& clock) : clock_(clock) {}
    const QByteArray& text();

private:
    const Clock& clock_;
    std::chrono::steady_clock::time_point asked_;
    QByteArray text_;
};

// Turns the current row of an open query into a record line ("#" and one value
// per column) followed by the lines of its text blobs:
//   TIMESTAMP        MM/dd/yyyy HH:mm:ss; NULL is the moment of writing; in modes
//                    A and AC an insert-stamp column (?_DATE_INSERT...) is the export date
//   DOUBLE, INTEGER  decimal text, "0" for NULL
//   BLOB subtype 1   the number of its lines, which follow the record line
//   BLOB subtype 0   empty
//   anything else    its text, "|" written as "#", empty for NULL
// A value on the record line is kept on one line and in one field: line breaks
// become blanks and any occurrence of the separator becomes "#".
class RecordEncoder {
public:
    struct Options {
        QByteArray separator;
        QString mode;
        QDate exportDate;
    };

    // Finds every column in the query's result; raises vantreo::Error for a missing one.
    RecordEncoder(const Query& query, const std::vector<CatalogueColumn>& columns, Options options);

    // Appends the row's lines to `out`; `now` gives the moment of writing,
    // asked only for a NULL timestamp.
    void encodeInto(QByteArray& out, MomentText& now) const;

private:
    enum class Encoding { Timestamp, ExportDate, Number, TextBlob, BinaryBlob, Plain };
    struct Column {
        int index;
        Encoding encoding;
        qsizetype room; // most bytes of its value on the record line; -1: no bound
    };

    // Writes the value at `at` on one line and in one field; returns its new end.
    char* singleLine(char* at, char* end) const;
    // A value without a bound (a blob shown as text), appended to `out` at `at`;
    // returns where the line goes on, with `room` bytes free behind it.
    char* appendUnbounded(QByteArray& out, char* at, const Column& c, qsizetype room) const;

    const Query& query_;
    Options options_;
    QByteArray exportStamp_;
    std::vector<Column> columns_;
    qsizetype lineRoom_ = 0; // most bytes of a record line, values without a bound left out
    std::array<bool, 256> special_{}; // bytes singleLine has to replace
    std::array<quint64, 4> specialWords_{}; // the same four bytes, each repeated eight times
    bool hasTextBlob_ = false;
};

} // namespace vantreo

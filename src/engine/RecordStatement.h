#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vantreo {

// The definition lines of one data-file section, as the reader holds them.
struct SectionDefinition {
    QString table;
    int fieldCount = 0;     // N of the header
    QStringList names;      // fields 1..N of FIELDNAME
    QStringList types;      // fields 1..N of FIELDTYPE
    QStringList subTypes;   // fields 1..N of FIELDSUBTYPE

    // True when the table and every column name are plain identifiers: only then
    // may the section's records become statements.
    bool hasPlainNames() const;
};

// A rendered record: the statement and how many continuation lines it used.
struct RenderedRecord {
    QString statement;
    int continuationLines = 0;
};

// One value of a rendered record, before it becomes literal text.
struct RecordLiteral {
    enum class Kind { Null, Number, Text };
    Kind kind = Kind::Null;
    QString text;          // the plain number, or the string's value (unquoted)
    bool textBlob = false; // stands on a line of its own in the statement text
};

// Documents a receiver keeps as it first received them: their records are
// plain inserts ("Insert Into"), never replacing a row that is there.
bool IsPlainInsertTable(const QString& table);

// True for the field types whose empty field stands for NULL.
bool EmptyFieldIsNull(const QString& type);

// The columns a record statement names: the section's, less binary blobs.
QStringList StatementColumns(const SectionDefinition& section);
// The values of one record line's fields, in StatementColumns order.
// `takeLines(count)` hands over the next `count` continuation lines (fewer at the end of the file).
std::vector<RecordLiteral> RecordLiterals(const SectionDefinition& section, const QStringList& fields,
                                          bool lineHasDoubleQuote, const std::function<QStringList(int)>& takeLines);
// The statement text with the literals written in.
QString RenderStatement(const SectionDefinition& section, const std::vector<RecordLiteral>& literals);
// The same statement with a "?" parameter in place of each literal.
QString ParameterStatement(const SectionDefinition& section);

// Renders the record line lines[recordIndex] (and the text-blob lines after it)
// as "Update or Insert Into" (documents that may not be replaced: "Insert Into")
// + table + (columns) Values (literals). Binary blobs are left out; DOUBLE and
// INTEGER fields that are plain numbers go unquoted; an empty field of a
// numeric, date or time type is NULL; every other value is a quoted literal,
// double quotes becoming single quotes. The caller checks
// hasPlainNames() first; names are never quoted.
RenderedRecord RenderRecordStatement(const SectionDefinition& section, const QStringList& lines, int recordIndex,
                                     const QString& separator);

} // namespace vantreo

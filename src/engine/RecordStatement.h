#pragma once
#include <QString>
#include <QStringList>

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

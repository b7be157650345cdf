#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The shared vocabulary of data files: markers, field splitting, line reading.
// Data files are 8-bit text; the engine holds their lines as Latin-1 strings so
// every byte survives unchanged between database, file and statement.
namespace vantreo::DataFile {

inline constexpr const char* HeaderMarker = "DB";
inline constexpr const char* TableMarker = "TABLE";
inline constexpr const char* FieldCountMarker = "FIELDNO";
inline constexpr const char* RecordCountMarker = "RECORDNO";
inline constexpr const char* CaptionMarker = "CAPTION";
inline constexpr const char* StatusMarker = "STATUS";
inline constexpr const char* FieldNameMarker = "FIELDNAME";
inline constexpr const char* FieldTypeMarker = "FIELDTYPE";
inline constexpr const char* FieldSubTypeMarker = "FIELDSUBTYPE";
inline constexpr const char* RecordMarker = "#";
inline constexpr const char* LineEnd = "\r\n";

// Summary sections of the on-line sales measures.
inline constexpr const char* SummaryTable = "OL_SALES";

// Pieces of `line` cut at every occurrence of the whole separator text.
QStringList SplitFields(const QString& line, const QString& separator);
// Field `index` of split fields; a field past the end is empty.
QString Field(const QStringList& fields, int index);

// True for names with "_DATE_INSERT" as their 2nd to 13th characters (M_DATE_INSERT, O_DATE_INSERT).
bool IsInsertStampName(const QString& columnName);

// Lines of a text value split at CR LF, lone CR or lone LF; a line break at the
// very end does not start another line; an empty text has no lines.
QList<QByteArray> TextLines(const QByteArray& text);
// Appends those lines to `out`, each ended by CR LF, and returns how many there are.
qsizetype AppendTextLines(const QByteArray& text, QByteArray& out);

// Every line of a data file (CR LF, lone CR or lone LF end a line), as Latin-1 text.
// Raises vantreo::Error when the file cannot be read.
QStringList ReadLines(const QString& path);

} // namespace vantreo::DataFile

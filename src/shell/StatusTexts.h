#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// Every status text a run shows on the task list's status line, built in one place.
namespace vantreo::StatusTexts {

// "[label] ".
QString Bracket(const char* label);

// Position of one file among the n of a folder (from 1).
struct FileOfFolder {
    qint64 k = 0;
    qint64 n = 0;
};

// "[Host] host " at the head of the texts of an FTP connection.
QString HostHead(const QString& host);

// A copy: "[Total] p% " (+ "[Files] k of n "), then "[Source] source " and
// "[Destination] destination" on lines of their own; `head` (a host head) first.
QString Copy(const QString& head, int percent, std::optional<FileOfFolder> file, const QString& source,
             const QString& destination);
// A source file being deleted: `head` + "[Delete] k of n [Files] path".
QString Delete(const QString& head, FileOfFolder file, const QString& path);
// An event of an FTP connection: "[Host] host side event".
QString HostEvent(const QString& host, const QString& side, const QString& event);
// A line that already holds the host: "[Host] value".
QString HostLine(const QString& value);

// Export of a table: "[Processing Out table] p% row/count", p rounded with ties to even.
QString ExportProgress(const QString& table, qint64 row, qint64 rowCount);
// Export of a table while its rows are read and not yet counted: "[Processing Out table] row".
QString ExportRowsRead(const QString& table, qint64 row);
// Import of a data file: "[Processing In] p% [table] q% record/count": p over
// the file's lines, q over the section's records, both rounded with ties to even.
QString ImportProgress(qint64 line, qint64 lineCount, const QString& table, qint64 record, qint64 recordCount);

} // namespace vantreo::StatusTexts

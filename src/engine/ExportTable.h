#pragma once
#include "shell/Error.h"

#include <QDate>
#include <QString>
#include <atomic>

namespace vantreo {

class AppContext;
class ColumnCatalogues;
class DataFileOutput;
class Query;
struct TaskDefinition;

// What Process Out asks of the data file writer for one table.
struct ExportTableRequest {
    QString file;            // full path of the data file, appended to
    int task = 0;            // for the task's settings keys and its error file
    QString table;           // source table
    QString selectStatement; // returns the rows to send
    // "B", "F" or "O"; for an on-line sales measure "T," and the amount column ("T,O_GROSS").
    QString letter;
    QString categoryCaption; // CAPTION of the header
    QString mode;            // "D", "A" or "AC"
    QDate exportDate;        // the run's date; insert stamps in modes A and AC
    QString separator = "|"; // column separator: the run's RunRequest::separator
    // Checked between rows: once set, the table ends early and ExportStopped is raised.
    const std::atomic_bool* stop = nullptr;
    // Where the section goes instead of being appended to `file` (a packer that packs as it goes).
    DataFileOutput* output = nullptr;
    // The run's task definition: the columns it leaves out. Without one they are
    // read from the settings file as it is now (an export outside a task run).
    const TaskDefinition* definition = nullptr;
    // The columns of the run's tables, read once per database. Without one the
    // catalogue statement runs for this table alone.
    ColumnCatalogues* catalogues = nullptr;
};

// Raised by ExportTable when a stop ended the table before its last row.
class ExportStopped : public Error {
public:
    ExportStopped();
};

// Raised by ExportTable when the data file itself failed: it could not be
// begun or written (a full disk), or the table's section was cut after it
// began. The file is no longer a complete data file and must not be sent.
class DataFileIncomplete : public Error {
public:
    using Error::Error;
};

// Appends one section for the table to the data file: the header, the column
// name, type and subtype lines, then one record line per row (and the lines of
// its text blobs). A table without rows, or whose columns are all left out,
// adds nothing. One row is read at a time and the lines go to the file in
// pieces of a few hundred kilobytes, so memory stays flat however long the
// table. The front end's status shows the progress at the first and the last
// row and at most four times a second in between; a set stop flag is seen
// every 256 rows and ends the table with ExportStopped.
//
// A failing catalogue statement or data statement (also one that fails while
// its rows are read, before any of the section is written) writes an error
// line (with the database's own message) to the program's and the task's
// error files and raises vantreo::Error: the table is left out and the file
// stays whole. A failure of the file or of its spool, or any failure once the
// section has begun, raises DataFileIncomplete after the query and the file
// are closed.
void ExportTable(AppContext& context, Query& query, const ExportTableRequest& request);

} // namespace vantreo

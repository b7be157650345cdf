#pragma once
#include <QDate>
#include <QString>

namespace vantreo {

class AppContext;
class Query;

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
};

// Appends one section for the table to the data file: the header, the column
// name, type and subtype lines, then one record line per row (and the lines of
// its text blobs). A table without rows, or whose columns are all left out,
// adds nothing. One row is in memory at a time; the front end's status shows
// the progress of every row.
//
// A failing catalogue statement or data statement writes an error line to the
// program's and the task's error files; the first then raises, the second
// leaves the table out. Any other failure raises after the query and the file
// are closed.
void ExportTable(AppContext& context, Query& query, const ExportTableRequest& request);

} // namespace vantreo

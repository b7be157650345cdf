#pragma once
#include "engine/ExportTable.h"
#include "exchange/ExportFrame.h"
#include "exchange/StoreSettings.h"
#include "definition/TaskCatalogue.h"

#include <QString>
#include <atomic>
#include <functional>

namespace vantreo {

class Query;

// The four query objects of a task run, one per connection.
struct QueryQuartet {
    Query& b; // back office
    Query& f; // POS server
    Query& o; // on-line sales
    Query& t; // POS
    Query& of(char letter) const;
};

// Where the category walk writes its lines.
struct ExportLogSink {
    // Date and time at the head of a log line, padded to 20 characters.
    std::function<QString()> lineHead;
    // A whole line to the program's and the task's log.
    std::function<void(const QString& line)> writeLine;
    // A failed statement, as the query holds it, and the database's message, to
    // the program's and the task's error files.
    std::function<void(const QString& statement, const QString& reason)> statementFailed;
    // A whole line to the program's and the task's error files.
    std::function<void(const QString& line)> writeErrorLine;
};

// Appends one table's section to the data file; raises on failure.
using TableWriter = std::function<void(Query& query, const ExportTableRequest& request)>;

struct CategoryExportInput {
    QString dataFile;
    int task = 0;
    QString taskCaption; // subject of the log lines
    ExportFrame frame;
    StoreSettings stores;
    bool svrKirrelSummary = false; // [Setting] Process_Out_SVRKIRREL_Summary
    // The category's stored mode quadruple, read when the walk reaches it.
    std::function<QString(const CategoryInfo&)> modeText;
};

enum class CategoryExportResult { Completed, Stopped };

struct CategoryExportOutcome {
    CategoryExportResult result = CategoryExportResult::Completed;
    // Tables left out because their statement (or their change test) failed;
    // the data file stays whole without them.
    int failedTables = 0;
};

// Works through the 84 categories in export order: builds each chosen
// table's statement (running the change test first where the mode needs it),
// has `writer` append the rows, and writes one log line per chosen category,
// "  - caption (mode)... " + "Ok", "Nil" or "Error". A table whose writer
// raises (or whose change test fails) is counted as failed, its reason goes
// to the error files, and the walk goes on; a writer that raises
// DataFileIncomplete ends the walk: the category's line is written and the
// error passes on. `stop` is checked before every table; a stopped walk
// writes the line of the category in progress and returns Stopped. A mode
// text that cannot be read raises vantreo::Error before its category starts.
CategoryExportOutcome ExportCategories(const CategoryExportInput& input, const QueryQuartet& queries,
                                      const TableWriter& writer, const ExportLogSink& log,
                                      const std::atomic_bool& stop);

// "Caption (letter)" of every chosen category (a mode other than None) whose
// database is not open, in export order. Mode texts that cannot be read are
// left to the walk.
QStringList CategoriesWithoutDatabase(const CategoryExportInput& input, const QueryQuartet& queries);

// The category line's message after the caption: "  - " + caption + " (" + mode + ")... " + state.
QString CategoryLogMessage(const CategoryInfo& category, const QString& modeLetter, const QString& state);

} // namespace vantreo

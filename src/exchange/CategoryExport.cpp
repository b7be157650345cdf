/*
 * Walks the export categories in order and turns each chosen one into a list of tables, a
 * statement per table and one log line. A table's statement may depend on a change test, which
 * runs on the same query object that the writer then uses for the rows. Failures of single tables
 * are counted and the walk goes on, while an incomplete data file or an unreadable mode text ends
 * it by exception. The stop flag is read again before each category and each table, so another
 * thread can end the walk between them.
 */
#include "exchange/CategoryExport.h"
#include "engine/Query.h"
#include "exchange/ExportCatalogue.h"
#include "exchange/SalesSummary.h"
#include "exchange/TableStatements.h"
#include "shell/Error.h"
#include "definition/ModeQuadruple.h"

namespace vantreo {

// Letters other than F, O and T fall to the back office query, so an unknown letter raises no
// error.
Query& QueryQuartet::of(char letter) const
{
    switch (letter) {
    case 'F': return f;
    case 'O': return o;
    case 'T': return t;
    default: return b;
    }
}

namespace {

// One table's work: the statement to send and the letter and table its section is written under.
struct PlannedTable {
    QString table;
    QString letter;
    // Empty while the tables are being listed; filled when the walk reaches the table, so a change
    // test runs just before its own table is sent.
    QString select;
};

// The category's log line, restarted before every exported table.
class CategoryLine {
public:
    CategoryLine(const ExportLogSink& log, const QString& subject, const CategoryInfo& category, QString mode)
        : log_(log), subject_(subject), category_(category), mode_(std::move(mode))
    {
    }

    bool started() const { return !head_.isEmpty(); }
    // Takes a fresh time, so the line finally written bears the time of the last table started,
    // not that of the category's beginning.
    void start() { head_ = log_.lineHead(); }
    void mark(const char* state) { state_ = state; }

    void write() const
    {
        // A category stopped or failed before any table was started leaves no line.
        if (started())
            log_.writeLine(head_ + "\"" + subject_ + "\" " + CategoryLogMessage(category_, mode_, state_));
    }

private:
    // Log, subject and category are held by reference and must outlive this object; only the mode
    // letter is its own copy.
    const ExportLogSink& log_;
    const QString& subject_;
    const CategoryInfo& category_;
    const QString mode_;
    QString head_;
    QString state_;
};

enum class Change { Changed, Unchanged, Failed };

// The change test: the latest date lies in the frame. A failing statement is
// reported with the database's message; the table is not sent.
Change Changed(Query& query, const QString& sql, const ExportFrame& frame, const ExportLogSink& log)
{
    query.setSql(sql);
    try {
        query.open();
        // No row, or a NULL date, counts as unchanged, and the date is read only after both
        // checks.
        const bool changed = !query.eof() && !query.isNull(0) && InFrame(frame, query.dateTime(0));
        query.close();
        return changed ? Change::Changed : Change::Unchanged;
    } catch (const Error& failure) {
        log.statementFailed(query.sql(), failure.text());
        query.close();
        return Change::Failed;
    }
}

// The table's statement, empty when nothing is to be sent; `failed` when the change test failed.
QString SelectFor(const CategoryInfo& category, const QString& table, ExportMode mode,
                  const CategoryExportInput& input, Query& query, const ExportLogSink& log, bool& failed)
{
    failed = false;
    const TableStatement statement = BuildTableStatement(category, table, mode, input.frame, input.stores);
    // Two cases share this return: an empty select means there is nothing to send, and an empty
    // change test means the table is sent without asking.
    if (statement.select.isEmpty() || statement.changeTest.isEmpty())
        return statement.select;
    switch (Changed(query, statement.changeTest, input.frame, log)) {
    case Change::Changed: return statement.select;
    case Change::Unchanged: return {};
    case Change::Failed: break;
    }
    // The empty text alone would look like an unchanged table; the flag lets the caller log
    // "Error" instead of "Nil".
    failed = true;
    return {};
}

QString reasonOf(const std::exception& failure)
{
    // An Error already holds its text as a QString; other exceptions offer only bytes in the local
    // encoding.
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return error->text();
    return QString::fromLocal8Bit(failure.what());
}

void CloseAll(const QueryQuartet& queries)
{
    queries.b.close();
    queries.f.close();
    queries.t.close();
}

} // namespace

QString CategoryLogMessage(const CategoryInfo& category, const QString& modeLetter, const QString& state)
{
    return QString("  - ") + category.exportCaption + " (" + modeLetter + ")... " + state;
}

QStringList CategoriesWithoutDatabase(const CategoryExportInput& input, const QueryQuartet& queries)
{
    QStringList missing;
    for (const CategoryInfo* category : CategoriesInExportOrder()) {
        const std::optional<ExportMode> mode = ReadExportMode(input.modeText(*category));
        if (mode && *mode != ExportMode::None && !queries.of(category->database).databaseOpen())
            missing << QString(category->exportCaption) + " (" + QChar::fromLatin1(category->database) + ")";
    }
    return missing;
}

CategoryExportOutcome ExportCategories(const CategoryExportInput& input, const QueryQuartet& queries,
                                       const TableWriter& writer, const ExportLogSink& log,
                                       const std::atomic_bool& stop)
{
    CategoryExportOutcome outcome;
    // A table's reason, to the error files under the task's caption.
    const auto tableFailed = [&](const QString& table, const QString& reason) {
        // Counted before the sink is looked at, so a log without writeErrorLine still yields the
        // right number.
        ++outcome.failedTables;
        if (log.writeErrorLine)
            log.writeErrorLine(log.lineHead() + "\"" + input.taskCaption + "\"   - " + table + ": " + reason);
    };
    for (const CategoryInfo* category : CategoriesInExportOrder()) {
        // Between categories no line is pending, so the walk can return at once.
        if (stop) {
            outcome.result = CategoryExportResult::Stopped;
            return outcome;
        }
        const QString text = input.modeText(*category);
        const std::optional<ExportMode> mode = ReadExportMode(text);
        // Modes are read one by one as the walk goes, so the sections of earlier categories may
        // already be in the file when this is raised.
        if (!mode)
            throw Error("Invalid export mode \"" + text + "\" in " + CategoryKey(*category) + " of task " +
                        QString::number(input.task));
        if (*mode == ExportMode::None)
            continue;

        const QString modeLetter = ExportModeLetter(*mode);
        for (Query* query : {&queries.b, &queries.f, &queries.o, &queries.t})
            query->setSql(QString());
        Query& query = queries.of(category->database);
        const bool summary = category->rule == ExportRule::OnlineSummary;
        const QString letter(QChar::fromLatin1(category->database));

        QList<PlannedTable> tables;
        if (summary) {
            // A summary category has one entry per measure, each under its own letter, yet all of
            // them run on the query of the category's database.
            for (const SummaryMeasure& measure : SummaryMeasures())
                tables.append({measure.table, SummaryLetter(measure), {}});
        } else {
            for (const QString& table : CategoryTables(*category, input.svrKirrelSummary))
                tables.append({table, letter, {}});
        }

        CategoryLine line(log, input.taskCaption, *category, modeLetter);
        bool exported = false;
        bool stopped = false;
        try {
            for (PlannedTable& planned : tables) {
                if (stop) {
                    stopped = true;
                    break;
                }
                bool changeTestFailed = false;
                // The summary statement takes the letter without its first two characters. It has
                // no change test, so changeTestFailed stays false on that path.
                planned.select = summary ? SummaryMeasureStatement({planned.table, planned.letter.mid(2)},
                                                                   input.stores.storeCode, input.stores.terminalCode,
                                                                   input.frame.exportDate)
                                         : SelectFor(*category, planned.table, *mode, input, query, log,
                                                     changeTestFailed);
                if (changeTestFailed) {
                    // Not known whether it changed: it is not sent, and that is an error, not "Nil".
                    line.start();
                    line.mark("Error");
                    // Keeps a later table without a statement from replacing "Error" with "Nil".
                    exported = true;
                    // Counted here and not through tableFailed, because Changed has already
                    // reported the statement and its reason.
                    ++outcome.failedTables;
                    continue;
                }
                if (planned.select.isEmpty()) {
                    // "Nil" stands only while no table has been attempted. Three tables that are
                    // unchanged, sent and unchanged give "Nil", then "Ok", and the third leaves
                    // "Ok" in place.
                    if (!exported) {
                        line.start();
                        line.mark("Nil");
                    }
                    continue;
                }
                line.start();
                // Set before the writer runs, so a table that fails also counts as attempted.
                exported = true;
                try {
                    writer(query, {input.dataFile, input.task, planned.table, planned.select, planned.letter,
                                   category->exportCaption, modeLetter, input.frame.exportDate});
                    line.mark("Ok");
                } catch (const DataFileIncomplete& failure) {
                    // The file itself failed: nothing more can go into it.
                    line.mark("Error");
                    tableFailed(planned.table, failure.text());
                    // Leaves for the outer handler, which closes the queries and writes the line
                    // with the state just marked.
                    throw;
                } catch (const std::exception& failure) {
                    // A table cut short by a stop did not fail.
                    if (stop) {
                        line.mark("Stopped");
                    } else {
                        line.mark("Error");
                        tableFailed(planned.table, reasonOf(failure));
                    }
                }
            }
        } catch (...) {
            // A failure outside the writer leaves the run: close up and log the category first.
            CloseAll(queries);
            line.write();
            throw;
        }
        CloseAll(queries);
        line.write();
        // Looked at only after the queries are closed and the line is written, so a stopped
        // category is still logged.
        if (stopped) {
            outcome.result = CategoryExportResult::Stopped;
            return outcome;
        }
    }
    return outcome;
}

} // namespace vantreo

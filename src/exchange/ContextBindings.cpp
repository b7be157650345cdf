/*
 * Builds the log sink and the table writer that the category walk calls, as lambdas over the
 * application context. They keep references and plain pointers, so the context, the stop flag and
 * the output must outlive them.
 */
#include "exchange/ContextBindings.h"
#include "engine/ColumnCatalogue.h"
#include "engine/EngineLog.h"
#include "shell/AppContext.h"

#include <memory>

namespace vantreo {

ExportLogSink TaskExportLog(AppContext& context, int task)
{
    // The four lambdas fill the sink by position and must keep the order of its members.
    return {[&context] { return context.logger.LogLineHead(); },
            [&context, task](const QString& line) {
                context.logger.WriteLog(context.mainLogFile, context.taskLogFile(task), line);
            },
            [&context, task](const QString& statement, const QString& reason) {
                WriteStatementError(context, task, statement, reason);
            },
            [&context, task](const QString& line) { context.logErrorLine(task, line); }};
}

TableWriter ExportTableWriter(AppContext& context, const std::atomic_bool* stop, DataFileOutput* output)
{
    // The writer serves one walk over the categories: the columns of its
    // tables are read once per database.
    auto catalogues = std::make_shared<ColumnCatalogues>();
    return [&context, stop, output, catalogues](Query& query, const ExportTableRequest& request) {
        // The request is const, so the run's pointers go into a copy.
        ExportTableRequest bound = request;
        bound.stop = stop;
        bound.output = output;
        bound.catalogues = catalogues.get();
        ExportTable(context, query, bound);
    };
}

} // namespace vantreo

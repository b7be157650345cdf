#include "exchange/ContextBindings.h"
#include "engine/EngineLog.h"
#include "shell/AppContext.h"

namespace vantreo {

ExportLogSink TaskExportLog(AppContext& context, int task)
{
    return {[&context] { return context.logger.LogLineHead(); },
            [&context, task](const QString& line) {
                context.logger.WriteLog(context.mainLogFile, context.taskLogFile(task), line);
            },
            [&context, task](const QString& statement) { WriteStatementError(context, task, statement); }};
}

TableWriter ExportTableWriter(AppContext& context)
{
    return [&context](Query& query, const ExportTableRequest& request) { ExportTable(context, query, request); };
}

} // namespace vantreo

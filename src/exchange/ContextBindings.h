#pragma once
#include "exchange/CategoryExport.h"

namespace vantreo {

class AppContext;

// The category walk bound to an installation: lines through its logger to the
// program's and the task's files, sections through ExportTable.
ExportLogSink TaskExportLog(AppContext& context, int task);
// `stop` (when given) ends a long table between rows.
TableWriter ExportTableWriter(AppContext& context, const std::atomic_bool* stop = nullptr);

} // namespace vantreo

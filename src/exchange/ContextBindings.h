#pragma once
#include "exchange/CategoryExport.h"

namespace vantreo {

class AppContext;

// The category walk bound to an installation: lines through its logger to the
// program's and the task's files, sections through ExportTable.
ExportLogSink TaskExportLog(AppContext& context, int task);
TableWriter ExportTableWriter(AppContext& context);

} // namespace vantreo

#pragma once
#include "exchange/CategoryExport.h"

namespace vantreo {

class AppContext;
class DataFileOutput;

// The category walk bound to an installation: lines through its logger to the
// program's and the task's files, sections through ExportTable.
ExportLogSink TaskExportLog(AppContext& context, int task);
// `stop` (when given) ends a long table between rows; `output` (when given)
// takes the sections in place of the data file on disk. One writer serves one
// walk: it keeps the column catalogue of each database it has read.
TableWriter ExportTableWriter(AppContext& context, const std::atomic_bool* stop = nullptr,
                              DataFileOutput* output = nullptr);

} // namespace vantreo

#pragma once
#include "definition/TaskDefinition.h"
#include "exchange/ExportFrame.h"

#include <QString>
#include <atomic>
#include <optional>

namespace vantreo {

class AppContext;
class RunReport;
struct QueryQuartet;
struct RunRequest;

// One Process Out run of a task.
struct ProcessOutRequest {
    int task = 0;
    QString caption;    // subject of the log lines
    QString prefix;     // Processing_File_Dat_Prefix
    QString fileNumber; // Processing_File_Dat
    QString separator = "|";       // column separator of the data file (the run's CSV)
    bool datDateTimeFiles = false; // the date suffix carries the time as well
    // The task's values as the run read them when it started (the run's load):
    // folder, days, store filters, category modes, scrambling.
    TaskDefinition definition;
    bool svrKirrelSummary = false; // [Setting] Process_Out_SVRKIRREL_Summary of the run
    // The operator's period of a manual run; otherwise the frame follows the task's settings.
    std::optional<ManualPeriod> manualPeriod;
    const std::atomic_bool* stop = nullptr;
    // Receives the run's date suffix as soon as it is known, for the transfer step of the same run.
    QString* dateSuffix = nullptr;
    // Receives the data file's path once it is packed under its name.
    QString* exportedDataFile = nullptr;
    // Hears of tables left out because their statement failed ("table" items).
    RunReport* report = nullptr;
};

enum class ProcessOutResult {
    Skipped,   // transfer-only mode: nothing read, written or logged
    Completed, // the categories are done; the data file, when one was written, is packed
    Stopped,   // a stop was asked for: nothing is left under the data file's name
};

// Exports the task's chosen categories into one data file and packs it:
// creates the processing folder, works out the time frame and the file names,
// removes an old data file and archive, logs the time frame and the file,
// walks the categories, and packs the file (scrambled first when the task
// says so) under its own name, sealed with the task's link key when it has
// one. Packing runs beside the export, on a second thread; the data file's
// name only ever holds a complete archive, and a stopped or failed run leaves
// nothing under it. Raises vantreo::Error when no complete data file can be
// made: the folder cannot be created, the file number is not an integer, a
// mode cannot be read, the stored link key cannot be read, a chosen
// category's database is not open, the file cannot be written (a full disk)
// or a section was cut, or packing fails. A table whose
// statement fails is left out of a file that stays whole, and counted in the
// request's report.
ProcessOutResult ProcessOut(AppContext& context, const QueryQuartet& queries, const ProcessOutRequest& request);

// The manual-run period of the run, when the operator (or the scheduler's default) chose one.
std::optional<ManualPeriod> ChosenManualPeriod(const RunRequest& run);

// The Process Out request of a run: its task, names, separator, period and the
// task's values it read when it started; the stop flag and the date suffix are the run's own, so `run` must outlive the result.
ProcessOutRequest MakeProcessOutRequest(RunRequest& run);

} // namespace vantreo

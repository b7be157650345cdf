#pragma once
#include "definition/RunReport.h"
#include "definition/TaskDefinition.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <memory>

namespace vantreo {

class AppContext;

// The operator's manual-run choice that Process Out reads.
struct ManualRun {
    QString choice; // "T": the operator chose the period below; empty when no period was asked
    QString kind;   // the selected task's processing kind: "I", "O" or empty
    QDateTime from; // first chosen day, 00:00
    QDateTime to;   // last chosen day, 23:59:59
};

// One run of one task. It is built on the thread that owns the scheduler when
// the run starts and travels with the run to the worker, so nothing the run
// reads changes under it when the main thread re-reads the settings.
struct RunRequest {
    int task = 0;
    bool manual = false;
    QString caption;           // "<n>.<name>" as the task list shows it
    TaskDefinition definition; // read with the run's defaults (DefinitionDefaults::Run)
    QString datPrefix;         // `Processing_File_Dat_Prefix` as stored
    QString datNumber;         // `Processing_File_Dat` as stored, default "0"
    QString separator;         // column separator of data files (`CSV`)
    bool datDateTimeFiles = false;
    bool svrKirrelSummary = false;     // [Setting] Process_Out_SVRKIRREL_Summary
    bool processInDeleteRecord = false; // [Setting] Process_In_Delete_Record
    // Set by the Process Out step and read by the transfer step of the same run.
    QString datDateSuffix;
    // The data file the Process Out step of this run wrote and packed; empty when it wrote none.
    QString exportedDataFile;
    ManualRun manualRun;
    // 0 for a run due by its schedule or asked for by hand; k for the k-th retry
    // of a run that failed or completed with errors.
    int retry = 0;
    // Retries still allowed after this run when it does not complete cleanly.
    int retriesAfter = 0;
    // What the steps report about what they did; the outcome is decided from it.
    RunReport report;
    // Set from any thread to stop the run at its next safe point.
    std::shared_ptr<std::atomic_bool> stop = std::make_shared<std::atomic_bool>(false);

    bool stopRequested() const { return stop && stop->load(); }
};

// Reads task `task` and the program-wide values a run uses, at this moment.
RunRequest MakeRunRequest(const AppContext& context, int task, bool manual, const QString& caption,
                          const ManualRun& manualRun = {});

} // namespace vantreo

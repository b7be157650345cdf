#pragma once
#include "definition/RunRequest.h"
#include "shell/Error.h"

#include <QDateTime>
#include <QString>

namespace vantreo {

class AppContext;
class TaskSteps;

// Pause after each step of a run, in milliseconds.
inline constexpr int kStepPauseMsecs = 500;

// One run of one task: the busy state, the start line, then the steps of its
// `Processing_Type` in their fixed order:
//   0 (none)        TransferFiles
//   1 (Process In)  TransferFiles; open the databases; ProcessIn; close them
//   2 (Process Out) open the databases; ProcessOut; close them; TransferFiles
//   other           nothing
// Each step that returns is followed by a 500 ms pause. The clean-up steps
// still run after an error: Process In still imports after a failed
// transfer, the databases are always closed once an open was attempted, and
// Process Out still sends. The first error is raised once they have run.
// The processing type, prefix and number are those of the request. When the
// request's stop flag is set the remaining main steps are skipped, the
// clean-up runs, and the run raises RunStopped. A stop asked for while a main
// step was working counts too: the step may have ended early (a transfer
// leaves the remaining files). A step error raised in the same run wins over
// the stop. The busy state is ended by the caller.
void RunTask(AppContext& context, TaskSteps& steps, RunRequest& request);

// Raised by RunTask when the run stopped before its end.
class RunStopped : public Error {
public:
    RunStopped();
};

// What became of one run.
struct RunOutcome {
    enum class Result { Completed, Failed, Stopped };
    int task = 0;
    bool manual = false;
    Result result = Result::Completed;
    QString error;        // empty when the run completed
    QDateTime completed;  // when it completed; invalid otherwise
    QString storedCompletion; // the `Last_Run_FormatDateTime` text written for it
};

// RunTask, then the completion. A completed run writes `Last_Run` and
// `Last_Run_FormatDateTime` and logs "- Task Completed"; a run that failed or
// was stopped records no last run, so it runs again at its next due time,
// and logs "- Task Failed: " and the error, or "- Task Stopped". The line
// goes to the program-wide and the task's log. Never raises.
RunOutcome RunAndRecord(AppContext& context, TaskSteps& steps, RunRequest& request);

} // namespace vantreo

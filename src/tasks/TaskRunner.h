#pragma once
#include "definition/RunRequest.h"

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
// clean-up runs, and the run raises RunStopped. The busy state is ended by
// the caller.
void RunTask(AppContext& context, TaskSteps& steps, RunRequest& request);

// What became of one run.
struct RunOutcome {
    int task = 0;
    bool manual = false;
    QString error; // empty when the run completed
};

// RunTask, then the completion: `Last_Run` and `Last_Run_FormatDateTime`
// when the run completed, and "- Task Completed" in the program-wide and the
// task's log in every case. Never raises.
RunOutcome RunAndRecord(AppContext& context, TaskSteps& steps, RunRequest& request);

} // namespace vantreo

#pragma once
#include "definition/RunRequest.h"
#include "definition/TaskKeys.h"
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
// transfer and the databases are always closed once an open was attempted.
// Process Out sends only after an export that completed: a run whose export
// failed (or whose databases did not open) sends nothing, so no stale or
// partial data file leaves; what an earlier run could not send waits for the
// next run whose export completes. Databases that do not open fail the run
// (`request.report`); in the Morgaset mode there are none and the database
// step is left out. The first error is raised once the clean-up has run.
// When the request's stop flag is set the remaining main steps are skipped,
// the clean-up runs, and the run raises RunStopped. A stop asked for while a
// main step was working counts too: the step may have ended early. A step
// error raised in the same run wins over the stop. The busy state is ended by
// the caller.
void RunTask(AppContext& context, TaskSteps& steps, RunRequest& request);

// Raised by RunTask when the run stopped before its end.
class RunStopped : public Error {
public:
    RunStopped();
};

// Most retries of a run that failed or completed with errors before the next due time.
inline constexpr int kMaxRetries = 3;

// What became of one run.
struct RunOutcome {
    enum class Result {
        Completed,           // nothing failed
        CompletedWithErrors, // some files or records failed, the rest went through
        Failed,              // a step could not do its job
        Stopped,             // the program stopped it: nothing is recorded
    };
    int task = 0;
    bool manual = false;
    int retry = 0; // k for the k-th retry, 0 otherwise
    Result result = Result::Completed;
    QString error;        // why it failed or stopped; empty when it completed (with or without errors)
    QString detail;       // the failed items of a run completed with errors, or the failure's reason
    QString errorFile;    // the error file its lines went to; empty when clean or not logging
    QDateTime completed;  // when it ended (completed, with errors or failed); invalid when stopped
    QString storedCompletion; // the `Last_Run_FormatDateTime` text written for it
};

// The stored form of a result; None for Stopped.
RunResultKind StoredResultOf(RunOutcome::Result result);
// Exit status of a run by hand: 0 completed, 3 completed with errors, 1 otherwise.
int ExitCodeFor(RunOutcome::Result result);
int ExitCodeFor(RunResultKind result);

// RunTask, then the record of its outcome, decided from what the steps did: an
// error raised or a failure reported fails the run; failed items reported
// complete it with errors; otherwise it completed. A run that ran to its end
// (whatever its outcome) writes `Last_Run`, `Last_Run_FormatDateTime`, the
// outcome keys and the retries left, so a failing task neither loops in its
// minute nor loses its schedule; a stopped run records nothing and runs again
// at its next due time. The final line goes to the program-wide and the task's
// log, and for a run that is not clean to their error files as well:
//   "- Task Completed"
//   "- Task Completed With Errors: 2 records failed (see <error file>)"
//   "- Task Failed: <reason> (see <error file>)"
//   "- Task Stopped"
// Never raises.
RunOutcome RunAndRecord(AppContext& context, TaskSteps& steps, RunRequest& request);

} // namespace vantreo

#pragma once
#include "app/CommandLine.h"

namespace vantreo {

class AppContext;
class TaskSteps;

// `vantreo --headless`: loads and arms the tasks and runs them as they fall
// due until SIGTERM or SIGINT; a run in progress then ends at a safe point
// before "Stopped" is written.
int RunHeadless(AppContext& context, TaskSteps& steps);

// `vantreo --run-task N [--from --to]`: one manual run, then the exit status;
// a failure is printed as one line on standard error.
int RunTaskCommand(AppContext& context, TaskSteps& steps, const CommandLine& commandLine);

} // namespace vantreo

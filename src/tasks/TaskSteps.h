#pragma once
#include "definition/RunRequest.h"

namespace vantreo {

class TaskDatabases;

// The steps a task run is made of. The runner calls them in the fixed order of
// the task's processing type; a step that fails raises vantreo::Error. Every
// step gets the run's request: the values the run started with, and the date
// suffix that Process Out hands to the transfer step of the same run.
// The databases opened by ConnectTaskDatabases(run, true) stay with the
// implementation until ConnectTaskDatabases(run, false) closes them.
class TaskSteps {
public:
    virtual ~TaskSteps() = default;

    // Moves the task's files between its sources and destinations.
    virtual void TransferFiles(RunRequest& run) = 0;
    // open: opens the task's databases, true when usable; !open: closes them (result unused).
    virtual bool ConnectTaskDatabases(RunRequest& run, bool open) = 0;
    virtual void ProcessIn(RunRequest& run) = 0;
    // The data file prefix and number are run.datPrefix and run.datNumber.
    virtual void ProcessOut(RunRequest& run) = 0;
    // The engine's four connections, which the window's options test while no
    // run is in progress; null for steps that open no database.
    virtual TaskDatabases* databases() { return nullptr; }
};

} // namespace vantreo

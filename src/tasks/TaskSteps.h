#pragma once
#include <QString>

namespace vantreo {

// The steps a task run is made of. The runner calls them in the fixed order of
// the task's processing type; a step that fails raises vantreo::Error.
// The databases opened by connectTaskDatabases(task, true) stay with the
// implementation until connectTaskDatabases(task, false) closes them.
class TaskSteps {
public:
    virtual ~TaskSteps() = default;

    // Moves the task's files between its sources and destinations.
    virtual void TransferFiles(int task, const QString& caption) = 0;
    // open: opens the task's databases, true when usable; !open: closes them (result unused).
    virtual bool ConnectTaskDatabases(int task, bool open) = 0;
    virtual void ProcessIn(int task, const QString& caption) = 0;
    virtual void ProcessOut(int task, const QString& caption, const QString& datPrefix, const QString& nextDatNumber) = 0;
};

} // namespace vantreo

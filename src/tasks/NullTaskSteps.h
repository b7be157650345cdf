#pragma once
#include "tasks/TaskSteps.h"

namespace vantreo {

// Steps that do nothing: no files move and no database opens, so a run
// consists of its start and completion lines.
class NullTaskSteps final : public TaskSteps {
public:
    void TransferFiles(RunRequest&) override {}
    bool ConnectTaskDatabases(RunRequest&, bool) override { return false; }
    void ProcessIn(RunRequest&) override {}
    void ProcessOut(RunRequest&) override {}
};

} // namespace vantreo

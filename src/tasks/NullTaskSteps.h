#pragma once
#include "tasks/TaskSteps.h"

namespace vantreo {

// Steps that do nothing: no files move and no database opens, so a run
// consists of its start and completion lines. Stands in until the real
// transfer and database steps are wired in.
class NullTaskSteps final : public TaskSteps {
public:
    void TransferFiles(int, const QString&) override {}
    bool ConnectTaskDatabases(int, bool) override { return false; }
    void ProcessIn(int, const QString&) override {}
    void ProcessOut(int, const QString&, const QString&, const QString&) override {}
};

} // namespace vantreo

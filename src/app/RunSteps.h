#pragma once
#include "engine/TaskDatabases.h"
#include "tasks/TaskSteps.h"

#include <memory>

namespace vantreo {

class AppContext;
class FtpClientFactory;

// The steps of a real task run: the transfer engine moves the files, the
// task's four databases open and close around the database step, and Process
// Out exports on them. Import is not part of this program yet: that step does
// nothing between the opening and the closing of the databases.
class RunSteps final : public TaskSteps {
public:
    RunSteps(AppContext& context, std::unique_ptr<FtpClientFactory> ftp);
    ~RunSteps() override;

    void TransferFiles(RunRequest& run) override;
    bool ConnectTaskDatabases(RunRequest& run, bool open) override;
    void ProcessIn(RunRequest& run) override;
    void ProcessOut(RunRequest& run) override;

private:
    AppContext& context_;
    std::unique_ptr<FtpClientFactory> ftp_;
    TaskDatabases databases_;
};

} // namespace vantreo

#pragma once
#include "engine/TaskDatabases.h"
#include "tasks/TaskSteps.h"

#include <memory>

namespace vantreo {

class AppContext;
class FtpClientFactory;

// The steps of a real task run: the transfer engine moves the files, the
// task's four databases open and close around the database step, Process Out
// exports from them and Process In imports the received files into them.
class RunSteps final : public TaskSteps {
public:
    RunSteps(AppContext& context, std::unique_ptr<FtpClientFactory> ftp);
    ~RunSteps() override;

    void TransferFiles(RunRequest& run) override;
    bool ConnectTaskDatabases(RunRequest& run, bool open) override;
    void ProcessIn(RunRequest& run) override;
    void ProcessOut(RunRequest& run) override;
    TaskDatabases* databases() override { return &databases_; }

private:
    AppContext& context_;
    std::unique_ptr<FtpClientFactory> ftp_;
    TaskDatabases databases_;
};

} // namespace vantreo

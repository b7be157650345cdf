#include "app/RunSteps.h"
#include "exchange/CategoryExport.h"
#include "exchange/ProcessOut.h"
#include "tasks/TaskRunner.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferEngine.h"

namespace vantreo {

RunSteps::RunSteps(AppContext& context, std::unique_ptr<FtpClientFactory> ftp)
    : context_(context), ftp_(std::move(ftp)), databases_(context)
{
}

RunSteps::~RunSteps() = default;

void RunSteps::TransferFiles(RunRequest& run)
{
    TransferEngine(context_, *ftp_).TransferFiles(run);
}

bool RunSteps::ConnectTaskDatabases(RunRequest& run, bool open)
{
    return databases_.ConnectTaskDatabases(run.task, run.caption, open);
}

void RunSteps::ProcessIn(RunRequest&) {}

void RunSteps::ProcessOut(RunRequest& run)
{
    const QueryQuartet queries{databases_.query('B'), databases_.query('F'), databases_.query('O'),
                               databases_.query('T')};
    if (vantreo::ProcessOut(context_, queries, MakeProcessOutRequest(run)) == ProcessOutResult::Stopped)
        throw RunStopped();
}

} // namespace vantreo

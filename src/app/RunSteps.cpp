#include "tasks/RunSteps.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferEngine.h"

namespace vantreo {

RunSteps::RunSteps(AppContext& context, std::unique_ptr<FtpClientFactory> ftp)
    : context_(context), ftp_(std::move(ftp)), databases_(context)
{
}

RunSteps::~RunSteps() = default;

void RunSteps::TransferFiles(int task, const QString& caption)
{
    TransferEngine(context_, *ftp_).TransferFiles(task, caption);
}

bool RunSteps::ConnectTaskDatabases(int task, bool open)
{
    return databases_.ConnectTaskDatabases(task, open);
}

void RunSteps::ProcessIn(int, const QString&) {}

void RunSteps::ProcessOut(int, const QString&, const QString&, const QString&) {}

} // namespace vantreo

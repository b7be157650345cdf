/*
 * Carries out the steps of a task run by handing them to the transfer engine, the task databases
 * and the export. ProcessOut takes its queries from the same databases_ object that
 * ConnectTaskDatabases acts on.
 */
#include "tasks/RunSteps.h"
#include "exchange/CategoryExport.h"
#include "exchange/ProcessOut.h"
#include "shell/AppContext.h"
#include "tasks/TaskRunner.h"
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

void RunSteps::ProcessOut(int task, const QString& caption, const QString& datPrefix, const QString& nextDatNumber)
{
    const QueryQuartet queries{databases_.query('B'), databases_.query('F'), databases_.query('O'),
                               databases_.query('T')};
    ProcessOutRequest request;
    request.task = task;
    request.caption = caption;
    request.prefix = datPrefix;
    request.fileNumber = nextDatNumber;
    request.manualPeriod = ChosenManualPeriod(context_);
    // Passed as an address, so a stop requested while the export works can still be seen.
    request.stop = &context_.stopRequested;
    request.dateSuffix = &context_.datDateSuffix;
    // The qualified name reaches the free function, which the member of the same name hides here.
    // A stop becomes an exception, which RunAndRecord records as stopped rather than failed.
    if (vantreo::ProcessOut(context_, queries, request) == ProcessOutResult::Stopped)
        throw RunStopped();
}

} // namespace vantreo

/*
 * Carries out the steps of a task run by handing each to the transfer engine, the task's databases
 * or the import and export functions. The RunRequest passes through the steps: they read the
 * task's definition from it, and failures of the transfer folder and the import are noted in its
 * report. A stop requested during import or export leaves as the exception RunStopped, whichever
 * way the called function signalled it.
 */
#include "app/RunSteps.h"
#include "definition/TaskKeys.h"
#include "definition/SettingsKeys.h"
#include "engine/DatabaseLogin.h"
#include "exchange/CategoryExport.h"
#include "exchange/ProcessIn.h"
#include "exchange/ProcessOut.h"
#include "shell/AppContext.h"
#include "shell/Helpers.h"
#include "shell/LinkKey.h"
#include "shell/Texts.h"
#include "tasks/TaskRunner.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferEngine.h"

#include <QDir>

namespace vantreo {

RunSteps::RunSteps(AppContext& context, std::unique_ptr<FtpClientFactory> ftp)
    : context_(context), ftp_(std::move(ftp)), databases_(context)
{
}

// Defined here because the header only declares FtpClientFactory, and unique_ptr needs the
// complete type to delete it.
RunSteps::~RunSteps() = default;

void RunSteps::TransferFiles(RunRequest& run)
{
    // A Process In task receives into its own processing folder: on its first
    // run that folder does not exist yet, and every copy into it would fail.
    if (run.definition.processingType == ProcessingIn) {
        const QString folder = run.definition.processingDirectory;
        // mkpath also creates missing parent folders and succeeds when the folder already exists.
        // A failure goes into the report and both logs, but the transfer below is still attempted.
        if (!folder.isEmpty() && !QDir().mkpath(folder)) {
            const QString reason = QString(Texts::CannotCreate) + folder;
            run.report.fail(reason);
            context_.logLine(run.task, run.caption, "- " + reason);
            context_.logErrorLine(run.task, context_.logger.SubjectLine(run.caption, "- " + reason));
        }
    }
    TransferEngine(context_, *ftp_).TransferFiles(run);
}

bool RunSteps::ConnectTaskDatabases(RunRequest& run, bool open)
{
    return databases_.ConnectTaskDatabases(run.task, run.caption, open);
}

void RunSteps::ProcessIn(RunRequest& run)
{
    // A received file carries no date suffix of this run: the transfer step takes names as they stand.
    run.datDateSuffix.clear();

    ImportSettings settings;
    settings.task = run.task;
    settings.caption = run.caption;
    settings.separator = run.separator;
    settings.unscramble = run.definition.fileEncrypt;
    settings.deleteRecordsNotSent = run.processInDeleteRecord;
    settings.flagFile = context_.exeDir + "/" + Texts::SalesMonitorFlagFile;
    settings.linkKey = ReadStoredLinkKey(run.definition.linkKeyStored);
    settings.allowUnsealed = run.definition.allowUnsealed;

    // The store master is read on a connection of its own, beside the import's transactions.
    Database storeMaster;
    const QString backEnd = NormalizePath(ReadKey(context_.settings, Key::DatabaseSection, Key::DbFilenameBackEnd));
    const bool connectAllowed = ReadKey(context_.settings, Key::DatabaseSection, Key::DbConnect);
    // Both are needed, a configured file name and permission to connect. Otherwise the import gets
    // a null storeMaster.
    const bool withStoreMaster = !backEnd.isEmpty() && connectAllowed;
    if (withStoreMaster)
        storeMaster.setParameters(ConnectionParameters(DatabaseLogin::fromSettings(context_.settings), backEnd));

    // These are borrowed pointers: storeMaster is a local and the others belong to databases_, so
    // they must not be kept beyond the import call.
    ImportDatabases databases;
    databases.backOffice = &databases_.database('B');
    databases.posServer = &databases_.database('F');
    databases.online = &databases_.database('O');
    databases.storeMaster = withStoreMaster ? &storeMaster : nullptr;
    ProcessInResult result;
    try {
        // The qualifier is needed, since the member of the same name hides the free function. When
        // the import is stopped it returns no result, so none of the counts below reach the
        // report.
        result = vantreo::ProcessIn(context_, databases, run.definition.processingDirectory, settings, *run.stop);
    } catch (const ImportStopped&) {
        throw RunStopped();
    }
    for (const QString& failure : result.failures)
        run.report.fail(failure);
    // Each kind is counted under its own word, so 2 failed records and 1 failed section are
    // reported separately, beside the failure texts above.
    run.report.itemsFailed(result.failedRecords, "record");
    run.report.itemsFailed(result.failedSections, "section");
    run.report.itemsFailed(result.failedLines, "line");
    run.report.itemsFailed(result.failedStatements, "statement");
}

void RunSteps::ProcessOut(RunRequest& run)
{
    // The export works on all four databases, including 'T', which the import does not use.
    const QueryQuartet queries{databases_.query('B'), databases_.query('F'), databases_.query('O'),
                               databases_.query('T')};
    // Here a stop arrives as a return value rather than an exception, and is turned into the same
    // RunStopped the import step throws.
    if (vantreo::ProcessOut(context_, queries, MakeProcessOutRequest(run)) == ProcessOutResult::Stopped)
        throw RunStopped();
}

} // namespace vantreo

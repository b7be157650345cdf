#include "exchange/ProcessOut.h"
#include "engine/DataFilePacker.h"
#include "exchange/CategoryExport.h"
#include "exchange/ContextBindings.h"
#include "exchange/ExportCatalogue.h"
#include "definition/RunReport.h"
#include "definition/RunRequest.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/LinkKey.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantreo {

namespace {

// Pause after removing an old file, so the folder settles before it is written again.
constexpr int kAfterDeleteMsecs = 500;

void removeOld(AppContext& context, const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    // One that cannot be removed stays; packing replaces it at the end.
    DeleteFileRetry(context.pause, path);
    context.pause.wait(kAfterDeleteMsecs);
}

ExportFrame runFrame(AppContext& context, const ProcessOutRequest& request)
{
    const TaskDefinition& task = request.definition;
    return ComputeExportFrame(context.clock.now(), task.processingDays, task.processingMinDay, request.manualPeriod);
}

} // namespace

std::optional<ManualPeriod> ChosenManualPeriod(const RunRequest& run)
{
    if (run.manualRun.choice != "T")
        return std::nullopt;
    return ManualPeriod{run.manualRun.from, run.manualRun.to};
}

ProcessOutRequest MakeProcessOutRequest(RunRequest& run)
{
    ProcessOutRequest request;
    request.task = run.task;
    request.caption = run.caption;
    request.prefix = run.datPrefix;
    request.fileNumber = run.datNumber;
    request.separator = run.separator;
    request.datDateTimeFiles = run.datDateTimeFiles;
    request.definition = run.definition;
    request.svrKirrelSummary = run.svrKirrelSummary;
    request.manualPeriod = ChosenManualPeriod(run);
    request.stop = run.stop.get();
    request.dateSuffix = &run.datDateSuffix;
    request.exportedDataFile = &run.exportedDataFile;
    request.report = &run.report;
    return request;
}

ProcessOutResult ProcessOut(AppContext& context, const QueryQuartet& queries, const ProcessOutRequest& request)
{
    if (context.mode == OperatingMode::Morgaset)
        return ProcessOutResult::Skipped;

    const int task = request.task;
    const TaskDefinition& definition = request.definition;
    const QString folder = definition.processingDirectory;
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw Error(folder);

    const ExportFrame frame = runFrame(context, request);
    const QString suffix = DataFileDateSuffix(frame.exportDate, request.datDateTimeFiles);
    if (request.dateSuffix)
        *request.dateSuffix = suffix;
    const DataFileNames names = MakeDataFileNames(folder, request.prefix, request.fileNumber, suffix);
    const bool scramble = definition.fileEncrypt;
    // A key that cannot be read fails the run here: its file is never sent unsealed.
    const std::optional<LinkKey> seal = ReadStoredLinkKey(definition.linkKeyStored);

    removeOld(context, names.dataFile);
    removeOld(context, names.archive);

    context.logLine(task, request.caption, TimeFrameLogMessage(frame, context.regional));
    context.logLine(task, request.caption, ProcessingOutLogMessage(names.dataFile));

    if (request.exportedDataFile)
        request.exportedDataFile->clear();

    CategoryExportInput input;
    input.dataFile = names.dataFile;
    input.task = task;
    input.taskCaption = request.caption;
    input.frame = frame;
    input.stores = StoreSettingsOf(definition);
    input.svrKirrelSummary = request.svrKirrelSummary;
    input.modeText = [&definition](const CategoryInfo& category) { return definition.categoryText(category); };

    // A chosen category whose database is not open would leave its tables out
    // of a file that looks complete: no file is made at all.
    const QStringList unreachable = CategoriesWithoutDatabase(input, queries);
    if (!unreachable.isEmpty())
        throw Error(QString(Texts::CategoriesNotConnected) + unreachable.join(", "));

    const std::atomic_bool never{false};
    const std::atomic_bool& stop = request.stop ? *request.stop : never;
    // The sections are packed as they are written; the data file's name
    // receives the archive once it is complete. Left unfinished (a stop, a
    // failure), the packer takes its files with it.
    DataFilePacker packer(context.pause, names.dataFile, scramble, seal);
    const TableWriter packing = ExportTableWriter(context, &stop, &packer);
    const TableWriter writer = [&packing, &request](Query& query, const ExportTableRequest& table) {
        ExportTableRequest separated = table;
        separated.separator = request.separator;
        separated.definition = &request.definition;
        packing(query, separated);
    };
    const CategoryExportOutcome outcome =
        ExportCategories(input, queries, writer, TaskExportLog(context, task), stop);
    if (outcome.result == CategoryExportResult::Stopped)
        return ProcessOutResult::Stopped;
    if (request.report)
        request.report->itemsFailed(outcome.failedTables, "table");
    // An ExportTable call that got past the column catalogue began the file,
    // even when every table was empty.
    if (packer.begun()) {
        packer.finish();
        if (request.exportedDataFile)
            *request.exportedDataFile = names.dataFile;
    }
    return ProcessOutResult::Completed;
}

} // namespace vantreo

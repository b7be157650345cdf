#include "exchange/ProcessOut.h"
#include "engine/DataFilePacker.h"
#include "exchange/CategoryExport.h"
#include "exchange/ContextBindings.h"
#include "exchange/ExportCatalogue.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "tasks/TaskKeys.h"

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
    const QString section = TaskSection(request.task);
    const int days = ReadProcessingDays(context.settings, request.task, 1);
    const int minDay = static_cast<int>(context.settings.readInteger(section, TaskKey::ProcessingMinDay, 1));
    return ComputeExportFrame(context.clock.now(), days, minDay, request.manualPeriod);
}

} // namespace

std::optional<ManualPeriod> ChosenManualPeriod(const AppContext& context)
{
    if (context.manualRunChoice != "T")
        return std::nullopt;
    return ManualPeriod{context.manualDateFrom, context.manualDateTo};
}

ProcessOutResult ProcessOut(AppContext& context, const QueryQuartet& queries, const ProcessOutRequest& request)
{
    if (context.mode == OperatingMode::Morgaset)
        return ProcessOutResult::Skipped;

    const int task = request.task;
    const QString folder = ReadProcessingDirectory(context.settings, context.exeDir, task);
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw Error(folder);

    const ExportFrame frame = runFrame(context, request);
    const QString suffix = DataFileDateSuffix(frame.exportDate, context.datDateTimeFiles);
    if (request.dateSuffix)
        *request.dateSuffix = suffix;
    const DataFileNames names = MakeDataFileNames(folder, request.prefix, request.fileNumber, suffix);
    const bool scramble = context.settings.readBool(TaskSection(task), TaskKey::ProcessingFileEncrypt, false);

    removeOld(context, names.dataFile);
    removeOld(context, names.archive);

    context.logLine(task, request.caption, TimeFrameLogMessage(frame, context.regional));
    context.logLine(task, request.caption, ProcessingOutLogMessage(names.dataFile));

    CategoryExportInput input;
    input.dataFile = names.dataFile;
    input.task = task;
    input.taskCaption = request.caption;
    input.frame = frame;
    input.stores = ReadStoreSettings(context.settings, task);
    input.svrKirrelSummary = context.settings.readBool("Setting", ProcessOutSvrKirrelSummaryKey, false);
    input.modeText = [&context, task](const CategoryInfo& category) {
        return ReadCategoryText(context.settings, task, category);
    };

    const std::atomic_bool never{false};
    const std::atomic_bool& stop = request.stop ? *request.stop : never;
    // The sections are packed as they are written; the data file's name
    // receives the archive once it is complete. Left unfinished (a stop, a
    // failure), the packer takes its files with it.
    DataFilePacker packer(context.pause, names.dataFile, scramble);
    const CategoryExportResult result = ExportCategories(input, queries, ExportTableWriter(context, &stop, &packer),
                                                         TaskExportLog(context, task), stop);
    if (result == CategoryExportResult::Stopped)
        return ProcessOutResult::Stopped;
    // An ExportTable call that got past the column catalogue began the file,
    // even when every table was empty.
    if (packer.begun())
        packer.finish();
    return ProcessOutResult::Completed;
}

} // namespace vantreo

/*
 * Gathers a task's definition and the program-wide values into one RunRequest.
 */
#include "definition/RunRequest.h"
#include "definition/TaskKeys.h"
#include "shell/AppContext.h"

namespace vantreo {

RunRequest MakeRunRequest(const AppContext& ctx, int task, bool manual, const QString& caption,
                          const ManualRun& manualRun)
{
    RunRequest request;
    request.task = task;
    request.manual = manual;
    request.caption = caption;
    request.definition = LoadTaskDefinition(ctx.settings, ctx.regional, ctx.exeDir, task, ctx.clock.now(),
                                            DefinitionDefaults::Run);
    request.datPrefix = ReadDatPrefix(ctx.settings, task);
    request.datNumber = ReadDatNumber(ctx.settings, task);
    // The separator and the date-time switch come from the context as last loaded, while the two
    // flags after them are read from the settings now.
    request.separator = ctx.csv;
    request.datDateTimeFiles = ctx.datDateTimeFiles;
    request.svrKirrelSummary = ReadKey(ctx.settings, Key::SettingSection, Key::ProcessOutSvrKirrelSummary);
    request.processInDeleteRecord = ReadKey(ctx.settings, Key::SettingSection, Key::ProcessInDeleteRecord);
    request.manualRun = manualRun;
    // Retry counts, the report and the Process Out results keep their initial values here, and
    // each request built gets its own stop flag.
    return request;
}

} // namespace vantreo

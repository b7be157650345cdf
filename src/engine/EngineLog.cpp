#include "engine/EngineLog.h"
#include "shell/AppContext.h"

namespace vantreo {

void WriteStatementError(AppContext& context, int task, const QString& statement)
{
    context.logErrorLine(task, context.regional.formatDateTime(context.clock.now()) + "   " + statement + "\r\n");
}

void WriteStatementError(AppContext& context, int task, const QString& statement, const QString& reason)
{
    const QString stamp = context.regional.formatDateTime(context.clock.now());
    context.logErrorLine(task, stamp + "   " + statement + "\r\n" + stamp + "   -> " + reason + "\r\n");
}

} // namespace vantreo

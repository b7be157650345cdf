#include "engine/EngineLog.h"
#include "shell/AppContext.h"

namespace vantreo {

void WriteStatementError(AppContext& context, int task, const QString& statement)
{
    context.logErrorLine(task, context.regional.formatDateTime(context.clock.now()) + "   " + statement + "\r\n");
}

} // namespace vantreo

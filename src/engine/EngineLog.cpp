#include "engine/EngineLog.h"
#include "shell/AppContext.h"

namespace vantreo {

void WriteStatementError(AppContext& context, int task, const QString& statement, const QString& reason)
{
    QString entry = context.regional.formatDateTime(context.clock.now()) + "   " + statement + "\r\n";
    if (!reason.isEmpty())
        entry += "   " + reason.simplified();
    context.logErrorLine(task, entry);
}

} // namespace vantreo

#include "engine/EngineLog.h"
#include "shell/AppContext.h"

namespace vantreo {

void WriteStatementError(AppContext& context, int task, const QString& statement, const QString& reason)
{
    const QString stamp = context.regional.formatDateTime(context.clock.now());
    QString entry = stamp + "   " + statement + "\r\n";
    // The engine's message may run over several lines; it is kept on one.
    if (!reason.isEmpty())
        entry += stamp + "   -> " + reason.simplified() + "\r\n";
    context.logErrorLine(task, entry);
}

} // namespace vantreo

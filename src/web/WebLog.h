#pragma once
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "web/WebTexts.h"

namespace vantreo {

// A line of the web view in the program's log; one that cannot be written is
// shown instead, and the web view goes on.
inline void LogWebLine(AppContext& context, const QString& line)
{
    try {
        context.logLine(0, WebTexts::WebView, line);
    } catch (const Error& e) {
        context.frontEnd.showError(e.text());
    }
}

} // namespace vantreo

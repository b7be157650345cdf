#include "app/HeadlessApp.h"
#include "app/SignalWatcher.h"
#include "shell/AppContext.h"
#include "shell/Texts.h"

#include <QCoreApplication>

namespace vantreo {

int RunHeadless(AppContext& context)
{
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::stopRequested, [&context] {
        context.stopRequested = true;
        QCoreApplication::quit();
    });
    context.logLine(0, context.exeFileName, Texts::Started);
    const int status = QCoreApplication::exec();
    context.logLine(0, context.exeFileName, Texts::Stopped);
    return status;
}

} // namespace vantreo

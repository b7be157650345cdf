#include "app/HeadlessApp.h"
#include "app/SignalWatcher.h"
#include "shell/AppContext.h"
#include "shell/ShutDownCompanion.h"
#include "shell/Texts.h"
#include "app/CommandLineRun.h"
#include "tasks/TaskScheduler.h"
#include "web/WebService.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace vantreo {

int RunHeadless(AppContext& context, TaskSteps& steps)
{
    SignalWatcher watcher;
    TaskScheduler scheduler(context, steps);
    QObject::connect(&watcher, &SignalWatcher::stopRequested, &scheduler, [&scheduler] {
        scheduler.stopRun();
        scheduler.shutdown();
    });
    QObject::connect(&scheduler, &TaskScheduler::stopped, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    context.logLine(0, context.exeFileName, Texts::Started);
    scheduler.reloadAll();
    scheduler.startTicking();
    // The takings in a browser, when [Web] names an address.
    WebService web(context);
    QObject::connect(&scheduler, &TaskScheduler::runFinished, &web, &WebService::runFinished);
    web.start();
    // The one-second status tick, which runs whether or not a task is armed.
    ShutDownCompanion companion(context);
    QTimer statusTimer;
    statusTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&statusTimer, &QTimer::timeout, &statusTimer, [&companion] { companion.tick(); });
    statusTimer.start(1000);
    const int status = QCoreApplication::exec();
    context.logLine(0, context.exeFileName, Texts::Stopped);
    return status;
}

int RunTaskCommand(AppContext& context, TaskSteps& steps, const CommandLine& commandLine)
{
    // SIGTERM or SIGINT during the run: it ends at its next safe point.
    SignalWatcher watcher;
    const auto stop = std::make_shared<std::atomic_bool>(false);
    QObject::connect(&watcher, &SignalWatcher::stopRequested, [stop] { *stop = true; });
    const CommandLineRunResult result =
        RunTaskFromCommandLine(context, steps, commandLine.runTask, commandLine.from, commandLine.to, stop);
    if (result.status != 0)
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
    return result.status;
}

} // namespace vantreo

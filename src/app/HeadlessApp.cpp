#include "app/HeadlessApp.h"
#include "app/HeadlessFrontEnd.h"
#include "app/ServiceNotifier.h"
#include "app/SignalWatcher.h"
#include "app/SystemdLink.h"
#include "shell/AppContext.h"
#include "shell/ShutDownTimer.h"
#include "shell/Texts.h"
#include "app/CommandLineRun.h"
#include "tasks/TaskScheduler.h"
#include "web/WebService.h"

#include <QCoreApplication>
#include <cstdio>

namespace vantreo {

int RunHeadless(AppContext& context, TaskSteps& steps)
{
    // Under systemd standard output is the journal: every line goes there.
    context.logger.setEchoWhileDisabled(StartedBySystemd(QProcessEnvironment::systemEnvironment()));
    SignalWatcher watcher;
    TaskScheduler scheduler(context, steps);
    // systemd hears of readiness, progress and the stop (nothing outside it).
    SystemdLink systemd;
    const auto* frontEnd = dynamic_cast<const HeadlessFrontEnd*>(&context.frontEnd);
    ServiceNotifier notifier(
        context, scheduler, systemd, [frontEnd] { return frontEnd ? frontEnd->currentStatus() : QString(); },
        [&scheduler, &context] { return NextDueTaskOf(scheduler, context); }, SystemdLink::watchdogPingInterval());
    QObject::connect(&watcher, &SignalWatcher::stopRequested, &scheduler, [&scheduler, &notifier] {
        notifier.stopping();
        scheduler.stopRun();
        scheduler.shutdown();
    });
    QObject::connect(&scheduler, &TaskScheduler::stopped, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    context.logLine(0, context.exeFileName, Texts::Started);
    scheduler.reloadAll();
    scheduler.startTicking();
    // Outside systemd nobody listens: no once-a-second wake for it while idle.
    notifier.ready(qEnvironmentVariableIsSet("NOTIFY_SOCKET"));
    // The takings in a browser, when [Web] names an address.
    WebService web(context);
    QObject::connect(&scheduler, &TaskScheduler::runFinished, &web, &WebService::runFinished);
    web.start();
    // The companion's tick, whether or not a task is armed; it sleeps until its second.
    ShutDownTimer companion(context);
    companion.tick();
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

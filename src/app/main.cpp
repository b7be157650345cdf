/*
 * Parses the command line, answers the one-shot commands and otherwise runs the tasks with or
 * without a window. The one-shot commands return before the single-instance lock is taken. After
 * the lock come the stop signals, the front end, the context with its settings and the task steps,
 * in that order, since each later stage builds on the earlier ones. A manual run, the window or
 * the headless loop then takes over and supplies the exit status.
 */
#include "app/HeadlessApp.h"
#include "definition/ProgramSettings.h"
#include "app/TaskStepsFactory.h"
#include "shell/AppContext.h"
#include "app/CommandLine.h"
#include "app/EncipherPassword.h"
#include "app/LinkKeyCommands.h"
#include "app/ProgramVersion.h"
#include "app/StatusCommand.h"
#include "app/WebUserCommand.h"
#include "shell/Error.h"
#include "app/HeadlessFrontEnd.h"
#include "app/SignalWatcher.h"
#include "shell/Startup.h"
#include "shell/Texts.h"
#include "tasks/TaskSteps.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#ifdef VANTREO_HAS_UI
#include "app/WindowApp.h"
#include "shell/QueuedFrontEnd.h"

#include <QApplication>
#endif

using namespace vantreo;

namespace {

// Skips argv[0], which main() turns into the program path itself.
QStringList RawArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The window opens unless the command line asks for a run without one.
bool WantsWindow(const CommandLine& cl)
{
#ifdef VANTREO_HAS_UI
    // Requests that print something, a manual run and a faulty command line all stay without a
    // window, so they also work where there is no display.
    return !cl.headless && !cl.help && !cl.version && !cl.status && cl.runTask == 0 && !cl.printsOnly() &&
           cl.error.isEmpty();
#else
    Q_UNUSED(cl);
    return false;
#endif
}

// Widgets need a QApplication, while a QCoreApplication runs without a display. argc is passed by
// reference because Qt keeps referring to it for as long as the application object lives.
std::unique_ptr<QCoreApplication> MakeApplication(bool window, int& argc, char* argv[])
{
#ifdef VANTREO_HAS_UI
    if (window)
        return std::make_unique<QApplication>(argc, argv);
#else
    Q_UNUSED(window);
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Must get the same flag as MakeApplication(): RunWindow() binds the queued front end to its
// window.
std::unique_ptr<FrontEnd> MakeFrontEnd(bool window)
{
#ifdef VANTREO_HAS_UI
    if (window)
        return std::make_unique<QueuedFrontEnd>();
#else
    Q_UNUSED(window);
#endif
    return std::make_unique<HeadlessFrontEnd>();
}

} // namespace

int main(int argc, char* argv[])
{
    const QString exePath = AbsoluteExecutablePath(QString::fromLocal8Bit(argv[0]));
    const CommandLine cl = CommandLine::parse(RawArguments(argc, argv));
    // Decided before the application object exists, because its type depends on it.
    const bool window = WantsWindow(cl);
    const std::unique_ptr<QCoreApplication> app = MakeApplication(window, argc, argv);
    QCoreApplication::setApplicationName(Texts::ApplicationTitle);
    const QString exeFileName = QFileInfo(exePath).fileName();
    if (cl.help) {
        std::fputs(qPrintable(CommandLine::usage(exeFileName)), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("vantreo %s\n", qPrintable(ProgramVersion()));
        return 0;
    }
    // Checked after help and version, so those two still answer when another argument is wrong.
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s", qPrintable(cl.error), qPrintable(CommandLine::usage(exeFileName)));
        return 2;
    }
    if (!cl.encipherPassword.isEmpty())
        return EncipherPasswordCommand(cl.encipherPassword, stdin, stdout);
    if (cl.newLinkKey)
        return NewLinkKeyCommand(stdout);
    if (cl.encipherLinkKey)
        return EncipherLinkKeyCommand(stdin, stdout);
    // Reads the settings only: no lock, so it works beside the running service.
    if (cl.status)
        return StatusCommand(exePath, cl, stdout, stderr);
    // Tests for null rather than empty, so an empty name still reaches the command and its name
    // check instead of starting the program.
    if (!cl.addWebUser.isNull())
        return AddWebUserCommand(exePath, cl.addWebUser, stdin, stderr);

    // A second start from the same path ends at once, silently with status 0;
    // a manual run that cannot happen says so and fails.
    const auto instance = SingleInstance::acquire(SingleInstanceName(exePath));
    // The lock object lives until main() returns, so the lock covers the whole run.
    if (!instance) {
        if (cl.runTask == 0)
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(QString(Texts::AlreadyRunning).arg(exeFileName)));
        return 1;
    }

    // Comes before the settings are loaded, so a stop during start-up waits in the pipe for the
    // watcher. The one-shot commands above keep the default signal behaviour.
    SignalWatcher::catchStopSignals();
    const std::unique_ptr<FrontEnd> frontEnd = MakeFrontEnd(window);
    SystemClock clock;
    ThreadPause pause;
    try {
        // Runs before the context and the settings loading, which may already need the folder.
        CreateDataFolder(QFileInfo(exePath).absolutePath());
        AppContext context(exePath, clock, pause, *frontEnd);
        LoadProgramSettings(context);
        // The window shows the warnings itself once it exists.
        if (!window)
            for (const QString& warning : std::as_const(context.settingsWarnings))
                frontEnd->showError(warning);
        // Declared after the context the steps were made from, so they are destroyed before it.
        const std::unique_ptr<TaskSteps> steps = MakeTaskSteps(context);
        if (cl.runTask != 0)
            return RunTaskCommand(context, *steps, cl);
#ifdef VANTREO_HAS_UI
        // mid(1) leaves out the program name, so an empty list means that no arguments were given.
        if (window)
            return RunWindow(context, *steps, cl, QCoreApplication::arguments().mid(1));
#endif
        return RunHeadless(context, *steps);
    } catch (const Error& e) {
        // The context is already gone here, but the front end was created outside the try block
        // and can still show the error.
        frontEnd->showError(e.text());
        return 1;
    }
}

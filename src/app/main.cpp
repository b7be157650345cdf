#include "app/HeadlessApp.h"
#include "definition/ProgramSettings.h"
#include "app/TaskStepsFactory.h"
#include "shell/AppContext.h"
#include "app/CommandLine.h"
#include "shell/Error.h"
#include "app/HeadlessFrontEnd.h"
#include "shell/Startup.h"
#include "shell/Texts.h"
#include "tasks/TaskSteps.h"

#include "shell/QueuedFrontEnd.h"

#include <QFileInfo>
#include <cstdio>
#ifdef VANTREO_HAS_UI
#include <QApplication>
using Application = QApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

using namespace vantreo;

int main(int argc, char* argv[])
{
    const QString exePath = AbsoluteExecutablePath(QString::fromLocal8Bit(argv[0]));
    Application app(argc, argv);
    QCoreApplication::setApplicationName("Vantreo");
    const QString exeFileName = QFileInfo(exePath).fileName();
    const CommandLine cl = CommandLine::parse(app.arguments().mid(1));
    if (cl.help) {
        std::fputs(qPrintable(CommandLine::usage(exeFileName)), stdout);
        return 0;
    }
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s", qPrintable(cl.error), qPrintable(CommandLine::usage(exeFileName)));
        return 2;
    }

    // A second start from the same path ends at once, silently with status 0;
    // a manual run that cannot happen says so and fails.
    const auto instance = SingleInstance::acquire(SingleInstanceName(exePath));
    if (!instance) {
        if (cl.runTask == 0)
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(QString(Texts::AlreadyRunning).arg(exeFileName)));
        return 1;
    }

    // The core reaches the front end through the queued adapter: calls from a
    // task run's worker are delivered on this thread.
    HeadlessFrontEnd headless;
    QueuedFrontEnd frontEnd(headless);
    SystemClock clock;
    ThreadPause pause;
    try {
        CreateDataFolder(QFileInfo(exePath).absolutePath());
        AppContext context(exePath, clock, pause, frontEnd);
        LoadProgramSettings(context);
        for (const QString& warning : std::as_const(context.settingsWarnings))
            frontEnd.showError(warning);
        const std::unique_ptr<TaskSteps> steps = MakeTaskSteps(context);
        if (cl.runTask != 0)
            return RunTaskCommand(context, *steps, cl);
        return RunHeadless(context, *steps);
    } catch (const Error& e) {
        frontEnd.showError(e.text());
        return 1;
    }
}

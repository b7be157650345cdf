#include "app/HeadlessApp.h"
#include "shell/AppContext.h"
#include "shell/CommandLine.h"
#include "shell/Error.h"
#include "shell/HeadlessFrontEnd.h"
#include "shell/Startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

using namespace vantreo;

int main(int argc, char* argv[])
{
    const QString exePath = AbsoluteExecutablePath(QString::fromLocal8Bit(argv[0]));
    // A second start from the same path ends at once, silently.
    const auto instance = SingleInstance::acquire(SingleInstanceName(exePath));
    if (!instance)
        return 0;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Vantreo");
    const CommandLine cl = CommandLine::parse(app.arguments().mid(1));
    if (cl.help) {
        std::fputs(qPrintable(CommandLine::usage(QFileInfo(exePath).fileName())), stdout);
        return 0;
    }
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s", qPrintable(cl.error), qPrintable(CommandLine::usage(QFileInfo(exePath).fileName())));
        return 2;
    }

    HeadlessFrontEnd frontEnd;
    SystemClock clock;
    ThreadPause pause;
    try {
        CreateDataFolder(QFileInfo(exePath).absolutePath());
        AppContext context(exePath, clock, pause, frontEnd);
        for (const QString& warning : std::as_const(context.settingsWarnings))
            frontEnd.showError(warning);
        return RunHeadless(context);
    } catch (const Error& e) {
        frontEnd.showError(e.text());
        return 1;
    }
}

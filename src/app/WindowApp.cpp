/*
 * Runs the program with its window: it shows a splash, builds the scheduler and window, connects
 * them and stays in the event loop until quit.
 */
#include "app/WindowApp.h"
#include "app/SignalWatcher.h"
#include "shell/AppContext.h"
#include "shell/QueuedFrontEnd.h"
#include "tasks/TaskScheduler.h"
#include "ui/MainWindow.h"
#include "ui/OperatorPrompts.h"
#include "ui/Splash.h"

#include <QApplication>
#include <QStringList>

namespace vantreo {

int RunWindow(AppContext& context, TaskSteps& steps, const CommandLine& commandLine, const QStringList& arguments)
{
    // Null when the context has another kind of front end; the binding is then skipped.
    auto* queued = dynamic_cast<QueuedFrontEnd*>(&context.frontEnd);
    Splash splash(context.exeFileName);
    splash.show();
    splash.repaint();
    // The event loop is not running yet, so the splash needs this call to appear while the window
    // is built.
    QApplication::processEvents();

    QApplication::setQuitOnLastWindowClosed(false);
    TaskScheduler scheduler(context, steps);
    OperatorPrompts prompts;
    MainWindowOptions options;
    options.startMinimised = commandLine.startMinimised;
    options.hasFirstArgument = !arguments.isEmpty();
    MainWindow window(context, scheduler, prompts, options);
    // The context was built before the window: bind it now, and unbind it
    // before the window goes so nothing queued later reaches a dead window.
    if (queued)
        queued->setTarget(&window);
    // Locals are destroyed in reverse order, so declaring this after the window unbinds the front
    // end first, also when an exception leaves the function.
    struct Unbind {
        QueuedFrontEnd* queued;
        ~Unbind() { if (queued) queued->setTarget(nullptr); }
    } unbind{queued};
    for (const QString& warning : std::as_const(context.settingsWarnings))
        context.frontEnd.showError(warning);
    // Connected before show() and start(), so signals sent during those calls are not missed.
    QObject::connect(&window, &MainWindow::shown, &splash, &Splash::finish);
    QObject::connect(&window, &MainWindow::quitFinished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::stopRequested, &window, &MainWindow::quitConfirmed);
    window.show();
    window.start();
    return QApplication::exec();
}

} // namespace vantreo

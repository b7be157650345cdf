// The main window's status bar, log pages and messages.
#include "ui/MainWindow.h"
#include "definition/SettingsKeys.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "shell/AppContext.h"
#include "shell/ShutDownCompanion.h"
#include "ui/LogViews.h"
#include "ui/OperatorPrompts.h"
#include "ui/StatusPanels.h"

#include <QTabWidget>

namespace vantreo {

// Runs once directly from start(), then on each timeout of the one-second timer.
void MainWindow::statusTick()
{
    statusPanels_->setPanel(0, ctx_.regional.formatDateTime(ctx_.clock.now()));
    statusPanels_->setPanel(3, ConnectionsPanelText(connectionLabels()));
    // start() sets phase_ to 1 just before the first tick, so this choice is made once. A
    // minimised start wins over the automatic setting, which acts only when there was no first
    // argument and goes through minimizeToTray, so the window is hidden if the tray icon is there.
    if (phase_ == 1) {
        phase_ = 2;
        if (options_.startMinimised)
            showMinimized();
        else if (ReadKey(ctx_.settings, Key::SettingSection, Key::AutoMinimize) && !options_.hasFirstArgument)
            minimizeToTray();
    }
    companion_->tick();
}

QStringList MainWindow::connectionLabels() const
{
    // The task engine's connections, then the monitor's own, the on-line one first.
    const SalesMonitor& monitor = salesMonitorPage_->monitor();
    QStringList labels = TaskConnectionLabels(taskConnections_);
    if (monitor.lodrinOpen())
        labels << "-LTalviren-";
    if (monitor.backEndOpen())
        labels << "-LBackEnd-";
    return labels;
}

void MainWindow::showTaskConnections(const OpenTaskConnections& open)
{
    taskConnections_ = open;
    // Shown at once instead of waiting up to a second for the next tick.
    statusPanels_->setPanel(3, ConnectionsPanelText(connectionLabels()));
}

// Single lines are ignored here: the Log page gets its content by file, through showLogFile.
void MainWindow::logLineWritten(const QString&) {}

void MainWindow::showLogFile(const QString& path)
{
    logView_->showFile(path);
}

// A line that arrives while the page is hidden is dropped and does not appear if the page is shown
// later.
void MainWindow::traceLine(const QString& line)
{
    // Trace lines are kept only while the "Log 2" page is part of the window.
    if (pages_->isTabVisible(pages_->indexOf(traceView_)))
        traceView_->addTrace(line);
}

void MainWindow::showError(const QString& text)
{
    prompts_.error(this, text);
}

void MainWindow::showInformation(const QString& text)
{
    prompts_.information(this, text);
}

bool MainWindow::confirm(const QString& text)
{
    return prompts_.confirm(this, text);
}

} // namespace vantreo

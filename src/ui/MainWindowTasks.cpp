// The main window's task list, properties and the dialogs on tasks and options.
#include "ui/MainWindow.h"
#include "engine/TaskDatabases.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "shell/AppContext.h"
#include "shell/Texts.h"
#include "tasks/TaskScheduler.h"
#include "tasks/TaskSteps.h"
#include "ui/DialogSuspension.h"
#include "ui/MasterScreen.h"
#include "ui/OperatorPrompts.h"
#include "ui/OptionsDialog.h"
#include "ui/PasswordDialog.h"
#include "ui/PropertyRows.h"
#include "ui/TaskEditDialog.h"
#include "ui/TaskListView.h"
#include "ui/TaskLogDialog.h"
#include "ui/TaskPage.h"

namespace vantreo {

int MainWindow::selectedTask() const
{
    const int row = taskPage_->taskList()->selectedRow();
    return row < 0 ? 0 : row + 1;
}

int MainWindow::selectedTaskOrSayNone()
{
    const int task = selectedTask();
    if (task == 0)
        prompts_.error(this, Texts::NoSelectedItems);
    return task;
}

void MainWindow::showChosenTask(int row)
{
    if (listEventsBlocked_)
        return;
    if (row < 0) {
        selectedProcessingKind_.clear();
        taskPage_->showProperties(GeneralProperties(ctx_.settings));
        return;
    }
    taskPage_->showProperties(TaskProperties(ctx_.settings, row + 1, selectedProcessingKind_));
}

void MainWindow::refreshProperties()
{
    showChosenTask(taskPage_->taskList()->selectedRow());
}

void MainWindow::refreshList()
{
    if (scheduler_.isRunning())
        return;
    // The list keeps its selection across the reload and shows it again.
    scheduler_.reloadAll();
}

void MainWindow::editTask()
{
    const int task = selectedTaskOrSayNone();
    if (task == 0)
        return;
    DialogSuspension suspension(scheduler_);
    if (!suspension.active())
        return;
    PasswordDialog gate(ctx_.settings, prompts_, PasswordDialog::Mode::EditTask, this);
    if (!gate.ask())
        return;
    // The editor's connections: its store and terminal lookups read the back
    // office. Only the transfer-only mode edits without them. When they
    // cannot be opened the editor does not open, and leaving re-arms the tasks.
    TaskDatabases databases(ctx_);
    if (ctx_.mode != OperatingMode::Morgaset && !databases.ConnectTaskDatabases(task, true))
        return;
    {
        TaskEditDialog editor(ctx_, prompts_, task, TaskDatabases::TaskCaption(ctx_, task), &databases, this);
        editor.exec();
    }
    // The editor is done with the connections: closed, and the status bar says so.
    databases.CloseAll();
} // the tasks are read again: the list keeps its selection and the properties show the saved values

void MainWindow::viewTaskLog()
{
    const QString file = prompts_.openFile(this, ctx_.exeDir + "/Log", "All (*.*)");
    if (file.isEmpty())
        return;
    DialogSuspension suspension(scheduler_);
    if (!suspension.active())
        return;
    TaskLogDialog viewer(file, this);
    viewer.exec();
}

void MainWindow::openOptions()
{
    // The monitor's view settings go to the file first: the dialog writes its
    // own [Graph] keys beside them and the monitor reads them all back after it.
    saveMonitorLayouts();
    {
        DialogSuspension suspension(scheduler_);
        if (!suspension.active())
            return;
        PasswordDialog gate(ctx_.settings, prompts_, PasswordDialog::Mode::Options, this);
        if (!gate.ask())
            return;
        // No run is in progress and no task is armed: the engine's connections are free to test.
        OptionsDialog dialog(ctx_, scheduler_.steps().databases(), prompts_, this);
        dialog.exec();
    } // every task is read again and re-armed, whichever button closed the dialog
    // The application name may have changed the title the boxes carry.
    prompts_.setTitle(ctx_.title);
    refreshProperties();
    salesMonitorPage_->reloadViewSettings();
    salesMonitorPage_->applyValueFormat();
    applyLogVisibility();
}

void MainWindow::openMaintenance()
{
    DialogSuspension suspension(scheduler_);
    if (!suspension.active())
        return;
    PasswordDialog gate(ctx_.settings, prompts_, PasswordDialog::Mode::MasterScreen, this);
    if (!gate.ask())
        return;
    MasterScreen screen(ctx_, prompts_, gate.level(), this);
    // Sample rows go in only through the monitor's open on-line connection, and the monitor shows them at once.
    screen.setSampleWriter([this](const QStringList& statements, std::function<void(const QString&)> done) {
        return salesMonitorPage_->monitor().execute(statements, [this, done](const QString& error) {
            if (error.isEmpty())
                salesMonitorPage_->refresh();
            done(error);
        });
    });
    screen.exec();
}

} // namespace vantreo

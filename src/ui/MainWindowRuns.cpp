// The main window's run control and what a run reports while it goes.
#include "ui/MainWindow.h"
#include "definition/SettingsKeys.h"
#include "shell/AppContext.h"
#include "shell/Texts.h"
#include "tasks/TaskScheduler.h"
#include "ui/DateDialog.h"
#include "ui/DialogSuspension.h"
#include "ui/OperatorPrompts.h"
#include "ui/OutcomeDisplay.h"
#include "ui/Pictures.h"
#include "ui/StatusPanels.h"
#include "ui/TaskListView.h"
#include "ui/TaskPage.h"

#include <QMenuBar>
#include <QToolBar>

namespace vantreo {

void MainWindow::runSelectedTask()
{
    const int task = selectedTaskOrSayNone();
    if (task == 0)
        return;
    DialogSuspension suspension(scheduler_);
    if (!suspension.active())
        return;
    ManualRunOptions run;
    run.kind = selectedProcessingKind_;
    if (selectedProcessingKind_ == "O") {
        // A missing period length offers today only.
        const qint64 days = ctx_.settings.readInteger(QString::number(task), Key::ProcessingDays.name, 0);
        const QDate today = ctx_.clock.now().date();
        DateDialog dialog(today.addDays(-days), today, this);
        dialog.exec();
        run.period = dialog.choice() == "T" ? ManualRunOptions::Period::Chosen : ManualRunOptions::Period::Cancelled;
        run.from = dialog.fromDate();
        run.to = dialog.toDate();
    }
    // The manual run re-reads and re-arms every task when it is over.
    suspension.release();
    const ManualRunResult result = scheduler_.requestManualRun(task, run);
    if (result == ManualRunResult::Busy)
        prompts_.error(this, Texts::TaskRunInProgress);
    else if (result == ManualRunResult::NotDefined)
        prompts_.error(this, Texts::NoSelectedItems);
    if (result != ManualRunResult::Started && result != ManualRunResult::Cancelled &&
        result != ManualRunResult::NotRunnable)
        scheduler_.resumeAfterDialog();
}

void MainWindow::onRunStarted(int task)
{
    statusTask_ = task;
}

void MainWindow::onRunFinished(int task)
{
    // The line shows its last run again, and the properties what the run changed.
    taskPage_->taskList()->setRunStatus(task - 1, QString());
    statusTask_ = 0;
    refreshProperties();
}

void MainWindow::showStatus(const QString& text)
{
    // A running task's status goes into its line ("Last Run" column) and,
    // headed by its number, into the status label.
    if (statusTask_ == 0 || text.isEmpty()) {
        taskPage_->showStatusText(text);
        return;
    }
    // On one line: every run of white space, line breaks too, as one space.
    taskPage_->taskList()->setRunStatus(statusTask_ - 1, text.simplified());
    taskPage_->showStatusText(QString::number(statusTask_) + ". " + text);
    statusPanels_->showRunStatus(text);
}

void MainWindow::showProgress(const ProgressState& state)
{
    taskPage_->showProgress(state);
    statusPanels_->setPanel(1, state.connection);
    trayShowsProgress_ = !state.trayTip.isEmpty();
    tray_->setToolTip(trayShowsProgress_ ? state.trayTip : TrayToolTip(ctx_.title, attention_));
}

void MainWindow::updateAttention()
{
    const TaskListModel& list = scheduler_.list();
    int count = 0;
    for (int row = 0; row < list.count(); ++row) {
        const RunResultKind outcome = list.item(row).outcome;
        count += outcome == RunResultKind::Failed || outcome == RunResultKind::CompletedWithErrors ? 1 : 0;
    }
    if (count == attention_)
        return;
    attention_ = count;
    if (!trayShowsProgress_)
        tray_->setToolTip(TrayToolTip(ctx_.title, attention_));
}

void MainWindow::setTrayPicture(TrayPicture picture)
{
    trayPicture_ = picture;
    tray_->setPicture(TrayPictureIcon(ctx_.mode, picture));
}

void MainWindow::setBusy(bool busy)
{
    // The whole window takes no input during a run; it still paints.
    centralWidget()->setEnabled(!busy);
    menuBar()->setEnabled(!busy);
    busy_ = busy;
    for (QAction* action : actions_.toolBar->actions())
        action->setEnabled(!busy);
    setOptionsAvailable(optionsAvailable_);
    pleaseWaitAction_->setVisible(busy);
    statusPanels_->setRunning(busy);
}

bool MainWindow::pleaseWaitShown() const
{
    return pleaseWaitAction_->isVisible();
}

} // namespace vantreo

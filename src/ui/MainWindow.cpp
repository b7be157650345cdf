#include "ui/MainWindow.h"
#include "definition/SettingsKeys.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/ShutDownTimer.h"
#include "shell/Texts.h"
#include "engine/TaskDatabases.h"
#include "tasks/TaskScheduler.h"
#include "tasks/TaskSteps.h"
#include "ui/DateDialog.h"
#include "ui/DialogSuspension.h"
#include "ui/LogViews.h"
#include "ui/MasterScreen.h"
#include "ui/OperatorPrompts.h"
#include "ui/OptionsDialog.h"
#include "ui/PasswordDialog.h"
#include "ui/Pictures.h"
#include "ui/PropertyRows.h"
#include "ui/StatusPanels.h"
#include "ui/TaskEditDialog.h"
#include "ui/TaskListView.h"
#include "ui/TaskLogDialog.h"
#include "ui/TaskPage.h"
#include "ui/WindowLayoutStore.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <cstdio>

namespace vantreo {

namespace {
constexpr QSize kDesignedSize(1024, 768);
} // namespace

MainWindow::MainWindow(AppContext& context, TaskScheduler& scheduler, OperatorPrompts& prompts,
                       MainWindowOptions options)
    : ctx_(context), scheduler_(scheduler), prompts_(prompts), options_(std::move(options))
{
    setObjectName(Key::MainWindow.text); // the window is named as its layout keys
    setWindowTitle(ctx_.caption);
    setWindowIcon(TrayPictureIcon(ctx_.mode, TrayPicture::Idle));
    // Minimise and close (which hides) only: no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(kDesignedSize);

    actions_ = CreateMainActions(this);
    pleaseWait_ = new QLabel(Texts::PleaseWait);
    QFont big = pleaseWait_->font();
    big.setPointSize(18);
    big.setBold(true);
    pleaseWait_->setFont(big);
    pleaseWaitAction_ = actions_.toolBar->addWidget(pleaseWait_);
    pleaseWaitAction_->setVisible(false);
    actions_.toolBar->installEventFilter(this);
    buildPages();

    statusPanels_ = new StatusPanels(this);
    setStatusBar(statusPanels_);
    statusPanels_->setPanel(2, ctx_.exeFileName);
    statusPanels_->setPanel(3, ConnectionsPanelText({}));

    if (!options_.trayAvailable)
        options_.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    tray_ = new TrayIcon(ctx_.title, options_.trayAvailable, this);
    tray_->setPicture(TrayPictureIcon(ctx_.mode, TrayPicture::Idle));
    tray_->setToolTip(ctx_.title);
    tray_->start();

    companion_ = std::make_unique<ShutDownTimer>(ctx_);
    statusTimer_.setInterval(1000);
    connect(&statusTimer_, &QTimer::timeout, this, &MainWindow::statusTick);
    connectCommands();

    restorePlacement();
    ctx_.logLine(0, ctx_.exeFileName, Texts::Started);
    applyVisibility();
    taskPage_->showProperties(GeneralProperties(ctx_.settings));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPages()
{
    pages_ = new QTabWidget;
    taskPage_ = new TaskPage(&scheduler_.list());
    logView_ = new LogView;
    traceView_ = new TraceView;
    // Built in every mode (it reads its view settings); shown only in the Talviren mode.
    salesMonitorPage_ = new SalesMonitorPage(ctx_);
    pages_->addTab(taskPage_, "Task");
    pages_->addTab(logView_, "Log");
    pages_->addTab(traceView_, "Log 2");
    pages_->addTab(salesMonitorPage_, "Sales Monitor");
    setCentralWidget(pages_);
    connect(pages_, &QTabWidget::currentChanged, this, [this] { updateViewTimers(); });
    taskPage_->taskList()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(taskPage_->taskList(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { actions_.popup->popup(taskPage_->taskList()->mapToGlobal(at)); });
    connect(taskPage_->taskList(), &TaskListView::taskChosen, this, &MainWindow::showChosenTask);
}

void MainWindow::connectCommands()
{
    connect(actions_.refreshList, &QAction::triggered, this, &MainWindow::refreshList);
    connect(actions_.styleIcons, &QAction::triggered, this,
            [this] { taskPage_->taskList()->setStyle(TaskListView::Style::Icons); });
    connect(actions_.styleList, &QAction::triggered, this,
            [this] { taskPage_->taskList()->setStyle(TaskListView::Style::List); });
    connect(actions_.styleReport, &QAction::triggered, this,
            [this] { taskPage_->taskList()->setStyle(TaskListView::Style::Report); });
    connect(actions_.styleSmallIcons, &QAction::triggered, this,
            [this] { taskPage_->taskList()->setStyle(TaskListView::Style::SmallIcons); });
    connect(actions_.minimize, &QAction::triggered, this, &MainWindow::minimizeToTray);
    connect(actions_.quit, &QAction::triggered, this, &MainWindow::requestQuit);
    connect(actions_.editTask, &QAction::triggered, this, &MainWindow::editTask);
    connect(actions_.viewTaskLog, &QAction::triggered, this, &MainWindow::viewTaskLog);
    connect(actions_.runSelected, &QAction::triggered, this, &MainWindow::runSelectedTask);
    connect(actions_.options, &QAction::triggered, this, &MainWindow::openOptions);
    connect(salesMonitorPage_, &SalesMonitorPage::optionsAvailableChanged, this, &MainWindow::setOptionsAvailable);
    connect(tray_, &TrayIcon::openRequested, this, &MainWindow::showFromTray);
    connect(tray_, &TrayIcon::hideRequested, this, [this] {
        saveMonitorLayouts();
        close();
    });
    connect(tray_, &TrayIcon::quitRequested, this, &MainWindow::requestQuit);
    // A desktop session that ends is a confirmed Quit.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { quitConfirmed(); },
            Qt::DirectConnection);
}

void MainWindow::applyVisibility()
{
    const bool talviren = ctx_.mode == OperatingMode::Talviren;
    const bool log2 = ReadKey(ctx_.settings, Key::SettingSection, Key::Log2);
    pages_->setTabVisible(pages_->indexOf(taskPage_), !talviren);
    pages_->setTabVisible(pages_->indexOf(traceView_), log2 && !talviren);
    pages_->setTabVisible(pages_->indexOf(salesMonitorPage_), talviren);
    applyLogVisibility();
    actions_.runSelected->setVisible(!talviren);
    actions_.editTask->setVisible(!talviren);
    actions_.toolViewTaskLogDivider->setVisible(!talviren);
    actions_.refreshList->setVisible(!talviren);
    actions_.listStyles->setVisible(!talviren);
    actions_.taskMenu->menuAction()->setVisible(!talviren);
    actions_.runMenu->menuAction()->setVisible(!talviren);
    pages_->setCurrentWidget(talviren ? static_cast<QWidget*>(salesMonitorPage_) : taskPage_);
}

// The "Log" page and every "View Task Log" command follow the logging switch.
void MainWindow::applyLogVisibility()
{
    const bool logging = ctx_.logger.isEnabled();
    const bool talviren = ctx_.mode == OperatingMode::Talviren;
    pages_->setTabVisible(pages_->indexOf(logView_), logging && !talviren);
    actions_.viewTaskLog->setVisible(logging && !talviren);
    actions_.popupViewTaskLog->setVisible(logging);
}

void MainWindow::setOptionsAvailable(bool available)
{
    // One action serves the "Tools" menu item and the tool button.
    optionsAvailable_ = available;
    actions_.options->setEnabled(available && !busy_);
}

void MainWindow::start()
{
    scheduler_.reloadAll();
    scheduler_.startTicking();
    phase_ = 1;
    statusTick();
    companion_->tick();
    updateViewTimers();
}

void MainWindow::updateViewTimers()
{
    const bool onScreen = isVisible() && !isMinimized() && phase_ != 0 && !finished_;
    if (!onScreen) {
        statusTimer_.stop();
    } else if (!statusTimer_.isActive()) {
        statusTick();
        statusTimer_.start();
    }
    scheduler_.setListShown(onScreen && pages_->currentWidget() == taskPage_);
}

// ---------------------------------------------------------------- FrontEnd

void MainWindow::showStatus(const QString& text)
{
    taskPage_->showStatusText(text);
}

void MainWindow::showProgress(const ProgressState& state)
{
    taskPage_->showProgress(state);
    statusPanels_->setPanel(1, state.connection);
    tray_->setToolTip(state.trayTip.isEmpty() ? ctx_.title : state.trayTip);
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
}

bool MainWindow::pleaseWaitShown() const
{
    return pleaseWaitAction_->isVisible();
}

void MainWindow::logLineWritten(const QString&) {}

void MainWindow::showLogFile(const QString& path)
{
    logView_->showFile(path);
}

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

void MainWindow::showTaskConnections(const OpenTaskConnections& open)
{
    taskConnections_ = open;
    statusPanels_->setPanel(3, ConnectionsPanelText(connectionLabels()));
}

// ---------------------------------------------------------------- commands

int MainWindow::selectedTask() const
{
    const int row = taskPage_->taskList()->selectedRow();
    return row < 0 ? 0 : row + 1;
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

void MainWindow::refreshList()
{
    if (scheduler_.isRunning())
        return;
    scheduler_.reloadAll();
    showChosenTask(taskPage_->taskList()->selectedRow());
}

void MainWindow::saveMonitorLayouts()
{
    if (ctx_.mode != OperatingMode::Talviren)
        return;
    salesMonitorPage_->saveLayout();
    salesMonitorPage_->saveViewSettings();
}

void MainWindow::minimizeToTray()
{
    saveMonitorLayouts();
    saveListLayout();
    close();
}

void MainWindow::showFromTray()
{
    hidden_ = false;
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (quitting_) {
        event->accept();
        return;
    }
    event->ignore();
    // Without a notification area a hidden window could not be brought back:
    // it is minimised instead.
    if (tray_->shown()) {
        hidden_ = true;
        hide();
    } else {
        showMinimized();
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    const ListLayout layout = RestoreListLayout(ctx_.settings, listLayout());
    taskPage_->applyListLayout(layout);
    salesMonitorPage_->setStoreChartHeight(layout.storeChartHeight);
    updateViewTimers();
    emit shown();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    updateViewTimers();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateViewTimers();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == actions_.toolBar && event->type() == QEvent::MouseButtonDblClick) {
        openMaintenance();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::requestQuit()
{
    if (quitting_)
        return;
    saveMonitorLayouts();
    const bool suspended = scheduler_.suspendForDialog();
    if (!prompts_.confirm(this, Texts::AreYouSureToQuit)) {
        if (suspended)
            scheduler_.resumeAfterDialog();
        return;
    }
    listEventsBlocked_ = true;
    saveListLayout();
    quitConfirmed();
}

void MainWindow::quitConfirmed()
{
    if (quitting_)
        return;
    quitting_ = true;
    // A run in progress ends at its next safe point; "Stopped" follows it.
    scheduler_.stopRun();
    connect(&scheduler_, &TaskScheduler::stopped, this, &MainWindow::finishQuit, Qt::UniqueConnection);
    scheduler_.shutdown();
}

void MainWindow::finishQuit()
{
    if (finished_)
        return;
    finished_ = true;
    statusTimer_.stop();
    scheduler_.setListShown(false);
    salesMonitorPage_->saveOnClose();
    savePlacement();
    try {
        ctx_.logLine(0, ctx_.exeFileName, Texts::Stopped);
    } catch (const Error& e) {
        reportFailure(e.text());
    }
    close();
    emit quitFinished();
}

void MainWindow::editTask()
{
    const int task = selectedTask();
    if (task == 0) {
        prompts_.error(this, Texts::NoSelectedItems);
        return;
    }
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
    TaskEditDialog editor(ctx_, prompts_, task, TaskDatabases::TaskCaption(ctx_, task), &databases, this);
    editor.exec();
}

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

void MainWindow::runSelectedTask()
{
    const int task = selectedTask();
    if (task == 0) {
        prompts_.error(this, Texts::NoSelectedItems);
        return;
    }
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
    companion_->replan();
    showChosenTask(taskPage_->taskList()->selectedRow());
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
    // Sample rows go in only through an open on-line connection, and the monitor shows them at once.
    screen.setOnlineConnectionOpen([this] { return salesMonitorPage_->monitor().lodrinOpen(); });
    connect(&screen, &MasterScreen::sampleDataCreated, salesMonitorPage_, &SalesMonitorPage::refresh);
    screen.exec();
}

// ---------------------------------------------------------------- status, placement

void MainWindow::statusTick()
{
    statusPanels_->setPanel(0, ctx_.regional.formatDateTime(ctx_.clock.now()));
    statusPanels_->setPanel(3, ConnectionsPanelText(connectionLabels()));
    if (phase_ == 1) {
        phase_ = 2;
        if (options_.startMinimised)
            showMinimized();
        else if (ReadKey(ctx_.settings, Key::SettingSection, Key::AutoMinimize) && !options_.hasFirstArgument)
            minimizeToTray();
    }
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

void MainWindow::reportFailure(const QString& text)
{
    // While quitting (perhaps because the session ends) no box may hold the program up.
    if (quitting_)
        std::fprintf(stderr, "%s\n", qPrintable(text));
    else
        prompts_.error(this, text);
}

ListLayout MainWindow::listLayout() const
{
    // The store chart's height is saved with the lists; the task page does not know it.
    ListLayout layout = taskPage_->listLayout();
    layout.storeChartHeight = salesMonitorPage_->storeChartHeight();
    return layout;
}

void MainWindow::saveListLayout()
{
    try {
        SaveListLayout(ctx_.settings, listLayout());
    } catch (const Error& e) {
        reportFailure(e.text());
    }
}

void MainWindow::restorePlacement()
{
    const WindowPlacement p = RestoreWindowPlacement(ctx_.settings, geometry());
    if (p.bounds.isNull()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        return;
    }
    setGeometry(p.bounds);
    if (p.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::savePlacement()
{
    WindowPlacement p;
    p.maximized = isMaximized();
    p.bounds = isMaximized() ? normalGeometry() : geometry();
    try {
        SaveWindowPlacement(ctx_.settings, p);
    } catch (const Error& e) {
        reportFailure(e.text());
    }
}

} // namespace vantreo

#include "ui/MainWindow.h"
#include "definition/SettingsKeys.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Logger.h"
#include "shell/ShutDownCompanion.h"
#include "shell/Texts.h"
#include "tasks/TaskScheduler.h"
#include "ui/LogViews.h"
#include "ui/OperatorPrompts.h"
#include "ui/Pictures.h"
#include "ui/PropertyRows.h"
#include "ui/ScreenFit.h"
#include "ui/StatusPanels.h"
#include "ui/TaskListView.h"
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
    prompts_.setTitle(ctx_.title);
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

    companion_ = std::make_unique<ShutDownCompanion>(ctx_);
    statusTimer_.setInterval(1000);
    connect(&statusTimer_, &QTimer::timeout, this, &MainWindow::statusTick);
    connectCommands();

    restorePlacement();
    KeepOnScreen(this);
    ctx_.logLine(0, ctx_.exeFileName, Texts::Started);
    // The front end is bound only after the window is built: the "Started"
    // line's file is shown here, so the Log page opens on the day's log.
    if (ctx_.logger.isEnabled())
        logView_->showFile(DatedFileName(ctx_.mainLogFile, ctx_.clock.now().date()));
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
    taskPage_->taskList()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(taskPage_->taskList(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { actions_.popup->popup(taskPage_->taskList()->mapToGlobal(at)); });
    connect(taskPage_->taskList(), &TaskListView::taskChosen, this, &MainWindow::showChosenTask);
}

void MainWindow::connectCommands()
{
    connect(actions_.refreshList, &QAction::triggered, this, &MainWindow::refreshList);
    const std::pair<QAction*, TaskListView::Style> styles[] = {{actions_.styleIcons, TaskListView::Style::Icons},
                                                               {actions_.styleList, TaskListView::Style::List},
                                                               {actions_.styleReport, TaskListView::Style::Report},
                                                               {actions_.styleSmallIcons, TaskListView::Style::SmallIcons}};
    for (const auto& [action, style] : styles)
        connect(action, &QAction::triggered, this, [this, style] { taskPage_->taskList()->setStyle(style); });
    connect(actions_.minimize, &QAction::triggered, this, &MainWindow::minimizeToTray);
    connect(actions_.quit, &QAction::triggered, this, &MainWindow::requestQuit);
    connect(actions_.editTask, &QAction::triggered, this, &MainWindow::editTask);
    connect(actions_.viewTaskLog, &QAction::triggered, this, &MainWindow::viewTaskLog);
    connect(actions_.runSelected, &QAction::triggered, this, &MainWindow::runSelectedTask);
    connect(actions_.options, &QAction::triggered, this, &MainWindow::openOptions);
    connect(salesMonitorPage_, &SalesMonitorPage::optionsAvailableChanged, this, &MainWindow::setOptionsAvailable);
    connect(&scheduler_, &TaskScheduler::runStarted, this, [this](int task, bool) { onRunStarted(task); });
    connect(&scheduler_, &TaskScheduler::runFinished, this, [this](int task, bool, const QString&) { onRunFinished(task); });
    // The list's lines carry the stored outcomes: the tray counts those that need attention.
    QAbstractItemModel* list = &scheduler_.list();
    connect(list, &QAbstractItemModel::modelReset, this, &MainWindow::updateAttention);
    connect(list, &QAbstractItemModel::dataChanged, this, &MainWindow::updateAttention);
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
    // The report view opens with every caption whole; saved widths, restored
    // when the window shows, take precedence.
    taskPage_->taskList()->fitColumnsToContents();
    scheduler_.startTicking();
    phase_ = 1;
    statusTick();
    statusTimer_.start();
}

// ---------------------------------------------------------------- showing, hiding, quitting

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
    shownOnce_ = true;
    const ListLayout layout = RestoreListLayout(ctx_.settings, listLayout());
    taskPage_->applyListLayout(layout);
    salesMonitorPage_->setStoreChartHeight(layout.storeChartHeight);
    emit shown();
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
    quitConfirmed();
}

void MainWindow::quitConfirmed()
{
    if (quitting_)
        return;
    // A Quit, SIGTERM or the end of the desktop session: the lists keep their
    // sizes whichever way the program ends.
    listEventsBlocked_ = true;
    saveListLayout();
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

void MainWindow::reportFailure(const QString& text)
{
    // While quitting (perhaps because the session ends) no box may hold the program up.
    if (quitting_)
        std::fprintf(stderr, "%s\n", qPrintable(text));
    else
        prompts_.error(this, text);
}

// ---------------------------------------------------------------- layout and placement

ListLayout MainWindow::listLayout() const
{
    // The store chart's height is saved with the lists; the task page does not know it.
    ListLayout layout = taskPage_->listLayout();
    layout.storeChartHeight = salesMonitorPage_->storeChartHeight();
    return layout;
}

void MainWindow::saveListLayout()
{
    // Lists never laid out on a screen have no sizes of the operator's to keep.
    if (!shownOnce_)
        return;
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
        // Centred at the designed size, or at the size of the screen when it is smaller.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            QRect bounds(QPoint(), size());
            bounds.moveCenter(available.center());
            setGeometry(FittedGeometry(bounds, FrameMargins(this), available));
        }
        return;
    }
    // A placement saved on a screen that is gone, or larger than this one, comes back on a screen.
    const QRect bounds = p.bounds;
    if (const QScreen* screen = ScreenFor(bounds))
        setGeometry(FittedGeometry(bounds, FrameMargins(this), screen->availableGeometry()));
    else
        setGeometry(bounds);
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

#pragma once
#include "shell/FrontEnd.h"
#include "ui/MainActions.h"
#include "ui/TrayIcon.h"
#include "ui/WindowLayoutStore.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <memory>

class QLabel;
class QTabWidget;

namespace vantreo {

class AppContext;
class LogView;
class OperatorPrompts;
class SalesMonitorPage;
class ShutDownCompanion;
class StatusPanels;
class TaskPage;
class TaskScheduler;
class TraceView;

struct MainWindowOptions {
    bool startMinimised = false;      // "-M" as first or second argument
    bool hasFirstArgument = false;    // any first argument keeps Auto_Minimize from acting
    TrayIcon::Availability trayAvailable; // empty: ask the desktop
};

// The operator's window: task list and properties, log pages, toolbar, menus,
// status bar and tray icon. It shows what the core reports through FrontEnd,
// always on the user-interface thread; runs happen on the scheduler's worker,
// so the window keeps painting and its clock keeps ticking during a run.
// Its member functions are kept in files by job: MainWindow.cpp (building,
// showing, hiding, quitting, placement), MainWindowTasks.cpp (task list,
// properties and the dialogs on tasks and options), MainWindowRuns.cpp (run
// control and what a run reports) and MainWindowStatus.cpp (status bar,
// log pages and messages).
class MainWindow : public QMainWindow, public FrontEnd {
    Q_OBJECT
public:
    MainWindow(AppContext& context, TaskScheduler& scheduler, OperatorPrompts& prompts,
               MainWindowOptions options = {});
    ~MainWindow() override;

    // Loads and arms the tasks and starts the status timer.
    void start();

    // The selected task's processing kind: "I", "O" or empty. A manual run
    // of an "O" task asks for its period first.
    const QString& selectedProcessingKind() const { return selectedProcessingKind_; }

    // FrontEnd, called on this window's thread.
    void showStatus(const QString& text) override;
    void showProgress(const ProgressState& state) override;
    void setTrayPicture(TrayPicture picture) override;
    void setBusy(bool busy) override;
    void logLineWritten(const QString& line) override;
    void showLogFile(const QString& path) override;
    void traceLine(const QString& line) override;
    void showError(const QString& text) override;
    void showInformation(const QString& text) override;
    bool confirm(const QString& text) override;
    void showTaskConnections(const OpenTaskConnections& open) override;

    // Commands.
    void refreshList();
    void minimizeToTray();
    void showFromTray();
    void requestQuit();        // asks "Are You Sure To Quit ?"
    void quitConfirmed();      // a confirmed Quit, or the desktop session ending
    void editTask();
    void viewTaskLog();
    void runSelectedTask();
    void openOptions();
    void openMaintenance();

    // One tick of the status timer (clock, connections, first-tick rules, companion).
    void statusTick();

    // What the window is showing, for its tests and the screenshots.
    TaskPage* taskPage() const { return taskPage_; }
    QTabWidget* pages() const { return pages_; }
    LogView* logView() const { return logView_; }
    TraceView* traceView() const { return traceView_; }
    SalesMonitorPage* salesMonitorPage() const { return salesMonitorPage_; }
    StatusPanels* statusPanels() const { return statusPanels_; }
    TrayIcon* trayIcon() const { return tray_; }
    const MainActions& actions() const { return actions_; }
    QLabel* pleaseWait() const { return pleaseWait_; }
    bool pleaseWaitShown() const;
    bool isHiddenInTray() const { return hidden_; }
    bool isQuitting() const { return quitting_; }
    TrayPicture trayPicture() const { return trayPicture_; }
    int tasksNeedingAttention() const { return attention_; }
    void saveListLayout();

signals:
    // The window has been shown (the splash may close).
    void shown();
    // "Stopped" is written: the program may end.
    void quitFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void connectCommands();
    void applyVisibility();
    void applyLogVisibility();
    void setOptionsAvailable(bool available);
    // In the Talviren mode, before a toolbar command or hiding from the tray.
    void saveMonitorLayouts();
    QStringList connectionLabels() const;
    ListLayout listLayout() const;
    void showChosenTask(int row);
    // The properties of the selected task (or the general ones) read again.
    void refreshProperties();
    void onRunStarted(int task);
    void onRunFinished(int task);
    // Counts the tasks whose last run failed or completed with errors, for the tray.
    void updateAttention();
    void restorePlacement();
    void savePlacement();
    void finishQuit();
    void reportFailure(const QString& text);
    int selectedTask() const;
    // The selected task; 0, after "No Selected Items !", when there is none.
    int selectedTaskOrSayNone();

    AppContext& ctx_;
    TaskScheduler& scheduler_;
    OperatorPrompts& prompts_;
    MainWindowOptions options_;
    MainActions actions_;
    QTabWidget* pages_ = nullptr;
    TaskPage* taskPage_ = nullptr;
    LogView* logView_ = nullptr;
    TraceView* traceView_ = nullptr;
    SalesMonitorPage* salesMonitorPage_ = nullptr;
    StatusPanels* statusPanels_ = nullptr;
    QLabel* pleaseWait_ = nullptr;
    QAction* pleaseWaitAction_ = nullptr;
    TrayIcon* tray_ = nullptr;
    std::unique_ptr<ShutDownCompanion> companion_;
    QTimer statusTimer_;
    TrayPicture trayPicture_ = TrayPicture::Idle;
    int phase_ = 0;
    bool hidden_ = false;
    bool quitting_ = false;
    bool finished_ = false;
    bool listEventsBlocked_ = false;
    QString selectedProcessingKind_;
    bool busy_ = false;
    // The task whose run reports its status, 0 when none runs.
    int statusTask_ = 0;
    // Tasks whose last run needs the operator's attention.
    int attention_ = 0;
    // The tray's tooltip shows a transfer's progress rather than the title.
    bool trayShowsProgress_ = false;
    // The lists have been laid out on screen: their sizes are worth saving.
    bool shownOnce_ = false;
    // The task engine's connections as last reported.
    OpenTaskConnections taskConnections_;
    // False while the sales monitor is started.
    bool optionsAvailable_ = true;
};

} // namespace vantreo

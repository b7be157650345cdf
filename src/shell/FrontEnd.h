#pragma once
#include <QString>
#include <QtGlobal>

namespace vantreo {

// The three tray pictures of the current operating mode.
enum class TrayPicture { Idle, Running, RunningAlternate };

// State of the bottom progress display that FTP transfers drive.
struct ProgressState {
    QString connection;             // "Connected" / "Disconnected" / empty
    QString caption;                // what is moving; also the caption's hint
    bool panelVisible = false;      // shown at work begin, hidden at disconnect
    QString sizeText = "0 KB / 0 KB";
    qint64 position = 0;
    qint64 maximum = 0;
    QString trayTip;                // tooltip with the percentage, empty to restore the title
};

// Which of the task engine's four connections are open.
struct OpenTaskConnections {
    bool backEnd = false;   // dbBackEnd
    bool svrKirrel = false; // dbSvrKirrel
    bool kirrel = false;    // dbKirrel
    bool lodrin = false;    // dbLodrin
};

// Everything the core tells its front end. The window, the headless runner and
// the tests each implement it. Calls may arrive from the worker thread, so an
// implementation that touches widgets must forward them to its own thread.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // Status text of the running task (ShowTaskStatus) and the per-row engine text.
    virtual void showStatus(const QString& text) = 0;
    virtual void showProgress(const ProgressState& state) = 0;
    virtual void setTrayPicture(TrayPicture picture) = 0;
    // Busy: the window is disabled and shows "* Please Wait *".
    virtual void setBusy(bool busy) = 0;
    // A line was appended to a program-wide log file.
    virtual void logLineWritten(const QString& line) = 0;
    // The "Log" view should now show this dated program-wide file (empty: clear it).
    virtual void showLogFile(const QString& path) = 0;
    // Trace lines of the task list refresh for the "Log 2" view.
    virtual void traceLine(const QString& line) = 0;
    virtual void showError(const QString& text) = 0;
    virtual void showInformation(const QString& text) = 0;
    virtual bool confirm(const QString& text) = 0;
    // The engine's connections changed (opened or closed for a run, or tested).
    // Only the window shows them, so the others need not override it.
    virtual void showTaskConnections(const OpenTaskConnections&) {}
};

// Front end that ignores everything and answers confirmations with "no".
class NullFrontEnd : public FrontEnd {
public:
    void showStatus(const QString&) override {}
    void showProgress(const ProgressState&) override {}
    void setTrayPicture(TrayPicture) override {}
    void setBusy(bool) override {}
    void logLineWritten(const QString&) override {}
    void showLogFile(const QString&) override {}
    void traceLine(const QString&) override {}
    void showError(const QString&) override {}
    void showInformation(const QString&) override {}
    bool confirm(const QString&) override { return false; }
};

} // namespace vantreo

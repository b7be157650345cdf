#pragma once
#include "shell/FrontEnd.h"

#include <QStatusBar>
#include <QStringList>

class QLabel;
class QProgressBar;

namespace vantreo {

// Panel 3: "-", then each open connection's label, then "-" ("--" when none).
QString ConnectionsPanelText(const QStringList& openConnectionLabels);
// The labels of the task engine's open connections, in the panel's order:
// "-BackEnd-", "-SvrKirrel-", "-Kirrel-", "-Talviren-".
QStringList TaskConnectionLabels(const OpenTaskConnections& open);
// The first "<number>%" of a run's status text, or -1 when it has none.
int StatusPercentage(const QString& statusText);

// The four status bar panels: clock, FTP state, executable name, connections,
// and a progress bar that shows while a task runs. The panels take their
// designed widths where there is room and shrink on a narrow screen; a text
// that does not fit is in the panel's tooltip.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);
    QLabel* panel(int index) const { return panels_[index]; }
    void setPanel(int index, const QString& text);

    QProgressBar* runProgress() const { return runProgress_; }
    // A run starts or ends: the bar shows only during a run.
    void setRunning(bool running);
    // The run's status text: its percentage moves the bar; without one the bar only shows activity.
    void showRunStatus(const QString& text);

private:
    QLabel* panels_[4];
    QProgressBar* runProgress_;
};

} // namespace vantreo

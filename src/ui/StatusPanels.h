#pragma once
#include "shell/FrontEnd.h"

#include <QStatusBar>
#include <QStringList>

class QLabel;

namespace vantreo {

// Panel 3: "-", then each open connection's label, then "-" ("--" when none).
QString ConnectionsPanelText(const QStringList& openConnectionLabels);
// The labels of the task engine's open connections, in the panel's order:
// "-BackEnd-", "-SvrKirrel-", "-Kirrel-", "-Talviren-".
QStringList TaskConnectionLabels(const OpenTaskConnections& open);

// The four status bar panels: clock, FTP state, executable name, connections.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);
    QLabel* panel(int index) const { return panels_[index]; }
    void setPanel(int index, const QString& text);

private:
    QLabel* panels_[4];
};

} // namespace vantreo

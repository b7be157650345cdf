#include "ui/StatusPanels.h"

#include <QLabel>

namespace vantreo {

QString ConnectionsPanelText(const QStringList& openConnectionLabels)
{
    return "-" + openConnectionLabels.join(QString()) + "-";
}

QStringList TaskConnectionLabels(const OpenTaskConnections& open)
{
    QStringList labels;
    if (open.backEnd)
        labels << "-BackEnd-";
    if (open.svrKirrel)
        labels << "-SvrKirrel-";
    if (open.kirrel)
        labels << "-Kirrel-";
    if (open.lodrin)
        labels << "-Talviren-";
    return labels;
}

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    const int widths[4] = {200, 200, 100, 350};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setFixedWidth(widths[i]);
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        addWidget(panels_[i]);
    }
    panels_[3]->setAlignment(Qt::AlignCenter);
    setSizeGripEnabled(false);
}

void StatusPanels::setPanel(int index, const QString& text)
{
    panels_[index]->setText(text);
}

} // namespace vantreo

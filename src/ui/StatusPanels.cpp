/*
 * Fills the status bar with four text panels and a progress bar for the running task. The free
 * functions turn connection states and status texts into what the bar shows, and the class applies
 * it. A run begins with setRunning(true), which puts the bar in its busy state, and showRunStatus
 * then switches it to percentages as they appear.
 */
#include "ui/StatusPanels.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <algorithm>

namespace vantreo {

namespace {

constexpr int kPanelWidths[4] = {200, 200, 100, 350};

// A status panel: its designed width when there is room, as narrow as needed otherwise.
class Panel : public QLabel {
public:
    Panel(int width, QWidget* parent) : QLabel(parent), width_(width)
    {
        setFrameShape(QFrame::StyledPanel);
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    // A minimum width of one pixel lets the layout squeeze a panel below the width of its text,
    // which would otherwise widen the whole window.
    QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

} // namespace

QString ConnectionsPanelText(const QStringList& openConnectionLabels)
{
    // The labels carry their own dashes, so back end and Kirrel together read
    // "--BackEnd--Kirrel--".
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

int StatusPercentage(const QString& statusText)
{
    static const QRegularExpression percent(R"((\d{1,3})%)");
    const QRegularExpressionMatch match = percent.match(statusText);
    // "Copied 45% of 80%" gives 45, and "250%" is held to 100.
    return match.hasMatch() ? std::min(match.captured(1).toInt(), 100) : -1;
}

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new Panel(kPanelWidths[i], this);
        addWidget(panels_[i]);
    }
    panels_[3]->setAlignment(Qt::AlignCenter);
    runProgress_ = new QProgressBar(this);
    runProgress_->setRange(0, 100);
    runProgress_->setMinimumWidth(1);
    runProgress_->setMaximumWidth(160);
    runProgress_->setTextVisible(true);
    runProgress_->hide();
    addPermanentWidget(runProgress_);
    setSizeGripEnabled(false);
}

void StatusPanels::setPanel(int index, const QString& text)
{
    // The index must be 0 to 3, as it is not checked.
    panels_[index]->setText(text);
    panels_[index]->setToolTip(text);
}

void StatusPanels::setRunning(bool running)
{
    runProgress_->setVisible(running);
    runProgress_->setRange(0, 0); // activity until the run names a percentage
    runProgress_->setValue(0);
}

void StatusPanels::showRunStatus(const QString& text)
{
    // A text without a percentage leaves the bar as it stands: busy before the first percentage,
    // at the last one shown afterwards.
    const int percent = StatusPercentage(text);
    if (percent < 0)
        return;
    runProgress_->setRange(0, 100);
    runProgress_->setValue(percent);
}

} // namespace vantreo

/*
 * Turns connection events into one ProgressState and passes the whole of it to the front end after
 * each event, so a handler sets just the fields it changes and the others carry over. beginFile
 * has to precede a file's work events, because work measures its count against the maximum stored
 * there.
 */
#include "transfer/FtpProgressDisplay.h"

#include "shell/AppContext.h"
#include "shell/Texts.h"
#include "transfer/ProgressLabels.h"

namespace vantreo {

namespace {
const QString kZeroSize = QString("0") + Texts::ProgressKBSeparator + "0" + Texts::ProgressKB;
}

FtpProgressDisplay::FtpProgressDisplay(AppContext& ctx)
    : frontEnd_(ctx.frontEnd), title_(ctx.title), thousandsSeparator_(ctx.regional.thousandsSeparator)
{
}

void FtpProgressDisplay::beginFile(const QString& caption, qint64 maximum)
{
    state_.caption = caption;
    state_.sizeText = kZeroSize;
    state_.position = 0;
    state_.maximum = maximum;
    publish();
}

void FtpProgressDisplay::connected()
{
    state_.connection = Texts::Connected;
    state_.trayTip.clear();
    publish();
}

void FtpProgressDisplay::disconnected()
{
    state_.connection = Texts::ProgressDisconnected;
    state_.panelVisible = false;
    state_.trayTip.clear();
    publish();
}

// Resets position and size text but keeps the caption and maximum from beginFile.
void FtpProgressDisplay::workBegin()
{
    state_.sizeText = kZeroSize;
    state_.position = 0;
    state_.panelVisible = true;
    state_.trayTip.clear();
    publish();
}

void FtpProgressDisplay::work(qint64 count)
{
    state_.position = ProgressPosition(count, state_.maximum);
    state_.sizeText = ProgressSizeText(count, state_.maximum, thousandsSeparator_);
    state_.trayTip = ProgressTrayTip(count, state_.maximum, title_);
    publish();
}

// Leaves the panel visible with its last values, so it does not flicker between files;
// disconnected() hides it.
void FtpProgressDisplay::workEnd()
{
    state_.trayTip.clear();
    publish();
}

void FtpProgressDisplay::publish()
{
    frontEnd_.showProgress(state_);
}

} // namespace vantreo

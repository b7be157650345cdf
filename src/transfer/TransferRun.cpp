/*
 * Keeps the state shared by the pairs of a transfer run and passes results on to the logs, the
 * report and the front end. beginSource and endSource enclose the work on each source: the first
 * clears its records, the second reports its failures, so calling beginSource again too early
 * would lose them.
 */
#include "transfer/TransferRun.h"
#include "definition/RunRequest.h"
#include "shell/AppContext.h"
#include "shell/LocalFiles.h"
#include "shell/Texts.h"

#include <cmath>

namespace vantreo {

TransferRun::TransferRun(AppContext& ctxIn, RunRequest& requestIn, int totalIn)
    : ctx(ctxIn), request(requestIn), task(requestIn.task), caption(requestIn.caption), total(totalIn)
{
}

void TransferRun::beginSource()
{
    sourceFailed = false;
    deliveries.clear();
    deleteFailures_ = 0;
}

void TransferRun::endSource()
{
    // Failed files are kept in a set, so one that fails at two destinations counts once. Failed
    // deletions are added one by one.
    request.report.itemsFailed(deliveries.failedCount() + deleteFailures_, "file");
}

void TransferRun::noteSourceMissing(const QString& file)
{
    if (!request.exportedDataFile.isEmpty())
        noteFileFailed(file);
}

std::optional<FileIdentity> TransferRun::sentEverywhere(const QString& file, const QString& shown)
{
    // Tested first because deliveredEverywhere also returns none for a differing file, but without
    // saying why in the logs.
    if (deliveries.isDiffering(file)) {
        logBoth(Texts::SourceKept, shown + " (" + Texts::KeptDestinationDiffers + ")");
        return std::nullopt;
    }
    return deliveries.deliveredEverywhere(file);
}

void TransferRun::logKeptChanged(const QString& shown)
{
    log(Texts::SourceKept, shown + " (" + Texts::KeptChangedSinceSent + ")");
}

void TransferRun::failStep(const QString& reason)
{
    sourceFailed = true;
    request.report.fail(reason);
}

void TransferRun::failIfNoFolder(const QString& folder)
{
    if (IsLocalFolder(folder))
        return;
    // Trailing slashes are cut for display only: "/data//" shows as "/data", while "/" stays as it
    // is.
    QString shown = folder;
    while (shown.size() > 1 && shown.endsWith('/'))
        shown.chop(1);
    failStep(QString(Texts::DestinationCopyError) + " " + shown + " (" + Texts::NoSuchDirectory + ")");
}

int TransferRun::percentage() const
{
    // With a total of 4, the first pair shows 2 of 5, or 40, and the last shows 100. The added 1
    // also keeps the divisor above zero when a list is empty.
    return static_cast<int>(std::lround((pairCounter + 1) * 100.0 / (total + 1)));
}

void TransferRun::logMessage(const QString& message)
{
    write("- " + message, false);
}

void TransferRun::logMessageBoth(const QString& message)
{
    write("- " + message, true);
}

void TransferRun::log(const QString& label, const QString& value)
{
    write(detail(label, value), false);
}

void TransferRun::logBoth(const QString& label, const QString& value)
{
    write(detail(label, value), true);
}

void TransferRun::logCopyError(const QString& destination, const QString& reason)
{
    logBoth(Texts::DestinationCopyError, reason.isEmpty() ? destination : destination + " (" + reason + ")");
}

QString TransferRun::detail(const QString& label, const QString& value) const
{
    return "  - " + label + " : " + value;
}

void TransferRun::write(const QString& message, bool toErrorLog)
{
    // Formatted once, so both logs receive an identical line.
    const QString line = ctx.logger.SubjectLine(caption, message);
    ctx.logger.WriteLog(ctx.mainLogFile, ctx.taskLogFile(task), line);
    if (toErrorLog)
        ctx.logErrorLine(task, line);
}

void TransferRun::status(const QString& text)
{
    ctx.frontEnd.showStatus(text);
}

void TransferRun::trayFor(int index)
{
    ctx.frontEnd.setTrayPicture(index % 2 != 0 ? TrayPicture::Running : TrayPicture::RunningAlternate);
}

void TransferRun::wait(int milliseconds)
{
    ctx.pause.wait(milliseconds);
}

bool TransferRun::stopRequested() const
{
    return request.stopRequested();
}

} // namespace vantreo

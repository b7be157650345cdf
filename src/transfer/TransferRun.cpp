#include "transfer/TransferRun.h"
#include "definition/RunRequest.h"
#include "shell/AppContext.h"

#include <cmath>

namespace vantreo {

TransferRun::TransferRun(AppContext& ctxIn, const RunRequest& requestIn, int totalIn)
    : ctx(ctxIn), request(requestIn), task(requestIn.task), caption(requestIn.caption), total(totalIn)
{
}

void TransferRun::beginSource()
{
    sourceFailed = false;
    pairHandled = false;
    filesOffered.reset();
    filesFailed.clear();
}

void TransferRun::noteFilesOffered(const QStringList& files)
{
    const QSet<QString> listed(files.begin(), files.end());
    if (filesOffered)
        filesOffered->intersect(listed);
    else
        filesOffered = listed;
}

bool TransferRun::wasOffered(const QString& file) const
{
    return filesOffered && filesOffered->contains(file);
}

int TransferRun::percentage() const
{
    return static_cast<int>(std::lround((pairCounter + 1) * 100.0 / (total + 1)));
}

void TransferRun::logMessage(const QString& message)
{
    write("- " + message, false);
}

void TransferRun::log(const QString& label, const QString& value)
{
    write(detail(label, value), false);
}

void TransferRun::logBoth(const QString& label, const QString& value)
{
    write(detail(label, value), true);
}

QString TransferRun::detail(const QString& label, const QString& value) const
{
    return "  - " + label + " : " + value;
}

void TransferRun::write(const QString& message, bool toErrorLog)
{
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

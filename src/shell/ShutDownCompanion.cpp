#include "shell/ShutDownCompanion.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Texts.h"

#include <QFileInfo>
#include <QProcess>

namespace vantreo {

namespace {

#ifdef Q_OS_WIN
constexpr const char* kProgramName = "ShutDown.exe";
#else
constexpr const char* kProgramName = "ShutDown";
#endif

// Waited before the launch, as the status tick always has.
constexpr int kLaunchDelayMsecs = 100;

QDateTime wholeSecond(const QDateTime& moment)
{
    return moment.addMSecs(-moment.time().msec());
}

// A log line that cannot be written is shown, and the tick goes on.
void logLine(AppContext& ctx, const QString& message)
{
    try {
        ctx.logLine(0, kProgramName, message);
    } catch (const Error& e) {
        ctx.frontEnd.showError(e.text());
    }
}

} // namespace

bool ShutDownCompanion::StartDetached(const QString& program, const QString& workingDir)
{
    return QProcess::startDetached(program, {}, workingDir);
}

ShutDownCompanion::ShutDownCompanion(AppContext& context, Launcher launcher)
    : ctx_(context), launch_(std::move(launcher)), previousTick_(wholeSecond(context.clock.now()).addSecs(-1))
{
}

QString ShutDownCompanion::programPath() const
{
    return ctx_.exeDir + "/" + kProgramName;
}

bool ShutDownCompanion::tick()
{
    const QDateTime now = wholeSecond(ctx_.clock.now());
    // A clock set back: only the current second counts from here on.
    const QDateTime previous = previousTick_ < now ? previousTick_ : now.addSecs(-1);
    previousTick_ = now;
    if (!ctx_.shutDownActive || !ctx_.shutDownTime.isValid())
        return false;

    // The latest shut-down moment at or before now (yesterday's just after midnight).
    const QTime at = ctx_.shutDownTime;
    QDateTime due(now.date(), QTime(at.hour(), at.minute(), at.second()));
    if (due > now)
        due = due.addDays(-1);
    if (due <= previous || due.secsTo(now) > kLateSeconds || due == handledDue_)
        return false;
    handledDue_ = due;

    const QString program = programPath();
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable()) {
        logLine(ctx_, Texts::CompanionMissing);
        return false;
    }
    ctx_.pause.wait(kLaunchDelayMsecs);
    if (!launch_(program, ctx_.exeDir)) {
        logLine(ctx_, Texts::CompanionFailed);
        return false;
    }
    logLine(ctx_, Texts::Started);
    return true;
}

} // namespace vantreo

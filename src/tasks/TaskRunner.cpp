#include "tasks/TaskRunner.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Texts.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskSteps.h"
#include "shell/Logger.h"

#include <exception>
#include <functional>

namespace vantreo {

namespace {

// Runs the steps of one run, remembering the first error so the clean-up
// steps that follow still run.
class StepSequence {
public:
    StepSequence(AppContext& ctx, const RunRequest& request) : ctx_(ctx), request_(request) {}

    // A main step: skipped once the run is asked to stop. A stop that came
    // while it worked may have cut it short, so the run counts as stopped.
    bool step(const std::function<void()>& work)
    {
        if (request_.stopRequested()) {
            stopped_ = true;
            return false;
        }
        const bool returned = cleanUp(work);
        if (request_.stopRequested())
            stopped_ = true;
        return returned;
    }

    // A step that runs whatever happened before. False when it raised.
    bool cleanUp(const std::function<void()>& work)
    {
        try {
            work();
            ctx_.pause.wait(kStepPauseMsecs);
            return true;
        } catch (...) {
            if (!first_)
                first_ = std::current_exception();
            return false;
        }
    }

    // Open the databases, run `work` when they are usable, close them again.
    // True when `work` ran and returned.
    bool databaseStep(TaskSteps& steps, RunRequest& run, const std::function<void()>& work)
    {
        if (request_.stopRequested()) {
            stopped_ = true;
            return false;
        }
        // In the Morgaset mode no database is ever opened: the task only transfers.
        if (ctx_.mode == OperatingMode::Morgaset)
            return false;
        bool opened = false;
        bool openRaised = false;
        try {
            opened = steps.ConnectTaskDatabases(run, true);
        } catch (...) {
            openRaised = true;
            if (!first_)
                first_ = std::current_exception();
        }
        bool done = false;
        if (opened)
            done = step(work);
        else if (!openRaised)
            run.report.fail(Texts::DatabasesNotOpened);
        // A failed open may have left a connection half made: close it too.
        if (opened || openRaised)
            cleanUp([&] { steps.ConnectTaskDatabases(run, false); });
        return done;
    }

    void finish()
    {
        if (first_)
            std::rethrow_exception(first_);
        if (stopped_)
            throw RunStopped();
    }

private:
    AppContext& ctx_;
    const RunRequest& request_;
    std::exception_ptr first_;
    bool stopped_ = false;
};

QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return Texts::UnknownStepError;
    }
}

} // namespace

RunStopped::RunStopped() : Error(Texts::RunStopped) {}

void RunTask(AppContext& ctx, TaskSteps& steps, RunRequest& request)
{
    ctx.frontEnd.setBusy(true);
    ctx.frontEnd.setTrayPicture(TrayPicture::Running);
    QString start = request.manual ? Texts::StartRunSelectedTask : Texts::StartRunTheTask;
    if (request.retry > 0)
        start += QString(Texts::RetryOf).arg(request.retry).arg(kMaxRetries);
    ctx.logLine(request.task, request.caption, start);

    StepSequence run(ctx, request);
    auto transfer = [&] { steps.TransferFiles(request); };
    switch (request.definition.processingType) {
    case ProcessingNone:
        run.step(transfer);
        break;
    case ProcessingIn:
        // Received files are fetched before they are imported; a failed
        // transfer still imports what already waits in the folder.
        run.step(transfer);
        run.databaseStep(steps, request, [&] { steps.ProcessIn(request); });
        break;
    case ProcessingOut: {
        // Files are produced before they are sent. An export that did not
        // complete leaves no data file of this run to send: nothing goes, so a
        // stale or partial file never leaves in its place.
        const bool exported = run.databaseStep(steps, request, [&] { steps.ProcessOut(request); });
        if (ctx.mode == OperatingMode::Morgaset || (exported && !request.report.failed())) {
            run.step(transfer);
        } else if (!request.stopRequested()) {
            ctx.logLine(request.task, request.caption, QString("- ") + Texts::TransferSkippedNoExport);
        }
        break;
    }
    default:
        break;
    }
    run.finish();
}

RunResultKind StoredResultOf(RunOutcome::Result result)
{
    switch (result) {
    case RunOutcome::Result::Completed: return RunResultKind::Completed;
    case RunOutcome::Result::CompletedWithErrors: return RunResultKind::CompletedWithErrors;
    case RunOutcome::Result::Failed: return RunResultKind::Failed;
    case RunOutcome::Result::Stopped: break;
    }
    return RunResultKind::None;
}

int ExitCodeFor(RunOutcome::Result result)
{
    return ExitCodeFor(StoredResultOf(result));
}

int ExitCodeFor(RunResultKind result)
{
    switch (result) {
    case RunResultKind::Completed: return 0;
    case RunResultKind::CompletedWithErrors: return 3;
    case RunResultKind::Failed:
    case RunResultKind::None: break;
    }
    return 1;
}

namespace {

// The outcome the steps' report and the raised error (if any) make.
void decideOutcome(RunOutcome& outcome, const RunReport& report, const std::exception_ptr& error)
{
    QStringList reasons;
    if (error)
        reasons << errorText(error).simplified();
    if (report.failed())
        reasons << report.failureText();
    if (!reasons.isEmpty()) {
        outcome.result = RunOutcome::Result::Failed;
        // The failed items are part of the story of a failed run too.
        if (report.hasFailedItems())
            reasons << report.failedItemsText();
        outcome.error = reasons.join("; ");
        outcome.detail = outcome.error;
    } else if (report.hasFailedItems()) {
        outcome.result = RunOutcome::Result::CompletedWithErrors;
        outcome.detail = report.failedItemsText();
    }
}

QString finalLine(const RunOutcome& outcome)
{
    QString line("- ");
    switch (outcome.result) {
    case RunOutcome::Result::Completed: return line + Texts::TaskCompleted;
    case RunOutcome::Result::Stopped: return line + Texts::TaskStopped;
    case RunOutcome::Result::CompletedWithErrors: line += Texts::TaskCompletedWithErrors; break;
    case RunOutcome::Result::Failed: line += Texts::TaskFailed; break;
    }
    line += outcome.detail;
    if (!outcome.errorFile.isEmpty())
        line += QString(Texts::SeeErrorFile).arg(outcome.errorFile);
    return line;
}

} // namespace

RunOutcome RunAndRecord(AppContext& ctx, TaskSteps& steps, RunRequest& request)
{
    const int task = request.task;
    const QString caption = request.caption;
    RunOutcome outcome;
    outcome.task = task;
    outcome.manual = request.manual;
    outcome.retry = request.retry;
    std::exception_ptr error;
    try {
        RunTask(ctx, steps, request);
    } catch (const RunStopped& e) {
        outcome.result = RunOutcome::Result::Stopped;
        outcome.error = e.text();
    } catch (...) {
        error = std::current_exception();
    }

    if (outcome.result != RunOutcome::Result::Stopped) {
        decideOutcome(outcome, request.report, error);
        const QDateTime ended = ctx.clock.now();
        if (outcome.result != RunOutcome::Result::Completed && ctx.logger.isEnabled())
            outcome.errorFile = DatedFileName(ctx.taskErrorFile(task), ended.date());
        const int retriesLeft = outcome.result == RunOutcome::Result::Completed ? 0 : request.retriesAfter;
        try {
            WriteRunEnd(ctx.settings, task, ended, ctx.regional, StoredResultOf(outcome.result),
                        outcome.detail.simplified(), outcome.errorFile, retriesLeft);
            outcome.completed = ended;
            outcome.storedCompletion = StoredMomentText(ended, ctx.regional);
        } catch (const Error& e) {
            // The next due test would read the old time: that must not pass unnoticed.
            try {
                ctx.logErrorLine(task, ctx.logger.SubjectLine(caption, e.text()));
            } catch (const Error&) {
            }
            outcome.result = RunOutcome::Result::Failed;
            outcome.error = outcome.error.isEmpty() ? e.text() : outcome.error + "; " + e.text();
            outcome.detail = outcome.error;
        }
    }

    const QString line = finalLine(outcome);
    try {
        ctx.logLine(task, caption, line);
        const bool clean =
            outcome.result == RunOutcome::Result::Completed || outcome.result == RunOutcome::Result::Stopped;
        if (!clean)
            ctx.logErrorLine(task, ctx.logger.SubjectLine(caption, line));
    } catch (const Error& e) {
        ctx.frontEnd.showError(e.text());
    }
    return outcome;
}

} // namespace vantreo

#include "tasks/TaskRunner.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Texts.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskSteps.h"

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
    void databaseStep(TaskSteps& steps, RunRequest& run, const std::function<void()>& work)
    {
        if (request_.stopRequested()) {
            stopped_ = true;
            return;
        }
        bool opened = false;
        bool openRaised = false;
        try {
            opened = steps.ConnectTaskDatabases(run, true);
        } catch (...) {
            openRaised = true;
            if (!first_)
                first_ = std::current_exception();
        }
        if (opened)
            step(work);
        // A failed open may have left a connection half made: close it too.
        if (opened || openRaised)
            cleanUp([&] { steps.ConnectTaskDatabases(run, false); });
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
    ctx.logLine(request.task, request.caption,
                request.manual ? Texts::StartRunSelectedTask : Texts::StartRunTheTask);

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
    case ProcessingOut:
        // Files are produced before they are sent; whatever waits is sent
        // even when the export failed or the databases did not open.
        run.databaseStep(steps, request, [&] { steps.ProcessOut(request); });
        run.step(transfer);
        break;
    default:
        break;
    }
    run.finish();
}

RunOutcome RunAndRecord(AppContext& ctx, TaskSteps& steps, RunRequest& request)
{
    const int task = request.task;
    const QString caption = request.caption;
    RunOutcome outcome;
    outcome.task = task;
    outcome.manual = request.manual;
    try {
        RunTask(ctx, steps, request);
        // The completion, not the start, is recorded.
        const QDateTime completed = ctx.clock.now();
        try {
            WriteLastRun(ctx.settings, task, completed, ctx.regional);
        } catch (const Error& e) {
            // The next due test would read the old time: that must not pass unnoticed.
            ctx.logErrorLine(task, ctx.logger.SubjectLine(caption, e.text()));
            throw;
        }
        outcome.completed = completed;
        outcome.storedCompletion = StoredMomentText(completed, ctx.regional);
    } catch (const RunStopped& e) {
        outcome.result = RunOutcome::Result::Stopped;
        outcome.error = e.text();
    } catch (...) {
        outcome.result = RunOutcome::Result::Failed;
        outcome.error = errorText(std::current_exception());
    }
    QString line;
    switch (outcome.result) {
    case RunOutcome::Result::Completed: line = QString("- ") + Texts::TaskCompleted; break;
    case RunOutcome::Result::Stopped: line = QString("- ") + Texts::TaskStopped; break;
    case RunOutcome::Result::Failed: line = QString("- ") + Texts::TaskFailed + outcome.error.simplified(); break;
    }
    try {
        ctx.logLine(task, caption, line);
    } catch (const Error& e) {
        ctx.frontEnd.showError(e.text());
    }
    return outcome;
}

} // namespace vantreo

/*
 * Runs one task by hand and waits for its end, turning the outcome into an exit status and a
 * one-line message. The task number is checked against the settings first, then a scheduler made
 * for this call starts the run, and a local event loop waits until outcomeRecorded delivers the
 * result. Refusals before the start come back with status 1, through failure().
 */
#include "app/CommandLineRun.h"
#include "shell/AppContext.h"
#include "shell/Texts.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskScheduler.h"

#include <QEventLoop>

namespace vantreo {

namespace {

QString oneLine(QString text)
{
    // The pair goes first so that "a\r\nb" becomes "a b" with one space; replacing the single
    // characters first would leave two.
    text.replace("\r\n", " ");
    text.replace('\n', ' ');
    text.replace('\r', ' ');
    return text.trimmed();
}

CommandLineRunResult failure(const QString& message)
{
    return {1, oneLine(message)};
}

} // namespace

CommandLineRunResult RunTaskFromCommandLine(AppContext& ctx, TaskSteps& steps, int task, const QDate& from,
                                            const QDate& to, std::shared_ptr<std::atomic_bool> stop)
{
    const int total = ReadTotalCount(ctx.settings);
    if (task < 1 || task > total)
        return failure(QString(Texts::TaskNotDefinedCount).arg(task).arg(total));
    // A number within the total can still lack its section, for example when task 3 of 5 was never
    // written to the settings.
    if (!ctx.settings.hasSection(TaskSection(task)))
        return failure(QString(Texts::TaskNotDefinedSection).arg(task).arg(ctx.settings.path()));

    ManualRunOptions options;
    options.callerReportsError = true;
    options.stop = std::move(stop);
    // The default arguments are invalid dates, meaning no period was asked for. For a task of
    // another type the period is dropped with a notice and the run still goes ahead.
    if (from.isValid() && to.isValid()) {
        if (ReadProcessingType(ctx.settings, task) == ProcessingOut) {
            options.period = ManualRunOptions::Period::Chosen;
            options.from = from;
            options.to = to;
        } else {
            ctx.frontEnd.showInformation(QString(Texts::PeriodIgnored).arg(task));
        }
    }

    TaskScheduler scheduler(ctx, steps);
    scheduler.reloadAll();
    RunOutcome outcome;
    bool finished = false;
    QEventLoop loop;
    // Connected before the run is requested, so an outcome recorded during that very call is not
    // missed. The lambda writes to locals by reference; loop is its context object and is
    // destroyed before them, which ends the connection in time.
    QObject::connect(&scheduler, &TaskScheduler::outcomeRecorded, &loop, [&](const RunOutcome& recorded) {
        outcome = recorded;
        finished = true;
        loop.quit();
    });
    switch (scheduler.requestManualRun(task, options)) {
    case ManualRunResult::Started:
        break;
    case ManualRunResult::NotRunnable:
        return failure(QString(Texts::TaskNotRunnable).arg(task).arg(scheduler.table().slot(task).schedule.type));
    case ManualRunResult::NotDefined:
        return failure(QString(Texts::TaskNotDefinedCount).arg(task).arg(scheduler.table().taskCount()));
    case ManualRunResult::Busy:
    case ManualRunResult::Cancelled:
    case ManualRunResult::Stopping:
        // Not met by a scheduler of its own that asks for no period.
        return failure(Texts::TaskRunInProgress);
    }
    // A quit() that came before exec() has no effect on it, so entering the loop after the outcome
    // is in would wait for a signal already sent.
    if (!finished)
        loop.exec();
    const int status = ExitCodeFor(outcome.result);
    switch (outcome.result) {
    case RunOutcome::Result::Completed: return {};
    case RunOutcome::Result::CompletedWithErrors:
        return {status, oneLine(QString(Texts::TaskRunWithErrors).arg(task).arg(outcome.detail))};
    case RunOutcome::Result::Failed:
    case RunOutcome::Result::Stopped: break;
    }
    return {status, oneLine(QString(Texts::TaskRunFailed).arg(task).arg(outcome.error))};
}

} // namespace vantreo

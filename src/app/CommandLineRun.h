#pragma once
#include <QDate>
#include <QString>
#include <atomic>
#include <memory>

namespace vantreo {

class AppContext;
class TaskSteps;

struct CommandLineRunResult {
    // 0 completed, 3 completed with errors, 1 failed, stopped or not started
    int status = 0;
    QString message; // one line naming the problem when status is not 0
};

// `--run-task N [--from --to]`: one manual run of task N, waiting for it to
// end. The period applies to a Process Out task only. Needs a Qt core
// application; its event loop runs while the task runs. Setting `stop` ends
// the run at its next safe point.
CommandLineRunResult RunTaskFromCommandLine(AppContext& context, TaskSteps& steps, int task, const QDate& from = {},
                                            const QDate& to = {}, std::shared_ptr<std::atomic_bool> stop = nullptr);

} // namespace vantreo

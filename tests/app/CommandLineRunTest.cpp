/*
 * Runs single tasks through RunTaskFromCommandLine() inside the test process, with recorded steps
 * in place of real transfers. The tests write their own settings, may hook a step to inspect the
 * request or make it fail, then check the exit status, the one-line message and the traces left
 * behind. Status 0 is success, 3 a run with failed items, 1 a failed or stopped run.
 */
#include "RecordingTaskSteps.h"
#include "TestSupport.h"
#include "app/CommandLineRun.h"

#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// A fresh installation with recorded steps. Total_Count is 2 whatever the tasks text defines, so a
// test that needs a third task has to raise it.
struct Installation {
    explicit Installation(const QString& tasks)
    {
        install.writeIni("[Setting]\nLog_Events=1\nTotal_Count=2\n" + tasks);
    }
    // Null dates stand for a call without --from and --to.
    CommandLineRunResult run(int task, const QDate& from = {}, const QDate& to = {})
    {
        return RunTaskFromCommandLine(install.context(), steps, task, from, to);
    }
    TestInstallation install;
    RecordingTaskSteps steps;
};

} // namespace

TEST(CommandLineRun, CompletedRunExitsWithZero)
{
    Installation i("[1]\nGeneral_Task_Name=Upload\nSchedule_Type=6\n");
    const CommandLineRunResult result = i.run(1);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(i.steps.calls(), QStringList{"TransferFiles(1, 1.Upload)"});
    EXPECT_TRUE(i.install.context().settings.hasKey("1", "Last_Run_FormatDateTime"));
}

TEST(CommandLineRun, UndefinedTaskOrRaisingStepGivesOneLineAndFailure)
{
    Installation i("[1]\nGeneral_Task_Name=Upload\n[2]\nSchedule_Type=9\n");
    const CommandLineRunResult beyondCount = i.run(5);
    EXPECT_NE(beyondCount.status, 0);
    EXPECT_EQ(beyondCount.message, "Task 5 is not defined: Total_Count in [Setting] is 2");

    // Raising the count lets task 3 pass the count check, so the missing [3] section is what
    // refuses it.
    i.install.context().settings.writeText("Setting", "Total_Count", "3");
    const CommandLineRunResult noSection = i.run(3);
    EXPECT_NE(noSection.status, 0);
    EXPECT_TRUE(noSection.message.startsWith("Task 3 is not defined:")) << qPrintable(noSection.message);

    const CommandLineRunResult oddType = i.run(2);
    EXPECT_NE(oddType.status, 0);
    EXPECT_EQ(oddType.message, "Task 2 has the unknown Schedule_Type 9 and cannot be run");
    // None of the three refusals got as far as a step.
    EXPECT_TRUE(i.steps.calls().isEmpty());

    // The line break inside the error must come out as a space, keeping the message on one line.
    i.steps.onTransfer = [](RunRequest&) { throw Error("Cannot reach\nthe FTP site"); };
    const CommandLineRunResult raised = i.run(1);
    EXPECT_NE(raised.status, 0);
    EXPECT_EQ(raised.message, "Task 1 failed: Cannot reach the FTP site");
    EXPECT_TRUE(i.install.frontEnd.errors.isEmpty()); // the caller prints the one line
}

TEST(CommandLineRun, PeriodAppliesToAProcessOutTaskOnly)
{
    Installation i("[1]\nGeneral_Task_Name=Send\nProcessing_Type=2\n[2]\nGeneral_Task_Name=Move\n");
    // A start value that cannot pass for a choice, so the check below fails if the step was not
    // called.
    QString choice = "unset";
    QDateTime to;
    i.steps.onProcessOut = [&](RunRequest& run) {
        choice = run.manualRun.choice;
        to = run.manualRun.to;
    };
    EXPECT_EQ(i.run(1, QDate(2024, 3, 1), QDate(2024, 3, 3)).status, 0);
    EXPECT_EQ(choice, "T");
    // The end day is included whole: 2024-03-03 becomes 23:59:59 of that day.
    EXPECT_EQ(to, QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59)));

    // Task 2 has no Processing_Type=2: it still runs with status 0, and one information mentions
    // the period option.
    EXPECT_EQ(i.run(2, QDate(2024, 3, 1), QDate(2024, 3, 3)).status, 0);
    EXPECT_EQ(i.install.frontEnd.informations.size(), 1);
    EXPECT_TRUE(i.install.frontEnd.informations.front().contains("--from"));
}

TEST(CommandLineRun, AProcessOutTaskWithoutAPeriodExportsTheDialogsDefaultPeriod)
{
    Installation i("[1]\nGeneral_Task_Name=Send\nProcessing_Type=2\nProcessing_Days=2\n"
                   "[2]\nGeneral_Task_Name=Send\nProcessing_Type=2\n");
    QString choice;
    QDateTime from, to;
    i.steps.onProcessOut = [&](RunRequest& run) {
        choice = run.manualRun.choice;
        from = run.manualRun.from;
        to = run.manualRun.to;
    };
    const QDate today = i.install.clock.now().date();
    ASSERT_EQ(i.run(1).status, 0);
    EXPECT_EQ(choice, "T");
    // Processing_Days=2 counts back from today, so the period spans three calendar days: on 10
    // March it starts on 8 March at 00:00.
    EXPECT_EQ(from, QDateTime(today.addDays(-2), QTime(0, 0)));
    EXPECT_EQ(to, QDateTime(today, QTime(23, 59, 59)));
    // Processing_Days defaults to 0 here: today alone.
    ASSERT_EQ(i.run(2).status, 0);
    EXPECT_EQ(from, QDateTime(today, QTime(0, 0)));
}

TEST(CommandLineRun, ExitStatusSaysWhatTheRunDid)
{
    struct Case {
        const char* name;
        std::function<void(RunRequest&)> transfer;
        int status;
        QString message;
    };
    const Case cases[] = {
        {"completed", [](RunRequest&) {}, 0, ""},
        {"completed with errors", [](RunRequest& run) { run.report.itemsFailed(2, "file"); }, 3,
         "Task 1 completed with errors: 2 files failed"},
        {"failed", [](RunRequest& run) { run.report.fail("Host ftp.example Login Refused"); }, 1,
         "Task 1 failed: Host ftp.example Login Refused"},
        {"stopped", [](RunRequest& run) { *run.stop = true; }, 1,
         "Task 1 failed: The run stopped before its end because the program is stopping"},
    };
    for (const Case& c : cases) {
        // A new installation per case keeps one run's traces out of the next.
        Installation i("[1]\nGeneral_Task_Name=Upload\nSchedule_Type=6\n");
        i.steps.onTransfer = c.transfer;
        const CommandLineRunResult result = i.run(1);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
}

/*
 * Checks the status report of an installation, from finding its program to the exit status of the
 * command. FindStatusSite is tried on folders made for the purpose, the text functions on a filled
 * schedule, and ReadTaskStatuses on ini files whose sections task() builds. The statuses it
 * returns feed StatusTable, StatusJson and StatusExitCode, so one list must give matching answers
 * in each form. Another test runs the built program beside a running service and checks that the
 * log stays as it was. Due times rest on the test clock, which stands at 2024-01-31 10:00.
 */
#include "InstalledProgram.h"
#include "TestSupport.h"
#include "app/StatusCommand.h"
#include "shell/AppContext.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Builds one task section; sections can be joined with + to make a whole ini. Each line in `extra`
// must bring its own line end, or the next section's heading would stick to it. The values are
// filled in one after another, so a name containing %3 or %4 would be changed by the later ones.
QString task(int n, const QString& name, bool disabled, const QString& extra = {})
{
    return QString("[%1]\nGeneral_Task_Name=%2\nGeneral_Task_Disabled=%3\n%4").arg(n).arg(name).arg(disabled ? 1 : 0).arg(extra);
}

// The execute bit is set after writing because a newly written file does not have it.
void makeProgram(const QString& path)
{
    writeFileBytes(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(StatusSite, FindsTheInstallationToReportOn)
{
    QTemporaryDir root;
    const QString named = root.path() + "/shop-0012";     // program named like its folder
    const QString other = root.path() + "/centre";        // one program with its settings file
    const QString empty = root.path() + "/empty";
    const QString two = root.path() + "/two";             // two programs: which one is meant?
    for (const QString& folder : {named, other, empty, two})
        QDir().mkpath(folder);
    makeProgram(named + "/shop-0012");
    makeProgram(other + "/talviren");
    // The settings file may be empty: its presence beside the program is what counts here.
    writeFileBytes(other + "/talviren.ini", "");
    // An executable without a settings file does not compete, so talviren remains the only
    // candidate in this folder.
    makeProgram(other + "/tool");
    for (const QString& name : {QString("a"), QString("b")}) {
        makeProgram(two + "/" + name);
        writeFileBytes(two + "/" + name + ".ini", "");
    }
    // This path is never created; it stands for a program started from a place that is no
    // installation.
    const QString systemProgram = root.path() + "/usr/bin/vantreo"; // no settings file beside it

    struct Case {
        QString exe;
        QString site;
        QString currentDir;
        QString expected; // empty: none found
    };
    // The first three rows name the same folder in full, with a trailing slash and relative to the
    // current folder. It has no settings file, so the program is found by sharing its folder's
    // name.
    const std::vector<Case> cases{
        {systemProgram, named, root.path(), named + "/shop-0012"},
        {systemProgram, named + "/", root.path(), named + "/shop-0012"},
        {systemProgram, "shop-0012", root.path(), named + "/shop-0012"},
        {systemProgram, other, root.path(), other + "/talviren"},
        {systemProgram, empty, root.path(), ""},
        {systemProgram, two, root.path(), ""},
        {systemProgram, root.path() + "/missing", root.path(), ""},
        // Without --site: the program's own installation when it has its settings file ...
        {other + "/talviren", "", named, other + "/talviren"},
        // ... else the one in the current folder.
        {systemProgram, "", named, named + "/shop-0012"},
        {systemProgram, "", empty, ""},
    };
    for (const Case& c : cases) {
        const StatusSite site = FindStatusSite(c.exe, c.site, c.currentDir);
        EXPECT_EQ(site.program, c.expected) << c.site.toStdString() << " in " << c.currentDir.toStdString();
        // Exactly one of the two is filled: a program when the site was found, otherwise an error
        // text.
        EXPECT_EQ(site.error.isEmpty(), !c.expected.isEmpty()) << site.error.toStdString();
    }
}

TEST(TaskStatus, ScheduleInAFewWords)
{
    // The fields of every schedule kind are filled at once and only the type changes below, so
    // each description has to pick out its own fields.
    TaskSchedule s;
    s.date = QDate(2024, 3, 1);
    s.time = QTime(8, 30);
    s.dayOfMonth = 5;
    s.month = 3;
    s.timerMinutes = 10;
    s.runFrom = QTime(0, 0);
    s.runTo = QTime(23, 59);
    // The week starts on Monday: the first and fifth entries give "Mon,Fri".
    s.weekDays = {true, false, false, false, true, false, false};
    struct Case {
        int type;
        QString expected;
    };
    // A type without a name, such as 9, is shown by its number instead of being left out.
    const std::vector<Case> cases{
        {ScheduleOnce, "Once 2024/03/01 08:30"}, {ScheduleDaily, "Daily 08:30"},
        {ScheduleWeekly, "Weekly Mon,Fri 08:30"}, {ScheduleMonthly, "Monthly day 5 08:30"},
        {ScheduleYearly, "Yearly 5 March 08:30"}, {ScheduleTimer, "Timer 10 min"},
        {ScheduleManually, "Manually"},           {9, "Type 9"},
    };
    for (const Case& c : cases) {
        s.type = c.type;
        EXPECT_EQ(ScheduleDescription(s), c.expected);
    }
    // The window from 00:00 to 23:59 covers the day and was not mentioned above; a narrower one is
    // added to the text.
    s.type = ScheduleTimer;
    s.runFrom = QTime(8, 0);
    s.runTo = QTime(18, 0);
    EXPECT_EQ(ScheduleDescription(s), "Timer 10 min 08:00-18:00");
    EXPECT_EQ(ProcessingTypeName(2), "Process Out");
    EXPECT_EQ(ProcessingTypeName(7), "Type 7");
}

TEST(TaskStatus, ExitStatusIsTheWorstEnabledOutcome)
{
    struct Case {
        QString name;
        QString tasks;
        int count;
        int expected;
        QString exeName = "vantreo";
    };
    const QString completed = "Last_Outcome=Completed\n";
    const QString withErrors = "Last_Outcome=Completed With Errors\nLast_Outcome_Text=2 records failed\n";
    const QString failed = "Last_Outcome=Failed\nLast_Outcome_Text=cannot reach the FTP site\n";
    // The worst outcome is not the highest number: a failure gives 1 and wins over "with errors",
    // which gives 3. Tasks that completed or never ran give 0.
    const std::vector<Case> cases{
        {"no tasks", "", 0, 0},
        {"never ran", task(1, "A", false), 1, 0},
        {"completed", task(1, "A", false, completed), 1, 0},
        {"with errors", task(1, "A", false, completed) + task(2, "B", false, withErrors), 2, 3},
        {"failed beats with errors", task(1, "A", false, withErrors) + task(2, "B", false, failed), 2, 1},
        {"a disabled task does not count", task(1, "A", false, completed) + task(2, "B", true, failed), 2, 0},
        {"beyond Total_Count does not count", task(1, "A", false) + task(2, "B", false, failed), 1, 0},
        {"the on-line sales mode runs no task by itself", task(1, "A", false, failed), 1, 0, "talviren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TestInstallation install(c.exeName);
        // Total_Count is set apart from the number of sections, so a case can hold a section that
        // lies beyond the count.
        install.writeIni(QString("[Setting]\nTotal_Count=%1\n").arg(c.count) + c.tasks);
        const std::vector<TaskStatus> tasks = ReadTaskStatuses(install.context(), install.clock.now());
        // A disabled task is still listed, and only its outcome is left out of the exit status.
        EXPECT_EQ(static_cast<int>(tasks.size()), c.count);
        EXPECT_EQ(StatusExitCode(tasks), c.expected);
    }
}

TEST(TaskStatus, TableAndJsonSayTheSame)
{
    TestInstallation install("shop-0012");
    install.writeIni("[Setting]\nTotal_Count=3\n" +
                     task(1, "Send sales", false,
                          "Processing_Type=2\nSchedule_Type=5\nSchedule_Timer=10\n"
                          "Schedule_Auto_Run_Time_From=00:00\nSchedule_Auto_Run_Time_To=23:59\n"
                          "Last_Run=31/01/2024 09:55:00\nLast_Run_FormatDateTime=2024/01/31 09:55:00\n"
                          "Last_Outcome=Completed With Errors\nLast_Outcome_Text=2 records failed\n"
                          "Last_Error_File=" + install.dir() + "/Log/Task0001/File0001_20240131.err\n") +
                     task(2, "Receive", false, "Schedule_Type=6\n") +
                     task(3, "Broken", false, "Schedule_Type=1\nSchedule_Time=25:99\n"));
    const QString program = install.context().exePath;
    const std::vector<TaskStatus> tasks = ReadTaskStatuses(install.context(), install.clock.now());
    ASSERT_EQ(tasks.size(), 3u);
    // The timer counts from the last run: 09:55 plus 10 minutes is 10:05, still ahead of the clock
    // at 10:00. Task 2 is started by hand, and task 3 has 25:99, which is no time of day, so it
    // never falls due and carries a problem text.
    EXPECT_EQ(tasks[0].nextDueText, "2024-01-31 10:05");
    EXPECT_EQ(tasks[1].nextDueText, "by hand");
    EXPECT_EQ(tasks[2].nextDueText, "never");
    EXPECT_FALSE(tasks[2].problem.isEmpty());

    const QString table = StatusTable(program, tasks);
    const QStringList lines = table.split('\n', Qt::SkipEmptyParts);
    // One title line, one line of column names and three tasks, so lines[2] is task 1 and lines[4]
    // is task 3.
    ASSERT_EQ(lines.size(), 5) << table.toStdString();
    EXPECT_TRUE(lines[0].startsWith("shop-0012 (default mode) in " + install.dir() + ": 3 tasks"));
    for (const char* column : {"Task", "Name", "Type", "Schedule", "Next due", "Last attempt", "Outcome", "Error file"})
        EXPECT_TRUE(lines[1].contains(column)) << column;
    EXPECT_TRUE(lines[2].contains("Send sales"));
    EXPECT_TRUE(lines[2].contains("Process Out"));
    EXPECT_TRUE(lines[2].contains("Timer 10 min"));
    EXPECT_TRUE(lines[2].contains("31/01/2024 09:55:00"));
    EXPECT_TRUE(lines[2].contains("Completed With Errors: 2 records failed"));
    EXPECT_TRUE(lines[2].endsWith("Log/Task0001/File0001_20240131.err")) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].contains("unreadable"));

    const QJsonObject json = QJsonDocument::fromJson(StatusJson(program, tasks, install.clock.now())).object();
    // The 3 comes from task 1, which completed with errors; the unreadable schedule of task 3 does
    // not change it.
    EXPECT_EQ(json["exitStatus"].toInt(), 3);
    EXPECT_EQ(json["installation"].toObject()["name"].toString(), "shop-0012");
    EXPECT_EQ(json["installation"].toObject()["mode"].toString(), "default");
    const QJsonArray rows = json["tasks"].toArray();
    ASSERT_EQ(rows.size(), 3);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["name"].toString(), "Send sales");
    EXPECT_EQ(first["outcome"].toString(), "Completed With Errors");
    EXPECT_EQ(first["outcomeText"].toString(), "2 records failed");
    EXPECT_EQ(first["nextDue"].toString(), "2024-01-31T10:05:00");
    EXPECT_EQ(first["errorFile"].toString(), install.dir() + "/Log/Task0001/File0001_20240131.err");
    EXPECT_TRUE(rows[1].toObject()["outcome"].isNull());
    // The table says "by hand" here, while the JSON gives null, so that a reader of nextDue finds
    // either a time or nothing.
    EXPECT_TRUE(rows[1].toObject()["nextDue"].isNull());
}

TEST(StatusCommand, WorksBesideTheRunningServiceAndWritesNothing)
{
    InstalledProgram program("shop-0012");
    ASSERT_TRUE(program.available()) << "the built program is not in the build folder";
    // Schedule type 6 is started by hand, so the service begins no run that would add to the log
    // while it is being compared.
    program.writeIni("[Setting]\nLog_Events=1\nTotal_Count=1\n" +
                     task(1, "Send sales", false, "Schedule_Type=6\nLast_Outcome=Failed\nLast_Outcome_Text=no FTP\n"));
    QProcess service;
    program.start(service, {"--headless"});
    ASSERT_TRUE(service.waitForStarted());
    // The log is copied only after the "Started" line is in it; an earlier copy would differ
    // through the service's own start.
    ASSERT_TRUE(program.waitForLogText("\"shop-0012\" Started"));
    const QString logBefore = program.mainLogText();

    // The service holds the single-instance lock; the status does not need it.
    QString out, err;
    // The 1 is the outcome of the failed task and not a failure of the command, which still prints
    // its report.
    EXPECT_EQ(program.run({"--status"}, &out, &err), 1) << err.toStdString();
    EXPECT_TRUE(out.contains("Failed: no FTP")) << out.toStdString();
    EXPECT_EQ(program.run({"--status", "--json"}, &out, &err), 1) << err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object()["tasks"].toArray().size(), 1) << out.toStdString();

    // Nothing was logged or created by the two status commands.
    EXPECT_EQ(program.mainLogText(), logBefore);
    EXPECT_FALSE(QFile::exists(program.path("Log/Task0001")));
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(20000));

    // No installation: a message and status 1.
    QTemporaryDir nowhere;
    // A missing installation also ends with 1, so the text on standard error is what tells it from
    // a failed task.
    EXPECT_EQ(program.run({"--status", "--site", nowhere.path()}, &out, &err), 1);
    EXPECT_TRUE(err.contains("No installation in")) << err.toStdString();
}

TEST(TaskStatus, NextDueIsTheScheduleOrAnOwedRetry)
{
    // The clock stands at 2024-01-31 10:00; the last run of each task ended at `ended`.
    struct Case {
        QString name;
        QString schedule;
        QString outcome;
        QString ended;
        QString expected;
    };
    const QString daily = "Schedule_Type=1\nSchedule_Time=23:30\n";
    const QString failed = "Last_Outcome=Failed\nLast_Outcome_Text=no FTP\n";
    // Retry_Minutes is 5, so a run that ended at 09:58 is retried at 10:03. With 2 of 3 retries
    // left, one is used up and the next is number 2. A run that ended at 09:10 was to be retried
    // at 09:15, which has passed, so the clock's 10:00 is shown. The one-minute timer was due at
    // 09:59, is therefore due now at 10:00, and comes before the retry at 10:03. A window opening
    // at 12:00 moves the 10:03 retry to 12:00.
    const std::vector<Case> cases{
        {"completed: the schedule", daily, "Last_Outcome=Completed\n", "09:58:00", "2024-01-31 23:30"},
        {"failed, retries left: the retry", daily, failed + "Retries_Left=2\n", "09:58:00",
         "2024-01-31 10:03 (retry 2 of 3)"},
        {"a retry whose moment passed is due now", daily, failed + "Retries_Left=3\n", "09:10:00",
         "2024-01-31 10:00 (retry 1 of 3)"},
        {"no retries left: the schedule", daily, failed + "Retries_Left=0\n", "09:58:00", "2024-01-31 23:30"},
        {"the schedule comes first", "Schedule_Type=5\nSchedule_Timer=1\n", failed + "Retries_Left=2\n",
         "09:58:00", "2024-01-31 10:00"},
        {"no retry of a task run by hand", "Schedule_Type=6\n", failed + "Retries_Left=2\n", "09:58:00", "by hand"},
        {"a retry waits for the run window", daily + "Schedule_Auto_Run_Time_From=12:00\n", failed + "Retries_Left=2\n",
         "09:58:00", "2024-01-31 12:00 (retry 2 of 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TestInstallation install;
        install.writeIni("[Setting]\nTotal_Count=1\nRetry_Minutes=5\n" +
                         task(1, "A", false,
                              c.schedule + c.outcome +
                                  (c.schedule.contains("Time_From") ? "" : "Schedule_Auto_Run_Time_From=00:00\n") +
                                  "Schedule_Auto_Run_Time_To=23:59\nLast_Run=31/01/2024 " + c.ended +
                                  "\nLast_Run_FormatDateTime=2024/01/31 " + c.ended + "\n"));
        const std::vector<TaskStatus> tasks = ReadTaskStatuses(install.context(), install.clock.now());
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(tasks[0].nextDueText, c.expected);
    }
}

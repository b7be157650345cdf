/*
 * Checks how task sections in an ini text become armed or idle slots in the table and rows in the
 * list model. The ini has to be written before the refresh, because loading reads it; the results
 * are then compared in both places. Slots are counted from 1 and list rows from 0, so task 1 is
 * slot(1) and item(0). Error reports and trace lines are read back from the recording front end of
 * the installation.
 */
#include "TestSupport.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskTable.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Covers three outcomes: section 1 is enabled with a timer and gets armed, section 2 has no keys,
// section 3 is enabled but of the manual type. Other tests build variants by replacing "[2]\n" or
// "Log_Events=1\n"; QString::replace changes nothing when the text is not found, so these lines
// must keep their exact wording.
const char* kThreeTasks = "[Setting]\n"
                          "Log_Events=1\n"
                          "Total_Count=3\n"
                          "[1]\n"
                          "General_Task_Name=Upload\n"
                          "General_Task_Disabled=0\n"
                          "Schedule_Type=5\n"
                          "Last_Run=30/01/2024 09:00:00\n"
                          "[2]\n"
                          "[3]\n"
                          "General_Task_Name=By hand\n"
                          "General_Task_Disabled=0\n"
                          "Schedule_Type=6\n";

// The list is declared before the table because members are initialised in declaration order and
// the table's constructor is handed the list. Swapping them would pass on an object that does not
// exist yet.
struct Table {
    explicit Table(AppContext& ctx) : table(ctx, list) {}
    // The order matters: old tasks are disarmed, then the rows are loaded, and activation comes
    // last because it decides from the loaded data. The index 0 stands for the whole table, as the
    // trace test shows with one line for each of tasks 1 to 3.
    void fullRefresh()
    {
        table.DisarmAllTasks();
        table.RefreshViewListCount(0, true);
        table.RefreshViewActivate(0);
    }
    TaskListModel list;
    TaskTable table;
};

} // namespace

TEST(TaskTable, FullRefreshListsAndArmsTheTasks)
{
    TestInstallation install;
    install.writeIni(kThreeTasks);
    Table t(install.context());
    t.fullRefresh();

    ASSERT_EQ(t.list.count(), 3);
    EXPECT_EQ(t.list.item(0), (TaskListItem{"1.Upload", "30/01/2024 09:00:00", -1, PictureArmed}));
    // A section without keys: disabled by default.
    EXPECT_EQ(t.list.item(1), (TaskListItem{"2.", "-", -1, PictureDisabled}));
    // Task 3 is enabled, yet its schedule type 6 gives the manual picture and leaves the slot
    // unarmed.
    EXPECT_EQ(t.list.item(2), (TaskListItem{"3.By hand", "-", -1, PictureManually}));
    EXPECT_TRUE(t.table.slot(1).armed);
    EXPECT_FALSE(t.table.slot(2).armed);
    EXPECT_FALSE(t.table.slot(3).armed);
    EXPECT_EQ(t.list.headerData(TaskListModel::NextRunColumn, Qt::Horizontal).toString(), "Next Run (Timer)");
}

TEST(TaskTable, TalvirenModeLoadsEveryTaskDisabled)
{
    // The ini is the same one that arms task 1 in the first test, so the constructor argument
    // alone makes the difference here.
    TestInstallation install("talviren");
    install.writeIni(kThreeTasks);
    Table t(install.context());
    t.fullRefresh();
    EXPECT_FALSE(t.table.anyArmed());
    EXPECT_EQ(t.list.item(0).picture, PictureDisabled);
}

TEST(TaskTable, TotalCountBeyondTheTableCountsAs99)
{
    TestInstallation install;
    // Only section 99 has a name, which shows that the last slot is really loaded and not just
    // counted. It appears in row 98.
    install.writeIni("[Setting]\nTotal_Count=150\n[99]\nGeneral_Task_Name=Last\n");
    Table t(install.context());
    t.fullRefresh();
    EXPECT_EQ(t.table.taskCount(), 99);
    EXPECT_EQ(t.list.item(98).caption, "99.Last");
}

TEST(TaskTable, UnreadableScheduleKeyDisarmsOnlyThatTask)
{
    TestInstallation install;
    // Task 2 is explicitly enabled here, so its unarmed state must come from the impossible time
    // 25:99 and not from the disabled default.
    install.writeIni(QString(kThreeTasks).replace("[2]\n", "[2]\nGeneral_Task_Name=Broken\nGeneral_Task_Disabled=0\n"
                                                           "Schedule_Type=1\nSchedule_Time=25:99\n"));
    Table t(install.context());
    t.fullRefresh();

    EXPECT_TRUE(t.table.slot(1).armed);
    EXPECT_FALSE(t.table.slot(2).armed);
    EXPECT_EQ(t.list.item(1).picture, PictureDisabled);
    EXPECT_EQ(t.list.item(2).caption, "3.By hand"); // the tasks after it are loaded
    // The task number is padded to four digits in both folder and file name, followed by the day
    // as year, month, day. The test does not set the clock, so it relies on the installation's
    // clock standing at 31 January 2024.
    const QString errorFile = install.dir() + "/Log/Task0002/File0002_20240131.err";
    const QString line = readFileText(errorFile);
    EXPECT_TRUE(line.contains("\"2.Broken\"")) << qPrintable(line);
    EXPECT_TRUE(line.contains("Schedule_Time \"25:99\"")) << qPrintable(line);
    EXPECT_EQ(install.frontEnd.errors.size(), 1);
}

TEST(TaskTable, TraceLinesOnlyWhenTheLog2PageIsOn)
{
    TestInstallation install;
    install.writeIni(QString(kThreeTasks).replace("Log_Events=1\n", "Log_Events=1\nLog2=1\n"));
    Table t(install.context());
    t.fullRefresh();
    // The list fixes the order as well as the content: the rows of all tasks are loaded before the
    // first one is activated. The last value of the activate lines agrees with the armed state,
    // True for task 1 only.
    EXPECT_EQ(install.frontEnd.traces,
              QStringList({"RefreshViewListCount(1, 0, True)\n", "RefreshViewListCount(2, 0, True)\n",
                           "RefreshViewListCount(3, 0, True)\n", "RefreshViewActivate(1, True)\n",
                           "RefreshViewActivate(2, False)\n", "RefreshViewActivate(3, False)\n"}));

    TestInstallation quiet;
    quiet.writeIni(kThreeTasks);
    Table q(quiet.context());
    q.fullRefresh();
    EXPECT_TRUE(quiet.frontEnd.traces.isEmpty());
}

TEST(TaskTable, MissingWindowKeysTakeTheMinuteOfLoading)
{
    TestInstallation install;
    // The clock is set before the refresh because the missing keys are filled in during loading.
    // The seconds are dropped, so 10:20:30 gives 10:20 for both ends of the window.
    install.clock.set(QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30)));
    install.writeIni(kThreeTasks);
    Table t(install.context());
    t.fullRefresh();
    EXPECT_EQ(t.table.slot(1).schedule.runFrom, QTime(10, 20));
    EXPECT_EQ(t.table.slot(1).schedule.runTo, QTime(10, 20));
    EXPECT_EQ(t.table.slot(1).schedule.timerMinutes, 30);
}

TEST(TaskTable, NumbersBeyond32BitsDoNotArmATask)
{
    // Each number wraps to a valid value in 32 bits; read as unconvertible
    // they give the key's default or its load error instead.
    struct Case {
        const char* keys;
        bool armed;
        int timerMinutes;
    };
    // The numbers are built around 2^32 = 4294967296. For example 4294967301 - 4294967296 = 5,
    // which a plain 32-bit cut would accept as the timer type and arm the task.
    const Case cases[] = {
        {"Schedule_Type=4294967301\n", false, 30},                // wraps to 5 (Timer): stays Manually
        {"Schedule_Type=5\nSchedule_Timer=4294967296\n", true, 30}, // wraps to 0: the default 30
        {"Schedule_Type=3\nSchedule_Day=4294967311\n", false, 30},  // wraps to 15: a load error
        {"Schedule_Type=4\nSchedule_Month=4294967297\n", false, 30}, // wraps to 1: a load error
        {"Schedule_Type=5\nGeneral_Task_Disabled=4294967296\n", false, 30}, // wraps to 0: disabled by default
    };
    for (const Case& c : cases) {
        TestInstallation install;
        // The task is enabled unless the case brings its own Disabled key, which avoids having the
        // key twice in the section. Without this line the disabled default would leave every case
        // unarmed and hide what the number does.
        install.writeIni(QString("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Name=Big\n") +
                         (QString(c.keys).contains("Disabled") ? "" : "General_Task_Disabled=0\n") + c.keys);
        Table t(install.context());
        t.fullRefresh();
        EXPECT_EQ(t.table.slot(1).armed, c.armed) << c.keys;
        EXPECT_EQ(t.table.slot(1).schedule.timerMinutes, c.timerMinutes) << c.keys;
    }
}

/*
 * Saves task definitions to the settings file of a test installation, loads them again and looks
 * at the stored text in between. A task's own keys live in a section named after its number, its
 * endpoint lists in sections with _Source and _Destination added. The round trip shows that little
 * is lost, and the other tests cover what is not symmetric: derived keys, hidden category rows,
 * values corrected on load, defaults for absent keys and list entries beyond the stored count.
 */
#include "TestSupport.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"
#include "shell/LinkKey.h"

#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// A fixed clock makes the schedule defaults predictable: an unsaved task gets day "31", month 1
// and time 10:20, with the seconds dropped.
const QDateTime kNow(QDate(2024, 1, 31), QTime(10, 20, 30));

// A definition with every key away from its default.
TaskDefinition everyKeySet()
{
    TaskDefinition d;
    d.name = "Send sales";
    d.disabled = false;
    d.processingType = 2;
    d.processingDirectory = "/shop/out";
    d.processingDays = 30;
    d.processingMinDay = 0;
    // Every third flag is set, so a shift by one position between saving and loading shows up in
    // the comparison.
    for (size_t i = 0; i < d.stockFieldLeftOut.size(); i += 3)
        d.stockFieldLeftOut[i] = true;
    d.dontSendCostLevel1 = true;
    d.dontSendSalesReceipt = true;
    d.storeCode = "S1";
    d.terminalCode = "T2";
    d.storeInvCode = "S3";
    d.storeInvFromToCode = "S4";
    d.storeMoveCode = "S5";
    d.storeMoveCondition = "<>";
    // The remainder runs through 0, 1, 2, so the mode values go 1, 2, 3, 1 and so on, and
    // neighbouring rows never share a mode.
    for (size_t i = 0; i < d.categories.size(); ++i)
        d.categories[i] = ModeQuadruple::of(static_cast<ExportMode>(1 + i % 3));
    d.linkKeyStored = StoredLinkKey(NewLinkKey());
    d.allowUnsealed = true;
    d.sources = {"*D*->/in", "*F*->/in/a.dat"};
    d.destinations = {"*T*->host->21->user->pw->/up"};
    d.scheduleType = 2;
    d.scheduleDays = {true, false, true, false, true, false, true};
    d.scheduleDate = QDate(2024, 5, 31);
    d.scheduleTime = QTime(23, 30);
    d.scheduleDay = "07";
    d.scheduleMonth = 12;
    d.scheduleTimer = 45;
    d.runFrom = QTime(6, 0);
    d.runTo = QTime(22, 15);
    return d;
}

// Settings, regional formats and program folder all come from one installation object. GoogleTest
// builds a new fixture for each test, so nothing saved by one test is seen by the next.
class TaskDefinitionTest : public ::testing::Test {
protected:
    Settings& settings() { return install.context().settings; }
    const RegionalSettings& regional() { return install.context().regional; }
    TaskDefinition load(int task) { return LoadTaskDefinition(settings(), regional(), install.context().exeDir, task, kNow); }
    // Reads the file itself, because the order of keys cannot be seen through readText.
    QString iniText() { return readFileText(settings().path()); }

    TestInstallation install;
};

} // namespace

TEST_F(TaskDefinitionTest, SaveThenLoadGivesBackEveryKey)
{
    const TaskDefinition saved = everyKeySet();
    SaveTaskDefinition(settings(), regional(), 3, saved);

    TaskDefinition expected = saved;
    // Rows the editor does not show are never read: they come back as None.
    for (size_t i = 0; i < expected.categories.size(); ++i) {
        if (!Categories()[i].shown)
            expected.categories[i] = ModeQuadruple();
    }
    EXPECT_EQ(load(3), expected);
}

TEST_F(TaskDefinitionTest, SaveWritesDerivedKeysAndStoredFormsInOrder)
{
    SaveTaskDefinition(settings(), regional(), 7, everyKeySet());
    const Settings& s = settings();
    // Not a field of the definition: the value is the task number passed to the save.
    EXPECT_EQ(s.readText("7", "Processing_File_Dat"), "7");
    EXPECT_EQ(s.readText("7", "Processing_File_Encrypt"), "1");
    // Each of the five codes follows an underscore and one more closes the prefix, which is why a
    // task with no codes gets six underscores in the defaults test.
    EXPECT_EQ(s.readText("7", "Processing_File_Dat_Prefix"), "_S1_T2_S3_S4_S5_");
    EXPECT_EQ(s.readText("7", "Processing_Stock_No_Field_List_Record"), "23");
    EXPECT_EQ(s.readText("7", "Schedule_Date"), "2024/05/31");
    EXPECT_EQ(s.readText("7", "Schedule_Time"), "23:30");
    EXPECT_EQ(s.readText("7", "Schedule_Month"), "12");
    EXPECT_EQ(s.readText("7", "Processing_File_Voucher"), "0,0,-1,0"); // hidden rows are written too
    EXPECT_EQ(s.readText("7_Destination", "Destination_File_Count"), "1");
    // Saving a definition must not create these keys.
    EXPECT_FALSE(s.hasKey("7", "Last_Run"));
    EXPECT_FALSE(s.hasKey("7", "Processing_All_Store"));

    // Keys follow the save order: general, processing, stock fields, filters,
    // categories, then the lists, then the schedule keys.
    const QString text = iniText();
    // The equals signs matter: without one, "Processing_File_Dat" would also match the prefix key.
    // The schedule keys stand before [7_Source] here although they are saved after the lists,
    // because they belong to section [7], which comes first in the file.
    const QStringList order = {"[7]", "General_Task_Name=", "General_Task_Disabled=", "Processing_Type=",
                               "Processing_Directory=", "Processing_File_Dat_Prefix=", "Processing_File_Dat=",
                               "Processing_Days=", "Processing_Min_Day=", "Processing_File_Encrypt=",
                               "Processing_Stock_No_Field_M_DESC=", "Processing_Stock_No_Field_M_CONDIMENT_MAX=",
                               "Processing_Stock_No_Field_List_Record=", "Processing_Dont_Send_Cost_Level_1=",
                               "Processing_Dont_Send_Sales_Receipt=", "Processing_Store_Code=",
                               "Processing_StoreMove_Condition=", "Processing_File_Config_Option=",
                               "Processing_File_Stock_Movement_Year=", "Schedule_Type=", "Schedule_Day_Mon=",
                               "Schedule_Auto_Run_Time_To=", "[7_Source]", "Source_File_Count=", "Source_File_2=",
                               "[7_Destination]", "Destination_File_1="};
    // Starting at -1 makes a missing first key fail too, since indexOf returns -1 for no match and
    // the comparison is strict. Later keys must each lie beyond the one before.
    qsizetype previous = -1;
    for (const QString& key : order) {
        const qsizetype at = text.indexOf(key);
        EXPECT_GT(at, previous) << qPrintable(key);
        previous = at;
    }
}

TEST_F(TaskDefinitionTest, NeverSavedTaskLoadsWithTheEditorDefaults)
{
    const TaskDefinition d = load(7);
    EXPECT_EQ(d.name, "");
    EXPECT_TRUE(d.disabled);
    EXPECT_EQ(d.processingType, 0);
    // The task number is padded to four digits, so task 7 gets Task0007.
    EXPECT_EQ(d.processingDirectory, install.context().exeDir + "/Data/Task0007");
    EXPECT_EQ(d.processingDays, 1);
    EXPECT_EQ(d.scheduleType, 6);
    EXPECT_EQ(d.scheduleDate, kNow.date());
    EXPECT_EQ(d.scheduleTime, QTime(10, 20));
    EXPECT_EQ(d.scheduleDay, "31");
    EXPECT_EQ(d.scheduleMonth, 1);
    EXPECT_EQ(d.scheduleTimer, 30);
    // The start of the run window also defaults to the current time without its seconds.
    EXPECT_EQ(d.runFrom, QTime(10, 20));
    for (const ModeQuadruple& q : d.categories)
        EXPECT_EQ(q.mode(), ExportMode::None);
    EXPECT_TRUE(d.sources.isEmpty());
    EXPECT_TRUE(d.destinations.isEmpty());
    EXPECT_EQ(d.datPrefix(), "______");
}

TEST_F(TaskDefinitionTest, LoadFollowsTheStoredFormsRules)
{
    // Voucher and Store hold the same text, so the different results below come from Voucher being
    // a hidden row. The doubled backslashes are C++ escapes; the file holds single ones.
    install.writeIni("[4]\n"
                     "Processing_StoreMove_Condition=<\n"
                     "Processing_File_Voucher=0,0,-1,0\n"
                     "Processing_File_Store=0,0,-1,0\n"
                     "Processing_Directory=C:\\Shop\\Data\n"
                     "Schedule_Date=2024-05-31\n"
                     "[4_Source]\n"
                     "Source_File_Count=1\n"
                     "Source_File_1=*D*->/a\n"
                     "Source_File_2=*D*->/old\n");
    TaskDefinition d = load(4);
    // A lone "<" is not accepted as a condition and falls back to "=", whereas "<>" survives the
    // round trip above.
    EXPECT_EQ(d.storeMoveCondition, "=");
    EXPECT_EQ(d.categories[static_cast<size_t>(CategoryIndex("Voucher"))].mode(), ExportMode::None); // hidden row
    EXPECT_EQ(d.categories[static_cast<size_t>(CategoryIndex("Store"))].mode(), ExportMode::All);
    EXPECT_EQ(d.processingDirectory, "C:/Shop/Data");
    // Dashes are accepted on reading; the save below writes the date with slashes.
    EXPECT_EQ(d.scheduleDate, QDate(2024, 5, 31));
    EXPECT_EQ(d.sources, QStringList{"*D*->/a"});

    // Saving writes the corrected values, so a load followed by a save changes the file even when
    // nobody edited the task.
    SaveTaskDefinition(settings(), regional(), 4, d);
    EXPECT_EQ(settings().readText("4", "Processing_StoreMove_Condition"), "=");
    EXPECT_EQ(settings().readText("4", "Schedule_Date"), "2024/05/31");
    // Entries above the count stay in the file and are ignored.
    EXPECT_EQ(settings().readText("4_Source", "Source_File_2"), "*D*->/old");
}

TEST_F(TaskDefinitionTest, ShrunkEndpointListKeepsOldEntriesButCountsOnlyTheNewOnes)
{
    TaskDefinition d = everyKeySet();
    d.sources = {"a", "b", "c"};
    SaveTaskDefinition(settings(), regional(), 1, d);
    // The second save rewrites entry 1 and the count but leaves entries 2 and 3 alone. A reader
    // that went by the keys present instead of the count would bring back "b" and "c".
    d.sources = {"z"};
    SaveTaskDefinition(settings(), regional(), 1, d);
    EXPECT_EQ(settings().readText("1_Source", "Source_File_Count"), "1");
    EXPECT_EQ(settings().readText("1_Source", "Source_File_3"), "c");
    EXPECT_EQ(ReadSources(settings(), 1), QStringList{"z"});
}

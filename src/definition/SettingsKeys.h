#pragma once
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QString>
#include <QtGlobal>

// Every key of the settings file, named once, with its type and the default
// its readers assume when it is missing. Nothing else in the program spells a
// key: readers and writers use these names (scripts/check-settings-keys.sh
// checks it). Keys whose default depends on the moment or the installation
// folder are `ComputedKey`s; the reader named beside them supplies it.
namespace vantreo {

struct TextKey {
    const char* name;
    const char* fallback;
};
struct IntegerKey {
    const char* name;
    qint64 fallback;
};
struct FlagKey {
    const char* name;
    bool fallback;
};
// A key whose default is computed by its reader.
struct ComputedKey {
    const char* name;
};
// The first part of a family of keys: prefix + name, number or suffix.
struct KeyPrefix {
    const char* text;
};

namespace Key {

// [Setting]
inline constexpr const char* SettingSection = "Setting";
inline constexpr TextKey ApplicationName{"Application_Name", Texts::DefaultApplicationName};
inline constexpr IntegerKey TotalCount{"Total_Count", 0};
inline constexpr TextKey Csv{"CSV", "|"};
inline constexpr TextKey TemporaryDirectory{"Temporary_Directory", ""};
inline constexpr FlagKey LogEvents{"Log_Events", false};
inline constexpr FlagKey Log2{"Log2", false};
inline constexpr FlagKey AutoMinimize{"Auto_Minimize", false};
inline constexpr FlagKey DatDateTimeFiles{"Dat_DateTime_Files", false};
inline constexpr FlagKey ShutDownActive{"Shut_Down_Active", false};
inline constexpr ComputedKey ShutDownTime{"Shut_Down_Time"}; // the current time (ProgramSettings)
inline constexpr FlagKey ProcessInDeleteRecord{"Process_In_Delete_Record", false};
inline constexpr FlagKey ProcessOutSvrKirrelSummary{"Process_Out_SVRKIRREL_Summary", false};
// Minutes between a run that failed or completed with errors and its retry; 0: no retries.
inline constexpr IntegerKey RetryMinutes{"Retry_Minutes", 5};

// [Database]
inline constexpr const char* DatabaseSection = "Database";
inline constexpr FlagKey DbConnect{"DB_Connect", true};
inline constexpr TextKey DbFilenameBackEnd{"DB_Filename_BackEnd", ""};
inline constexpr TextKey DbFilenameSvrKirrel{"DB_Filename_SvrKirrel", ""};
inline constexpr TextKey DbFilenameKirrel{"DB_Filename_Kirrel", ""};
inline constexpr TextKey DbFilenameLodrin{"DB_Filename_Lodrin", ""};
// Blank means the user "SYSDBA" (DatabaseLogin).
inline constexpr TextKey UserName{"User_Name", ""};
// Stored scrambled; blank means the default password below (DatabaseLogin).
inline constexpr TextKey Password{"Password", ""};
// Stored scrambled; blank means "quillomet" (DatabaseLogin).
inline constexpr TextKey DefaultPassword{"Default_Password", ""};

// [Graph]
inline constexpr const char* GraphSection = "Graph";
inline constexpr KeyPrefix GraphView{"Graph_View_"};       // + measure suffix; true only for "Net"
inline constexpr KeyPrefix GraphDisplay{"Graph_Display_"}; // + measure suffix; true only for "Net"
inline constexpr IntegerKey GraphDiagram{"Graph_Diagram", 0};
inline constexpr IntegerKey GraphValuePosition{"Graph_Value_Position", 0};
inline constexpr TextKey GraphValueFormat{"Graph_Value_Format", ",0;-,0"};

// [Setup]: window layout; a missing size keeps the window's current one.
inline constexpr const char* SetupSection = "Setup";
inline constexpr FlagKey AutoRefresh{"Auto_Refresh", true};
inline constexpr ComputedKey TaskListHeight{"Task_List_Height"};
inline constexpr KeyPrefix TaskListWidth{"Task_List_Width_Task_"}; // + column 0..2
inline constexpr ComputedKey PropertiesListHeight{"Properties_List_Height"};
inline constexpr KeyPrefix PropertiesListWidth{"Properties_List_Width_Task_"}; // + column 0..1
inline constexpr ComputedKey StoreChartHeight{"Store_Chart_Height"};
inline constexpr KeyPrefix MainWindow{"frmMainMenu"}; // + "_Maximized", "_Height", "_Width", "_Left", "_Top"
// [Setup]: the operator passwords as salted hashes (PasswordStore); blank
// means the password is still the built-in default.
inline constexpr TextKey SetupPassword{"SetupPassword", ""};
inline constexpr TextKey MasterScreenPassword1{"MasterScreenPassword1", ""};
inline constexpr TextKey MasterScreenPassword2{"MasterScreenPassword2", ""};

// [Web]: the read-only web view of the takings, served by the headless
// program. Blank address: no web view. "port" alone listens on 127.0.0.1.
inline constexpr const char* WebSection = "Web";
inline constexpr TextKey WebListen{"Web_Listen", ""};
// Both set: the web view speaks HTTPS only (PEM files).
inline constexpr TextKey WebCertificateFile{"Web_Certificate_File", ""};
inline constexpr TextKey WebKeyFile{"Web_Key_File", ""};
// A session ends this many minutes after its login.
inline constexpr IntegerKey WebSessionMinutes{"Web_Session_Minutes", 480};
// + user name: the user's password as a salted Argon2id hash (WebUsers).
inline constexpr KeyPrefix WebUser{"Web_User_"};

// Task section "<n>": general and processing keys. The defaults are those of
// the run and the engine; the task editor's differ where TaskDefinition says so.
inline constexpr TextKey GeneralTaskName{"General_Task_Name", ""};
inline constexpr FlagKey GeneralTaskDisabled{"General_Task_Disabled", true};
inline constexpr IntegerKey ProcessingType{"Processing_Type", 0};
// The shared Data folder; the editor's default is the task's own folder (TaskKeys).
inline constexpr ComputedKey ProcessingDirectory{"Processing_Directory"};
inline constexpr IntegerKey ProcessingDays{"Processing_Days", 1};
inline constexpr IntegerKey ProcessingMinDay{"Processing_Min_Day", 1};
inline constexpr FlagKey ProcessingFileEncrypt{"Processing_File_Encrypt", false};
// Read as text: the number of the next data file.
inline constexpr TextKey ProcessingFileDat{"Processing_File_Dat", "0"};
inline constexpr TextKey ProcessingFileDatPrefix{"Processing_File_Dat_Prefix", ""};
inline constexpr FlagKey ProcessingAllStore{"Processing_All_Store", false};
inline constexpr TextKey ProcessingStoreCode{"Processing_Store_Code", ""};
inline constexpr TextKey ProcessingTerminalCode{"Processing_Terminal_Code", ""};
inline constexpr TextKey ProcessingStoreInvCode{"Processing_StoreInv_Code", ""};
inline constexpr TextKey ProcessingStoreInvFromToCode{"Processing_StoreInvFromTo_Code", ""};
inline constexpr TextKey ProcessingStoreMoveCode{"Processing_StoreMove_Code", ""};
// Any value but "<>" reads as "=".
inline constexpr TextKey ProcessingStoreMoveCondition{"Processing_StoreMove_Condition", "="};
inline constexpr FlagKey ProcessingDontSendCostLevel1{"Processing_Dont_Send_Cost_Level_1", false};
inline constexpr FlagKey ProcessingDontSendSalesReceipt{"Processing_Dont_Send_Sales_Receipt", false};
inline constexpr IntegerKey ProcessingStockNoFieldListRecord{"Processing_Stock_No_Field_List_Record", 0};
// + stock field name (TaskCatalogue); default false.
inline constexpr KeyPrefix ProcessingStockNoField{"Processing_Stock_No_Field_"};
// + category suffix (TaskCatalogue); a mode quadruple, default "-1,0,0,0".
inline constexpr KeyPrefix ProcessingFile{"Processing_File_"};
// The task's link key, stored enciphered (LinkKey.h); blank: its data files are not sealed.
inline constexpr TextKey ProcessingLinkKey{"Processing_Link_Key", ""};
// A receiving task with a link key imports unsealed files as well, while its senders move over.
inline constexpr FlagKey ProcessingLinkAllowUnsealed{"Processing_Link_Allow_Unsealed", false};

// Task section "<n>": schedule keys (TaskSlot names the types).
inline constexpr IntegerKey ScheduleType{"Schedule_Type", 6}; // Manually
inline constexpr FlagKey ScheduleDays[7] = {{"Schedule_Day_Mon", false}, {"Schedule_Day_Tue", false},
                                            {"Schedule_Day_Wed", false}, {"Schedule_Day_Thu", false},
                                            {"Schedule_Day_Fri", false}, {"Schedule_Day_Sat", false},
                                            {"Schedule_Day_Sun", false}};
inline constexpr ComputedKey ScheduleDate{"Schedule_Date"};   // today
inline constexpr ComputedKey ScheduleTime{"Schedule_Time"};   // the current minute
inline constexpr ComputedKey ScheduleDay{"Schedule_Day"};     // today's day of the month, two digits
inline constexpr ComputedKey ScheduleMonth{"Schedule_Month"}; // the current month
inline constexpr IntegerKey ScheduleTimer{"Schedule_Timer", 30};
inline constexpr ComputedKey ScheduleAutoRunTimeFrom{"Schedule_Auto_Run_Time_From"}; // the current minute
inline constexpr ComputedKey ScheduleAutoRunTimeTo{"Schedule_Auto_Run_Time_To"};     // the current minute

// Task section "<n>": the completion, written by the scheduler only.
inline constexpr TextKey LastRun{"Last_Run", "-"};
inline constexpr ComputedKey LastRunFormatDateTime{"Last_Run_FormatDateTime"}; // blank: never ran
// The outcome of the last run that ran to its end (TaskKeys: RunResultKind texts).
inline constexpr TextKey LastOutcome{"Last_Outcome", ""};
inline constexpr TextKey LastOutcomeText{"Last_Outcome_Text", ""};
inline constexpr TextKey LastErrorFile{"Last_Error_File", ""};
// Retries still allowed before the next due time.
inline constexpr IntegerKey RetriesLeft{"Retries_Left", 0};

// Task section "<n>": + the name of a sender's data files (ImportOrder); when the
// newest of its files that a Process In imported was exported, "yyyy/MM/dd HH:mm:ss".
inline constexpr KeyPrefix ProcessInLastExport{"Process_In_Last_Export_"};

// Endpoint list sections "<n>_Source" and "<n>_Destination": count, then entries 1..count.
inline constexpr IntegerKey SourceFileCount{"Source_File_Count", 0};
inline constexpr KeyPrefix SourceFile{"Source_File_"};
inline constexpr IntegerKey DestinationFileCount{"Destination_File_Count", 0};
inline constexpr KeyPrefix DestinationFile{"Destination_File_"};

} // namespace Key

inline QString KeyName(KeyPrefix prefix, const QString& rest)
{
    return QString::fromLatin1(prefix.text) + rest;
}

// Reads with the key's own default.
inline QString ReadKey(const Settings& settings, const QString& section, TextKey key)
{
    return settings.readText(section, key.name, key.fallback);
}
inline qint64 ReadKey(const Settings& settings, const QString& section, IntegerKey key)
{
    return settings.readInteger(section, key.name, key.fallback);
}
inline bool ReadKey(const Settings& settings, const QString& section, FlagKey key)
{
    return settings.readBool(section, key.name, key.fallback);
}

} // namespace vantreo

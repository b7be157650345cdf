#pragma once
#include "shell/RegionalSettings.h"
#include "shell/Settings.h"
#include "tasks/TaskCatalogue.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// Where a task lives in the settings file, its key names, the stored forms of
// its values, and the single-key reads with the defaults every reader assumes.
namespace vantreo {

inline constexpr int kMaxTasks = 99;

namespace TaskKey {
inline constexpr const char* GeneralTaskName = "General_Task_Name";
inline constexpr const char* GeneralTaskDisabled = "General_Task_Disabled";
inline constexpr const char* ProcessingType = "Processing_Type";
inline constexpr const char* ProcessingDirectory = "Processing_Directory";
inline constexpr const char* ProcessingDays = "Processing_Days";
inline constexpr const char* ProcessingMinDay = "Processing_Min_Day";
inline constexpr const char* ProcessingFileEncrypt = "Processing_File_Encrypt";
inline constexpr const char* ProcessingFileDat = "Processing_File_Dat";
inline constexpr const char* ProcessingFileDatPrefix = "Processing_File_Dat_Prefix";
inline constexpr const char* ProcessingAllStore = "Processing_All_Store";
inline constexpr const char* ProcessingStoreCode = "Processing_Store_Code";
inline constexpr const char* ProcessingTerminalCode = "Processing_Terminal_Code";
inline constexpr const char* ProcessingStoreInvCode = "Processing_StoreInv_Code";
inline constexpr const char* ProcessingStoreInvFromToCode = "Processing_StoreInvFromTo_Code";
inline constexpr const char* ProcessingStoreMoveCode = "Processing_StoreMove_Code";
inline constexpr const char* ProcessingStoreMoveCondition = "Processing_StoreMove_Condition";
inline constexpr const char* ProcessingDontSendCostLevel1 = "Processing_Dont_Send_Cost_Level_1";
inline constexpr const char* ProcessingDontSendSalesReceipt = "Processing_Dont_Send_Sales_Receipt";
inline constexpr const char* ProcessingStockNoFieldListRecord = "Processing_Stock_No_Field_List_Record";
inline constexpr const char* ScheduleType = "Schedule_Type";
inline constexpr const char* ScheduleDays[7] = {"Schedule_Day_Mon", "Schedule_Day_Tue", "Schedule_Day_Wed",
                                                "Schedule_Day_Thu", "Schedule_Day_Fri", "Schedule_Day_Sat",
                                                "Schedule_Day_Sun"};
inline constexpr const char* ScheduleDate = "Schedule_Date";
inline constexpr const char* ScheduleTime = "Schedule_Time";
inline constexpr const char* ScheduleDay = "Schedule_Day";
inline constexpr const char* ScheduleMonth = "Schedule_Month";
inline constexpr const char* ScheduleTimer = "Schedule_Timer";
inline constexpr const char* ScheduleAutoRunTimeFrom = "Schedule_Auto_Run_Time_From";
inline constexpr const char* ScheduleAutoRunTimeTo = "Schedule_Auto_Run_Time_To";
inline constexpr const char* LastRun = "Last_Run";
inline constexpr const char* LastRunFormatDateTime = "Last_Run_FormatDateTime";
inline constexpr const char* SourceFileCount = "Source_File_Count";
inline constexpr const char* SourceFilePrefix = "Source_File_";
inline constexpr const char* DestinationFileCount = "Destination_File_Count";
inline constexpr const char* DestinationFilePrefix = "Destination_File_";
} // namespace TaskKey

// Processing types of `Processing_Type`.
enum ProcessingType { ProcessingNone = 0, ProcessingIn = 1, ProcessingOut = 2 };

// Section names: "3", "3_Source", "3_Destination".
QString TaskSection(int task);
QString SourceSection(int task);
QString DestinationSection(int task);

// `Total_Count` of [Setting]: tasks 1..count exist. A hand-edited value above
// 99 counts as 99, a negative one as 0.
int ReadTotalCount(const Settings& settings);

// Stored forms. A schedule date is "yyyy/mm/dd" with a literal "/"; a time of
// day is "HH:mm" with the regional time separator; a completion moment is
// "yyyy/mm/dd HH:mm:ss" with the regional date and time separators.
QString StoredDateText(const QDate& date);
QString StoredTimeText(const QTime& time, const RegionalSettings& regional);
QString StoredMomentText(const QDateTime& moment, const RegionalSettings& regional);
// Stored dates may use "/", "-" or the regional separator; invalid when unreadable.
QDate ParseStoredDate(const QString& text, const RegionalSettings& regional);
QTime ParseStoredTime(const QString& text, const RegionalSettings& regional);
QDateTime ParseStoredMoment(const QString& text, const RegionalSettings& regional);

// Single-key reads with the defaults of the runner and the engine.
int ReadProcessingType(const Settings& settings, int task);
QString ReadDatPrefix(const Settings& settings, int task);
QString ReadDatNumber(const Settings& settings, int task); // default "0"
int ReadProcessingDays(const Settings& settings, int task, int fallback);
// The engine's processing folder: default the shared Data folder; always "/".
QString ReadProcessingDirectory(const Settings& settings, const QString& exeDir, int task);
// A category's stored mode quadruple, default "-1,0,0,0".
QString ReadCategoryText(const Settings& settings, int task, const CategoryInfo& category);
bool ReadStockFieldLeftOut(const Settings& settings, int task, const StockFieldInfo& field);
// Entries 1..count of an endpoint list; entries above the count are ignored.
QStringList ReadSources(const Settings& settings, int task);
QStringList ReadDestinations(const Settings& settings, int task);

// `Last_Run` for the task list, "-" when missing.
QString ReadLastRunDisplay(const Settings& settings, int task);
// `Last_Run_FormatDateTime` as stored; empty optional when missing or blank.
std::optional<QString> ReadLastRunStored(const Settings& settings, int task);
// Records a completion: `Last_Run` in the regional display format and
// `Last_Run_FormatDateTime` in the stored form, in one write.
void WriteLastRun(Settings& settings, int task, const QDateTime& moment, const RegionalSettings& regional);

} // namespace vantreo

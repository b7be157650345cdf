#pragma once
#include "shell/RegionalSettings.h"
#include "shell/Settings.h"
#include "definition/SettingsKeys.h"
#include "definition/TaskCatalogue.h"

#include <QDate>
#include <QSet>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// Where a task lives in the settings file, the stored forms of its values, and
// the single-key reads with the defaults every reader assumes (SettingsKeys).
namespace vantreo {

inline constexpr int kMaxTasks = 99;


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
// `Processing_Days` with the default of the engine, or with another reader's.
int ReadProcessingDays(const Settings& settings, int task);
int ReadProcessingDays(const Settings& settings, int task, int fallback);
// The engine's processing folder: default the shared Data folder; always "/".
QString ReadProcessingDirectory(const Settings& settings, const QString& exeDir, int task);
// The editor's processing folder: default the task's own folder "Data/Task0007".
QString ReadEditorProcessingDirectory(const Settings& settings, const QString& exeDir, int task);
// The stock master columns the engine leaves out: the upper-cased names of every
// `Processing_Stock_No_Field_` key of the task that reads true.
QSet<QString> ReadStockColumnsLeftOut(const Settings& settings, int task);
// A category's stored mode quadruple, default "-1,0,0,0".
QString ReadCategoryText(const Settings& settings, int task, const CategoryInfo& category);
bool ReadStockFieldLeftOut(const Settings& settings, int task, const StockFieldInfo& field);
// Most entries an endpoint list has: as many as the task editor makes. A
// larger stored count (a typing error such as two billion) is read as this many.
inline constexpr int kMaxEndpointEntries = 999;
// Entries 1..count of an endpoint list, at most kMaxEndpointEntries; entries
// above the count are ignored.
QStringList ReadSources(const Settings& settings, int task);
QStringList ReadDestinations(const Settings& settings, int task);
// One line for each of the task's two lists whose stored count is more than
// kMaxEndpointEntries, saying that only that many entries are read; empty when
// neither is.
QStringList EndpointCountNotes(const Settings& settings, int task);

// `Last_Run` for the task list, "-" when missing.
QString ReadLastRunDisplay(const Settings& settings, int task);
// `Last_Run_FormatDateTime` as stored; empty optional when missing or blank.
std::optional<QString> ReadLastRunStored(const Settings& settings, int task);

// The outcome of a run that ran to its end, as stored in `Last_Outcome`.
enum class RunResultKind {
    None,                // never ran (or ran before outcomes were recorded)
    Completed,           // "Completed": nothing failed
    CompletedWithErrors, // "Completed With Errors": some files or records failed
    Failed,              // "Failed": a step could not do its job
};
QString RunResultText(RunResultKind kind);
// Unknown or missing texts read as None.
RunResultKind ParseRunResult(const QString& text);

// What the last run of a task left in its section.
struct StoredOutcome {
    RunResultKind result = RunResultKind::None;
    QString text;      // `Last_Outcome_Text`: the reason or the counts; empty when completed
    QString errorFile; // `Last_Error_File`: the error file to look at; empty when completed
    int retriesLeft = 0;
    QString lastRunDisplay;               // `Last_Run`, "-" when never run
    std::optional<QString> lastRunStored; // `Last_Run_FormatDateTime`

    // Not clean: failed or completed with errors.
    bool needsAttention() const
    {
        return result == RunResultKind::Failed || result == RunResultKind::CompletedWithErrors;
    }
};
StoredOutcome ReadLastOutcome(const Settings& settings, int task);
// Records the end of a run in one write: `Last_Run` in the regional display
// format, `Last_Run_FormatDateTime` in the stored form, its outcome and the
// retries left.
void WriteRunEnd(Settings& settings, int task, const QDateTime& moment, const RegionalSettings& regional,
                 RunResultKind result, const QString& text, const QString& errorFile, int retriesLeft);

} // namespace vantreo

#pragma once
#include "shell/RegionalSettings.h"
#include "shell/Settings.h"
#include "definition/ModeQuadruple.h"
#include "definition/SettingsKeys.h"
#include "definition/TaskCatalogue.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>

namespace vantreo {

// Everything the task editor shows and saves for one task: the task section
// and both endpoint lists. The last-run keys belong to the scheduler, and
// `Processing_File_Encrypt` and `Processing_File_Dat` are not editable: save
// always writes "1" and the task number for them.
struct TaskDefinition {
    // General
    QString name;
    bool disabled = true;

    // Processing
    int processingType = 0;
    QString processingDirectory;
    int processingDays = 1;
    int processingMinDay = 1; // 0 minutes, 1 days
    std::array<bool, kStockFieldCount> stockFieldLeftOut{};
    bool dontSendCostLevel1 = false;
    bool dontSendSalesReceipt = false;
    QString storeCode;
    QString terminalCode;
    QString storeInvCode;
    QString storeInvFromToCode;
    QString storeMoveCode;
    QString storeMoveCondition = "="; // "=" or "<>"
    std::array<ModeQuadruple, kCategoryCount> categories{};
    // The link key in its stored, enciphered form (ReadStoredLinkKey deciphers
    // it where a file is sealed or opened); blank when the task has none.
    QString linkKeyStored;
    bool allowUnsealed = false; // a receiving task with a key also imports unsealed files

    // Read for a run only: the editor neither shows nor changes them.
    bool fileEncrypt = true; // Processing_File_Encrypt; the editor always writes "1"
    bool allStores = false;  // Processing_All_Store: every store filter off; never written by the editor
    // Each category's mode text as stored; the export reads it strictly, not as the editor does.
    std::array<QString, kCategoryCount> categoryTexts{};
    // Upper-cased names of the stock columns whose "not included" key is set: any
    // column of the stock master, not only the fields the editor offers.
    QSet<QString> stockColumnsLeftOut;

    // Endpoints
    QStringList sources;
    QStringList destinations;
    // Read for a run only: a line for each list whose stored count was cut (EndpointCountNotes).
    QStringList endpointNotes;

    // Schedule
    int scheduleType = static_cast<int>(Key::ScheduleType.fallback);
    std::array<bool, 7> scheduleDays{}; // Monday .. Sunday
    QDate scheduleDate;
    QTime scheduleTime;
    QString scheduleDay; // day of the month as the field shows it, e.g. "05"
    int scheduleMonth = 1;
    int scheduleTimer = 30;
    QTime runFrom;
    QTime runTo;

    // "_" + the five filter codes, each followed by "_".
    QString datPrefix() const;
    // Number of stock fields left out.
    int stockFieldsLeftOutCount() const;
    // The stored mode text of one of the rows of Categories() (a run's load).
    const QString& categoryText(const CategoryInfo& category) const;

    bool operator==(const TaskDefinition&) const = default;
};

// Whose defaults a load applies where they differ. The editor's processing
// folder is the task's own, "Data/Task0007", and it does not read the rows of
// categories it does not show (they start at None); a run's folder is the
// shared "Data" and it reads every category. Only a run reads the values the
// editor never changes, and it takes the movement comparison "<>" with blanks around it.
enum class DefinitionDefaults { Editor, Run };

// Loads task `task`: "now" supplies today and the current time for missing
// schedule keys.
TaskDefinition LoadTaskDefinition(const Settings& settings, const RegionalSettings& regional, const QString& exeDir,
                                  int task, const QDateTime& now,
                                  DefinitionDefaults defaults = DefinitionDefaults::Editor);

// Writes the task section (without the last-run keys and
// `Processing_All_Store`), then both endpoint lists, then the schedule keys.
// Nothing is removed: list entries above the new count stay in the file.
void SaveTaskDefinition(Settings& settings, const RegionalSettings& regional, int task, const TaskDefinition& definition);

} // namespace vantreo

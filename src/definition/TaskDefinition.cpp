/*
 * Loads a task's settings into one TaskDefinition and writes them back. A load walks through the
 * task section, both endpoint lists and the schedule keys, and the chosen defaults decide which
 * values are read for a run only. A save turns the fields into key and text pairs and writes them
 * in four batches: task section, sources, destinations, schedule. Stock fields and categories sit
 * in arrays by their position in the catalogue tables, while their settings keys are built from
 * names.
 */
#include "definition/TaskDefinition.h"
#include "shell/Helpers.h"
#include "definition/TaskKeys.h"

#include <algorithm>

namespace vantreo {

namespace {

using KeyValue = QPair<QString, QString>;
using KeyValues = QList<KeyValue>;

QString boolText(bool value)
{
    return value ? "1" : "0";
}

// Builds the pairs of one endpoint list: the count first, then the entries numbered from 1. Two
// entries give a count of "2" and the numbers 1 and 2; an empty list gives just the count "0",
// which is enough to make the next load return no entries.
KeyValues endpointValues(IntegerKey countKey, KeyPrefix entryPrefix, const QStringList& entries)
{
    KeyValues values{{countKey.name, QString::number(entries.size())}};
    for (qsizetype i = 0; i < entries.size(); ++i)
        values.append(KeyValue(KeyName(entryPrefix, QString::number(i + 1)), entries[i]));
    return values;
}

} // namespace

// An empty code still keeps its underscore, so the five positions stay countable. Store "01" and
// terminal "02" with the other three codes empty give "_01_02____".
QString TaskDefinition::datPrefix() const
{
    return "_" + storeCode + "_" + terminalCode + "_" + storeInvCode + "_" + storeInvFromToCode + "_" + storeMoveCode +
           "_";
}

int TaskDefinition::stockFieldsLeftOutCount() const
{
    return static_cast<int>(std::count(stockFieldLeftOut.begin(), stockFieldLeftOut.end(), true));
}

// The index is the distance of the row's address from the start of the table, so `category` must
// refer to an element of Categories() itself; a copy of the row has an unrelated address. After an
// editor load the text is empty, because only a run fills categoryTexts.
const QString& TaskDefinition::categoryText(const CategoryInfo& category) const
{
    return categoryTexts.at(static_cast<size_t>(&category - Categories().data()));
}

TaskDefinition LoadTaskDefinition(const Settings& settings, const RegionalSettings& regional, const QString& exeDir,
                                  int task, const QDateTime& now, DefinitionDefaults defaults)
{
    const QString s = TaskSection(task);
    TaskDefinition d;
    d.name = ReadKey(settings, s, Key::GeneralTaskName);
    d.disabled = ReadKey(settings, s, Key::GeneralTaskDisabled);

    d.processingType = static_cast<int>(ReadKey(settings, s, Key::ProcessingType));
    const bool editor = defaults == DefinitionDefaults::Editor;
    d.processingDirectory = editor ? ReadEditorProcessingDirectory(settings, exeDir, task)
                                   : ReadProcessingDirectory(settings, exeDir, task);
    d.processingDays = ReadProcessingDays(settings, task);
    d.processingMinDay = static_cast<int>(ReadKey(settings, s, Key::ProcessingMinDay));
    // Element i of the array belongs to row i of StockFields(), here and in the save. The keys
    // carry the field name, so the order of the table has no effect on what a stored file means.
    const auto stockFields = StockFields();
    for (size_t i = 0; i < stockFields.size(); ++i)
        d.stockFieldLeftOut[i] = ReadStockFieldLeftOut(settings, task, stockFields[i]);
    d.dontSendCostLevel1 = ReadKey(settings, s, Key::ProcessingDontSendCostLevel1);
    d.dontSendSalesReceipt = ReadKey(settings, s, Key::ProcessingDontSendSalesReceipt);
    d.storeCode = ReadKey(settings, s, Key::ProcessingStoreCode);
    d.terminalCode = ReadKey(settings, s, Key::ProcessingTerminalCode);
    d.storeInvCode = ReadKey(settings, s, Key::ProcessingStoreInvCode);
    d.storeInvFromToCode = ReadKey(settings, s, Key::ProcessingStoreInvFromToCode);
    d.storeMoveCode = ReadKey(settings, s, Key::ProcessingStoreMoveCode);
    const QString condition = ReadKey(settings, s, Key::ProcessingStoreMoveCondition);
    // Whatever is not "<>" becomes "=", including a missing or misspelt value. With blanks around
    // it, " <> " is "<>" for a run but "=" for the editor, which compares the text untrimmed.
    d.storeMoveCondition = (editor ? condition : condition.trimmed()) == "<>" ? "<>" : "=";
    const auto categories = Categories();
    for (size_t i = 0; i < categories.size(); ++i) {
        // Rows skipped here keep the default quadruple of a new TaskDefinition, and a later save
        // writes that value for them.
        if (categories[i].shown || !editor) {
            const QString text = ReadCategoryText(settings, task, categories[i]);
            d.categories[i] = ModeQuadruple::parse(text);
            // The raw text is kept beside the parsed quadruple because parsing may not preserve
            // what was stored exactly.
            if (!editor)
                d.categoryTexts[i] = text;
        }
    }
    d.linkKeyStored = ReadKey(settings, s, Key::ProcessingLinkKey);
    d.allowUnsealed = ReadKey(settings, s, Key::ProcessingLinkAllowUnsealed);
    if (!editor) {
        d.fileEncrypt = ReadKey(settings, s, Key::ProcessingFileEncrypt);
        d.allStores = ReadKey(settings, s, Key::ProcessingAllStore);
        d.stockColumnsLeftOut = ReadStockColumnsLeftOut(settings, task);
    }

    d.sources = ReadSources(settings, task);
    d.destinations = ReadDestinations(settings, task);
    if (!editor)
        d.endpointNotes = EndpointCountNotes(settings, task);

    d.scheduleType = static_cast<int>(ReadKey(settings, s, Key::ScheduleType));
    for (size_t i = 0; i < d.scheduleDays.size(); ++i)
        d.scheduleDays[i] = ReadKey(settings, s, Key::ScheduleDays[i]);
    // The editor shows its default where a stored value cannot be read.
    const QDate date = ParseStoredDate(settings.readText(s, Key::ScheduleDate.name), regional);
    d.scheduleDate = date.isValid() ? date : now.date();
    // Seconds are dropped, so 14:05:37 gives 14:05. All three schedule times fall back to this
    // same value, so a task with neither run limit stored gets an equal start and end.
    const QTime currentMinute(now.time().hour(), now.time().minute());
    auto timeOr = [&](ComputedKey key) {
        const QTime time = ParseStoredTime(settings.readText(s, key.name), regional);
        return time.isValid() ? time : currentMinute;
    };
    d.scheduleTime = timeOr(Key::ScheduleTime);
    // Day and month are read without a range check; the defaults on 5 March are "05" and 3.
    d.scheduleDay = settings.readText(s, Key::ScheduleDay.name, now.toString("dd"));
    d.scheduleMonth = static_cast<int>(settings.readInteger(s, Key::ScheduleMonth.name, now.date().month()));
    d.scheduleTimer = static_cast<int>(ReadKey(settings, s, Key::ScheduleTimer));
    d.runFrom = timeOr(Key::ScheduleAutoRunTimeFrom);
    d.runTo = timeOr(Key::ScheduleAutoRunTimeTo);
    return d;
}

// Values that are not editable are not taken from `d`: its fileEncrypt, allStores and
// stockColumnsLeftOut have no effect here, even if it came from a run's load.
void SaveTaskDefinition(Settings& settings, const RegionalSettings& regional, int task, const TaskDefinition& d)
{
    KeyValues general{
        {Key::GeneralTaskName.name, d.name},
        {Key::GeneralTaskDisabled.name, boolText(d.disabled)},
        {Key::ProcessingType.name, QString::number(d.processingType)},
        {Key::ProcessingDirectory.name, NormalizePath(d.processingDirectory)},
        {Key::ProcessingFileDatPrefix.name, d.datPrefix()},
        {Key::ProcessingFileDat.name, QString::number(task)},
        {Key::ProcessingDays.name, QString::number(d.processingDays)},
        {Key::ProcessingMinDay.name, QString::number(d.processingMinDay)},
        {Key::ProcessingFileEncrypt.name, "1"},
    };
    const auto stockFields = StockFields();
    for (size_t i = 0; i < stockFields.size(); ++i)
        general.append(KeyValue(StockFieldKey(stockFields[i]), boolText(d.stockFieldLeftOut[i])));
    // The count is worked out from the flags just written, so the two agree within the batch.
    general.append(KeyValue(Key::ProcessingStockNoFieldListRecord.name, QString::number(d.stockFieldsLeftOutCount())));
    general.append(KeyValue(Key::ProcessingDontSendCostLevel1.name, boolText(d.dontSendCostLevel1)));
    general.append(KeyValue(Key::ProcessingDontSendSalesReceipt.name, boolText(d.dontSendSalesReceipt)));
    general.append(KeyValue(Key::ProcessingStoreCode.name, d.storeCode));
    general.append(KeyValue(Key::ProcessingTerminalCode.name, d.terminalCode));
    general.append(KeyValue(Key::ProcessingStoreInvCode.name, d.storeInvCode));
    general.append(KeyValue(Key::ProcessingStoreInvFromToCode.name, d.storeInvFromToCode));
    general.append(KeyValue(Key::ProcessingStoreMoveCode.name, d.storeMoveCode));
    general.append(KeyValue(Key::ProcessingStoreMoveCondition.name, d.storeMoveCondition == "<>" ? "<>" : "="));
    const auto categories = Categories();
    // Rows that are not shown are written too, so saving an editor's definition replaces whatever
    // mode was stored for them.
    for (size_t i = 0; i < categories.size(); ++i)
        general.append(KeyValue(CategoryKey(categories[i]), d.categories[i].toText()));
    general.append(KeyValue(Key::ProcessingLinkKey.name, d.linkKeyStored));
    general.append(KeyValue(Key::ProcessingLinkAllowUnsealed.name, boolText(d.allowUnsealed)));
    settings.writeTexts(TaskSection(task), general);

    // A shortened list needs no clean-up, because a load stops at the count. Going from three
    // sources to two leaves the third entry in the file, but it is not read again unless the count
    // grows.
    settings.writeTexts(SourceSection(task),
                        endpointValues(Key::SourceFileCount, Key::SourceFile, d.sources));
    settings.writeTexts(DestinationSection(task), endpointValues(Key::DestinationFileCount, Key::DestinationFile, d.destinations));

    // These keys go into the same task section as the first batch, but are written after the
    // endpoint lists.
    KeyValues schedule{{Key::ScheduleType.name, QString::number(d.scheduleType)}};
    for (size_t i = 0; i < d.scheduleDays.size(); ++i)
        schedule.append(KeyValue(Key::ScheduleDays[i].name, boolText(d.scheduleDays[i])));
    schedule.append(KeyValue(Key::ScheduleDate.name, StoredDateText(d.scheduleDate)));
    schedule.append(KeyValue(Key::ScheduleTime.name, StoredTimeText(d.scheduleTime, regional)));
    schedule.append(KeyValue(Key::ScheduleDay.name, d.scheduleDay));
    schedule.append(KeyValue(Key::ScheduleMonth.name, QString::number(d.scheduleMonth)));
    schedule.append(KeyValue(Key::ScheduleTimer.name, QString::number(d.scheduleTimer)));
    schedule.append(KeyValue(Key::ScheduleAutoRunTimeFrom.name, StoredTimeText(d.runFrom, regional)));
    schedule.append(KeyValue(Key::ScheduleAutoRunTimeTo.name, StoredTimeText(d.runTo, regional)));
    settings.writeTexts(TaskSection(task), schedule);
}

} // namespace vantreo

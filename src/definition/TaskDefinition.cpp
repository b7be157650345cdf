#include "tasks/TaskDefinition.h"
#include "shell/Helpers.h"
#include "tasks/TaskKeys.h"

#include <algorithm>

namespace vantreo {

namespace {

using KeyValue = QPair<QString, QString>;
using KeyValues = QList<KeyValue>;

QString boolText(bool value)
{
    return value ? "1" : "0";
}

KeyValues endpointValues(const char* countKey, const char* entryPrefix, const QStringList& entries)
{
    KeyValues values{{countKey, QString::number(entries.size())}};
    for (qsizetype i = 0; i < entries.size(); ++i)
        values.append(KeyValue(entryPrefix + QString::number(i + 1), entries[i]));
    return values;
}

} // namespace

QString TaskDefinition::datPrefix() const
{
    return "_" + storeCode + "_" + terminalCode + "_" + storeInvCode + "_" + storeInvFromToCode + "_" + storeMoveCode +
           "_";
}

int TaskDefinition::stockFieldsLeftOutCount() const
{
    return static_cast<int>(std::count(stockFieldLeftOut.begin(), stockFieldLeftOut.end(), true));
}

TaskDefinition LoadTaskDefinition(const Settings& settings, const RegionalSettings& regional, const QString& exeDir,
                                  int task, const QDateTime& now)
{
    const QString s = TaskSection(task);
    TaskDefinition d;
    d.name = settings.readText(s, TaskKey::GeneralTaskName);
    d.disabled = settings.readBool(s, TaskKey::GeneralTaskDisabled, true);

    d.processingType = static_cast<int>(settings.readInteger(s, TaskKey::ProcessingType, 0));
    d.processingDirectory = NormalizePath(
        settings.readText(s, TaskKey::ProcessingDirectory, exeDir + "/Data/Task" + TaskNumberText(task)));
    d.processingDays = static_cast<int>(settings.readInteger(s, TaskKey::ProcessingDays, 1));
    d.processingMinDay = static_cast<int>(settings.readInteger(s, TaskKey::ProcessingMinDay, 1));
    const auto stockFields = StockFields();
    for (size_t i = 0; i < stockFields.size(); ++i)
        d.stockFieldLeftOut[i] = settings.readBool(s, StockFieldKey(stockFields[i]), false);
    d.dontSendCostLevel1 = settings.readBool(s, TaskKey::ProcessingDontSendCostLevel1, false);
    d.dontSendSalesReceipt = settings.readBool(s, TaskKey::ProcessingDontSendSalesReceipt, false);
    d.storeCode = settings.readText(s, TaskKey::ProcessingStoreCode);
    d.terminalCode = settings.readText(s, TaskKey::ProcessingTerminalCode);
    d.storeInvCode = settings.readText(s, TaskKey::ProcessingStoreInvCode);
    d.storeInvFromToCode = settings.readText(s, TaskKey::ProcessingStoreInvFromToCode);
    d.storeMoveCode = settings.readText(s, TaskKey::ProcessingStoreMoveCode);
    d.storeMoveCondition = settings.readText(s, TaskKey::ProcessingStoreMoveCondition) == "<>" ? "<>" : "=";
    const auto categories = Categories();
    for (size_t i = 0; i < categories.size(); ++i) {
        if (categories[i].shown)
            d.categories[i] = ModeQuadruple::parse(ReadCategoryText(settings, task, categories[i]));
    }

    d.sources = ReadSources(settings, task);
    d.destinations = ReadDestinations(settings, task);

    d.scheduleType = static_cast<int>(settings.readInteger(s, TaskKey::ScheduleType, 6));
    for (size_t i = 0; i < d.scheduleDays.size(); ++i)
        d.scheduleDays[i] = settings.readBool(s, TaskKey::ScheduleDays[i], false);
    // The editor shows its default where a stored value cannot be read.
    const QDate date = ParseStoredDate(settings.readText(s, TaskKey::ScheduleDate), regional);
    d.scheduleDate = date.isValid() ? date : now.date();
    const QTime currentMinute(now.time().hour(), now.time().minute());
    auto timeOr = [&](const char* key) {
        const QTime time = ParseStoredTime(settings.readText(s, key), regional);
        return time.isValid() ? time : currentMinute;
    };
    d.scheduleTime = timeOr(TaskKey::ScheduleTime);
    d.scheduleDay = settings.readText(s, TaskKey::ScheduleDay, now.toString("dd"));
    d.scheduleMonth = static_cast<int>(settings.readInteger(s, TaskKey::ScheduleMonth, now.date().month()));
    d.scheduleTimer = static_cast<int>(settings.readInteger(s, TaskKey::ScheduleTimer, 30));
    d.runFrom = timeOr(TaskKey::ScheduleAutoRunTimeFrom);
    d.runTo = timeOr(TaskKey::ScheduleAutoRunTimeTo);
    return d;
}

void SaveTaskDefinition(Settings& settings, const RegionalSettings& regional, int task, const TaskDefinition& d)
{
    KeyValues general{
        {TaskKey::GeneralTaskName, d.name},
        {TaskKey::GeneralTaskDisabled, boolText(d.disabled)},
        {TaskKey::ProcessingType, QString::number(d.processingType)},
        {TaskKey::ProcessingDirectory, NormalizePath(d.processingDirectory)},
        {TaskKey::ProcessingFileDatPrefix, d.datPrefix()},
        {TaskKey::ProcessingFileDat, QString::number(task)},
        {TaskKey::ProcessingDays, QString::number(d.processingDays)},
        {TaskKey::ProcessingMinDay, QString::number(d.processingMinDay)},
        {TaskKey::ProcessingFileEncrypt, "1"},
    };
    const auto stockFields = StockFields();
    for (size_t i = 0; i < stockFields.size(); ++i)
        general.append(KeyValue(StockFieldKey(stockFields[i]), boolText(d.stockFieldLeftOut[i])));
    general.append(KeyValue(TaskKey::ProcessingStockNoFieldListRecord, QString::number(d.stockFieldsLeftOutCount())));
    general.append(KeyValue(TaskKey::ProcessingDontSendCostLevel1, boolText(d.dontSendCostLevel1)));
    general.append(KeyValue(TaskKey::ProcessingDontSendSalesReceipt, boolText(d.dontSendSalesReceipt)));
    general.append(KeyValue(TaskKey::ProcessingStoreCode, d.storeCode));
    general.append(KeyValue(TaskKey::ProcessingTerminalCode, d.terminalCode));
    general.append(KeyValue(TaskKey::ProcessingStoreInvCode, d.storeInvCode));
    general.append(KeyValue(TaskKey::ProcessingStoreInvFromToCode, d.storeInvFromToCode));
    general.append(KeyValue(TaskKey::ProcessingStoreMoveCode, d.storeMoveCode));
    general.append(KeyValue(TaskKey::ProcessingStoreMoveCondition, d.storeMoveCondition == "<>" ? "<>" : "="));
    const auto categories = Categories();
    for (size_t i = 0; i < categories.size(); ++i)
        general.append(KeyValue(CategoryKey(categories[i]), d.categories[i].toText()));
    settings.writeTexts(TaskSection(task), general);

    settings.writeTexts(SourceSection(task),
                        endpointValues(TaskKey::SourceFileCount, TaskKey::SourceFilePrefix, d.sources));
    settings.writeTexts(DestinationSection(task), endpointValues(TaskKey::DestinationFileCount,
                                                                 TaskKey::DestinationFilePrefix, d.destinations));

    KeyValues schedule{{TaskKey::ScheduleType, QString::number(d.scheduleType)}};
    for (size_t i = 0; i < d.scheduleDays.size(); ++i)
        schedule.append(KeyValue(TaskKey::ScheduleDays[i], boolText(d.scheduleDays[i])));
    schedule.append(KeyValue(TaskKey::ScheduleDate, StoredDateText(d.scheduleDate)));
    schedule.append(KeyValue(TaskKey::ScheduleTime, StoredTimeText(d.scheduleTime, regional)));
    schedule.append(KeyValue(TaskKey::ScheduleDay, d.scheduleDay));
    schedule.append(KeyValue(TaskKey::ScheduleMonth, QString::number(d.scheduleMonth)));
    schedule.append(KeyValue(TaskKey::ScheduleTimer, QString::number(d.scheduleTimer)));
    schedule.append(KeyValue(TaskKey::ScheduleAutoRunTimeFrom, StoredTimeText(d.runFrom, regional)));
    schedule.append(KeyValue(TaskKey::ScheduleAutoRunTimeTo, StoredTimeText(d.runTo, regional)));
    settings.writeTexts(TaskSection(task), schedule);
}

} // namespace vantreo

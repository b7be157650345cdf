#include "tasks/TaskKeys.h"
#include "shell/Helpers.h"

namespace vantreo {

namespace {

// Stored dates are year/month/day; "-" and the regional separator become "/".
QString withSlashes(QString dateText, const RegionalSettings& regional)
{
    dateText.replace('-', '/');
    dateText.replace(regional.dateSeparator, '/');
    return dateText;
}

QStringList readEndpointList(const Settings& settings, const QString& section, const char* countKey,
                             const char* entryPrefix)
{
    QStringList entries;
    const qint64 count = settings.readInteger(section, countKey, 0);
    for (qint64 i = 1; i <= count; ++i)
        entries << settings.readText(section, entryPrefix + QString::number(i));
    return entries;
}

} // namespace

QString TaskSection(int task)
{
    return QString::number(task);
}

QString SourceSection(int task)
{
    return QString::number(task) + "_Source";
}

QString DestinationSection(int task)
{
    return QString::number(task) + "_Destination";
}

int ReadTotalCount(const Settings& settings)
{
    const qint64 count = settings.readInteger("Setting", "Total_Count", 0);
    return static_cast<int>(qBound<qint64>(0, count, qint64{kMaxTasks}));
}

QString StoredDateText(const QDate& date)
{
    return date.toString("yyyy/MM/dd");
}

QString StoredTimeText(const QTime& time, const RegionalSettings& regional)
{
    return time.toString(regional.shortTimeFormat());
}

QString StoredMomentText(const QDateTime& moment, const RegionalSettings& regional)
{
    return moment.toString(QString("yyyy%1MM%1dd HH%2mm%2ss").arg(regional.dateSeparator).arg(regional.timeSeparator));
}

QDate ParseStoredDate(const QString& text, const RegionalSettings& regional)
{
    const QString ordered = ReorderDateText(regional, regional.shortDateFormat, withSlashes(text.trimmed(), regional));
    return regional.parseDate(ordered);
}

QTime ParseStoredTime(const QString& text, const RegionalSettings& regional)
{
    return ParseTimeOfDay(text, regional.timeSeparator);
}

QDateTime ParseStoredMoment(const QString& text, const RegionalSettings& regional)
{
    const QString trimmed = text.trimmed();
    const QString date = withSlashes(GetField(trimmed, " ", 0), regional);
    const QString time = GetField(trimmed, " ", 1);
    const QString ordered = ReorderDateTimeText(regional, regional.shortDateFormat + " " + regional.longTimeFormat,
                                                date + " " + time);
    const QDateTime moment = regional.parseDateTime(ordered);
    // A moment without its time part is not a stored completion.
    return time.isEmpty() ? QDateTime() : moment;
}

int ReadProcessingType(const Settings& settings, int task)
{
    return static_cast<int>(settings.readInteger(TaskSection(task), TaskKey::ProcessingType, ProcessingNone));
}

QString ReadDatPrefix(const Settings& settings, int task)
{
    return settings.readText(TaskSection(task), TaskKey::ProcessingFileDatPrefix);
}

QString ReadDatNumber(const Settings& settings, int task)
{
    return settings.readText(TaskSection(task), TaskKey::ProcessingFileDat, "0");
}

int ReadProcessingDays(const Settings& settings, int task, int fallback)
{
    return static_cast<int>(settings.readInteger(TaskSection(task), TaskKey::ProcessingDays, fallback));
}

QString ReadProcessingDirectory(const Settings& settings, const QString& exeDir, int task)
{
    return NormalizePath(settings.readText(TaskSection(task), TaskKey::ProcessingDirectory, exeDir + "/Data"));
}

QString ReadCategoryText(const Settings& settings, int task, const CategoryInfo& category)
{
    return settings.readText(TaskSection(task), CategoryKey(category), DefaultModeQuadruple);
}

bool ReadStockFieldLeftOut(const Settings& settings, int task, const StockFieldInfo& field)
{
    return settings.readBool(TaskSection(task), StockFieldKey(field), false);
}

QStringList ReadSources(const Settings& settings, int task)
{
    return readEndpointList(settings, SourceSection(task), TaskKey::SourceFileCount, TaskKey::SourceFilePrefix);
}

QStringList ReadDestinations(const Settings& settings, int task)
{
    return readEndpointList(settings, DestinationSection(task), TaskKey::DestinationFileCount,
                            TaskKey::DestinationFilePrefix);
}

QString ReadLastRunDisplay(const Settings& settings, int task)
{
    return settings.readText(TaskSection(task), TaskKey::LastRun, "-");
}

std::optional<QString> ReadLastRunStored(const Settings& settings, int task)
{
    const QString text = settings.readText(TaskSection(task), TaskKey::LastRunFormatDateTime);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void WriteLastRun(Settings& settings, int task, const QDateTime& moment, const RegionalSettings& regional)
{
    settings.writeTexts(TaskSection(task), {{TaskKey::LastRun, regional.formatDateTime(moment)},
                                            {TaskKey::LastRunFormatDateTime, StoredMomentText(moment, regional)}});
}

} // namespace vantreo

/*
 * Reads and writes the stored values of a task, from section names and defaults to the text forms
 * of dates, times and run results. The task number selects three sections: its own and one for
 * each endpoint list. Dates are stored year first and put into the regional order before they are
 * parsed, which is why parsing needs the regional settings. The end of a run is written in one
 * batch, and ReadLastOutcome brings the same keys back as one record.
 */
#include "definition/TaskKeys.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"

namespace vantreo {

namespace {

// Stored dates are year/month/day; "-" and the regional separator become "/".
QString withSlashes(QString dateText, const RegionalSettings& regional)
{
    dateText.replace('-', '/');
    dateText.replace(regional.dateSeparator, '/');
    return dateText;
}

// Reads entries 1 up to the stored count, but not more than kMaxEndpointEntries, so a damaged
// count cannot cause an endless read. A count of zero or less gives an empty list. A numbered
// entry that is missing still takes its place in the list, with the text readText returns for it.
QStringList readEndpointList(const Settings& settings, const QString& section, IntegerKey countKey,
                             KeyPrefix entryPrefix)
{
    QStringList entries;
    const qint64 count = std::min<qint64>(ReadKey(settings, section, countKey), kMaxEndpointEntries);
    for (qint64 i = 1; i <= count; ++i)
        entries << settings.readText(section, KeyName(entryPrefix, QString::number(i)));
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
    const qint64 count = ReadKey(settings, Key::SettingSection, Key::TotalCount);
    // The bound is applied to the 64-bit value before the cast, so a huge stored number becomes
    // kMaxTasks instead of wrapping, and a negative one becomes 0.
    return static_cast<int>(qBound<qint64>(0, count, qint64{kMaxTasks}));
}

QString StoredDateText(const QDate& date)
{
    return date.toString("yyyy/MM/dd");
}

QString StoredTimeText(const QTime& time, const RegionalSettings& regional)
{
    // Seconds survive only if the regional short time format contains them.
    return time.toString(regional.shortTimeFormat());
}

QString StoredMomentText(const QDateTime& moment, const RegionalSettings& regional)
{
    // The first arg() fills both %1 places and the second fills both %2 places. With "." and ":"
    // the pattern is "yyyy.MM.dd HH:mm:ss": year first and on a 24-hour clock, whatever the
    // regional order is.
    return moment.toString(QString("yyyy%1MM%1dd HH%2mm%2ss").arg(regional.dateSeparator).arg(regional.timeSeparator));
}

QDate ParseStoredDate(const QString& text, const RegionalSettings& regional)
{
    // Both "2024-03-09" and, where the separator is ".", "2024.03.09" become "2024/03/09" first.
    // Only then are the parts reordered to the regional short format, which is what parseDate
    // expects. Unreadable text comes back as an invalid date, which LoadTaskDefinition replaces
    // with today.
    const QString ordered = ReorderDateText(regional, regional.shortDateFormat, withSlashes(text.trimmed(), regional));
    return regional.parseDate(ordered);
}

QTime ParseStoredTime(const QString& text, const RegionalSettings& regional)
{
    return ParseTimeOfDay(text, regional.timeSeparator);
}

QDateTime ParseStoredMoment(const QString& text, const RegionalSettings& regional)
{
    // The moment is split at the blank, so that the slashes are put into the date part only; a "-"
    // or a separator in the time part stays untouched.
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
    return static_cast<int>(ReadKey(settings, TaskSection(task), Key::ProcessingType));
}

QString ReadDatPrefix(const Settings& settings, int task)
{
    return ReadKey(settings, TaskSection(task), Key::ProcessingFileDatPrefix);
}

QString ReadDatNumber(const Settings& settings, int task)
{
    return ReadKey(settings, TaskSection(task), Key::ProcessingFileDat);
}

int ReadProcessingDays(const Settings& settings, int task)
{
    return static_cast<int>(ReadKey(settings, TaskSection(task), Key::ProcessingDays));
}

// Lets the caller choose the value for a missing key, where the overload above uses the key's own
// default.
int ReadProcessingDays(const Settings& settings, int task, int fallback)
{
    return static_cast<int>(settings.readInteger(TaskSection(task), Key::ProcessingDays.name, fallback));
}

QString ReadProcessingDirectory(const Settings& settings, const QString& exeDir, int task)
{
    return NormalizePath(settings.readText(TaskSection(task), Key::ProcessingDirectory.name, exeDir + "/Data"));
}

QString ReadEditorProcessingDirectory(const Settings& settings, const QString& exeDir, int task)
{
    // Only the default differs from ReadProcessingDirectory: for task 7 it ends in
    // "/Data/Task0007" instead of "/Data". A stored folder gives the same result in both.
    return NormalizePath(settings.readText(TaskSection(task), Key::ProcessingDirectory.name,
                                           exeDir + "/Data/Task" + TaskNumberText(task)));
}

QSet<QString> ReadStockColumnsLeftOut(const Settings& settings, int task)
{
    const QString section = TaskSection(task);
    const QLatin1String prefix(Key::ProcessingStockNoField.text);
    QSet<QString> columns;
    for (const QString& key : settings.keys(section)) {
        // Goes through the keys actually present, so it finds columns that StockFields() does not
        // list. The size test drops a key that is the bare prefix with no column name. The name is
        // cut off by length because the prefix may be stored in another letter case, and
        // upper-casing merges spellings that differ only in case.
        if (key.size() > prefix.size() && key.startsWith(prefix, Qt::CaseInsensitive) &&
            settings.readBool(section, key, false))
            columns.insert(key.mid(prefix.size()).toUpper());
    }
    return columns;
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
    return readEndpointList(settings, SourceSection(task), Key::SourceFileCount, Key::SourceFile);
}

QStringList ReadDestinations(const Settings& settings, int task)
{
    return readEndpointList(settings, DestinationSection(task), Key::DestinationFileCount, Key::DestinationFile);
}

QStringList EndpointCountNotes(const Settings& settings, int task)
{
    QStringList notes;
    const QList<QPair<QString, IntegerKey>> lists{{SourceSection(task), Key::SourceFileCount},
                                                  {DestinationSection(task), Key::DestinationFileCount}};
    // Looks at the uncut count, unlike readEndpointList. A count equal to the limit gives no note,
    // since nothing is dropped then; one above it does.
    for (const auto& [section, key] : lists) {
        const qint64 count = ReadKey(settings, section, key);
        if (count > kMaxEndpointEntries)
            notes << QString(Texts::EndpointCountCut).arg(key.name).arg(count).arg(kMaxEndpointEntries);
    }
    return notes;
}

QString ReadLastRunDisplay(const Settings& settings, int task)
{
    return ReadKey(settings, TaskSection(task), Key::LastRun);
}

std::optional<QString> ReadLastRunStored(const Settings& settings, int task)
{
    // A missing key and a blank value both mean that no moment is stored. Otherwise the text is
    // returned as it stands, untrimmed; ParseStoredMoment trims it itself.
    const QString text = settings.readText(TaskSection(task), Key::LastRunFormatDateTime.name);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

namespace {
// The stored texts of `Last_Outcome`.
constexpr const char* kCompletedText = "Completed";
constexpr const char* kCompletedWithErrorsText = "Completed With Errors";
constexpr const char* kFailedText = "Failed";
} // namespace

// These texts are what ParseRunResult compares with, so changing one makes outcomes already stored
// under the old text read as None. None itself gives an empty text.
QString RunResultText(RunResultKind kind)
{
    switch (kind) {
    case RunResultKind::Completed: return kCompletedText;
    case RunResultKind::CompletedWithErrors: return kCompletedWithErrorsText;
    case RunResultKind::Failed: return kFailedText;
    case RunResultKind::None: break;
    }
    return {};
}

// Ignores letter case and surrounding blanks, so " completed " is Completed. Empty or unknown text
// gives None, which makes the empty text written for None read back correctly.
RunResultKind ParseRunResult(const QString& text)
{
    const QString t = text.trimmed();
    for (const RunResultKind kind :
         {RunResultKind::Completed, RunResultKind::CompletedWithErrors, RunResultKind::Failed}) {
        if (t.compare(RunResultText(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return RunResultKind::None;
}

StoredOutcome ReadLastOutcome(const Settings& settings, int task)
{
    const QString section = TaskSection(task);
    StoredOutcome stored;
    stored.result = ParseRunResult(ReadKey(settings, section, Key::LastOutcome));
    stored.text = ReadKey(settings, section, Key::LastOutcomeText);
    stored.errorFile = ReadKey(settings, section, Key::LastErrorFile);
    // Held to 0..99 before the cast: -1 becomes 0 and 150 becomes 99. WriteRunEnd stores the
    // number it is given, so a larger one comes back as 99.
    stored.retriesLeft = static_cast<int>(qBound(qint64(0), ReadKey(settings, section, Key::RetriesLeft), qint64(99)));
    stored.lastRunDisplay = ReadLastRunDisplay(settings, task);
    stored.lastRunStored = ReadLastRunStored(settings, task);
    return stored;
}

// Stores the moment twice: in the regional form for display, and year first for ParseStoredMoment.
// All six keys are replaced together, so an empty `text` or `errorFile` overwrites what the
// previous run left.
void WriteRunEnd(Settings& settings, int task, const QDateTime& moment, const RegionalSettings& regional,
                 RunResultKind result, const QString& text, const QString& errorFile, int retriesLeft)
{
    settings.writeTexts(TaskSection(task), {{Key::LastRun.name, regional.formatDateTime(moment)},
                                            {Key::LastRunFormatDateTime.name, StoredMomentText(moment, regional)},
                                            {Key::LastOutcome.name, RunResultText(result)},
                                            {Key::LastOutcomeText.name, text},
                                            {Key::LastErrorFile.name, errorFile},
                                            {Key::RetriesLeft.name, QString::number(retriesLeft)}});
}

} // namespace vantreo

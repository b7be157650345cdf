/*
 * Turns stored settings into the caption, value and picture rows of the properties list.
 * `TaskProperties` reads the section named after the task number and adds rows in display order:
 * identity, last outcome, processing, sources, destinations, schedule. The helpers append to the
 * same vector, so the order of the calls is the order on screen. Nothing is written back to the
 * settings.
 */
#include "ui/PropertyRows.h"
#include "definition/SettingsKeys.h"
#include "definition/TaskKeys.h"
#include "shell/Settings.h"
#include "ui/EndpointDescription.h"
#include "ui/OutcomeDisplay.h"

#include <QStringList>

namespace vantreo {

namespace {

constexpr int kInfoPicture = 19;
constexpr int kDatabasePicture = 26;
constexpr int kProcessingPicture = 27;
constexpr int kSchedulePicture = 25;

QString DatFileName(const QString& prefix, const QString& number)
{
    // An empty number means no file name at all, rather than a name with a gap in it.
    if (number.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    // Numbers are padded to four digits: prefix "A" with "12" gives FileA0012.dat, and "12345"
    // stays whole as FileA12345.dat. A text that is not a number is used unchanged, so "x7" gives
    // FileAx7.dat.
    return "File" + prefix + (ok ? QString("%1").arg(n, 4, 10, QChar('0')) : number) + ".dat";
}

QString WeekDays(const Settings& s, const QString& section)
{
    static const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sun"};
    QStringList days;
    // Position `i` picks both the settings key and the name, so `names` must keep the order of
    // `Key::ScheduleDays`. Flags set at positions 0 and 2 give "Monday,Wednesday"; with no flag
    // set the text is empty.
    for (int i = 0; i < 7; ++i) {
        if (ReadKey(s, section, Key::ScheduleDays[i]))
            days << names[i];
    }
    return days.join(",");
}

QString MonthName(const QString& stored)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    bool ok = false;
    const int month = stored.trimmed().toInt(&ok);
    // The range test guards the array access: "3" reads `names[2]`, March, while "0", "13" or a
    // text that is not a number gives an empty value.
    return ok && month >= 1 && month <= 12 ? QString(names[month - 1]) : QString();
}

void AddProcessingRows(std::vector<PropertyRow>& rows, const Settings& s, const QString& section,
                       QString& processingKind)
{
    // Each branch sets or clears `processingKind`, so a value the caller still holds from another
    // task cannot remain. Types other than 1 and 2 show "None" and leave out the directory.
    const qint64 type = ReadKey(s, section, Key::ProcessingType);
    const QString directory = s.readText(section, Key::ProcessingDirectory.name);
    if (type == 1) {
        processingKind = "I";
        rows.push_back({"Processing Type", "Processing In", kProcessingPicture});
        rows.push_back({"Processing Directory", directory, kProcessingPicture});
    } else if (type == 2) {
        processingKind = "O";
        rows.push_back({"Processing Type", "Processing Out", kProcessingPicture});
        rows.push_back({"Processing Directory", directory, kProcessingPicture});
        rows.push_back({"File____.dat",
                        DatFileName(ReadKey(s, section, Key::ProcessingFileDatPrefix),
                                    ReadKey(s, section, Key::ProcessingFileDat)),
                        kProcessingPicture});
        // The pane shows the values as stored: a missing unit shows no time frame.
        const QString minDay = s.readText(section, Key::ProcessingMinDay.name, "-1").trimmed();
        const QString days = s.readText(section, Key::ProcessingDays.name, "0");
        // Unit "0" with 30 shows "30 Min" and unit "1" with 7 shows "7 Day". The fallback "-1"
        // matches neither, which leaves the frame empty.
        const QString frame = minDay == "0" ? days + " Min" : minDay == "1" ? days + " Day" : QString();
        rows.push_back({"Database Sync Time Frame", frame, kProcessingPicture});
    } else {
        processingKind.clear();
        rows.push_back({"Processing Type", "None", kProcessingPicture});
    }
}

void AddScheduleRows(std::vector<PropertyRow>& rows, const Settings& s, const QString& section)
{
    const QString time = s.readText(section, Key::ScheduleTime.name);
    const QString day = s.readText(section, Key::ScheduleDay.name);
    auto add = [&rows](const QString& caption, const QString& value) {
        rows.push_back({caption, value, kSchedulePicture});
    };
    // Each type shows only the fields it uses, whatever else is stored in the section. A number
    // outside 0 to 5 counts as a manual schedule.
    switch (ReadKey(s, section, Key::ScheduleType)) {
    case 0:
        add("Schedule", "Once");
        add("Date", s.readText(section, Key::ScheduleDate.name));
        add("Time", time);
        break;
    case 1:
        add("Schedule", "Daily");
        add("Time", time);
        break;
    case 2:
        add("Schedule", "Weekly");
        add("Days Of The Week", WeekDays(s, section));
        add("Time", time);
        break;
    case 3:
        add("Schedule", "Monthly");
        add("Time", time);
        add("Days Of The Month", day);
        break;
    case 4:
        add("Schedule", "Yearly");
        add("Time", time);
        add("Days Of The Month", day);
        add("Month", MonthName(s.readText(section, Key::ScheduleMonth.name)));
        break;
    case 5:
        add("Schedule", "Timer");
        add("Timer (Minutes)", s.readText(section, Key::ScheduleTimer.name));
        break;
    default:
        add("Schedule", "Manually");
        break;
    }
    // Added for every schedule type, manual ones included. Two empty times show as a bare " - ".
    add("Auto Run Time Range",
        s.readText(section, Key::ScheduleAutoRunTimeFrom.name) + " - " +
            s.readText(section, Key::ScheduleAutoRunTimeTo.name));
}

} // namespace

std::vector<PropertyRow> GeneralProperties(const Settings& s)
{
    return {
        {"Total Task", s.readText(Key::SettingSection, Key::TotalCount.name, "0"), kInfoPicture},
        {"Front Pos DB", ReadKey(s, Key::DatabaseSection, Key::DbFilenameSvrKirrel), kDatabasePicture},
        {"Back End DB", ReadKey(s, Key::DatabaseSection, Key::DbFilenameBackEnd), kDatabasePicture},
    };
}

std::vector<PropertyRow> TaskProperties(const Settings& s, int task, QString& processingKind)
{
    // The section name is the plain task number, so task 3 is read from section "3".
    const QString section = QString::number(task);
    std::vector<PropertyRow> rows;
    rows.push_back({"Task ID", section, kInfoPicture});
    rows.push_back({"Task Name", ReadKey(s, section, Key::GeneralTaskName), kInfoPicture});
    const bool disabled = ReadKey(s, section, Key::GeneralTaskDisabled);
    rows.push_back({"Disabled", disabled ? "Yes" : "No", disabled ? 1 : 0});
    // How the last attempt ended, and when.
    const StoredOutcome outcome = ReadLastOutcome(s, task);
    // One picture serves all the outcome rows, so they show the same state.
    const int outcomePicture = OutcomePictureIndex(outcome.result);
    rows.push_back({"Last Run", outcome.lastRunDisplay, outcomePicture});
    rows.push_back({"Last Outcome", OutcomeText(outcome), outcomePicture});
    if (!outcome.errorFile.isEmpty())
        rows.push_back({"Error File", outcome.errorFile, outcomePicture});
    AddProcessingRows(rows, s, section, processingKind);

    const QString sources = SourceSection(task);
    const qint64 sourceCount = ReadKey(s, sources, Key::SourceFileCount);
    // Entries are numbered from 1. The count comes from the settings, so the limit of 9999 keeps a
    // huge value from filling the list: a count of 12000 gives 9999 rows, and zero or less gives
    // none. An empty entry within the count still gets its row.
    for (qint64 i = 1; i <= sourceCount && i <= 9999; ++i) {
        const QString entry = s.readText(sources, KeyName(Key::SourceFile, QString::number(i)));
        rows.push_back({"Source", DescribeEndpoint(entry, EndpointSide::Source),
                        EndpointPictureIndex(entry, EndpointSide::Source)});
    }
    const QString destinations = DestinationSection(task);
    const qint64 destinationCount = ReadKey(s, destinations, Key::DestinationFileCount);
    // Same numbering and limit as for the sources, with the count taken from the destination
    // section.
    for (qint64 j = 1; j <= destinationCount && j <= 9999; ++j) {
        const QString entry = s.readText(destinations, KeyName(Key::DestinationFile, QString::number(j)));
        rows.push_back({"Destination", DescribeEndpoint(entry, EndpointSide::Destination),
                        EndpointPictureIndex(entry, EndpointSide::Destination)});
    }
    AddScheduleRows(rows, s, section);
    return rows;
}

} // namespace vantreo

/*
 * Answers the status request: it finds the installation, reads its tasks once and prints them as a
 * table or as JSON. StatusCommand() drives the rest, and FindStatusSite() yields either a program
 * path or an error text. Both output forms take the same task list, and the exit status is
 * computed from that list too, so the JSON's exitStatus equals what the command returns.
 */
#include "app/StatusCommand.h"
#include "app/CommandLine.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/OperatingMode.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantreo {

namespace {

// The installation in `folder`, or empty.
QString programIn(const QString& folder)
{
    const QDir dir(folder);
    // For the folder /srv/north the expected program path is /srv/north/north.
    const QString named = dir.filePath(dir.dirName());
    const QFileInfo link(named);
    // exists() follows a link and is false when its target is gone, so isSymLink() is asked as
    // well. The settings file alone is also enough to accept the name.
    if (link.exists() || link.isSymLink() || QFileInfo::exists(named + ".ini"))
        return named;
    QStringList found;
    for (const QString& ini : dir.entryList({"*.ini"}, QDir::Files)) {
        // Dropping the 4 characters of ".ini" gives the program that belongs to the settings file:
        // "north.ini" leads to "north".
        const QString program = dir.filePath(ini.chopped(4));
        if (QFileInfo(program).isExecutable())
            found << program;
    }
    // Two or more candidates count as none, so the report is not about an installation picked by
    // chance.
    return found.size() == 1 ? found.first() : QString();
}

// Section "Installation" of the output: the words vantreo-site uses for the modes.
const char* modeWord(OperatingMode mode)
{
    // The switch has no default label, so a compiler can warn when a new mode is not handled.
    // Ostrand leaves the switch and gets the word after it.
    switch (mode) {
    case OperatingMode::Talviren: return "online";
    case OperatingMode::Morgaset: return "transfer";
    case OperatingMode::Peluntar: return "link";
    case OperatingMode::Ostrand: break;
    }
    return "default";
}

// The result's own text comes first, then the stored detail after a colon if there is one; a task
// without a result shows "-".
QString outcomeText(const StoredOutcome& outcome)
{
    if (outcome.result == RunResultKind::None)
        return "-";
    QString text = RunResultText(outcome.result);
    if (!outcome.text.isEmpty())
        text += ": " + outcome.text;
    return text;
}

// A path inside the installation reads shorter from its folder.
QString shownPath(const QString& path, const QString& folder)
{
    if (path.isEmpty())
        return "-";
    const QString relative = QDir(folder).relativeFilePath(path);
    // In /srv/north, the path /srv/north/err/3.txt is shown as err/3.txt. For /var/log/3.txt the
    // relative form would be ../../var/log/3.txt, so the full path is shown instead.
    return relative.startsWith("..") ? path : relative;
}

// A line break inside a cell would split its table row, so cells with free text pass through here.
QString oneLine(const QString& text)
{
    return text.simplified();
}

} // namespace

StatusSite FindStatusSite(const QString& exePath, const QString& site, const QString& currentDir)
{
    if (!site.isEmpty()) {
        // A relative site is taken from currentDir; an absolute one stays as it is.
        const QString folder = QDir(currentDir).absoluteFilePath(site);
        // A site that was named but cannot be used ends in an error. There is no fallback to the
        // program's own installation, which would report on the wrong one.
        if (!QFileInfo(folder).isDir())
            return {{}, QString("%1 is not a folder").arg(QDir::cleanPath(folder))};
        const QString program = programIn(folder);
        if (program.isEmpty())
            return {{}, QString("No installation in %1: it holds no program with its settings file")
                            .arg(QDir::cleanPath(folder))};
        return {QDir::cleanPath(program), {}};
    }
    // The program's own settings file wins over the current directory, so a start through an
    // installation's link reports on that installation from wherever it is called.
    if (QFileInfo::exists(SettingsFileOf(exePath)))
        return {exePath, {}};
    const QString program = programIn(currentDir);
    if (!program.isEmpty())
        return {QDir::cleanPath(program), {}};
    return {{}, QString("No installation here: run --status in an installation folder, through its link, "
                        "or with --site DIR")};
}

QString StatusTable(const QString& program, const std::vector<TaskStatus>& tasks)
{
    const QFileInfo info(program);
    const QString folder = info.absolutePath();
    // The mode is derived from the program's file name, not from the settings file.
    const OperatingMode mode = OperatingModeFromFileName(info.fileName());
    QString text = QString("%1 (%2 mode) in %3: %4 task%5\n")
                       .arg(ExecutableBaseName(info.fileName()), modeWord(mode), folder)
                       .arg(tasks.size())
                       .arg(tasks.size() == 1 ? "" : "s");
    // With no tasks the header line stands alone, ending in "0 tasks", and no column titles
    // follow.
    if (tasks.empty())
        return text;
    std::vector<QStringList> rows{{"Task", "Name", "Type", "Schedule", "Next due", "Last attempt", "Outcome",
                                   "Error file"}};
    for (const TaskStatus& t : tasks) {
        // A schedule that cannot be read shows its problem in the same column, in place of the
        // schedule text.
        const QString schedule = t.problem.isEmpty() ? t.schedule : "unreadable: " + t.problem;
        rows.push_back({QString::number(t.task), oneLine(t.name).isEmpty() ? "-" : oneLine(t.name), t.type,
                        oneLine(schedule), t.nextDueText, oneLine(t.outcome.lastRunDisplay), oneLine(outcomeText(t.outcome)),
                        shownPath(t.outcome.errorFile, folder)});
    }
    // The title row is measured along with the tasks, so a column is at least as wide as its
    // title.
    std::vector<qsizetype> widths(rows.front().size(), 0);
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], row[c].size());
    }
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const bool last = c + 1 == row.size();
            // Two blanks separate the columns: under "Task", 4 characters wide, the number 12 is
            // padded to 6. The last column needs no padding, as nothing follows it.
            line += last ? row[c] : row[c].leftJustified(widths[static_cast<size_t>(c)] + 2, ' ');
        }
        text += line.trimmed() + "\n";
    }
    return text;
}

QByteArray StatusJson(const QString& program, const std::vector<TaskStatus>& tasks, const QDateTime& checked)
{
    const QFileInfo info(program);
    // An empty text becomes JSON null, so a reader can tell a missing value without comparing
    // strings.
    auto orNull = [](const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); };
    QJsonArray rows;
    for (const TaskStatus& t : tasks) {
        QJsonObject row;
        row["task"] = t.task;
        row["name"] = t.name;
        row["enabled"] = t.enabled;
        row["type"] = t.type;
        row["schedule"] = t.schedule;
        row["scheduleProblem"] = orNull(t.problem);
        // The machine-readable time is null when nothing is due; nextDueText carries the wording
        // that the table shows.
        row["nextDue"] = t.nextDue ? QJsonValue(t.nextDue->at.toString(Qt::ISODate)) : QJsonValue();
        row["nextDueIsRetry"] = t.nextDue && t.nextDue->retry > 0;
        row["nextDueText"] = t.nextDueText;
        // Whether there was an attempt is decided by the stored value, not by the display text,
        // which the table prints as it is.
        const bool ran = t.outcome.lastRunStored.has_value();
        row["lastAttempt"] = ran ? QJsonValue(t.outcome.lastRunDisplay) : QJsonValue();
        row["outcome"] = t.outcome.result == RunResultKind::None ? QJsonValue()
                                                                : QJsonValue(RunResultText(t.outcome.result));
        row["outcomeText"] = orNull(t.outcome.text);
        row["errorFile"] = orNull(t.outcome.errorFile);
        row["retriesLeft"] = t.outcome.retriesLeft;
        rows.append(row);
    }
    QJsonObject installation;
    installation["name"] = ExecutableBaseName(info.fileName());
    installation["folder"] = info.absolutePath();
    installation["mode"] = modeWord(OperatingModeFromFileName(info.fileName()));
    installation["settingsFile"] = SettingsFileOf(program);
    QJsonObject root;
    root["installation"] = installation;
    root["checked"] = checked.toString(Qt::ISODate);
    root["exitStatus"] = StatusExitCode(tasks);
    root["tasks"] = rows;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int StatusCommand(const QString& exePath, const CommandLine& commandLine, FILE* out, FILE* err)
{
    const StatusSite site = FindStatusSite(exePath, commandLine.site, QDir::currentPath());
    // An empty program path is the sign of failure; only then is the error text printed.
    if (site.program.isEmpty()) {
        std::fprintf(err, "%s\n", qPrintable(site.error));
        return 1;
    }
    // A context of its own whose logger stays off: nothing is written.
    SystemClock clock;
    ThreadPause pause;
    NullFrontEnd frontEnd;
    // The clock, pause and front end are declared before the context, so they are destroyed after
    // it.
    AppContext context(site.program, clock, pause, frontEnd);
    // One reading of the clock serves both the due times and the "checked" stamp, so the two
    // cannot disagree.
    const QDateTime now = clock.now();
    const std::vector<TaskStatus> tasks = ReadTaskStatuses(context, now);
    const QByteArray text = commandLine.json ? StatusJson(site.program, tasks, now)
                                             : StatusTable(site.program, tasks).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), out);
    std::fflush(out);
    return StatusExitCode(tasks);
}

} // namespace vantreo

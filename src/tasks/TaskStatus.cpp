/*
 * Reports on tasks without running them: schedules in words, next runs, last outcomes and one exit
 * code for the whole list. ReadTaskStatuses loads a table of its own from the settings file and
 * asks NextRunOf about the tasks that have a readable, enabled, automatic schedule; the others get
 * a word in place of a time. NextRunOf weighs the scheduled run against an owed retry, using the
 * last completion that StoredLastCompletion parses. StatusExitCode then works on the finished list
 * alone.
 */
#include "tasks/TaskStatus.h"
#include "shell/AppContext.h"
#include "tasks/ScheduleRule.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskRunner.h"
#include "tasks/TaskTable.h"

#include <QLocale>
#include <QStringList>
#include <array>

namespace vantreo {

namespace {

// Monday first, the order of TaskSchedule::weekDays: the same index is used for both.
const std::array<const char*, 7> kWeekDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Seconds appear only when they are not zero: 08:30:00 gives "08:30", 08:30:15 gives "08:30:15".
QString clockText(const QTime& time)
{
    return time.toString(time.second() != 0 ? "HH:mm:ss" : "HH:mm");
}

} // namespace

std::optional<NextRun> NextRunOf(const TaskSlot& slot, const QDateTime& now,
                                 const std::optional<QDateTime>& lastCompletion)
{
    const TaskSchedule& s = slot.schedule;
    if (s.disabled || !slot.loadError.isEmpty())
        return std::nullopt;
    std::optional<NextRun> next;
    if (const std::optional<QDateTime> due = NextDueTime(slot, now, lastCompletion))
        next = NextRun{*due, 0};
    // The comparison is strict, so at equal moments the scheduled run wins and is reported as
    // retry 0. The number counts up as the retries left count down: of 3 allowed, 3 left gives
    // retry 1 and 1 left gives retry 3.
    if (const std::optional<QDateTime> retry = NextRetryTime(slot, now); retry && (!next || *retry < next->at))
        next = NextRun{*retry, kMaxRetries - slot.retry.left + 1};
    return next;
}

std::optional<QDateTime> StoredLastCompletion(const Settings& settings, int task, const RegionalSettings& regional)
{
    const std::optional<QString> stored = ReadLastRunStored(settings, task);
    if (!stored)
        return std::nullopt;
    const QDateTime moment = ParseStoredMoment(*stored, regional);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

QString ProcessingTypeName(int type)
{
    switch (type) {
    case ProcessingNone: return "None";
    case ProcessingIn: return "Process In";
    case ProcessingOut: return "Process Out";
    }
    return QString("Type %1").arg(type);
}

// Manual and unknown types return from inside the switch, so a run window is never appended to
// them. The other types share the window text at the end.
QString ScheduleDescription(const TaskSchedule& s)
{
    QString text;
    switch (s.type) {
    case ScheduleOnce:
        text = "Once " + s.date.toString("yyyy/MM/dd") + " " + clockText(s.time);
        break;
    case ScheduleDaily:
        text = "Daily " + clockText(s.time);
        break;
    case ScheduleWeekly: {
        QStringList days;
        for (size_t i = 0; i < kWeekDays.size(); ++i) {
            if (s.weekDays[i])
                days << kWeekDays[i];
        }
        text = "Weekly " + (days.isEmpty() ? QString("no day") : days.join(',')) + " " + clockText(s.time);
        break;
    }
    case ScheduleMonthly:
        text = QString("Monthly day %1 %2").arg(s.dayOfMonth).arg(clockText(s.time));
        break;
    case ScheduleYearly: {
        // The C locale keeps month names English whatever the user's language. The range check
        // keeps a stored number such as 13 visible as "month 13" rather than asking for a name
        // that does not exist.
        const QString month = s.month >= 1 && s.month <= 12 ? QLocale::c().monthName(s.month)
                                                            : QString("month %1").arg(s.month);
        text = QString("Yearly %1 %2 %3").arg(s.dayOfMonth).arg(month, clockText(s.time));
        break;
    }
    case ScheduleTimer:
        text = QString("Timer %1 min").arg(s.timerMinutes);
        break;
    case ScheduleManually:
        return "Manually";
    default:
        return QString("Type %1").arg(s.type);
    }
    // Automatic runs happen only inside the run window; the whole day needs no words.
    if (s.runFrom != QTime(0, 0) || s.runTo != QTime(23, 59))
        text += " " + clockText(s.runFrom) + "-" + clockText(s.runTo);
    return text;
}

std::vector<TaskStatus> ReadTaskStatuses(AppContext& ctx, const QDateTime& now)
{
    TaskListModel list;
    TaskTable table(ctx, list);
    // Fills the count and all listed slots, which the loop below depends on. RefreshViewActivate
    // is not called, so nothing in this table becomes armed.
    table.RefreshViewListCount(0, true);
    std::vector<TaskStatus> tasks;
    for (int n = 1; n <= table.taskCount(); ++n) {
        const TaskSlot& slot = table.slot(n);
        TaskStatus status;
        status.task = n;
        status.name = slot.schedule.name;
        status.enabled = !slot.schedule.disabled;
        status.type = ProcessingTypeName(ReadProcessingType(ctx.settings, n));
        status.schedule = ScheduleDescription(slot.schedule);
        status.problem = slot.loadError;
        status.outcome = ReadLastOutcome(ctx.settings, n);
        // The order decides which word is shown when several apply: an unreadable key comes before
        // disabled, and disabled before manual. nextDue stays empty in these three cases, and the
        // stored completion is not read.
        if (!status.problem.isEmpty()) {
            status.nextDueText = "never";
        } else if (slot.schedule.disabled) {
            status.nextDueText = "disabled";
        } else if (slot.schedule.type == ScheduleManually) {
            status.nextDueText = "by hand";
        } else {
            status.nextDue = NextRunOf(slot, now, StoredLastCompletion(ctx.settings, n, ctx.regional));
            if (!status.nextDue)
                status.nextDueText = "never";
            else if (status.nextDue->retry == 0)
                status.nextDueText = status.nextDue->at.toString("yyyy-MM-dd HH:mm");
            else
                status.nextDueText = QString("%1 (retry %2 of %3)")
                                         .arg(status.nextDue->at.toString("yyyy-MM-dd HH:mm"))
                                         .arg(status.nextDue->retry)
                                         .arg(kMaxRetries);
        }
        tasks.push_back(std::move(status));
    }
    return tasks;
}

// Disabled tasks and tasks without a recorded result do not count, so an empty list gives 0.
int StatusExitCode(const std::vector<TaskStatus>& tasks)
{
    int code = 0;
    for (const TaskStatus& task : tasks) {
        if (!task.enabled || task.outcome.result == RunResultKind::None)
            continue;
        const int taskCode = ExitCodeFor(task.outcome.result);
        // 1 is the worst code although 3 is the larger number, so it ends the search instead of
        // going through max. Codes 0, 3, 0 give 3; codes 3, 1 give 1.
        if (taskCode == 1)
            return 1;
        code = std::max(code, taskCode);
    }
    return code;
}

} // namespace vantreo

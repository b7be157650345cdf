/*
 * Fills the task slots from the settings file and keeps the task list in step with them. A refresh
 * loads a slot's schedule, reads the stored outcome, and derives the owed retry and the list line
 * from the two. Arming is a separate step: RefreshViewActivate decides from the loaded slots and
 * from the count that a full refresh sets, so that refresh has to come first. A key that cannot be
 * read affects its own task only, whose loadError keeps it from being armed.
 */
#include "tasks/TaskTable.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Texts.h"
#include "definition/TaskKeys.h"
#include "tasks/TaskListModel.h"

#include <optional>
#include <vector>

namespace vantreo {

namespace {

// A task without a stored type must count as manual, so that it does not start running by itself.
static_assert(Key::ScheduleType.fallback == ScheduleManually);

// The values of a slot nobody has loaded.
TaskSchedule emptySchedule(const QDateTime& now)
{
    // The fields not set here keep the struct's defaults, disabled and manual among them, so a
    // slot in this state cannot be armed.
    TaskSchedule s;
    s.date = now.date();
    s.time = now.time();
    s.dayOfMonth = now.date().day();
    s.month = now.date().month();
    s.runFrom = now.time();
    s.runTo = now.time();
    return s;
}

struct LoadProblem {
    QString key;
    QString text;
};

// Reads a task's general and schedule keys; the first key whose text cannot
// be converted is reported in `problem` and the rest are not read.
TaskSchedule readSchedule(const AppContext& ctx, int task, const QDateTime& now, std::optional<LoadProblem>& problem)
{
    const Settings& settings = ctx.settings;
    const RegionalSettings& regional = ctx.regional;
    const QString section = TaskSection(task);
    TaskSchedule s = emptySchedule(now);
    s.name = ReadKey(settings, section, Key::GeneralTaskName);
    // In this mode every task counts as disabled, whatever its own key says.
    s.disabled = ctx.mode == OperatingMode::Talviren || ReadKey(settings, section, Key::GeneralTaskDisabled);
    s.type = static_cast<int>(ReadKey(settings, section, Key::ScheduleType));
    for (size_t i = 0; i < s.weekDays.size(); ++i)
        s.weekDays[i] = ReadKey(settings, section, Key::ScheduleDays[i]);

    auto text = [&](ComputedKey key, const QString& fallback) { return settings.readText(section, key.name, fallback); };
    // Returns the schedule as far as it was read: the name and the disabled flag are already
    // there, while the fields of later keys keep their values from emptySchedule.
    auto fail = [&](ComputedKey key, const QString& value) {
        problem = LoadProblem{key.name, value};
        return s;
    };
    // Stands in for a missing time key. It is written in the stored form because it goes through
    // the same parser as a stored text.
    const QString currentMinute = StoredTimeText(now.time(), regional);

    const QString dateText = text(Key::ScheduleDate, StoredDateText(now.date()));
    s.date = ParseStoredDate(dateText, regional);
    if (!s.date.isValid())
        return fail(Key::ScheduleDate, dateText);
    const QString timeText = text(Key::ScheduleTime, currentMinute);
    s.time = ParseStoredTime(timeText, regional);
    if (!s.time.isValid())
        return fail(Key::ScheduleTime, timeText);
    // Set anew by each toInt. Only the conversion is checked, not the range: " 05 " gives 5, and a
    // month of 13 is kept as 13.
    bool ok = false;
    const QString dayText = text(Key::ScheduleDay, now.toString("dd"));
    s.dayOfMonth = dayText.trimmed().toInt(&ok);
    if (!ok)
        return fail(Key::ScheduleDay, dayText);
    const QString monthText = text(Key::ScheduleMonth, now.toString("MM"));
    s.month = monthText.trimmed().toInt(&ok);
    if (!ok)
        return fail(Key::ScheduleMonth, monthText);
    s.timerMinutes = static_cast<int>(ReadKey(settings, section, Key::ScheduleTimer));
    const QString fromText = text(Key::ScheduleAutoRunTimeFrom, currentMinute);
    s.runFrom = ParseStoredTime(fromText, regional);
    if (!s.runFrom.isValid())
        return fail(Key::ScheduleAutoRunTimeFrom, fromText);
    const QString toText = text(Key::ScheduleAutoRunTimeTo, currentMinute);
    s.runTo = ParseStoredTime(toText, regional);
    if (!s.runTo.isValid())
        return fail(Key::ScheduleAutoRunTimeTo, toText);
    return s;
}

} // namespace

// The trace switch is read once, so a later change of the setting does not reach an existing
// table.
TaskTable::TaskTable(AppContext& context, TaskListModel& list)
    : ctx_(context), list_(list), trace_(ReadKey(context.settings, Key::SettingSection, Key::Log2))
{
    DisarmAllTasks();
}

QString TaskTable::caption(int task) const
{
    return QString::number(task) + "." + slot(task).schedule.name;
}

// slot() throws std::out_of_range for numbers outside 0..99, before the range test is reached. The
// test itself rules out slot 0 and slots above the listed count, which may still hold an earlier
// load.
bool TaskTable::armable(int task) const
{
    const TaskSlot& s = slot(task);
    return task >= 1 && task <= count_ && s.loadError.isEmpty() && !s.schedule.disabled &&
           s.schedule.type != ScheduleManually;
}

bool TaskTable::anyArmed() const
{
    for (const TaskSlot& s : slots_) {
        if (s.armed)
            return true;
    }
    return false;
}

// The run state is left alone, so a queued or running task is still known as such afterwards. The
// count and the list lines stay too.
void TaskTable::DisarmAllTasks()
{
    const QDateTime now = ctx_.clock.now();
    for (TaskSlot& s : slots_) {
        s.schedule = emptySchedule(now);
        s.armed = false;
        s.tickCounter = 0;
        s.loadError.clear();
        s.reportedLastRunError.clear();
        s.retry = {};
        s.queuedRetry = 0;
    }
}

// Follows the schedule, not the armed flag: a task shows the armed picture as soon as it is
// loaded, before RefreshViewActivate has run.
int TaskTable::pictureOf(int task) const
{
    const TaskSlot& s = slot(task);
    if (s.schedule.disabled || !s.loadError.isEmpty())
        return PictureDisabled;
    return s.schedule.type == ScheduleManually ? PictureManually : PictureArmed;
}

// A successful load leaves the armed flag as it was; only a failed one clears it. Clearing
// loadError first lets a task recover once its key is readable again.
void TaskTable::loadSlot(int task, bool resetCounter)
{
    TaskSlot& s = slot(task);
    std::optional<LoadProblem> problem;
    s.schedule = readSchedule(ctx_, task, ctx_.clock.now(), problem);
    s.loadError.clear();
    s.reportedLastRunError.clear();
    if (resetCounter)
        s.tickCounter = 0;
    if (!problem)
        return;
    s.loadError = QString(Texts::ScheduleKeyUnreadable).arg(problem->key, problem->text);
    s.armed = false;
    // Taken after the load, so it carries the name just read even when a later key failed.
    const QString caption = this->caption(task);
    try {
        ctx_.logErrorLine(task, ctx_.logger.SubjectLine(caption, s.loadError));
    } catch (const Error&) {
        // A log folder that cannot be made must not stop the refresh; the
        // front end below still shows the problem.
    }
    ctx_.frontEnd.showError("\"" + caption + "\" " + s.loadError);
}

// A plan with an invalid moment means no retry. That is the answer when the outcome needs no
// attention, no retries are left, the wait is zero or negative, or the end of the run is missing
// or unreadable.
RetryPlan TaskTable::retryPlan(const StoredOutcome& stored) const
{
    RetryPlan plan;
    const qint64 minutes = ReadKey(ctx_.settings, Key::SettingSection, Key::RetryMinutes);
    if (!stored.needsAttention() || stored.retriesLeft <= 0 || minutes <= 0 || !stored.lastRunStored)
        return plan;
    const QDateTime ended = ParseStoredMoment(*stored.lastRunStored, ctx_.regional);
    if (!ended.isValid())
        return plan;
    plan.left = stored.retriesLeft;
    // The wait is capped at one day: 10 minutes after a run that ended at 10:30 gives 10:40, while
    // a setting of 2000 counts as 1440 minutes.
    plan.at = ended.addSecs(qMin<qint64>(minutes, 24 * 60) * 60);
    return plan;
}

void TaskTable::RefreshViewListCount(int task, bool resetCounter)
{
    ctx_.frontEnd.setTrayPicture(TrayPicture::Idle);
    const bool all = task == 0;
    if (all)
        count_ = ReadTotalCount(ctx_.settings);
    const int first = all ? 1 : task;
    const int last = all ? count_ : task;
    // A full refresh with a count of 0 ends here and must still empty the list. A single task
    // outside the listed range changes neither slot nor list.
    if (first < 1 || last > count_ || first > last) {
        if (all)
            list_.reset({});
        return;
    }
    std::vector<TaskListItem> items;
    for (int n = first; n <= last; ++n) {
        // Has to come first: caption() and pictureOf() below read the slot it fills.
        loadSlot(n, resetCounter);
        const StoredOutcome stored = ReadLastOutcome(ctx_.settings, n);
        slot(n).retry = retryPlan(stored);
        const TaskListItem item{caption(n), stored.lastRunDisplay, -1, pictureOf(n), stored.result};
        // A full refresh collects the lines and replaces the list once at the end; a single one
        // changes its own row, which counts from 0, so task 1 is row 0.
        if (all)
            items.push_back(item);
        else
            list_.setItem(n - 1, item);
        ctx_.frontEnd.showStatus(QString());
        trace(QString("RefreshViewListCount(%1, %2, %3)").arg(n).arg(task).arg(resetCounter ? "True" : "False"));
    }
    if (all)
        list_.reset(std::move(items));
}

void TaskTable::RefreshViewActivate(int task)
{
    const int first = task == 0 ? 1 : task;
    const int last = task == 0 ? count_ : task;
    // The kSlots bound stops the loop before slot() would throw on a count above 99.
    for (int n = first; n <= last && n < kSlots; ++n) {
        TaskSlot& s = slot(n);
        // A queued or running task keeps its armed flag, but its tick counter is still zeroed
        // below.
        if (s.state == RunState::Idle)
            s.armed = armable(n);
        s.tickCounter = 0;
        trace(QString("RefreshViewActivate(%1, %2)").arg(n).arg(s.armed ? "True" : "False"));
    }
}

void TaskTable::trace(const QString& text)
{
    // The "Log 2" view shows each entry followed by an empty line.
    if (trace_)
        ctx_.frontEnd.traceLine(text + "\n");
}

} // namespace vantreo

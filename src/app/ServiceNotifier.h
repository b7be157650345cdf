#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace vantreo {

class AppContext;
class ServiceManagerLink;
class TaskScheduler;

// The next task the schedule makes due, for the idle status line.
struct NextDueTask {
    QString caption; // "5.Receive"
    QDateTime at;
};

// The armed task that runs first from now on, by its schedule or as a retry;
// none when no task will run by itself.
std::optional<NextDueTask> NextDueTaskOf(const TaskScheduler& scheduler, const AppContext& context);

// "running 3.Send sales" and, while a step reports progress, ": " and that
// text on one line without its brackets ("running 3.Send sales: Processing
// Out MAS_STOCK 45% 90/200").
QString RunningServiceStatus(const QString& caption, const QString& progress);
// "idle, next 5.Receive at 10:40" (the date too when it is not today's),
// "idle, no task due" when nothing is scheduled.
QString IdleServiceStatus(const std::optional<NextDueTask>& next, const QDateTime& now);

// Keeps systemd informed about the headless program: READY=1 once the tasks
// are armed, a STATUS= line whenever what it does changes (checked at least
// once a second, so progress shows while a run works), WATCHDOG=1 from the
// main loop while systemd watches it, STOPPING=1 when a stop is asked for.
// Everything goes through `link`, which drops it all outside systemd.
class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    using ProgressSource = std::function<QString()>;
    using NextDueSource = std::function<std::optional<NextDueTask>()>;

    // `progress` gives the run's latest status text; `nextDue` the next task
    // due (asked only while idle). `watchdogPing` zero: no WATCHDOG=1.
    ServiceNotifier(AppContext& context, TaskScheduler& scheduler, ServiceManagerLink& link, ProgressSource progress,
                    NextDueSource nextDue, std::chrono::milliseconds watchdogPing, QObject* parent = nullptr);

    // The tasks are armed: READY=1 with the first status, and the ticks begin
    // (`tick` false: no service manager listens, so none are needed).
    void ready(bool tick = true);
    // A stop was asked for: STOPPING=1 and what the stop waits for.
    void stopping();
    // One tick of the main loop: WATCHDOG=1 when watched, the status when it changed.
    void tick();

private:
    QString currentStatus();
    void sendStatus(const QByteArray& prefix = {});

    AppContext& ctx_;
    TaskScheduler& scheduler_;
    ServiceManagerLink& link_;
    ProgressSource progress_;
    NextDueSource nextDue_;
    bool watched_ = false;
    bool stopping_ = false;
    QTimer timer_;
    QString sent_;
    // The next due task is worked out again after a run, once its moment
    // passed, and at least every minute (the settings file may have changed).
    std::optional<NextDueTask> next_;
    QDateTime nextWorkedOut_;
};

} // namespace vantreo

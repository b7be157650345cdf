/*
 * Holds one connection and one query for each database letter and opens, tests and closes them. A
 * connect call first closes all four and sets their parameters, then opens them in array order; if
 * one fails, it logs the failure, closes them all and returns false. TestConnection and CloseAll
 * work on the same connections, so they also end what a run had open. Each of these paths finishes
 * with reportConnections, after the last change, so that the front end is told the final state.
 */
#include "engine/TaskDatabases.h"
#include "engine/DatabaseLogin.h"
#include "definition/TaskKeys.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"

namespace vantreo {

namespace {

// A database's message never shows the password, should it ever quote it.
QString WithoutSecret(QString text, const QString& password)
{
    // Replacing an empty string would put "***" around every character of the message.
    if (!password.isEmpty())
        text.replace(password, "***");
    return text;
}

} // namespace

TaskDatabases::TaskDatabases(AppContext& context)
    : context_(context),
      connections_{{{'B', Key::DbFilenameBackEnd, Texts::BackEndLabel, {}, nullptr, {}},
                    {'F', Key::DbFilenameSvrKirrel, Texts::SvrKirrelLabel, {}, nullptr, {}},
                    {'T', Key::DbFilenameKirrel, Texts::KirrelLabel, {}, nullptr, {}},
                    {'O', Key::DbFilenameLodrin, Texts::LodrinLabel, {}, nullptr, {}}}}
{
    // Each query is bound to the Database in its own array element, so the elements must stay
    // where they are for as long as the queries live.
    for (Connection& c : connections_)
        c.query = std::make_unique<Query>(c.database);
}

TaskDatabases::~TaskDatabases()
{
    // Queries go before their connections.
    for (Connection& c : connections_)
        c.query.reset();
}

QString TaskDatabases::TaskCaption(const AppContext& context, int task)
{
    return QString::number(task) + "." + ReadKey(context.settings, TaskSection(task), Key::GeneralTaskName);
}

bool TaskDatabases::ConnectTaskDatabases(int task, bool open)
{
    // Tested here as well as in the other overload, so that not even the caption is read from the
    // settings in this mode.
    if (context_.mode == OperatingMode::Morgaset)
        return false;
    return ConnectTaskDatabases(task, TaskCaption(context_, task), open);
}

bool TaskDatabases::ConnectTaskDatabases(int task, const QString& caption, bool open)
{
    if (context_.mode == OperatingMode::Morgaset)
        return false;

    const DatabaseLogin login = DatabaseLogin::fromSettings(context_.settings);
    const bool connectAllowed = ReadKey(context_.settings, Key::DatabaseSection, Key::DbConnect);
    // All four are prepared before the first is opened: if an early one fails, the log lines of
    // the later ones already show their current paths. This also runs when the call is only to
    // close them.
    for (Connection& c : connections_) {
        c.database.close();
        c.path = NormalizePath(ReadKey(context_.settings, Key::DatabaseSection, c.settingsKey));
        c.database.setParameters(ConnectionParameters(login, c.path));
    }

    // Declared outside the try block, so that the handler knows which connection the loop had come
    // to.
    size_t reached = 0;
    QString reason;
    try {
        for (; reached < connections_.size(); ++reached) {
            Connection& c = connections_[reached];
            if (open) {
                // A connection without a path, or with connecting switched off in the settings, is
                // skipped and logged as not connected, but it is no failure. With only the 'O'
                // path empty, three connections open and the call still returns true.
                if (!c.path.isEmpty() && connectAllowed) {
                    try {
                        c.database.open();
                    } catch (const Error& e) {
                        // Set only when open() itself fails. An exception from writing the log
                        // leaves it empty, so the handler does not give that as the database's
                        // reason.
                        reason = e.text();
                        throw;
                    }
                }
                logStatus(task, caption, c, c.database.isOpen() ? Texts::Connected : Texts::NotConnected);
            } else {
                c.database.close();
                logStatus(task, caption, c, Texts::Disconnect);
            }
        }
        reportConnections();
        return true;
    } catch (const std::exception&) {
        // Every connection that is not open says so; the one that failed says
        // why, in the database's own words, in the log and the error files.
        for (size_t i = 0; i < connections_.size(); ++i) {
            // If 'T' fails, `reached` is 2: 'B' and 'F' are open and skipped, 'T' is logged with
            // its reason and 'O' without one.
            Connection& c = connections_[i];
            if (c.database.isOpen())
                continue;
            try {
                if (i == reached && !reason.isEmpty()) {
                    // simplified() folds a message of several lines into one, so it stays a single
                    // log line.
                    const QString line = statusMessage(c, Texts::NotConnected) + " (" +
                                         WithoutSecret(reason.simplified(), login.password) + ")";
                    context_.logLine(task, caption, line);
                    context_.logErrorLine(task, context_.logger.SubjectLine(caption, line));
                } else {
                    logStatus(task, caption, c, Texts::NotConnected);
                }
            } catch (const std::exception&) {
                // A log folder that cannot be made must not turn this into a crash.
            }
        }
        // The run will not use the connections opened before the failure: close them
        // now rather than keep them until the next call.
        for (Connection& c : connections_)
            c.database.close();
        reportConnections();
        return false;
    }
}

bool TaskDatabases::TestConnection(QChar letter, const QStringList& parameters, QString* reason)
{
    // An unknown letter raises from here, outside the try block; only failures to open become a
    // false result.
    Connection& c = connection(letter);
    c.database.close();
    c.database.setParameters(parameters);
    bool opened = false;
    try {
        c.database.open();
        opened = c.database.isOpen();
    } catch (const Error& e) {
        // Any failure is the answer "not connected"; the connection stays closed.
        if (reason)
            *reason = e.text();
    } catch (const std::exception& e) {
        if (reason)
            *reason = QString::fromLocal8Bit(e.what());
    }
    // Closed after a success too: the result is only an answer, and a connection that was open
    // before the test does not come back.
    c.database.close();
    reportConnections();
    return opened;
}

void TaskDatabases::CloseAll()
{
    for (Connection& c : connections_)
        c.database.close();
    reportConnections();
}

void TaskDatabases::reportConnections()
{
    OpenTaskConnections open;
    open.backEnd = connection('B').database.isOpen();
    open.svrKirrel = connection('F').database.isOpen();
    open.kirrel = connection('T').database.isOpen();
    open.lodrin = connection('O').database.isOpen();
    context_.frontEnd.showTaskConnections(open);
}

QString TaskDatabases::statusMessage(const Connection& c, const char* status)
{
    return QString("- ") + Texts::DatabaseText + c.logLabel + c.path + " " + status;
}

void TaskDatabases::logStatus(int task, const QString& caption, const Connection& c, const char* status)
{
    context_.logLine(task, caption, statusMessage(c, status));
}

TaskDatabases::Connection& TaskDatabases::connection(QChar letter)
{
    for (Connection& c : connections_) {
        // The letter may be given in lower case: 'b' finds 'B'.
        if (c.letter == letter.toUpper())
            return c;
    }
    throw Error(QString("No database letter ") + letter);
}

Database& TaskDatabases::database(QChar letter)
{
    return connection(letter).database;
}

Query& TaskDatabases::query(QChar letter)
{
    // The query stays owned by this object; the reference must not outlive it.
    return *connection(letter).query;
}

} // namespace vantreo

#include "engine/TaskDatabases.h"
#include "engine/DatabaseLogin.h"
#include "definition/TaskKeys.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"

namespace vantreo {

TaskDatabases::TaskDatabases(AppContext& context)
    : context_(context),
      connections_{{{'B', Key::DbFilenameBackEnd, Texts::BackEndLabel, {}, nullptr, {}},
                    {'F', Key::DbFilenameSvrKirrel, Texts::SvrKirrelLabel, {}, nullptr, {}},
                    {'T', Key::DbFilenameKirrel, Texts::KirrelLabel, {}, nullptr, {}},
                    {'O', Key::DbFilenameLodrin, Texts::LodrinLabel, {}, nullptr, {}}}}
{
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
    for (Connection& c : connections_) {
        c.database.close();
        c.path = NormalizePath(ReadKey(context_.settings, Key::DatabaseSection, c.settingsKey));
        c.database.setParameters(ConnectionParameters(login, c.path));
    }

    size_t reached = 0;
    try {
        for (; reached < connections_.size(); ++reached) {
            Connection& c = connections_[reached];
            if (open) {
                if (!c.path.isEmpty() && connectAllowed)
                    c.database.open();
                logStatus(task, caption, c, c.database.isOpen() ? Texts::Connected : Texts::NotConnected);
            } else {
                c.database.close();
                logStatus(task, caption, c, Texts::Disconnect);
            }
        }
        reportConnections();
        return true;
    } catch (const std::exception&) {
        // The reason is not reported further: every connection that is not open says so.
        for (Connection& c : connections_) {
            if (!c.database.isOpen()) {
                try {
                    logStatus(task, caption, c, Texts::NotConnected);
                } catch (const std::exception&) {
                    // A log folder that cannot be made must not turn this into a crash.
                }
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

void TaskDatabases::logStatus(int task, const QString& caption, const Connection& c, const char* status)
{
    context_.logLine(task, caption,
                     QString("- ") + Texts::DatabaseText + c.logLabel + c.path + " " + status);
}

TaskDatabases::Connection& TaskDatabases::connection(QChar letter)
{
    for (Connection& c : connections_) {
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
    return *connection(letter).query;
}

} // namespace vantreo

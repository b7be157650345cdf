#pragma once
#include "engine/Database.h"
#include "engine/Query.h"
#include "definition/SettingsKeys.h"

#include <QString>
#include <array>
#include <memory>

namespace vantreo {

class AppContext;

// The four engine connections of a task run and one query on each:
//   letter B  back-office database   [Database] DB_Filename_BackEnd
//   letter F  POS server database    [Database] DB_Filename_SvrKirrel
//   letter T  POS database           [Database] DB_Filename_Kirrel
//   letter O  on-line sales database [Database] DB_Filename_Lodrin
// Only one task run uses them at a time; every connect call rewrites all four
// parameter sets from the settings, so a settings change applies at the next call.
// After every change the front end hears which connections are open.
class TaskDatabases {
public:
    explicit TaskDatabases(AppContext& context);
    ~TaskDatabases();
    TaskDatabases(const TaskDatabases&) = delete;
    TaskDatabases& operator=(const TaskDatabases&) = delete;

    // Opens (open = true) or closes the four connections and logs one line per
    // connection under the task's caption ("<n>.<task name>"). Returns false in
    // the Morgaset mode (nothing touched, nothing logged) and when a connection
    // could not be opened; never raises. The connection that could not be
    // opened gives the database's reason beside its "Not Connected" (never the
    // password), in the log and the error files.
    bool ConnectTaskDatabases(int task, bool open);
    bool ConnectTaskDatabases(int task, const QString& caption, bool open);

    // Opens the connection of `letter` with `parameters` and closes it again;
    // true when it opened, else `reason` (when given) says why not. The
    // parameters stay until the next connect call. For the options' "Test"
    // buttons, while no run is in progress.
    bool TestConnection(QChar letter, const QStringList& parameters, QString* reason = nullptr);

    // Closes every connection without a log line and tells the front end, as
    // when a borrower of the connections (the task editor) is done with them.
    void CloseAll();

    // The connection and the query of a database letter B, F, T or O.
    Database& database(QChar letter);
    Query& query(QChar letter);

    // The task caption as the task list shows it: number, ".", name.
    static QString TaskCaption(const AppContext& context, int task);

private:
    struct Connection {
        QChar letter;
        TextKey settingsKey;
        const char* logLabel;
        Database database;
        std::unique_ptr<Query> query;
        QString path;
    };

    Connection& connection(QChar letter);
    static QString statusMessage(const Connection& connection, const char* status);
    void logStatus(int task, const QString& caption, const Connection& connection, const char* status);
    void reportConnections();

    AppContext& context_;
    // In the order the connections are opened, closed and logged.
    std::array<Connection, 4> connections_;
};

} // namespace vantreo

#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace vantreo {

class Database;

// SQL scripts as isql reads them, for creating and filling databases: ";" ends
// a statement unless "SET TERM" chose another terminator; comments and quoted
// text are respected. Transaction control and isql's own settings ("COMMIT",
// "SET SQL DIALECT", "SET NAMES", "SET AUTODDL", ...) are left out, because
// every statement is committed on its own.
QStringList SplitSqlScript(const QString& script);

// Runs every statement of the script on the open database. Raises
// vantreo::Error naming the statement that failed.
void RunSqlScript(Database& database, const QString& script);

// Reads a script file (UTF-8), replaces every "{{NAME}}" by its value and runs it.
void RunSqlScriptFile(Database& database, const QString& path, const QHash<QString, QString>& values = {});

} // namespace vantreo

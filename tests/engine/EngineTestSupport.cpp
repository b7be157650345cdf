/*
 * Small helpers for the engine tests: one-off statements, each in a Query of its own, and the
 * files a run leaves behind.
 */
#include "EngineTestSupport.h"
#include "engine/DataFileFormat.h"
#include "shell/Logger.h"

#include <QFileInfo>

namespace vantreo::test {

void Execute(Database& database, const QString& sql)
{
    Query query(database);
    query.setSql(sql);
    query.execute();
}

QString ScalarText(Database& database, const QString& sql)
{
    Query query(database);
    query.setSql(sql);
    query.open();
    // A result without rows gives a null string.
    return query.eof() ? QString() : query.text(0);
}

QStringList FileLines(const QString& path)
{
    return QFileInfo::exists(path) ? DataFile::ReadLines(path) : QStringList();
}

QStringList TaskLogLines(TestInstallation& installation, int task)
{
    // The file name carries the day of the test clock, so set the clock before reading.
    return FileLines(DatedFileName(installation.context().taskLogFile(task), installation.clock.now().date()));
}

QString TaskErrorText(TestInstallation& installation, int task)
{
    return readFileText(DatedFileName(installation.context().taskErrorFile(task), installation.clock.now().date()));
}

} // namespace vantreo::test

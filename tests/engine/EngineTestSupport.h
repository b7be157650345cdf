#pragma once
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "engine/Database.h"
#include "engine/Query.h"

#include <QStringList>

namespace vantreo::test {

// Runs one statement that returns no rows.
void Execute(Database& database, const QString& sql);
// The first column of the first row, as text.
QString ScalarText(Database& database, const QString& sql);
// Every line of a text file (CR LF, CR or LF), Latin-1.
QStringList FileLines(const QString& path);
// The task's log lines of the clock's day.
QStringList TaskLogLines(TestInstallation& installation, int task);
// The task's error file of the clock's day, whole.
QString TaskErrorText(TestInstallation& installation, int task);

} // namespace vantreo::test


#pragma once
#include "tasks/TaskStatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdio>
#include <vector>

namespace vantreo {

struct CommandLine;

// The installation `--status` reports on.
struct StatusSite {
    QString program; // the program path of the installation (its link), made absolute
    QString error;   // set when there is none
};

// With `site`: the installation in that folder, the one whose program (link)
// and settings file share the folder's name, or else the only program there
// with a settings file beside it. Without: the program's own installation
// when its settings file exists, or else the one in `currentDir`.
StatusSite FindStatusSite(const QString& exePath, const QString& site, const QString& currentDir);

// One header line naming the installation, then one line per task in columns.
QString StatusTable(const QString& program, const std::vector<TaskStatus>& tasks);
// The same as one JSON object (with the exit status), UTF-8.
QByteArray StatusJson(const QString& program, const std::vector<TaskStatus>& tasks, const QDateTime& checked);

// `vantreo --status [--json] [--site DIR]`: reads the installation's settings
// file (never writes, never takes the single-instance lock), prints the table
// or the JSON and returns StatusExitCode; 1 with a message when there is no
// installation to report on.
int StatusCommand(const QString& exePath, const CommandLine& commandLine, FILE* out, FILE* err);

} // namespace vantreo

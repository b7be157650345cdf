#pragma once
#include "shell/Settings.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vantreo::test {

// The built program linked into a folder of its own under `name` (the name
// picks the operating mode), so its settings file and its Log and Data
// folders land there. It runs as a real process: every wait is bounded.
class InstalledProgram {
public:
    // In a temporary folder removed with the object.
    explicit InstalledProgram(const QString& name = "vantreo");
    // In `folder` (made when missing), for installations side by side in one test.
    InstalledProgram(const QString& name, const QString& folder);

    // False when the program is not built, so no link could be made.
    bool available() const;
    const QString& folder() const { return folder_; }
    QString path(const QString& relative) const;
    QString exe() const;
    void writeIni(const QString& text) const;
    Settings settings() const;

    // Starts it from the test's working folder, so it must find its installation
    // by its own path. The Firebird client keeps some allocations for the life
    // of the process; the leak checker is told so.
    void start(QProcess& process, const QStringList& arguments,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) const;
    // From the next start on, no file the program writes may grow past `bytes`
    // (a write beyond fails as on a full disk); 0 lifts the limit.
    void setFileSizeLimit(qint64 bytes) { fileSizeLimit_ = bytes; }

    // Runs to the end (at most `ms`) and returns the exit code; -1 when it did not end normally.
    int run(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr, int ms = 60000) const;

    // The program-wide log as written so far: every File0000_yyyyMMdd.log in date
    // order, so a run that crosses midnight (two files) reads as one log.
    QString mainLogText() const;
    // Polls (bounded) until the program-wide log holds `text`: the process writes it on its own time.
    bool waitForLogText(const QString& text, int seconds = 20) const;

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    QString folder_;
    QString name_;
    qint64 fileSizeLimit_ = 0;
};

// Waits at most `ms` for a started program to end, killing it when it does not;
// its exit code, -1 when it did not end normally.
int WaitForExit(QProcess& process, int ms);
// Asks a started program to stop with SIGTERM; its exit code, -1 when it did not stop normally.
int TerminateProgram(QProcess& process);

} // namespace vantreo::test

/*
 * Appends log lines to files named by day and passes them on to the front end. WriteLog writes the
 * main file and then the task file under one lock, keeps what went wrong in local variables and
 * acts on them after unlocking. A false result from AppendLine becomes an error message, limited
 * by noteWrite; a thrown Error goes on to the caller once the front end has been told.
 */
#include "shell/Logger.h"
#include "shell/Error.h"
#include "shell/Helpers.h"

#include "shell/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace vantreo {

QString DatedFileName(const QString& file, const QDate& day)
{
    const QString suffix = "_" + day.toString("yyyyMMdd");
    const int dot = static_cast<int>(file.lastIndexOf('.'));
    const int slash = static_cast<int>(file.lastIndexOf('/'));
    // A dot before the last slash belongs to a folder: with S as the suffix, logs.d/app becomes
    // logs.d/appS, while logs/app.log becomes logs/appS.log.
    if (dot < 0 || dot < slash)
        return file + suffix;
    return file.left(dot) + suffix + file.mid(dot);
}

Logger::Logger(const Clock& clock, const RegionalSettings& regional, FrontEnd& frontEnd)
    : clock_(clock), regional_(regional), frontEnd_(frontEnd)
{
}

// Call with mutex_ held, as the flag is shared between threads. Failure, failure, success, failure
// returns true, false, false, true.
bool Logger::noteWrite(bool written)
{
    if (written) {
        writeFailureShown_ = false;
        return false;
    }
    if (writeFailureShown_)
        return false;
    writeFailureShown_ = true;
    return true;
}

QString Logger::LogLineHead() const
{
    return PadRight(regional_.formatDateTime(clock_.now()), 20, " ");
}

QString Logger::SubjectLine(const QString& subject, const QString& message) const
{
    return LogLineHead() + "\"" + subject + "\" " + message;
}

void Logger::WriteLog(const QString& mainFile, const QString& taskFile, const QString& line)
{
    if (!enabled_) {
        if (echoWhileDisabled_ && !mainFile.isEmpty() && !line.isEmpty())
            frontEnd_.logLineWritten(line);
        return;
    }
    // The files are written under the lock; the front end hears of it only
    // after the lock is released. On the window's thread a report of a failed
    // write is a modal box: held under the lock, it would keep every other
    // line (and a stop) waiting until someone clicks it.
    QString datedMain;
    QString unwritable;
    bool mainWritten = false;
    std::optional<Error> failure;
    {
        QMutexLocker lock(&mutex_);
        // Read once, so both files get the same day even around midnight.
        const QDate today = clock_.now().date();
        if (!mainFile.isEmpty() && !line.isEmpty()) {
            datedMain = DatedFileName(mainFile, today);
            try {
                // Set before the call: a false result leaves it true and the line still reaches
                // the front end, while a thrown Error takes it back.
                mainWritten = true;
                if (noteWrite(AppendLine(datedMain, line)))
                    unwritable = datedMain;
            } catch (const Error& e) {
                mainWritten = false;
                failure = e;
            }
        }
        // After an Error on the main file, the task file is not tried.
        if (!failure && !taskFile.isEmpty() && !line.isEmpty()) {
            try {
                const QString datedTask = DatedFileName(taskFile, today);
                if (noteWrite(AppendLine(datedTask, line)) && unwritable.isEmpty())
                    unwritable = datedTask;
            } catch (const Error& e) {
                failure = e;
            }
        }
        if (!datedMain.isEmpty() && !QFileInfo::exists(datedMain))
            datedMain.clear();
    }
    if (mainWritten)
        frontEnd_.logLineWritten(line);
    if (!unwritable.isEmpty())
        frontEnd_.showError(QString(Texts::CannotWriteLog) + QDir::toNativeSeparators(unwritable));
    frontEnd_.showLogFile(datedMain);
    if (failure)
        throw *failure;
}

} // namespace vantreo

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
    if (dot < 0 || dot < slash)
        return file + suffix;
    return file.left(dot) + suffix + file.mid(dot);
}

Logger::Logger(const Clock& clock, const RegionalSettings& regional, FrontEnd& frontEnd)
    : clock_(clock), regional_(regional), frontEnd_(frontEnd)
{
}

void Logger::noteWrite(bool written, const QString& file)
{
    if (written) {
        writeFailureShown_ = false;
        return;
    }
    if (writeFailureShown_)
        return;
    writeFailureShown_ = true;
    frontEnd_.showError(QString(Texts::CannotWriteLog) + QDir::toNativeSeparators(file));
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
    QMutexLocker lock(&mutex_);
    const QDate today = clock_.now().date();
    QString datedMain;
    std::optional<Error> failure;
    if (!mainFile.isEmpty() && !line.isEmpty()) {
        datedMain = DatedFileName(mainFile, today);
        try {
            noteWrite(AppendLine(datedMain, line), datedMain);
            frontEnd_.logLineWritten(line);
        } catch (const Error& e) {
            failure = e;
        }
    }
    if (!failure && !taskFile.isEmpty() && !line.isEmpty()) {
        try {
            const QString datedTask = DatedFileName(taskFile, today);
            noteWrite(AppendLine(datedTask, line), datedTask);
        } catch (const Error& e) {
            failure = e;
        }
    }
    frontEnd_.showLogFile(!datedMain.isEmpty() && QFileInfo::exists(datedMain) ? datedMain : QString());
    if (failure)
        throw *failure;
}

} // namespace vantreo

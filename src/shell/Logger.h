#pragma once
#include "shell/Clock.h"
#include "shell/FrontEnd.h"
#include "shell/RegionalSettings.h"

#include <QMutex>
#include <QString>
#include <atomic>

namespace vantreo {

// `file` with "_" + yyyymmdd of `day` inserted before its extension.
QString DatedFileName(const QString& file, const QDate& day);

// Writes every log and error line. A line goes to the dated program-wide file
// and, for task lines, to the task's dated file, each by one open-append-close;
// the mutex keeps lines of the worker and the window threads whole and in order.
// The front end is told after the mutex is released, never under it.
class Logger {
public:
    Logger(const Clock& clock, const RegionalSettings& regional, FrontEnd& frontEnd);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Program-wide lines reach the front end also while logging is off (a
    // service's journal keeps them); no file is written then.
    void setEchoWhileDisabled(bool echo) { echoWhileDisabled_ = echo; }

    // Raises "Cannot create " + folder when a log folder cannot be made.
    void WriteLog(const QString& mainFile, const QString& taskFile, const QString& line);
    // The current date-time in the regional format, right-padded to 20 characters.
    QString LogLineHead() const;
    // LogLineHead + "\"" + subject + "\" " + message.
    QString SubjectLine(const QString& subject, const QString& message) const;

private:
    // Notes whether a write worked; true when its failure is to be reported
    // now (the first failure after a line got through).
    bool noteWrite(bool written);

    const Clock& clock_;
    const RegionalSettings& regional_;
    FrontEnd& frontEnd_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> echoWhileDisabled_{false};
    // A log file that cannot be written is reported once, not with every line,
    // until a line reaches it again.
    bool writeFailureShown_ = false;
    QMutex mutex_;
};

} // namespace vantreo

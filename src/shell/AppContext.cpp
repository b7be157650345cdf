/*
 * Derives the paths, names and operating mode of one installation from its executable path and
 * routes log lines to the right files. The constructor fixes these values and hooks the settings'
 * warnings to the front end and the error log. That hook captures this, which is sound because the
 * object cannot be copied.
 */
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Startup.h"
#include "shell/Texts.h"

#include <QFileInfo>

namespace vantreo {

namespace {

QString folderOf(const QString& exePath)
{
    return QFileInfo(exePath).absolutePath();
}

} // namespace

// Members are initialised in the order the header declares them, so that order matters: exePath
// feeds exeDir and exeFileName, exeFileName feeds baseName and mode, and logger needs clock,
// regional and frontEnd. "/opt/app/Mon.exe" gives exeDir "/opt/app" and exeFileName "Mon.exe".
AppContext::AppContext(const QString& exePathIn, Clock& clockIn, Pause& pauseIn, FrontEnd& frontEndIn,
                       RegionalSettings regionalIn)
    : clock(clockIn),
      pause(pauseIn),
      frontEnd(frontEndIn),
      regional(std::move(regionalIn)),
      exePath(NormalizePath(exePathIn)),
      exeDir(folderOf(exePath)),
      exeFileName(QFileInfo(exePath).fileName()),
      baseName(ExecutableBaseName(exeFileName)),
      settings(SettingsFileOf(exePath)),
      logger(clock, regional, frontEnd),
      mode(OperatingModeFromFileName(exeFileName)),
      mainLogFile(exeDir + "/Log/Task0000/File0000.log"),
      mainErrorFile(exeDir + "/Log/Task0000/File0000.err"),
      logDir(exeDir + "/Log/")
{
    // Notices about the settings file (rewritten in place, switched to UTF-8)
    // reach the operator and the program-wide error file.
    settings.setWarningHandler([this](const QString& text) {
        frontEnd.showError(text);
        try {
            // Task 0 means the program-wide error file alone.
            logErrorLine(0, logger.SubjectLine(baseName + ".ini", text));
        } catch (const Error& e) {
            frontEnd.showError(e.text()); // the settings write itself succeeded
        }
    });
}

QString AppContext::taskLogFile(int task) const
{
    const QString n = TaskNumberText(task);
    return logDir + "Task" + n + "/File" + n + ".log";
}

QString AppContext::taskErrorFile(int task) const
{
    // Engine and transfer error lines share one file per task.
    const QString n = TaskNumberText(task);
    return logDir + "Task" + n + "/File" + n + ".err";
}

void AppContext::logLine(int task, const QString& subject, const QString& message)
{
    // taskLogFile(0) would name the main log file again, so only a positive task number supplies a
    // second path.
    logger.WriteLog(mainLogFile, task > 0 ? taskLogFile(task) : QString(), logger.SubjectLine(subject, message));
}

void AppContext::logErrorLine(int task, const QString& line)
{
    logger.WriteLog(mainErrorFile, task > 0 ? taskErrorFile(task) : QString(), line);
}

} // namespace vantreo

#pragma once
#include "shell/Clock.h"
#include "shell/FrontEnd.h"
#include "shell/Logger.h"
#include "shell/OperatingMode.h"
#include "shell/RegionalSettings.h"
#include "shell/Settings.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>

namespace vantreo {

// The program-wide values of one installation, handed to whoever needs them.
// There are no globals: tests build as many installations as they like.
class AppContext {
public:
    // `exePath`: the executable as invoked, made absolute (symlinks kept).
    AppContext(const QString& exePath, Clock& clock, Pause& pause, FrontEnd& frontEnd,
               RegionalSettings regional = RegionalSettings::fromSystem());
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Clock& clock;
    Pause& pause;
    FrontEnd& frontEnd;
    const RegionalSettings regional;

    const QString exePath;     // full path as invoked
    const QString exeDir;      // its folder, no trailing "/"
    const QString exeFileName; // file name with extension as started
    const QString baseName;    // file name without a trailing ".exe"
    Settings settings;         // exeDir + "/" + baseName + ".ini"
    Logger logger;

    const OperatingMode mode;
    QString title;             // application name + " - " + manager name
    QString caption;           // the main window's caption: title + " " + version
    const QString mainLogFile;   // exeDir/Log/Task0000/File0000.log
    const QString mainErrorFile; // exeDir/Log/Task0000/File0000.err
    const QString logDir;        // exeDir/Log/

    // Read at start and again when the options are saved (LoadProgramSettings
    // of the definition layer, which names the keys).
    QString csv = "|";
    bool datDateTimeFiles = false;
    bool shutDownActive = false;
    QTime shutDownTime;
    // Conversion problems met by LoadProgramSettings, worded for the operator.
    QStringList settingsWarnings;

    // The values a run reads while it runs (separator, date suffix, manual-run
    // period, stop flag) travel with the run in its RunRequest, not here: the
    // main thread may change these fields while a run is in progress.

    QString dataDir() const { return exeDir + "/Data"; }
    QString taskLogFile(int task) const;
    QString taskErrorFile(int task) const;

    // Subject line to the program-wide log (and the task log when task > 0).
    void logLine(int task, const QString& subject, const QString& message);
    // A raw error line to the program-wide and the task's error files.
    void logErrorLine(int task, const QString& line);
};

} // namespace vantreo

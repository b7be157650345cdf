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
    const QString title;       // Application_Name + " - " + manager name
    const QString caption;     // the main window's caption: title + " " + version
    const QString mainLogFile;   // exeDir/Log/Task0000/File0000.log
    const QString mainErrorFile; // exeDir/Log/Task0000/File0000.err
    const QString logDir;        // exeDir/Log/

    // Read at start and again when the options are saved (readProgramSettings).
    QString csv = "|";
    bool datDateTimeFiles = false;
    bool shutDownActive = false;
    QTime shutDownTime;
    // Conversion problems met by readProgramSettings, worded for the operator.
    QStringList settingsWarnings;

    // Program-wide date suffix of data files (Process Out).
    QString datDateSuffix;

    // Manual-run values: set by the operator's manual run, read by Process Out.
    QString manualRunChoice;
    QString selectedProcessingKind;
    QDateTime manualDateFrom;
    QDateTime manualDateTo;

    // Set by SIGTERM/SIGINT in headless mode: long steps stop at a safe point.
    std::atomic<bool> stopRequested{false};

    // Reads CSV, Log_Events, Dat_DateTime_Files, Shut_Down_Active and Shut_Down_Time.
    void readProgramSettings();

    QString dataDir() const { return exeDir + "/Data"; }
    QString taskLogFile(int task) const;
    QString taskErrorFile(int task) const;

    // Subject line to the program-wide log (and the task log when task > 0).
    void logLine(int task, const QString& subject, const QString& message);
    // A raw error line to the program-wide and the task's error files.
    void logErrorLine(int task, const QString& line);
};

} // namespace vantreo

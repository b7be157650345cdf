/*
 * Lets tests run the built program as if installed in a folder of its own, with its ini file and
 * logs beside it. The constructors link the binary there under the chosen name, and that name also
 * decides the ini file's. Tests then either call run() for a complete run, or start() a process,
 * watch its log and end it with TerminateProgram().
 */
#include "InstalledProgram.h"
#include "TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace vantreo::test {

namespace {

QString builtProgram()
{
    return QDir::cleanPath(QString(VANTREO_BUILD_DIR) + "/vantreo");
}

} // namespace

InstalledProgram::InstalledProgram(const QString& name)
    : temporary_(std::make_unique<QTemporaryDir>()), folder_(temporary_->path()), name_(name)
{
    // Without a built binary no link is made, and available() then returns false.
    if (QFile::exists(builtProgram()))
        QFile::link(builtProgram(), exe());
}

// The folder belongs to the caller here: no temporary directory is held, so its contents outlive
// this object.
InstalledProgram::InstalledProgram(const QString& name, const QString& folder) : folder_(folder), name_(name)
{
    QDir().mkpath(folder_);
    if (QFile::exists(builtProgram()))
        QFile::link(builtProgram(), exe());
}

bool InstalledProgram::available() const
{
    return QFile::exists(exe());
}

QString InstalledProgram::path(const QString& relative) const
{
    return folder_ + "/" + relative;
}

QString InstalledProgram::exe() const
{
    return path(name_);
}

void InstalledProgram::writeIni(const QString& text) const
{
    writeFileBytes(path(name_ + ".ini"), text.toUtf8());
}

Settings InstalledProgram::settings() const
{
    return Settings(path(name_ + ".ini"));
}

void InstalledProgram::start(QProcess& process, const QStringList& arguments, QProcessEnvironment environment) const
{
    // This replaces any LSAN_OPTIONS value in the environment passed in.
    environment.insert("LSAN_OPTIONS",
                       "suppressions=" + QString(VANTREO_SOURCE_DIR) + "/tests/support/program-leaks.supp");
    process.setProcessEnvironment(environment);
    if (fileSizeLimit_ > 0) {
        const rlim_t bytes = static_cast<rlim_t>(fileSizeLimit_);
        process.setChildProcessModifier([bytes] {
            // Ignored, the signal makes a write past the limit fail (EFBIG) instead of killing.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(exe(), arguments);
}

int InstalledProgram::run(const QStringList& arguments, QString* out, QString* err, int ms) const
{
    QProcess process;
    start(process, arguments);
    const int exitCode = WaitForExit(process, ms);
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(process.readAllStandardError());
    return exitCode;
}

QString InstalledProgram::mainLogText() const
{
    const QDir logs(path("Log/Task0000"));
    QString text;
    // Sorting by name puts the days in order, since the date in the name is written year first.
    // "File0000_" has nine characters, so mid(9, 8) takes "20240115" from "File0000_20240115.log".
    for (const QString& name : logs.entryList({"File0000_*.log"}, QDir::Files, QDir::Name)) {
        EXPECT_TRUE(QDate::fromString(name.mid(9, 8), "yyyyMMdd").isValid()) << name.toStdString();
        text += readFileText(logs.filePath(name));
    }
    return text;
}

bool InstalledProgram::waitForLogText(const QString& text, int seconds) const
{
    // Twenty looks a second, 50 ms apart: 3 seconds give 60 looks, each reading the logs afresh.
    for (int i = 0; i < seconds * 20; ++i) {
        if (mainLogText().contains(text))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int WaitForExit(QProcess& process, int ms)
{
    // A program that overruns its time is killed, and -1 stands for that as well as for a crash.
    if (!process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int TerminateProgram(QProcess& process)
{
    // A program that handles SIGTERM and exits gives its own exit code; one that the signal kills
    // gives -1.
    process.terminate();
    return WaitForExit(process, 20000);
}

} // namespace vantreo::test

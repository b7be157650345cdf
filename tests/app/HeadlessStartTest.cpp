/*
 * Runs the built program as a child process and judges it from outside, by its exit status, output
 * streams, log text and the folders it makes. Each test calls install first, because the path,
 * start and log helpers all go through the program pointer that install fills. A test that leaves
 * the program running headless ends it with terminate and waits for the exit before it reads the
 * closing log or output.
 */
#include "InstalledProgram.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <chrono>
#include <thread>

using namespace vantreo::test;

namespace {

// An installation of the real binary in a folder of its own.
struct InstalledBinary : ::testing::Test {
    std::unique_ptr<InstalledProgram> program;

    // An empty ini writes no file, so the program then starts without settings from the test.
    void install(const QString& name, const QString& ini)
    {
        program = std::make_unique<InstalledProgram>(name);
        ASSERT_TRUE(program->available()) << "the built program is not in the build folder";
        if (!ini.isEmpty())
            program->writeIni(ini);
    }
    QString mainLogText() const { return program->mainLogText(); }
    bool waitForLogText(const QString& text, int seconds = 20) const { return program->waitForLogText(text, seconds); }
};

} // namespace

TEST_F(InstalledBinary, HeadlessWritesStartedAndStoppedAndRefusesASecondCopy)
{
    install("vantreo", "[Setting]\nLog_Events=1\n");
    QProcess first;
    program->start(first, {"--headless"});
    ASSERT_TRUE(first.waitForStarted());
    // waitForStarted tells only that the process was launched. The log line shows that the first
    // copy is up, which the second start depends on.
    ASSERT_TRUE(waitForLogText("\"vantreo\" Started"));
    EXPECT_TRUE(QDir(program->path("Data")).exists());

    // A second start from the same path ends at once, silently, with status 0.
    QProcess second;
    program->start(second, {"--headless"});
    ASSERT_TRUE(second.waitForFinished(20000));
    // An exit code has meaning only after a normal exit, so the status is checked as well.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

    first.terminate(); // SIGTERM
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    const QString log = mainLogText();
    EXPECT_TRUE(log.contains("\"vantreo\" Started\r\n"));
    EXPECT_TRUE(log.contains("\"vantreo\" Stopped\r\n"));
    // Two starts but one line: the refused copy wrote none of its own.
    EXPECT_EQ(log.count("Started"), 1);
    // Log lines also go to standard output.
    EXPECT_TRUE(QString::fromUtf8(first.readAllStandardOutput()).contains("\"vantreo\" Started"));
}

TEST_F(InstalledBinary, LoggingSwitchedOffLeavesNoLogFolder)
{
    install("shop", "");
    QProcess process;
    program->start(process, {"--headless"});
    ASSERT_TRUE(process.waitForStarted());
    // With no log to wait on, the Data folder is the sign that the program is up. 100 polls of 50
    // ms allow about five seconds.
    for (int i = 0; i < 100 && !QDir(program->path("Data")).exists(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QDir(program->path("Data")).exists());
    EXPECT_FALSE(QDir(program->path("Log")).exists());
}

TEST_F(InstalledBinary, HelpAndUnknownOptions)
{
    install("vantreo", "");
    QProcess help;
    program->start(help, {"--help"});
    ASSERT_TRUE(help.waitForFinished(20000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--headless"));

    QProcess bad;
    program->start(bad, {"--bogus"});
    ASSERT_TRUE(bad.waitForFinished(20000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("Unknown option \"--bogus\""));
}

TEST_F(InstalledBinary, HeadlessStartsTheShutDownCompanionAtItsTime)
{
    // The shut-down second lies a few seconds after the start; the companion
    // leaves a file in the installation folder, its working folder.
    const QDateTime due = QDateTime::currentDateTime().addSecs(8);
    // Only the time of day is written: a test begun at 10:15:20 sets Shut_Down_Time=10:15:28.
    install("vantreo", QString("[Setting]\nLog_Events=1\nShut_Down_Active=1\nShut_Down_Time=%1\n")
                           .arg(due.toString("HH:mm:ss")));
    const QString companion = program->path("ShutDown");
    writeFileBytes(companion, "#!/bin/sh\ntouch \"$PWD/companion-ran\"\n");
    QFile::setPermissions(companion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess process;
    program->start(process, {"--headless"});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(waitForLogText("\"vantreo\" Started"));
    // A start slower than eight seconds misses the moment and proves nothing. The process is ended
    // first, because GTEST_SKIP returns from the test.
    if (QDateTime::currentDateTime() >= due) {
        process.terminate();
        process.waitForFinished(20000);
        GTEST_SKIP() << "the program started only after the shut-down second";
    }
    // Kept rather than asserted at once, so that the program is ended even when the line never
    // comes.
    const bool ran = waitForLogText("\"ShutDown\" Started", 30);
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_TRUE(ran);
    // The log line tells of the companion's start, not of its finished work, so its file gets up
    // to 20 seconds more.
    for (int i = 0; i < 400 && !QFile::exists(program->path("companion-ran")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(QFile::exists(program->path("companion-ran")));
    EXPECT_EQ(mainLogText().count("\"ShutDown\" Started"), 1);
}

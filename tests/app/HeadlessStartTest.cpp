#include "TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using namespace vantreo::test;

namespace {

// An installation of the real binary: a symlink in a temporary folder, so the
// settings file, Log and Data folders land there.
struct InstalledBinary : ::testing::Test {
    QTemporaryDir dir;
    QString exe;

    void install(const QString& name, const QString& ini)
    {
        exe = dir.path() + "/" + name;
        ASSERT_TRUE(QFile::link(QString(VANTREO_BUILD_DIR) + "/vantreo", exe));
        if (!ini.isEmpty())
            writeFileBytes(dir.path() + "/" + name + ".ini", ini.toUtf8());
    }

    // The program-wide log as written so far: every File0000_yyyyMMdd.log in date
    // order, so a run that crosses midnight (two files) reads as one log.
    QString mainLogText() const
    {
        const QDir folder(dir.path() + "/Log/Task0000");
        QString text;
        for (const QString& name : folder.entryList({"File0000_*.log"}, QDir::Files, QDir::Name)) {
            EXPECT_TRUE(QDate::fromString(name.mid(9, 8), "yyyyMMdd").isValid()) << name.toStdString();
            text += readFileText(folder.filePath(name));
        }
        return text;
    }

    // Polls (bounded) until the program-wide log holds `text`: the process writes it on its own time.
    bool waitForLogText(const QString& text, int seconds = 20) const
    {
        for (int i = 0; i < seconds * 20; ++i) {
            if (mainLogText().contains(text))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

} // namespace

TEST_F(InstalledBinary, HeadlessWritesStartedAndStoppedAndRefusesASecondCopy)
{
    install("vantreo", "[Setting]\nLog_Events=1\n");
    QProcess first;
    first.start(exe, {"--headless"});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitForLogText("\"vantreo\" Started"));
    EXPECT_TRUE(QDir(dir.path() + "/Data").exists());

    // A second start from the same path ends at once, silently, with status 0.
    QProcess second;
    second.start(exe, {"--headless"});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

    first.terminate(); // SIGTERM
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    const QString log = mainLogText();
    EXPECT_TRUE(log.contains("\"vantreo\" Started\r\n"));
    EXPECT_TRUE(log.contains("\"vantreo\" Stopped\r\n"));
    EXPECT_EQ(log.count("Started"), 1);
    // Log lines also go to standard output.
    EXPECT_TRUE(QString::fromUtf8(first.readAllStandardOutput()).contains("\"vantreo\" Started"));
}

TEST_F(InstalledBinary, LoggingSwitchedOffLeavesNoLogFolder)
{
    install("shop", "");
    QProcess process;
    process.start(exe, {"--headless"});
    ASSERT_TRUE(process.waitForStarted());
    for (int i = 0; i < 100 && !QDir(dir.path() + "/Data").exists(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QDir(dir.path() + "/Data").exists());
    EXPECT_FALSE(QDir(dir.path() + "/Log").exists());
}

TEST_F(InstalledBinary, HelpAndUnknownOptions)
{
    install("vantreo", "");
    QProcess help;
    help.start(exe, {"--help"});
    ASSERT_TRUE(help.waitForFinished(20000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--headless"));

    QProcess bad;
    bad.start(exe, {"--bogus"});
    ASSERT_TRUE(bad.waitForFinished(20000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("Unknown option \"--bogus\""));
}

TEST_F(InstalledBinary, HeadlessStartsTheShutDownCompanionAtItsTime)
{
    // The shut-down second lies a few seconds after the start; the companion
    // leaves a file in the installation folder, its working folder.
    const QDateTime due = QDateTime::currentDateTime().addSecs(8);
    install("vantreo", QString("[Setting]\nLog_Events=1\nShut_Down_Active=1\nShut_Down_Time=%1\n")
                           .arg(due.toString("HH:mm:ss")));
    const QString companion = dir.path() + "/ShutDown";
    writeFileBytes(companion, "#!/bin/sh\ntouch \"$PWD/companion-ran\"\n");
    QFile::setPermissions(companion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess process;
    process.start(exe, {"--headless"});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(waitForLogText("\"vantreo\" Started"));
    if (QDateTime::currentDateTime() >= due) {
        process.terminate();
        process.waitForFinished(20000);
        GTEST_SKIP() << "the program started only after the shut-down second";
    }
    const bool ran = waitForLogText("\"ShutDown\" Started", 30);
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_TRUE(ran);
    for (int i = 0; i < 400 && !QFile::exists(dir.path() + "/companion-ran"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(QFile::exists(dir.path() + "/companion-ran"));
    EXPECT_EQ(mainLogText().count("\"ShutDown\" Started"), 1);
}

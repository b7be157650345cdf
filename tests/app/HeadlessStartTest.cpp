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

    QString mainLog() const
    {
        return dir.path() + "/Log/Task0000/File0000_" + QDate::currentDate().toString("yyyyMMdd") + ".log";
    }

    // Polls (bounded) until the file holds `text`: the process writes it on its own time.
    bool waitForText(const QString& path, const QString& text, int seconds = 20) const
    {
        for (int i = 0; i < seconds * 20; ++i) {
            if (readFileText(path).contains(text))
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
    ASSERT_TRUE(waitForText(mainLog(), "\"vantreo\" Started"));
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
    const QString log = readFileText(mainLog());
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

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using namespace vantreo::test;

// The window build started on a display without a notification area (the
// offscreen platform has none) comes up, and ends cleanly with "Stopped" when
// told to stop, as at the end of a desktop session.
TEST(WindowStart, StartsWithoutANotificationAreaAndStopsWithStoppedAndStatusZero)
{
    QTemporaryDir dir;
    const QString exe = dir.path() + "/vantreo";
    ASSERT_TRUE(QFile::link(QString(VANTREO_BUILD_DIR) + "/vantreo", exe));
    writeFileBytes(dir.path() + "/vantreo.ini", "[Setting]\nLog_Events=1\nAuto_Minimize=1\n");
    const QString log = dir.path() + "/Log/Task0000/File0000_" + QDate::currentDate().toString("yyyyMMdd") + ".log";

    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    window.setProcessEnvironment(env);
    window.start(exe, {});
    ASSERT_TRUE(window.waitForStarted());
    bool started = false;
    for (int i = 0; i < 400 && !started; ++i) {
        started = readFileText(log).contains("\"vantreo\" Started");
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(started) << window.readAllStandardError().toStdString();
    // Past the first status tick, where Auto_Minimize acts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(window.state(), QProcess::Running);

    window.terminate();
    ASSERT_TRUE(window.waitForFinished(20000));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0) << window.readAllStandardError().toStdString();
    EXPECT_TRUE(readFileText(log).contains("\"vantreo\" Stopped\r\n"));
}

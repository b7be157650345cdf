#include "InstalledProgram.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using namespace vantreo::test;

// The window build started on a display without a notification area (the
// offscreen platform has none) comes up, and ends cleanly with "Stopped" when
// told to stop, as at the end of a desktop session.
TEST(WindowStart, StartsWithoutANotificationAreaAndStopsWithStoppedAndStatusZero)
{
    InstalledProgram program;
    ASSERT_TRUE(program.available()) << "the built program is not in the build folder";
    program.writeIni("[Setting]\nLog_Events=1\nAuto_Minimize=1\n");

    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.start(window, {}, env);
    ASSERT_TRUE(window.waitForStarted());
    ASSERT_TRUE(program.waitForLogText("\"vantreo\" Started")) << window.readAllStandardError().toStdString();
    // Past the first status tick, where Auto_Minimize acts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(window.state(), QProcess::Running);

    window.terminate();
    ASSERT_TRUE(window.waitForFinished(20000));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0) << window.readAllStandardError().toStdString();
    EXPECT_TRUE(program.mainLogText().contains("\"vantreo\" Stopped\r\n"));
}

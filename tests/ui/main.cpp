#include <QApplication>
#include <gtest/gtest.h>

// Window test entry: a widget application on the offscreen platform unless
// another one is asked for (the screenshot script runs under Xvfb).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

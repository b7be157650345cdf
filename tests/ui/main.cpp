#include <QApplication>
#include <gtest/gtest.h>

// Window tests need a QApplication; they draw offscreen, on the screen the
// offscreen platform's options give (the fit tests ask for several).
int main(int argc, char** argv)
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Widget tests need an application object before any widget exists. Headless unless the caller
// picked a platform; test discovery runs the program outside ctest's environment too.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

// Set here rather than by ctest: test discovery runs this program at build
// time, with no display and none of ctest's environment.
int main(int argc, char** argv) {
#ifdef _WIN32
    qputenv("QT_QPA_PLATFORM", "windows");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

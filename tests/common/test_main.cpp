// Shared main of every test executable: a QApplication on the offscreen platform and a
// private program folder, so that no test reads or writes the settings of a real install, and
// the program's own choice of media backend.
#include "platform/mediabackend.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifdef VANTRI_TEST_PROGRAM_APPLICATION
#include "app/shell/application.h"
using TTestApplication = TVantriApplication; // the shell's suite runs under the program's own
#else
using TTestApplication = QApplication;
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ChooseMediaBackend();
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VANTRI_HOME")) qputenv("VANTRI_HOME", home.path().toLocal8Bit());
    TTestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

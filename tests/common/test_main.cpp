// Shared main of every test executable: a QApplication on the offscreen platform (or on the X
// server the environment names, for the runs under X) and a private program folder, so that no
// test reads or writes the settings of a real install, and the program's own choice of media
// backend. In the suites that link the model, every setting and every value of the run is put
// back after each test as it was before it (tests/common/settings_keeper.h).
#include "platform/mediabackend.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifdef VANTRI_TEST_KEEPS_SETTINGS
#include "common/settings_keeper.h"
#endif
#ifdef VANTRI_TEST_PROGRAM_APPLICATION
#include "app/shell/application.h"
using TTestApplication = TVantriApplication; // the shell's suite runs under the program's own
#else
using TTestApplication = QApplication;
#endif

int main(int argc, char** argv) {
    platform::ChooseMediaBackend();
    QTemporaryDir home;
    // The offscreen platform, unless the environment asks for an X server's (xcb, with its
    // DISPLAY), as the run of the journey under X does (tests/journey_under_x.sh): the screen
    // is then the server's.
    const bool onX = qgetenv("QT_QPA_PLATFORM") == "xcb" && !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!onX) {
#ifdef VANTRI_TEST_SCREEN_WIDTH
        // One screen of the given size: the offscreen platform reads its screens from a file.
        const QString screens = home.filePath(QStringLiteral("screens.json"));
        {
            QFile f(screens);
            if (f.open(QIODevice::WriteOnly))
                f.write(QStringLiteral(
                            "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                            "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                            .arg(VANTRI_TEST_SCREEN_WIDTH)
                            .arg(VANTRI_TEST_SCREEN_HEIGHT)
                            .toUtf8());
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
#else
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    }
    if (qEnvironmentVariableIsEmpty("VANTRI_HOME")) qputenv("VANTRI_HOME", home.path().toLocal8Bit());
    // No scanner backend of the machine: a test that scans makes its own SANE configuration
    // (tests/common/sane_rig.h). The machine's backends probe its buses and keep blocks in
    // libraries SANE unloads at its end, which the leak check cannot name.
    if (qEnvironmentVariableIsEmpty("SANE_CONFIG_DIR")) {
        QFile none(home.filePath(QStringLiteral("dll.conf")));
        if (none.open(QIODevice::WriteOnly)) none.write("# no backend\n");
        qputenv("SANE_CONFIG_DIR", home.path().toLocal8Bit());
    }
    TTestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef VANTRI_TEST_KEEPS_SETTINGS
    TSettingsKeeper::Install();
#endif
    return RUN_ALL_TESTS();
}

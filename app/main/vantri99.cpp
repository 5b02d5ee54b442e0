// vantri99: the main program.
#include "app/shell/application.h"
#include "app/shell/startup.h"
#include "model/programnames.h"
#include "platform/fontwarmup.h"
#include "platform/mediabackend.h"
#include "program/program.h"
#include "results/openmeasurement.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The font configuration is read on another processor while the application is set up.
    platform::TFontWarmUp fonts;
    // Before any multimedia object: Qt Multimedia fixes its backend at the first one.
    platform::ChooseMediaBackend();
    TVantriApplication app(argc, argv);
    QApplication::setApplicationName(kProgramApplicationName);
    QApplication::setOrganizationName(kProgramOrganizationName);
    QApplication::setQuitOnLastWindowClosed(true);
    int code = 0;
    {
        RegisterProgramForms();
        fonts.Wait();
        TVantriStartup startup(OpenMeasurement());
        code = startup.Exec();
    }
    return code;
}

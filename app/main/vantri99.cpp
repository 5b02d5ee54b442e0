// vantri99: the main program.
#include "app/shell/application.h"
#include "app/shell/startup.h"
#include "model/programnames.h"
#include "platform/mediabackend.h"
#include "program/program.h"
#include "results/openmeasurement.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before any multimedia object: Qt Multimedia fixes its backend at the first one.
    platform::ChooseMediaBackend();
    TVantriApplication app(argc, argv);
    QApplication::setApplicationName(kProgramApplicationName);
    QApplication::setOrganizationName(kProgramOrganizationName);
    QApplication::setQuitOnLastWindowClosed(true);
    int code = 0;
    {
        RegisterProgramForms();
        TVantriStartup startup(OpenMeasurement());
        code = startup.Exec();
    }
    return code;
}

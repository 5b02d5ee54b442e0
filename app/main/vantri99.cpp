// vantri99: the main program.
#include "app/shell/application.h"
#include "app/shell/startup.h"
#include "program/program.h"

#include <QApplication>

int main(int argc, char** argv) {
    TVantriApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantri99"));
    QApplication::setOrganizationName(QStringLiteral("Vantri"));
    QApplication::setQuitOnLastWindowClosed(true);
    int code = 0;
    {
        RegisterProgramForms();
        TVantriStartup startup;
        code = startup.Exec();
    }
    return code;
}

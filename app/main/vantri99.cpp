// vantri99: the main program.
#include "acquisition/forms.h"
#include "analyses/forms.h"
#include "analysis/forms.h"
#include "app/shell/application.h"
#include "app/shell/formwiring.h"
#include "app/shell/startup.h"
#include "compare/forms.h"
#include "exchange/forms.h"
#include "platform/mediabackend.h"
#include "reports/forms.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before any multimedia object: Qt Multimedia fixes its backend at the first one.
    platform::ChooseMediaBackend();
    TVantriApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantri99"));
    QApplication::setOrganizationName(QStringLiteral("Vantri"));
    QApplication::setQuitOnLastWindowClosed(true);
    int code = 0;
    {
        RegisterOptionsForms();
        RegisterRecordForms();
        RegisterAcquisitionForms();
        RegisterAnalysisForms();
        RegisterAnalysesForms();
        RegisterReportForms();
        RegisterCompareForms();
        RegisterExchangeForms();
        TVantriStartup startup;
        code = startup.Exec();
    }
    return code;
}

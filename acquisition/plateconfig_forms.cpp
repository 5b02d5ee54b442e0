// The platform configuration and the acquisition parameters in the program: their creation
// in the start-up order. The splash creates the platform configuration through the shell's
// hook; the program wires that hook and those through which the shell and the options dialog
// reach the plate (program/shellhooks.cpp).
#include "acquisition/configplate.h"
#include "acquisition/forms.h"
#include "acquisition/paramacq.h"
#include "acquisition/radiogroup.h"
#include "app/dialogs/modalresult.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/patient.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "devices/boardprotocol.h"
#include "devices/plate.h"
#include "devices/platetorvo15.h"
#include "devices/torvo15.h"
#include "model/preferences.h"

#include <QCheckBox>
#include <QPointer>
#include <QTimer>
#include <optional>

void RegisterPlateConfigForms() {
    RegisterFormCreation(1, QStringLiteral("fmConfigPlate"), [](TfmVantriMain& main) {
        main.SetMenuHandler("mnuPlate", [] {
            if (!fmConfigPlate) return;
            fmConfigPlate->ShowModal();
            fmConfigPlate->PlateConfigured();
        });
        // The main window's title names the platform chosen (again each time it is configured).
        if (fmConfigPlate) main.SetPlatformName(fmConfigPlate->getNameSoftFromUI());
    });
    RegisterFormCreation(4, QStringLiteral("fmParamAcq"), [](TfmVantriMain& main) {
        if (!fmParamAcq) fmParamAcq = new TfmParamAcq(&main);
    });
}

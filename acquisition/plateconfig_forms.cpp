// The platform configuration and the acquisition parameters in the program: their creation
// in the start-up order and the hooks through which the shell, the options dialog and the
// record windows reach the plate.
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
#include <QTimer>
#include <optional>

namespace {

int PlateMajor() {
    return ActivePlate ? ActivePlate->typePFMajor : -1;
}
int PlateMinor() {
    return ActivePlate ? ActivePlate->typePFMinor : -1;
}
bool PlateInitialized() {
    return ActivePlate && ActivePlate->InterfaceInitialized;
}
// The board plate of the run, when the plate is one.
TPlateTorvo15* BoardPlate() {
    return dynamic_cast<TPlateTorvo15*>(ActivePlate.get());
}

// The board's sleep command when the plate is a board initialised on Wi-Fi (the options'
// interface choice); at closing also only when the sleep option is checked.
std::optional<int> PlateSleep(bool atClose) {
    if (!PlateInitialized() || !ftDev || prefs::Interface != 1) return std::nullopt;
    if (atClose && !prefs::VeilleWifi) return std::nullopt;
    return ftDev->Mise_En_Veille();
}

void WireOptionsHooks() {
    OptionsHooks.PlateMajorType = &PlateMajor;
    OptionsHooks.PlateMinorType = &PlateMinor;
    OptionsHooks.PlateInitialized = &PlateInitialized;
    OptionsHooks.ReadParamWifi = [](TOptionsWifiParams& p) {
        TPlateTorvo15* board = BoardPlate();
        if (!board || !board->InterfaceInitialized || !ftDev) return false;
        TParam_Server prm;
        if (board->read_param_wifi(prm) <= 0) return false;
        p.name = prm.name;
        p.channel = prm.noCanal;
        p.channelAvailable = ftDev->capability[capModifCanal];
        return true;
    };
    OptionsHooks.ChangeParamWifi = [](const QString& name, int canal) {
        TPlateTorvo15* board = BoardPlate();
        return board && board->InterfaceInitialized ? board->change_param_wifi(name, canal) : -1;
    };
    // The board object belongs to the initialisation until the plate is the run's.
    OptionsHooks.BoardSleep = [] {
        const bool initialising = fmConfigPlate && fmConfigPlate->PlateInitialising();
        return !initialising && ftDev ? ftDev->Mise_En_Veille() : -1;
    };
    OptionsHooks.MatrixChoice = [] { return fmConfigPlate ? fmConfigPlate->rgMatrice->ItemIndex() : -1; };
    OptionsHooks.BoardChoice = [] { return fmConfigPlate ? fmConfigPlate->rgCarte->ItemIndex() : -1; };
    OptionsHooks.TreadmillOn = [] { return fmConfigPlate && fmConfigPlate->tapisOn; };
    OptionsHooks.GetSleepTime = [] { return sleepTime; };
    OptionsHooks.SetSleepTime = [](int minutes) { sleepTime = minutes; };
    OptionsHooks.SetSleepTimerInterval = [](int ms) {
        if (fmVantriMain) fmVantriMain->tmSleepMode->setInterval(ms);
    };
    OptionsHooks.AdminLogin = [] { return fmLogin && fmLogin->ShowModal(true) == mrOk; };
    OptionsHooks.SearchSpeedSensor = [] { return fmConfigPlate && fmConfigPlate->InitVitesseTapis(true); };
}

} // namespace

void RegisterPlateConfigForms() {
    ShellHooks.CreatePlateConfig = [](QWidget* splash) {
        if (fmConfigPlate) return;
        // Freed with the splash, after the main window; the plate initialises behind the
        // login window.
        fmConfigPlate = new TfmConfigPlate(splash, true);
        if (fmConfigPlate->showUI) fmConfigPlate->ShowModal();
    };
    ShellHooks.PlateCaption = [] { return fmConfigPlate ? fmConfigPlate->PlateCaption() : QString(); };
    ShellHooks.PlateSleep = &PlateSleep;
    ShellHooks.SleepMinutes = [] { return sleepTime; };
    WireOptionsHooks();

    RegisterFormCreation(1, QStringLiteral("fmConfigPlate"), [](TfmVantriMain& main) {
        main.SetMenuHandler("mnuPlate", [] {
            if (!fmConfigPlate) return;
            fmConfigPlate->ShowModal();
            if (fmConfigPlate->PlateConfigured) fmConfigPlate->PlateConfigured();
        });
    });
    RegisterFormCreation(4, QStringLiteral("fmParamAcq"), [](TfmVantriMain& main) {
        if (!fmParamAcq) fmParamAcq = new TfmParamAcq(&main);
    });
}

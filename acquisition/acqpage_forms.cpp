// The acquisition page, the type chooser and the progress window in the start-up (group 4),
// docked as page 2 and connected to the main window, the record pages and the browser.
#include "acquisition/acqui.h"
#include "acquisition/forms.h"
#include "acquisition/typechoice.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/loadmesure.h"
#include "app/records/patient.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"
#include "model/settings.h"

#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

// Busy mode of the main window while a measurement runs.
void SetMainBusy(TfmVantriMain& main, bool busy) {
    for (QWidget* w : {main.pnlToolbar, main.SV, static_cast<QWidget*>(main.imgPrec),
                       static_cast<QWidget*>(main.imgSuiv)})
        w->setEnabled(!busy);
    for (QMenu* m : {main.mnuFile, main.mnuUtil, main.mnuStat, main.mnuParametres, main.mnuAide})
        m->menuAction()->setEnabled(!busy);
    if (fmOptions && fmOptions->VeilleWifi->isChecked()) {
        if (busy)
            main.tmSleepMode->stop();
        else if (ShellHooks.PlateSleep)
            main.tmSleepMode->start();
    }
}

void CreateAcquisitionPage(TfmVantriMain& main) {
    const int major = ActivePlate ? ActivePlate->typePFMajor : -1;
    const int minor = ActivePlate ? ActivePlate->typePFMinor : -1;
    fmType = new TfmType(major, minor, &main);
    fmProgress = new TfmProgress(&main);
    fmProgress->CancelPlate = [] {
        if (ActivePlate) ActivePlate->CancelAcqui();
    };
    fmAcqui = new TfmAcqui(&main);
    QPointer<TfmVantriMain> w(&main);
    TAcquiHooks& h = fmAcqui->Hooks;
    h.SetBusy = [w](bool busy) {
        if (w) SetMainBusy(*w, busy);
    };
    h.ShowPage = [w](int page) {
        if (!w) return;
        w->PageButtons[std::size_t(page)]->setChecked(true);
        w->ChargePageControl(page);
    };
    h.ChangeMesure = [](int nbImages) {
        if (!fmLoad) return;
        fmLoad->NbImages = nbImages;
        fmLoad->ChangeMesure(true);
    };
    h.NewExamen = [] {
        if (!fmExamen) return;
        fmExamen->NewExamen();
        fmExamen->ValidExamen();
    };
    h.RefuseResize = [w] { return !w || w->property("Tag").toInt() == 1 || w->isMinimized(); };
    fmAcqui->UpdatePlateState();
    main.DockPage(kPageAcquisition, fmAcqui);

    ShellHooks.StartNewMeasurement = [] {
        if (fmAcqui) fmAcqui->B_NewClick(0);
    };
    auto previousEdit = ShellHooks.EditInProgress;
    ShellHooks.EditInProgress = [previousEdit] {
        return (fmAcqui && (fmAcqui->Measuring() || fmAcqui->Capturing())) || (previousEdit && previousEdit());
    };
    if (fmExamen) {
        fmExamen->InterfaceInitialized = [] { return ActivePlate && ActivePlate->InterfaceInitialized; };
        fmExamen->ShowAcquisitionPage = [w] {
            if (!w) return;
            w->PageButtons[kPageAcquisition]->setChecked(true);
            w->ChargePageControl(kPageAcquisition);
        };
        fmExamen->NewMeasurement = [] {
            if (fmAcqui) fmAcqui->B_NewClick(0);
        };
    }
    if (fmPatient)
        fmPatient->NewMeasurement = [] {
            if (fmAcqui) fmAcqui->B_NewClick(0);
        };
    if (fmLoad)
        fmLoad->Hooks.DeleteMesure = [] {
            if (fmAcqui) fmAcqui->B_DelClick();
        };
}

} // namespace

void RegisterAcquisitionPageForms() {
    RegisterFormCreation(4, QStringLiteral("fmAcqui"), &CreateAcquisitionPage);
}

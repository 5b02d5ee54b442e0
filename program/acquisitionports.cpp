#include "program/acquisitionports.h"

#include "acquisition/ports.h"
#include "analyses/anascan.h"
#include "analyses/forms.h"
#include "analyses/multitrack.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/loadmesure.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "model/preferences.h"

#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Busy mode of the main window while a measurement runs.
void SetMainBusy(TfmVantriMain& main, bool busy) {
    for (QWidget* w :
         {main.pnlToolbar, main.SV, static_cast<QWidget*>(main.imgPrec), static_cast<QWidget*>(main.imgSuiv)})
        w->setEnabled(!busy);
    for (QMenu* m : {main.mnuFile, main.mnuUtil, main.mnuStat, main.mnuParametres, main.mnuAide})
        m->menuAction()->setEnabled(!busy);
    if (prefs::VeilleWifi) {
        if (busy)
            main.tmSleepMode->stop();
        else if (ShellHooks.PlateSleep)
            main.tmSleepMode->start();
    }
}

} // namespace

void WireAcquisitionPorts() {
    // After a dynamic or walkway measurement in simple mode the page shows the static screen
    // (the host's simple-mode "Statique").
    AcquisitionPorts.ShowStaticScreen = [] {
        if (fmAnalyse) fmAnalyse->SimpleModeClick(0);
    };
    // A static measurement for which the type chooser asked a scan opens the scan page on it.
    AcquisitionPorts.ScanAfterStatic = [] {
        if (!fmAnalyse || !fmAnaScan || !F_Data || !F_Data->tMes || F_Data->tMes->IsEmpty()) return;
        fmAnalyse->pcAnalyse->setCurrentIndex(3);
        fmAnaScan->InitScan(F_Data->tMes->KeyValue());
    };
    AcquisitionPorts.MultiTrack = &OpenMultiTrack;
    AcquisitionPorts.ShowCaptureButterfly = &ShowCaptureButterflyOf;
    AcquisitionPorts.ShowCaptureZoom = &ShowCaptureZoomOf;
    // The main window of the run: its busy mode, its pages and whether it may be laid out.
    AcquisitionPorts.SetBusy = [](bool busy) {
        if (fmVantriMain) SetMainBusy(*fmVantriMain, busy);
    };
    AcquisitionPorts.ShowPage = [](int page) {
        if (!fmVantriMain) return;
        fmVantriMain->PageButtons[std::size_t(page)]->setChecked(true);
        fmVantriMain->ChargePageControl(page);
    };
    AcquisitionPorts.RefuseResize = [] {
        return !fmVantriMain || fmVantriMain->property("Tag").toInt() == 1 || fmVantriMain->isMinimized();
    };
    // The measurement browser loads the new row; the examination page makes the day's
    // examination.
    AcquisitionPorts.ChangeMesure = [](int nbImages, bool opened) {
        if (!fmLoad) return;
        fmLoad->NbImages = nbImages;
        fmLoad->ChangeMesure(true, opened);
    };
    AcquisitionPorts.NewExamen = [] {
        if (!fmExamen) return;
        fmExamen->NewExamen();
        fmExamen->ValidExamen();
    };
    // The options show the board's page when the configured interface is an acquisition board.
    AcquisitionPorts.BoardSendsOffsets = [] {
        return fmOptions && fmOptions->P_TORVO15 && !fmOptions->P_TORVO15->isHidden();
    };
}

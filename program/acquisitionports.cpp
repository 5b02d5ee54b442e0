#include "program/acquisitionports.h"

#include "acquisition/ports.h"
#include "analyses/anascan.h"
#include "analyses/forms.h"
#include "analyses/multitrack.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/db/datatable.h"

#include <QTabWidget>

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
}

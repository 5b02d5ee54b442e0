// The acquisition page, the type chooser and the progress window in the start-up (group 4),
// docked as page 2 and connected to the platform configuration and the parameters dialog. The
// program wires the shell's and the browser's hooks to it (program/shellhooks.cpp) and its
// ports to the main window and the record pages (program/acquisitionports.cpp).
#include "acquisition/acqui.h"
#include "acquisition/configplate.h"
#include "acquisition/forms.h"
#include "acquisition/paramacq.h"
#include "acquisition/typechoice.h"
#include "acquisition/videorecorder.h"
#include "app/dialogs/modalresult.h"
#include "app/records/patient.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"
#include "devices/speedsensor.h"
#include "model/acquisitionsettings.h"
#include "model/settings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// The page reaches the platform configuration and the acquisition parameters.
void WirePlateConfig(TAcquiHooks& h) {
    h.TypePlateforme = [] { return fmConfigPlate ? fmConfigPlate->TypePlateforme : 0; };
    h.InitPlate = [] {
        if (!fmConfigPlate || fmConfigPlate->PlateInitialising()) return false;
        fmConfigPlate->B_InitClick();
        const bool ok = ActivePlate && ActivePlate->InterfaceInitialized;
        if (ok && fmAcqui) fmAcqui->CreateSamples(); // the geometry may have changed
        return ok;
    };
    h.tapisOn = [] { return fmConfigPlate && fmConfigPlate->tapisOn; };
    h.manualVit = [] { return fmConfigPlate && fmConfigPlate->manualVit; };
    h.tapisIhm = [] { return fmConfigPlate && fmConfigPlate->tapisIhm; };
    h.SpeedSensor = []() -> TPavoSpeed* { return fmConfigPlate ? fmConfigPlate->pavo.get() : nullptr; };
    h.PavoCoefA = [] { return fmConfigPlate ? double(fmConfigPlate->PavoCoefA) : 1.0; };
    h.PavoCoefB = [] { return fmConfigPlate ? double(fmConfigPlate->PavoCoefB) : 0.0; };
    h.ParamAcq = &ParamAcqDialog;
    if (fmParamAcq) {
        // The video choice is offered when the recording side has a source (a camera, or the
        // simulated recorder on a machine without one).
        fmParamAcq->CameraPresent = [] { return gVideoRecording && gVideoRecording->CheckSource(); };
        fmParamAcq->SpeedText = [] { return fmAcqui ? fmAcqui->edVitesse->text() : QString(); };
        fmParamAcq->ClearSpeedText = [] {
            if (fmAcqui) fmAcqui->edVitesse->clear();
        };
    }
}

void CreateAcquisitionPage(TfmVantriMain& main, TOpenMeasurement& measurement) {
    const int major = ActivePlate ? ActivePlate->typePFMajor : -1;
    const int minor = ActivePlate ? ActivePlate->typePFMinor : -1;
    fmType = new TfmType(major, minor, &main);
    fmProgress = new TfmProgress(&main);
    fmProgress->CancelPlate = [] {
        if (ActivePlate) ActivePlate->CancelAcqui();
    };
    fmAcqui = new TfmAcqui(measurement, &main);
    // The recording side of the video page: the camera when there is one, else the simulated
    // recorder.
    auto* recording = new TVideoRecording(MakeDefaultRecorder(), &main);
    gVideoRecording = recording;
    if (!IniFileName.isEmpty())
        recording->Recorder().Options = TVideoCaptureOptions::Read(ExePath + IniFileName);
    recording->ReportError = [w = QPointer<TfmVantriMain>(&main)](const QString& text) {
        QMessageBox::warning(w, TfmAcqui::tr("Vidéo"), text);
    };
    // The page's calls to the main window and the record pages are AcquisitionPorts, set by the
    // program (program/acquisitionports.cpp); the configuration's and the parameters' are its own.
    WirePlateConfig(fmAcqui->Hooks);
    fmAcqui->UpdatePlateState();
    main.DockPage(kPageAcquisition, fmAcqui);
}

} // namespace

std::optional<TAcqParams> ParamAcqDialog(int kind, bool showVid) {
    if (!fmParamAcq) return std::nullopt;
    const TTypeAcq type = kind == 2 ? taPosturo : kind == kParamWalkway ? taMarvex : taDynamic;
    if (fmParamAcq->ShowModal(type, showVid) != mrOk) return std::nullopt;
    TAcqParams p;
    p.FreqAcq = fmParamAcq->FreqAcq;
    p.DureeAcq = fmParamAcq->DureeAcq;
    p.NbImgAcq = fmParamAcq->NbImgAcq;
    p.chkVideo = fmParamAcq->chkVideo->isChecked();
    return p;
}

void RegisterAcquisitionPageForms(TOpenMeasurement& measurement) {
    RegisterFormCreation(4, QStringLiteral("fmAcqui"),
                         [&measurement](TfmVantriMain& main) { CreateAcquisitionPage(main, measurement); });
}

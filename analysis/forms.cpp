#include "analysis/forms.h"
#include "results/openmeasurement.h"

#include "acquisition/acqui.h"
#include "acquisition/videoparam.h"
#include "acquisition/videorecorder.h"

#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/toolmesure.h"
#include "analysis/toolmesurelight.h"
#include "analysis/video.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"
#include "model/acquisition.h"
#include "model/globals.h"
#include "model/preferences.h"
#include "model/settings.h"

#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// The global pointer of a window is cleared when the window goes.
template <class T> T* Tracked(T* w, T*& global) {
    global = w;
    QObject::connect(w, &QObject::destroyed, [&global, w] {
        if (global == w) global = nullptr;
    });
    return w;
}

} // namespace

void ConnectBrowserToAnalysis(TfmAnalyse& host) {
    if (!fmLoad) return;
    fmLoad->Hooks.InitNavigation = [](TTypeAcq kind) {
        if (fmAnalyse) fmAnalyse->InitNavigation(kind);
    };
    fmLoad->Hooks.ShowScreen = [](TTypeAcq kind, const TAnalyseState& state) {
        if (fmAnalyse) fmAnalyse->ShowLoaded(kind, state);
    };
    fmLoad->Hooks.Draw = [] {
        if (fmAnalyse) fmAnalyse->Draw();
    };
    fmLoad->Hooks.ZoomReset = [] {
        if (fmAnalyse) fmAnalyse->B_ZoomClick();
    };
    host.ShowBrowser = [] {
        if (fmLoad) fmLoad->exec();
    };
    // Simple mode: the examination's first measurement of the kind ("S", "P", and for
    // "Dynamique" "T" on a walkway plate, else "D").
    host.SimpleModeLoad = [](int tag) {
        if (!fmLoad || !F_Data || !F_Data->tMes->Active()) return;
        const bool walkway = fmAnalyse && fmAnalyse->PlateMajor && fmAnalyse->PlateMajor() == 14;
        const QString letter = tag == 0   ? QStringLiteral("S")
                               : tag == 2 ? QStringLiteral("P")
                               : walkway  ? QStringLiteral("T")
                                          : QStringLiteral("D");
        if (F_Data->tMes->Locate(QStringLiteral("TYPE"), letter)) fmLoad->ChangeMesure(true);
    };
}

namespace {

void WireShell(TfmAnalyse& host) {
    auto previousPrepare = ShellHooks.PreparePage;
    ShellHooks.PreparePage = [previousPrepare](int page) {
        if (page == kPageAnalyse && fmAnalyse) {
            // The first visit loads the current measurement; a resize while hidden redraws.
            if (fmAnalyse->NbImages == -1 && fmLoad)
                fmLoad->ChangeMesure(false);
            else if (fmAnalyse->SizeChanged) {
                fmAnalyse->SizeChanged = false;
                fmAnalyse->Draw();
            }
        }
        if (previousPrepare) previousPrepare(page);
    };
    auto previousLeave = ShellHooks.LeaveAnalysis;
    ShellHooks.LeaveAnalysis = [previousLeave] {
        if (fmAnalyse) fmAnalyse->OutAnalyse();
        if (previousLeave) previousLeave();
    };
    OptionsHooks.RedrawAnalysis = [] {
        if (fmAnalyse) fmAnalyse->Draw();
    };
    OptionsHooks.DrawDynamicView = [] {
        if (fmAnalyse) fmAnalyse->DrawDynamicView();
    };
    OptionsHooks.CpeiChanged = [](bool on) {
        if (!fmAnaDyn) return;
        for (QWidget* p : fmAnaDyn->P_CPEI)
            p->setVisible(on);
    };
    OptionsHooks.FootTypeChanged = [](bool on) {
        if (on && fmAnaSta && OpenMeasurement().Static()) fmAnaSta->GereInfosAnaSta();
    };
    // The pen width goes to the curves of the dynamic and posture screens (built again) and
    // to those the active screen draws.
    auto previousPen = OptionsHooks.ApplyPenWidth;
    OptionsHooks.ApplyPenWidth = [previousPen](int width) {
        if (fmAnaDyn && OpenMeasurement().Dynamic()) fmAnaDyn->cbGraphChange();
        if (fmAnaPost && OpenMeasurement().Posture()) fmAnaPost->cbGraphChange();
        if (fmAnalyse) fmAnalyse->Draw();
        if (previousPen) previousPen(width);
    };
    // The expert switch re-evaluates the navigation: the simple-mode buttons, the attachment
    // entries.
    auto previousLayout = ShellHooks.ExpertLayoutChanged;
    ShellHooks.ExpertLayoutChanged = [previousLayout](bool expert) {
        if (fmAnalyse) fmAnalyse->InitNavigation(fmAnalyse->CurAcq);
        if (previousLayout) previousLayout(expert);
    };
    // The posture charts of plates 13 and 16 share their range.
    host.PlateMajor = [] { return ActivePlate ? ActivePlate->typePFMajor : -1; };
}

} // namespace

void ConnectMeasuringPalette(TfmAnalyse& host) {
    host.OpenMeasuringPalette = [] {
        if (!fmToolMesure || !fmAnalyse) return;
        TAnalysisScreen* screen = fmAnalyse->ActiveScreen();
        if (!screen || !screen->HasMeasurement()) return;
        fmToolMesure->typeActif = tAnalyse;
        fmToolMesure->ObjMan = fmAnalyse->ObjMan.get();
        const TSample* sample = screen->MeasuredSample();
        fmToolMesure->InitSample(sample, fmAnalyse->GetSDC(nullptr, screen->Image()->Picture.size(), sample),
                                 screen->MeasuredSommeMax(), fmAnalyse->Poids());
        fmToolMesure->show();
        fmToolMesure->raise();
    };
    host.CloseMeasuringPalette = [] {
        if (fmToolMesure && fmToolMesure->isVisible()) fmToolMesure->close();
    };
    host.MeasuringPaletteVisible = [] { return fmToolMesure && fmToolMesure->isVisible(); };
    host.ObjMan->OnSelChanged = [] {
        if (fmToolMesure) fmToolMesure->SelectionUpdated();
    };
    host.ObjMan->OnObjectCreated = [](TForme* shape) {
        if (!fmToolMesure || !fmAnalyse) return;
        fmToolMesure->SetCancel(false);
        fmAnalyse->ObjMan->ObjSelected = shape;
        fmToolMesure->SelectionUpdated();
    };
}

namespace {

// The settings the analysis screens draw with: when the options dialog changes one while they
// show, the curves are built again and the active screen draws again.
void RedrawAnalysisOnSettingChange(TfmAnalyse& host) {
    std::vector<const TSettingBase*> keys = prefs::Colours();
    for (const TSettingBase* e : std::initializer_list<const TSettingBase*>{
             &prefs::AbsTps, &prefs::PenWidth, &prefs::DynGlo, &prefs::DrawMode, &prefs::Cpei,
             &prefs::FootType, &prefs::Sample, &prefs::sens, &prefs::Histo_XAuto, &prefs::Histo_YAuto,
             &prefs::Histo_XMin, &prefs::Histo_XMax, &prefs::Histo_YMin, &prefs::Histo_YMax,
             &prefs::Histo_Pas, &swTexteIso, &swBordsIso})
        keys.push_back(e);
    RefreshOnSettingChange(&host, std::move(keys), [] {
        if (fmAnaDyn && OpenMeasurement().Dynamic()) fmAnaDyn->cbGraphChange();
        if (fmAnaPost && OpenMeasurement().Posture()) fmAnaPost->cbGraphChange();
        if (fmAnalyse) fmAnalyse->Draw();
    });
}

} // namespace

void RegisterAnalysisForms() {
    RegisterFormCreation(5, QStringLiteral("fmAnalyse"), [](TfmVantriMain& main) {
        auto* host = Tracked(new TfmAnalyse(F_Data, &main), fmAnalyse);
        main.DockPage(kPageAnalyse, host);
        // The screens are the detail page's; the host reaches them through their interface.
        host->AddScreen(new TfmAnaSta(*host, host->Screens));
        host->AddScreen(new TfmAnaPost(*host, host->Screens));
        host->AddScreen(new TfmAnaDyn(*host, host->Screens));
        RedrawAnalysisOnSettingChange(*host);
        ConnectBrowserToAnalysis(*host);
        WireShell(*host);
        // The configured plate's major type code (the walkway loads its "T" measurements).
        host->PlateMajor = [] { return ActivePlate ? ActivePlate->typePFMajor : -1; };
    });
    RegisterFormCreation(6, QStringLiteral("fmToolMesure"), [](TfmVantriMain& main) {
        Tracked(new TfmToolMesure(F_Data, fmAnalyse, &main), fmToolMesure);
        if (fmAnalyse) ConnectMeasuringPalette(*fmAnalyse);
    });
    // The video page docks in the host; its light measuring palette is a tool window.
    RegisterFormCreation(6, QStringLiteral("fmVideo"), [](TfmVantriMain& main) {
        if (!fmAnalyse) return;
        DockVideoPage(*fmAnalyse, *Tracked(new TfmVideo(F_Data, fmAnalyse), fmVideo), F_Data);
        // The video page turns the dynamic screen's feet without writing them back.
        fmVideo->RotateFeet = [](TFoot foot, bool right) {
            if (fmAnaDyn)
                fmAnaDyn->ImageRotate(foot, right ? std::uint8_t(tdRight) : std::uint8_t(tdLeft), true);
        };
        WireVideoRecording(*fmVideo);
        fmVideo->UpdateHooks();
        Tracked(new TfmToolMesureLight(&main), fmToolMesureLight);
    });
}

void WireVideoRecording(TfmVideo& page) {
    page.RecordVideo = nullptr;
    page.StopRecording = nullptr;
    page.CaptureSettings = nullptr;
    if (!gVideoRecording || !gVideoRecording->CheckSource()) {
        page.UpdateHooks();
        return;
    }
    TfmVideo* v = &page;
    page.RecordVideo = [v] {
        if (!gVideoRecording) return;
        if (!gVideoRecording->StartManualRecording()) {
            if (v->ShowMessage) v->ShowMessage(gVideoRecording->Error());
            return;
        }
        v->B_Video_Rec->setEnabled(false);
        v->B_Video_StopRec->setEnabled(true);
    };
    page.StopRecording = [v] {
        v->B_Video_StopRec->setEnabled(false);
        v->B_Video_Rec->setEnabled(true);
        if (!gVideoRecording) return;
        if (!gVideoRecording->StopManualRecording(v->RightFoot() ? tfRight : tfLeft)) {
            if (v->ShowMessage && !gVideoRecording->Error().isEmpty())
                v->ShowMessage(gVideoRecording->Error());
            return;
        }
        v->VideoInitialization(v->CurID);
    };
    page.CaptureSettings = [v] {
        if (!gVideoRecording) return;
        const QList<TVideoDevice> devices = gVideoRecording->Recorder().Devices();
        if (!gVideoRecording->CheckSource() || devices.isEmpty()) {
            if (v->ShowMessage) v->ShowMessage(TfmVideo::tr("Source vidéo désactivée ou en veille"));
            return;
        }
        v->timerAnime->stop();
        TVideoCaptureOptions options = gVideoRecording->Recorder().Options;
        if (!EditVideoCaptureOptions(v, devices, options)) return;
        gVideoRecording->Recorder().Options = options;
        if (!IniFileName->isEmpty()) options.Write(ExePath + IniFileName);
    };
    page.UpdateHooks();
}

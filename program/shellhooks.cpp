#include "program/shellhooks.h"

#include "acquisition/acqui.h"
#include "acquisition/configplate.h"
#include "acquisition/radiogroup.h"
#include "analyses/anascan.h"
#include "analyses/isolevels.h"
#include "analyses/speed.h"
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/dialogs/modalresult.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "compare/analateral.h"
#include "compare/comparepage.h"
#include "compare/composerpage.h"
#include "compare/forms.h"
#include "devices/boardprotocol.h"
#include "devices/plate.h"
#include "devices/platetorvo15.h"
#include "devices/torvo15.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <optional>

namespace {

// ---- The plate: the platform configuration and the board ----------------------------------

bool ShellPlateInitialized() {
    return ActivePlate && ActivePlate->InterfaceInitialized;
}
// The board plate of the run, when the plate is one.
TPlateTorvo15* ShellBoardPlate() {
    return dynamic_cast<TPlateTorvo15*>(ActivePlate.get());
}

// The board's sleep command when the plate is a board initialised on Wi-Fi (the options'
// interface choice); at closing also only when the sleep option is checked.
std::optional<int> ShellPlateSleep(bool atClose) {
    if (!ShellPlateInitialized() || !ftDev || prefs::Interface != 1) return std::nullopt;
    if (atClose && !prefs::VeilleWifi) return std::nullopt;
    return ftDev->Mise_En_Veille();
}

void WirePlateHooks() {
    ShellHooks.CreatePlateConfig = [](QWidget* splash) {
        if (fmConfigPlate) return;
        // Freed with the splash, after the main window; the plate initialises behind the
        // login window.
        fmConfigPlate = new TfmConfigPlate(splash, true);
        if (fmConfigPlate->showUI) fmConfigPlate->ShowModal();
    };
    ShellHooks.PlateCaption = [] { return fmConfigPlate ? fmConfigPlate->PlateCaption() : QString(); };
    ShellHooks.PlateSleep = &ShellPlateSleep;

    OptionsHooks.PlateMajorType = [] { return ActivePlate ? ActivePlate->typePFMajor : -1; };
    OptionsHooks.PlateMinorType = [] { return ActivePlate ? ActivePlate->typePFMinor : -1; };
    OptionsHooks.PlateInitialized = &ShellPlateInitialized;
    OptionsHooks.ReadParamWifi = [](TOptionsWifiParams& p) {
        TPlateTorvo15* board = ShellBoardPlate();
        if (!board || !board->InterfaceInitialized || !ftDev) return false;
        TParam_Server prm;
        if (board->read_param_wifi(prm) <= 0) return false;
        p.name = prm.name;
        p.channel = prm.noCanal;
        p.channelAvailable = ftDev->capability[capModifCanal];
        return true;
    };
    OptionsHooks.ChangeParamWifi = [](const QString& name, int canal) {
        TPlateTorvo15* board = ShellBoardPlate();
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
    OptionsHooks.SetSleepTimerInterval = [](int ms) {
        if (fmVantriMain) fmVantriMain->tmSleepMode->setInterval(ms);
    };
    OptionsHooks.AdminLogin = [] { return fmLogin && fmLogin->ShowModal(true) == mrOk; };
    OptionsHooks.SearchSpeedSensor = [] { return fmConfigPlate && fmConfigPlate->InitVitesseTapis(true); };
}

// ---- The pages shown: each page's preparation, in the order the pages were chained ---------

// The composer starts from the measurements being compared when the set changed.
void PrepareComposerPage(int p) {
    if (p == kPageRapport && fmRapport && fmCompare && fmCompare->ChangeConfig) {
        fmRapport->InitRapport(fmCompare->Children());
        fmCompare->ChangeConfig = false;
    }
}

// The comparison page: `lastPage` is the page shown before.
void PrepareComparePage(int p, int& lastPage) {
    // Back from the comparison to the analysis: the active child's measurement is loaded
    // there when the host shows another one; the set is left as it is.
    if (p == kPageAnalyse && lastPage == kPageCompare && fmCompare && fmCompare->CurIdMes > 0 && fmAnalyse &&
        fmLoad && F_Data && fmAnalyse->CurIdMes.toInt() != fmCompare->CurIdMes &&
        F_Data->tMes->Locate(QStringLiteral("PK_MES"), fmCompare->CurIdMes))
        fmLoad->ChangeMesure(false);
    lastPage = p;
    if (p == kPageCompare && fmCompare) {
        // The first visit of the run loads the current measurement into the set.
        if (fmAnalyse && fmAnalyse->NbImages == -1 && fmLoad) fmLoad->ChangeMesure(true);
        fmCompare->Relayout();
    }
}

void PrepareAnalysisPage(int page) {
    if (page == kPageAnalyse && fmAnalyse) {
        // The first visit loads the current measurement; a resize while hidden redraws.
        if (fmAnalyse->NbImages == -1 && fmLoad)
            fmLoad->ChangeMesure(false);
        else if (fmAnalyse->SizeChanged) {
            fmAnalyse->SizeChanged = false;
            fmAnalyse->Draw();
        }
    }
}

void WirePageHooks() {
    // The main window runs the record pages' own preparation first (PrepareRecordPage).
    ShellHooks.PreparePage = [lastPage = -1](int p) mutable {
        PrepareComposerPage(p);
        PrepareComparePage(p, lastPage);
        PrepareAnalysisPage(p);
    };
    ShellHooks.LeaveAnalysis = [] {
        if (fmAnalyse) fmAnalyse->OutAnalyse();
    };
    // The composer page and its printing are created at the page's first showing.
    ShellHooks.CreateReportComposer = &CreateReportComposer;
    // The expert switch re-evaluates the analysis host's navigation (the simple-mode buttons,
    // the attachment entries) and shows the acquisition page's tabs.
    ShellHooks.ExpertLayoutChanged = [](bool expert) {
        if (fmAnalyse) fmAnalyse->InitNavigation(fmAnalyse->CurAcq);
        if (fmAcqui) fmAcqui->pcAcqui->tabBar()->setVisible(expert);
    };
}

// ---- The acquisition page --------------------------------------------------------------------

void WireAcquisitionHooks() {
    // While a video is recorded with the capture, the main window leaves the private message
    // of practice software alone.
    ShellHooks.VideoSyncRecording = [] { return fmAcqui && fmAcqui->EnrVideoSynch; };
    ShellHooks.StartNewMeasurement = [] {
        if (fmAcqui) fmAcqui->B_NewClick(0);
    };
    // The main window asks the record pages' editing itself first (ShellEditInProgress).
    ShellHooks.EditInProgress = [] {
        return fmAcqui && (fmAcqui->Measuring() || fmAcqui->Capturing() || fmAcqui->Saving());
    };
}

// ---- What the options dialog changes on the screens --------------------------------------------

void WireScreenOptions() {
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
    OptionsHooks.IsoPanelColor = [](int panel, TColor c) {
        if (F_Iso) F_Iso->SetPanelColor(panel, c);
    };
    // The options' "Paramètres de capture": the scan page's dialog for the source chosen there.
    OptionsHooks.ScanSourceSetup = [] {
        if (fmAnaScan && fmOptions && fmOptions->ListSourcesScan)
            fmAnaScan->B_Scan_ParamClick(fmOptions->ListSourcesScan->currentIndex());
    };
}

} // namespace

void WireBrowserHooks(TfmLoad& load) {
    // A load while the analysis window's medio-lateral page shows: the page is emptied first,
    // then filled with the new measurement.
    load.Hooks.InitNavigation = [](TTypeAcq kind) {
        TfmAnaLateral* page = AnalysisMedLatPage();
        if (page) page->ClearSlots();
        if (fmAnalyse) fmAnalyse->InitNavigation(kind);
        if (page && page->isVisible() && fmAnalyse) FillMedLat(*fmAnalyse, *page, OpenMeasurement());
    };
    load.Hooks.ShowScreen = [](TTypeAcq kind, const TAnalyseState& state) {
        if (fmAnalyse) fmAnalyse->ShowLoaded(kind, state);
    };
    load.Hooks.Draw = [] {
        if (fmAnalyse) fmAnalyse->Draw();
    };
    load.Hooks.ZoomReset = [] {
        if (fmAnalyse) fmAnalyse->B_ZoomClick();
    };
    load.Hooks.InitSpeed = [](TTypeAcq kind) {
        if (fmSpeed) fmSpeed->InitSpeed(int(kind));
    };
    load.Hooks.CreateChild = [](bool newSet, int nbImages, int poids) {
        if (fmCompare) fmCompare->CreateChild(newSet, nbImages, poids);
    };
    load.Hooks.CompareRefresh = [] {
        if (!fmCompare) return;
        fmCompare->IsRombergVisible();
        fmCompare->IsGraphVisible();
    };
    load.Hooks.HideCompareTabs = [] {
        if (!fmCompare) return;
        fmCompare->pcCompare->setTabVisible(1, false);
        fmCompare->pcCompare->setTabVisible(2, false);
    };
    // The browser offers to delete a measurement only where there is an acquisition page.
    if (fmAcqui)
        load.Hooks.DeleteMesure = [] {
            if (fmAcqui) fmAcqui->B_DelClick();
        };
}

void WireShellHooks() {
    WirePlateHooks();
    WirePageHooks();
    WireAcquisitionHooks();
    WireScreenOptions();
    // The browser is created in group 4, before the acquisition page; this runs after both.
    RegisterFormCreation(4, QStringLiteral("fmLoad.Hooks"), [](TfmVantriMain&) {
        if (fmLoad) WireBrowserHooks(*fmLoad);
    });
    // The run's two-zone symmetry setting, as the main settings file held it when the zone page
    // was created (a change in the options takes effect at the next start).
    RegisterFormCreation(6, QStringLiteral("TwoZoneSymmetry"), [](TfmVantriMain&) {
        if (!fmAnalyse) return;
        const bool symmetry =
            TIniFile(ExePath + (IniFileName.isEmpty() ? QStringLiteral("vantrid10.ini") : IniFileName))
                .ReadBool(QStringLiteral("Options"), QStringLiteral("IdxSym"), false);
        OptionsHooks.TwoZoneSymmetry = [symmetry] { return symmetry; };
    });
}

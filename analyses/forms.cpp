#include "analyses/forms.h"

#include "acquisition/acqui.h"
#include "analyses/anamrvx.h"
#include "analyses/balance.h"
#include "analyses/isolevels.h"
#include "analyses/multitrack.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/db/datatable.h"

#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"
#include "model/acquisition.h"
#include <QStackedWidget>

#include <cmath>

namespace {

// The balance view in the acquisition page's balance tab, on the page's live acquisition.
void CreateBalanceView(TfmVantriMain& main) {
    if (!fmAcqui) return;
    auto* b = new TfmBalance(fmAcqui->TS_Balance);
    b->StartRealTime = [] { return fmAcqui ? fmAcqui->StartRealTime() : -1; };
    b->StopRealTime = [] { return fmAcqui ? fmAcqui->StopRealTime() : -1; };
    b->PlateInitialised = [] { return ActivePlate && ActivePlate->InterfaceInitialized; };
    b->CheckPlate = [] {
        if (!ActivePlate) return false;
        int presence = -1;
        try {
            presence = ActivePlate->TestPresencePlate();
        } catch (const std::exception&) {
            presence = -1;
        }
        if (presence < 0 && fmAcqui && fmAcqui->Hooks.InitPlate) fmAcqui->Hooks.InitPlate();
        return ActivePlate && ActivePlate->InterfaceInitialized;
    };
    b->ReadLiveImage = []() -> const TSample* {
        if (!fmAcqui || !ActivePlate || !fmAcqui->SampleRT) return nullptr;
        try {
            return ActivePlate->ReadPodo(*fmAcqui->SampleRT) < 0 ? nullptr : fmAcqui->SampleRT.get();
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    b->SetBusy = [](bool busy) {
        if (fmAcqui && fmAcqui->Hooks.SetBusy) fmAcqui->Hooks.SetBusy(busy);
    };
    b->ShowMessage = [&main](const QString& text) {
        if (main.ShowMessage) main.ShowMessage(text);
    };
    fmAcqui->pcAcqui->setTabEnabled(1, true);
    QObject::connect(fmAcqui->pcAcqui, &QTabWidget::currentChanged, b, [b](int index) {
        if (index == 1) {
            b->InitCalculs();
            b->RefreshButtons();
        } else if (b->Running()) {
            b->B_StartClick(); // leaving the tab pauses the view
        }
    });
}

// The walkway screen on the analysis host's detail page; its conversion stores through the
// acquisition page's dynamic save with the source's frame rate and image count.
void CreateWalkwayScreen(TfmVantriMain&) {
    if (!fmAnalyse) return;
    fmAnalyse->AddScreen(new TfmAnaMrvx(*fmAnalyse, fmAnalyse->Screens));
    if (fmAcqui) WireMultiTrack(*fmAcqui);
    WalkwayHooks.SaveAsDynamic = [](TDynFeet& feet, const TAcqTrack& source, const QString& note) {
        if (!fmAcqui) return false;
        const QString heure = F_Data && F_Data->tMes && F_Data->tMes->RecNo() >= 0
                                  ? F_Data->tMes->AsString(QStringLiteral("HEURE"))
                                  : QString();
        const TAcqParams saved = fmAcqui->Params;
        const int freq = std::max<int>(source.Freq, 1);
        fmAcqui->Params.NbImgAcq = std::max(feet.Left.Count(), feet.Right.Count());
        fmAcqui->Params.FreqAcq = freq;
        fmAcqui->Params.DureeAcq = int(std::lround(fmAcqui->Params.NbImgAcq * 1000.0 / freq));
        TgAcquisition::InitFromType(QStringLiteral("D"));
        bool ok = false;
        if (gAcqDynamique) {
            feet.Left.Freq = feet.Right.Freq = std::uint16_t(freq);
            gAcqDynamique->SampleLeft = std::move(feet.Left);
            gAcqDynamique->SampleRight = std::move(feet.Right);
            gAcqDynamique->Freq = std::uint16_t(freq);
            ok = fmAcqui->SaveDynamic(false, true, note + heure).isValid();
        }
        fmAcqui->Params = saved;
        return ok;
    };
}

} // namespace

void RegisterAnalysesForms() {
    RegisterFormCreation(4, QStringLiteral("fmBalance"), &CreateBalanceView);
    RegisterFormCreation(6, QStringLiteral("F_Iso"), [](TfmVantriMain& main) { new TF_Iso(&main); });
    RegisterFormCreation(6, QStringLiteral("fmAnaMrvx"), &CreateWalkwayScreen);
    OptionsHooks.IsoPanelColor = [](int panel, TColor c) {
        if (F_Iso) F_Iso->SetPanelColor(panel, c);
    };
}

#include "analyses/forms.h"

#include "acquisition/acqui.h"
#include "analyses/anazone.h"
#include "analyses/balance.h"
#include "analyses/isolevels.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"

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

} // namespace

void RegisterAnalysesForms() {
    RegisterFormCreation(4, QStringLiteral("fmBalance"), &CreateBalanceView);
    RegisterFormCreation(6, QStringLiteral("F_Iso"), [](TfmVantriMain& main) { new TF_Iso(&main); });
    // The zone page of the analysis host.
    RegisterFormCreation(6, QStringLiteral("fmAnaZone"), [](TfmVantriMain&) {
        if (fmAnalyse) DockZonePage(*fmAnalyse);
    });
    OptionsHooks.IsoPanelColor = [](int panel, TColor c) {
        if (F_Iso) F_Iso->SetPanelColor(panel, c);
    };
}

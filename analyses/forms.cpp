#include "analyses/forms.h"

#include "acquisition/configplate.h"
#include "acquisition/typechoice.h"
#include "analyses/anascan.h"
#include "analyses/balance.h"
#include "analyses/isolevels.h"
#include "analyses/view3d.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "model/settings.h"
#include "platform/scanner.h"

#include "acquisition/acqui.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"
#include <QComboBox>
#include <QPushButton>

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

// The scan page in the host's scan page, on the simulated scanner when the platform is
// simulated, else on SANE; the acquisition page opens it after a static measurement that asked
// for a scan.
void CreateScanPage(TfmVantriMain&) {
    if (!fmAnalyse) return;
    std::unique_ptr<TScanner> scanner;
    if (fmConfigPlate && fmConfigPlate->Simulation())
        scanner = std::make_unique<TSimulatedScanner>();
    else
        scanner = std::make_unique<TSaneScanner>();
    const QString ini = ExePath + (IniFileName.isEmpty() ? QStringLiteral("vantrid10.ini") : IniFileName);
    auto* page = new TfmAnaScan(*fmAnalyse, F_Data, std::move(scanner), ini, fmAnalyse->TS_Scan);
    fmAnaScan = page;
    QObject::connect(page, &QObject::destroyed, [page] {
        if (fmAnaScan == page) fmAnaScan = nullptr;
    });
    page->ScanAsked = [] { return fmType && fmType->DoScan; };
    page->AskSaveName = [](const QString& filter) {
        return fmAnalyse && fmAnalyse->AskSaveName ? fmAnalyse->AskSaveName(QString(), filter) : QString();
    };
    DockScanPage(*fmAnalyse, *page, F_Data);
    if (fmType && fmType->pScan) fmType->pScan->setVisible(page->ScannerOK);
    if (fmOptions && fmOptions->ListSourcesScan) {
        const QSignalBlocker block(fmOptions->ListSourcesScan);
        fmOptions->ListSourcesScan->clear();
        if (page->Work.Settings.TwainOK) fmOptions->ListSourcesScan->addItems(page->Scanner()->Sources());
        fmOptions->ListSourcesScan->setCurrentIndex(page->ScannerOK ? page->Work.Settings.SourceIndex : -1);
        fmOptions->ListSourcesScan->setEnabled(page->ScannerOK);
        if (fmOptions->B_Scan) fmOptions->B_Scan->setEnabled(false); // no settings dialog of its own
    }
    if (fmAcqui)
        fmAcqui->Hooks.ScanAfterStatic = [] {
            if (!fmAnalyse || !fmAnaScan || !F_Data || !F_Data->tMes || F_Data->tMes->IsEmpty()) return;
            fmAnalyse->pcAnalyse->setCurrentIndex(3);
            fmAnaScan->InitScan(F_Data->tMes->KeyValue());
        };
}

} // namespace

void RegisterAnalysesForms() {
    RegisterFormCreation(4, QStringLiteral("fmBalance"), &CreateBalanceView);
    RegisterFormCreation(6, QStringLiteral("F_Iso"), [](TfmVantriMain& main) { new TF_Iso(&main); });
    OptionsHooks.IsoPanelColor = [](int panel, TColor c) {
        if (F_Iso) F_Iso->SetPanelColor(panel, c);
    };
    RegisterFormCreation(6, QStringLiteral("fmAnaScan"), &CreateScanPage);
    RegisterFormCreation(6, QStringLiteral("fm3D"), [](TfmVantriMain& main) {
        fm3D = new Tfm3D(&main);
        fm3D->hide();
        QObject::connect(fm3D, &QObject::destroyed, [] { fm3D = nullptr; });
        if (fmAnalyse) Connect3DView(*fmAnalyse, *fm3D);
    });
}

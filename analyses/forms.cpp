#include "analyses/forms.h"

#include "acquisition/acqui.h"
#include "acquisition/configplate.h"
#include "acquisition/ports.h"
#include "acquisition/typechoice.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/anascan.h"
#include "analyses/anazone.h"
#include "analyses/balance.h"
#include "analyses/butterfly.h"
#include "analyses/isolevels.h"
#include "analyses/mosaic.h"
#include "analyses/multitrack.h"
#include "analyses/realsize.h"
#include "analyses/speed.h"
#include "analyses/view3d.h"
#include "analyses/zonexls.h"
#include "analysis/analyse.h"
#include "analysis/video.h"
#include "analysis/zoom.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "app/records/ports.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"
#include "model/acquisition.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "platform/scanner.h"
#include "results/openmeasurement.h"

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cmath>

std::vector<const TSampleList*> CaptureLists(const TfmXAcqDyn& w, int side) {
    std::vector<const TSampleList*> lists;
    const int count = side == 0 ? w.cptLeft : w.cptRight;
    for (int i = 0; i < count && i < int(w.tabSList[std::size_t(side)].size()); ++i)
        lists.push_back(w.tabSList[std::size_t(side)][std::size_t(i)].get());
    return lists;
}

namespace {

// The balance view in the acquisition page's balance tab, on the page's live acquisition.
void CreateBalanceView(TfmVantriMain& main) {
    if (!fmAcqui) return;
    auto* b = new TfmBalance(fmAcqui->TS_Balance);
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

// The walkway screen on the analysis host's detail page; its conversion stores through
// AnalysesPorts.SaveAsDynamic.
void CreateWalkwayScreen(TOpenMeasurement& measurement) {
    if (!fmAnalyse) return;
    auto* walkway = new TfmAnaMrvx(*fmAnalyse, measurement, fmAnalyse->Screens);
    fmAnalyse->AddScreen(walkway);
    // Its curves follow the colours, the abscissa and the pen of the options while it shows (the
    // host draws the picture again for the other settings).
    RefreshOnSettingChange(walkway, prefs::CurveEntries(), [walkway, &measurement] {
        if (measurement.Walkway()) walkway->cbGraphChange();
    });
}

// The scan page in the host's scan page, on the simulated scanner when the platform is
// simulated, else on SANE; the acquisition page opens it after a static measurement that asked
// for a scan.
void CreateScanPage(TOpenMeasurement& measurement) {
    if (!fmAnalyse) return;
    std::unique_ptr<TScanner> scanner;
    if (fmConfigPlate && fmConfigPlate->Simulation())
        scanner = std::make_unique<TSimulatedScanner>();
    else
        scanner = std::make_unique<TSaneScanner>();
    const QString ini = ExePath + (IniFileName.isEmpty() ? QStringLiteral("vantrid10.ini") : IniFileName);
    auto* page = new TfmAnaScan(*fmAnalyse, measurement, F_Data, std::move(scanner), ini, fmAnalyse->TS_Scan);
    fmAnaScan = page;
    QObject::connect(page, &QObject::destroyed, [page] {
        if (fmAnaScan == page) fmAnaScan = nullptr;
    });
    DockScanPage(*fmAnalyse, *page, F_Data);
    if (fmType && fmType->pScan) fmType->pScan->setVisible(page->ScannerOK);
    if (fmOptions && fmOptions->ListSourcesScan) {
        const QSignalBlocker block(fmOptions->ListSourcesScan);
        fmOptions->ListSourcesScan->clear();
        if (page->Work.Settings.TwainOK) fmOptions->ListSourcesScan->addItems(page->Scanner()->Sources());
        fmOptions->ListSourcesScan->setCurrentIndex(page->ScannerOK ? page->Work.Settings.SourceIndex : -1);
        fmOptions->ListSourcesScan->setEnabled(page->ScannerOK);
        // The options' "Paramètres de capture": the page's dialog for the source chosen there.
        if (fmOptions->B_Scan)
            fmOptions->B_Scan->setEnabled(page->ScannerOK && page->Scanner()->HasOptions());
    }
}

} // namespace

void ConnectSpeed(TfmSpeed& speed, TfmAnalyse* host) {
    if (host) {
        speed.AddAnimatedView([host](int interval, int step) {
            host->timerAnime->setInterval(interval);
            host->SpeedStep = step;
        });
        host->B_Speed->setEnabled(true);
        QToolButton* button = host->B_Speed;
        QObject::connect(button, &QToolButton::toggled, &speed, [&speed, button](bool down) {
            if (down) {
                speed.adjustSize();
                speed.move(button->mapToGlobal(QPoint(0, button->height())));
                speed.show();
                speed.raise();
            } else {
                speed.hide();
            }
        });
        QObject::connect(&speed, &TfmSpeed::Closed, button, [button] {
            const QSignalBlocker block(button);
            button->setChecked(false);
        });
    }
    if (fmVideo)
        speed.AddAnimatedView([](int interval, int step) {
            if (!fmVideo) return;
            fmVideo->timerAnime->setInterval(interval);
            fmVideo->nbIncTimer = step;
        });
    speed.AddAnimatedView([](int interval, int step) {
        if (fmButterfly) fmButterfly->SetSpeed(interval, step);
    });
    speed.AddAnimatedView([](int interval, int) {
        if (fmAnaRunPas) fmAnaRunPas->timerAnime->setInterval(std::max(interval, 1));
    });
}

void RegisterAnalysesForms(TOpenMeasurement& measurement) {
    RegisterFormCreation(4, QStringLiteral("fmBalance"), &CreateBalanceView);
    // The host's Isopression mode shows it, every other mode hides it
    // (AnalysisPorts.ShowIsoLevels).
    RegisterFormCreation(6, QStringLiteral("F_Iso"), [](TfmVantriMain& main) { new TF_Iso(&main); });
    RegisterFormCreation(6, QStringLiteral("fmAnaMrvx"),
                         [&measurement](TfmVantriMain&) { CreateWalkwayScreen(measurement); });
    // The running screens dock into the analysis host (created at step 5).
    RegisterFormCreation(6, QStringLiteral("fmAnaRun"), [&measurement](TfmVantriMain&) {
        if (fmAnalyse) AddRunningScreens(*fmAnalyse, measurement);
    });
    // The zone page of the analysis host.
    RegisterFormCreation(6, QStringLiteral("fmAnaZone"), [&measurement](TfmVantriMain&) {
        if (!fmAnalyse) return;
        TfmAnaZone* zone = DockZonePage(*fmAnalyse, measurement);
        WireZoneExports(*zone, [](TWorksheet& ws) {
            if (RecordsPorts.XlsPatSheet) RecordsPorts.XlsPatSheet(ws);
        });
    });
    // The butterfly and the mosaic dock in the analysis host's pages; the playback speed
    // drives the animated views.
    RegisterFormCreation(6, QStringLiteral("fmButterfly"), [&measurement](TfmVantriMain&) {
        if (!fmAnalyse) return;
        fmButterfly = new TfmButterfly(fmAnalyse->TS_Butterfly);
        DockButterfly(*fmAnalyse, *fmButterfly, measurement);
        fmMosaiq = new TfmMosaiq(*fmAnalyse, measurement, fmAnalyse->TS_Mosaique);
        DockMosaic(*fmAnalyse, *fmMosaiq);
        // The walkway screen's butterfly and mosaic buttons open these pages
        // (AnalysesPorts.WalkwayButterfly, WalkwayMosaic).
        if (fmAnaMrvx) fmAnaMrvx->UpdateHookButtons();
    });
    RegisterFormCreation(6, QStringLiteral("fmSpeed"), [&measurement](TfmVantriMain& main) {
        fmSpeed = new TfmSpeed(measurement, ExePath + IniFileName, &main);
        ConnectSpeed(*fmSpeed, fmAnalyse);
    });
    RegisterFormCreation(6, QStringLiteral("fmAnaScan"),
                         [&measurement](TfmVantriMain&) { CreateScanPage(measurement); });
    RegisterFormCreation(6, QStringLiteral("fm3D"), [](TfmVantriMain& main) {
        fm3D = new Tfm3D(&main);
        fm3D->hide();
        // The analysis host's 3D mode reaches it through AnalysisPorts.View3D.
        QObject::connect(fm3D, &QObject::destroyed, [] { fm3D = nullptr; });
    });
}

void ShowCaptureButterflyOf(TfmXAcqDyn& w) {
    ShowCaptureButterfly(CaptureLists(w, 0), CaptureLists(w, 1), &w);
}

void ShowCaptureZoomOf(TfmXAcqDyn& w, int foot, int n) {
    if (foot < 1 || foot > 2 || n < 1) return;
    const auto f = std::size_t(foot - 1), k = std::size_t(n - 1);
    if (k >= w.tabSList[f].size() || !w.tabSList[f][k]) return;
    const TSample* max = k < w.SampleMax[f].size() ? w.SampleMax[f][k].get() : nullptr;
    TfmZoomDyn zoom(*w.tabSList[f][k], max, &w);
    zoom.ShowModal(std::uint8_t(foot), std::uint8_t(n), taDynamic);
}

#include "analysis/forms.h"
#include "results/openmeasurement.h"

#include "acquisition/acqui.h"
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

#include <QEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The global pointer of a window is cleared when the window goes.
template <class T> T* Tracked(T* w, T*& global) {
    global = w;
    QObject::connect(w, &QObject::destroyed, [&global, w] {
        if (global == w) global = nullptr;
    });
    return w;
}

// Runs `once` when the watched widget first shows, before it is painted. Owned by the widget.
class TFirstShow : public QObject {
public:
    TFirstShow(QWidget* watched, std::function<void()> once) : QObject(watched), once_(std::move(once)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && once_) {
            watched->removeEventFilter(this);
            const std::function<void()> once = std::move(once_);
            once_ = nullptr;
            once();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> once_;
};

} // namespace

void ConnectMeasuringPalette(TfmAnalyse& host) {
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
    std::vector<const TSettingBase*> keys = prefs::CurveEntries();
    for (const TSettingBase* e : std::initializer_list<const TSettingBase*>{
             &prefs::DynGlo, &prefs::DrawMode, &prefs::Cpei, &prefs::FootType, &prefs::Sample, &prefs::sens,
             &prefs::Histo_XAuto, &prefs::Histo_YAuto, &prefs::Histo_XMin, &prefs::Histo_XMax,
             &prefs::Histo_YMin, &prefs::Histo_YMax, &prefs::Histo_Pas, &prefs::TextIso, &prefs::BordIso})
        keys.push_back(e);
    TOpenMeasurement* measurement = &host.Measurement;
    RefreshOnSettingChange(&host, std::move(keys), [measurement] {
        if (fmAnaDyn && measurement->Dynamic()) fmAnaDyn->cbGraphChange();
        if (fmAnaPost && measurement->Posture()) fmAnaPost->cbGraphChange();
        if (fmAnalyse) fmAnalyse->Draw();
    });
}

} // namespace

void RegisterAnalysisForms(TOpenMeasurement& measurement) {
    RegisterFormCreation(5, QStringLiteral("fmAnalyse"), [&measurement](TfmVantriMain& main) {
        auto* host = Tracked(new TfmAnalyse(measurement, F_Data, &main), fmAnalyse);
        main.DockPage(kPageAnalyse, host);
        // The screens are the detail page's; the host reaches them through their interface.
        host->AddScreen(new TfmAnaSta(*host, measurement, host->Screens));
        host->AddScreen(new TfmAnaPost(*host, measurement, host->Screens));
        host->AddScreen(new TfmAnaDyn(*host, measurement, host->Screens));
        RedrawAnalysisOnSettingChange(*host);
    });
    RegisterFormCreation(6, QStringLiteral("fmToolMesure"), [](TfmVantriMain& main) {
        Tracked(new TfmToolMesure(F_Data, fmAnalyse, &main), fmToolMesure);
        if (fmAnalyse) ConnectMeasuringPalette(*fmAnalyse);
    });
    // The video page docks in the host; its light measuring palette is a tool window.
    RegisterFormCreation(6, QStringLiteral("fmVideo"), [&measurement](TfmVantriMain& main) {
        if (!fmAnalyse) return;
        DockVideoPage(*fmAnalyse, *Tracked(new TfmVideo(measurement, F_Data, fmAnalyse), fmVideo), F_Data);
        // The video page turns the dynamic screen's feet without writing them back.
        fmVideo->RotateFeet = [](TFoot foot, bool right) {
            if (fmAnaDyn)
                fmAnaDyn->ImageRotate(foot, right ? std::uint8_t(tdRight) : std::uint8_t(tdLeft), true);
        };
        // The recording side is asked for its source (Qt Multimedia loaded to list the cameras)
        // when the page first shows, before its buttons are seen.
        TfmVideo* page = fmVideo;
        new TFirstShow(page, [page] { WireVideoRecording(*page); });
        fmVideo->UpdateHooks();
        Tracked(new TfmToolMesureLight(&main), fmToolMesureLight);
    });
}

void WireVideoRecording(TfmVideo& page) {
    page.SetRecordingSide(gVideoRecording && gVideoRecording->CheckSource());
}

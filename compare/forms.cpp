#include "compare/forms.h"
#include "results/openmeasurement.h"

#include "analyses/speed.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "compare/analateral.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "compare/composerpage.h"
#include "compare/lateralxlsdialog.h"
#include "model/preferences.h"

#include <QDate>
#include <QEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMedLatPage = 4;

// Tells `changed` when the watched widget is shown (true) or hidden (false), also when an
// ancestor shows or hides it. Owned by the widget.
class TVisibilityWatcher : public QObject {
public:
    TVisibilityWatcher(QWidget* watched, std::function<void(bool shown)> changed)
        : QObject(watched), changed_(std::move(changed)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) changed_(true);
        if (event->type() == QEvent::Hide) changed_(false);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> changed_;
};

// The title of the open measurement's slot: patient, date and time of the measurement.
QString OpenMeasurementTitle() {
    if (!F_Data) return {};
    QStringList parts;
    if (F_Data->tPat->RecNo() >= 0)
        parts << (F_Data->tPat->AsString(QStringLiteral("NOM")) + QLatin1Char(' ') +
                  F_Data->tPat->AsString(QStringLiteral("PRENOM")))
                     .trimmed();
    if (F_Data->tExa->RecNo() >= 0)
        parts << F_Data->tExa->FieldByName(QStringLiteral("DATE_EXA"))
                     .toDate()
                     .toString(QStringLiteral("dd/MM/yyyy"));
    if (F_Data->tMes->RecNo() >= 0)
        parts
            << F_Data->tMes->FieldByName(QStringLiteral("HEURE")).toTime().toString(QStringLiteral("HH:mm"));
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" - "));
}
} // namespace

void FillMedLat(TfmAnalyse& h, TfmAnaLateral& page, TOpenMeasurement& measurement) {
    if (page.Slots[0].Used()) return;
    TAcquisition* acq = h.CurAcq == taDynamic  ? static_cast<TAcquisition*>(measurement.Dynamic())
                        : h.CurAcq == taMarvex ? static_cast<TAcquisition*>(measurement.Walkway())
                                               : nullptr;
    if (!acq) return;
    // The phases of a dynamic measurement as its screen read them from the stored row.
    TPhaseTimes left{}, right{};
    if (h.CurAcq == taDynamic) {
        left = measurement.Phases()[0];
        right = measurement.Phases()[1];
    }
    page.InitMedLat(1, acq, OpenMeasurementTitle(), h.Poids(), left, right);
}

TfmAnaLateral* AnalysisMedLatPage() {
    return fmAnalyse ? fmAnalyse->TS_MedLat->findChild<TfmAnaLateral*>() : nullptr;
}

void DockMedLat(TfmAnalyse& host, TfmAnaLateral& screen, TOpenMeasurement& measurement) {
    auto* layout = new QVBoxLayout(host.TS_MedLat);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&screen);
    host.pcAnalyse->setTabEnabled(kMedLatPage, true);
    QPointer<TfmAnalyse> h(&host);
    QPointer<TfmAnaLateral> page(&screen);
    // The open dynamic or walkway measurement in the first slot, when the page shows.
    auto fill = [h, page, &measurement] {
        if (h && page) FillMedLat(*h, *page, measurement);
    };
    // The slot refers to the run's current measurement, which a load or a capture replaces:
    // it is filled while the page shows and emptied as soon as it is hidden.
    new TVisibilityWatcher(host.TS_MedLat, [page, fill](bool shown) {
        if (shown)
            fill();
        else if (page)
            page->ClearSlots();
    });
    // "Excel": the workbook of the open measurement in the first slot, from its stored rows.
    WireLateralExport(screen, [page] {
        TLatXlsSlots filled;
        if (!page || !page->Slots[0].Used() || !F_Data || F_Data->tMes->RecNo() < 0) return filled;
        const auto key = [](TDataTable& t) { return t.RecNo() >= 0 ? t.KeyValue().toInt() : 0; };
        const int frames = F_Data->tMes->AsInteger(QStringLiteral("NBIMAGE"));
        filled[0] = TLatXlsSlot{
            ReadXlsAcqValues(*F_Data, key(*F_Data->tPat), key(*F_Data->tExa), key(*F_Data->tMes)), frames};
        return filled;
    });
}

void CreateReportComposer(TfmVantriMain& main) {
    if (!F_Data || fmRapport) return;
    auto* page = new TfmRapport(*F_Data, &main);
    fmRapport = page;
    main.DockPage(kPageRapport, page);
    page->ShowMessage = [&main](const QString& m) {
        if (main.ShowMessage) main.ShowMessage(m);
    };
}

void RegisterCompareForms(TOpenMeasurement& measurement) {
    RegisterFormCreation(7, QStringLiteral("fmCompare"), [&measurement](TfmVantriMain& main) {
        if (!F_Data) return;
        auto* page = new TfmCompare(*F_Data, measurement, &main);
        fmCompare = page;
        main.DockPage(kPageCompare, page);
        // The curves follow the options' series colours, abscissa and pen while the page shows.
        RefreshOnSettingChange(page, prefs::CurveEntries(), [page] { page->cbGraphChange(); });
        // The playback speed sets the page's animation interval.
        if (fmSpeed)
            fmSpeed->AddAnimatedView([](int interval, int) {
                if (fmCompare) fmCompare->timerAnime->setInterval(interval);
            });
    });
    // The analysis window's medio-lateral page shows the open measurement.
    RegisterFormCreation(7, QStringLiteral("fmAnaLateral"), [&measurement](TfmVantriMain&) {
        if (!fmAnalyse) return;
        DockMedLat(*fmAnalyse, *new TfmAnaLateral(fmAnalyse->TS_MedLat), measurement);
    });
}

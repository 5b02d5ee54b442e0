#include "compare/forms.h"
#include "results/openmeasurement.h"

#include "analyses/spaciotemp.h"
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
#include "model/preferences.h"

#include <QDate>
#include <QEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

void ConnectBrowserToCompare(TfmCompare& page, TfmLoad& load) {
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
    // A measurement chosen from the page is appended to the set.
    page.OpenLoader = [] {
        if (!fmLoad) return;
        fmLoad->OnCompare = true;
        fmLoad->exec();
        fmLoad->OnCompare = false;
    };
    page.B_Load->setEnabled(true);
}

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

void DockMedLat(TfmAnalyse& host, TfmAnaLateral& screen) {
    auto* layout = new QVBoxLayout(host.TS_MedLat);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&screen);
    host.pcAnalyse->setTabEnabled(kMedLatPage, true);
    QPointer<TfmAnalyse> h(&host);
    QPointer<TfmAnaLateral> page(&screen);
    // The open dynamic or walkway measurement in the first slot, when the page shows.
    auto fill = [h, page] {
        if (!h || !page || page->Slots[0].Used()) return;
        TAcquisition* acq = h->CurAcq == taDynamic  ? static_cast<TAcquisition*>(OpenMeasurement().Dynamic())
                            : h->CurAcq == taMarvex ? static_cast<TAcquisition*>(OpenMeasurement().Walkway())
                                                    : nullptr;
        if (!acq) return;
        // The phases of a dynamic measurement as its screen read them from the stored row.
        TPhaseTimes left{}, right{};
        if (h->CurAcq == taDynamic) {
            left = OpenMeasurement().Phases()[0];
            right = OpenMeasurement().Phases()[1];
        }
        page->InitMedLat(1, acq, OpenMeasurementTitle(), h->Poids(), left, right);
    };
    // The slot refers to the run's current measurement, which a load or a capture replaces:
    // it is filled while the page shows and emptied as soon as it is hidden.
    new TVisibilityWatcher(host.TS_MedLat, [page, fill](bool shown) {
        if (shown)
            fill();
        else if (page)
            page->ClearSlots();
    });
    // A load while the page shows: emptied first, then filled with the new measurement.
    if (fmLoad) {
        auto previous = fmLoad->Hooks.InitNavigation;
        fmLoad->Hooks.InitNavigation = [previous, page, fill](TTypeAcq kind) {
            if (page) page->ClearSlots();
            if (previous) previous(kind);
            if (page && page->isVisible()) fill();
        };
    }
}

namespace {
// The composer page (page 5 of the main window), created by the main window's first show.
void CreateReportComposer(TfmVantriMain& main) {
    if (!F_Data || fmRapport) return;
    auto* page = new TfmRapport(*F_Data, &main);
    fmRapport = page;
    main.DockPage(kPageRapport, page);
    // "Ajouter" chooses a measurement in the browser's comparison mode.
    page->ChooseMeasurement = [](QImage& picture) {
        if (!fmLoad) return false;
        fmLoad->OnCompare = true;
        const bool chosen = fmLoad->exec() == QDialog::Accepted;
        fmLoad->OnCompare = false;
        if (chosen) picture = fmLoad->Picture();
        return chosen;
    };
    page->B_Add->setEnabled(fmLoad != nullptr);
    page->ShowMessage = [&main](const QString& m) {
        if (main.ShowMessage) main.ShowMessage(m);
    };
    auto previous = ShellHooks.PreparePage;
    ShellHooks.PreparePage = [previous](int p) {
        // The composer starts from the measurements being compared when the set changed.
        if (p == kPageRapport && fmRapport && fmCompare && fmCompare->ChangeConfig) {
            fmRapport->InitRapport(fmCompare->Children());
            fmCompare->ChangeConfig = false;
        }
        if (previous) previous(p);
    };
}

} // namespace

void RegisterCompareForms() {
    RegisterFormCreation(7, QStringLiteral("fmCompare"), [](TfmVantriMain& main) {
        if (!F_Data) return;
        auto* page = new TfmCompare(*F_Data, &main);
        fmCompare = page;
        main.DockPage(kPageCompare, page);
        // The curves follow the options' series colours, abscissa and pen while the page shows.
        std::vector<const TSettingBase*> keys = prefs::Colours();
        keys.push_back(&prefs::AbsTps);
        keys.push_back(&prefs::PenWidth);
        RefreshOnSettingChange(page, std::move(keys), [page] { page->cbGraphChange(); });
        // The playback speed sets the page's animation interval.
        if (fmSpeed)
            fmSpeed->AddAnimatedView([](int interval, int) {
                if (fmCompare) fmCompare->timerAnime->setInterval(interval);
            });
        if (fmLoad) ConnectBrowserToCompare(*page, *fmLoad);
        // "Calculs": the spatio-temporal window of the walkway children, the active one chosen.
        page->OpenSpacioTemp = [page] {
            std::vector<TSpacioSource> sources;
            for (const TfmCompChild* c : page->Children())
                sources.push_back({c->Acq.get(), c->NomPat, c->DateMes, c->HeureMes});
            TfmSpacioTemp window(page);
            if (page->SpacioWindowShown) page->SpacioWindowShown(window);
            window.ShowModal(2, sources, page->mesActive);
        };
        // The posture calculations of the analysis host read the active child's measurement
        // (AnalysisPorts.ComparePosture).
        auto previous = ShellHooks.PreparePage;
        ShellHooks.PreparePage = [previous, lastPage = -1](int p) mutable {
            // Back from the comparison to the analysis: the active child's measurement is
            // loaded there when the host shows another one; the set is left as it is.
            if (p == kPageAnalyse && lastPage == kPageCompare && fmCompare && fmCompare->CurIdMes > 0 &&
                fmAnalyse && fmLoad && F_Data && fmAnalyse->CurIdMes.toInt() != fmCompare->CurIdMes &&
                F_Data->tMes->Locate(QStringLiteral("PK_MES"), fmCompare->CurIdMes))
                fmLoad->ChangeMesure(false);
            lastPage = p;
            if (p == kPageCompare && fmCompare) {
                // The first visit of the run loads the current measurement into the set.
                if (fmAnalyse && fmAnalyse->NbImages == -1 && fmLoad) fmLoad->ChangeMesure(true);
                fmCompare->Relayout();
            }
            if (previous) previous(p);
        };
    });
    // The analysis window's medio-lateral page shows the open measurement.
    RegisterFormCreation(7, QStringLiteral("fmAnaLateral"), [](TfmVantriMain&) {
        if (!fmAnalyse) return;
        DockMedLat(*fmAnalyse, *new TfmAnaLateral(fmAnalyse->TS_MedLat));
    });
    // The composer page and its printing are created by the main window's first show.
    ShellHooks.CreateReportComposer = &CreateReportComposer;
    // The comparison's curves read the series colours and the pen width when they are drawn.
    OptionsHooks.ApplySeriesColor = [](int, TColor) {
        if (fmCompare) fmCompare->cbGraphChange();
    };
    auto previousPen = OptionsHooks.ApplyPenWidth;
    OptionsHooks.ApplyPenWidth = [previousPen](int width) {
        if (fmCompare) fmCompare->cbGraphChange();
        if (previousPen) previousPen(width);
    };
}

/*
 * Fills the AnalysesPorts callbacks, through which the analysis screens reach the host, comparison
 * and acquisition windows. The callbacks look up the global window pointers when they run, not
 * when they are wired, so wiring may come before the windows exist; a missing window makes a call
 * do nothing or return false or a null point. Saving as dynamic borrows the acquisition page's
 * parameters and the open measurement, then puts back only the parameters.
 */
#include "program/analysesports.h"

#include "acquisition/acqui.h"
#include "analyses/ports.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "compare/analateral.h"
#include "compare/comparepage.h"
#include "model/rounding.h"
#include "results/openmeasurement.h"
#include "results/walkview.h"

#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// The medio-lateral pages (the analysis window's tab and the comparison page's) in view.
std::vector<TfmAnaLateral*> MedLatPagesShown() {
    std::vector<TfmAnaLateral*> pages;
    if (fmAnalyse)
        if (auto* page = fmAnalyse->TS_MedLat->findChild<TfmAnaLateral*>()) pages.push_back(page);
    if (fmCompare && fmCompare->fmAnaLateral) pages.push_back(fmCompare->fmAnaLateral);
    // isVisible is also false for a page on an unselected tab, so hidden pages are not repainted.
    std::erase_if(pages, [](const TfmAnaLateral* p) { return !p->isVisible(); });
    return pages;
}

} // namespace

void WireDynamicConversion() {
    AnalysesPorts.SaveAsDynamic = [](TDynFeet& feet, int sourceFreq, const QString& note) {
        if (!fmAcqui) return false;
        const QString heure = F_Data && F_Data->tMes && F_Data->tMes->RecNo() >= 0
                                  ? F_Data->tMes->AsString(QStringLiteral("HEURE"))
                                  : QString();
        // The save works from these shared parameters, so the page's own are kept and restored
        // whether or not it succeeds.
        const TAcqParams saved = fmAcqui->Params;
        const int freq = std::max(sourceFreq, 1);
        // The longer foot sets the frame count, read here because the samples are moved away
        // below.
        fmAcqui->Params.NbImgAcq = std::max(feet.Left.Count(), feet.Right.Count());
        fmAcqui->Params.FreqAcq = freq;
        // Duration in milliseconds: 100 frames at 30 per second give 3333.
        fmAcqui->Params.DureeAcq = int(vantri::RoundHalfEven(fmAcqui->Params.NbImgAcq * 1000.0 / freq));
        OpenMeasurement().InitFromType(QStringLiteral("D"));
        bool ok = false;
        if (OpenMeasurement().Dynamic()) {
            feet.Left.Freq = feet.Right.Freq = std::uint16_t(freq);
            // From here the caller's feet no longer hold their samples, even if the save then
            // fails.
            OpenMeasurement().Dynamic()->SampleLeft = std::move(feet.Left);
            OpenMeasurement().Dynamic()->SampleRight = std::move(feet.Right);
            OpenMeasurement().Dynamic()->Freq = std::uint16_t(freq);
            ok = fmAcqui->SaveDynamic(false, true, note + heure).isValid();
        }
        fmAcqui->Params = saved;
        return ok;
    };
}

void WireAnalysesPorts() {
    // The walkway screen's buttons open the host's butterfly and mosaic pages.
    AnalysesPorts.WalkwayButterfly = [] {
        if (fmAnalyse) fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_Butterfly);
    };
    AnalysesPorts.WalkwayMosaic = [] {
        if (fmAnalyse) fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_Mosaique);
    };
    WireDynamicConversion();
    // A level changed in the iso-level window repaints the active screen and the medio-lateral
    // pages in view; the window opens under the host's load button.
    AnalysesPorts.IsoRedraw = [] {
        if (fmAnalyse) fmAnalyse->Draw();
        for (TfmAnaLateral* page : MedLatPagesShown())
            page->ImagePaint();
    };
    AnalysesPorts.IsoLoadButtonOrigin = [] {
        if (!fmAnalyse) return QPoint();
        // The button's bottom-left corner in screen coordinates.
        return fmAnalyse->B_Load->mapToGlobal(QPoint(0, fmAnalyse->B_Load->height()));
    };
}

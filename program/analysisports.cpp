#include "program/analysisports.h"

#include "analyses/isolevels.h"
#include "analyses/view3d.h"
#include "analysis/ports.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "model/acquisition.h"
#include "results/openmeasurement.h"

void ShowIsoLevelWindow(bool show) {
    if (!F_Iso) return;
    if (show) {
        F_Iso->show();
        F_Iso->raise();
    } else if (F_Iso->isVisible()) {
        F_Iso->hide();
    }
}

void WireAnalysisPorts() {
    // The host's Isopression mode shows the iso-level window; every other mode hides it.
    AnalysisPorts.ShowIsoLevels = &ShowIsoLevelWindow;
    // The host's 3D mode draws on the run's 3-D view.
    AnalysisPorts.View3D = [](TfmAnalyse& host) { return fm3D ? Connect3DView(host, *fm3D) : T3DView{}; };
    // The posture calculations of the analysis host read the comparison page's active child's
    // measurement when it is a posture, else the open one.
    AnalysisPorts.ComparePosture = []() -> const TAcqPosturo* {
        TfmCompChild* c = fmCompare ? fmCompare->ActiveChild() : nullptr;
        if (c && c->Kind() == taPosturo) return static_cast<const TAcqPosturo*>(c->Acq.get());
        return OpenMeasurement().Posture();
    };
}

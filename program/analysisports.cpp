#include "program/analysisports.h"

#include "analyses/isolevels.h"
#include "analysis/ports.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "model/acquisition.h"
#include "results/openmeasurement.h"

void WireAnalysisPorts() {
    // The host's Isopression mode shows the iso-level window; every other mode hides it.
    AnalysisPorts.ShowIsoLevels = [](bool show) {
        if (!F_Iso) return;
        if (show) {
            F_Iso->show();
            F_Iso->raise();
        } else if (F_Iso->isVisible()) {
            F_Iso->hide();
        }
    };
    // The posture calculations of the analysis host read the comparison page's active child's
    // measurement when it is a posture, else the open one.
    AnalysisPorts.ComparePosture = []() -> const TAcqPosturo* {
        TfmCompChild* c = fmCompare ? fmCompare->ActiveChild() : nullptr;
        if (c && c->Kind() == taPosturo) return static_cast<const TAcqPosturo*>(c->Acq.get());
        return OpenMeasurement().Posture();
    };
}

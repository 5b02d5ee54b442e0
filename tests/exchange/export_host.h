#pragma once
// The export tests' analysis host: every screen an export reads (static, posture, dynamic,
// walkway and running), the 3-D view, and the recipe exporter connected to the host through the
// exchange's ports as the program wires them, its messages collected.
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/view3d.h"
#include "analysis/anadyn.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/host_rig.h"
#include "analysis/ports.h"
#include "exchange/kxexport.h"
#include "exchange/ports.h"
#include "program/exchangeforms.h"
#include "program/exchangeports.h"

#include <QStringList>
#include <memory>

namespace export_host {

inline void Make(analysis_fixture::THostRig& rig, TF_Data& data, QStringList& errors,
                 std::unique_ptr<TCadenoExport>& exporter, QStringList& messages) {
    rig.Make(data, errors, [](TfmAnalyse& h) {
        h.AddScreen(new TfmAnaSta(h, OpenMeasurement(), h.Screens));
        h.AddScreen(new TfmAnaPost(h, OpenMeasurement(), h.Screens));
        h.AddScreen(new TfmAnaDyn(h, OpenMeasurement(), h.Screens));
        h.AddScreen(new TfmAnaMrvx(h, OpenMeasurement(), h.Screens));
        AddRunningScreens(h, OpenMeasurement());
    });
    // The host's 3D mode on a view of its own (AnalysisPorts.View3D; the tests empty it).
    AnalysisPorts.View3D = [](TfmAnalyse& h) { return Connect3DView(h, *new Tfm3D(&h)); };
    exporter = std::make_unique<TCadenoExport>();
    aKxExport = exporter.get();
    ExchangePorts = {};
    WireExchangePorts(rig.host.get(), nullptr);
    ConnectExportToAnalysis(*exporter);
    ExchangePorts.ShowMessage = [&messages](const QString& t) { messages << t; };
}

// Empties the ports Make set, for the next test.
inline void Release() {
    ExchangePorts = {};
}

} // namespace export_host

#pragma once
// The analysis host of the workspace tests, wired as the start-up wires it: the screens a test
// asks for, the measurement browser and, when asked, the measuring palette, shown at
// 1500 x 900; and its release in the reverse order.
#include "analysis/analyse.h"
#include "analysis/forms.h"
#include "analysis/ports.h"
#include "analysis/toolmesure.h"
#include "app/records/loadmesure.h"
#include "program/shellhooks.h"

#include <QApplication>
#include <QStringList>
#include <functional>
#include <memory>

namespace analysis_fixture {

struct THostRig {
    std::unique_ptr<TfmAnalyse>& host;
    std::unique_ptr<TfmLoad>& load;
    std::unique_ptr<TfmToolMesure>* tool = nullptr; // null: no measuring palette

    // `addScreens` adds the screens; `wire`, when given, runs after the browser is connected.
    void Make(TF_Data& data, QStringList& errors, const std::function<void(TfmAnalyse&)>& addScreens,
              const std::function<void(TfmAnalyse&)>& wire = {}) {
        AnalysisPorts = {}; // the ports a test sets, on this host only
        host = std::make_unique<TfmAnalyse>(OpenMeasurement(), &data);
        fmAnalyse = host.get();
        addScreens(*host);
        host->ReportError = [&errors](const QString& t) { errors << t; };
        load = std::make_unique<TfmLoad>(data, OpenMeasurement());
        fmLoad = load.get();
        WireBrowserHooks(*load);
        if (wire) wire(*host);
        if (tool) {
            *tool = std::make_unique<TfmToolMesure>(&data, host.get());
            (*tool)->ShowMessage = [&errors](const QString& t) { errors << t; };
            fmToolMesure = tool->get();
            ConnectMeasuringPalette(*host);
        }
        host->resize(1500, 900);
        host->show();
        QApplication::processEvents();
    }
    void Release() {
        if (tool) tool->reset();
        load.reset();
        host.reset();
        AnalysisPorts = {};
        fmToolMesure = nullptr;
        fmLoad = nullptr;
        fmAnalyse = nullptr;
    }
};

} // namespace analysis_fixture

#pragma once
// Stored dynamic measurements for the zone analyses: one step of each foot (the real MUN104
// template rolling from the heel to the toes) on a square 48 x 48 plate or on a plate of
// other rows, columns and pitch, saved to a real embedded database and opened through the
// measurement browser into an analysis host with the static and dynamic screens and the
// zone page. The zone quantities recomputed here from the raw cells, independently of the
// model's zone code.
#include "analyses/anazone.h"
#include "analysis/anadyn.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anasta.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>
#include <functional>

namespace zone_fixture {

using namespace analysis_fixture;

using analysis_fixture::kPlate;

struct TPlateShape {
    int cols = 48, rows = 48;
    float pitch = 8;
    int plate = kPlate; // a plate type whose frames hold at least cols x rows cells
};

// Frame i of n of a step on the plate: the foot placed in its half (the right foot mirrored).
inline TSample StepFrame(int i, int n, bool right, TPlateShape p) {
    TStepLayout at;
    at.cols = p.cols;
    at.rows = p.rows;
    at.pitch = p.pitch;
    at.footH = p.rows * 3 / 4;
    at.top = p.rows / 8;
    at.footW = std::max(4, p.cols / 3);
    at.left = p.cols / 4 - at.footW / 2 + 2;
    at.spread = at.footH / 3.3;
    return RollingStepFrame(i, n, at, right);
}

// The force (percent of forceMax) of a set of cells of an image, from the raw cells: loaded
// cells above CurFilter, the mean over their surface, display coefficients 1: the zone's raw
// sum as a share of the force reference.
inline double RefForce(const TSample& s, const std::vector<int>& cells, int poids, const TAcqDynamique& acq,
                       double forceMax) {
    int count = 0;
    long sum = 0;
    for (int i : cells) {
        const int v = s.Buffer[std::size_t(i)];
        if (v > CurFilter) {
            ++count;
            sum += v;
        }
    }
    if (count < 4 || sum < 2 || acq.SommeMax == 0 || forceMax <= 0) return 0;
    const double surface = count * double(s.DimCptX) * s.DimCptY / 100.0;
    const double bin = acq.coefPoids ? double(float(poids) / float(acq.coefPoids))
                                     : double(float(poids) / float(acq.SommeMax));
    const double mean = sum * bin / surface * 1000.0;
    return mean * 0.09807 / 10 * surface * 100 / forceMax;
}

// Agreement of a model value (kept in single precision on its way) with a reference.
inline bool Near(double value, double reference) {
    return std::abs(value - reference) <= 1e-5 * std::max(1.0, std::abs(reference));
}

// The cells of rows r0 .. r1 of an image.
inline std::vector<int> Rows(const TSample& s, int r0, int r1) {
    std::vector<int> cells;
    for (int r = std::max(r0, 0); r <= std::min(r1, int(s.NbrCptY) - 1); ++r)
        for (int c = 0; c < s.NbrCptX; ++c)
            cells.push_back(c + r * s.NbrCptX);
    return cells;
}

class ZoneDb : public DatabaseFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        DatabaseFixture::SetUp();
        // A program folder of the test's own: the ten-zone results file is written there, and
        // tests run side by side.
        ExePath = tmp.path() + QLatin1Char('/');
        F_Data = data.get();
        palette = std::make_unique<PaletteOwner>();
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Julie"}, {"SEXE", "F"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 5, 12)}, {"POIDS", 64}, {"POINTURE", 39}});
        gTblAcquisition = data->tMes.get();
        if (WindowsAtSetUp()) MakeWindows();
    }
    // Whether SetUp builds the analysis host with its screens and the zone page (else a test
    // calls MakeWindows when it wants them).
    virtual bool WindowsAtSetUp() const { return true; }
    void MakeWindows() {
        rig.Make(
            *data, errors,
            [this](TfmAnalyse& h) {
                sta = new TfmAnaSta(h, OpenMeasurement(), h.Screens);
                h.AddScreen(sta);
                dyn = new TfmAnaDyn(h, OpenMeasurement(), h.Screens);
                h.AddScreen(dyn);
            },
            [this](TfmAnalyse& h) {
                zone = DockZonePage(h, OpenMeasurement());
                Wire(h);
            });
    }
    virtual void Wire(TfmAnalyse&) {}
    void TearDown() override {
        rig.Release();
        F_Data = nullptr;
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
    }

    // Records a step of each foot; the current row is it.
    QVariant SaveDynamic(int nLeft, int nRight, TPlateShape p = {}, int freq = 100) {
        return SaveDynamicFrames(
            nLeft, nRight, [&](int i, bool right) { return StepFrame(i, right ? nRight : nLeft, right, p); },
            p, freq);
    }
    // The same with the frames given by `frame` (image i of the left or right foot).
    QVariant SaveDynamicFrames(int nLeft, int nRight, const std::function<TSample(int i, bool right)>& frame,
                               TPlateShape p = {}, int freq = 100) {
        OpenMeasurement().InitFromType("D");
        for (int i = 0; i < nLeft; ++i)
            OpenMeasurement().Dynamic()->SampleLeft.Add(std::make_unique<TSample>(frame(i, false)));
        for (int i = 0; i < nRight; ++i)
            OpenMeasurement().Dynamic()->SampleRight.Add(std::make_unique<TSample>(frame(i, true)));
        data->tMes->Append();
        data->tMes->SetField("TYPE", "D");
        data->tMes->SetField("NBIMAGE", std::min(nLeft, nRight));
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", std::min(nLeft, nRight) * 1000 / freq);
        data->tMes->SetField("ID_PLA", p.plate);
        OpenMeasurement().SaveToDB();
        return data->tMes->KeyValue();
    }
    void Open() {
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
    }
    // The zone page made the active page, and a zone analysis chosen.
    void ShowZones(int kind = C_ANA_2) {
        host->pcAnalyse->setCurrentWidget(host->TS_ZONE);
        QApplication::processEvents();
        zone->ZoneButtonClick(kind);
        QApplication::processEvents();
    }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    TfmAnaSta* sta = nullptr;
    TfmAnaDyn* dyn = nullptr;
    TfmAnaZone* zone = nullptr;
    std::unique_ptr<TfmLoad> load;
    QStringList errors;
    THostRig rig{host, load, nullptr};
};

} // namespace zone_fixture

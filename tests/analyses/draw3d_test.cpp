// What the host feeds the 3-D view for the walkway and running measurements: the current image
// of the recording, or its maximum image past the last one; on the running track view, the
// unrolled track's image and maximum.
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/forms.h"
#include "analysis/analyse.h"
#include "analysis/analysis_fixture.h"
#include "analysis/forms.h"
#include "analysis/ports.h"
#include "app/db/database.h"
#include "app/mainwindow_fixture.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/resrunning.h"
#include "model/settings.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"
#include "running_fixture.h"
#include "walkway_fixture.h"

#include <QApplication>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace analysis_fixture;

namespace {

struct Fed {
    std::vector<std::uint8_t> cells;
    QString text;
    TFoot foot = tfLeft;
};

// The analysis window as the program builds it (the registrations main calls, the scan page
// left out: it needs a scanner), on a 48 x 48 board's database.
class Draw3DKinds : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        AnalysesPorts = {};
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); },
                          [] { RegisterAnalysesForms(OpenMeasurement()); }, WireShellHooks},
                         [](const TFormCreation& c) { return c.name != QStringLiteral("fmAnaScan"); });
        ASSERT_TRUE(fmAnalyse && fmLoad);
        host = fmAnalyse;
        load = fmLoad;
        AddRow(*data->tPat, {{"NOM", "MARTIN"}});
        AddRow(*data->tExa, {{"POIDS", 70}});
        gTblAcquisition = data->tMes.get();
        // What the 3-D view is given, kept instead of drawn.
        AnalysisPorts.View3D = [this](TfmAnalyse&) {
            T3DView view;
            view.initialize = [this](const TSample& image, const QString& text, TFoot foot, const QString&) {
                fed.push_back(
                    {std::vector<std::uint8_t>(image.Buffer.begin(), image.Buffer.end()), text, foot});
            };
            return view;
        };
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        AnalysesPorts = {};
        AnalysisPorts = {};
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
    }
    // What Draw3D feeds for image `image`.
    Fed Feed(int image) {
        fed.clear();
        host->CurImage = image;
        host->Draw3D();
        EXPECT_EQ(fed.size(), 1u);
        return fed.empty() ? Fed{} : fed.front();
    }
    static std::vector<std::uint8_t> Cells(const TSample& s) { return {s.Buffer.begin(), s.Buffer.end()}; }

    PaletteOwner palette;
    TfmAnalyse* host = nullptr;
    TfmLoad* load = nullptr;
    std::vector<Fed> fed;
};

TEST_F(Draw3DKinds, WalkwayImageOrMaximum) {
    gaitfixture::Gait g;
    g.Steps = 2;
    g.StepLength = 420;
    walkway_fixture::SaveWalkway(*data, g, 1484, {});
    ASSERT_TRUE(load->ChangeMesure(false));
    ASSERT_EQ(host->CurAcq, taMarvex);
    const TSampleList& list = OpenMeasurement().Walkway()->SampleList;
    const int n = list.Count();
    const int mid = n / 2;
    const Fed frame = Feed(mid);
    EXPECT_EQ(frame.cells, Cells(list[mid - 1]));
    EXPECT_EQ(frame.text, QStringLiteral("%1/%2").arg(mid).arg(n));
    EXPECT_EQ(frame.foot, tfTwice);
    const Fed max = Feed(n + 1);
    EXPECT_EQ(max.cells, Cells(*OpenMeasurement().Walkway()->SampleMax));
    EXPECT_EQ(max.text, QStringLiteral("G/%1").arg(n));
}

TEST_F(Draw3DKinds, RunningTreadmillThenTrackView) {
    const gaitfixture::Gait g = runfixture::Treadmill(6, 150, 0.9f, 3, true, 100);
    runfixture::SaveRun(*data, g, 6000, {});
    ASSERT_TRUE(load->ChangeMesure(false));
    ASSERT_EQ(host->CurAcq, taRunning);
    const int n = OpenMeasurement().Running()->SampleList.Count();
    const int mid = n / 2;
    // The treadmill view: the raw recording.
    EXPECT_EQ(Feed(mid).cells, Cells(OpenMeasurement().Running()->SampleList[mid - 1]));
    EXPECT_EQ(Feed(n + 1).cells, Cells(*OpenMeasurement().Running()->SampleMax));
    // The track view: the unrolled track, wider than the plate.
    host->B_RunPiste->click();
    ASSERT_TRUE(OpenMeasurement().Running()->Res && OpenMeasurement().Running()->Res->SamplePasList &&
                OpenMeasurement().Running()->Res->SamplePasMax);
    const TVirtualWalkway& track = *OpenMeasurement().Running()->Res->SamplePasList;
    ASSERT_GT(track.NbrCptX(), OpenMeasurement().Running()->SampleList[0].NbrCptX);
    const Fed frame = Feed(mid);
    EXPECT_EQ(frame.cells, Cells(*track.Frame(mid - 1)));
    EXPECT_EQ(frame.text, QStringLiteral("%1/%2").arg(mid).arg(track.Count()));
    const Fed max = Feed(track.Count() + 1);
    EXPECT_EQ(max.cells, Cells(*OpenMeasurement().Running()->Res->SamplePasMax));
    EXPECT_EQ(max.text, QStringLiteral("G/%1").arg(track.Count()));
}

} // namespace

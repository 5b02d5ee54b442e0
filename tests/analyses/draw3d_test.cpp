// What the host feeds the 3-D view for the walkway and running measurements: the current image
// of the recording, or its maximum image past the last one; on the running track view, the
// unrolled track's image and maximum.
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analysis/analysis_fixture.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "model/acquisition.h"
#include "results/openmeasurement.h"
#include "model/palette.h"
#include "model/resrunning.h"
#include "model/settings.h"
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

class Draw3DKinds : public DatabaseFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        DatabaseFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        AddRow(*data->tPat, {{"NOM", "MARTIN"}});
        AddRow(*data->tExa, {{"POIDS", 70}});
        gTblAcquisition = data->tMes.get();
        WalkwayHooks = {};
        rig.Make(*data, errors, [](TfmAnalyse& h) {
            h.AddScreen(new TfmAnaMrvx(h, h.Screens));
            AddRunningScreens(h);
        });
        host->View3D.initialize = [this](const TSample& image, const QString& text, TFoot foot,
                                         const QString&) {
            fed.push_back({std::vector<std::uint8_t>(image.Buffer.begin(), image.Buffer.end()), text, foot});
        };
    }
    void TearDown() override {
        rig.Release();
        WalkwayHooks = {};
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

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    QStringList errors;
    THostRig rig{host, load};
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
    ASSERT_TRUE(OpenMeasurement().Running()->Res && OpenMeasurement().Running()->Res->SamplePasList && OpenMeasurement().Running()->Res->SamplePasMax);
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

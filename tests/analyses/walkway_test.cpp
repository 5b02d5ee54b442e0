// The walkway screen and the spatio-temporal table: walks of a known gait generated on the
// 192- and 128-column walkways, stored in a real database and opened through the measurement
// browser; the table against the gait it was generated with and against the model's results;
// the per-foot results, curves, pictures and the conversion of two footprints.
#include "analyses/anamrvx.h"
#include "analyses/spaciotemp.h"
#include "analysis/analysis_fixture.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/gaitfixture.h"
#include "model/palette.h"
#include "model/settings.h"
#include "results/openmeasurement.h"
#include "results/walkview.h"
#include "walkway_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace analysis_fixture;
using gaitfixture::Gait;

namespace {

constexpr int kWalkway192 = 1484, kWalkway128 = 1482;

Gait Walk(int x, int steps, bool firstLeft, float stepLength, float cadence, float stance = 1.2f) {
    Gait g;
    g.X = x;
    g.Steps = steps;
    g.FirstLeft = firstLeft;
    g.StepLength = stepLength;
    g.Cadence = cadence;
    g.StanceSteps = stance;
    return g;
}

struct TrackResults {
    TSampleList list;
    std::unique_ptr<TSample> max;
    std::unique_ptr<TResTrack> res;
};
std::unique_ptr<TrackResults> Compute(const Gait& g) {
    auto t = std::make_unique<TrackResults>();
    t->list = gaitfixture::record(g);
    t->max = t->list.ComputeMax();
    t->res = std::make_unique<TResTrack>(t->list, *t->max);
    t->res->Calculate();
    t->res->FillRectFoot();
    return t;
}

int Cell(const TSpacioTempGrid& g, int row, int col) {
    return g[std::size_t(row)][std::size_t(col)].toInt();
}

class WalkwayTable : public ::testing::Test {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
    }
};

// ---- The table against the generated gait ------------------------------------------------------

struct TableCase {
    const char* name;
    Gait gait;
};

class KnownWalk : public WalkwayTable, public ::testing::WithParamInterface<TableCase> {};

TEST_P(KnownWalk, TableMatchesTheGaitWithinAPitchAndAFrame) {
    const Gait& g = GetParam().gait;
    auto t = Compute(g);
    ASSERT_EQ(t->res->nbFullFeet, g.Steps);
    const TSpacioTempGrid grid = SpacioTempGrid(t->res.get());
    const double ms = 1000.0 / g.Freq, pitch = g.Pitch;
    const double step = g.StepFrames() * ms, stance = g.StanceFrames() * ms;
    EXPECT_EQ(grid[0][1], "Gauche");
    EXPECT_EQ(grid[0][2], "Droit");
    EXPECT_EQ(grid[1][0], " Durée du Pas (ms)");
    EXPECT_EQ(grid[8][0], " Longueur du Pas (mm)");
    // Column 1 is the left foot whichever foot lands first; the first foot's cycle needs three
    // footprints, the other foot's four.
    for (int col = 1; col <= 2; ++col) {
        SCOPED_TRACE(col);
        const bool left = col == 1;
        const bool first = left == g.FirstLeft;
        const bool ownCycle = g.Steps >= (first ? 3 : 4), otherCycle = g.Steps >= (first ? 4 : 3);
        const bool ownStep = first || g.Steps >= 3;
        const auto check = [&](bool known, int row, double expected, double tolerance) {
            SCOPED_TRACE(row);
            if (known)
                EXPECT_NEAR(Cell(grid, row, col), expected, tolerance);
            else
                EXPECT_TRUE(grid[std::size_t(row)][std::size_t(col)].isEmpty());
        };
        check(ownStep, 1, step, ms);
        check(ownCycle, 2, 2 * step, 2 * ms);
        check(otherCycle, 3, 2 * step - stance, 2 * ms);
        check(ownCycle, 4, 2 * (stance - step), 2 * ms);
        check(ownCycle, 5, 2 * step - stance, 2 * ms);
        check(ownCycle, 6, 2 * step + stance, 2 * ms);
        check(ownStep, 8, g.StepLength, pitch);
        check(ownCycle, 9, 2 * g.StepLength, pitch);
    }
    EXPECT_TRUE(grid[7][1].isEmpty() && grid[7][2].isEmpty());
    // The angle columns take the first footprint of each side.
    const int leftPrint = g.FirstLeft ? 0 : 1;
    EXPECT_EQ(grid[10][1], QString::asprintf("%3.1f", t->res->angle[std::size_t(leftPrint)]));
    EXPECT_EQ(grid[10][2], QString::asprintf("%3.1f", t->res->angle[std::size_t(1 - leftPrint)]));
}

const TableCase kWalks[] = {
    {"Walkway192LeftFirst", Walk(192, 4, true, 380, 110)},
    {"Walkway192RightFirst", Walk(192, 4, false, 360, 100)},
    {"Walkway128ThreeFootprints", Walk(128, 3, true, 330, 105)},
    {"Walkway128RightFirstTwoFootprints", Walk(128, 2, false, 400, 90)},
};
INSTANTIATE_TEST_SUITE_P(Walks, KnownWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WalkwayTable, NormalAdultWalkGivesPublishedValues) {
    // A normal adult: 0.61 m steps at 112 steps a minute, three footprints on the long walkway.
    Gait g = Walk(192, 3, true, 610, 112);
    g.FirstHeel = 10;
    g.FootLength = 240;
    auto t = Compute(g);
    ASSERT_EQ(t->res->nbFullFeet, 3);
    EXPECT_GE(t->res->cadence, 100);
    EXPECT_LE(t->res->cadence, 120);
    const TSpacioTempGrid grid = SpacioTempGrid(t->res.get());
    EXPECT_GE(Cell(grid, 8, 1), 600);
    EXPECT_LE(Cell(grid, 8, 1), 800);
    EXPECT_GE(Cell(grid, 8, 2), 600);
    EXPECT_LE(Cell(grid, 8, 2), 800);
    EXPECT_NEAR(60000.0 / Cell(grid, 1, 1), 112, 3);
}

TEST_F(WalkwayTable, ImperialLengthsReadInWholeInches) {
    InitMetrique(1, 0);
    auto t = Compute(Walk(192, 4, true, 380, 110));
    const TSpacioTempGrid grid = SpacioTempGrid(t->res.get());
    EXPECT_TRUE(grid[8][0].contains(Msg_UnitPathLen));
    EXPECT_NE(Msg_UnitPathLen, "mm");
    EXPECT_NEAR(Cell(grid, 8, 1), 380 * CoeffPathLen, 1 + 7.8 * CoeffPathLen);
    InitMetrique(0, 0);
}

TEST_F(WalkwayTable, PassWithoutFootprintShowsOnlyLabels) {
    Gait g = Walk(192, 0, true, 380, 110);
    g.Frames = 40;
    auto t = Compute(g);
    const TSpacioTempGrid grid = SpacioTempGrid(t->res.get());
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_TRUE(grid[std::size_t(r)][std::size_t(c)].isEmpty()) << r << "," << c;
    EXPECT_EQ(SpacioTempGrid(nullptr)[1][1], QString());
}

// ---- Per-foot results and curves ---------------------------------------------------------------

TEST_F(WalkwayTable, RightFirstPassFeedsTheRightFootFirst) {
    const Gait g = Walk(192, 4, false, 380, 110);
    auto t = Compute(g);
    const TWalkResults w = FillResTrack(t->list, *t->max, *t->res, 70);
    ASSERT_EQ(w.nbFullFeet, 4);
    EXPECT_EQ(w.firstFoot, tfRight);
    EXPECT_EQ(WalkFootIcons(w.firstFoot), (std::array<TFoot, 3>{tfRight, tfLeft, tfRight}));
    // The first contact's images are in the right-foot array only.
    const int s0 = t->res->startImg[0];
    EXPECT_GT(w.lstMes[1][std::size_t(s0 + 1)].Surface, 0);
    EXPECT_EQ(w.lstMes[0][std::size_t(s0 + 1)].Surface, 0);
    // Entry k of footprint 0 is image startImg + k - 1; the force is surface x mean pressure.
    const TResultGlo& e = w.resFoot[0][2];
    EXPECT_EQ(e.Surface, w.lstMes[1][std::size_t(s0 + 1)].Surface);
    EXPECT_NEAR(e.Force, e.Surface * e.Average * 0.09807 / 10, 1e-3);
    EXPECT_GT(w.ForceMax, 0);
    // The same results from the recording alone.
    const TWalkResults again = FillResTrack(t->list, 70);
    EXPECT_EQ(again.resFoot.size(), w.resFoot.size());
    EXPECT_EQ(again.ForceMax, w.ForceMax);
}

// The body weight the per-foot forces are scaled to. A pass with whole steps: over a step in
// its middle (from the second footprint's strike to the third's) the feet's mean force is the
// weight, steady walking neither rising nor sinking. A pass of one footprint has no step: its
// image of largest load carries the weight.
TEST_F(WalkwayTable, ForcesCarryTheWeightOverAStep) {
    constexpr int kPoids = 70;
    const double weight = kPoids * 0.09807 * 100; // N: kg x 1000 g x 0.09807 / 10 (ForceNewtons)
    const struct {
        const char* name;
        Gait gait;
    } cases[] = {
        {"four footprints, left first", Walk(192, 4, true, 380, 110)},
        {"three footprints, right first", Walk(128, 3, false, 330, 105)},
        {"four footprints, a long double support", Walk(192, 4, true, 360, 100, 1.35f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Compute(c.gait);
        ASSERT_GE(t->res->nbFullFeet, 3);
        const TWalkResults w = FillResTrack(t->list, *t->max, *t->res, kPoids);
        const int s1 = t->res->startImg[1], s2 = t->res->startImg[2];
        ASSERT_GT(s2, s1);
        double sum = 0;
        for (int img = s1; img < s2; ++img)
            sum += w.lstMes[0][std::size_t(img)].Force + w.lstMes[1][std::size_t(img)].Force;
        EXPECT_NEAR(sum / (s2 - s1), weight, 0.02 * weight);
    }
    // One footprint: its highest force is the weight.
    auto t = Compute(Walk(192, 1, true, 380, 110));
    ASSERT_EQ(t->res->nbFullFeet, 1);
    const TWalkResults w = FillResTrack(t->list, *t->max, *t->res, kPoids);
    EXPECT_NEAR(w.ForceMax, weight, 0.001 * weight);
}

TEST_F(WalkwayTable, GridLeavesColumnsWithoutFootprintEmpty) {
    auto t = Compute(Walk(128, 2, true, 400, 100));
    const TWalkResults w = FillResTrack(t->list, *t->max, *t->res, 70);
    const auto grid = WalkResultsGrid(w);
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(grid[std::size_t(r)][0].isEmpty());
        EXPECT_FALSE(grid[std::size_t(r)][1].isEmpty());
        EXPECT_TRUE(grid[std::size_t(r)][2].isEmpty());
    }
    EXPECT_EQ(grid[0][0], QString::asprintf("%3.0f", double(w.resFoot[0][0].Surface)));
}

TEST_F(WalkwayTable, CurvesOfForcesInPercentAndNoSumOfPressures) {
    auto t = Compute(Walk(192, 4, true, 380, 110));
    const TWalkResults w = FillResTrack(t->list, *t->max, *t->res, 70);
    const TCurveData forces = WalkCurves(0, w, 200, {});
    ASSERT_EQ(forces.series.size(), 3u);
    double top = 0;
    for (int i = 0; i < 2; ++i)
        for (const QPointF& p : forces.series[std::size_t(i)].points)
            top = std::max(top, p.y());
    EXPECT_NEAR(top, 100, 1e-3);
    EXPECT_EQ(forces.series[0].points.size(), std::size_t(t->list.Count()));
    EXPECT_EQ(forces.series[0].points[4].x(), 5);
    for (int kind : {2, 3})
        EXPECT_EQ(WalkCurves(kind, w, 200, {}).series.size(), 2u);
    // In time: image j at j x 1000 / frame rate.
    TWalkCurveOptions o;
    o.Images = false;
    EXPECT_EQ(WalkCurves(1, w, 200, o).series[0].points[4].x(), 25);
    // Without any force the force curves stay at 0.
    TWalkResults none = w;
    none.ForceMax = 0;
    const TCurveData flat = WalkCurves(0, none, 200, {});
    for (const QPointF& p : flat.series[0].points)
        EXPECT_EQ(p.y(), 0);
}

TEST_F(WalkwayTable, ConvertedFootprintsGoToTheirSides) {
    auto t = Compute(Walk(192, 4, true, 380, 110));
    const int N = t->max->NbrCptY;
    // Footprints 1 and 3 of a left-first pass are both right feet: the first takes the right
    // recording, the second the left one.
    TDynFeet feet = FootprintsToDyn(*t->res, 1, 3, N, 7.8f, 7.8f);
    ASSERT_EQ(feet.Right.Count(), t->res->SampleFoot[1]->Count());
    ASSERT_EQ(feet.Left.Count(), t->res->SampleFoot[3]->Count());
    EXPECT_EQ(feet.Right[0].NbrCptX, N);
    EXPECT_EQ(feet.Right[0].NbrCptY, N);
    // The footprint sits top-left; its cells are copied, the rest stays empty.
    const TSample& src = (*t->res->SampleFoot[1])[5];
    const TSample& dst = feet.Right[5];
    for (int y = 0; y < std::min<int>(src.NbrCptY, N); ++y)
        for (int x = 0; x < std::min<int>(src.NbrCptX, N); ++x)
            ASSERT_EQ(dst.Buffer[std::size_t(x + y * N)], src.Buffer[std::size_t(x + y * src.NbrCptX)]);
    // The same footprint twice fills both sides with it.
    TDynFeet same = FootprintsToDyn(*t->res, 0, 0, N, 7.8f, 7.8f);
    EXPECT_EQ(same.Left.Count(), same.Right.Count());
    EXPECT_GT(same.Left.Count(), 0);
}

// ---- The spatio-temporal window ----------------------------------------------------------------

TEST_F(WalkwayTable, WindowFillsItsGridsFromTheWalkwayMeasurementsOfTheSet) {
    auto walk = [](int steps) {
        auto a = std::make_unique<TAcqTrack>();
        a->SampleList = gaitfixture::record(Walk(192, steps, true, 380, 110));
        a->SampleMax = a->SampleList.ComputeMax();
        a->Res = std::make_unique<TResTrack>(a->SampleList, *a->SampleMax);
        a->Res->Calculate();
        return a;
    };
    const auto w2 = walk(4), w3 = walk(3), w5 = walk(2);
    TAcqDynamique dyn;
    TAcqPosturo post;
    const std::vector<TSpacioSource> set = {{&dyn, "A", "01/01/2026", "10:00"},
                                            {w2.get(), "B", "02/01/2026", "11:00"},
                                            {w3.get(), "C", "03/01/2026", "12:00"},
                                            {&post, "D", "04/01/2026", "13:00"},
                                            {w5.get(), "E", "05/01/2026", "14:00"}};
    TfmSpacioTemp window;
    EXPECT_EQ(window.ShowModal(-1, set), 0);
    EXPECT_EQ(window.Filled, 2); // child 5 is not visited
    EXPECT_EQ(window.Label[0]->text(), "2 : B - 02/01/2026 - 11:00");
    EXPECT_EQ(window.Label[1]->text(), "3 : C - 03/01/2026 - 12:00");
    EXPECT_EQ(window.Grids[0], SpacioTempGrid(w2->Res.get()));
    EXPECT_EQ(window.Grids[1], SpacioTempGrid(w3->Res.get()));
    EXPECT_EQ(window.sg[0]->item(1, 1)->text(), window.Grids[0][1][1]);
    EXPECT_TRUE(window.Grids[2][1][1].isEmpty());

    // Three walkway measurements: two by two with grid 4 empty.
    TfmSpacioTemp three;
    three.ShowModal(-1, {set[1], set[2], set[4]});
    EXPECT_EQ(three.Filled, 3);
    EXPECT_GT(three.height(), 2 * three.Panel[0]->sizeHint().height());
    EXPECT_FALSE(three.Panel[3]->isHidden());
    EXPECT_TRUE(three.Grids[3][1][1].isEmpty());
}

// ---- The screen on a stored measurement ---------------------------------------------------------

class WalkwayScreen : public DatabaseFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        DatabaseFixture::SetUp();
        F_Data = data.get();
        palette = std::make_unique<PaletteOwner>();
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Paul"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 1)}, {"POIDS", 75}});
        gTblAcquisition = data->tMes.get();
        AnalysesPorts = {}; // none of the other views is there
        rig.Make(*data, errors, [this](TfmAnalyse& h) {
            screen = new TfmAnaMrvx(h, OpenMeasurement(), h.Screens);
            h.AddScreen(screen);
        });
    }
    void TearDown() override {
        AnalysesPorts = {};
        rig.Release();
        F_Data = nullptr;
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
    }
    QVariant SaveWalk(const Gait& g, int plate) {
        return walkway_fixture::SaveWalkway(*data, g, plate, "Marche pieds nus");
    }
    void Open() {
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
    }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    THostRig rig{host, load};
    TfmAnaMrvx* screen = nullptr;
    QStringList errors;
};

TEST_F(WalkwayScreen, StoredPassOpensWithItsResultsCurvesAndPictures) {
    const Gait g = Walk(192, 4, false, 380, 110);
    SaveWalk(g, kWalkway192);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), screen);
    ASSERT_TRUE(screen->HasMeasurement());
    EXPECT_EQ(host->CurAcq, taMarvex);
    EXPECT_EQ(screen->ed_Note->toPlainText(), "Marche pieds nus");
    // What it shows is the model's, read back from the stored payload.
    ASSERT_TRUE(OpenMeasurement().Walkway() && OpenMeasurement().Walkway()->Res);
    const TWalkResults w = FillResTrack(OpenMeasurement().Walkway()->SampleList, 75);
    EXPECT_EQ(screen->View.Grid, WalkResultsGrid(w));
    // Every per-image value the same as recomputed from the frames alone.
    ASSERT_EQ(screen->View.Results.resFoot.size(), w.resFoot.size());
    for (std::size_t k = 0; k < w.resFoot.size(); ++k) {
        ASSERT_EQ(screen->View.Results.resFoot[k].size(), w.resFoot[k].size()) << k;
        for (std::size_t i = 0; i < w.resFoot[k].size(); ++i) {
            const TResultGlo &got = screen->View.Results.resFoot[k][i], &want = w.resFoot[k][i];
            EXPECT_EQ(got.Surface, want.Surface) << k << "," << i;
            EXPECT_EQ(got.Average, want.Average) << k << "," << i;
            EXPECT_EQ(got.Maximum, want.Maximum) << k << "," << i;
            EXPECT_EQ(got.Force, want.Force) << k << "," << i;
        }
    }
    EXPECT_EQ(screen->View.Results.ForceMax, w.ForceMax);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(screen->sgResults->item(0, c + 1)->text(), WalkResultsGrid(w)[0][std::size_t(c)]);
    EXPECT_EQ(screen->T_Cadence->text(), WalkCadenceText(OpenMeasurement().Walkway()->Res->cadence));
    EXPECT_EQ(screen->Icons[0]->text(), "D");
    EXPECT_EQ(screen->Icons[1]->text(), "G");
    EXPECT_EQ(screen->View.Curves.series.size(), 3u);
    screen->cbGraph->setCurrentIndex(3);
    EXPECT_EQ(screen->View.Curves.series.size(), 2u);
    EXPECT_FALSE(screen->View.TimeDiagram.isNull());
    // The buttons of views that are not there stay disabled; the host's convert button follows
    // the conversion service.
    EXPECT_FALSE(screen->B_Butterfly->isEnabled());
    EXPECT_FALSE(screen->B_Mosaique->isEnabled());
    AnalysesPorts = {};
    host->InitNavigation(taMarvex);
    EXPECT_FALSE(host->B_Convert->isEnabled());

    // The spatio-temporal window of the loaded pass equals the model's results.
    TfmSpacioTemp window;
    window.ShowModal(-1, {TSpacioSource{OpenMeasurement().Walkway(), {}, {}, {}}});
    EXPECT_EQ(window.Grids[0], SpacioTempGrid(OpenMeasurement().Walkway()->Res.get()));
    EXPECT_EQ(window.Grids[0][1][1].toInt(), OpenMeasurement().Walkway()->Res->stepTime[0]);

    // The global image and a frame, for a person to look at.
    screen->cbCalculs->setChecked(true);
    host->CurImage = host->NbImages + 1;
    host->Draw();
    QApplication::processEvents();
    EXPECT_FALSE(screen->Image1->Picture.isNull());
    screen->grab().save(GoldenFolder() + "/walkway_screen.png");
    host->CurImage = OpenMeasurement().Walkway()->Res->startImg[1] + 10;
    host->Draw();
    QApplication::processEvents();
    screen->grab().save(GoldenFolder() + "/walkway_screen_frame.png");
    // The accumulated contact-time view.
    host->popDureeClick(DrawModeTime);
    QApplication::processEvents();
    screen->grab().save(GoldenFolder() + "/walkway_screen_time.png");
    host->popNormalClick(DrawModeNormal);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(WalkwayScreen, GlobalImageIsStampedWithTheImageCount) {
    const Gait g = Walk(128, 3, true, 330, 105);
    SaveWalk(g, kWalkway128);
    Open();
    ASSERT_TRUE(screen->HasMeasurement());
    // Painted past the last frame: the maximum image with "G/N"; a frame with "k/N". The stamps
    // differ, so do the pictures of the global image and of the last frame's number.
    const int n = OpenMeasurement().Walkway()->SampleList.Count();
    QImage global(600, 200, QImage::Format_RGB32), last(600, 200, QImage::Format_RGB32);
    screen->ImagePaint(global, n + 1);
    screen->ImagePaint(last, n);
    EXPECT_NE(global, last);
    QImage again(600, 200, QImage::Format_RGB32);
    screen->ImagePaint(again, n + 5);
    EXPECT_EQ(global, again);
}

TEST_F(WalkwayScreen, EmptyWalkwayOpensWithoutFootprint) {
    Gait g = Walk(192, 0, true, 380, 110);
    g.Frames = 30;
    SaveWalk(g, kWalkway192);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), screen);
    host->Draw();
    QApplication::processEvents();
    for (const QPointF& p : screen->View.Curves.series[0].points)
        EXPECT_EQ(p.y(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(WalkwayScreen, TwoChosenFootprintsBecomeADynamicMeasurement) {
    SaveWalk(Walk(192, 4, true, 380, 110), kWalkway192);
    Open();
    std::vector<std::pair<int, int>> stored;
    AnalysesPorts.SaveAsDynamic = [&stored](TDynFeet& feet, int, const QString& note) {
        EXPECT_EQ(note, "Mesure extraite de ");
        stored.emplace_back(feet.Left.Count(), feet.Right.Count());
        return true;
    };
    host->InitNavigation(taMarvex);
    EXPECT_TRUE(host->B_Convert->isEnabled());
    // Fewer than two footprints: nothing.
    screen->ChooseFootprints = [](int) { return std::vector<int>{1}; };
    EXPECT_FALSE(screen->ConvertToDyn());
    EXPECT_TRUE(stored.empty());
    // The same footprint twice, or two footprints of one side: refused with a message.
    const struct {
        int p1, p2;
        const char* message;
    } refused[] = {
        {2, 2, kMsgSameFootprintTwice}, {1, 3, kMsgFootprintsSameSide}, {2, 0, kMsgFootprintsSameSide}};
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.p1 << ", " << c.p2);
        errors.clear();
        screen->ChooseFootprints = [c](int) { return std::vector<int>{c.p1, c.p2}; };
        EXPECT_FALSE(screen->ConvertToDyn());
        EXPECT_TRUE(stored.empty());
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(c.message)});
        ASSERT_TRUE(OpenMeasurement().Walkway()) << "the walkway measurement stays";
    }
    errors.clear();
    // Footprint 1 of a left-first pass is a right foot, footprint 2 a left one.
    screen->ChooseFootprints = [](int nb) {
        EXPECT_EQ(nb, 4);
        return std::vector<int>{1, 2};
    };
    const int left = OpenMeasurement().Walkway()->Res->SampleFoot[2]->Count(),
              right = OpenMeasurement().Walkway()->Res->SampleFoot[1]->Count();
    EXPECT_TRUE(screen->ConvertToDyn());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, left);
    EXPECT_EQ(stored[0].second, right);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

} // namespace

#include "model/resdyn.h"

#include "analysis/analysis_fixture.h"
#include "draw_fixture.h"
#include "gaitfixture.h"
#include "model/globals.h"
#include "recording_fixture.h"

#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/rounding.h"

#include <gtest/gtest.h>

using namespace rectest;

namespace {

// A step of `frames` frames, 16 x 16 cells of 10 mm: frame i loads a lateral column (4) at
// 100 and a medial column (11) at 50 on rows 12 - i .. 14 - i, so that the centre of
// pressure goes up the plate at X = (4 x 100 + 11 x 50) / 150, the path running along the rows.
TSampleList columnStep(int frames) {
    return recording(
        frames, 0, 50,
        [](int i, TSample& f) {
            fillRect(f, 4, 12 - i, 4, 14 - i, 100);
            fillRect(f, 11, 12 - i, 11, 14 - i, 50);
        },
        16, 16);
}

class ResDynTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        CoeffUnitSurface = 1;
        CoeffUnitPressure = 1;
        PhaseMarche = {20, 50, 30};
    }
    void TearDown() override {
        DrawTest::TearDown();
        CoeffUnitSurface = 0;
        CoeffUnitPressure = 0;
        PhaseMarche = {0, 0, 0};
    }
};

} // namespace

TEST_F(ResDynTest, PathsAndFrontRearMaxima) {
    // A spot moving up one row a frame; frame 2 without pressure.
    TSampleList list = recording(
        4, 0, 100,
        [](int i, TSample& f) {
            if (i == 2) return;
            spot(f, 3, 10 - i, 90);
            setCell(f, 4, 11 - i, 120); // the highest cell of the frame
        },
        8, 16);
    TSample mx;
    mx.SetBuffer(8, 16, 10, 10);
    setCell(mx, 6, 8, 200); // row 8 = 16 div 2 belongs to the front half
    setCell(mx, 2, 8, 200); // first of equal values (row by row) wins
    setCell(mx, 1, 9, 150); // rear half starts at row 9
    setCell(mx, 5, 15, 90);
    TResDyn r(list, tfLeft, &mx);
    ASSERT_EQ(r.CdPTotal.size(), 4u);
    EXPECT_EQ(r.CdPTotal[2], (TPointF{0, 0}));
    EXPECT_EQ(r.MaxTotal[2], (TPointF{0, 0}));
    EXPECT_EQ(r.MaxTotal[1], (TPointF{4, 10}));
    // Frame 0: (3, 10), (4, 10), (3, 11) at 90 and (4, 11) at 120.
    EXPECT_FLOAT_EQ(r.CdPTotal[0].X, 1380.0f / 390);
    EXPECT_FLOAT_EQ(r.CdPTotal[0].Y, 4110.0f / 390);
    EXPECT_EQ(r.MaxAv, 200);
    EXPECT_EQ(r.MaxAvXY, (TPoint{2, 8}));
    EXPECT_EQ(r.MaxArr, 150);
    EXPECT_EQ(r.MaxArrXY, (TPoint{1, 9}));
    EXPECT_EQ(r.RefFoot, tfLeft);
    EXPECT_TRUE(r.ResMedLat[cLateral].empty());
    ASSERT_NE(r.Zone, nullptr);
    EXPECT_EQ(r.Zone->RefSample, &mx);
    EXPECT_EQ(r.Zone->RefFoot, tfLeft);
}

// No frame, or a single frame (whose recording has no maximum image): empty results, and
// every later operation does nothing rather than fail.
TEST_F(ResDynTest, RecordingWithoutMaximumImageGivesEmptyResults) {
    for (int frames : {0, 1}) {
        SCOPED_TRACE(frames);
        TSampleList list = columnStep(frames);
        const std::unique_ptr<TSample> mx = list.ComputeMax();
        ASSERT_EQ(mx, nullptr);
        TResDyn r(list, tfRight, mx.get());
        EXPECT_TRUE(r.CdPTotal.empty());
        EXPECT_TRUE(r.MaxTotal.empty());
        EXPECT_EQ(r.Cpei, 0);
        EXPECT_EQ(r.MaxAv, 0);
        EXPECT_EQ(r.MaxArr, 0);
        EXPECT_EQ(r.Zone, nullptr);
        r.ComputeMedial(70, 1000, 0.5f);
        EXPECT_TRUE(r.ResMedLat[cLateral].empty());
        EXPECT_TRUE(r.ResMedLat[cMedial].empty());

        drawtest::Picture pic(100, 100, 0xFF000000);
        TSample img = drawtest::makeImage(16, 16, {{3, 3, 90}});
        const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(100, 100), &img);
        r.DrawLine(sdc, 10, true, clWhiteColor, tcCdp);
        r.DrawPhases(sdc, 2, 3, tdLeft);
        r.DrawMM(sdc, QStringLiteral("Ratio"));
        r.DrawMedial(sdc, img, false);
        EXPECT_EQ(r.GaitLineSide(tfRight, 3, 3), cLateral); // against (0, 0): side B
    }
}

// Side of the path: along the rows the column decides, along the columns the row; the
// nearest path point is the first of equally near ones, frames centred at X = 0 are ignored.
TEST_F(ResDynTest, GaitLineSideFollowsTheNearestPathPoint) {
    TSampleList vertical = recording(
        3, 0, 50,
        [](int i, TSample& f) {
            if (i == 1) return; // no pressure: centre (0, 0), ignored
            spot(f, 2 + 4 * (i / 2), 12 - 8 * (i / 2));
        },
        16, 16);
    // Path (2.5, 12.5) -> (6.5, 4.5): along the rows.
    const auto mx = vertical.ComputeMax();
    TResDyn r(vertical, tfLeft, mx.get());
    struct Case {
        float x, y;
        std::uint8_t left, right;
    } cases[] = {
        {2.0f, 13.0f, cLateral, cMedial},                                  // left of (2.5, 12.5)
        {3.0f, 13.0f, cMedial, cLateral}, {6.0f, 4.0f, cLateral, cMedial}, // left of (6.5, 4.5)
        {5.0f, 12.0f, cMedial, cLateral},                                  // right of the nearer first point
        {4.5f, 8.5f, cMedial, cLateral}, // as near to both: the first point decides
        {0.5f, 0.5f, cLateral, cMedial}, // the empty frame's (0, 0) is no path point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(r.GaitLineSide(tfLeft, c.x, c.y), c.left);
        EXPECT_EQ(r.GaitLineSide(tfRight, c.x, c.y), c.right);
    }
    // Along the columns the row decides.
    TSampleList horizontal = recording(
        2, 0, 50, [](int i, TSample& f) { spot(f, 2 + 8 * i, 6); }, 16, 16);
    const auto mh = horizontal.ComputeMax();
    TResDyn h(horizontal, tfLeft, mh.get());
    EXPECT_EQ(h.GaitLineSide(tfLeft, 3, 5), cLateral);
    EXPECT_EQ(h.GaitLineSide(tfLeft, 3, 8), cMedial);
}

// The sides kept for a picture's cells are GaitLineSide's, cell for cell, at every fineness a
// picture is drawn at: on a path with cells as near to two of its points, on steps of either foot on a plate,
// on every footprint of a walkway and of a treadmill (whose belt carries the path along the columns as well),
// and on a whole walkway recording (a path jumping from foot to foot, with empty frames between).
TEST_F(ResDynTest, SideMapIsGaitLineSideOfEveryCell) {
    struct Step {
        std::string name;
        const TResDyn* res;
    };
    std::vector<Step> steps;
    std::vector<std::unique_ptr<TSampleList>> lists;
    std::vector<std::unique_ptr<TSample>> maxima;
    std::vector<std::unique_ptr<TResDyn>> kept;
    const auto add = [&](const std::string& name, TSampleList list, TFoot foot) {
        lists.push_back(std::make_unique<TSampleList>(std::move(list)));
        maxima.push_back(lists.back()->ComputeMax());
        kept.push_back(std::make_unique<TResDyn>(*lists.back(), foot, maxima.back().get()));
        steps.push_back({name, kept.back().get()});
    };
    // Cells as near to two path points, whose sides differ: the first point decides.
    add("two points",
        recording(
            3, 0, 50, [](int i, TSample& f) { spot(f, 2 + 4 * (i / 2), 12 - 8 * (i / 2)); }, 16, 16),
        tfLeft);
    add("left step", stepRecording(60, 32, 48, tfLeft), tfLeft);
    add("right step", stepRecording(90, 40, 64, tfRight), tfRight);
    gaitfixture::Gait walkway;
    walkway.Steps = 3;
    add("whole walkway", gaitfixture::record(walkway), tfLeft);
    gaitfixture::Gait treadmill;
    treadmill.X = 128;
    treadmill.Steps = 4;
    treadmill.Cadence = 105;
    treadmill.FirstHeel = 720;
    treadmill.BeltMmPerFrame = 4.0f / 3.6f * 1000.0f / 200.0f;
    lists.push_back(std::make_unique<TSampleList>(gaitfixture::record(walkway)));
    maxima.push_back(lists.back()->ComputeMax());
    TResTrack track(*lists.back(), *maxima.back());
    track.Calculate();
    track.FillRectFoot();
    lists.push_back(std::make_unique<TSampleList>(gaitfixture::record(treadmill)));
    lists.back()->Freq = 200;
    TResRunning running(*lists.back());
    running.ComputePas(treadmill.BeltMmPerFrame);
    ASSERT_TRUE(running.ResPas);
    for (const auto& [name, t] : {std::pair{"walkway", &track}, std::pair{"treadmill", running.ResPas.get()}})
        for (std::size_t i = 0; i < t->ResDynFoot.size(); ++i)
            if (t->ResDynFoot[i])
                steps.push_back({name + (" footprint " + std::to_string(i)), t->ResDynFoot[i].get()});
    ASSERT_GE(steps.size(), 8u);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const TResDyn& r = *s.res;
        ASSERT_TRUE(r.RefSample && r.RefSample->Count() > 0);
        const int w = (*r.RefSample)[0].NbrCptX, h = (*r.RefSample)[0].NbrCptY;
        for (int fine : {1, 2, 4, 8}) {
            SCOPED_TRACE(fine);
            const std::vector<std::uint8_t>& map = r.SideMap(w * fine, h * fine, fine);
            ASSERT_EQ(map.size(), std::size_t(w * fine) * std::size_t(h * fine));
            int differ = 0, lateral = 0;
            for (int row = 0; row < h * fine; ++row)
                for (int col = 0; col < w * fine; ++col) {
                    const auto side = map[std::size_t(col) + std::size_t(row) * std::size_t(w * fine)];
                    differ +=
                        side != r.GaitLineSide(r.RefFoot, float(col) / float(fine), float(row) / float(fine));
                    lateral += side == cLateral;
                }
            EXPECT_EQ(differ, 0);
            EXPECT_GT(lateral, 0);
            EXPECT_LT(lateral, w * h * fine * fine);
        }
    }
}

// Mirror steps of the two feet: the same side at mirrored cells.
TEST_F(ResDynTest, MirrorStepsGiveMirroredSides) {
    const int w = 24, h = 40;
    TSampleList left = stepRecording(30, w, h, tfLeft), right = stepRecording(30, w, h, tfRight);
    const auto ml = left.ComputeMax(), mr = right.ComputeMax();
    TResDyn rl(left, tfLeft, ml.get()), rr(right, tfRight, mr.get());
    int lateral = 0, differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto a = rl.GaitLineSide(tfLeft, float(x), float(y));
            const auto b = rr.GaitLineSide(tfRight, float(w - 1 - x), float(y));
            differ += a != b;
            lateral += a == cLateral;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lateral, 0);
    EXPECT_LT(lateral, w * h);
}

// The CPEI of a step is measured on its maximum image moved to the foot's own half: a
// left step and its mirror image as a right step give the same index (to the rounding of
// the last hundredth: moving a print to the left edge and to the right edge leaves margins
// that differ by a column).
TEST_F(ResDynTest, CpeiOfMirrorStepsOnEitherSide) {
    const int w = 64, h = 40;
    TSampleList left = stepRecording(40, w, h, tfLeft), right = stepRecording(40, w, h, tfRight);
    const auto ml = left.ComputeMax(), mr = right.ComputeMax();
    TResDyn rl(left, tfLeft, ml.get()), rr(right, tfRight, mr.get());
    EXPECT_GT(rl.Cpei, 0);
    EXPECT_LT(rl.Cpei, 10000);
    EXPECT_NEAR(rl.Cpei, rr.Cpei, 1);
}

TEST_F(ResDynTest, ComputeMedialSplitsEveryFrameAndTheMaximumImage) {
    TSampleList list = columnStep(3);
    setCell(list[1], 11, 2, 5); // at CurFilter: not counted
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    const std::uint16_t kg = 70;
    const int SomMax = 1000;
    const float PoidsBin = 0.5f;
    r.ComputeMedial(kg, SomMax, PoidsBin);
    ASSERT_EQ(r.ResMedLat[cLateral].size(), 4u);
    ASSERT_EQ(r.ResMedLat[cMedial].size(), 4u);

    // By hand, pitch 10 mm: one cell is 1 cm²; rapportPoids = 70 x 100000 / 100 = 70000.
    // Frames: 3 cells a side. Maximum image: rows 10..14, 5 cells a side.
    struct Expect {
        int cells, value;
    };
    auto check = [&](const TResultGlo& g, Expect e) {
        const double S = e.cells, sum = double(e.cells) * e.value;
        EXPECT_FLOAT_EQ(g.Surface, float(S));
        EXPECT_FLOAT_EQ(g.Somme, float(sum * 70000 / SomMax));
        EXPECT_FLOAT_EQ(g.Maximum, float(e.value * 1000.0 * kg * e.cells / S / SomMax));
        EXPECT_FLOAT_EQ(g.Average, float(sum * PoidsBin / S * 1000));
        EXPECT_EQ(g.ActTime, 0.0f);
        EXPECT_EQ(g.Force, 0.0f);
    };
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        check(r.ResMedLat[cLateral][std::size_t(n)], {3, 100});
        check(r.ResMedLat[cMedial][std::size_t(n)], {3, 50});
    }
    check(r.ResMedLat[cLateral][3], {5, 100});
    check(r.ResMedLat[cMedial][3], {5, 50});

    // A right foot on the same path: the sides swap.
    TResDyn right(list, tfRight, mx.get());
    right.ComputeMedial(kg, SomMax, PoidsBin);
    check(right.ResMedLat[cMedial][0], {3, 100});

    // Without a body-weight sum nothing is computed.
    TResDyn none(list, tfLeft, mx.get());
    none.ComputeMedial(kg, 0, PoidsBin);
    EXPECT_TRUE(none.ResMedLat[cLateral].empty());
}

// The split of a realistic step counts each cell on the side GaitLineSide gives it.
TEST_F(ResDynTest, ComputeMedialAgreesWithGaitLineSide) {
    TSampleList list = stepRecording(25, 40, 40, tfRight);
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfRight, mx.get());
    r.ComputeMedial(80, 5000, 0.1f);
    for (int n : {3, 12, 24, 25}) {
        SCOPED_TRACE(n);
        const TSample& img = n < 25 ? list[n] : *mx;
        std::array<int, 3> count{}, sum{};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const std::uint8_t v = img.Buffer[std::size_t(x + 40 * y)];
                if (!AboveFilter(v)) continue;
                const auto k = r.GaitLineSide(tfRight, float(x), float(y));
                ++count[k];
                sum[k] += v;
            }
        const double rapportPoids = 80 * 100000.0 / (double(7.8f) * double(7.8f));
        for (int k : {cLateral, cMedial})
            EXPECT_FLOAT_EQ(r.ResMedLat[std::size_t(k)][std::size_t(n)].Somme,
                            float(sum[std::size_t(k)] * rapportPoids / 5000));
        // One cell is 0.6084 cm².
        EXPECT_FLOAT_EQ(r.ResMedLat[cLateral][std::size_t(n)].Surface,
                        float(vantri::RoundHalfEven(float(count[cLateral] * 7.8 * 7.8 / 100))));
        EXPECT_FLOAT_EQ(r.ResMedLat[cMedial][std::size_t(n)].Surface,
                        float(vantri::RoundHalfEven(float(count[cMedial] * 7.8 * 7.8 / 100))));
        EXPECT_GT(count[cLateral] + count[cMedial], 0);
    }
}

TEST_F(ResDynTest, ComputeMedialSideWithoutCellsIsZero) {
    TSampleList list = recording(
        3, 0, 50, [](int i, TSample& f) { fillRect(f, 4, 12 - i, 4, 14 - i, 100); }, 16, 16);
    // The path runs through column 4 itself: every cell has X - B.X = 0, side B (medial, left foot).
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    r.ComputeMedial(70, 1000, 0.5f);
    for (const TResultGlo& g : r.ResMedLat[cLateral]) {
        EXPECT_EQ(g.Surface, 0.0f);
        EXPECT_EQ(g.Somme, 0.0f);
        EXPECT_EQ(g.Maximum, 0.0f);
        EXPECT_EQ(g.Average, 0.0f);
    }
    EXPECT_FLOAT_EQ(r.ResMedLat[cMedial][0].Surface, 3.0f);
}

// The sides are kept per cell between calls; a new path (the frames turned and refreshed)
// must give new sides.
TEST_F(ResDynTest, RefreshRenewsTheSides) {
    TSampleList list = columnStep(3);
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    r.ComputeMedial(70, 1000, 0.5f);
    EXPECT_FLOAT_EQ(r.ResMedLat[cLateral][0].Somme, 300 * 70.0f);
    // Move the path to the right of both columns: every cell is now lateral (side A).
    TSampleList moved = recording(
        3, 0, 50,
        [](int i, TSample& f) {
            fillRect(f, 4, 12 - i, 4, 14 - i, 100);
            fillRect(f, 11, 12 - i, 11, 14 - i, 50);
            fillRect(f, 15, 12 - i, 15, 14 - i, 255);
        },
        16, 16);
    r.Refresh(moved);
    r.ComputeMedial(70, 1000, 0.5f);
    EXPECT_FLOAT_EQ(r.ResMedLat[cLateral][0].Somme, (300 + 150) * 70.0f);
    EXPECT_FLOAT_EQ(r.ResMedLat[cMedial][0].Somme, 255 * 3 * 70.0f);
}

// ---- Drawings ---------------------------------------------------------------------------------

TEST_F(ResDynTest, DrawLineSkipsMissingPointsAndMarksFrames) {
    // 16 x 16 cells on 160 x 160 pixels: a cell coordinate c maps to pixel 10c + 5.
    TSampleList list = recording(
        4, 0, 50,
        [](int i, TSample& f) {
            if (i != 2) spot(f, 2 + 3 * i, 2, 100);
        },
        16, 16);
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    drawtest::Picture pic(160, 160, 0xFF000000);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(160, 160), &list[0]);
    r.DrawLine(sdc, 10, true, clWhiteColor, tcCdp);
    const QImage& img = pic.done();
    const QRgb white = 0xFFFFFFFF, black = 0xFF000000;
    // Centres 2.5, 5.5, (missing), 11.5 on row 2.5: pixels 30, 60, 120 on row 30.
    EXPECT_EQ(img.pixel(30, 30), white);
    EXPECT_EQ(img.pixel(90, 30), white); // line 60 -> 120 across the missing frame
    EXPECT_EQ(img.pixel(5, 5), black);
    // Ticks of 7 pixels, rows 30 +- 0, at 60 and 120: the tick at 120 spans 117 .. 123.
    EXPECT_EQ(img.pixel(123, 30), white);
    EXPECT_EQ(img.pixel(124, 30), black);
    EXPECT_EQ(img.pixel(120, 31), black);
}

TEST_F(ResDynTest, DrawLineStopsAtTheFrameAsked) {
    TSampleList list = recording(
        3, 0, 50, [](int i, TSample& f) { spot(f, 2, 2 + 5 * i, 100); }, 16, 16);
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    drawtest::Picture pic(160, 160, 0xFF000000);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(160, 160), &list[0]);
    r.DrawLine(sdc, 2, false, clWhiteColor, tcMax);
    // Maxima (2, 2), (2, 7), (2, 12): pixels (25, 25), (25, 75), (25, 125); only the first line.
    EXPECT_EQ(pic.at(25, 50), 0xFFFFFFFFu);
    EXPECT_EQ(pic.at(25, 100), 0xFF000000u);
}

TEST_F(ResDynTest, DrawPhasesScaleAndBars) {
    // A 10-frame step at 100 Hz going up column 3, from row 14 to row 1.
    TSampleList list = recording(
        10, 0, 100,
        [](int i, TSample& f) {
            const int row = 14 - (13 * i) / 9;
            fillRect(f, 3, row, 3, row, 200);
        },
        16, 16);
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    const QRgb gait = color(clGaitLine);
    const QRgb phase[3] = {ColorToRgb(pal().ColorPhases[0]), ColorToRgb(pal().ColorPhases[1]),
                           ColorToRgb(pal().ColorPhases[2])};
    // Without phase boundaries: the default shares 20/50/30 % of the path's height.
    {
        drawtest::Picture pic(160, 160, 0xFF000000);
        r.DrawPhases(SampleDrawContext::Create(pic.canvas.get(), QSize(160, 160), &list[0]), 0, 0, tdLeft);
        const QImage& img = pic.done();
        const int Y0 = 145, Y1 = 15, J = Y0 - Y1;         // rows 14 and 1
        EXPECT_EQ(img.pixel(25, Y0) | 0xFF000000u, gait); // line towards the scale
        EXPECT_EQ(img.pixel(21, Y0) | 0xFF000000u, gait); // arrow tip
        EXPECT_EQ(img.pixel(21, Y0 - 4) | 0xFF000000u, 0xFF000000u);
        EXPECT_EQ(img.pixel(28, Y0 - 4) | 0xFF000000u, gait);
        const int c1 = Y0 - 20 * J / 100, c2 = Y0 - 70 * J / 100; // 26 and 91 exactly
        EXPECT_EQ(img.pixel(15, (Y0 + c1) / 2 - 3) | 0xFF000000u, phase[0]);
        EXPECT_EQ(img.pixel(15, (c1 + c2) / 2) | 0xFF000000u, phase[1]);
        EXPECT_EQ(img.pixel(15, (c2 + Y1) / 2) | 0xFF000000u, phase[2]);
        EXPECT_EQ(img.pixel(15, c1 + 2) | 0xFF000000u, gait); // tick at the first boundary
        EXPECT_EQ(img.pixel(9, (c1 + c2) / 2) | 0xFF000000u, 0xFF000000u);
    }
    // With both boundaries the bars run between the path rows of the boundary frames.
    {
        drawtest::Picture pic(160, 160, 0xFF000000);
        r.DrawPhases(SampleDrawContext::Create(pic.canvas.get(), QSize(160, 160), &list[0]), 4, 7, tdLeft);
        const QImage& img = pic.done();
        const int y3 = 10 * (14 - 13 * 3 / 9) + 5, y6 = 10 * (14 - 13 * 6 / 9) + 5;
        EXPECT_EQ(img.pixel(15, (145 + y3) / 2) | 0xFF000000u, phase[0]);
        EXPECT_EQ(img.pixel(15, (y3 + y6) / 2) | 0xFF000000u, phase[1]);
        EXPECT_EQ(img.pixel(15, y6 - 3) | 0xFF000000u, phase[2]);
    }
}

TEST_F(ResDynTest, DrawPhasesLeavesAWideStepAlone) {
    TSampleList list = recording(
        2, 0, 100, [](int i, TSample& f) { spot(f, 1 + 12 * i, 8, 200); }, 16, 16);
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    drawtest::Picture pic(320, 320, 0xFF000000); // 20 pixels a cell: 12 cells = 240 pixels
    r.DrawPhases(SampleDrawContext::Create(pic.canvas.get(), QSize(320, 320), &list[0]), 0, 0, tdLeft);
    EXPECT_EQ(pic.at(15, 182), color(clGaitLine)) << "240 pixels apart: drawn";
    drawtest::Picture wide(400, 400, 0xFF000000); // 25 pixels a cell: 300 pixels
    r.DrawPhases(SampleDrawContext::Create(wide.canvas.get(), QSize(400, 400), &list[0]), 0, 0, tdLeft);
    const QImage& img = wide.done();
    for (int y = 0; y < 400; y += 5)
        ASSERT_EQ(img.pixel(15, y) | 0xFF000000u, 0xFF000000u);
}

TEST_F(ResDynTest, DrawMMBannerColour) {
    struct Case {
        std::uint8_t front, rear;
        QRgb banner;
    } cases[] = {
        {150, 100, 0xFF008000u}, // under twice the rear: green
        {200, 100, 0xFF800000u}, // twice the rear: maroon
        {200, 0, 0xFF800000u},   // no rear maximum: maroon, no ratio
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.front));
        TSampleList list = recording(
            2, 0, 100, [](int, TSample& f) { spot(f, 5, 9, 50); }, 16, 16);
        TSample mx = drawtest::makeImage(16, 16, {{3, 2, c.front}, {6, 12, c.rear}});
        mx.DimCptX = mx.DimCptY = 10;
        TResDyn r(list, tfLeft, &mx);
        drawtest::Picture pic(160, 160, 0xFF000000);
        r.DrawMM(SampleDrawContext::Create(pic.canvas.get(), QSize(160, 160), &mx), QStringLiteral("Ratio"));
        const QImage& img = pic.done();
        EXPECT_EQ(img.pixel(0, 0) | 0xFF000000u, c.banner);
        EXPECT_EQ(img.pixel(159, 19) | 0xFF000000u, c.banner);
        EXPECT_EQ(img.pixel(80, 20) | 0xFF000000u, 0xFF000000u);
    }
}

TEST_F(ResDynTest, DrawMedialColoursCellsBySide) {
    TSampleList list = columnStep(3);
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    TSample img = drawtest::makeImage(16, 16, {{4, 12, 100}, {11, 12, 5}, {11, 13, 4}});
    swCarre = true;
    swDimMax = true;
    drawtest::Picture pic(160, 160, 0xFF123456);
    r.DrawMedial(SampleDrawContext::Create(pic.canvas.get(), QSize(160, 160), &img), img, false);
    const QImage& out = pic.done();
    // Cell centres at 10c + 5 (rounded from (10 + 1) / 2 + 10c); full-size squares.
    EXPECT_EQ(out.pixel(45, 125) | 0xFF000000u, ColorToRgb(0xC0C0C0));  // lateral
    EXPECT_EQ(out.pixel(116, 125) | 0xFF000000u, ColorToRgb(0x0295FF)); // at CurFilter: drawn, medial
    EXPECT_EQ(out.pixel(116, 135) | 0xFF000000u, color(clColorBack));   // under CurFilter
}

TEST_F(ResDynTest, DrawMedialRefinedGridUsesFractionalPositions) {
    TSampleList list = columnStep(3);
    const auto mx = list.ComputeMax();
    TResDyn r(list, tfLeft, mx.get());
    TSample img = drawtest::makeImage(16, 16);
    fillRect(img, 4, 10, 11, 14, 200);
    DrawRes = 2;
    swCarre = true;
    swDimMax = true;
    drawtest::Picture pic(320, 320, 0xFF000000);
    r.DrawMedial(SampleDrawContext::Create(pic.canvas.get(), QSize(320, 320), &img), img, true);
    const QImage& out = pic.done();
    // Refined cells of 10 pixels; the path lies at column 6.33, refined column 12.67: refined
    // column 12 (x = 125) is lateral, 13 (x = 135) medial.
    EXPECT_EQ(out.pixel(125, 245) | 0xFF000000u, ColorToRgb(0xC0C0C0));
    EXPECT_EQ(out.pixel(135, 245) | 0xFF000000u, ColorToRgb(0x0295FF));
}

// ---- Frames without load --------------------------------------------------------------------

namespace {

// A step of the real MUN104 template rolling from heel to toes on a 48 x 48 plate of 8.33 mm
// (400 mm), as the plates record it: `lead` frames without load before the heel lands and
// `tail` after the toes leave; the right foot is the left one mirrored.
TSampleList plateStep(bool right, int lead, int stance, int tail) {
    analysis_fixture::TStepLayout at;
    at.pitch = 400.0f / 48;
    TSampleList list;
    list.Freq = 100;
    list.ID_Plate = 1548;
    for (int i = 0; i < lead + stance + tail; ++i) {
        const int k = i - lead;
        if (k < 0 || k >= stance) {
            list.Add(blankFrame(at.cols, at.rows, at.pitch, at.pitch));
            continue;
        }
        list.Add(std::make_unique<TSample>(analysis_fixture::RollingStepFrame(k, stance, at, right)));
    }
    return list;
}

} // namespace

// A frame without load has no centre of pressure: the step's path, its CPEI and its gait line
// are those of the loaded frames, so two mirrored feet give the same CPEI whatever the empty
// frames around the contact, and no line is drawn from the picture's corner.
TEST_F(ResDynTest, FramesWithoutLoadHaveNoCentreOfPressure) {
    std::array<std::int32_t, 2> cpei{};
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        const TFoot foot = right ? tfRight : tfLeft;
        TSampleList alone = plateStep(right, 0, 60, 0), landed = plateStep(right, 20, 60, 20);
        const auto ma = alone.ComputeMax(), ml = landed.ComputeMax();
        TResDyn ra(alone, foot, ma.get()), rl(landed, foot, ml.get());
        ASSERT_EQ(rl.CdPTotal.size(), 100u);
        EXPECT_FALSE(HasCdp(rl.CdPTotal[0]));
        EXPECT_FALSE(HasCdp(rl.CdPTotal[99]));
        EXPECT_EQ(rl.CdPTotal[20], ra.CdPTotal[0]);
        EXPECT_EQ(rl.Cpei, ra.Cpei) << "the empty frames change nothing";
        EXPECT_GT(rl.Cpei, -2530);
        EXPECT_LT(rl.Cpei, 4220);
        cpei[right ? 1 : 0] = rl.Cpei;

        const QSize size(480, 480);
        drawtest::Picture pic(size.width(), size.height(), 0xFF000000);
        const auto sdc = SampleDrawContext::Create(pic.canvas.get(), size, &landed[0]);
        rl.DrawLine(sdc, landed.Count(), true, clWhiteColor, tcCdp);
        const QImage& img = pic.done();
        int corner = 0, drawn = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                if (img.pixel(x, y) != 0xFFFFFFFF) continue;
                ++drawn;
                corner += x < 60 && y < 60;
            }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(corner, 0) << "a line from the picture's corner";
    }
    EXPECT_NEAR(cpei[0], cpei[1], 1) << "mirrored feet";
}

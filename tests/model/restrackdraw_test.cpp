// Drawings of the walkway and treadmill results: geometry and colours of the pixels.
#include "draw_fixture.h"
#include "gaitfixture.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/settings.h"

#include <gtest/gtest.h>

namespace {

using drawtest::Picture;

constexpr QRgb kFill = 0xFF808080;
const QRgb kOrange = ColorToRgb(clTrackOrange);
const QRgb kRed = ColorToRgb(clTrackLeft);
const QRgb kRight = ColorToRgb(clTrackRight);
const QRgb kPurple = ColorToRgb(clTrackSupport);
const QRgb kGreen = 0xFF00FF00;

struct WalkBox {
    int x0, y0, x1, y1, first, last;
};

// A 192 x 64 walkway of `frames` frames at 100 Hz with rectangular footprints.
TSampleList walkway(int frames, std::initializer_list<WalkBox> boxes) {
    TSampleList l;
    l.Freq = 100;
    for (int f = 0; f < frames; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(192, 64, 8.0f, 8.0f);
        for (const WalkBox& b : boxes)
            if (f >= b.first && f <= b.last)
                for (int y = b.y0; y <= b.y1; ++y)
                    for (int x = b.x0; x <= b.x1; ++x)
                        s->Buffer[std::size_t(x + y * 192)] = 100;
        l.Add(std::move(s));
    }
    return l;
}

// Three footprints, left - right - left: contacts (frames) 1-6, 5-10, 9-14 of 16.
TSampleList threeSteps(bool firstLeft = true, bool running = false) {
    const int a0 = firstLeft ? 10 : 40, b0 = firstLeft ? 40 : 10;
    const int bFirst = running ? 8 : 5, bLast = running ? 9 : 10;
    return walkway(16, {{20, a0, 50, a0 + 10, 1, 6},
                        {80, b0, 110, b0 + 10, bFirst, bLast},
                        {140, a0, 170, a0 + 10, 11, 14}});
}

struct Results {
    TSampleList list;
    std::unique_ptr<TSample> max;
    std::unique_ptr<TResTrack> res;
};

std::unique_ptr<Results> results(TSampleList l) {
    auto r = std::make_unique<Results>();
    r->list = std::move(l);
    r->max = r->list.ComputeMax();
    r->res = std::make_unique<TResTrack>(r->list, *r->max);
    r->res->Calculate();
    r->res->FillRectFoot();
    return r;
}

class TrackDrawTest : public drawtest::DrawTest {};

// 384 x 128 pixels for 192 x 64 cells: a cell v maps to pixel 2v + 1.
SampleDrawContext context(Picture& pic, const TSample& ref) {
    return SampleDrawContext::Create(pic.canvas.get(), QSize(384, 128), &ref);
}

TEST_F(TrackDrawTest, FootprintRectangles) {
    auto r = results(threeSteps());
    ASSERT_EQ(r->res->nbFullFeet, 3);
    Picture pic(384, 128, kFill);
    r->res->DrawRect(context(pic, *r->max));
    const QImage& img = pic.done();
    // Footprint 0: columns 20..50, rows 10..20 -> pixels 41..101 x 21..41, 2 pixels wide.
    EXPECT_EQ(img.pixel(70, 21), kOrange);
    EXPECT_EQ(img.pixel(41, 30), kOrange);
    EXPECT_EQ(img.pixel(101, 30), kOrange);
    EXPECT_EQ(img.pixel(70, 41), kOrange);
    EXPECT_EQ(img.pixel(70, 30), kFill);
    // Footprint 1 below the middle.
    EXPECT_EQ(img.pixel(161, 90), kOrange);
    EXPECT_EQ(img.pixel(140, 90), kFill);
}

struct ArrowCase {
    bool firstLeft;
    int stepY; // row of the step arrow; the stride arrow is 25 pixels lower
};

class Constructions : public TrackDrawTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Constructions, StepAndStrideArrowsAndColumnLines) {
    auto r = results(threeSteps(GetParam().firstLeft));
    ASSERT_EQ(r->res->nbFullFeet, 3);
    Picture pic(384, 128, kFill);
    r->res->DrawCalculs(context(pic, *r->max), 0, QStringLiteral("mm"), 0);
    const QImage& img = pic.done();
    const int y = GetParam().stepY;
    // Step: startFoot 20 -> 80 (pixels 41 -> 161); stride: 20 -> 140 (41 -> 281).
    EXPECT_EQ(img.pixel(120, y), kOrange);
    EXPECT_EQ(img.pixel(170, y), kFill);
    EXPECT_EQ(img.pixel(230, y + 25), kOrange);
    EXPECT_EQ(img.pixel(49, y - 5), kOrange); // arrow head
    // Dotted line over the whole height at each start and end: 3 on, 3 off.
    for (int x : {41, 101, 161, 221, 281, 341}) {
        EXPECT_EQ(img.pixel(x, 0), kOrange) << x;
        EXPECT_EQ(img.pixel(x, 2), kOrange) << x;
        EXPECT_EQ(img.pixel(x, 4), kFill) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(FirstFoot, Constructions,
                         ::testing::Values(ArrowCase{true, 64 + 20}, ArrowCase{false, 30}));

TEST_F(TrackDrawTest, ProgressionAngleLineAndBaseline) {
    auto r = results(threeSteps());
    float a = 0, alpha = 0, b = 0;
    ASSERT_EQ(r->res->CalcAngle2(1, a, alpha, b), 1);
    Picture pic(384, 128, kFill);
    r->res->DrawCalculs(context(pic, *r->max), 0, QStringLiteral("mm"), 0);
    const QImage& img = pic.done();
    // Baseline at mid-height from startFoot - 3 to endFoot + 3 of footprint 1 (77 .. 113).
    EXPECT_EQ(img.pixel(2 * 77 + 1, 64), kOrange);
    EXPECT_EQ(img.pixel(2 * 112 + 1, 64), kOrange);
    EXPECT_EQ(img.pixel(2 * 113 + 3, 64), kFill);
}

TEST_F(TrackDrawTest, ProgressionAngleTextUsesTheRunsDecimalSeparator) {
    // The angles are written with one decimal in the run's number format: between a run with
    // "." and one with "," only the angle texts change, in their row above the baseline.
    auto r = results(threeSteps());
    std::vector<QImage> images;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
        InitDecimalSeparator(locale);
        Picture pic(384, 128, kFill);
        r->res->DrawCalculs(context(pic, *r->max), 0, QStringLiteral("mm"), 0);
        images.push_back(pic.done().copy());
    }
    int changed = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 384; ++x)
            if (images[0].pixel(x, y) != images[1].pixel(x, y)) {
                ++changed;
                ASSERT_GE(y, 64 - 18) << x;
                ASSERT_LT(y, 64) << x;
            }
    EXPECT_GT(changed, 0);
}

TEST_F(TrackDrawTest, TrajectoryStopsAtTheFrameShown) {
    auto r = results(threeSteps());
    const TResTrack& t = *r->res;
    {
        // Fewer than two frames: nothing.
        Picture pic(384, 128, kFill);
        t.DrawLine(context(pic, *r->max), 1, true, 0x00FF00, tcCdp);
        const QImage& img = pic.done();
        for (int y = 0; y < 128; y += 3)
            for (int x = 0; x < 384; x += 3)
                ASSERT_EQ(img.pixel(x, y), kFill) << x << "," << y;
    }
    // Frame 3: footprint 0 is in contact, footprints 1 and 2 have not started; each shows the
    // first points of its path, at its centre, in red.
    Picture pic(384, 128, kFill);
    t.DrawLine(context(pic, *r->max), 3, false, 0x00FF00, tcCdp);
    const QImage& img = pic.done();
    EXPECT_EQ(img.pixel(2 * 35 + 1, 2 * 15 + 1), kRed);
    EXPECT_EQ(img.pixel(2 * 95 + 1, 2 * 45 + 1), kRed);
    EXPECT_EQ(img.pixel(2 * 155 + 1, 2 * 15 + 1), kRed);
}

// The centre-of-pressure line is drawn footprint by footprint: nothing of the line's colour on
// the floor between two footprints, though the walkway's whole centre of pressure crosses it
// while both feet are down (frames 5, 6, 9 and 10).
TEST_F(TrackDrawTest, CentreOfPressureLineStaysOnTheFootprints) {
    auto r = results(threeSteps());
    Picture pic(384, 128, kFill);
    r->res->DrawLine(context(pic, *r->max), 16, true, 0x00FF00, tcCdp);
    const QImage& img = pic.done();
    int onPrints = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 384; ++x) {
            if (img.pixel(x, y) != kGreen) continue;
            const int cx = (x - 1) / 2, cy = (y - 1) / 2; // the cell under the pixel
            bool inside = false;
            for (const TRect& f : r->res->rectFoot)
                inside = inside ||
                         (cx >= f.Left - 2 && cx <= f.Right + 2 && cy >= f.Top - 2 && cy <= f.Bottom + 2);
            ASSERT_TRUE(inside) << "line's colour at " << x << "," << y << " off the footprints";
            ++onPrints;
        }
    EXPECT_GT(onPrints, 0) << "the line's marks show beside the footprints' red paths";
}

TEST_F(TrackDrawTest, MaximumTrajectoryHasNoFootprintPaths) {
    // Frames 1 .. 6 hold footprint 0 only, whose highest cell is its first cell (20, 10);
    // a spot moving one column a frame makes the maxima move.
    TSampleList l = walkway(8, {{20, 10, 50, 20, 1, 6}});
    for (int f = 1; f <= 6; ++f)
        l.Get(f).Buffer[std::size_t(20 + 5 * f + 15 * 192)] = 200;
    auto r = results(std::move(l));
    Picture pic(384, 128, kFill);
    r->res->DrawLine(context(pic, *r->max), 8, true, 0x00FF00, tcMax);
    const QImage& img = pic.done();
    EXPECT_EQ(img.pixel(2 * 30 + 1, 31), kGreen);     // the line between the maxima of frames 1 and 2
    EXPECT_EQ(img.pixel(2 * 30 + 1, 31 - 3), kGreen); // tick
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 384; ++x)
            ASSERT_NE(img.pixel(x, y), kRed) << x << "," << y;
}

int countColour(const QImage& img, int x0, int y0, int x1, int y1, QRgb c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += (img.pixel(x, y) | 0xFF000000u) == c;
    return n;
}

// The chart of t over w x 100 pixels on a black background, with small texts so that the row
// labels stay left of x = 50.
QImage chart(const TResTrack& t, int w) {
    Picture pic(w, 100, kFill);
    pic.canvas->Font.setPixelSize(7);
    t.DrawTime(*pic.canvas, TRect{0, 0, w, 100}, 0, 0x000000);
    return pic.done();
}

TEST_F(TrackDrawTest, TimingChartOfAWalk) {
    auto r = results(threeSteps());
    const TResTrack& t = *r->res;
    ASSERT_EQ(t.startImg[0], 1);
    ASSERT_EQ(t.endImg[0], 7);
    ASSERT_EQ(t.startImg[1], 5);
    ASSERT_EQ(t.endImg[1], 11);
    ASSERT_EQ(t.startImg[2], 11);
    ASSERT_EQ(t.endImg[2], 15);
    const QImage img = chart(t, 320);
    // 16 frames over 320 pixels: frame f at x = 20 f. Rows start at 0, 24, 48, 72; the last
    // row of each bar (17 below its top) is clear of texts.
    EXPECT_EQ(img.pixel(30, 17), kRed);        // footprint 0, left: frames 1 - 7
    EXPECT_EQ(img.pixel(145, 17), 0xFF808080); // between the left contacts: row background
    EXPECT_EQ(img.pixel(230, 17), kRed);       // footprint 2, left: frames 11 - 15
    EXPECT_EQ(img.pixel(110, 41), kRight);     // footprint 1, right: frames 5 - 11
    EXPECT_EQ(img.pixel(130, 65), kPurple);    // double support 5 - 7
    EXPECT_EQ(img.pixel(90, 65), 0xFF808080);
    EXPECT_EQ(img.pixel(150, 89), kPurple); // the one single support: 7 - 11
    EXPECT_EQ(img.pixel(230, 89), 0xFF808080);
    EXPECT_EQ(img.pixel(5, 95), 0xFF000000); // chart background
    EXPECT_EQ(img.pixel(5, 20), 0xFF000000); // between the rows
}

// A bar's text is written at the middle of the bar less 10 pixels, only past 60 pixels: a
// contact from frame 0 to frame 7 (0 .. 140) keeps it at 60 and shows none, one to frame 8
// shows it.
class TimingText : public TrackDrawTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(TimingText, OnlyPastSixtyPixels) {
    const auto [lastFrame, shown] = GetParam();
    auto r = results(walkway(16, {{20, 10, 50, 20, 0, lastFrame}, {80, 40, 110, 50, 12, 14}}));
    ASSERT_EQ(r->res->endImg[0], lastFrame + 1);
    const QImage img = chart(*r->res, 320);
    // The bar is red; a text (white, smoothed) changes some of its pixels.
    EXPECT_EQ(countColour(img, 62, 0, 120, 18, kRed) < 58 * 18, shown);
}

INSTANTIATE_TEST_SUITE_P(Bars, TimingText, ::testing::Values(std::pair{6, false}, std::pair{7, true}));

TEST_F(TrackDrawTest, TimingChartOfARunHasAFlightRow) {
    auto r = results(threeSteps(true, true));
    const TResTrack& t = *r->res;
    ASSERT_LT(t.endImg[0], t.startImg[1]);
    const QImage img = chart(t, 320);
    // Three rows: the fourth stays chart background; the flight from 7 to 8 is an empty bar.
    EXPECT_EQ(img.pixel(150, 89), 0xFF000000);
    EXPECT_EQ(img.pixel(145, 65), 0xFF808080);
}

TEST_F(TrackDrawTest, TreadmillStepNumbersAndPaths) {
    gaitfixture::Gait g;
    g.X = 128;
    g.Steps = 3;
    g.Cadence = 170;
    g.StanceSteps = 0.7f;
    g.BeltMmPerFrame = 13.9f;
    g.FirstHeel = 720;
    const TSampleList rec = gaitfixture::record(g);
    TResRunning run(rec);
    run.ComputePas(g.BeltMmPerFrame);
    ASSERT_TRUE(run.ResPas);
    ASSERT_EQ(run.ResPas->nbFullFeet, 3);
    const int W = run.SamplePasList->NbrCptX();
    Picture pic(W, 64, kFill);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(W, 64), run.SamplePasMax.get());
    run.DrawNumPas(sdc, 5);
    run.DrawLine(sdc, 10, false, 0x00FF00, run.CdP_Pas);
    const QImage& img = pic.done();
    const QRgb back = color(clColorBack);
    for (int i = 0; i < 3; ++i) {
        const int x = sdc.ScaleX(float(run.ResPas->startFoot[i]));
        EXPECT_GT(countColour(img, x, 5, x + 6, 12, back), 0) << i;
        EXPECT_EQ(img.pixel(x - 2, 6), kFill) << i;
    }
    // The path stops at frame 10: nothing drawn past the first footprint.
    EXPECT_EQ(countColour(img, sdc.ScaleX(float(run.ResPas->startFoot[1])), 15, W, 64, kGreen), 0);
}

} // namespace

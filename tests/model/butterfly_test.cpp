// The butterfly frames of the three sources, their backgrounds and path; the mosaic's pages,
// grid, automatic choice and key-time texts; the playback speed and its settings.
#include "model/acquisition.h"
#include "model/butterfly.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/mosaicgrid.h"
#include "model/playspeed.h"
#include "model/restrack.h"

#include "gaitfixture.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// A frame of w x h cells with a block of value v over columns c0..c1 and rows r0..r1.
std::unique_ptr<TSample> Block(int w, int h, int c0, int c1, int r0, int r1, std::uint8_t v = 100) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(w), std::uint16_t(h), 8, 8);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
            s->Buffer[std::size_t(x + y * w)] = v;
    return s;
}

int Cell(const TSample& s, int x, int y) {
    return s.Buffer[std::size_t(x + y * s.NbrCptX)];
}

// Columns holding a loaded cell.
std::pair<int, int> Columns(const TSample& s) {
    int lo = -1, hi = -1;
    for (int x = 0; x < s.NbrCptX; ++x)
        for (int y = 0; y < s.NbrCptY; ++y)
            if (Cell(s, x, y) > 0) {
                if (lo < 0) lo = x;
                hi = x;
            }
    return {lo, hi};
}

// A one-foot step on a 48 x 48 plate: a block in the middle columns moving up the frames.
void Step(TSampleList& l, int n, std::uint8_t v) {
    for (int i = 0; i < n; ++i)
        l.Add(i == 2 ? Block(48, 48, 0, -1, 0, -1) : Block(48, 48, 20, 27, 30 - i * 2, 40 - i * 2, v));
}

class ButterflyTest : public ::testing::Test {
protected:
    void SetUp() override { CurFilter = 5; }
};

TEST_F(ButterflyTest, DynamicFramesSitAQuarterAsideAndEndOnTheGlobalFrame) {
    TAcqDynamique acq;
    Step(acq.SampleLeft, 6, 100);
    Step(acq.SampleRight, 5, 200);
    acq.SampleMaxLeft = acq.SampleLeft.ComputeMax();
    acq.SampleMaxRight = acq.SampleRight.ComputeMax();
    const TButterfly b = BuildButterflyAnaDyn(acq, true);
    ASSERT_EQ(b.NbImages, 11);
    ASSERT_EQ(b.Frames.Count(), 12);
    ASSERT_EQ(b.CdP.size(), 12u);
    // Left frames 12 columns further left, right frames 12 further right.
    EXPECT_EQ(Columns(b.Frames[0]), std::make_pair(8, 15));
    EXPECT_EQ(Columns(b.Frames[6]), std::make_pair(32, 39));
    EXPECT_EQ(b.Frames[0].NbrCptX, 48);
    EXPECT_EQ(b.Frames[0].NbrCptY, 48);
    // The global frame: both maxima side by side, each in its own half.
    const TSample& g = b.Frames[11];
    EXPECT_EQ(Cell(g, 10, 28), 100);
    EXPECT_EQ(Cell(g, 35, 28), 200);
    EXPECT_EQ(Columns(g), std::make_pair(8, 39));
    // An empty frame has no centre; the global frame repeats the last centre.
    EXPECT_EQ(b.CdP[2], TPointF{});
    EXPECT_EQ(b.CdP[11], b.CdP[10]);
    EXPECT_LT(b.CdP[0].X, 24);
    EXPECT_GT(b.CdP[6].X, 24);
    ASSERT_EQ(b.Glob.Count(), 2);
    EXPECT_EQ(Columns(b.Glob[1]), std::make_pair(32, 39));
    EXPECT_EQ(ButterflyBackground(b, 3), std::make_pair(1, 2));
    // Without a left maximum there is nothing to build.
    TAcqDynamique none;
    EXPECT_TRUE(BuildButterflyAnaDyn(none, true).Empty());
}

TEST_F(ButterflyTest, AFootNearThePlateEdgeIsNotCutInTheGlobalFrame) {
    TAcqDynamique acq;
    for (int i = 0; i < 3; ++i) {
        acq.SampleLeft.Add(Block(48, 48, 4, 11, 10, 30));
        acq.SampleRight.Add(Block(48, 48, 36, 44, 10, 30, 200));
    }
    acq.SampleMaxLeft = acq.SampleLeft.ComputeMax();
    acq.SampleMaxRight = acq.SampleRight.ComputeMax();
    const TButterfly b = BuildButterflyAnaDyn(acq, true);
    // Each foot moves only as far as its margin allows, in the frames and the global frame.
    EXPECT_EQ(Columns(b.Frames[0]), std::make_pair(0, 7));
    EXPECT_EQ(Columns(b.Frames[3]), std::make_pair(39, 47));
    const TSample& g = b.Frames[6];
    int right = 0;
    for (int x = 24; x < 48; ++x)
        for (int y = 0; y < 48; ++y)
            right += Cell(g, x, y) == 200;
    EXPECT_EQ(right, 9 * 21);
    EXPECT_EQ(Columns(g), std::make_pair(0, 47));
}

// Results of a walkway recording made of full footprints at known places.
struct Walk {
    TSampleList rec;
    std::unique_ptr<TSample> max;
    std::unique_ptr<TResTrack> res;
};

std::unique_ptr<Walk> Generated(int steps) {
    auto w = std::make_unique<Walk>();
    gaitfixture::Gait g;
    g.Steps = steps;
    g.StepLength = 400;
    w->rec = gaitfixture::record(g);
    w->max = w->rec.ComputeMax();
    w->res = std::make_unique<TResTrack>(w->rec, *w->max);
    w->res->Calculate();
    return w;
}

TEST_F(ButterflyTest, WalkwayStepsAreLaidOverOnePlaceAndTurned) {
    for (int steps : {2, 4}) {
        SCOPED_TRACE(steps);
        auto w = Generated(steps);
        const TResTrack& r = *w->res;
        ASSERT_EQ(r.nbFullFeet, steps);
        const TButterfly b = BuildButterflyAnaTrack(w->rec, r, true);
        ASSERT_EQ(b.NbImages, w->rec.Count());
        ASSERT_EQ(b.Glob.Count(), steps);
        const int V = w->rec[0].NbrCptY;
        EXPECT_EQ(b.Frames[0].NbrCptX, V);
        EXPECT_EQ(b.Frames[0].NbrCptY, V);
        // Every footprint's background lies in the same rows of the turned square (the walking
        // direction is now vertical); left and right feet in their own halves across it.
        std::vector<int> tops;
        for (int j = 0; j < steps; ++j) {
            const TSample& bg = b.Glob[j];
            int top = -1;
            for (int y = 0; y < V && top < 0; ++y)
                for (int x = 0; x < V; ++x)
                    if (Cell(bg, x, y) > 0) {
                        top = y;
                        break;
                    }
            ASSERT_GE(top, 0);
            tops.push_back(top);
        }
        for (int t : tops)
            EXPECT_NEAR(t, tops[0], 2);
        // Two footprints: both backgrounds for every frame; four: only those in contact.
        for (int n : {0, r.startImg[0] + 1, r.endImg[0] + 1}) {
            const auto bg = ButterflyBackground(b, n);
            if (steps == 2) {
                EXPECT_EQ(bg, std::make_pair(1, 2));
            } else {
                int expected1 = 0, expected2 = 0;
                for (int j = 0; j < steps; ++j)
                    if (r.startImg[std::size_t(j)] <= n && n < r.endImg[std::size_t(j)])
                        (expected1 == 0 ? expected1 : expected2) = j + 1;
                EXPECT_EQ(bg, std::make_pair(expected1, expected2)) << n;
            }
        }
    }
}

TEST_F(ButterflyTest, WalkwayFootprintWiderThanTheSquareStartsAtColumnZero) {
    // One footprint 80 columns long on a 64-row walkway.
    TSampleList rec;
    for (int i = 0; i < 4; ++i)
        rec.Add(Block(192, 64, 30, 109, 10, 20));
    const auto max = rec.ComputeMax();
    TResTrack res(rec, *max);
    res.nbFullFeet = 1;
    res.startFoot = {30, 0, 0, 0};
    res.endFoot = {109, 0, 0, 0};
    res.topFoot = {10, 0, 0, 0};
    res.bottomFoot = {20, 0, 0, 0};
    res.startImg = {0, -1, -1, -1};
    res.endImg = {4, -1, -1, -1};
    const TButterfly b = BuildButterflyAnaTrack(rec, res, false);
    ASSERT_EQ(b.Frames.Count(), 4);
    EXPECT_EQ(b.Glob.Count(), 0);
    // Columns 30.. land from column 0 before the turn: after it, rows from the bottom up.
    TSample unturned = b.Frames[0];
    unturned.Rotate(true);
    EXPECT_EQ(Columns(unturned), std::make_pair(0, 63));
    // No full footprint: nothing to lay over.
    res.nbFullFeet = 0;
    EXPECT_TRUE(BuildButterflyAnaTrack(rec, res, true).Empty());
}

TEST_F(ButterflyTest, MultipleCapturesKeepTheirPairBoundariesAndBackgrounds) {
    TSampleList l1, r1, l2, r2, l3;
    Step(l1, 4, 100);
    Step(r1, 3, 100);
    Step(l2, 5, 100);
    Step(r2, 6, 100);
    Step(l3, 2, 100);
    const TButterfly b = BuildButterflyAcqDyn({&l1, &l2, &l3}, {&r1, &r2}, true);
    EXPECT_EQ(b.NbImages, 18);
    ASSERT_EQ(b.EndImgAcq.size(), 2u);
    EXPECT_EQ(b.EndImgAcq[0], std::make_pair(4, 7));
    EXPECT_EQ(b.EndImgAcq[1], std::make_pair(12, 18));
    EXPECT_EQ(b.Glob.Count(), 4);
    const std::pair<int, int> cases[] = {{0, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {11, 3}, {12, 4}, {17, 4}};
    for (const auto& [n, first] : cases)
        EXPECT_EQ(ButterflyBackground(b, n), std::make_pair(first, 0)) << n;
    EXPECT_TRUE(BuildButterflyAcqDyn({&l1}, {}, true).Empty());
}

TEST_F(ButterflyTest, PathBridgesEmptyFramesAndClosesOnItsFirstPoint) {
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        Canvas C(p);
        SampleDrawContext sdc;
        sdc.C = &C;
        sdc.DispSize = img.size();
        sdc.TailleX = sdc.TailleY = 2;
        // Pixels: (0,0) skipped first, (21,21), (0,0) gap, (61,21), (61,61).
        DrawLineButterfly(sdc, {{0, 0}, {10, 10}, {0, 0}, {30, 10}, {30, 30}}, 3, true, qRgb(255, 255, 255));
    }
    const auto white = [&img](int x, int y) { return img.pixel(x, y) == qRgb(255, 255, 255); };
    EXPECT_FALSE(white(0, 0));                   // the leading empty frame draws nothing
    EXPECT_TRUE(white(41, 21));                  // the line bridges the empty frame
    EXPECT_TRUE(white(61, 41));                  // on to the last point
    EXPECT_TRUE(white(41, 41));                  // and closed back along the diagonal
    EXPECT_TRUE(white(66, 21) && white(56, 21)); // circle of the current point
    EXPECT_TRUE(white(58, 61) && white(63, 61)); // tick of the last point
    EXPECT_FALSE(white(21, 61));
}

// ---- Mosaic ----------------------------------------------------------------------------------

TEST(MosaicGrid, ThirtyImagesOpenOnTwentyFiveAndPageByOneShared) {
    TMosaicRange r = MosaicFirstPage(30);
    EXPECT_EQ(r.Start, 1);
    EXPECT_EQ(r.End, 25);
    EXPECT_EQ(r.Racine, 5);
    EXPECT_TRUE(r.ZoomOutEnabled);
    EXPECT_TRUE(r.ZoomInEnabled);
    const TMosaicGrid g = MosaicGridOf(1, r.Start, r.End, QSize(500, 500));
    EXPECT_EQ(g.Rows, 5);
    EXPECT_EQ(g.Cols, 5);
    MosaicNext(r);
    EXPECT_EQ(r.Start, 6);
    EXPECT_EQ(r.End, 30);
    MosaicNext(r); // at the end: unchanged
    EXPECT_EQ(r.Start, 6);
    MosaicPrevious(r);
    EXPECT_EQ(r.Start, 1);
    EXPECT_EQ(r.End, 25);
    r = MosaicFirstPage(40);
    MosaicZoomIn(r);
    EXPECT_EQ(r.Racine, 4);
    EXPECT_EQ(r.End, 16);
    MosaicNext(r);
    EXPECT_EQ(r.Start, 16); // successive pages share one image
    EXPECT_EQ(r.End, 31);
    MosaicPrevious(r);
    EXPECT_EQ(r.Start, 1);
    EXPECT_EQ(r.End, 16);
    r = MosaicFirstPage(30);
    for (int i = 0; i < 3; ++i)
        MosaicZoomIn(r);
    EXPECT_EQ(r.Racine, 2);
    EXPECT_EQ(r.End, 4);
    EXPECT_FALSE(r.ZoomInEnabled);
    MosaicZoomOut(r);
    EXPECT_EQ(r.End, 9);
    EXPECT_TRUE(r.ZoomInEnabled);
    r = MosaicFirstPage(30);
    MosaicZoomOut(r); // 36 > 30: the whole recording
    EXPECT_EQ(r.Start, 1);
    EXPECT_EQ(r.End, 30);
    EXPECT_FALSE(r.ZoomOutEnabled);
}

TEST(MosaicGrid, WideImagesGetMoreRowsThanColumnsAndClicksFollowTheDrawnGrid) {
    const TMosaicGrid g = MosaicGridOf(3, 1, 25, QSize(600, 900));
    EXPECT_EQ(g.Rows, 9);
    EXPECT_EQ(g.Cols, 3);
    EXPECT_EQ(g.Cell, QSize(200, 100));
    EXPECT_EQ(MosaicImageAt(g, 1, 25, QPoint(5, 5)), 1);
    EXPECT_EQ(MosaicImageAt(g, 1, 25, QPoint(405, 105)), 6);
    EXPECT_EQ(MosaicImageAt(g, 1, 25, QPoint(205, 805)), 0); // past the last image
    EXPECT_EQ(MosaicImageAt(g, 1, 25, QPoint(5, 899)), 25);
    EXPECT_EQ(MosaicImageAt(g, 1, 25, QPoint(650, 5)), 0);
    // A narrow image never gives zero columns.
    EXPECT_EQ(MosaicGridOf(5, 3, 3, QSize(100, 100)).Cols, 1);
    EXPECT_EQ(MosaicGridOf(0, 1, 10, QSize(100, 100)).Rows, 4);
}

TEST(MosaicGrid, EveryImageOfThePageHasItsCell) {
    // Wide walkway images after a zoom (16 images), narrow ones, square ones, every page size.
    const struct {
        double ratio;
        int start, end;
        QSize target;
    } cases[] = {{3, 1, 16, {600, 600}}, {3, 1, 9, {600, 600}},  {3, 5, 20, {800, 500}},
                 {2, 1, 16, {500, 500}}, {1, 1, 25, {500, 500}}, {0.3, 1, 16, {400, 600}},
                 {3, 1, 16, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.start << ".." << c.end);
        const TMosaicGrid g = MosaicGridOf(c.ratio, c.start, c.end, c.target);
        EXPECT_GE(g.Rows * g.Cols, c.end - c.start + 1);
        if (c.target.isEmpty()) continue;
        std::set<int> reached;
        for (int y = 0; y < c.target.height(); y += 5)
            for (int x = 0; x < c.target.width(); x += 5)
                if (const int n = MosaicImageAt(g, c.start, c.end, QPoint(x, y))) reached.insert(n);
        EXPECT_EQ(int(reached.size()), c.end - c.start + 1);
        EXPECT_EQ(*reached.begin(), c.start);
        EXPECT_EQ(*reached.rbegin(), c.end);
    }
    // The grid of the first page of a wide pass stays as it was: 9 rows of 3.
    EXPECT_EQ(MosaicGridOf(3, 1, 25, QSize(600, 900)).Rows, 9);
    EXPECT_EQ(MosaicGridOf(3, 1, 25, QSize(600, 900)).Cols, 3);
}

TEST(MosaicGrid, RangeValidityAutomaticChoiceAndTimes) {
    EXPECT_TRUE(MosaicRangeInvalid(MosaicFirstPage(0)));
    EXPECT_TRUE(MosaicRangeInvalid(MosaicFirstPage(1)));
    EXPECT_FALSE(MosaicRangeInvalid(MosaicFirstPage(2)));
    TMosaicRange past = MosaicFirstPage(30);
    past.End = 31;
    EXPECT_TRUE(MosaicRangeInvalid(past));
    EXPECT_EQ(MosaicAutomatic(80), (std::array<int, 9>{1, 10, 20, 30, 40, 50, 60, 70, 80}));
    // T1 = 1, T2 = 12, T3 = 25, T4 = 40 of a 40-image step at 100 images per second.
    const TMosaicTimes t = MosaicTimes({1, 12, 25, 40}, 100, 40);
    EXPECT_EQ(t.T[1], "120");
    EXPECT_EQ(t.TPC[1], "30.0");
    EXPECT_EQ(t.PH[0], "110");
    EXPECT_EQ(t.PHPC[2], "37.5");
    const TMosaicTimes partial = MosaicTimes({1, 12, -1, -1}, 100, 40);
    EXPECT_EQ(partial.T[0], "10");
    EXPECT_TRUE(partial.T[2].isEmpty());
    EXPECT_EQ(partial.PH[0], "110");
    EXPECT_TRUE(partial.PH[1].isEmpty());
    // The same step recorded after 11 empty images: its times and shares are the contact's,
    // T4 at 100 % of it.
    const TMosaicTimes late = MosaicTimes({12, 23, 36, 51}, 100, 40, 12);
    EXPECT_EQ(late.T[0], "10");
    EXPECT_EQ(late.T[1], "120");
    EXPECT_EQ(late.TPC[1], "30.0");
    EXPECT_EQ(late.T[3], "400");
    EXPECT_EQ(late.TPC[3], "100.0");
    EXPECT_EQ(late.PH[0], "110");
    EXPECT_EQ(late.PHPC[2], "37.5");
    // Phases stored before the contact was known mark the recording's first and last images
    // (1 and 55): they are the contact's ends, never a negative time or more than 100 %.
    const TMosaicTimes older = MosaicTimes({1, 23, 36, 55}, 100, 40, 12);
    EXPECT_EQ(older.T[0], "10");
    EXPECT_EQ(older.TPC[0], "2.5");
    EXPECT_EQ(older.T[1], "120");
    EXPECT_EQ(older.PH[0], "110");
    EXPECT_EQ(older.T[3], "400");
    EXPECT_EQ(older.TPC[3], "100.0");
    EXPECT_EQ(older.PH[2], "150");
}

// ---- Playback speed --------------------------------------------------------------------------

TEST(PlaySpeed, TicksOfTheBarPositions) {
    struct Case {
        int freq, position, interval, step;
    };
    const Case cases[] = {{100, 0, 10, 1}, {100, 1, 5, 1},   {100, 2, 1, 1},
                          {100, 4, 1, 2},  {100, 20, 1, 10}, {100, -10, 60, 1},
                          {40, 5, 1, 2},   {0, 0, 1, 1},     {100, -3, 25, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(SpeedTick(c.freq, c.position), (TSpeedTick{c.interval, c.step}))
            << c.freq << " Hz at " << c.position;
    EXPECT_EQ(SpeedRange(taDynamic), 10);
    EXPECT_EQ(SpeedRange(taMarvex), 20);
}

TEST(PlaySpeed, PositionsLiveInTheSpeedSectionOfAnExistingFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("vantrid10.ini");
    EXPECT_EQ(ReadSpeedPositions(ini), TSpeedPositions{});
    EXPECT_FALSE(WriteSpeedPosition(ini, 1, 4));
    EXPECT_FALSE(QFile::exists(ini)); // a missing file is not created
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[speed]\n5=-7\n");
    f.close();
    EXPECT_TRUE(WriteSpeedPosition(ini, 1, 4));
    const TSpeedPositions p = ReadSpeedPositions(ini);
    EXPECT_EQ(p[1], 4);
    EXPECT_EQ(p[5], -7);
    EXPECT_EQ(p[0], 0);
}

} // namespace

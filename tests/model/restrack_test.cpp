#include "model/restrack.h"

#include "gaitfixture.h"
#include "model/plategeometry.h"

#include <set>
#include <tuple>

#include <gtest/gtest.h>

using gaitfixture::Gait;

namespace {

class ResTrackTest : public ::testing::Test {
protected:
    void SetUp() override { CurFilter = 5; }
};

struct Computed {
    TSampleList list;
    std::unique_ptr<TSample> max;
    std::unique_ptr<TResTrack> res;
};

std::unique_ptr<Computed> compute(TSampleList list) {
    auto c = std::make_unique<Computed>();
    c->list = std::move(list);
    c->max = c->list.ComputeMax();
    c->res = std::make_unique<TResTrack>(c->list, *c->max);
    c->res->Calculate();
    return c;
}

// ---- A known gait ------------------------------------------------------------------------------

struct GaitCase {
    const char* name;
    Gait gait;
};

Gait walk(int x, int steps, bool firstLeft, float angle, float stepLength, float cadence) {
    Gait g;
    g.X = x;
    g.Steps = steps;
    g.FirstLeft = firstLeft;
    g.FootAngle = angle;
    g.StepLength = stepLength;
    g.Cadence = cadence;
    return g;
}

class KnownGait : public ResTrackTest, public ::testing::WithParamInterface<GaitCase> {};

TEST_P(KnownGait, MatchesWithinAPitchAndAFrame) {
    const Gait& g = GetParam().gait;
    auto c = compute(gaitfixture::record(g));
    const TResTrack& r = *c->res;
    const double ms = 1000.0 / g.Freq;
    ASSERT_EQ(r.nbFullFeet, g.Steps);
    EXPECT_EQ(r.firstFoot, g.FirstLeft ? tfLeft : tfRight);
    for (int i = 0; i < g.Steps; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.GetFootSide(i), g.Left(i) ? tfLeft : tfRight);
        EXPECT_NEAR(r.startImg[i], g.Start(i), 1);
        EXPECT_NEAR(r.endImg[i], g.Start(i) + g.StanceFrames(), 1);
        // The angle follows whole rows: one row over the heel-to-forefoot distance is ~4 degrees.
        // Turned outwards: towards the walker's left for a left foot (positive), towards the
        // right for a right foot (negative).
        EXPECT_NEAR(r.angle[i], g.Left(i) ? g.FootAngle : -g.FootAngle, 4.0);
        EXPECT_NEAR((r.endFoot[i] - r.startFoot[i] + 1) * g.Pitch, g.FootLength, 3 * g.Pitch);
        if (i > 0) {
            EXPECT_NEAR((r.startFoot[i] - r.startFoot[i - 1]) * g.Pitch, g.StepLength, g.Pitch);
        }
    }
    // Lengths and times of both feet ([0] is the left foot whichever lands first); with two
    // footprints the second foot has no step of its own and its values are 0.
    const int first = g.FirstLeft ? 0 : 1;
    for (int foot = 0; foot < 2; ++foot) {
        SCOPED_TRACE(foot);
        if (foot != first && g.Steps < 3) {
            EXPECT_EQ(r.stepLength[foot], 0);
            EXPECT_EQ(r.stepTime[foot], 0);
            EXPECT_EQ(r.sglSupportTime[foot], 0);
            continue;
        }
        EXPECT_NEAR(r.stepLength[foot], g.StepLength, g.Pitch);
        EXPECT_NEAR(r.stepTime[foot], g.StepFrames() * ms, ms);
        // A stride needs the footprint two steps on: the third for the first foot, the
        // fourth for the other one.
        if (g.Steps >= (foot == first ? 3 : 4)) {
            EXPECT_NEAR(r.strideLength[foot], 2 * g.StepLength, g.Pitch);
            EXPECT_NEAR(r.gaitCycle[foot], 2 * g.StepFrames() * ms, ms);
        } else {
            EXPECT_EQ(r.strideLength[foot], 0);
        }
        // Supports, swing and stride durations of the foot's own cycle (its footprint and the
        // one two steps on): the first foot's cycle needs three footprints, the other's four;
        // a foot's single support is the other foot's swing.
        const double step = (g.Start(2 < g.Steps ? 2 : 1) - g.Start(0)) * ms / (2 < g.Steps ? 2 : 1);
        const double stance = g.StanceFrames() * ms;
        const bool ownCycle = g.Steps >= (foot == first ? 3 : 4);
        const bool otherCycle = g.Steps >= (foot == first ? 4 : 3);
        const auto expectCycle = [&](bool known, std::int32_t v, double expected, const char* what) {
            SCOPED_TRACE(what);
            if (known)
                EXPECT_NEAR(v, expected, 2 * ms);
            else
                EXPECT_EQ(v, 0);
        };
        expectCycle(ownCycle, r.dblSupportTime[foot], 2 * (stance - step), "double support");
        expectCycle(ownCycle, r.ambulationTime[foot], 2 * step - stance, "swing");
        expectCycle(ownCycle, r.stanceTime[foot], 2 * step + stance, "stride duration");
        expectCycle(otherCycle, r.sglSupportTime[foot], 2 * step - stance, "single support");
    }
    // Cadence: the step period it comes from is within a frame of the known one.
    ASSERT_GT(r.cadence, 0);
    EXPECT_NEAR(60000.0 / r.cadence, g.StepFrames() * ms, ms);
    // Speed: the walker's, the heels' travel over the time between their strikes, within a
    // pitch and a frame.
    const double span = (g.Steps - 1) * g.StepLength;
    const double time = (g.Start(g.Steps - 1) - g.Start(0)) * ms;
    EXPECT_NEAR(r.vitesse, span / time, g.Pitch / time + span * ms / (time * time));
}

const GaitCase kGaits[] = {
    {"Walkway192Left", walk(192, 4, true, 8, 380, 110)},
    {"Walkway192Right", walk(192, 4, false, 12, 380, 100)},
    {"Walkway192Straight", walk(192, 4, true, 0, 360, 120)},
    {"Walkway128ThreeFootprints", walk(128, 3, true, 6, 330, 105)},
    {"Walkway128TwoFootprints", walk(128, 2, false, 10, 400, 90)},
    {"Walkway192TurnedInwards", walk(192, 4, true, -5, 380, 110)},
};

INSTANTIATE_TEST_SUITE_P(Gaits, KnownGait, ::testing::ValuesIn(kGaits),
                         [](const auto& info) { return std::string(info.param.name); });

// The same pass mirrored across the walkway's long axis (the walker's left and right feet
// exchanged, cell for cell): every footprint reads the opposite angle, on the mirrored line.
TEST_F(ResTrackTest, MirroredPassReadsOppositeAnglesOnMirroredLines) {
    for (const GaitCase& c : kGaits) {
        SCOPED_TRACE(c.name);
        TSampleList list = gaitfixture::record(c.gait), mirrored;
        mirrored.Freq = list.Freq;
        for (int f = 0; f < list.Count(); ++f) {
            auto s = std::make_unique<TSample>(list[f]);
            const int X = s->NbrCptX, Y = s->NbrCptY;
            for (int y = 0; y < Y; ++y)
                for (int x = 0; x < X; ++x)
                    s->Buffer[std::size_t(x + y * X)] = list[f].Buffer[std::size_t(x + (Y - 1 - y) * X)];
            mirrored.Add(std::move(s));
        }
        auto a = compute(std::move(list)), b = compute(std::move(mirrored));
        const TResTrack &r = *a->res, &m = *b->res;
        ASSERT_EQ(m.nbFullFeet, r.nbFullFeet);
        EXPECT_NE(m.firstFoot, r.firstFoot);
        const int Y = a->max->NbrCptY;
        for (int i = 0; i < r.nbFullFeet; ++i) {
            SCOPED_TRACE(i);
            float ra = 0, ralpha = 0, rb = 0, ma = 0, malpha = 0, mb = 0;
            ASSERT_EQ(r.CalcAngle2(i, ra, ralpha, rb), 1);
            ASSERT_EQ(m.CalcAngle2(i, ma, malpha, mb), 1);
            EXPECT_NEAR(malpha, -ralpha, 1e-4);
            EXPECT_NEAR(m.angle[std::size_t(i)], -r.angle[std::size_t(i)], 1e-4);
            EXPECT_NEAR(ma, -ra, 1e-4);
            EXPECT_NEAR(mb, Y - 1 - rb, 1e-3);
        }
    }
}

// ---- Hand-made walkways ------------------------------------------------------------------------

struct Box {
    int x0, y0, x1, y1; // cells, inclusive
    int first, last;    // frames in which the box is loaded
};

TSampleList boxes(int X, int Y, int frames, std::initializer_list<Box> list, std::uint8_t v = 100) {
    TSampleList l;
    l.Freq = 100;
    for (int f = 0; f < frames; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(std::uint16_t(X), std::uint16_t(Y), 8.0f, 8.0f);
        for (const Box& b : list)
            if (f >= b.first && f <= b.last)
                for (int y = b.y0; y <= b.y1; ++y)
                    for (int x = b.x0; x <= b.x1; ++x)
                        s->Buffer[std::size_t(x + y * X)] = v;
        l.Add(std::move(s));
    }
    return l;
}

TEST_F(ResTrackTest, RecordingWithoutFramesIsRefused) {
    TSampleList empty;
    TSample max;
    max.SetBuffer(192, 64, 8, 8);
    EXPECT_THROW(TResTrack(empty, max), ListIndexError);
}

TEST_F(ResTrackTest, RecalFootRefusesAFootprintPastItsArrays) {
    auto c = compute(boxes(128, 64, 8, {{20, 8, 50, 20, 1, 3}, {70, 40, 100, 50, 3, 6}}));
    TResTrack& r = *c->res;
    ASSERT_TRUE(r.FillRectFoot());
    const int frames = r.SampleFoot[1]->Count();
    for (const int bad : {int(r.rectFoot.size()), 255})
        EXPECT_THROW(r.RecalFoot(std::uint8_t(bad)), std::out_of_range) << bad;
    // The footprints cut before stay as they were.
    ASSERT_TRUE(r.SampleFoot[1]);
    EXPECT_EQ(r.SampleFoot[1]->Count(), frames);
}

// A footprint that cannot be turned stops the fill there: those before it are filled, its
// rectangle is set, those after it are left without frames, results or path.
TEST_F(ResTrackTest, UnturnableFootprintStopsTheFillWhereItStands) {
    auto c = compute(
        boxes(400, 64, 12, {{20, 8, 50, 20, 1, 3}, {150, 40, 180, 50, 3, 6}, {300, 8, 330, 20, 6, 9}}));
    TResTrack& r = *c->res;
    ASSERT_EQ(r.nbFullFeet, 3);
    ASSERT_TRUE(r.FillRectFoot());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r.SampleFoot[std::size_t(i)]) << i;
        EXPECT_TRUE(r.ResDynFoot[std::size_t(i)]) << i;
        EXPECT_FALSE(r.CdPFoot[std::size_t(i)].empty()) << i;
    }
    const int firstFrames = r.SampleFoot[0]->Count();
    const TRect firstRect = r.rectFoot[0];

    TResTrack again(c->list, *c->max);
    again.Calculate();
    again.startFoot[1] = 0;
    again.endFoot[1] = 399; // 400 columns: more than a quarter turn can hold
    EXPECT_FALSE(again.FillRectFoot());
    ASSERT_TRUE(again.SampleFoot[0]);
    EXPECT_EQ(again.SampleFoot[0]->Count(), firstFrames);
    EXPECT_EQ(again.rectFoot[0], firstRect);
    EXPECT_TRUE(again.ResDynFoot[0]);
    EXPECT_FALSE(again.CdPFoot[0].empty());
    EXPECT_EQ(again.rectFoot[1].Left, 0);
    EXPECT_EQ(again.rectFoot[1].Right, 399);
    for (const std::size_t u : {std::size_t(1), std::size_t(2)}) {
        EXPECT_FALSE(again.SampleFoot[u]) << u;
        EXPECT_FALSE(again.ResDynFoot[u]) << u;
        EXPECT_TRUE(again.CdPFoot[u].empty()) << u;
    }
}

TEST_F(ResTrackTest, NoFootprintGivesOneFootprintOverTheWalkwayAndAllFrames) {
    auto c = compute(boxes(192, 64, 12, {}));
    const TResTrack& r = *c->res;
    EXPECT_EQ(r.nbFullFeet, 1);
    EXPECT_EQ(r.startFoot[0], 0);
    EXPECT_EQ(r.endFoot[0], 191);
    EXPECT_EQ(r.startImg[0], 0);
    EXPECT_EQ(r.endImg[0], 11);
    // No second footprint: no speed, no cadence.
    EXPECT_EQ(r.vitesse, 0);
    EXPECT_EQ(r.cadence, 0);
}

// Boxes across the middle row: the median row cannot be emptied, so the footprints come from
// runs of active columns over the whole height.
struct RunCase {
    const char* name;
    std::vector<std::pair<int, int>> runs;     // active columns, inclusive
    std::vector<std::pair<int, int>> expected; // startFoot, endFoot
};

class ColumnRuns : public ResTrackTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ColumnRuns, FootprintsFromRunsOfColumns) {
    const RunCase& rc = GetParam();
    TSampleList l;
    l.Freq = 100;
    for (int f = 0; f < 4; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(192, 64, 8.0f, 8.0f);
        for (auto [a, b] : rc.runs)
            for (int y = 24; y <= 40; ++y)
                for (int x = a; x <= b; ++x)
                    s->Buffer[std::size_t(x + y * 192)] = 90;
        l.Add(std::move(s));
    }
    auto c = compute(std::move(l));
    const TResTrack& r = *c->res;
    EXPECT_EQ(r.lMedian, -1);
    EXPECT_EQ(r.firstFoot, tfLeft);
    ASSERT_EQ(r.nbFullFeet, int(rc.expected.size()));
    for (std::size_t i = 0; i < rc.expected.size(); ++i) {
        EXPECT_EQ(r.startFoot[i], rc.expected[i].first) << i;
        EXPECT_EQ(r.endFoot[i], rc.expected[i].second) << i;
        EXPECT_EQ(r.topFoot[i], 24) << i;
        EXPECT_EQ(r.bottomFoot[i], 40) << i;
    }
}

// A run reaches from the inactive column before it to its last active column.
const RunCase kRuns[] = {
    {"Separate", {{10, 29}, {60, 80}}, {{9, 29}, {59, 80}}},
    {"JoinedWithin11", {{10, 29}, {41, 55}}, {{9, 55}}},
    {"SeparateAt12", {{10, 29}, {42, 55}}, {{9, 29}, {41, 55}}},
    {"EightColumnsIgnored", {{10, 29}, {60, 66}, {100, 120}}, {{9, 29}, {99, 120}}},
    {"NineColumnsKept", {{10, 29}, {60, 67}, {100, 120}}, {{9, 29}, {59, 67}, {99, 120}}},
    {"ShortLastRunIgnored", {{10, 29}, {35, 40}}, {{9, 29}}},
    {"RunToTheLastColumn", {{10, 29}, {185, 191}}, {{9, 29}, {184, 191}}},
};

INSTANTIATE_TEST_SUITE_P(Runs, ColumnRuns, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResTrackTest, FootprintLongerThan43ColumnsLeavesTheMedianRowMethod) {
    // One foot per band, the second one 44 columns long.
    auto l = boxes(192, 64, 6, {{10, 10, 40, 20, 0, 2}, {60, 40, 104, 50, 2, 4}});
    auto max = l.ComputeMax();
    TResTrack r(l, *max);
    EXPECT_EQ(r.CalcStartEndFoot2(), -2);
    r.Calculate();
    // The column runs find the same two footprints; the rows stay those of each band.
    ASSERT_EQ(r.nbFullFeet, 2);
    EXPECT_EQ(r.startFoot[0], 9);
    EXPECT_EQ(r.endFoot[0], 40);
    EXPECT_EQ(r.startFoot[1], 59);
    EXPECT_EQ(r.endFoot[1], 104);
    EXPECT_EQ(r.topFoot[1], 40);
    EXPECT_EQ(r.bottomFoot[1], 50);
    EXPECT_EQ(r.startImg[1], 2);
    EXPECT_EQ(r.endImg[1], 5);
}

TEST_F(ResTrackTest, NarrowWalkwayKeepsItsCapacity) {
    // 128 columns hold three footprints; the fourth start is still found and bounds the
    // second footprint, but is not counted.
    auto c = compute(boxes(
        128, 64, 12,
        {{5, 10, 24, 20, 0, 3}, {35, 40, 54, 50, 2, 5}, {65, 10, 84, 20, 4, 7}, {95, 40, 114, 50, 6, 9}}));
    const TResTrack& r = *c->res;
    EXPECT_EQ(r.MAX_FOOT, 3);
    ASSERT_EQ(r.nbFullFeet, 3);
    EXPECT_EQ(r.startFoot[1], 35);
    EXPECT_EQ(r.endFoot[1], 54);
    EXPECT_EQ(r.endFoot[2], 84);
    EXPECT_EQ(r.startImg[2], 4);
    EXPECT_EQ(r.endImg[2], 8);
    // Three footprints: the first foot's stride spans footprints 0 and 2; the second foot's
    // needs a fourth and stays 0.
    EXPECT_EQ(r.strideLength[0], 60 * 8);
    EXPECT_EQ(r.strideLength[1], 0);
    EXPECT_EQ(r.stepLength[1], 30 * 8);
}

TEST_F(ResTrackTest, ContactsSharingAFrameAreRepaired) {
    // Both footprints land in frame 1 and are gone in frame 2: one start and one end per frame
    // leave the first without end and the second without start.
    auto c = compute(boxes(192, 64, 3, {{10, 10, 40, 20, 1, 1}, {80, 40, 110, 50, 1, 1}}));
    const TResTrack& r = *c->res;
    ASSERT_EQ(r.nbFullFeet, 2);
    EXPECT_EQ(r.startImg[0], 1);
    EXPECT_EQ(r.endImg[0], 3);   // startImg + 2
    EXPECT_EQ(r.startImg[1], 1); // endImg - 1
    EXPECT_EQ(r.endImg[1], 2);
}

TEST_F(ResTrackTest, FootprintRectanglesStayInsideTheImage) {
    // A footprint on the last rows and columns: its rectangle with margin is cut at the edge,
    // so its zone, step recording and path are built.
    auto c = compute(boxes(128, 64, 8, {{20, 8, 50, 20, 1, 3}, {100, 50, 127, 63, 3, 6}}));
    TResTrack& r = *c->res;
    ASSERT_EQ(r.nbFullFeet, 2);
    ASSERT_TRUE(r.FillRectFoot());
    EXPECT_EQ(r.rectFoot[1], (TRect{96, 46, 127, 63}));
    ASSERT_TRUE(r.SampleFoot[1]);
    EXPECT_EQ(r.SampleFoot[1]->Count(), r.endImg[1] - r.startImg[1]);
    // Turned a quarter turn: the walking direction points to row 0.
    EXPECT_EQ(r.SampleMaxFoot[1]->NbrCptX, 18);
    EXPECT_EQ(r.SampleMaxFoot[1]->NbrCptY, 32);
    ASSERT_EQ(r.CdPFoot[1].size(), std::size_t(r.endImg[1] - r.startImg[1] + 1));
    EXPECT_FLOAT_EQ(r.CdPFoot[1][0].X, 113.5f);
    EXPECT_FLOAT_EQ(r.CdPFoot[1][0].Y, 56.5f);
    EXPECT_EQ(r.CdPFoot[1].back(), TPointF{});
    // Step results of the right foot on the turned sub-recording.
    ASSERT_TRUE(r.ResDynFoot[1]);
    EXPECT_EQ(r.ResDynFoot[1]->RefFoot, tfRight);
    EXPECT_EQ(r.ResDynFoot[1]->RefSample, r.SampleFoot[1].get());
    EXPECT_EQ(r.ResDynFoot[1]->CdPTotal.size(), std::size_t(r.SampleFoot[1]->Count()));
}

// Every plate geometry, from blank to fully loaded: detection, parameters and footprint
// zones read and write inside the image and the arrays (run under AddressSanitizer).
TEST_F(ResTrackTest, EveryPlateGeometry) {
    std::set<std::tuple<int, int, float>> geometries;
    for (int code = 800; code < 1700; ++code) {
        int X = 0, Y = 0;
        float dx = 0, dy = 0;
        if (IsPlateFamily(code) && PlateSensors(code, X, Y) == 1 && PlatePitch(code, dx, dy) == 1)
            geometries.insert({X, Y, dx});
    }
    ASSERT_GE(geometries.size(), 9u);
    for (auto [X, Y, pitch] : geometries) {
        const std::vector<Box> contents[] = {
            {},
            {{0, 0, X - 1, Y - 1, 0, 4}},
            {{X - 9, Y - 6, X - 1, Y - 1, 1, 3}},
            {{0, 0, 9, 5, 0, 1}, {X / 2, Y / 2 + 2, X - 1, Y - 1, 2, 4}},
            {{1, 1, 10, Y / 2 - 3, 0, 1},
             {12, Y / 2 + 3, 22, Y - 2, 1, 2},
             {24, 0, 30, 3, 2, 3},
             {X - 6, Y - 4, X - 1, Y - 1, 4, 5}},
        };
        for (std::size_t k = 0; k < std::size(contents); ++k) {
            SCOPED_TRACE(testing::Message() << X << " x " << Y << " case " << k);
            TSampleList l;
            l.Freq = 200;
            for (int f = 0; f < 6; ++f) {
                auto s = std::make_unique<TSample>();
                s->SetBuffer(std::uint16_t(X), std::uint16_t(Y), pitch, pitch);
                for (const Box& b : contents[k])
                    if (f >= b.first && f <= b.last)
                        for (int y = b.y0; y <= b.y1; ++y)
                            for (int x = b.x0; x <= b.x1; ++x)
                                s->Buffer[std::size_t(x + y * X)] = 200;
                l.Add(std::move(s));
            }
            auto max = l.ComputeMax();
            TResTrack r(l, *max);
            EXPECT_EQ(r.MAX_FOOT, X / 40);
            EXPECT_EQ(r.Calculate(), 1);
            EXPECT_GE(r.nbFullFeet, 1);
            EXPECT_LE(r.nbFullFeet, std::max<int>(r.MAX_FOOT, 1));
            r.FillRectFoot();
            for (int i = 0; i < r.nbFullFeet; ++i) {
                const TRect& q = r.rectFoot[i];
                EXPECT_TRUE(q.Left >= 0 && q.Top >= 0 && q.Right < X && q.Bottom < Y) << i;
                EXPECT_LE(r.endImg[i], 6);
            }
        }
    }
}

} // namespace

// A walkway recording whose load shows two separate contacts on the same spot (frames 20-79
// and 120-179 of 200 at 100 Hz, as a pass of the simulated walkway sends them): two
// footprints, one per contact, not one contact of 1.6 s; the first is the left foot, the
// second the right, and the cadence and times come from the two contacts.
TEST_F(ResTrackTest, TwoContactsOnOneSpotAreTwoFootprints) {
    Gait g;
    g.Freq = 100;
    g.Steps = 1;
    TSampleList list;
    list.Freq = 100;
    for (int f = 0; f < 200; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(std::uint16_t(g.X), std::uint16_t(g.Y), g.Pitch, g.Pitch);
        for (const int land : {20, 120})
            if (f >= land && f < land + 60)
                gaitfixture::paintFoot(g, *s, 0, (f - land) / 59.0, 300, gaitfixture::heelY(g, 0));
        list.Add(std::move(s));
    }
    auto c = compute(std::move(list));
    const TResTrack& r = *c->res;
    ASSERT_EQ(r.nbFullFeet, 2);
    EXPECT_EQ(r.startFoot[0], r.startFoot[1]);
    EXPECT_EQ(r.endFoot[0], r.endFoot[1]);
    EXPECT_NEAR(r.startImg[0], 20, 2);
    EXPECT_EQ(r.endImg[0], 80);
    EXPECT_NEAR(r.startImg[1], 120, 2);
    EXPECT_EQ(r.endImg[1], 180);
    EXPECT_EQ(r.GetFootSide(0), tfLeft);
    EXPECT_EQ(r.GetFootSide(1), tfRight);
    EXPECT_NEAR(r.cadence, 60, 1.5);
    const int left = r.firstFoot == tfLeft ? 0 : 1;
    EXPECT_NEAR(r.stepTime[std::size_t(left)], 1000, 20);
}

#include "model/restrack.h"

#include "gaitfixture.h"

#include <gtest/gtest.h>

using gaitfixture::Gait;

namespace {

class ResTrackTest : public ::testing::Test {
protected:
    void SetUp() override { CurFilter = 5; }
    void TearDown() override { CurFilter = 5; }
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
        EXPECT_NEAR(r.angle[i], g.FootAngle, 4.0);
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
        if (g.Steps >= 4) {
            EXPECT_NEAR(r.strideLength[foot], 2 * g.StepLength, g.Pitch);
            EXPECT_NEAR(r.gaitCycle[foot], 2 * g.StepFrames() * ms, ms);
        } else {
            EXPECT_EQ(r.strideLength[foot], 0);
        }
    }
    // Cadence: the step period it comes from is within a frame of the known one.
    ASSERT_GT(r.cadence, 0);
    EXPECT_NEAR(60000.0 / r.cadence, g.StepFrames() * ms, ms);
    // Speed: first heel to last toe over first contact to last lift-off.
    const double span = (g.Steps - 1) * g.StepLength + (r.endFoot[0] - r.startFoot[0] + 1) * g.Pitch;
    const double time = (g.Start(g.Steps - 1) + g.StanceFrames() - g.Start(0)) * ms;
    EXPECT_NEAR(r.vitesse, span / time, 2 * g.Pitch / time + span * ms / (time * time));
}

const GaitCase kGaits[] = {
    {"Walkway192Left", walk(192, 4, true, 8, 380, 110)},
    {"Walkway192Right", walk(192, 4, false, 12, 380, 100)},
    {"Walkway192Straight", walk(192, 4, true, 0, 360, 120)},
    {"Walkway128ThreeFootprints", walk(128, 3, true, 6, 330, 105)},
    {"Walkway128TwoFootprints", walk(128, 2, false, 10, 400, 90)},
};

INSTANTIATE_TEST_SUITE_P(Gaits, KnownGait, ::testing::ValuesIn(kGaits),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

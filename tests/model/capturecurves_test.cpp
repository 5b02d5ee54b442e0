// Curves of one-foot recordings, their average and the suggested capture.
#include "model/capturecurves.h"
#include "model/respression.h"

#include <gtest/gtest.h>

namespace {

// A curve whose deviation from a zero average is d: one point of value d.
std::vector<double> Dev(double d) {
    return {d, 0, 0};
}

TEST(SelectBestCapture, SmallestNonZeroDeviationWithTiesKeepingTheLowerNumber) {
    const std::vector<double> zero{0, 0, 0};
    struct Case {
        std::vector<double> deviations;
        int expected;
    } cases[] = {
        {{40, 25, 30}, 2},    {{25, 40, 30}, 1}, {{40, 30, 30}, 2}, // tie: the lower number
        {{40, 0, 30}, 3},                                           // a zero deviation is no candidate
        {{0, 25, 30}, 1}, // capture 1 is the first candidate whatever its deviation
        {{30, 20, 10, 5}, 4},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<double>> curves;
        for (double d : c.deviations)
            curves.push_back(Dev(d));
        EXPECT_EQ(SelectBestCapture(int(curves.size()), -1, curves, zero), c.expected)
            << ::testing::PrintToString(c.deviations);
        // The user's choice does not survive a new suggestion with three captures or more.
        EXPECT_EQ(SelectBestCapture(int(curves.size()), int(curves.size()), curves, zero), c.expected);
    }
}

TEST(SelectBestCapture, OneOrTwoCapturesKeepTheUsersChoiceOrTakeTheFirst) {
    EXPECT_EQ(SelectBestCapture(0, -1, {}, {}), -1);
    EXPECT_EQ(SelectBestCapture(1, -1, {{1}}, {}), 1);
    EXPECT_EQ(SelectBestCapture(2, -1, {{1}, {2}}, {1.5}), 1);
    EXPECT_EQ(SelectBestCapture(2, 2, {{1}, {2}}, {1.5}), 2); // chosen by the user
    EXPECT_EQ(SelectBestCapture(1, 2, {{1}}, {}), 1);         // beyond the count after a deletion
    // More captures but no average yet: the selection stays.
    EXPECT_EQ(SelectBestCapture(3, 3, {{1}, {2}, {3}}, {}), 3);
}

TEST(CaptureCurves, AverageTakesTheCurvesThatHaveThePoint) {
    EXPECT_TRUE(AverageCurve({}).empty());
    const auto avg = AverageCurve({{1, 2, 3}, {3, 4}, {5, 6, 9, 100}});
    ASSERT_EQ(avg.size(), 3u); // as long as the first curve
    EXPECT_DOUBLE_EQ(avg[0], 3);
    EXPECT_DOUBLE_EQ(avg[1], 4);
    EXPECT_DOUBLE_EQ(avg[2], 6);                            // (3 + 9) / 2
    EXPECT_DOUBLE_EQ(CurveDeviation({1, 5, 3}, {2, 2}), 4); // the common points only

    TFootCurves one = FootCurves({{TResultGlo{}}}, TCurveKind::Surface);
    EXPECT_EQ(one.curves.size(), 1u);
    EXPECT_TRUE(one.average.empty());
    TResultGlo a, b;
    a.Surface = 10;
    b.Surface = 20;
    TFootCurves two = FootCurves({{a, a}, {b, b}}, TCurveKind::Surface);
    EXPECT_EQ(two.average, (std::vector<double>{15, 15}));
}

TEST(CaptureCurves, KindsAndForceFormula) {
    CoeffUnitSurface = 1;
    CoeffUnitPressure = 1;
    TResultGlo r;
    r.Surface = 120;
    r.Maximum = 900;
    r.Average = 300;
    EXPECT_DOUBLE_EQ(CurveValue(r, TCurveKind::Surface), 120);
    EXPECT_DOUBLE_EQ(CurveValue(r, TCurveKind::MaxPressure), 900);
    EXPECT_DOUBLE_EQ(CurveValue(r, TCurveKind::MeanPressure), 300);
    EXPECT_NEAR(CurveValue(r, TCurveKind::Force), 300 * 0.09807 / 10 * 120, 1e-9);
    // The force is in newtons whatever the pressure unit shown: the same load in kPa.
    CoeffUnitPressure = 0.09807f;
    r.Average = 300 * 0.09807f;
    EXPECT_NEAR(CurveValue(r, TCurveKind::Force), 300 * 0.09807 / 10 * 120, 1e-3);
}

TEST(CaptureCurves, ResultsOfARecordingFollowItsFrames) {
    CoeffUnitSurface = 1;
    CoeffUnitPressure = 1;
    CurFilter = 5;
    TSampleList list;
    // An empty frame, then a loaded area growing by one row a frame.
    for (int i = 0; i < 6; ++i) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(16, 16, 10, 10);
        for (int y = 0; y < (i == 0 ? 0 : 2 + i); ++y)
            for (int x = 4; x < 8; ++x)
                s->Buffer[std::size_t(y * 16 + x)] = 100;
        list.Add(std::move(s));
    }
    const auto res = CaptureResults(list, 70);
    ASSERT_EQ(res.size(), 6u);
    EXPECT_EQ(res[0].Surface, 0);
    for (int i = 1; i < 6; ++i) {
        // 4 x (2 + i) cells of 1 cm² each.
        EXPECT_FLOAT_EQ(res[std::size_t(i)].Surface, float(4 * (2 + i))) << i;
        EXPECT_GT(res[std::size_t(i)].Average, 0) << i;
    }
    const auto surfaces = CaptureCurve(res, TCurveKind::Surface);
    EXPECT_EQ(surfaces.size(), 6u);
    EXPECT_DOUBLE_EQ(surfaces[5], 28);
    EXPECT_TRUE(CaptureResults(TSampleList(), 70).empty());

    const TSampleList copy = CopyRecording(list);
    ASSERT_EQ(copy.Count(), list.Count());
    EXPECT_EQ(copy[5].Buffer, list[5].Buffer);
    EXPECT_NE(copy[5].Buffer.data(), list[5].Buffer.data()); // frames of its own
}

} // namespace

#include "model/respost.h"

#include "draw_fixture.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/plategeometry.h"
#include "recording_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace rectest;

namespace {

constexpr double pi = std::numbers::pi;

// Plate 1519: 40 x 40 sensors of 10 mm, so that a sensor position X lies at 10X - 195 mm from
// the plate centre and a row Y at 195 - 10Y mm.
constexpr std::uint16_t kPlate = 1519;
float sensorX(double mm) {
    return float((mm + 195.0) / 10.0);
}
float sensorY(double mm) {
    return float((195.0 - mm) / 10.0);
}

class ResPostTest : public ::testing::Test {
protected:
    void SetUp() override {
        CurFilter = 5;
        CoeffPathLen = 1;
        CoeffUnitSurface = 1;
    }
    void TearDown() override {
        CoeffPathLen = 0;
        CoeffUnitSurface = 0;
    }
};

// A recording whose every frame holds pressure, and a record on it whose whole-image path is
// replaced by path(i) (sensor units).
struct PathRecord {
    TSampleList list;
    TResPost res;
    PathRecord(int n, std::uint16_t freq, const std::function<TPointF(int)>& path)
        : list(recording(n, kPlate, freq, [](int, TSample& f) { spot(f, 10, 10); })) {
        res = TResPost::Create(list, nullptr);
        for (int i = 0; i < n; ++i)
            res.CdPTotal[std::size_t(i)] = path(i);
    }
};

} // namespace

// A centre of pressure going round a circle of 10 mm about the plate centre: 500 frames a
// turn, three turns at 50 Hz (1,500 frames, 30 s).
TEST_F(ResPostTest, CircleGivesTheLengthSpeedsAndAreasOfTheFormulas) {
    const int n = 1500, perTurn = 500, freq = 50;
    const double r = 10.0, step = 2 * pi / perTurn;
    auto mmX = [&](int i) { return r * std::cos(step * i); };
    auto mmY = [&](int i) { return r * std::sin(step * i); };
    PathRecord rec(n, freq, [&](int i) { return TPointF{sensorX(mmX(i)), sensorY(mmY(i))}; });
    ASSERT_TRUE(rec.res.TreatAll());
    const TResPost& p = rec.res;

    // By hand: n - 1 equal chords; the total variation of cos (sin) over three turns is
    // 12 r, less the last step, which the path does not take.
    const double chord = 2 * r * std::sin(step / 2);
    const double D = n * 1000.0 / freq; // ms
    const double sumDx = 12 * r - r * (1 - std::cos(step));
    const double sumDy = 12 * r - r * std::sin(step);
    EXPECT_NEAR(p.Length, (n - 1) * chord, 1e-3);
    EXPECT_NEAR(p.LatVit, sumDx / D * 1000, 1e-4);
    EXPECT_NEAR(p.AntVit, sumDy / D * 1000, 1e-4);
    EXPECT_NEAR(p.AvSpeed, std::hypot(sumDx, sumDy) / D * 1000, 1e-4);
    EXPECT_NEAR(p.Vit[0], 0.0, 0.0);
    EXPECT_NEAR(p.Vit[700], chord / D * 1000, 1e-5);

    // Whole turns: the mean position is the centre, every point lies r from it.
    EXPECT_NEAR(p.XAvg, 0.0, 1e-4);
    EXPECT_NEAR(p.YAvg, 0.0, 1e-4);
    EXPECT_NEAR(p.RMSArea, pi * r * r, 1e-2);
    const double typ = r * std::sqrt(n / (2.0 * (n - 1)));
    EXPECT_NEAR(p.LatTyp, typ, 1e-4);
    EXPECT_NEAR(p.AntTyp, typ, 1e-4);

    EXPECT_NEAR(p.LatEtd, 2 * r, 1e-4);
    EXPECT_NEAR(p.AntEtd, 2 * r, 1e-4);
    EXPECT_NEAR(p.RectArea, 4 * r * r, 1e-2);
    EXPECT_NEAR(p.Surface, pi * r * r, 1e-2);
    EXPECT_NEAR(p.X0, r, 1e-4);
    EXPECT_NEAR(p.Y0, 0.0, 1e-4);

    // Variance of the frame-to-frame speeds |dx| / dt x 1000, from the exact path.
    double s = 0, s2 = 0;
    for (int j = 0; j + 1 < n; ++j) {
        const double v = std::fabs(mmY(j) - mmY(j + 1)) * freq * 1000;
        s += v;
        s2 += v * v;
    }
    const double m = n - 1;
    EXPECT_NEAR(p.AntVar, (m * s2 - s * s) / (m * (m - 1)), 1e-3 * ((m * s2 - s * s) / (m * (m - 1))));
    // Declared results stay 0.
    EXPECT_EQ(p.EnvArea, 0.0f);
    EXPECT_EQ(p.E_Hauteur, 0.0f);
}

// End to end from the frames: a spot going once round a square of 4 x 4 cells, one cell a frame.
TEST_F(ResPostTest, SquarePathFromTheFrames) {
    const int side = 4, n = 4 * side + 1;
    auto corner = [&](int i) {
        const int k = i % (4 * side);
        if (k < side) return TPoint{10 + k, 10};
        if (k < 2 * side) return TPoint{10 + side, 10 + k - side};
        if (k < 3 * side) return TPoint{10 + side - (k - 2 * side), 10 + side};
        return TPoint{10, 10 + side - (k - 3 * side)};
    };
    TSampleList list =
        recording(n, kPlate, 10, [&](int i, TSample& f) { spot(f, corner(i).X, corner(i).Y); });
    TResPost p = TResPost::Create(list, nullptr);
    ASSERT_EQ(p.CdPTotal.size(), std::size_t(n));
    EXPECT_EQ(p.CdPTotal[1], (TPointF{11.5f, 10.5f}));
    ASSERT_TRUE(p.TreatAll());

    const double D = n * 1000.0 / 10; // 1700 ms
    EXPECT_FLOAT_EQ(p.Length, 160.0f);
    EXPECT_FLOAT_EQ(p.LatVit, float(80 / D * 1000));
    EXPECT_FLOAT_EQ(p.AntVit, float(80 / D * 1000));
    EXPECT_FLOAT_EQ(p.AvSpeed, float(std::hypot(80.0, 80.0) / D * 1000));
    EXPECT_FLOAT_EQ(p.LatEtd, 40.0f);
    EXPECT_FLOAT_EQ(p.RectArea, 1600.0f);
    EXPECT_FLOAT_EQ(p.Surface, float(20 * pi * 20));
    EXPECT_FLOAT_EQ(p.X0, 10 * 10.5f - 195);
    EXPECT_FLOAT_EQ(p.Y0, 195 - 10 * 10.5f);
    // Every step is 10 mm straight along one axis: the lateral speeds are 0 or 100000 (8 each).
    const double m = n - 1, s = 8 * 100000.0, s2 = 8 * 1e10;
    EXPECT_FLOAT_EQ(p.LatVar, float((m * s2 - s * s) / (m * (m - 1))));
}

// The centres of each frame are those of the image's own centre of pressure, for either
// half and the whole image, whatever the width (odd widths give the right half one more column).
TEST_F(ResPostTest, RefreshGivesTheCentresOfEveryHalf) {
    for (int w : {8, 9, 64}) {
        SCOPED_TRACE(w);
        std::uint32_t seed = 12345u + std::uint32_t(w);
        TSampleList list = recording(
            12, 0, 50,
            [&](int i, TSample& f) {
                for (std::uint8_t& v : f.Buffer) {
                    seed = seed * 1664525u + 1013904223u;
                    v = (seed >> 24) < 160 ? 0 : std::uint8_t(seed >> 16);
                }
                if (i == 3) std::fill(f.Buffer.begin(), f.Buffer.begin() + f.NbrCptX * f.NbrCptY, 0); // empty
                if (i == 4) std::fill(f.Buffer.begin(), f.Buffer.end(), 0), setCell(f, w - 1, 2, 1);  // sum 1
            },
            w, 10);
        TResPost p = TResPost::Create(list, nullptr);
        for (int i = 0; i < list.Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(p.CdPLeft[std::size_t(i)], list[i].CalculeCdp(tfLeft));
            EXPECT_EQ(p.CdPRight[std::size_t(i)], list[i].CalculeCdp(tfRight));
            EXPECT_EQ(p.CdPTotal[std::size_t(i)], list[i].CalculeCdp(tfTwice));
        }
        EXPECT_FALSE(p.ResultOk[3]);
        EXPECT_FALSE(p.ResultOk[4]);
        EXPECT_TRUE(p.ResultOk[5]);
    }
}

// Too short for the variances: an empty result, whatever the record held before.
TEST_F(ResPostTest, OneOrTwoFramesGiveAnEmptyResult) {
    for (int n : {0, 1, 2}) {
        SCOPED_TRACE(n);
        TSampleList list = recording(n, kPlate, 50, [](int i, TSample& f) { spot(f, 10 + 3 * i, 12); });
        TResPost p = TResPost::Create(list, nullptr);
        p.Length = p.LatVar = p.XMax = p.RMSArea = p.AvSpeed = 7;
        EXPECT_FALSE(p.TreatAll());
        for (float v : {p.Length, p.Surface,  p.AvSpeed, p.LatVit, p.LatVar, p.LatTyp, p.LatEtd,
                        p.AntVit, p.AntVar,   p.AntTyp,  p.AntEtd, p.XAvg,   p.YAvg,   p.X0,
                        p.Y0,     p.RectArea, p.RMSArea, p.XMax,   p.YMax,   p.XMin,   p.YMin})
            EXPECT_EQ(v, 0.0f);
        for (float v : p.Vit)
            EXPECT_EQ(v, 0.0f);
    }
    TResPost unbound;
    EXPECT_FALSE(unbound.TreatAll());

    TSampleList three = recording(3, kPlate, 50, [](int i, TSample& f) { spot(f, 10 + 3 * i, 12); });
    TResPost p = TResPost::Create(three, nullptr);
    ASSERT_TRUE(p.TreatAll());
    EXPECT_FLOAT_EQ(p.Length, 60.0f);
    EXPECT_TRUE(std::isfinite(p.LatVar));
    EXPECT_TRUE(std::isfinite(p.LatTyp));
}

// A still centre of pressure: a deviation of 0, not NaN from the square root of a rounding
// error below 0 (n.Sxx - Sx² comes out negative for half of the positions one might pick;
// this one is such a position).
TEST_F(ResPostTest, StillPathHasNoDeviationAndNoSpeed) {
    PathRecord rec(300, 100, [](int) { return TPointF{sensorX(124 * 0.173), sensorY(-71.7)}; });
    ASSERT_TRUE(rec.res.TreatAll());
    EXPECT_EQ(rec.res.LatTyp, 0.0f);
    EXPECT_NEAR(rec.res.AntTyp, 0.0, 1e-4);
    EXPECT_EQ(rec.res.Length, 0.0f);
    EXPECT_EQ(rec.res.AvSpeed, 0.0f);
    EXPECT_NEAR(rec.res.XAvg, 21.452, 1e-4);
    EXPECT_NEAR(rec.res.YAvg, -71.7, 1e-4);
}

// A frame without pressure has no centre of pressure: it adds nothing to the origin, the
// extents, the means or the path (never a step to the plate's corner, -195 / 195 mm).
TEST_F(ResPostTest, InvalidFramesCountButAddNothing) {
    // Frames 0 and 3 empty; the others hold a spot at (30, 30), 110 mm right and 110 mm back.
    TSampleList list = recording(6, kPlate, 10, [](int i, TSample& f) {
        if (i != 0 && i != 3) spot(f, 30, 30);
    });
    TResPost p = TResPost::Create(list, nullptr);
    EXPECT_EQ(p.ResultOk, (std::vector<bool>{false, true, true, false, true, true}));
    ASSERT_TRUE(p.TreatAll());
    EXPECT_FLOAT_EQ(p.X0, 110.0f);
    EXPECT_FLOAT_EQ(p.Y0, -110.0f);
    EXPECT_FLOAT_EQ(p.XMin, 110.0f);
    EXPECT_FLOAT_EQ(p.XMax, 110.0f);
    EXPECT_FLOAT_EQ(p.YMax, -110.0f);
    EXPECT_FLOAT_EQ(p.YMin, -110.0f);
    EXPECT_FLOAT_EQ(p.XAvg, 110.0f);
    // Steps between frames with a centre only: 1->2 (0) and 4->5 (0).
    EXPECT_FLOAT_EQ(p.Length, 0.0f);
    EXPECT_EQ(p.Vit[1], 0.0f); // frame 0 is invalid: Vit[1] untouched
    EXPECT_EQ(p.Vit[3], 0.0f);
    EXPECT_EQ(p.Vit[4], 0.0f);
}

// The one-foot records share the foot arrays of the whole-image record and keep its validity
// flags: a frame loaded on the right only is valid for the left path, at (0, 0).
TEST_F(ResPostTest, OneFootRecordsShareTheFootPaths) {
    TSampleList list = recording(4, kPlate, 10, [](int i, TSample& f) {
        spot(f, 30, 20 + i);        // right foot
        if (i != 2) spot(f, 8, 20); // left foot
    });
    TResPost res = TResPost::Create(list, nullptr);
    TResPost left = TResPost::Create(list, nullptr);
    left.CdPTotal = res.CdPLeft;
    EXPECT_TRUE(left.CdPTotal.SharesWith(res.CdPLeft));
    EXPECT_TRUE(left.ResultOk[2]);
    EXPECT_EQ(left.CdPTotal[2], (TPointF{0, 0}));
    ASSERT_TRUE(left.TreatAll());
    EXPECT_FLOAT_EQ(left.XMin, -195.0f);
    EXPECT_FLOAT_EQ(left.XMax, 10 * 8.5f - 195);

    // Turning the frames and refreshing the whole-image record moves the shared path too.
    list.Move(tdLeft, 1, false);
    res.Refresh(list);
    EXPECT_EQ(left.CdPTotal[0], (TPointF{7.5f, 20.5f}));
    // Creating a record anew gives it arrays of its own.
    res = TResPost::Create(list, nullptr);
    EXPECT_FALSE(left.CdPTotal.SharesWith(res.CdPLeft));
}

// Mirror paths give the same parameters, opposite mean lateral position.
TEST_F(ResPostTest, MirrorPathsGiveTheSameParameters) {
    auto path = [](int i) {
        return TPointF{12.0f + 0.37f * float(i % 7), 15.0f + 0.21f * float((i * i) % 11)};
    };
    PathRecord a(60, 25, path);
    PathRecord b(60, 25, [&](int i) { return TPointF{39.0f - path(i).X, path(i).Y}; });
    ASSERT_TRUE(a.res.TreatAll());
    ASSERT_TRUE(b.res.TreatAll());
    for (auto field :
         {&TResPost::Length, &TResPost::Surface, &TResPost::AvSpeed, &TResPost::LatVit, &TResPost::LatVar,
          &TResPost::LatTyp, &TResPost::AntVit, &TResPost::AntVar, &TResPost::RectArea, &TResPost::RMSArea})
        EXPECT_NEAR(a.res.*field, b.res.*field, 1e-4 * std::max(1.0f, std::fabs(a.res.*field)));
    EXPECT_NEAR(a.res.XAvg, -b.res.XAvg, 1e-4);
    EXPECT_NE(a.res.XAvg, 0.0f);
}

// Imperial units: lengths scale by CoeffPathLen, the rectangle and RMS areas also by
// CoeffUnitSurface / 100, the ellipse area only by the squared length coefficient.
TEST_F(ResPostTest, DisplayUnitsScaleLengthsAndAreas) {
    auto path = [](int i) {
        return TPointF{sensorX(5.0 * std::cos(i * 0.3)), sensorY(3.0 * std::sin(i * 0.2))};
    };
    PathRecord metric(100, 50, path);
    ASSERT_TRUE(metric.res.TreatAll());
    CoeffPathLen = 0.03937f;
    CoeffUnitSurface = 0.155f;
    PathRecord imperial(100, 50, path);
    ASSERT_TRUE(imperial.res.TreatAll());
    const double k = 0.03937f, a = 0.155f / 100.0;
    const TResPost &m = metric.res, &i = imperial.res;
    EXPECT_NEAR(i.Length, m.Length * k, 1e-4);
    EXPECT_NEAR(i.AvSpeed, m.AvSpeed * k, 1e-4);
    EXPECT_NEAR(i.LatEtd, m.LatEtd * k, 1e-5);
    EXPECT_NEAR(i.Surface, m.Surface * k * k, 1e-5);
    EXPECT_NEAR(i.RectArea, m.RectArea * k * k * a, 1e-7);
    EXPECT_NEAR(i.RMSArea, m.RMSArea * k * k * a, 1e-7);
}

TEST_F(ResPostTest, NoFrameRateGivesNoSpeeds) {
    PathRecord rec(10, 0, [](int i) { return TPointF{10.0f + i, 10.0f}; });
    ASSERT_TRUE(rec.res.TreatAll());
    EXPECT_EQ(rec.res.Length, 0.0f);
    EXPECT_EQ(rec.res.LatVit, 0.0f);
    EXPECT_EQ(rec.res.LatVar, 0.0f);
    EXPECT_EQ(rec.res.AvSpeed, 0.0f);
    EXPECT_FLOAT_EQ(rec.res.LatEtd, 90.0f);
}

TEST_F(ResPostTest, UnknownPlateTypeRaisesAndChangesNothing) {
    PathRecord rec(10, 50, [](int i) { return TPointF{10.0f + i, 10.0f}; });
    ASSERT_TRUE(rec.res.TreatAll());
    const float length = rec.res.Length, xavg = rec.res.XAvg;
    rec.list.ID_Plate = 1200;
    EXPECT_THROW(rec.res.TreatAll(), EInvalidPFType);
    EXPECT_EQ(rec.res.Length, length);
    EXPECT_EQ(rec.res.XAvg, xavg);
}

class ResPostDrawTest : public drawtest::DrawTest {};

// The three paths in sensor units, 10 pixels a cell; (0, 0) points are skipped and the line
// goes on from the last point drawn.
TEST_F(ResPostDrawTest, DrawCGJoinsThePointsOfEachPath) {
    TSampleList list = recording(4, kPlate, 50);
    TResPost p = TResPost::Create(list, nullptr);
    const TPointF pts[4] = {{2, 2}, {0, 0}, {2, 12}, {2, 20}};
    for (int i = 0; i < 4; ++i)
        p.CdPTotal[std::size_t(i)] = pts[i];
    p.CdPLeft[0] = {30, 30};
    drawtest::Picture pic(400, 400, 0xFF000000);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(400, 400), &list[0]);
    const TColor red = RGBToColor(255, 0, 0);
    p.DrawCG(sdc, 3, red);
    // (2, 2) -> pixel (25, 25); (2, 12) -> (25, 125); frame 3 lies beyond NoSample.
    EXPECT_EQ(pic.at(25, 25), 0xFFFF0000u);
    EXPECT_EQ(pic.at(25, 80), 0xFFFF0000u);
    EXPECT_EQ(pic.at(25, 124), 0xFFFF0000u);
    EXPECT_EQ(pic.at(25, 126), 0xFF000000u);
    EXPECT_EQ(pic.at(5, 5), 0xFF000000u);     // nothing towards the (0, 0) point
    EXPECT_EQ(pic.at(305, 305), 0xFFFF0000u); // a single left point is set
}

// A patient standing still whose load leaves the plate for a few frames (a recording gap):
// those frames have no centre of pressure and add nothing to the path, the extents or the
// means, never a trip to the plate's corner and back.
TEST_F(ResPostTest, FramesWithoutLoadAreNoPartOfThePath) {
    const int n = 30;
    const auto still = [](int i, TSample& f) {
        if (i < 12 || i >= 17) spot(f, 10, 10);
    };
    TSampleList list = recording(n, kPlate, 10, still);
    TResPost p = TResPost::Create(list, nullptr);
    EXPECT_FALSE(HasCdp(p.CdPTotal[14]));
    EXPECT_FALSE(p.ResultOk[14]);
    ASSERT_TRUE(p.TreatAll());
    EXPECT_FLOAT_EQ(p.Length, 0.0f);
    EXPECT_FLOAT_EQ(p.LatEtd, 0.0f);
    EXPECT_FLOAT_EQ(p.AntEtd, 0.0f);
    EXPECT_FLOAT_EQ(p.LatTyp, 0.0f);
    const TOrthoMapping ortho(kPlate);
    EXPECT_NEAR(p.XAvg, ortho.X(p.CdPTotal[0].X), 1e-4);
    EXPECT_NEAR(p.YAvg, ortho.Y(p.CdPTotal[0].Y), 1e-4);
}

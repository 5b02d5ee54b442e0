/*
 * Pins down how a TResPression condenses the pressure cells of a TSample into count, sum, mean,
 * peak and surface, and how those become pressures and percentage shares. The tests paint a small
 * image, bind a result to its address, run a raw summary and only then ask for pressures, because
 * the pressure formulas read the sum, surface and maximum left by that summary. Quadrant tests
 * instead let ComputeCadrans fill four results from one image. The loading threshold CurFilter is
 * global state shared by these tests, so the fixture sets it again before each one.
 */
#include "model/respression.h"
#include "model/sample.h"

#include <gtest/gtest.h>

namespace {

struct Cell {
    int x, y;
    std::uint8_t v;
};

// Cells are addressed row by row as x + y * w, so on a 6-wide image (2, 1) is index 8. Positions
// are not checked and must lie inside the image.
TSample image(int w, int h, float pitch, std::initializer_list<Cell> cells = {}) {
    TSample s;
    s.SetBuffer(std::uint16_t(w), std::uint16_t(h), pitch, pitch);
    for (const Cell& c : cells)
        s.Buffer[std::size_t(c.x + c.y * w)] = c.v;
    return s;
}

// Both corners are included: 0, 0, 1, 1 paints four cells. The row stride comes from the sample
// itself, so SetBuffer must have run first.
void fill(TSample& s, int x0, int y0, int x1, int y1, std::uint8_t v) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            s.Buffer[std::size_t(x + y * s.NbrCptX)] = v;
}

class ResPressionTest : public ::testing::Test {
protected:
    void SetUp() override { CurFilter = 5; }
};

TEST_F(ResPressionTest, FourCellsOfTenOnAnEightMillimetrePitch) {
    const TSample s = image(6, 6, 8.0f, {{1, 1, 10}, {2, 1, 10}, {1, 2, 10}, {2, 2, 10}});
    TResPression r(&s);
    // Right and Bottom are included, so 0 to 5 covers all six columns and rows.
    r.ComputeRaw(TRect{0, 0, 5, 5});
    EXPECT_EQ(r.SurfaceCapteur, 4u);
    EXPECT_EQ(r.SommePressionRaw, 40u);
    EXPECT_DOUBLE_EQ(r.MoyennePressionRaw, 10.0);
    // Four cells of 8 x 8 mm make 256 mm², which is 2.56 cm².
    EXPECT_DOUBLE_EQ(r.Surface, 2.56);
    EXPECT_EQ(r.MaxRaw, 10);
    EXPECT_EQ(r.MaxXY, (TPoint{1, 1})) << "the first cell of the highest value in row-major order";
}

// Below four loaded cells or a sum under 2 only the maximum is kept.
struct SmallCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    std::uint8_t filter;
    std::vector<Cell> cells;
    std::uint8_t maxRaw;
    // On a tie the first cell in row-major order wins: with 90 at both (3, 2) and (4, 4), (3, 2)
    // is expected.
    TPoint maxXY;
};
class SmallSummary : public ResPressionTest, public ::testing::WithParamInterface<SmallCase> {};

TEST_P(SmallSummary, KeepsOnlyTheMaximum) {
    const SmallCase& c = GetParam();
    // Replaces the 5 set by SetUp, and has to precede ComputeRaw, which applies the threshold.
    CurFilter = c.filter;
    TSample s = image(5, 5, 8.0f);
    for (const Cell& cell : c.cells)
        s.Buffer[std::size_t(cell.x + cell.y * 5)] = cell.v;
    TResPression r(&s);
    r.ComputeRaw(TRect{0, 0, 4, 4});
    // The peak still counts when the rest is dropped: ThreeCells adds up to 200, yet three cells
    // are too few, so sum, count, surface and mean are all 0.
    EXPECT_EQ(r.SommePressionRaw, 0u);
    EXPECT_EQ(r.SurfaceCapteur, 0u);
    EXPECT_EQ(r.Surface, 0.0);
    EXPECT_EQ(r.MoyennePressionRaw, 0.0);
    EXPECT_EQ(r.MaxRaw, c.maxRaw);
    EXPECT_EQ(r.MaxXY, c.maxXY);
}

INSTANTIATE_TEST_SUITE_P(
    ResPression, SmallSummary,
    ::testing::Values(
        SmallCase{"ThreeCells", 5, {{0, 0, 20}, {3, 2, 90}, {4, 4, 90}}, 90, {3, 2}},
        // Cells equal to the threshold are not loaded.
        SmallCase{
            "CellsAtTheThreshold", 5, {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}, {3, 0, 6}, {4, 0, 7}}, 7, {4, 0}},
        SmallCase{"OneCellOfOneAboveZero", 0, {{2, 2, 1}}, 1, {2, 2}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ResPressionTest, RectangleOfOneColumnOrRowChangesNothing) {
    TSample s = image(8, 12, 8.0f);
    fill(s, 0, 0, 7, 11, 50);
    TResPression r(&s);
    r.ComputeRaw(TRect{0, 0, 7, 11}); // 96 cells
    // A copy taken while the full summary is in place, to compare with after the two degenerate
    // rectangles.
    const TResPression before = r;
    r.ComputeRaw(TRect{3, 0, 3, 10});
    r.ComputeRaw(TRect{0, 4, 7, 4});
    EXPECT_EQ(r.SurfaceCapteur, before.SurfaceCapteur);
    EXPECT_EQ(r.SommePressionRaw, before.SommePressionRaw);
    // Two columns are enough to be summarised again, which shows that the unchanged values above
    // came from the rectangle's shape.
    r.ComputeRaw(TRect{3, 0, 4, 10});
    EXPECT_EQ(r.SurfaceCapteur, 22u) << "two columns of eleven rows";
    EXPECT_EQ(r.SommePressionRaw, 22u * 50);
}

TEST_F(ResPressionTest, RectanglePastTheRowReadsLikeGetVal) {
    // Column 4 of a 4-column image is column 0 of the next row; rows past the image read 0.
    TSample s = image(4, 3, 8.0f);
    fill(s, 0, 0, 3, 2, 10);
    s.Buffer[4] = 200; // (0, 1), read again as (4, 0)
    TResPression r(&s);
    r.ComputeRaw(TRect{2, 0, 4, 4});
    // Row 0: columns 2, 3 and 4 (= cell (0, 1), 200); row 1: columns 2, 3 and 4 (= cell
    // (0, 2)); row 2: columns 2 and 3, column 4 is past the buffer; rows 3 and 4 are outside.
    EXPECT_EQ(r.SurfaceCapteur, 8u);
    // Seven cells of 10 and the one of 200 make 270.
    EXPECT_EQ(r.SommePressionRaw, 7u * 10 + 200);
    EXPECT_EQ(r.MaxRaw, 200);
    // The position is given in the rectangle's coordinates, so the wrapped cell is reported as (4,
    // 0) and not as (0, 1).
    EXPECT_EQ(r.MaxXY, (TPoint{4, 0}));
}

TEST_F(ResPressionTest, ZoneSummaryCountsListedCellsAndKeepsTheMaximumPosition) {
    TSample s = image(4, 4, 10.0f);
    fill(s, 0, 0, 3, 3, 20);
    s.Buffer[5] = 90;
    TZone z;
    // Only the first six entries are read: 0, 1, 5, 6, 5 and -3. They are buffer indices, so 5 is
    // cell (1, 1) of this 4-wide image.
    z.nbItem = 6;
    z.liste = {0, 1, 5, 6, 5, -3, 99}; // -3 is outside the buffer, 99 is past nbItem
    TResPression r(&s);
    // Marker values that the zone summary must leave untouched, unlike the fields it computes.
    r.MaxXY = TPoint{7, 7};
    r.MoyennePression = 12.5;
    r.ComputeRawZone(z);
    EXPECT_EQ(r.SurfaceCapteur, 5u) << "cell 5 is listed twice, index -3 reads 0";
    EXPECT_EQ(r.SommePressionRaw, 20u + 20 + 90 + 20 + 90);
    EXPECT_EQ(r.MaxRaw, 90);
    EXPECT_DOUBLE_EQ(r.Surface, 5.0);
    EXPECT_EQ(r.MaxXY, (TPoint{7, 7}));
    EXPECT_EQ(r.MoyennePression, 12.5) << "no reset before the zone summary";

    z.nbItem = 100000; // a count past the capacity reads the 200 slots only
    // Each slot now names cell 0, whose 20 is above the threshold, so the count equals the number
    // of slots read.
    z.liste.fill(0);
    TResPression all(&s);
    all.ComputeRawZone(z);
    EXPECT_EQ(all.SurfaceCapteur, 200u);
}

TEST_F(ResPressionTest, StaticPressures) {
    TSample s = image(10, 10, 8.0f);
    fill(s, 0, 0, 1, 1, 100); // 4 cells, sum 400, 2.56 cm²
    TResPression r(&s);
    r.ComputeRaw(TRect{0, 0, 9, 9});
    r.MoyennePression = 3;
    EXPECT_EQ(r.ComputePressions(70, 0, 100), 0.0);
    EXPECT_EQ(r.MoyennePression, 3) << "no reference: nothing changes";

    // Weight times 100000 over the cell area of 64 mm². Here a is 109375, so a raw value of 50
    // against a reference sum of 2000 gives 2734.375.
    const double a = 70 * 100000.0 / 64.0;
    EXPECT_DOUBLE_EQ(r.ComputePressions(70, 2000, 50), 50 * a / 2000);
    // The same call also refreshes the mean and the peak. Both come to 5468.75 here, as a uniform
    // load requires.
    EXPECT_DOUBLE_EQ(r.MoyennePression, 400 / (2000 * 2.56) * 1000 * 70);
    EXPECT_DOUBLE_EQ(r.MaxVal, 100 * a / 2000);

    // The weight times 100000 is a 32-bit integer: 50000 kg wraps to 705032704.
    EXPECT_DOUBLE_EQ(r.ComputePressions(50000, 1000, 1), 705032704.0 / 64.0 / 1000);
}

TEST_F(ResPressionTest, DynamicPressuresDivideByTheLoadedSurface) {
    TSample s;
    s.SetBuffer(4, 4, 6.25f, 10.0f); // 4 cells make 2.5 cm²
    fill(s, 0, 0, 1, 1, 30);
    TResPression r(&s);
    r.ComputeRaw(TRect{0, 0, 3, 3});
    ASSERT_DOUBLE_EQ(r.Surface, 2.5);
    // A zero reference sum must yield zeros and not a division by zero.
    r.ComputePressionsDyn(60, 0, 0.5f);
    EXPECT_EQ(r.MoyennePression, 0.0);
    EXPECT_EQ(r.MaxVal, 0.0);
    r.ComputePressionsDyn(60, 1000, 0.5f);
    // The mean uses the factor passed in, 0.5, and gives 24000, while the peak below uses weight
    // and reference sum and gives 2880. As 0.5 differs from 60 / 1000, the two formulas are told
    // apart.
    EXPECT_DOUBLE_EQ(r.MoyennePression, 120 * 0.5 / 2.5 * 1000);
    EXPECT_DOUBLE_EQ(r.MaxVal, 30 * (60 * 100000.0 / 62.5) / 1000);
}

// A uniform load on a few sensors: its mean pressure is its peak, on every pitch, whatever the
// number of sensors (a surface rounded to whole cm² put the mean of 2.4 to 4.5 cm² 0.85 to
// 1.22 times the peak).
TEST_F(ResPressionTest, TheMeanOfAUniformSmallContactIsItsPeak) {
    for (const float pitch : {7.8f, 8.0f, 10.0f})
        for (int cells = 4; cells <= 12; ++cells) {
            SCOPED_TRACE(testing::Message() << pitch << " mm, " << cells << " sensors");
            TSample s;
            s.SetBuffer(6, 6, pitch, pitch);
            for (int k = 0; k < cells; ++k)
                s.Buffer[std::size_t(k)] = 90;
            TResPression r(&s);
            r.ComputeRaw(TRect{0, 0, 5, 5});
            const int poids = 70, somMax = 5000;
            // The factor must match the same weight and sum for mean and peak to agree: with 70 /
            // 5000 = 0.014 on an 8 mm pitch, both are 1968.75 for any of these counts.
            r.ComputePressionsDyn(poids, somMax, PoidsBin(poids, 0, somMax));
            EXPECT_NEAR(r.MoyennePression, r.MaxVal, 1e-4 * r.MaxVal);
        }
}

TEST_F(ResPressionTest, ThrustAgainstAnEmptyGlobalIsZero) {
    TResPression r;
    r.SommePressionRaw = 50;
    // A non-zero start shows that the empty global overwrites the share with 0. Against a global
    // sum of 200, 50 then gives 25 percent.
    r.Thrust = 7;
    r.CalculThrust(TResPression{});
    EXPECT_EQ(r.Thrust, 0.0);
    TResPression g;
    g.SommePressionRaw = 200;
    r.CalculThrust(g);
    EXPECT_DOUBLE_EQ(r.Thrust, 25.0);
}

TEST_F(ResPressionTest, CreateClearsAndRazKeepsShares) {
    const TSample s = image(2, 2, 8.0f);
    TResPression r;
    r.MaxRaw = 9;
    r.Thrust = 40;
    r.Distrib = 60;
    // RAZ clears the measured values but keeps the shares; Create clears the shares too and binds
    // the sample.
    r.RAZ();
    EXPECT_EQ(r.MaxRaw, 0);
    EXPECT_EQ(r.Thrust, 40);
    EXPECT_EQ(r.Distrib, 60);
    r.Create(&s);
    EXPECT_EQ(r.Thrust, 0);
    EXPECT_EQ(r.Distrib, 0);
    EXPECT_EQ(r.RefSample, &s);
}

TEST_F(ResPressionTest, QuadrantsOfAnImageLoadedOnTheLeft) {
    TSample s = image(16, 16, 8.0f);
    fill(s, 1, 1, 4, 3, 30);   // front left: 12 cells, 360
    fill(s, 2, 10, 5, 14, 24); // back left: 20 cells, 480
    TResPression hg, hd, bg, bd;
    TResPression::ComputeCadrans(s, 8, 8, hg, hd, bg, bd);
    EXPECT_EQ(hg.SommePressionRaw, 360u);
    EXPECT_EQ(bg.SommePressionRaw, 480u);
    // Thrust is the quadrant's percentage of the whole image's sum, 360 + 480 = 840. Distrib is
    // its percentage of its own side, so the two agree here only because the right side is empty.
    EXPECT_DOUBLE_EQ(hg.Thrust, 360 * 100.0 / 840);
    EXPECT_DOUBLE_EQ(bg.Thrust, 480 * 100.0 / 840);
    EXPECT_DOUBLE_EQ(hg.Distrib + bg.Distrib, 100.0);
    EXPECT_DOUBLE_EQ(hg.Distrib, 360 * 100.0 / 840);
    // A side without load has a zero total; its shares must be 0, and its quadrants are still
    // bound to the image.
    for (const TResPression* r : {&hd, &bd}) {
        EXPECT_EQ(r->Thrust, 0.0);
        EXPECT_EQ(r->Distrib, 0.0);
        EXPECT_EQ(r->RefSample, &s);
    }
}

TEST_F(ResPressionTest, QuadrantsWithoutFrontLoadGiveTheBackAHundred) {
    TSample s = image(16, 16, 8.0f);
    fill(s, 9, 10, 12, 14, 24);
    TResPression hg, hd, bg, bd;
    TResPression::ComputeCadrans(s, 8, 8, hg, hd, bg, bd);
    EXPECT_EQ(hd.Distrib, 0.0);
    EXPECT_EQ(bd.Distrib, 100.0);
    EXPECT_DOUBLE_EQ(bd.Thrust, 100.0);
}

TEST_F(ResPressionTest, QuadrantsWithTheRowLimitAtTheRowCountSplitIntoHalves) {
    TSample s = image(16, 16, 8.0f);
    fill(s, 1, 1, 4, 14, 30);
    fill(s, 10, 1, 12, 14, 30);
    TResPression hg, hd, bg, bd;
    TResPression::ComputeCadrans(s, 8, 16, hg, hd, bg, bd);
    // Four columns by fourteen rows on the left and three by fourteen on the right. With no back
    // half, each front quadrant holds all of its side, hence 100 for both.
    EXPECT_EQ(hg.SurfaceCapteur, 56u);
    EXPECT_EQ(hd.SurfaceCapteur, 42u);
    EXPECT_EQ(bg.SurfaceCapteur, 0u);
    EXPECT_EQ(bd.SurfaceCapteur, 0u);
    EXPECT_EQ(hg.Distrib, 100.0);
    EXPECT_EQ(hd.Distrib, 100.0);

    // A column limit of 0 wraps to the last column: everything is on the left.
    TResPression::ComputeCadrans(s, 0, 16, hg, hd, bg, bd);
    // The 56 and 42 cells end up together. The results are reused from the call above, so hd
    // dropping from 42 to 0 also shows that old values do not linger.
    EXPECT_EQ(hg.SurfaceCapteur, 98u);
    EXPECT_EQ(hd.SurfaceCapteur, 0u);
}

TEST_F(ResPressionTest, QuadrantsOfAnImageWithoutCellsRaise) {
    TSample s;
    TResPression hg, hd, bg, bd;
    // Caught by hand so that the message can be compared; FAIL is reached only if the call returns
    // normally.
    try {
        TResPression::ComputeCadrans(s, 0, 0, hg, hd, bg, bd);
        FAIL() << "no exception";
    } catch (const ZoneSummaryError& e) {
        EXPECT_STREQ(e.what(), "TResPression.ComputeCadrans : nombre de cellules incorrect");
    }
}

} // namespace

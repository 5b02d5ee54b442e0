#include "model/footprint_fixture.h"
#include "model/reszone.h"
#include "model/sample.h"

#include <gtest/gtest.h>

#include <set>

using footprint::Image;
using footprint::SetCell;

namespace {

using footprint::AxisFoot;

class ResZoneTest : public ::testing::Test {
protected:
    void SetUp() override { CurFilter = 5; }
};

TPointF P(float x, float y) {
    return TPointF{x, y};
}

// --- Quadrants ------------------------------------------------------------------------------

struct Geometry {
    int cols, rows;
    friend std::ostream& operator<<(std::ostream& o, const Geometry& g) {
        return o << g.cols << "x" << g.rows;
    }
};
class QuadrantSplit : public ResZoneTest, public ::testing::WithParamInterface<Geometry> {};

// One cell on each side of both split lines: each quadrant holds exactly one of them, so its
// centre of pressure and its maximum are that cell. Rows split at NbrCptY div 2, so the lower
// quadrants of a wide plate are its lower half, not rows past its end.
TEST_P(QuadrantSplit, EachQuadrantHoldsItsCornerCell) {
    const Geometry g = GetParam();
    TSample s = Image(g.cols, g.rows);
    const int hx = g.cols / 2, hy = g.rows / 2;
    const TPointF corner[5] = {{}, P(hx - 1, hy - 1), P(hx, hy - 1), P(hx - 1, hy), P(hx, hy)};
    for (int q = 1; q <= 4; ++q)
        SetCell(s, int(corner[q].X), int(corner[q].Y), std::uint8_t(40 + 10 * q));
    TResZone z(s, tfTwice);
    z.TreatBessou();
    for (int q = 1; q <= 4; ++q) {
        EXPECT_EQ(z.xyQuadrant[q], corner[q]) << "quadrant " << q;
        EXPECT_EQ(z.xyMax[q], corner[q]) << "quadrant " << q;
    }
}

INSTANTIATE_TEST_SUITE_P(Plates, QuadrantSplit,
                         ::testing::Values(Geometry{32, 32}, Geometry{48, 48}, Geometry{64, 64},
                                           Geometry{40, 20}, Geometry{60, 40}, Geometry{128, 64},
                                           Geometry{192, 64}));

TEST_F(ResZoneTest, OneFootOnAStaticPlateLeavesTheOtherHalfUnset) {
    TSample s = Image(48, 48);
    footprint::Put(s, footprint::Scaled(4, 40, 12, footprint::Arch::Normal), tfLeft, 4);
    TResZone z(s, tfTwice);
    z.TreatBessou();
    for (int i : {1, 3}) {
        EXPECT_NE(z.xyQuadrant[i], TPointF{}) << i;
        EXPECT_NE(z.xyTgInterne[i], TPointF{}) << i;
        EXPECT_NE(z.xyTgExterne[i], TPointF{}) << i;
    }
    for (int i : {2, 4}) {
        EXPECT_EQ(z.xyQuadrant[i], TPointF{}) << i;
        EXPECT_EQ(z.xyMax[i], TPointF{}) << i;
        EXPECT_EQ(z.xyTgInterne[i], TPointF{}) << i;
        EXPECT_EQ(z.xyTgExterne[i], TPointF{}) << i;
    }
}

TEST_F(ResZoneTest, EmptyImageLeavesEveryPointUnset) {
    const TSample s = Image(48, 48);
    TResZone z(s, tfTwice);
    z.TreatBessou();
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(z.xyQuadrant[i], TPointF{});
        EXPECT_EQ(z.xyTgInterne[i], TPointF{});
        EXPECT_EQ(z.xyTgExterne[i], TPointF{});
    }
}

// --- Bessou tangent points -----------------------------------------------------------------

// Upper band of a 48-row plate: rows 16 .. 22 (the 7 rows above the middle).
struct BessouCase {
    TFoot foot;
    std::uint16_t kind;
    TPointF expected;
};
class BessouTangent : public ResZoneTest, public ::testing::WithParamInterface<BessouCase> {};

TEST_P(BessouTangent, NearestColumnToTheScanStartAndItsLowestRow) {
    const BessouCase c = GetParam();
    TSample s = Image(48, 48);
    // Left half: column 10 active on rows 16 and 19, column 12 on row 17; outside the band
    // (row 10, row 23) columns 2 and 20 are active and must be ignored.
    for (auto [x, y] : {std::pair{10, 16}, {10, 19}, {12, 17}, {2, 10}, {20, 23}}) {
        SetCell(s, x, y, 50);
        SetCell(s, 47 - x, y, 50); // the mirror image on the right half
    }
    SetCell(s, 12, 22, CurFilter); // at the threshold counts
    TResZone z(s, tfTwice);
    TPointF got{-1, -1};
    const int col = c.foot == tfLeft ? 1 : 25;
    z.ScanExtremeBessou(c.foot, c.kind, 1, std::uint16_t(col), 24, 24, got);
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BessouTangent,
                         ::testing::Values(BessouCase{tfLeft, tgInterne, P(12, 22)},
                                           BessouCase{tfLeft, tgExterne, P(10, 19)},
                                           BessouCase{tfRight, tgInterne, P(35, 17)},
                                           BessouCase{tfRight, tgExterne, P(37, 19)}));

TEST_F(ResZoneTest, BessouTangentOutsideTheImageIsNotRead) {
    // A lower band asked past the last row of a short image: nothing is found, nothing read.
    TSample s = Image(40, 20);
    footprint::Put(s, footprint::Scaled(1, 18, 10, footprint::Arch::Normal), tfLeft, 3);
    TResZone z(s, tfTwice);
    TPointF got{-1, -1};
    z.ScanExtremeBessou(tfLeft, tgExterne, 30, 1, 20, 20, got);
    EXPECT_EQ(got, TPointF{});
}

TEST_F(ResZoneTest, MirroredStaticImageGivesTheMirroredConstruction) {
    TSample s = Image(48, 48);
    footprint::Put(s, footprint::Scaled(4, 40, 12, footprint::Arch::Normal), tfLeft, 4);
    footprint::Put(s, footprint::Scaled(6, 38, 13, footprint::Arch::Flat), tfRight, 5);
    // One clear maximum per quadrant, so the maxima have no tie to break.
    SetCell(s, 9, 12, 250);
    SetCell(s, 39, 14, 251);
    SetCell(s, 8, 35, 252);
    SetCell(s, 40, 37, 253);
    const TSample m = footprint::Mirrored(s);
    TResZone a(s, tfTwice), b(m, tfTwice);
    a.TreatBessou();
    b.TreatBessou();
    auto mirror = [](TPointF p) { return P(47 - p.X, p.Y); };
    const int other[5] = {0, 2, 1, 4, 3};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(b.xyQuadrant[other[i]].X, mirror(a.xyQuadrant[i]).X, 1e-4) << i;
        EXPECT_NEAR(b.xyQuadrant[other[i]].Y, a.xyQuadrant[i].Y, 1e-4) << i;
        EXPECT_EQ(b.xyMax[other[i]], mirror(a.xyMax[i])) << i;
        EXPECT_EQ(b.xyTgInterne[other[i]], mirror(a.xyTgInterne[i])) << i;
        EXPECT_EQ(b.xyTgExterne[other[i]], mirror(a.xyTgExterne[i])) << i;
    }
}

// --- One-foot tangents ---------------------------------------------------------------------

class OneFootTangents : public ResZoneTest, public ::testing::WithParamInterface<Geometry> {};

// The row table follows the image's rows: a step image taller than wide gives what the
// same print gives on a square image.
TEST_P(OneFootTangents, InnerAndOuterPointsOfBothHalves) {
    const Geometry g = GetParam();
    TSample s = Image(g.cols, g.rows);
    footprint::Put(s, AxisFoot(), tfLeft, 4);
    TResZone z(s, tfLeft);
    z.ScanExtreme(tgInterne, 1, 1, s.NbrCptY, s.NbrCptX);
    z.ScanExtreme(tgExterne, 1, 1, s.NbrCptY, s.NbrCptX);
    EXPECT_EQ(z.xyTgInterne[1], P(14, 13)) << "widest inner column, first row of the tie";
    EXPECT_EQ(z.xyTgInterne[3], P(11, 30));
    EXPECT_EQ(z.xyTgExterne[1], P(3, 14)) << "outermost column, searched upwards";
    EXPECT_EQ(z.xyTgExterne[3], P(4, 29));
}

INSTANTIATE_TEST_SUITE_P(Images, OneFootTangents, ::testing::Values(Geometry{44, 44}, Geometry{24, 44}));

TEST_F(ResZoneTest, OneFootTangentsOfAnEmptyImageAreUnset) {
    const TSample s = Image(30, 60);
    TResZone z(s, tfLeft);
    z.ScanExtreme(tgInterne, 1, 1, s.NbrCptY, s.NbrCptX);
    z.ScanExtreme(tgExterne, 1, 1, s.NbrCptY, s.NbrCptX);
    for (int i : {1, 3}) {
        EXPECT_EQ(z.xyTgInterne[i], TPointF{});
        EXPECT_EQ(z.xyTgExterne[i], TPointF{});
    }
}

// --- Forefoot line -------------------------------------------------------------------------

TEST_F(ResZoneTest, ForefootLineIsTheRowOfLeastContactBelowTheToes) {
    TSample s = Image(24, 40);
    auto row = [&](int y, int n) {
        for (int x = 0; x < n; ++x)
            SetCell(s, 4 + x, y, 60);
    };
    for (int y = 2; y <= 4; ++y)
        row(y, 5); // toes
    row(5, 1);
    row(6, 2);
    for (int y = 7; y <= 30; ++y)
        row(y, 10); // ball and beyond
    TResZone z(s, tfLeft);
    EXPECT_EQ(z.FindFrontFoot(), 6) << "row 5, counted from 1";
    EXPECT_EQ(z.FootBegin, 2);
}

TEST_F(ResZoneTest, ForefootLineOfAPrintWithoutToesIsItsFirstRow) {
    TSample s = Image(24, 40);
    for (int y = 20; y <= 35; ++y)
        SetCell(s, 8, y, 60);
    TResZone z(s, tfLeft);
    EXPECT_EQ(z.FindFrontFoot(), 21) << "row 20, counted from 1: no toes zone";
    EXPECT_EQ(z.FootBegin, 20);
    TPoint p1{-1, -1}, p2{-1, -1};
    EXPECT_TRUE(z.GetAxisPoints(AvantOrteil, p1, p2));
    EXPECT_EQ(p1, (TPoint{5, 20}));
    EXPECT_EQ(p2, (TPoint{19, 20}));
    EXPECT_TRUE(z.GetAxisPoints(HorizAvant, p1, p2));
    EXPECT_EQ(p1, (TPoint{5, 21}));
}

TEST_F(ResZoneTest, ForefootLineOfAnEmptyImage) {
    const TSample s = Image(40, 12);
    TResZone z(s, tfLeft);
    EXPECT_EQ(z.FindFrontFoot(), HEAD);
    EXPECT_EQ(z.FootBegin, 11);
}

// A print `length` rows long from row `top` of an image `rows` high: toes over its first 18 %,
// the gap between the toes and the ball of the foot, the metatarsal heads (the widest rows),
// a narrow midfoot and the heel.
struct FrontCase {
    int rows, top, length;
};
class ForefootLine : public ResZoneTest, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(ForefootLine, LiesBetweenTheToesAndTheBallOnEveryImageHeight) {
    const FrontCase c = GetParam();
    TSample s = Image(40, c.rows);
    int gapFrom = -1, gapTo = -1;
    for (int k = 0; k < c.length; ++k) {
        const double p = (k + 0.5) / c.length;
        int width;
        if (p < 0.18) {
            width = 6; // toes
        } else if (p < 0.24) {
            width = 3; // between the toes and the ball
            if (gapFrom < 0) gapFrom = c.top + k;
            gapTo = c.top + k;
        } else if (p < 0.36) {
            width = 11; // metatarsal heads
        } else if (p < 0.68) {
            width = 4; // midfoot
        } else {
            width = 8; // heel
        }
        for (int x = 0; x < width; ++x)
            SetCell(s, 10 + x, c.top + k, 80);
    }
    ASSERT_GE(gapFrom, 0) << "the print has its gap";
    TResZone z(s, tfLeft);
    const int line = z.FindFrontFoot() - 1; // as a row index
    EXPECT_EQ(z.FootBegin, c.top);
    EXPECT_GE(line, gapFrom);
    EXPECT_LE(line, gapTo);
}

INSTANTIATE_TEST_SUITE_P(Heights, ForefootLine,
                         ::testing::Values(FrontCase{40, 7, 26}, FrontCase{48, 8, 32}, FrontCase{50, 2, 33},
                                           FrontCase{60, 17, 26}, FrontCase{64, 15, 34}, FrontCase{64, 0, 60},
                                           FrontCase{255, 100, 120}, FrontCase{24, 1, 20}),
                         [](const auto& info) {
                             return std::to_string(info.param.rows) + "rows_from" +
                                    std::to_string(info.param.top) + "_" + std::to_string(info.param.length) +
                                    "long";
                         });

// --- Construction lines --------------------------------------------------------------------

class NoLine : public ResZoneTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(NoLine, LeavesBothPointsAsTheyWere) {
    TSample s = Image(48, 48);
    footprint::Put(s, AxisFoot(), tfLeft, 4);
    TResZone z(s, tfLeft);
    z.xyTgInterne[1] = P(3, 4);
    z.xyTgInterne[3] = P(5, 40);
    TPoint p1{-7, -8}, p2{-9, -10};
    EXPECT_TRUE(z.GetAxisPoints(GetParam(), p1, p2));
    EXPECT_EQ(p1, (TPoint{-7, -8}));
    EXPECT_EQ(p2, (TPoint{-9, -10}));
}

INSTANTIATE_TEST_SUITE_P(Codes, NoLine,
                         ::testing::Values(cgGauche, cgDroit, tgIntDroite, maxGauche, maxDroit, tgExtDroite,
                                           SegAvantPied, std::uint8_t(10), std::uint8_t(255)));

TEST_F(ResZoneTest, TangentLinesAreTheRoundedTangentPoints) {
    const TSample s = Image(48, 48);
    TResZone z(s, tfLeft);
    z.xyTgInterne[1] = P(2.5f, 3.5f);
    z.xyTgInterne[3] = P(4.5f, 40.5f);
    z.xyTgExterne[1] = P(10.4f, 12.6f);
    z.xyTgExterne[3] = P(7.5f, 41.49f);
    TPoint p1, p2;
    z.GetAxisPoints(tgIntGauche, p1, p2);
    EXPECT_EQ(p1, (TPoint{2, 4})) << "halves go to the even neighbour";
    EXPECT_EQ(p2, (TPoint{4, 40}));
    z.GetAxisPoints(tgExtGauche, p1, p2);
    EXPECT_EQ(p1, (TPoint{10, 13}));
    EXPECT_EQ(p2, (TPoint{8, 41}));
}

TEST_F(ResZoneTest, MechanicalAxisPointIsTheTangentsCrossingTruncated) {
    const TSample s = Image(48, 48);
    TResZone z(s, tfLeft);
    z.xyTgInterne[1] = P(2, 10); // y = 15x - 20
    z.xyTgInterne[3] = P(4, 40);
    z.xyTgExterne[1] = P(10, 10); // y = -7.5x + 85
    z.xyTgExterne[3] = P(6, 40);
    TPoint p1, p2{-3, -3};
    z.GetAxisPoints(AxeMeca, p1, p2);
    EXPECT_EQ(p1, (TPoint{4, 55})) << "x = 105 / 22.5 = 4.67 truncated, y = -7.5 * 4 + 85";
    EXPECT_EQ(p2, (TPoint{-3, -3}));
    // Parallel tangents: x = 1.
    z.xyTgExterne[1] = P(12, 10);
    z.xyTgExterne[3] = P(14, 40);
    z.GetAxisPoints(AxeMeca, p1, p2);
    EXPECT_EQ(p1, (TPoint{1, -155})) << "y = 15 * 1 - 170";
}

TEST_F(ResZoneTest, HeelLineLiesBelowTheLastActiveRow) {
    TSample s = Image(48, 48);
    SetCell(s, 20, 30, 60);
    SetCell(s, 21, 33, CurFilter); // not strictly above the threshold
    TResZone z(s, tfLeft);
    TPoint p1, p2;
    z.GetAxisPoints(HorizTalon, p1, p2);
    EXPECT_EQ(p1, (TPoint{5, 31}));
    EXPECT_EQ(p2, (TPoint{43, 31}));
    const TSample empty = Image(40, 40);
    TResZone e(empty, tfLeft);
    e.GetAxisPoints(HorizTalon, p1, p2);
    EXPECT_EQ(p1, (TPoint{5, 47}));
    EXPECT_EQ(p2, (TPoint{35, 47}));
}

// --- Twelve zones --------------------------------------------------------------------------

// A vertical line through column x.
std::pair<TPointF, TPointF> Column(float x) {
    return {TPointF{x, 0}, TPointF{x, 1}};
}

struct ZoneCase {
    TFoot foot;
    int c, r; // counted from 1
    int zone; // 0: none
};
class ZoneNumbering : public ResZoneTest, public ::testing::WithParamInterface<ZoneCase> {};

// Bands: toes rows 2 .. 5, forefoot 6 .. 9, mid-foot 10 .. 13, heel 14 .. 17 (counted from 1).
// Thirds (columns counted from 1 in the cases): the left foot's outer third is columns 1 .. 4
// and its inner third 9 on; the right foot's inner third is columns 1 .. 4 and its outer third
// 9 on. A cell whose centre lies on a line belongs to the line's outer side.
TEST_P(ZoneNumbering, CellLandsInItsZone) {
    const ZoneCase c = GetParam();
    TSample s = Image(24, 24);
    SetCell(s, c.c - 1, c.r - 1, 30);
    TResZone z(s, c.foot);
    // Lines B and AM through cell centres (columns counted from 0).
    const auto [b1, b2] = Column(c.foot == tfLeft ? 3 : 8);
    const auto [am1, am2] = Column(c.foot == tfLeft ? 7 : 4);
    EXPECT_EQ(z.BuildZone(am1, am2, b1, b2, 2, 6, 10, 14, 17), 1);
    ASSERT_EQ(z.CaptZone.size(), 12u);
    for (int n = 1; n <= 12; ++n) {
        const TZone& zone = z.CaptZone[std::size_t(n - 1)];
        if (n == c.zone) {
            ASSERT_EQ(zone.nbItem, 1) << "zone " << n;
            EXPECT_EQ(zone.liste[0], (c.r - 1) * 24 + c.c - 1);
        } else {
            EXPECT_EQ(zone.nbItem, 0) << "zone " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneNumbering,
    ::testing::Values(
        // Left foot: outer third on the low columns.
        ZoneCase{tfLeft, 2, 15, 1}, ZoneCase{tfLeft, 6, 15, 2}, ZoneCase{tfLeft, 10, 15, 3},
        ZoneCase{tfLeft, 2, 11, 4}, ZoneCase{tfLeft, 6, 11, 5}, ZoneCase{tfLeft, 10, 11, 6},
        ZoneCase{tfLeft, 2, 7, 7}, ZoneCase{tfLeft, 6, 7, 8}, ZoneCase{tfLeft, 10, 7, 9},
        ZoneCase{tfLeft, 2, 3, 10}, ZoneCase{tfLeft, 6, 3, 11}, ZoneCase{tfLeft, 10, 3, 12},
        // Right foot: inner third on the low columns.
        ZoneCase{tfRight, 2, 15, 3}, ZoneCase{tfRight, 6, 15, 2}, ZoneCase{tfRight, 10, 15, 1},
        ZoneCase{tfRight, 2, 3, 12}, ZoneCase{tfRight, 6, 7, 8}, ZoneCase{tfRight, 10, 11, 4},
        // Edges: lines and band limits.
        ZoneCase{tfLeft, 4, 7, 7}, ZoneCase{tfLeft, 5, 7, 8}, ZoneCase{tfLeft, 8, 7, 8},
        ZoneCase{tfLeft, 9, 7, 9}, ZoneCase{tfRight, 4, 7, 9}, ZoneCase{tfRight, 5, 7, 8},
        ZoneCase{tfRight, 9, 7, 7}, ZoneCase{tfLeft, 6, 2, 11}, ZoneCase{tfLeft, 6, 6, 8},
        ZoneCase{tfLeft, 6, 17, 2}, ZoneCase{tfLeft, 6, 1, 0}, ZoneCase{tfLeft, 6, 18, 0}));

TEST_F(ResZoneTest, FullZoneKeepsItsFirstCellsInScanOrder) {
    TSample s = Image(48, 48);
    for (int y = 2; y <= 11; ++y)
        for (int x = 0; x < 30; ++x)
            SetCell(s, x, y, 40); // 300 cells in the toes' outer third
    TResZone z(s, tfLeft);
    const auto [am1, am2] = Column(44);
    const auto [b1, b2] = Column(39);
    z.BuildZone(am1, am2, b1, b2, 1, 20, 30, 40, 48);
    const TZone& toes = z.CaptZone[9];
    ASSERT_EQ(toes.nbItem, NB_ITEM_IN_ZONE);
    EXPECT_EQ(toes.liste[0], 2 * 48);
    EXPECT_EQ(toes.liste[29], 2 * 48 + 29);
    EXPECT_EQ(toes.liste[30], 3 * 48);
    EXPECT_EQ(toes.liste[199], 8 * 48 + 19);
    // A second run replaces the zones.
    z.BuildZone(am1, am2, b1, b2, 30, 31, 32, 33, 34);
    EXPECT_EQ(z.CaptZone.size(), 12u);
    EXPECT_EQ(z.CaptZone[9].nbItem, 0);
}

TEST_F(ResZoneTest, ALineAcrossTheFootIsTakenAtItsFirstEndsColumn) {
    TSample s = Image(24, 24);
    SetCell(s, 10, 10, 40);
    TResZone z(s, tfLeft);
    // B across row 10 from column 5, AM across row 3 from column 12: column 10 lies between.
    z.BuildZone(TPointF{12, 3}, TPointF{20, 3}, TPointF{5, 10}, TPointF{9, 10}, 1, 5, 9, 20, 24);
    EXPECT_EQ(z.CaptZone[4].nbItem, 1) << "middle third of the mid-foot";
}

struct ZoneSet {
    std::vector<std::set<int>> cells;
};

ZoneSet zonesOf(const TResZone& z, bool mirror, int cols) {
    ZoneSet out;
    for (const TZone& zone : z.CaptZone) {
        std::set<int> cells;
        for (int k = 0; k < zone.nbItem; ++k) {
            const int idx = zone.liste[std::size_t(k)];
            const int x = idx % cols, y = idx / cols;
            cells.insert(y * cols + (mirror ? cols - 1 - x : x));
        }
        out.cells.push_back(cells);
    }
    return out;
}

TEST_F(ResZoneTest, MirroredStepGivesTheMirroredZones) {
    // Lines through (4, 0) and (8, 40), and (8, 0) and (12, 40) on the left foot; through the
    // mirrored points x' = 47 - x on the right: cells on a line included.
    TSample s = Image(48, 48);
    footprint::Put(s, footprint::Scaled(3, 42, 14, footprint::Arch::Normal), tfLeft, 2);
    const TSample m = footprint::Mirrored(s);
    TResZone left(s, tfLeft), right(m, tfRight);
    left.BuildZone(TPointF{8, 0}, TPointF{12, 40}, TPointF{4, 0}, TPointF{8, 40}, 4, 12, 16, 28, 44);
    right.BuildZone(TPointF{39, 0}, TPointF{35, 40}, TPointF{43, 0}, TPointF{39, 40}, 4, 12, 16, 28, 44);
    const ZoneSet a = zonesOf(left, false, 48), b = zonesOf(right, true, 48);
    for (int n = 0; n < 12; ++n) {
        EXPECT_FALSE(a.cells[std::size_t(n)].empty()) << "zone " << n + 1;
        EXPECT_EQ(a.cells[std::size_t(n)], b.cells[std::size_t(n)]) << "zone " << n + 1;
    }
}

} // namespace

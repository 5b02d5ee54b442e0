// Static and step analyses on a footprint of every plate geometry: they stay inside the image
// (this suite is part of the sanitizer run) and a foot and its mirror image give mirrored
// results.
#include "draw_fixture.h"
#include "footprint_fixture.h"

#include "model/cushion.h"
#include "model/plategeometry.h"
#include "model/resstat.h"
#include "model/reszone.h"
#include "model/settings.h"

#include <algorithm>
#include <cmath>

namespace {

const int kPlateCodes[] = {810,  811,  813,  814,  1365, 1367, 1370, 1374, 1482,
                           1483, 1484, 1515, 1519, 1521, 1688, 1689, 1698, 1699};

class PlateFootprints : public drawtest::DrawTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        InitMetrique(0, 0);
        g = UnconnectedGeometry(GetParam());
        ASSERT_GT(g.NbCapX, 0);
        ASSERT_GT(g.NbCapY, 0);
    }
    // Foot size for the plate: nearly its full height, at most 40 % of its length wide.
    int length() const { return g.NbCapY - 4; }
    int width() const { return std::max(4, std::min(g.NbCapX / 2 - 4, length() * 2 / 5)); }
    TPlateGeometry g;
};

TEST_P(PlateFootprints, StaticResultsOfBothFeet) {
    TSample s = footprint::Image(g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY);
    const footprint::Foot foot = footprint::Scaled(2, length(), width(), footprint::Arch::Normal);
    footprint::Put(s, foot, tfLeft, 2);
    footprint::Put(s, foot, tfRight, 2);
    const TResStat r(s, false);
    const float half = g.NbCapX / 2.0f;
    EXPECT_GT(r.CdPLeft.Y, 0);
    EXPECT_LT(r.CdPLeft.X, half);
    EXPECT_GT(r.CdPRight.X, half - 1);
    EXPECT_NEAR(r.CdPRight.X, g.NbCapX - 1 - r.CdPLeft.X, 1e-3);
    EXPECT_NEAR(r.CdPTotal.X, (g.NbCapX - 1) / 2.0, 1e-3);
    EXPECT_EQ(r.TypePiedLeft, r.TypePiedRight);
    if (length() >= 36) {
        EXPECT_EQ(r.TypePiedLeft, tcNormal);
    }

    ASSERT_NE(r.ResBessou, nullptr);
    const TResZone& z = *r.ResBessou;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_GT(z.xyQuadrant[i].Y, 0) << "quadrant " << i << " holds part of a foot";
        EXPECT_LT(z.xyQuadrant[i].Y, g.NbCapY);
    }
    EXPECT_EQ(z.xyTgInterne[2].X, g.NbCapX - 1 - z.xyTgInterne[1].X);
    EXPECT_EQ(z.xyTgExterne[4].X, g.NbCapX - 1 - z.xyTgExterne[3].X);

    for (TLineMode mode : {tcCdp, tcMax}) {
        const auto b = r.ComputeBessou(mode);
        ASSERT_TRUE(b.has_value());
        EXPECT_NEAR(b->dLeft, b->dRight, 0.05) << "mirrored feet";
        EXPECT_TRUE(std::isfinite(b->dI[1]) && std::isfinite(b->dE[4]));
    }

    // Pictures of another shape than the plate's.
    drawtest::Picture pic(g.NbCapX * 7, g.NbCapY * 5);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(g.NbCapX * 7, g.NbCapY * 5), &s);
    r.DrawCdP(sdc, true);
    r.DrawBessou(sdc, tcCdp);
    r.DrawBessou(sdc, tcMax);
    const QImage& img = pic.done();
    EXPECT_EQ(img.pixel(sdc.ScaleX(r.CdPTotal.X), sdc.ScaleY(float(g.NbCapY - 3))), color(clColorLine))
        << "the heel segment below the centre of both feet, down to the heel row";
}

TEST_P(PlateFootprints, StepAnalysesOfOneFoot) {
    // A step image: one foot on the plate; the right foot is its mirror image.
    TSample step = footprint::Image(g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY);
    footprint::Put(step, footprint::Scaled(2, length(), width(), footprint::Arch::Normal), tfLeft, 2);
    const TSample mirrored = footprint::Mirrored(step);
    const int W = step.NbrCptX;

    struct Result {
        TResZone zone;
        int front;
        std::vector<TZone> zones;
        bool axis;
        std::int32_t cpei;
        std::vector<std::uint8_t> mask;
        TCushion cushion;
        std::vector<std::vector<std::int32_t>> cells;
    };
    auto analyse = [&](const TSample& s, TFoot foot) {
        TResZone z(s, foot);
        z.ScanExtreme(tgInterne, 1, 1, s.NbrCptY, s.NbrCptX);
        z.ScanExtreme(tgExterne, 1, 1, s.NbrCptY, s.NbrCptX);
        const int front = z.FindFrontFoot();
        for (std::uint8_t code = 0; code <= AvantOrteil; ++code) {
            TPoint p1, p2;
            EXPECT_TRUE(z.GetAxisPoints(code, p1, p2));
        }
        // Zones between the toe tip, the forefoot line and the heel, thirds of the print.
        const int top = z.FootBegin + 1, heel = 2 + length();
        const int y2 = front + (heel - front) / 3, y3 = front + 2 * (heel - front) / 3;
        const float third = float(width()) / 3;
        // Lines x = X + y / 1000 on the left foot, mirrored to x = W - 1 - X - y / 1000.
        const float xB = 1 + third, xAM = 1 + 2 * third;
        const auto line = [&](float x) {
            return foot == tfLeft ? std::pair{TPointF{x, 0}, TPointF{x + 1, 1000}}
                                  : std::pair{TPointF{W - 1 - x, 0}, TPointF{W - 2 - x, 1000}};
        };
        const auto [am1, am2] = line(xAM);
        const auto [b1, b2] = line(xB);
        z.BuildZone(am1, am2, b1, b2, top, front, y2, y3, heel);
        for (const TZone& zone : z.CaptZone)
            for (int k = 0; k < zone.nbItem; ++k) {
                EXPECT_GE(zone.liste[std::size_t(k)], 0);
                EXPECT_LT(zone.liste[std::size_t(k)], int(s.Buffer.size()));
            }

        // CPEI and ten zones on the print moved to the foot's side, with a path down the
        // middle of the print from the heel to the toes.
        const std::unique_ptr<TSample> P = s.Prepare(foot != tfLeft);
        TCushion c(*P, 42);
        std::vector<TPointF> path;
        for (int k = length() - 1; k >= 0; k -= 3) {
            const TPointF cdp = P->CalculeCdp(TRect{0, 2 + k, P->NbrCptX - 1, 2 + k});
            if (cdp.Y > 0) path.push_back(cdp);
        }
        std::int32_t cpei = -1;
        c.CalculCPEIindex(foot, path, cpei);
        std::vector<std::uint8_t> mask;
        const bool axis = c.CalculAxeMeca(foot);
        if (axis) {
            EXPECT_TRUE(c.CalculGasc(foot, mask, P->NbrCptX));
        }
        return Result{z, front, z.CaptZone, axis, cpei, mask, c, z.ZoneCells};
    };
    const Result left = analyse(step, tfLeft), right = analyse(mirrored, tfRight);

    EXPECT_EQ(left.front, right.front);
    EXPECT_EQ(left.zone.FootBegin, right.zone.FootBegin);
    EXPECT_TRUE(left.axis);
    EXPECT_EQ(left.axis, right.axis);
    EXPECT_GE(left.cpei, 0);
    EXPECT_GE(right.cpei, 0);
    EXPECT_EQ(left.mask.size(), step.Buffer.size());
    EXPECT_EQ(left.cushion.pt_Int[0].Y, right.cushion.pt_Int[1].Y);
    EXPECT_EQ(left.cushion.rc_Heel[0].Top, right.cushion.rc_Heel[1].Top);
    for (std::size_t n = 0; n < 12; ++n) {
        EXPECT_EQ(left.zones[n].nbItem, right.zones[n].nbItem) << "zone " << n + 1;
        // Every cell in the mirrored zone.
        std::vector<std::int32_t> mirroredCells;
        for (const std::int32_t i : right.cells[n])
            mirroredCells.push_back(i / W * W + (W - 1 - i % W));
        std::sort(mirroredCells.begin(), mirroredCells.end());
        EXPECT_EQ(left.cells[n], mirroredCells) << "zone " << n + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, PlateFootprints, ::testing::ValuesIn(kPlateCodes),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace

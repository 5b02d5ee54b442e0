#include "model/cushion.h"
#include "model/footprint_fixture.h"
#include "model/sample.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using footprint::Image;
using footprint::SetCell;

namespace {

using footprint::AxisFoot;

class CushionTest : public ::testing::Test {
protected:
    void SetUp() override { CurFilter = 5; }
};

std::vector<int> Repeat(int n, int w) {
    return std::vector<int>(std::size_t(n), w);
}

// --- Arch types ----------------------------------------------------------------------------

// Both feet start at row 5 of a 48 x 48 image and end at row 40: the first footprint row is
// 10, the mid-foot band rows 21 .. 30 (see footprint::BandWidths).
const std::vector<int> kRest = Repeat(26, 6); // 156 cells
const std::vector<int> kRest158 = [] {
    std::vector<int> w = Repeat(26, 6);
    w[0] = w[1] = 7;
    return w;
}();
const std::vector<int> kMid16 = Repeat(10, 3);                         // 30 / 186 = 16 %
const std::vector<int> kMid21 = {5, 5, 4, 4, 4, 4, 4, 4, 4, 4};        // 42 / 200 with kRest158
const std::vector<int> kMid22 = {5, 5, 5, 5, 4, 4, 4, 4, 4, 4};        // 44 / 200
const std::vector<int> kMid31 = Repeat(10, 7);                         // 70 / 226 = 31 %
const std::vector<int> kHollowWide = {7, 7, 7, 7, 0, 7, 7, 7, 7, 7};   // broken, 28 %
const std::vector<int> kHollowNarrow = {3, 3, 3, 3, 0, 3, 3, 3, 3, 3}; // broken, 15 %

struct ArchCase {
    const char* name;
    std::vector<int> left, right; // widths of the 36 rows
    TTypePied typeLeft, typeRight, pair;
    float ratioLeft, ratioRight;
    friend void PrintTo(const ArchCase& c, std::ostream* os) { *os << c.name; }
};
class ArchType : public CushionTest, public ::testing::WithParamInterface<ArchCase> {};

// Every case at the strength of a heavy patient (100), at the footprint threshold itself
// (80) and far under it (40, and 6 just above the noise filter): a print is judged whatever
// the load it carries.
TEST_P(ArchType, OfEachFootAndOfThePair) {
    const ArchCase& c = GetParam();
    for (const std::uint8_t value : {100, 80, 40, 6}) {
        SCOPED_TRACE(int(value));
        TSample s = Image(48, 48);
        footprint::Put(s, footprint::OfWidths(5, c.left, value), tfLeft, 4);
        footprint::Put(s, footprint::OfWidths(5, c.right, value), tfRight, 4);
        TCushion cushion(s, 42);
        float rG = -1, rD = -1;
        const std::uint16_t lr = cushion.GetTypeArchFromStatic(rG, rD);
        EXPECT_EQ(lr, c.typeLeft * 256 + c.typeRight);
        EXPECT_EQ(TCushion::GetFootArchRecomandation(tfLeft, lr), c.typeLeft);
        EXPECT_EQ(TCushion::GetFootArchRecomandation(tfRight, lr), c.typeRight);
        EXPECT_EQ(TCushion::GetGlobalArchRecomandation(lr), c.pair);
        EXPECT_EQ(rG, c.ratioLeft);
        EXPECT_EQ(rD, c.ratioRight);

        // The mirrored image swaps the feet.
        const TSample m = footprint::Mirrored(s);
        TCushion mirrored(m, 42);
        float mG = -1, mD = -1;
        EXPECT_EQ(mirrored.GetTypeArchFromStatic(mG, mD), c.typeRight * 256 + c.typeLeft);
        EXPECT_EQ(mG, c.ratioRight);
        EXPECT_EQ(mD, c.ratioLeft);
    }
}

using footprint::BandWidths;
INSTANTIATE_TEST_SUITE_P(
    Table, ArchType,
    ::testing::Values(ArchCase{"Normal", BandWidths(kMid16, kRest), BandWidths(kMid16, kRest), tcNormal,
                               tcNormal, tcNormal, 16, 16},
                      ArchCase{"Flat", BandWidths(kMid31, kRest), BandWidths(kMid31, kRest), tcFlat, tcFlat,
                               tcFlat, 31, 31},
                      ArchCase{"FlatAndNormal", BandWidths(kMid31, kRest), BandWidths(kMid16, kRest), tcFlat,
                               tcNormal, tcFlat, 31, 16},
                      // A share of exactly 21 % is normal on either foot.
                      ArchCase{"Exactly21Left", BandWidths(kMid21, kRest158), BandWidths(kMid16, kRest),
                               tcNormal, tcNormal, tcNormal, 21, 16},
                      ArchCase{"Exactly21Right", BandWidths(kMid16, kRest), BandWidths(kMid21, kRest158),
                               tcNormal, tcNormal, tcNormal, 16, 21},
                      ArchCase{"Exactly21Both", BandWidths(kMid21, kRest158), BandWidths(kMid21, kRest158),
                               tcNormal, tcNormal, tcNormal, 21, 21},
                      ArchCase{"Above21Both", BandWidths(kMid22, kRest), BandWidths(kMid22, kRest), tcFlat,
                               tcFlat, tcFlat, 22, 22},
                      // A broken print is hollow whatever its share; its share is not computed.
                      ArchCase{"HollowWideAndNormal", BandWidths(kHollowWide, kRest),
                               BandWidths(kMid16, kRest), tcCavus, tcNormal, tcNormal, 0, 16},
                      ArchCase{"HollowNarrowBoth", BandWidths(kHollowNarrow, kRest),
                               BandWidths(kHollowNarrow, kRest), tcCavus, tcCavus, tcCavus, 0, 0},
                      ArchCase{"HollowAndFlat", BandWidths(kHollowNarrow, kRest), BandWidths(kMid31, kRest),
                               tcCavus, tcFlat, tcFlat, 0, 31}),
    [](const auto& info) { return std::string(info.param.name); });

// A half without a print that can be judged is tcNone, never a normal foot, and does not
// hide the other foot's type.
struct NoPrintCase {
    const char* name;
    bool left, right, touchesTop;
    std::uint16_t types;
    friend void PrintTo(const NoPrintCase& c, std::ostream* os) { *os << c.name; }
};
class ArchWithoutPrint : public CushionTest, public ::testing::WithParamInterface<NoPrintCase> {};

TEST_P(ArchWithoutPrint, JudgesOnlyTheFeetThatArePrinted) {
    const NoPrintCase& c = GetParam();
    TSample s = Image(48, 48);
    const int top = c.touchesTop ? 0 : 5;
    if (c.left) footprint::Put(s, footprint::OfWidths(top, BandWidths(kMid31, kRest)), tfLeft, 4);
    if (c.right) footprint::Put(s, footprint::OfWidths(top, BandWidths(kMid31, kRest)), tfRight, 4);
    TCushion cushion(s, 42);
    float rG = -1, rD = -1;
    const std::uint16_t lr = cushion.GetTypeArchFromStatic(rG, rD);
    EXPECT_EQ(lr, c.types);
    EXPECT_EQ(rG, c.types >> 8 == tcFlat ? 31 : 0);
    EXPECT_EQ(rD, (c.types & 0xFF) == tcFlat ? 31 : 0);
    EXPECT_EQ(TCushion::GetGlobalArchRecomandation(lr), c.types == kArchNone ? tcNone : tcFlat);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchWithoutPrint,
    ::testing::Values(NoPrintCase{"Empty", false, false, false, kArchNone},
                      NoPrintCase{"LeftOnly", true, false, false, tcFlat * 256 + tcNone},
                      NoPrintCase{"RightOnly", false, true, false, tcNone * 256 + tcFlat},
                      // The toes on the first row: the first footprint row cannot be found.
                      NoPrintCase{"PrintFromRowZero", true, true, true, kArchNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CushionTest, PairTypeFavoursFlatThenNormalThenHollow) {
    struct Case {
        int l, r;
        TTypePied pair;
    };
    for (const Case c :
         {Case{tcFlat, tcCavus, tcFlat}, Case{tcCavus, tcFlat, tcFlat}, Case{tcNormal, tcFlat, tcFlat},
          Case{tcCavus, tcNormal, tcNormal}, Case{tcNormal, tcCavus, tcNormal},
          Case{tcCavus, tcCavus, tcCavus}, Case{tcNone, tcFlat, tcFlat}, Case{tcNormal, tcNone, tcNormal},
          Case{tcCavus, tcNone, tcCavus}, Case{tcNone, tcCavus, tcCavus}, Case{tcNone, tcNone, tcNone}})
        EXPECT_EQ(TCushion::GetGlobalArchRecomandation(std::uint16_t(c.l * 256 + c.r)), c.pair) << c.l << c.r;
}

// --- Footprint rows ------------------------------------------------------------------------

struct RowsCase {
    const char* name;
    std::vector<std::pair<int, std::uint8_t>> rows; // active rows of the left half with their value
    int first, last;
    friend void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }
};
class FootprintRows : public CushionTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(FootprintRows, FirstAndLast) {
    const RowsCase& c = GetParam();
    TSample s = Image(48, 48);
    for (auto [row, v] : c.rows)
        SetCell(s, 10, row, v);
    CurFilter = 7;
    TCushion cushion(s, 42);
    EXPECT_EQ(cushion.GetFirstActiveLine(tfLeft), c.first);
    EXPECT_EQ(CurFilter, 7) << "the raised threshold is given back";
    EXPECT_EQ(cushion.GetLastActiveLine(tfLeft), c.last);
    EXPECT_EQ(cushion.GetFirstActiveLine(tfRight), 48) << "the other half is empty";
}

// The footprints of a track are worked out side by side on several threads, which all read
// CurFilter: the first footprint row is searched with its own threshold, and CurFilter is not
// changed, not even for a moment.
TEST_F(CushionTest, FirstFootprintRowLeavesTheThresholdOtherThreadsRead) {
    TSample s = Image(48, 48);
    for (int y = 5; y <= 40; ++y)
        SetCell(s, 10, y, 100);
    TCushion cushion(s, 42);
    std::atomic<bool> done{false};
    std::atomic<int> seen{0}, other{0};
    std::thread reader([&] {
        while (!done.load()) {
            other += std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(CurFilter))
                         .load(std::memory_order_relaxed) != 5;
            ++seen;
        }
    });
    int first = 0;
    for (int i = 0; i < 20000 || seen.load() < 1000; ++i)
        first = cushion.GetFirstActiveLine(tfLeft);
    done = true;
    reader.join();
    EXPECT_EQ(first, 10);
    EXPECT_EQ(other.load(), 0) << "of " << seen.load() << " readings";
}

std::vector<std::pair<int, std::uint8_t>> Rows(int from, int to, std::uint8_t v = 100) {
    std::vector<std::pair<int, std::uint8_t>> r;
    for (int y = from; y <= to; ++y)
        r.push_back({y, v});
    return r;
}
std::vector<std::pair<int, std::uint8_t>> Join(std::vector<std::pair<int, std::uint8_t>> a,
                                               const std::vector<std::pair<int, std::uint8_t>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FootprintRows,
    ::testing::Values(
        RowsCase{"Continuous", Rows(5, 40), 10, 40},
        RowsCase{"LightToesBelowTheFootprintThreshold", Join(Rows(3, 6, 50), Rows(7, 40)), 12, 40},
        RowsCase{"ToesThenBall", Join(Rows(5, 7), Rows(9, 40)), 9, 40},
        RowsCase{"ToesAlone", Join(Rows(5, 7), Rows(20, 30, 60)), 5, 30},
        RowsCase{"FromRowZero", Rows(0, 30), 48, 30}, RowsCase{"Empty", {}, 48, -1},
        RowsCase{"OnlyRowZero", Rows(0, 0), 48, -1},
        RowsCase{"LastRowAtTheThreshold", Join(Rows(5, 30), Rows(31, 33, 7)), 10, 30},
        // A print with no cell above 80 is searched with the same share of its
        // own maximum as 80 is of 255: 12 for a maximum of 40, 25 for 80.
        RowsCase{"WeakPrint", Rows(5, 40, 40), 10, 40},
        RowsCase{"PrintPeakingAtTheThreshold", Rows(5, 40, 80), 10, 40},
        RowsCase{"WeakToesUnderTheScaledThreshold", Join(Rows(3, 6, 12), Rows(7, 40, 40)), 12, 40},
        RowsCase{"WeakToesAboveTheScaledThreshold", Join(Rows(3, 6, 13), Rows(7, 40, 40)), 8, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Mechanical axis -----------------------------------------------------------------------

TSample BothFeet(const footprint::Foot& f) {
    TSample s = Image(48, 48);
    footprint::Put(s, f, tfLeft, 4);
    footprint::Put(s, f, tfRight, 4);
    return s;
}

TEST_F(CushionTest, AxisPointsOfBothFeetAreMirrors) {
    const TSample s = BothFeet(AxisFoot());
    TCushion c(s, 42);
    ASSERT_TRUE(c.CalculAxeMeca(tfLeft));
    ASSERT_TRUE(c.CalculAxeMeca(tfRight));
    EXPECT_EQ(c.firstLine[0], 10);
    EXPECT_EQ(c.lastLine[0], 40);
    EXPECT_EQ(c.limitForefoot[0], 20) << "40 - round(19.5)";
    EXPECT_EQ(c.pt_Int[0], (TPointF{14, 14})) << "widest inner column, last row of the front half with it";
    EXPECT_EQ(c.pt_Ext[0], (TPointF{3, 14}));
    EXPECT_EQ(c.pt_FF[0], (TPointF{9, 14}));
    EXPECT_EQ(c.rc_Heel[0], (TRect{5, 31, 11, 40}));
    EXPECT_EQ(c.pt_Heel[0], (TPointF{8, 35.5f}));

    EXPECT_EQ(c.firstLine[1], 10);
    EXPECT_EQ(c.lastLine[1], 40);
    EXPECT_EQ(c.limitForefoot[1], 20);
    EXPECT_EQ(c.pt_Int[1], (TPointF{33, 14}));
    EXPECT_EQ(c.pt_Ext[1], (TPointF{44, 14}));
    EXPECT_EQ(c.pt_FF[1], (TPointF{39, 14})) << "the half-cell shift mirrors as 48 - x";
    EXPECT_EQ(c.rc_Heel[1], (TRect{36, 31, 42, 40}));
    EXPECT_EQ(c.pt_Heel[1], (TPointF{39, 35.5f}));
}

TEST_F(CushionTest, InflexionRowsStayBelowTheFirstRowAndOuterBelowInner) {
    {
        // Widest inner point in the toes (row 7): raised to the first footprint row.
        const TSample s = BothFeet(AxisFoot(7, 16));
        TCushion c(s, 42);
        ASSERT_TRUE(c.CalculAxeMeca(tfLeft));
        EXPECT_EQ(c.pt_Int[0], (TPointF{16, 10}));
        EXPECT_EQ(c.pt_Ext[0], (TPointF{3, 14}));
    }
    {
        // Widest inner point (row 18) below the outer one (row 14): the outer point moves
        // to the row after it.
        const TSample s = BothFeet(AxisFoot(18, 15));
        TCushion c(s, 42);
        ASSERT_TRUE(c.CalculAxeMeca(tfLeft));
        EXPECT_EQ(c.pt_Int[0], (TPointF{15, 18}));
        EXPECT_EQ(c.pt_Ext[0], (TPointF{3, 19}));
    }
}

TEST_F(CushionTest, InflexionOfAnImageWithoutPressureIsTheMiddle) {
    TSample s = Image(40, 20);
    for (int x = 0; x < 40; ++x)
        SetCell(s, x, 3, 5);
    TCushion c(s, 42);
    EXPECT_EQ(c.getInflexion(tfLeft, tInterne, 0), (TPoint{20, 10}));
    EXPECT_FALSE(c.CalculAxeMeca(tfLeft));
    EXPECT_FALSE(c.CalculAxeMeca(tfTwice));
}

// --- CPEI ----------------------------------------------------------------------------------

// A step path on the line y = -8x + 86 from the heel (6, 38) to the toes (10, 6).
std::vector<TPointF> StraightPath() {
    return {{6, 38}, {7, 30}, {8, 22}, {9, 14}, {10, 6}};
}

std::vector<TPointF> MirroredPath(std::vector<TPointF> p) {
    for (TPointF& q : p)
        if (q.X != 0) q.X = 47 - q.X;
    return p;
}

TEST_F(CushionTest, CpeiOfAPathWithALateralExcursion) {
    const TSample s = BothFeet(AxisFoot());
    std::vector<TPointF> path = StraightPath();
    path[3] = {7, 14};      // two columns towards the outer edge at the forefoot
    path.push_back({0, 0}); // a frame without pressure at the end is not the last point
    // Excursion 16 / sqrt(65) = 1.9846 cells; width from (3, 14) to (14, 14.875) = 11.0347.
    TCushion c(s, 42);
    std::int32_t cpei = -1;
    ASSERT_TRUE(c.CalculCPEIindex(tfLeft, path, cpei));
    EXPECT_NEAR(cpei, 1798, 1);
    EXPECT_FLOAT_EQ(c.aMeca, -8);
    EXPECT_FLOAT_EQ(c.bMeca, 86);

    TCushion r(s, 42);
    std::int32_t mirrored = -1;
    ASSERT_TRUE(r.CalculCPEIindex(tfRight, MirroredPath(path), mirrored));
    EXPECT_NEAR(mirrored, cpei, 1);
}

TEST_F(CushionTest, CpeiOfAStraightPathIsZero) {
    const TSample s = BothFeet(AxisFoot());
    TCushion c(s, 42);
    std::int32_t cpei = -1;
    ASSERT_TRUE(c.CalculCPEIindex(tfLeft, StraightPath(), cpei));
    EXPECT_EQ(cpei, 0);
}

TEST_F(CushionTest, PathMissingTheForefootBandUsesItsFirstPoint) {
    const TSample s = BothFeet(AxisFoot());
    // No point within 3 rows of the forefoot centre (row 14); the point off the line at
    // row 22 is not the forefoot point, the first point (on the line) is.
    const std::vector<TPointF> path = {{6, 38}, {7, 30}, {5, 22}, {10, 6}};
    TCushion c(s, 42);
    std::int32_t cpei = -1;
    ASSERT_TRUE(c.CalculCPEIindex(tfLeft, path, cpei));
    EXPECT_EQ(cpei, 0);
}

TEST_F(CushionTest, CpeiFailsWithoutAxisOrPath) {
    const TSample s = BothFeet(AxisFoot());
    const TSample empty = Image(48, 48);
    struct Case {
        const TSample* image;
        std::vector<TPointF> path;
    };
    for (const Case& k : {Case{&s, {}}, Case{&s, {{0, 5}, {0, 9}}}, Case{&empty, StraightPath()}}) {
        TCushion c(*k.image, 42);
        std::int32_t cpei = 1234;
        EXPECT_FALSE(c.CalculCPEIindex(tfLeft, k.path, cpei));
        EXPECT_EQ(cpei, 1234) << "left untouched";
    }
}

// --- Ten-zone mask -------------------------------------------------------------------------

TEST_F(CushionTest, TenZoneMaskOfBothFeet) {
    const TSample s = BothFeet(AxisFoot());
    // Axis through (9, 14) and (8, 35.5); forefoot line near row 19, heel line near row 30.
    struct Cell {
        int x, y;
        std::uint8_t zone;
    };
    const Cell cells[] = {
        {11, 6, 0},    {6, 6, 1},                                        // toes: medial, lateral of the axis
        {12, 14, 2},   {9, 14, 3},   {8, 14, 4}, {6, 14, 5}, {3, 14, 6}, // forefoot strips
        {5, 25, 7},                                                      // lateral mid-foot
        {10, 35, 8},   {6, 35, 9},                                       // medial and lateral heel
        {20, 20, 255}, {0, 47, 255},                                     // no print
    };
    for (TFoot foot : {tfLeft, tfRight}) {
        TCushion c(s, 42);
        ASSERT_TRUE(c.CalculAxeMeca(foot));
        std::vector<std::uint8_t> mask;
        ASSERT_TRUE(c.CalculGasc(foot, mask, 48));
        ASSERT_EQ(mask.size(), 48u * 48u);
        EXPECT_EQ(c.nbPoints, 2 * 251) << "every active cell of the image";
        for (const Cell& k : cells) {
            const int x = foot == tfLeft ? k.x : 47 - k.x;
            EXPECT_EQ(mask[std::size_t(x + k.y * 48)], k.zone)
                << "foot " << foot << " cell " << x << "," << k.y;
        }
    }
}

TEST_F(CushionTest, PlaceholdersComputeNothing) {
    const TSample s = BothFeet(AxisFoot());
    TCushion c(s, 42);
    std::vector<std::uint8_t> buffer(10, 7);
    EXPECT_FALSE(c.CalculMax9(tfLeft, buffer, 48));
    EXPECT_FALSE(c.CalculMax9_2(tfRight, buffer, 48));
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(10, 7));
}

} // namespace

// The arch type that the static screen shows ("Afficher le type de pied") for the feet the
// simulated plates measure: the MUN104 feet of a standing patient, on plates of several
// geometries, recorded at every strength from a quarter to four times the plate's own
// (a lighter or heavier patient, a less or more sensitive plate), clipped to the raw range.
//
// A print that reaches the footprint threshold keeps the answer it has always had; a weaker
// print is judged exactly as the same print recorded at full scale, instead of being passed
// over and called normal.
#include "devices/simfeet.h"
#include "model/cushion.h"
#include "model/plategeometry.h"
#include "model/resstat.h"
#include "model/rounding.h"
#include "model/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// The arch types the static results hold and the mid-foot shares (arch index, percent) the
// arch computation gives with them.
struct Judgement {
    int left = -1, right = -1, pair = -1;
    float ratioLeft = -1, ratioRight = -1;
    bool operator==(const Judgement&) const = default;
    friend void PrintTo(const Judgement& j, std::ostream* os) {
        *os << "types " << j.left << "/" << j.right << " pair " << j.pair << ", arch index " << j.ratioLeft
            << "/" << j.ratioRight;
    }
};

// What loading the static measurement computes (its full static results), with the arch index.
Judgement Judge(const TSample& s) {
    const TResStat r(s, false);
    TCushion cushion(s, 42);
    Judgement j{r.TypePiedLeft, r.TypePiedRight, r.TypePied};
    cushion.GetTypeArchFromStatic(j.ratioLeft, j.ratioRight);
    return j;
}

TSample Standing(int plate, double weightKg, double t) {
    const TPlateGeometry g = UnconnectedGeometry(plate);
    TSimGait gait;
    gait.WeightKg = weightKg;
    const TSimFeet feet(gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
    TSample s;
    s.SetBuffer(std::uint16_t(g.NbCapX), std::uint16_t(g.NbCapY), g.DimCapX, g.DimCapY);
    s.Buffer = feet.Standing(t);
    return s;
}

// Every cell times k, rounded and clipped to the raw range.
TSample Scaled(const TSample& s, double k) {
    TSample r = s;
    for (std::uint8_t& v : r.Buffer)
        v = std::uint8_t(std::clamp<std::int64_t>(vantri::RoundHalfEven(v * k), 0, kRawFullScale));
    return r;
}

// The same print recorded at full scale: its cells above the noise filter scaled so that its
// highest one is 255.
TSample FullScale(const TSample& s) {
    TSample r = s;
    const double k = double(kRawFullScale) / s.getMax();
    for (std::uint8_t& v : r.Buffer)
        v = v <= CurFilter
                ? 0
                : std::uint8_t(std::clamp<std::int64_t>(vantri::RoundHalfEven(v * k), 0, kRawFullScale));
    return r;
}

int HalfMax(const TSample& s, TFoot tf) {
    const TRect half = s.FootRect(tf);
    int m = 0;
    for (int y = 0; y < s.NbrCptY; ++y)
        for (int x = half.Left; x <= half.Right; ++x)
            m = std::max<int>(m, s.Buffer[std::size_t(y) * s.NbrCptX + std::size_t(x)]);
    return m;
}

struct Today {
    double factor;
    Judgement answer;
};

struct PrintCase {
    const char* name;
    int plate;
    double weightKg, t; // the patient and the moment of the standing sway
    // The answers of the prints that reach the footprint threshold (a cell above 80 in each
    // half), as the arch type has always given them (the fixed threshold of 80, on the
    // simulated feet of today).
    std::vector<Today> today;
    // The answer at every strength, for the prints that stay the same print at a quarter of
    // their strength (light contact that falls under the noise filter when the load is cut
    // makes another print).
    std::optional<Judgement> everyScale;
    friend void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }
};

constexpr double kFactors[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4};

class ArchTypeOfScaledPrints : public ::testing::TestWithParam<PrintCase> {
protected:
    void SetUp() override { CurFilter = 5; }
    void TearDown() override { CurFilter = 5; }
};

TEST_P(ArchTypeOfScaledPrints, DoesNotDependOnTheStrength) {
    const PrintCase& c = GetParam();
    const TSample base = Standing(c.plate, c.weightKg, c.t);
    int weak = 0, reached = 0;
    for (const double k : kFactors) {
        SCOPED_TRACE(::testing::Message() << "factor " << k);
        const TSample s = Scaled(base, k);
        const Judgement j = Judge(s);
        const bool left = HalfMax(s, tfLeft) > locFilter, right = HalfMax(s, tfRight) > locFilter;
        ASSERT_EQ(left, right) << "both feet reach the footprint threshold at the same strength";
        if (left) {
            ++reached;
            const auto it =
                std::find_if(c.today.begin(), c.today.end(), [k](const Today& d) { return d.factor == k; });
            if (it == c.today.end())
                ADD_FAILURE() << "no answer of today for this print";
            else
                EXPECT_EQ(j, it->answer) << "a print reaching the threshold keeps today's answer";
        } else {
            ++weak;
            EXPECT_EQ(j, Judge(FullScale(s))) << "a weak print is judged as the same print at full scale";
            EXPECT_NE(j.pair, tcNone);
        }
        if (c.everyScale) EXPECT_EQ(j, *c.everyScale);
    }
    EXPECT_GT(weak, 0);
    EXPECT_EQ(reached, int(c.today.size()));
}

const Judgement kHollowFeet{tcCavus, tcCavus, tcCavus, 0, 0};
Judgement HollowAndNormal(float ratioRight) {
    return {tcCavus, tcNormal, tcNormal, 0, ratioRight};
}
Judgement NormalFeet(float ratioLeft, float ratioRight) {
    return {tcNormal, tcNormal, tcNormal, ratioLeft, ratioRight};
}

INSTANTIATE_TEST_SUITE_P(
    MUN104Feet, ArchTypeOfScaledPrints,
    ::testing::Values(
        // The 70 kg patient on a 10 mm plate peaks at about 50: no mid-foot contact, hollow at
        // every strength.
        PrintCase{"Patient70kgOn10mmPlate",
                  1374,
                  70,
                  1.0,
                  {{2, kHollowFeet}, {3, kHollowFeet}, {4, kHollowFeet}},
                  kHollowFeet},
        PrintCase{"Patient70kgOn8mmPlate",
                  1365,
                  70,
                  1.0,
                  {{2, kHollowFeet}, {3, kHollowFeet}, {4, kHollowFeet}},
                  kHollowFeet},
        PrintCase{
            "Patient40kgOn64x64Plate", 1370, 40, 1.0, {{3, kHollowFeet}, {4, kHollowFeet}}, kHollowFeet},
        PrintCase{"Patient70kgOn50x40Plate",
                  1698,
                  70,
                  2.5,
                  {{2, kHollowFeet}, {3, kHollowFeet}, {4, kHollowFeet}},
                  kHollowFeet},
        // A heavy patient: the right foot touches the ground along its outer edge.
        PrintCase{"Patient120kgOn10mmPlate",
                  1374,
                  120,
                  1.0,
                  {{1.5, HollowAndNormal(9)},
                   {2, HollowAndNormal(10)},
                   {3, HollowAndNormal(10)},
                   {4, HollowAndNormal(10)}},
                  {}},
        PrintCase{"Patient120kgOn64x64Plate",
                  1370,
                  120,
                  1.0,
                  {{1.5, HollowAndNormal(8)},
                   {2, HollowAndNormal(8)},
                   {3, HollowAndNormal(8)},
                   {4, HollowAndNormal(8)}},
                  {}},
        // A heavier patient leaning to the left: both feet touch the ground along their
        // outer edge; at three quarters of the load they no longer do.
        PrintCase{"Patient130kgLeaningOn8mmPlate",
                  1365,
                  130,
                  2.5,
                  {{1, NormalFeet(11, 10)},
                   {1.5, NormalFeet(11, 11)},
                   {2, NormalFeet(8, 8)},
                   {3, NormalFeet(8, 8)},
                   {4, NormalFeet(8, 8)}},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The arch type that the static screen shows ("Afficher le type de pied") for the feet the
// simulated plates measure: the MUN104 feet of a standing patient, on plates of several
// geometries, recorded at every strength from a quarter to four times the plate's own
// (a lighter or heavier patient, a less or more sensitive plate), clipped to the raw range.
//
// The simulated patient has normal arches: from half its strength on every print is judged
// normal. A print that reaches the footprint threshold keeps the answer it has today; a weaker
// print is judged as the same print recorded at full scale, instead of being passed over and
// called normal: the same types, its mid-foot share within 3 points (the footprint threshold
// of a weak print, scaled to its highest cell, falls between two raw values and can move the
// forefoot's first row by one).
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
#include <tuple>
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
    // half), as the arch type gives them with its fixed threshold of 80. Where only the heel
    // reaches 80, the forefoot's first row is found in the heel and the mid-foot share comes
    // out at 0 to 4 %: the type stays normal.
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
            const Judgement full = Judge(FullScale(s));
            EXPECT_EQ(std::tie(j.left, j.right, j.pair), std::tie(full.left, full.right, full.pair))
                << "a weak print is judged as the same print at full scale";
            EXPECT_NEAR(j.ratioLeft, full.ratioLeft, 3);
            EXPECT_NEAR(j.ratioRight, full.ratioRight, 3);
            EXPECT_NE(j.pair, tcNone);
        }
        if (c.everyScale) {
            EXPECT_EQ(j, *c.everyScale);
        }
    }
    EXPECT_GT(weak, 0);
    EXPECT_EQ(reached, int(c.today.size()));
}

Judgement NormalFeet(float ratioLeft, float ratioRight) {
    return {tcNormal, tcNormal, tcNormal, ratioLeft, ratioRight};
}

INSTANTIATE_TEST_SUITE_P(MUN104Feet, ArchTypeOfScaledPrints,
                         ::testing::Values(
                             // The 70 kg patient on a 10 mm plate peaks at about 95 under the heel: normal
                             // feet from half the strength on; at a quarter only the heel, the metatarsal
                             // heads and the lateral mid-foot band are left, with gaps between them (hollow).
                             PrintCase{"Patient70kgOn10mmPlate",
                                       1374,
                                       70,
                                       1.0,
                                       {{1, NormalFeet(4, 4)},
                                        {1.5, NormalFeet(0, 0)},
                                        {2, NormalFeet(14, 14)},
                                        {3, NormalFeet(17, 17)},
                                        {4, NormalFeet(16, 16)}},
                                       {}},
                             PrintCase{"Patient70kgOn8mmPlate",
                                       1365,
                                       70,
                                       1.0,
                                       {{1, NormalFeet(0, 0)},
                                        {1.5, NormalFeet(0, 0)},
                                        {2, NormalFeet(19, 19)},
                                        {3, NormalFeet(19, 19)},
                                        {4, NormalFeet(15, 15)}},
                                       {}},
                             PrintCase{"Patient40kgOn64x64Plate",
                                       1370,
                                       40,
                                       1.0,
                                       {{1.5, NormalFeet(0, 0)},
                                        {2, NormalFeet(4, 4)},
                                        {3, NormalFeet(14, 14)},
                                        {4, NormalFeet(14, 14)}},
                                       {}},
                             PrintCase{"Patient70kgOn50x40Plate",
                                       1698,
                                       70,
                                       2.5,
                                       {{1, NormalFeet(4, 0)},
                                        {1.5, NormalFeet(0, 0)},
                                        {2, NormalFeet(14, 14)},
                                        {3, NormalFeet(17, 17)},
                                        {4, NormalFeet(17, 16)}},
                                       {}},
                             // Heavy patients: normal feet at every strength.
                             PrintCase{"Patient120kgOn10mmPlate",
                                       1374,
                                       120,
                                       1.0,
                                       {{0.75, NormalFeet(4, 4)},
                                        {1, NormalFeet(13, 13)},
                                        {1.5, NormalFeet(13, 13)},
                                        {2, NormalFeet(15, 14)},
                                        {3, NormalFeet(15, 15)},
                                        {4, NormalFeet(15, 15)}},
                                       {}},
                             PrintCase{"Patient120kgOn64x64Plate",
                                       1370,
                                       120,
                                       4.0,
                                       {{0.75, NormalFeet(3, 3)},
                                        {1, NormalFeet(14, 14)},
                                        {1.5, NormalFeet(16, 16)},
                                        {2, NormalFeet(16, 16)},
                                        {3, NormalFeet(16, 16)},
                                        {4, NormalFeet(16, 16)}},
                                       {}},
                             PrintCase{"Patient130kgOn8mmPlate",
                                       1365,
                                       130,
                                       0.0,
                                       {{0.5, NormalFeet(3, 3)},
                                        {0.75, NormalFeet(0, 0)},
                                        {1, NormalFeet(15, 17)},
                                        {1.5, NormalFeet(17, 17)},
                                        {2, NormalFeet(14, 14)},
                                        {3, NormalFeet(14, 14)},
                                        {4, NormalFeet(14, 14)}},
                                       {}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

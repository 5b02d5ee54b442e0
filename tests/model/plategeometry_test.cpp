/*
 * Checks the lookup from a plate type code to its sensor counts and pitch, and the splitting of a
 * code into family and minor. One table of cases drives a parameterised test that compares the
 * combined geometry with the separate count and pitch lookups. A second test covers which codes
 * belong to a family and the exception raised for the others.
 */
#include "model/plategeometry.h"

#include <gtest/gtest.h>

namespace {

struct GeometryCase {
    int code;
    int rc; // result of PlateSensors
    int nbX, nbY;
    float dimX, dimY;
};

// Every known type code, plus unknown minors of each family.
const GeometryCase kCases[] = {
    {811, 1, 32, 32, 8.1f, 11.6f},  {813, 1, 48, 48, 8, 8},         {814, 1, 40, 40, 10, 10},
    {810, 1, 32, 32, 10, 10},       {899, 1, 32, 32, 10, 10},       {1365, 1, 48, 48, 8, 8},
    {1367, 1, 48, 48, 8, 8},        {1370, 1, 64, 64, 7.8f, 7.8f},  {1374, 1, 40, 40, 10, 10},
    {1399, -1, 0, 0, 0, 0},         {1482, 1, 128, 64, 7.8f, 7.8f}, {1483, 1, 64, 64, 7.8f, 7.8f},
    {1484, 1, 192, 64, 7.8f, 7.8f}, {1401, -1, 0, 0, 7.8f, 7.8f},   {1515, 1, 48, 48, 8, 8},
    {1517, -1, 0, 0, 8, 8},         {1519, 1, 40, 40, 10, 10},      {1521, 1, 64, 64, 7.8f, 7.8f},
    {1520, -1, 0, 0, 0, 0},         {1688, 1, 40, 40, 10, 10},      {1689, 1, 40, 20, 10, 10},
    {1698, 1, 50, 40, 10, 10},      {1699, 1, 60, 40, 10, 10},      {1600, -1, 0, 0, 10, 10},
    {902, -1, 0, 0, 0, 0},
};

class PlateGeometryTable : public ::testing::TestWithParam<GeometryCase> {};

// Counts and pitch are judged separately because a family can have a pitch for a minor without
// counts: 1600 expects -1 from PlateSensors but 1 from PlatePitch, with 10 mm.
TEST_P(PlateGeometryTable, GivesTheCodesGeometry) {
    const GeometryCase& c = GetParam();
    const TPlateGeometry g = UnconnectedGeometry(c.code);
    EXPECT_EQ(g.NbCapX, c.nbX);
    EXPECT_EQ(g.NbCapY, c.nbY);
    EXPECT_EQ(g.DimImage(), c.nbX * c.nbY);
    EXPECT_FLOAT_EQ(g.DimCapX, c.dimX);
    EXPECT_FLOAT_EQ(g.DimCapY, c.dimY);
    // Neither value occurs as a count in the table, so an overwrite on failure would show.
    int x = -7, y = -7;
    EXPECT_EQ(PlateSensors(c.code, x, y), c.rc);
    if (c.rc < 0) {
        EXPECT_EQ(x, -7) << "an unknown code leaves the counts alone";
    }
    float dx = 1, dy = 1;
    EXPECT_EQ(PlatePitch(c.code, dx, dy), c.dimX == 0 ? -1 : 1);
}

INSTANTIATE_TEST_SUITE_P(AllCodes, PlateGeometryTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::to_string(info.param.code); });

TEST(PlateGeometry, FamiliesOfTheFactory) {
    // 800 and 1600 pass on their family alone; 1600 has no sensor counts in the table above.
    for (int code : {810, 1365, 1482, 1519, 1699, 800, 1600})
        EXPECT_TRUE(IsPlateFamily(code)) << code;
    for (int code : {8, 15, 99, 100, 902, 1200, 1700, -810, 0}) {
        EXPECT_FALSE(IsPlateFamily(code)) << code;
        EXPECT_THROW(CheckPlateFamily(code), EInvalidPFType) << code;
    }
    EXPECT_EQ(PlateTypeMajor(1519), 15);
    EXPECT_EQ(PlateTypeMinor(1519), 19);
    // A code below 100 is its own major with minor 0, yet 15 alone is not accepted as a family
    // above.
    EXPECT_EQ(PlateTypeMajor(15), 15);
    EXPECT_EQ(PlateTypeMinor(15), 0);
    // The loop above already requires 99 to throw, so this block only has to compare the message.
    try {
        CheckPlateFamily(99);
    } catch (const EInvalidPFType& e) {
        EXPECT_STREQ(e.what(), "Invalid PF Type");
    }
}

} // namespace

/*
 * Paints small hand-made pressure images and compares single pixels with values worked out on
 * paper. Most tests build a TSample, bind it to a canvas and a display size through
 * SampleDrawContext::Create, call Draw or DrawDynamicView, and then read the picture back with
 * pixel() or with the runX and runY helpers. Others call the cell routines behind the drawing
 * directly on plain byte arrays. Threshold, smoothing level, iso percentages and switches are
 * globals, so a test has to set them before the call that reads them. Expected positions depend on
 * rounding halves to even: with cells of 10 pixels the centres are 6, 16, 26.
 */
#include "draw_fixture.h"

using namespace drawtest;

namespace {

// Adds nothing to DrawTest; the derived name groups the tests below in a suite of their own.
class SampleDrawTest : public DrawTest {};

// Span of the colour `paint` along row y starting from x (inclusive bounds of the run through x).
std::pair<int, int> runX(const QImage& img, int x, int y, QRgb paint) {
    // The starting pixel itself is not tested. If it has another colour and so have its
    // neighbours, the result is {x, x}, the same as for a run of one pixel, so check the start
    // separately where that matters.
    int a = x, b = x;
    // The bound is tested before the pixel, so column -1 is never read; the loop to the right
    // guards the last column in the same way.
    while (a > 0 && img.pixel(a - 1, y) == paint)
        --a;
    while (b + 1 < img.width() && img.pixel(b + 1, y) == paint)
        ++b;
    return {a, b};
}
// Same walk as runX but along column x: the result holds the first and last row of the run, both
// inclusive.
std::pair<int, int> runY(const QImage& img, int x, int y, QRgb paint) {
    int a = y, b = y;
    while (a > 0 && img.pixel(x, a - 1) == paint)
        --a;
    while (b + 1 < img.height() && img.pixel(x, b + 1) == paint)
        ++b;
    return {a, b};
}

TEST(DrawContext, ScaleMapsZeroToZeroWhateverOffsetAndZoom) {
    // 480 pixels over 48 and 24 cells give the pitches 10 and 20 checked below.
    TSample ref = makeImage(48, 24);
    const SampleDrawContext sdc =
        SampleDrawContext::Create(nullptr, QSize(480, 480), &ref, 150, QPoint(7, 9));
    EXPECT_FLOAT_EQ(sdc.TailleX, 10.0f);
    EXPECT_FLOAT_EQ(sdc.TailleY, 20.0f);
    // Zero is a case of its own: the general formula would give (0 + 5 - 7) * 1.5 = -3 here, and
    // 1.5 for Y.
    EXPECT_EQ(sdc.ScaleX(0), 0);
    EXPECT_EQ(sdc.ScaleY(0), 0);
    EXPECT_EQ(sdc.UnScaleX(0), 0.0f);
    // (3 * 10 + 5 - 7) * 1.5 = 42; (2 * 20 + 10 - 9) * 1.5 = 61.5 -> 62 (half to even)
    EXPECT_EQ(sdc.ScaleX(3), 42);
    EXPECT_EQ(sdc.ScaleY(2), 62);
    // The way back from 42: 42 / 1.5 = 28, 28 + 7 - 5 = 30, 30 / 10 = 3.
    EXPECT_FLOAT_EQ(sdc.UnScaleX(42), 3.0f);
    const QPoint p = sdc.Scale(TPointF{3, 2});
    EXPECT_EQ(p, QPoint(42, 62));
}

TEST(DrawContext, WithoutReferenceImageNothingIsSet) {
    Picture pic(4, 4);
    const SampleDrawContext sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(100, 100), nullptr);
    // The canvas was passed to Create, yet without an image it is not taken over either.
    EXPECT_EQ(sdc.C, nullptr);
    EXPECT_EQ(sdc.TailleX, 0.0f);
    EXPECT_EQ(sdc.UnScaleX(5), 0.0f) << "no zoom times pitch to divide by";
}

TEST_F(SampleDrawTest, DrawRefusesAnImageWithoutCellsAndTheAccumulatedModes) {
    Picture pic(10, 10);
    TSample empty;
    auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(10, 10), &empty);
    // Assigned by hand so that, whatever Create does for an image without cells, a canvas is there
    // and the zero dimension is what raises the error.
    sdc.C = pic.canvas.get();
    try {
        empty.Draw(sdc, DrawModeNormal, false);
        FAIL() << "no exception";
    } catch (const DrawError& e) {
        EXPECT_STREQ(e.what(), "TSample.Draw : une dimension est 0");
    }
    // This image has cells, so the dimension check passes and the mode is what gets refused.
    const TSample s = makeImage(2, 2, {{0, 0, 50}});
    for (TDrawModes m : {DrawModeLoad, DrawModeTime, DrawModeRisk, DrawModeMedial, DrawMode3D}) {
        try {
            s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(10, 10), &s), m, false);
            // ADD_FAILURE lets the loop go on to the remaining modes, whereas FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "mode " << m;
        } catch (const DrawError& e) {
            EXPECT_STREQ(e.what(), "TSample.Draw : mode de dessin non défini");
        }
    }
}

TEST_F(SampleDrawTest, DotRadiusFollowsPressureWithoutSmoothing) {
    // Two cells of 64 x 64 pixels: 255 gives radius 32, 14 (colour index 10) radius 3.
    const TSample s = makeImage(2, 1, {{0, 0, 255}, {1, 0, 14}});
    Picture pic(128, 80);
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(128, 64), &s), DrawModeNormal, false);
    const QImage& img = pic.done();
    // Centres: round(32.5) = 32 and round(96.5) = 96 (halves to even).
    EXPECT_EQ(runX(img, 32, 32, color(100)), std::make_pair(0, 64));
    // Radius 32 around 32 gives 0..64, which is 65 pixels. Row 64 is already below the 64
    // displayed rows (0..63), so a dot is not clipped to the display size; the taller picture
    // makes that visible.
    EXPECT_EQ(runY(img, 32, 32, color(100)), std::make_pair(0, 64));
    ASSERT_EQ(TPalette::GetColorIndex(14), 10);
    // 10 % of the half cell is 3.2, rounded to 3, hence 96 - 3 to 96 + 3.
    EXPECT_EQ(runX(img, 96, 32, color(10)), std::make_pair(93, 99));
    EXPECT_EQ(runY(img, 96, 32, color(10)), std::make_pair(29, 35));
    EXPECT_EQ(img.pixel(80, 5), color(0)) << "background";
    // The grey is the fill a Picture has when none is given; the background covers just the 64
    // displayed rows.
    EXPECT_EQ(img.pixel(80, 70), 0xFF808080u) << "outside the display size";
}

TEST_F(SampleDrawTest, CellsUnderTheThresholdAreNotDrawnAndTheThresholdItselfIs) {
    const TSample s = makeImage(3, 1, {{0, 0, 4}, {1, 0, 5}, {2, 0, 6}});
    Picture pic(30, 10);
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(30, 10), &s), DrawModeNormal, false);
    const QImage& img = pic.done();
    // Centres are round(5.5) = 6, round(15.5) = 16 and round(25.5) = 26. A cell equal to the
    // threshold is kept here, while DoubleImage drops such a value.
    EXPECT_EQ(img.pixel(6, 5), color(0));
    EXPECT_EQ(img.pixel(16, 5), color(5));
    EXPECT_EQ(img.pixel(26, 5), color(6));
}

TEST_F(SampleDrawTest, SwitchesGiveSquaresLargestDotsMinimumRadiusAndSensorBorders) {
    const TSample s = makeImage(1, 1, {{0, 0, 14}});
    // The first four fields are the settings of a case. `radius` is the expected half width of the
    // dot, and `corner` tells whether the corner of its bounding box is painted.
    struct Case {
        bool carre, dimMax, bord;
        int rayMin;
        int radius;
        bool corner;
    };
    // Cell of 20 pixels: index 10 gives round(1) = 1, the largest dot round(10) = 10.
    // A radius-1 ellipse fills its 3 x 3 box; larger ellipses leave the corners free.
    const Case cases[] = {{false, false, false, 1, 1, true},
                          {false, false, false, 4, 4, false},
                          {false, true, false, 1, 10, false},
                          {true, true, false, 1, 10, true},
                          {true, false, true, 3, 3, true}};
    for (const Case& c : cases) {
        // The case's own settings are all assigned after this reset, so none is carried over from
        // the case before.
        resetDrawingGlobals();
        swCarre = c.carre;
        swDimMax = c.dimMax;
        swSensorBord = c.bord;
        RayMin = std::uint8_t(c.rayMin);
        // Larger than the 20 displayed pixels, because a dot of radius 10 around 10 reaches pixel
        // 20.
        Picture pic(30, 30);
        s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(20, 20), &s), DrawModeNormal, false);
        const QImage& img = pic.done();
        // Centre round(10.5) = 10.
        const QRgb edge = c.bord ? color(clSensorBorder) : color(10);
        EXPECT_EQ(img.pixel(10 - c.radius, 10), edge) << c.radius;
        EXPECT_EQ(img.pixel(10 + c.radius, 10), edge) << c.radius;
        // With radius 10 the next pixel to the left would be -1, outside the picture.
        if (10 - c.radius - 1 >= 0) {
            EXPECT_EQ(img.pixel(10 - c.radius - 1, 10), color(0)) << c.radius;
        }
        // Comparing two booleans checks both outcomes in one line: a painted corner for squares
        // and the 3 x 3 dot, a free one for larger ellipses.
        EXPECT_EQ(img.pixel(10 - c.radius, 10 - c.radius) == edge, c.corner) << c.radius;
        if (c.bord) {
            EXPECT_EQ(img.pixel(10, 10), color(10)) << "brush inside the border";
        }
    }
}

TEST_F(SampleDrawTest, TransparentModeKeepsWhatIsUnderTheDots) {
    const TSample s = makeImage(2, 1, {{0, 0, 100}});
    Picture pic(20, 10, 0xFF123456);
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(20, 10), &s), DrawModeNormal, true);
    const QImage& img = pic.done();
    // The second cell is 0 and gets no dot, so the picture's own fill must still be there.
    EXPECT_EQ(img.pixel(15, 5), 0xFF123456u);
    EXPECT_EQ(img.pixel(5, 5), color(TPalette::GetColorIndex(100)));
}

TEST_F(SampleDrawTest, GreyModeUsesTheGreyScaleAndLeavesSwGlobOn) {
    // Colour is selected first, so grey pixels at the end can only come from the drawing mode.
    pal().SetGrayScale(false);
    // A smoothing level other than 0 would reveal a grey drawing that changed DrawRes and did not
    // put it back.
    DrawRes = 4;
    const TSample s = makeImage(1, 1, {{0, 0, 255}});
    Picture pic(10, 10);
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(10, 10), &s), DrawModeGray, false);
    EXPECT_TRUE(swGlob);
    EXPECT_EQ(DrawRes, 4);
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(10, 10), &s), DrawModeNormal, false);
    // The next drawing in normal mode switches the flag off again; grey mode leaves it on until
    // then.
    EXPECT_FALSE(swGlob);
    // Without smoothing, the single cell is one full dot of radius 5 around 6, which covers the
    // pixel read below.
    DrawRes = 0;
    Picture grey(10, 10);
    s.Draw(SampleDrawContext::Create(grey.canvas.get(), QSize(10, 10), &s), DrawModeGray, false);
    EXPECT_EQ(grey.at(5, 5), qRgb(150, 150, 150));
}

TEST(CellRoutines, DoubleImageOfAFlatImageLeavesTheLastRowAndColumnEmpty) {
    const std::uint8_t src[4] = {100, 100, 100, 100};
    // Doubling both sides takes four times the source cells. The array starts at zero, so the test
    // cannot tell a cell written as 0 from one left alone.
    std::uint8_t dbl[16] = {};
    DoubleImage(src, dbl, 2, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dbl[x + 4 * y], (x < 3 && y < 3) ? 100 : 0) << x << "," << y;
}

TEST(CellRoutines, DoubleImageInterpolatesAndDropsValuesNotAboveTheThreshold) {
    // Row 0 of a 2 x 1 image: steps of 0.375 cells give 0, 75, 150; the row below reads 0.
    const std::uint8_t src[2] = {0, 200};
    std::uint8_t dbl[8] = {};
    // A plain TEST has no fixture, so the global threshold is set here by hand and put back to 5
    // at the end for the tests that follow.
    CurFilter = 5;
    DoubleImage(src, dbl, 2, 1);
    // The fourth step would lie at 1.125, past the last source cell (index 1), and gives 0.
    EXPECT_EQ((std::vector<int>(dbl, dbl + 8)), (std::vector<int>{0, 75, 150, 0, 0, 0, 0, 0}));
    std::uint8_t dbl2[8] = {};
    CurFilter = 75;
    DoubleImage(src, dbl2, 2, 1);
    EXPECT_EQ(dbl2[1], 0) << "75 is not above a threshold of 75";
    EXPECT_EQ(dbl2[2], 150);
    CurFilter = 5;
}

TEST(CellRoutines, MemFilterZeroesCellsUnderTheFilter) {
    std::uint8_t b[4] = {4, 5, 6, 0};
    // Works in place; a value equal to the filter stays, and only lower ones become 0.
    MemFilter(b, 4, 5);
    EXPECT_EQ((std::vector<int>(b, b + 4)), (std::vector<int>{0, 5, 6, 0}));
}

TEST_F(SampleDrawTest, IsoLevelsFollowThePercentagesOfTheMaximum) {
    datasettings::IsoPC1 = 80;
    datasettings::IsoPC2 = 50;
    datasettings::IsoPC3 = 20;
    const std::uint8_t src[] = {200, 160, 159, 100, 99, 40, 39, 0};
    std::uint8_t lv[8] = {};
    // The limits are 160, 100 and 40 and belong to the upper class: 160 gives 104 but 159 gives
    // 105, 99 gives 106, and 39 gets no level.
    AffectPressions(src, lv, 8);
    EXPECT_EQ((std::vector<int>(lv, lv + 8)), (std::vector<int>{104, 104, 105, 105, 106, 106, 0, 0}));
}

TEST_F(SampleDrawTest, IsoLevelsNeverFallUnderTheThreshold) {
    // Maximum 10 with datasettings::IsoPC3 0: the lowest level is raised to CurFilter.
    const std::uint8_t src[] = {10, 5, 4, 0};
    std::uint8_t lv[4] = {};
    AffectPressions(src, lv, 4);
    // With a lowest limit of 0, the cells 4 and 0 would both reach a level; raised to 5, it leaves
    // them out.
    EXPECT_EQ((std::vector<int>(lv, lv + 4)), (std::vector<int>{104, 105, 0, 0}));
}

TEST_F(SampleDrawTest, ContourMarksTheFirstActiveCellFromEachSide) {
    // 5 x 4 image, active block at columns 1..3 of rows 1..2 (strictly above 5; 5 itself not).
    const TSample s =
        makeImage(5, 4, {{1, 1, 9}, {2, 1, 9}, {3, 1, 9}, {1, 2, 9}, {2, 2, 9}, {3, 2, 9}, {2, 3, 5}});
    std::vector<std::uint8_t> lv(20, 0);
    // A level is placed on an outline cell beforehand to show that the contour mark 103 replaces
    // it.
    lv[2 + 1 * 5] = 104;
    RecupContour(s.Buffer.data(), lv.data(), 1, 1, 4, 5, 5);
    // One character per cell: B for a contour mark, 1 for another level, a dot for 0; a slash ends
    // each row.
    std::string marks;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x)
            marks += lv[std::size_t(x + 5 * y)] == 103 ? 'B' : lv[std::size_t(x + 5 * y)] ? '1' : '.';
        marks += '/';
    }
    // In a block two rows high, each cell is the first one met from above or from below, so all
    // six are marked. The 5 under the block neither gets a mark nor hides the cell above it.
    EXPECT_EQ(marks, "...../.BBB./.BBB./...../");
}

TEST_F(SampleDrawTest, PercentTextsShowTheShareOfTheMaximum) {
    // The maximum itself is written as a bare sign instead of 100.
    EXPECT_EQ(PercentText(200, 200), "%");
    EXPECT_EQ(PercentText(100, 200), "50");
    EXPECT_EQ(PercentText(1, 200), "0") << "0.5 rounds to even";
    // 1.5 rounds to the even 2, as 0.5 rounds to 0 above.
    EXPECT_EQ(PercentText(3, 200), "2");
    // A maximum of 0 has no share to compute, and a question mark stands in for the division.
    EXPECT_EQ(PercentText(7, 0), "?");
}

TEST_F(SampleDrawTest, PercentMapPaintsSquaresWithoutTheirRightAndBottomEdgesOverAFullBackground) {
    const TSample s = makeImage(2, 1, {{0, 0, 200}});
    Picture pic(40, 20, 0xFF123456);
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(40, 20), &s), DrawModePCT, true);
    const QImage& img = pic.done();
    // Centre round(10.5) = 10, half side round(10) = 10: pixels 0 .. 19 (text aside).
    const QRgb fill = color(TPalette::GetColorIndex(200));
    // The corners are read because the percentage text may cover pixels near the centre.
    EXPECT_EQ(img.pixel(0, 0), fill);
    EXPECT_EQ(img.pixel(19, 19), fill);
    EXPECT_EQ(img.pixel(1, 18), fill);
    EXPECT_EQ(img.pixel(30, 10), color(0)) << "background filled even when transparent";
}

TEST_F(SampleDrawTest, IsoMapDrawsLevelDotsAndContourDots) {
    datasettings::IsoPC1 = 80;
    datasettings::IsoPC2 = 50;
    datasettings::IsoPC3 = 20;
    swBordsIso = true;
    // 10 x 5, a 3 x 3 block in the left half: 200 in its centre, 100 around it.
    TSample s = makeImage(10, 5);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            s.Buffer[std::size_t(x + 10 * y)] = 100;
    s.Buffer[2 + 10 * 2] = 200;
    s.Buffer[6 + 10 * 2] = 60; // a lone cell of the right half: contour only
    Picture pic(100, 50);
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(100, 50), &s), DrawModeISO, false);
    const QImage& img = pic.done();
    EXPECT_TRUE(swCaptIso);
    // Cell centres round(5.5 + 10 k): 6, 16, 26, ... Level dots (x - 5, y - 5, x + 5, y + 5).
    EXPECT_EQ(img.pixel(22, 26), color(clColorISO1)) << "inner cell: level dot";
    // The right bound x + 5 = 31 is exclusive, so the dot ends at 30.
    EXPECT_EQ(runX(img, 22, 26, color(clColorISO1)), std::make_pair(21, 30));
    EXPECT_EQ(img.pixel(16, 16), color(clColorBord)) << "outline cell";
    EXPECT_EQ(img.pixel(15, 15), color(clColorBord)) << "2 x 2 contour dot";
    // The cell holds 100, enough for a level, but its contour mark has replaced it: only the 2 x 2
    // dot on pixels 15 and 16 remains.
    EXPECT_EQ(img.pixel(17, 16), color(0));
    EXPECT_EQ(img.pixel(14, 16), color(0));
    // A lone cell is the first one from every side, so it is outline even though 60 would reach
    // the lowest level (40).
    EXPECT_EQ(img.pixel(66, 26), color(clColorBord));
    EXPECT_EQ(img.pixel(68, 26), color(0));
}

TEST_F(SampleDrawTest, IsoMapWithoutContourAndTraceModeWithContourOnly) {
    datasettings::IsoPC1 = 80;
    datasettings::IsoPC2 = 50;
    datasettings::IsoPC3 = 20;
    swTexteIso = true;
    // 3 x 3 block of 200 with a hole-free centre: only the centre cell is not an outline cell.
    TSample s = makeImage(5, 5);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            s.Buffer[std::size_t(x + 5 * y)] = 200;
    {
        Picture pic(50, 50);
        s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(50, 50), &s), DrawModeISO, false);
        const QImage& img = pic.done();
        // Pixel 12 lies in the level dot 11..20 of the outline cell (1, 1), but outside the
        // contour dot 15..16, so it tells the two apart.
        EXPECT_EQ(img.pixel(12, 16), color(clColorISO1)) << "no contour without swBordsIso";
    }
    Picture pic(50, 50);
    // Contours are drawn here with swBordsIso off; both switches must read the same afterwards as
    // before the call.
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(50, 50), &s), DrawModeTrace, false);
    const QImage& img = pic.done();
    EXPECT_FALSE(swCaptIso);
    EXPECT_FALSE(swBordsIso) << "restored";
    EXPECT_TRUE(swTexteIso) << "restored";
    EXPECT_EQ(img.pixel(16, 16), color(clColorBord));
    EXPECT_EQ(img.pixel(15, 15), color(clColorBord));
    EXPECT_EQ(img.pixel(18, 16), color(0)) << "no level dot in trace mode";
    EXPECT_EQ(img.pixel(26, 26), color(0)) << "inner cell: nothing";
}

TEST_F(SampleDrawTest, SmoothingPaintsTheDoubledMatrix) {
    // 2 x 2 of 100 doubled into 4 x 4 cells of 10 pixels: centres 6, 16, 26, 36; the last
    // column and row of the doubled matrix are empty.
    DrawRes = 2;
    const TSample s = makeImage(2, 2, {{0, 0, 100}, {1, 0, 100}, {0, 1, 100}, {1, 1, 100}});
    Picture pic(40, 40);
    s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(40, 40), &s), DrawModeNormal, false);
    const QImage& img = pic.done();
    const QRgb c = color(TPalette::GetColorIndex(100));
    // Index 60 on 10 pixels: radius round(3) = 3.
    EXPECT_EQ(runX(img, 6, 6, c), std::make_pair(3, 9));
    // The third doubled cell still lies between source cells and keeps 100, so its dot has the
    // same radius 3.
    EXPECT_EQ(runX(img, 26, 26, c), std::make_pair(23, 29));
    EXPECT_EQ(img.pixel(36, 6), color(0));
    EXPECT_EQ(img.pixel(6, 36), color(0));
}

TEST_F(SampleDrawTest, SmoothingLevelsSetThePaintedMatrix) {
    const TSample s = makeImage(3, 2, {{1, 1, 90}});
    // Pairs of DrawRes and the factor on each side. Levels 0 and 1 leave the size alone, 3 gives
    // the same as 2, 7 the same as 4, and 9 gives 4 instead of 8.
    const std::pair<int, int> levels[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {7, 4}, {8, 8}, {9, 4}};
    for (auto [res, factor] : levels) {
        DrawRes = std::uint8_t(res);
        const PaintedCells p = SmoothedCells(s);
        EXPECT_EQ(p.nx, 3 * factor) << "DrawRes " << res;
        EXPECT_EQ(p.ny, 2 * factor) << "DrawRes " << res;
    }
}

TEST_F(SampleDrawTest, DynamicViewDrawsClassesAboveThreePercent) {
    // leMax 100: 4 % is class 0, 3 % is not drawn, 95 % rounds to class 10 -> 9, 15 % to 2.
    const TSample s = makeImage(4, 1, {{0, 0, 4}, {1, 0, 3}, {2, 0, 95}, {3, 0, 15}});
    Picture pic(40, 10);
    // Shares are taken of the 100 passed in, not of the image's own maximum, which is 95.
    s.DrawDynamicView(SampleDrawContext::Create(pic.canvas.get(), QSize(40, 10), &s), DrawModeLoad, 100);
    const QImage& img = pic.done();
    // The value 4 gets no dot in Draw, as it is under the threshold of 5; here it is drawn because
    // only its share of the maximum counts.
    EXPECT_EQ(img.pixel(6, 6), ColorToRgb(pal().ColorsRed[0]));
    EXPECT_EQ(img.pixel(16, 6), color(0));
    EXPECT_EQ(img.pixel(26, 6), ColorToRgb(pal().ColorsRed[9]));
    EXPECT_EQ(img.pixel(36, 6), ColorToRgb(pal().ColorsRed[2]));
    // Dot (x - 5, y - 5, x + 6, y + 6): pixels 1..11 around centre 6, hence up to 10 inside the picture.
    EXPECT_EQ(runX(img, 6, 6, ColorToRgb(pal().ColorsRed[0])).first, 1);
}

TEST_F(SampleDrawTest, DynamicViewColoursTimeBlueAndRiskFocusYellow) {
    const TSample s = makeImage(2, 1, {{0, 0, 50}, {1, 0, 90}});
    Picture time(20, 10), risk(20, 10);
    s.DrawDynamicView(SampleDrawContext::Create(time.canvas.get(), QSize(20, 10), &s), DrawModeTime, 100);
    // Set between the two drawings, so the time view is painted without it. With 8, class 9 turns
    // yellow and class 5 stays red.
    PercentFocus = 8;
    s.DrawDynamicView(SampleDrawContext::Create(risk.canvas.get(), QSize(20, 10), &s), DrawModeRisk, 100);
    EXPECT_EQ(time.at(6, 6), ColorToRgb(pal().ColorsBlue[5])) << "50 % rounds to class 5";
    EXPECT_EQ(time.at(16, 6), ColorToRgb(pal().ColorsBlue[9]));
    EXPECT_EQ(risk.at(6, 6), ColorToRgb(pal().ColorsRed[5]));
    EXPECT_EQ(risk.at(16, 6), qRgb(255, 255, 0));
}

TEST_F(SampleDrawTest, DynamicViewOfAnEmptyRecordingShowsOnlyTheBackground) {
    const TSample s = makeImage(2, 1, {{0, 0, 50}});
    Picture pic(20, 10);
    // A maximum of 0 would otherwise be the divisor of each share; the cell of 50 must then be
    // left undrawn.
    EXPECT_NO_THROW(
        s.DrawDynamicView(SampleDrawContext::Create(pic.canvas.get(), QSize(20, 10), &s), DrawModeTime, 0));
    const QImage& img = pic.done();
    // Row 5 crosses both cells. ASSERT stops at the first wrong pixel rather than reporting each
    // one.
    for (int x = 0; x < 20; ++x)
        ASSERT_EQ(img.pixel(x, 5), color(0)) << x;
}

} // namespace

namespace {

TEST_F(SampleDrawTest, CellsMissingFromTheBufferDrawAsZero) {
    TSample s;
    // The sizes are set directly, so the image claims 16 cells while its buffer holds one.
    s.NbrCptX = 4;
    s.NbrCptY = 4;
    s.Buffer = {200};
    // With smoothing on, the enlarging step has to cope with the short buffer too, not just the
    // painting of cells.
    DrawRes = 8;
    for (TDrawModes m : {DrawModeNormal, DrawModeGray, DrawModePCT, DrawModeISO, DrawModeTrace}) {
        Picture pic(40, 40);
        EXPECT_NO_THROW(s.Draw(SampleDrawContext::Create(pic.canvas.get(), QSize(40, 40), &s), m, false))
            << m;
    }
    Picture pic(40, 40);
    s.DrawDynamicView(SampleDrawContext::Create(pic.canvas.get(), QSize(40, 40), &s), DrawModeLoad, 200);
    // This pixel belongs to cell (3, 3), which the buffer does not hold; it must look like an
    // unloaded cell.
    EXPECT_EQ(pic.at(35, 35), color(0));
}

} // namespace

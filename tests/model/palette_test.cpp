/*
 * Pins palette defaults, colour arithmetic and legend drawing to exact values, so a change in
 * rounding or in a scale's order shows up as a failure. Conversions and static functions are
 * called directly, while tests of a live palette reach it through pal() and change it in place.
 * Save and restore tests copy Colors around each step and compare whole arrays. Legend tests paint
 * a small Picture, call done(), then read pixels back and match them to palette entries. The
 * global curPalette is shared state, so a test that replaces it has to put it back.
 */
#include "draw_fixture.h"

using namespace drawtest;

namespace {

TColor rgb(int r, int g, int b) {
    return RGBToColor(r, g, b);
}

class PaletteTest : public DrawTest {};

TEST(ColorNumbers, RedIsTheLowByteAndConvertsToQtColours) {
    // Blue 0x56 takes the top of the 24 bits here, whereas a QRgb has red there and the opaque
    // alpha 0xFF above it. The conversion back drops that alpha.
    EXPECT_EQ(RGBToColor(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(ColorToRgb(0x563412u), 0xFF123456u);
    EXPECT_EQ(ColorFromRgb(qRgb(0x12, 0x34, 0x56)), 0x563412u);
}

TEST_F(PaletteTest, PressureScaleRunsFromDarkBlueThroughGreenAndYellowToRed) {
    const auto& c = pal().Colors;
    EXPECT_EQ(c[1], rgb(0, 0, 119));
    EXPECT_EQ(c[5], rgb(0, 0, 255)) << "end of the first segment";
    EXPECT_EQ(c[50], rgb(0, 255, 0));
    for (int i = 65; i <= 70; ++i)
        EXPECT_EQ(c[std::size_t(i)], rgb(255, 255, 0)) << i;
    // Index 96 is a fifth of the way from the segment's start to pure red at 100: 221 + 34/5 =
    // 227.8 gives 228, and 32 - 32/5 = 25.6 gives 26.
    EXPECT_EQ(c[96], rgb(228, 26, 0)) << "last segment starts from 221, 32, 0";
    EXPECT_EQ(c[100], rgb(255, 0, 0));
}

TEST_F(PaletteTest, NamedColoursAndClassScalesHaveTheirDefaults) {
    const std::pair<int, TColor> named[] = {
        {0, rgb(0, 0, 0)},         {101, rgb(255, 255, 255)}, {102, rgb(255, 255, 255)},
        {103, rgb(255, 255, 255)}, {104, rgb(255, 0, 0)},     {105, rgb(0, 128, 0)},
        {106, rgb(0, 0, 255)},     {107, rgb(255, 255, 0)},   {108, rgb(255, 128, 0)},
        {109, rgb(163, 211, 26)},  {110, rgb(89, 81, 253)},   {111, rgb(255, 255, 255)},
        {112, rgb(128, 0, 128)},   {113, rgb(128, 0, 128)},   {114, rgb(0, 0, 0)},
        {115, rgb(255, 255, 255)}, {116, rgb(128, 128, 128)}, {117, rgb(255, 0, 0)},
        {118, rgb(0, 0, 0)},       {119, rgb(0, 0, 0)}};
    for (auto [i, c] : named)
        EXPECT_EQ(pal().Colors[std::size_t(i)], c) << "index " << i;

    // Class 0 is the lightest and class 9 the darkest in both scales; the legend tests rely on
    // this order when they expect class 9 first.
    const std::array<TColor, 10> red{
        rgb(255, 175, 175), rgb(255, 150, 150), rgb(255, 125, 125), rgb(255, 100, 100), rgb(255, 75, 75),
        rgb(255, 0, 0),     rgb(227, 5, 5),     rgb(199, 10, 10),   rgb(171, 15, 15),   rgb(143, 20, 20)};
    const std::array<TColor, 10> blue{
        rgb(160, 160, 255), rgb(138, 138, 255), rgb(116, 116, 255), rgb(94, 94, 255), rgb(72, 72, 255),
        rgb(50, 50, 255),   rgb(0, 0, 255),     rgb(0, 0, 213),     rgb(0, 0, 171),   rgb(0, 0, 129)};
    EXPECT_EQ(pal().ColorsRed, red);
    EXPECT_EQ(pal().ColorsBlue, blue);
    EXPECT_EQ(pal().ColorPhases,
              (std::array<TColor, 3>{rgb(22, 169, 245), rgb(255, 83, 98), rgb(163, 211, 26)}));
    EXPECT_EQ(pal().ColorFoot, (std::array<TColor, 2>{rgb(255, 0, 0), rgb(56, 198, 250)}));
    EXPECT_EQ(pal().ColorsGray[1], rgb(0, 0, 0)) << "grey scale stays black until it is set";
    EXPECT_FALSE(pal().saved);
}

TEST(PaletteIndex, GetColorIndexSpreadsLowValuesAndSharesHighOnes) {
    // The pairs sit on both sides of each change in how many values share an index. Values 86 to
    // 95 have one index each (46 to 55), 96 to 110 put 15 values on five indices, and 111 to 130
    // put 20 on five.
    const std::pair<int, int> cases[] = {{0, 0},    {1, 1},    {5, 5},     {6, 6},    {7, 6},    {8, 7},
                                         {84, 45},  {85, 45},  {86, 46},   {95, 55},  {96, 56},  {110, 60},
                                         {111, 61}, {130, 65}, {131, 66},  {145, 70}, {146, 71}, {165, 75},
                                         {166, 76}, {180, 80}, {181, 81},  {200, 85}, {201, 86}, {215, 90},
                                         {216, 91}, {251, 99}, {252, 100}, {255, 100}};
    for (auto [v, i] : cases)
        EXPECT_EQ(TPalette::GetColorIndex(std::uint8_t(v)), i) << "value " << v;
    // The table above samples the edges; this covers the whole byte range, so a higher value can't
    // fall back to a lower index between them.
    for (int v = 1; v < 256; ++v)
        EXPECT_GE(TPalette::GetColorIndex(std::uint8_t(v)), TPalette::GetColorIndex(std::uint8_t(v - 1)));
}

TEST(PaletteIndex, DegradeCouleurRoundsHalvesToEven) {
    // Halfway gives 127.5, 0.5 and 1.5, which become 128, 0 and 2. Rounding halves up would make
    // green 1.
    EXPECT_EQ(TPalette::DegradeCouleur(rgb(0, 0, 0), rgb(255, 1, 3), 50), rgb(128, 0, 2));
    // The last argument is the percentage of the second colour: 20 takes 255 down by 51 to 204 and
    // 10 up by 2 to 12.
    EXPECT_EQ(TPalette::DegradeCouleur(rgb(255, 0, 10), rgb(0, 0, 20), 20), rgb(204, 0, 12));
    EXPECT_EQ(TPalette::DegradeCouleur(rgb(10, 20, 30), rgb(90, 80, 70), 0), rgb(10, 20, 30));
}

TEST_F(PaletteTest, GreyScaleRunsBothWays) {
    pal().SetGrayScale(false);
    // The grey moves once per ten indices: 1 and 9 share 50, 10 starts 60, and 100 alone reaches
    // 150.
    EXPECT_EQ(pal().ColorsGray[1], rgb(50, 50, 50));
    EXPECT_EQ(pal().ColorsGray[9], rgb(50, 50, 50));
    EXPECT_EQ(pal().ColorsGray[10], rgb(60, 60, 60));
    EXPECT_EQ(pal().ColorsGray[99], rgb(140, 140, 140));
    EXPECT_EQ(pal().ColorsGray[100], rgb(150, 150, 150));
    pal().SetGrayScale(true);
    EXPECT_EQ(pal().ColorsGray[1], rgb(150, 150, 150));
    EXPECT_EQ(pal().ColorsGray[100], rgb(50, 50, 50));
}

TEST_F(PaletteTest, PrinterColoursComeBackAfterRestore) {
    TPalette& p = pal();
    // Both entries are altered before the save, so restoring has to bring back these edits and not
    // the defaults. The white maxima line is there to be turned black; the next test shows that
    // its default purple is kept.
    p.Colors[clColorBack] = rgb(1, 2, 3);
    p.Colors[clMaxLine] = clWhiteColor;
    const auto before = p.Colors;
    p.SavePalette();
    EXPECT_TRUE(p.saved);
    p.SetPrinterColors();
    EXPECT_EQ(p.Colors[clColorBack], clWhiteColor);
    for (int i : {101, 102, 103, 111, 112})
        EXPECT_EQ(p.Colors[std::size_t(i)], clBlackColor) << i;
    EXPECT_EQ(p.Colors[clShadow], before[clShadow]);
    p.RestorePalette();
    EXPECT_FALSE(p.saved);
    EXPECT_EQ(p.Colors, before);
}

TEST_F(PaletteTest, PrinterColoursKeepGaitAndMaximaLinesThatAreNotWhite) {
    pal().SetPrinterColors();
    EXPECT_EQ(pal().Colors[clGaitLine], clBlackColor);
    EXPECT_EQ(pal().Colors[clMaxLine], rgb(128, 0, 128));
}

TEST_F(PaletteTest, NestedSaveGuardsGiveBackWhatEachFound) {
    TPalette& p = pal();
    const auto screen = p.Colors;
    {
        PaletteSaveGuard printing(p, true);
        EXPECT_TRUE(p.saved);
        const auto printer = p.Colors;
        {
            PaletteSaveGuard inner(p, true);
            // Gives the inner guard a change to undo. When it ends, the saved flag must stay true
            // because the outer guard still holds the screen colours.
            p.Colors[clColorText] = rgb(9, 9, 9);
        }
        EXPECT_EQ(p.Colors, printer) << "the inner guard gives back the printer colours";
        EXPECT_TRUE(p.saved);
    }
    EXPECT_EQ(p.Colors, screen);
    EXPECT_FALSE(p.saved);
}

TEST_F(PaletteTest, NoPaletteIsAClearError) {
    TPalette* keep = curPalette;
    curPalette = nullptr;
    EXPECT_THROW(CurrentPalette(), std::runtime_error);
    // EXPECT_THROW lets the test run on after a failure, so this line is still reached; an ASSERT
    // would return early and leave curPalette null.
    curPalette = keep;
    EXPECT_EQ(&CurrentPalette(), &pal());
}

// Owners of a palette ending in any order leave the run's palette on one still alive, the
// latest made, or on none once all have ended; never on a freed one.
TEST(PaletteOwners, EndingInAnyOrderLeavesTheLatestPaletteAlive) {
    // The final check compares with this value instead of assuming that no palette existed
    // beforehand.
    TPalette* const before = curPalette;
    auto first = std::make_unique<PaletteOwner>();
    auto second = std::make_unique<PaletteOwner>();
    auto third = std::make_unique<PaletteOwner>();
    EXPECT_EQ(curPalette, &third->palette());
    second.reset(); // not the latest
    EXPECT_EQ(curPalette, &third->palette());
    third.reset();
    EXPECT_EQ(curPalette, &first->palette());
    auto fourth = std::make_unique<PaletteOwner>();
    first.reset(); // made before one still alive
    EXPECT_EQ(curPalette, &fourth->palette());
    fourth.reset();
    EXPECT_EQ(curPalette, before);
}

// Colour of every pixel column (horizontal bar) or row (vertical bar) through the middle.
std::vector<QRgb> alongBar(const QImage& img, bool horizontal, int length) {
    std::vector<QRgb> out;
    for (int k = 0; k < length; ++k)
        out.push_back(horizontal ? img.pixel(k, img.height() / 2) : img.pixel(img.width() / 2, k));
    return out;
}

TEST_F(PaletteTest, TimeLegendDrawsTenSlotsDarkestBlueFirst) {
    Picture pic(100, 10);
    pal().DrawPalette(*pic.canvas, TRect{0, 0, 100, 10}, DrawModeTime);
    const auto line = alongBar(pic.done(), true, 100);
    // Each class takes 10 pixels, so x 0 to 9 show class 9 and x 90 to 99 show class 0.
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(line[std::size_t(x)], ColorToRgb(pal().ColorsBlue[std::size_t(9 - x / 10)])) << "x " << x;
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(pic.image.pixel(0, y), ColorToRgb(pal().ColorsBlue[9]));
}

TEST_F(PaletteTest, LegendSlotEdgesRoundHalvesToEven) {
    // 95 px for ten classes: slot r spans round(9.5 r) .. round(9.5 (r + 1)) - 1.
    Picture pic(95, 8);
    pal().DrawPalette(*pic.canvas, TRect{0, 0, 95, 8}, DrawModeLoad);
    const auto line = alongBar(pic.done(), true, 95);
    // Turns a pixel's colour back into its slot, counted from the left. A pixel matching no class
    // colour gives -1, so a gap or a blended edge fails too.
    auto slotAt = [&](int x) {
        for (int k = 0; k < 10; ++k)
            if (line[std::size_t(x)] == ColorToRgb(pal().ColorsRed[std::size_t(k)])) return 9 - k;
        return -1;
    };
    // Slot 1 starts at 9.5, rounded to 10, and slot 3 at 28.5, rounded to 28. Rounding halves up
    // would leave x 28 in slot 2.
    const std::pair<int, int> edges[] = {{0, 0},  {9, 0},  {10, 1}, {18, 1}, {19, 2},
                                         {27, 2}, {28, 3}, {37, 3}, {38, 4}, {94, 9}};
    for (auto [x, slot] : edges)
        EXPECT_EQ(slotAt(x), slot) << "x " << x;
}

TEST_F(PaletteTest, RiskLegendTurnsTheFocusClassesYellow) {
    PercentFocus = 7;
    Picture pic(10, 100);
    pal().DrawPalette(*pic.canvas, TRect{0, 0, 10, 100}, DrawModeRisk);
    const auto line = alongBar(pic.done(), false, 100);
    const QRgb yellow = qRgb(255, 255, 0);
    // With a focus of 7, classes 9, 8 and 7 turn yellow. The highest class is at the top and each
    // takes 10 rows, so they fill rows 0 to 29 and class 6 starts at row 30.
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(line[std::size_t(y)], yellow) << y;
    EXPECT_EQ(line[30], ColorToRgb(pal().ColorsRed[6]));
    EXPECT_EQ(line[99], ColorToRgb(pal().ColorsRed[0]));
}

TEST_F(PaletteTest, PressureLegendShowsTheHundredColoursInAVerticalBar) {
    // 200 rows for 100 colours give two rows each, from 100 at the top, so row 100 shows colour
    // 50. The distinct background reveals painting outside columns 1 to 10.
    Picture pic(12, 200, 0xFF123456);
    pal().DrawPalette(*pic.canvas, TRect{1, 0, 11, 200}, DrawModeNormal);
    const QImage& img = pic.done();
    EXPECT_EQ(img.pixel(5, 0), color(100));
    EXPECT_EQ(img.pixel(5, 1), color(100));
    EXPECT_EQ(img.pixel(5, 2), color(99));
    EXPECT_EQ(img.pixel(5, 199), color(1));
    EXPECT_EQ(img.pixel(0, 100), 0xFF123456u) << "left of the rectangle";
    EXPECT_EQ(img.pixel(11, 100), 0xFF123456u) << "right edge excluded";
    EXPECT_EQ(img.pixel(10, 100), color(50));
}

} // namespace

/*
 * Draws overlays of small sample images and compares single pixels: time texts, heel lines, axes
 * with their fan, the scale box, the icon on the maximum and the quadrant shares. A drawing test
 * builds a TSample, creates a SampleDrawContext from the canvas, the target size and the sample,
 * calls a Draw method and reads the result through done(). Expected positions follow the scaling
 * of the context, which maps a cell index to the middle of its cell: index 7 at 10 pixels a cell
 * gives 75. The icons are looked up under ExePath, which the fixture points to a temporary folder.
 */
#include "draw_fixture.h"

#include "model/overlays.h"

#include <QDir>
#include <QTemporaryDir>

using namespace drawtest;

namespace {

// The two literals are joined at compile time, so VANTRI_TEST_DATA must itself be a string
// literal.
const QString kPepites = QStringLiteral(VANTRI_TEST_DATA "/../../resources/pepites");

class OverlayTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(home.isValid());
        // The closing slash gives ExePath the same form as InitRunGlobals does.
        ExePath = home.path() + QLatin1Char('/');
    }
    void TearDown() override { DrawTest::TearDown(); }
    // Tests that need icons call this themselves, so the others run without any. Call it once a
    // test: QFile::copy refuses to overwrite, and a second call would fail.
    void installPepites() {
        QDir().mkpath(home.filePath(QStringLiteral("pepites")));
        for (const QString& name : QDir(kPepites).entryList({QStringLiteral("*.ico")}, QDir::Files))
            ASSERT_TRUE(
                QFile::copy(QDir(kPepites).filePath(name), home.filePath(QStringLiteral("pepites/") + name)));
    }
    QTemporaryDir home;
};

TEST_F(OverlayTest, TimeTextIsWrittenEightPixelsACharacterFromTheRightEdge) {
    const TSample s = makeImage(10, 10);
    Picture pic(300, 40, 0xFFFFFFFF);
    s.DrawTiming(SampleDrawContext::Create(pic.canvas.get(), QSize(300, 40), &s), QStringLiteral("3/40"),
                 QStringLiteral("0.25 s"));
    const QImage& img = pic.done();
    // Both texts sit on a box of the background colour (black) at their top-left corner.
    EXPECT_EQ(img.pixel(1, 1), color(0));
    EXPECT_EQ(img.pixel(0, 1), 0xFFFFFFFFu);
    // The right text has 6 characters of 8 pixels, so its box starts at 300 - 48 = 252.
    EXPECT_EQ(img.pixel(252, 1), color(0));
    EXPECT_EQ(img.pixel(251, 1), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(252, 0), 0xFFFFFFFFu);
}

// Heel rows: the left foot ends on row `left`, the right foot on row `right` (0-based).
TSample heels(int left, int right) {
    // Column 4 lies in the left half of the 20 columns and column 14 in the right half. Both feet
    // start in row 3, so they differ only in where they end.
    TSample s = makeImage(20, 20);
    for (int y = 3; y <= left; ++y)
        s.Buffer[std::size_t(4 + 20 * y)] = 60;
    for (int y = 3; y <= right; ++y)
        s.Buffer[std::size_t(14 + 20 * y)] = 60;
    return s;
}

TEST_F(OverlayTest, HeelLinesAreGreenWhenBothHeelsEndOnTheSameRowAndRedOtherwise) {
    struct Case {
        int left, right;
        QRgb color;
    };
    // A difference of one row is enough for red, and the last case has the left heel lower instead
    // of the right one.
    const Case cases[] = {{12, 12, qRgb(0, 128, 0)}, {12, 13, qRgb(255, 0, 0)}, {15, 11, qRgb(255, 0, 0)}};
    for (const Case& c : cases) {
        const TSample s = heels(c.left, c.right);
        Picture pic(200, 200);
        const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(200, 200), &s);
        // The fourth argument turns on the heel lines, and the fifth gives them green or red.
        s.DrawAxes(sdc, false, false, false, true, true);
        const QImage& img = pic.done();
        // The line is at ScaleY(heel row + 1): (row + 1) * 10 + 5, two pixels wide upwards.
        const int yl = sdc.ScaleY(float(c.left + 1)), yr = sdc.ScaleY(float(c.right + 1));
        EXPECT_EQ(yl, (c.left + 1) * 10 + 5);
        // The left line is checked up to x = 99 and the right one from 101, leaving out the centre
        // column 100 where they meet.
        for (int x : {0, 50, 99}) {
            EXPECT_EQ(img.pixel(x, yl), c.color) << c.left << " x " << x;
            EXPECT_EQ(img.pixel(x, yl - 1), c.color) << c.left << " x " << x;
            EXPECT_NE(img.pixel(x, yl + 1), c.color) << c.left << " x " << x;
        }
        for (int x : {101, 150, 199}) {
            EXPECT_EQ(img.pixel(x, yr), c.color) << c.right << " x " << x;
            EXPECT_EQ(img.pixel(x, yr - 1), c.color) << c.right << " x " << x;
        }
    }
}

TEST_F(OverlayTest, HeelLinesWithoutColourUseThePositionColour) {
    const TSample s = heels(12, 13);
    Picture pic(200, 200);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(200, 200), &s);
    s.DrawAxes(sdc, false, false, false, true, false);
    const QImage& img = pic.done();
    // The left heel row 12 gives (12 + 1) * 10 + 5 = 135, the right heel row 13 gives 145.
    EXPECT_EQ(img.pixel(20, 135), color(clVirtualPos));
    EXPECT_EQ(img.pixel(20, 134), 0xFF808080u) << "one pixel wide";
    EXPECT_EQ(img.pixel(150, 145), color(clVirtualPos));
}

TEST_F(OverlayTest, AxesAreDottedAndTheFanOpensUpwards) {
    const TSample s = makeImage(20, 100);
    Picture pic(400, 1000, 0xFF123456);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(400, 1000), &s);
    s.DrawAxes(sdc, true, true, true, false, false);
    const QImage& img = pic.done();
    const QRgb axis = color(clColorLine), fan = color(clVirtualPos), grey = 0xFF123456;
    // The samples fit three pixels on and three off, counted from the edge of the picture: 0 to 2
    // drawn, 3 to 5 free, 6 drawn again.
    EXPECT_EQ(img.pixel(200, 0), axis);
    EXPECT_EQ(img.pixel(200, 2), axis);
    EXPECT_EQ(img.pixel(200, 3), grey);
    EXPECT_EQ(img.pixel(200, 6), axis);
    EXPECT_EQ(img.pixel(0, 500), axis);
    EXPECT_EQ(img.pixel(4, 500), grey);
    // N = 2: Y = ScaleY(20) = 205, X = round(205 * tan 15) = 55: lines from (200, 205) up to,
    // not including, (255, 0) and (145, 0).
    auto fanNear = [&](int x0, int x1, int y) {
        // A slanted line may land one pixel aside, so a short span of the row is searched instead
        // of one point.
        for (int x = x0; x <= x1; ++x)
            if (img.pixel(x, y) == fan) return true;
        return false;
    };
    EXPECT_TRUE(fanNear(253, 255, 1));
    EXPECT_TRUE(fanNear(145, 147, 1));
    EXPECT_NE(img.pixel(255, 0), fan);
    EXPECT_NE(img.pixel(145, 0), fan);
    // At row 100 the right line is at 200 + 55 * (205 - 100) / 205 = 228.2.
    EXPECT_TRUE(fanNear(226, 228, 100)) << "halfway up";
    // N = 8: Y = ScaleY(80) = 805, X = round(215.7) = 216: the line leaves the picture.
    EXPECT_TRUE(fanNear(198, 200, 800));
    // Row 64 is just before the line reaches the right edge at x = 400.
    EXPECT_TRUE(fanNear(397, 399, 64)) << "x = 200 + 216 * (805 - 64) / 805 = 398.8";
}

TEST_F(OverlayTest, ScaleBoxSitsOnTheBottomEdgeInTheMiddle) {
    const TSample s = makeImage(20, 20);
    // The picture is 100 rows taller than the size given to the context, and the box must stand on
    // the bottom of that size, not of the picture.
    Picture pic(200, 300, 0xFF123456);
    s.DrawAxes(SampleDrawContext::Create(pic.canvas.get(), QSize(200, 200), &s), false, false, false, true,
               false);
    const QRgb box = color(clVirtualPos);
    // The digit is measured on the same canvas, so the expected box follows the font in use.
    const int w = pic.canvas->TextWidth(QStringLiteral("9")), h = pic.canvas->TextHeight(QStringLiteral("9"));
    const QImage& img = pic.done();
    // Rectangle (100 - w div 2 - 1, 200 - 10 h - 2, 100 + w div 2 + 1, 200).
    const int left = 100 - w / 2 - 1, top = 200 - 10 * h - 2, right = 100 + w / 2 + 1;
    EXPECT_EQ(img.pixel(left, top), box);
    EXPECT_EQ(img.pixel(right - 1, 199), box);
    EXPECT_NE(img.pixel(left, top - 1), box);
    EXPECT_NE(img.pixel(left - 1, 150), box);
    EXPECT_NE(img.pixel(right, 150), box) << "right edge excluded";
}

TEST_F(OverlayTest, MaximumIconIsCentredOnTheHighestCell) {
    installPepites();
    // The highest cell is neither the first nor the last one, so an icon placed by order would be
    // in the wrong place.
    const TSample s = makeImage(10, 10, {{3, 4, 90}, {7, 2, 200}, {8, 8, 150}});
    Picture pic(100, 100);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(100, 100), &s);
    s.DrawMax(sdc);
    const QImage& img = pic.done();
    const QImage icon = LoadPepite(QStringLiteral("ICO_MAX.ico"));
    ASSERT_FALSE(icon.isNull());
    ASSERT_EQ(icon.size(), QSize(11, 11));
    // The icon is 11 pixels wide, so its corner lies 5 before the cell's middle: 75 - 5 = 70
    // across and 25 - 5 = 20 down.
    const int x0 = sdc.ScaleX(7) - 5, y0 = sdc.ScaleY(2) - 5;
    EXPECT_EQ(x0, 70);
    EXPECT_EQ(y0, 20);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const QRgb p = icon.pixel(x, y);
            // Transparent icon pixels must leave the grey background, and visible ones are drawn
            // fully opaque.
            ASSERT_EQ(img.pixel(x0 + x, y0 + y), qAlpha(p) ? (p | 0xFF000000u) : 0xFF808080u)
                << x << "," << y;
        }
    EXPECT_EQ(img.pixel(x0 + 5, y0 + 5), 0xFFFFFFFFu) << "white centre on screen";
}

TEST_F(OverlayTest, PrinterColoursTakeThePrintIcon) {
    installPepites();
    const TSample s = makeImage(10, 10, {{7, 2, 200}});
    // The guard must exist before DrawMax, because the palette state at drawing time selects the
    // icon.
    PaletteSaveGuard printing(pal(), true);
    Picture pic(100, 100);
    s.DrawMax(SampleDrawContext::Create(pic.canvas.get(), QSize(100, 100), &s));
    EXPECT_EQ(pic.at(75, 25), 0xFF000000u) << "black centre on paper";
}

TEST_F(OverlayTest, MaximumInRowZeroEmptyImageOrMissingIconDrawNothing) {
    // The 100 in row 5 must not step in for the maximum in row 0: nothing is drawn at all.
    const TSample top = makeImage(10, 10, {{7, 0, 200}, {2, 5, 100}});
    const TSample none = makeImage(10, 10);
    const TSample low = makeImage(10, 10, {{7, 2, 200}});
    // The icons are installed first, so an untouched picture is due to the sample and not to a
    // missing file.
    installPepites();
    for (const TSample* s : {&top, &none}) {
        Picture pic(100, 100);
        s->DrawMax(SampleDrawContext::Create(pic.canvas.get(), QSize(100, 100), s));
        const QImage& img = pic.done();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(img.pixel(x, y), 0xFF808080u);
    }
    // Now the sample would draw, but its icon is gone. This must pass silently, without an
    // exception.
    QDir(home.filePath(QStringLiteral("pepites"))).removeRecursively();
    Picture pic(100, 100);
    EXPECT_NO_THROW(low.DrawMax(SampleDrawContext::Create(pic.canvas.get(), QSize(100, 100), &low)));
    EXPECT_EQ(pic.at(75, 25), 0xFF808080u);
}

} // namespace

namespace {

TEST_F(OverlayTest, QuadrantSharesOfAFootOnTheLeftHalfOnly) {
    // 8 x 8, loads only in columns 0..3: six cells in the upper left, four in the lower left.
    TSample s = makeImage(8, 8);
    // Six cells of 50 give 300 above the middle, and the four cells of 100 below give 400,
    // together 700.
    for (int x = 0; x < 3; ++x)
        for (int y = 1; y < 3; ++y)
            s.Buffer[std::size_t(x + 8 * y)] = 50;
    for (int x = 0; x < 2; ++x)
        for (int y = 5; y < 7; ++y)
            s.Buffer[std::size_t(x + 8 * y)] = 100;
    const auto t = RepartTexts(s);
    EXPECT_EQ(t[0], "43 %") << "300 of 700";
    // 400 of 700 is 57.1 %, rounded to a whole number.
    EXPECT_EQ(t[1], "57 %");
    // The third text is the whole left half, 300 + 400 of 700. The unloaded right half reads 0 %
    // instead of staying empty.
    EXPECT_EQ(t[2], "100 %");
    EXPECT_EQ(t[3], "0 %");
    EXPECT_EQ(t[4], "0 %");
    EXPECT_EQ(t[5], "0 %");
}

TEST_F(OverlayTest, QuadrantTextsSitAtTheCornersOnTheBackgroundColour) {
    TSample s = makeImage(8, 8);
    // Every cell is loaded, so both halves have shares to show.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            s.Buffer[std::size_t(x + 8 * y)] = 40;
    Picture pic(200, 200, 0xFFFFFFFF);
    s.DrawRepart(SampleDrawContext::Create(pic.canvas.get(), QSize(200, 200), &s));
    const QImage& img = pic.done();
    const QRgb back = color(0);
    // Each point is the top left corner of a text box: the pixel itself has the background colour,
    // while its left and upper neighbours are still white.
    for (auto [x, y] : {std::pair{3, 24}, {3, 160}, {3, 184}, {169, 24}, {169, 160}, {169, 184}}) {
        EXPECT_EQ(img.pixel(x, y), back) << x << "," << y;
        EXPECT_EQ(img.pixel(x - 1, y), 0xFFFFFFFFu) << x << "," << y;
        EXPECT_EQ(img.pixel(x, y - 1), 0xFFFFFFFFu) << x << "," << y;
    }
    TSample empty;
    Picture none(10, 10);
    // The context comes from the loaded sample and the empty one draws into it. Having no cells
    // must not raise an exception.
    EXPECT_NO_THROW(empty.DrawRepart(SampleDrawContext::Create(none.canvas.get(), QSize(10, 10), &s)));
}

} // namespace

/*
 * Checks exactly which pixels Canvas paints for shapes, lines, pictures and text. Most tests
 * create a Picture with a background colour, set pen and brush on its canvas, draw, and then read
 * pixels from the image that done() returns, so drawing has to come before that call. Expected
 * pixels are mostly written out by hand, with edges tested on both sides. The random test instead
 * draws the same shapes through two painting paths and compares the images, and the last test uses
 * its own QPainter to check a shifted origin.
 */
#include "draw_fixture.h"

#include <QRandomGenerator>

using namespace drawtest;

namespace {

// All colours have full alpha because QImage::pixel returns alpha too and the comparisons cover
// the whole 32-bit value.
constexpr QRgb kGrey = 0xFF808080, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// Painted pixels of a row between x0 and x1 (inclusive) as a string of '#' and '.'.
std::string rowOf(const QImage& img, int y, int x0, int x1, QRgb paint) {
    // Any colour other than paint becomes '.', background or not. The row and both ends must lie
    // inside the image, since QImage::pixel gives no usable value outside it.
    std::string s;
    for (int x = x0; x <= x1; ++x)
        s += (img.pixel(x, y) == paint) ? '#' : '.';
    return s;
}

TEST(CanvasTest, RectangleExcludesItsRightAndBottomEdges) {
    Picture pic(12, 12, kGrey);
    Canvas& c = *pic.canvas;
    c.Pen = {kRed, 1, PenStyle::Solid};
    c.Brush = {kBlue, BrushStyle::Solid};
    // Covers columns 2 to 5 and rows 3 to 7. The pen takes the outermost of these pixels, leaving
    // columns 3 to 4 and rows 4 to 6 to the brush.
    c.Rectangle(2, 3, 6, 8);
    const QImage& img = pic.done();
    EXPECT_EQ(img.pixel(2, 3), kRed);
    EXPECT_EQ(img.pixel(5, 7), kRed);
    EXPECT_EQ(img.pixel(3, 4), kBlue);
    EXPECT_EQ(img.pixel(4, 6), kBlue);
    EXPECT_EQ(img.pixel(6, 5), kGrey) << "right edge excluded";
    EXPECT_EQ(img.pixel(4, 8), kGrey) << "bottom edge excluded";
    EXPECT_EQ(img.pixel(1, 5), kGrey);
}

TEST(CanvasTest, FillRectUsesTheBrushOnlyAndAClearBrushPaintsNothing) {
    Picture pic(10, 10, kGrey);
    Canvas& c = *pic.canvas;
    c.Pen = {kRed, 1, PenStyle::Solid};
    c.Brush = {kBlue, BrushStyle::Solid};
    c.FillRect(1, 1, 4, 4);
    // Only the style changes; the colour stays blue, so an unwanted fill would show at (6, 6).
    c.Brush.Style = BrushStyle::Clear;
    c.FillRect(5, 5, 9, 9);
    const QImage& img = pic.done();
    EXPECT_EQ(img.pixel(1, 1), kBlue);
    EXPECT_EQ(img.pixel(3, 3), kBlue);
    EXPECT_EQ(img.pixel(4, 4), kGrey);
    EXPECT_EQ(img.pixel(6, 6), kGrey);
}

TEST(CanvasTest, EllipseFitsItsRectangleAndIsSymmetric) {
    Picture pic(90, 90, kGrey);
    Canvas& c = *pic.canvas;
    c.Pen = {kRed, 1, PenStyle::Solid};
    c.Brush = {kRed, BrushStyle::Solid};
    c.Ellipse(10, 10, 75, 75); // 65 pixels: centre pixel 42, radius 32
    const QImage& img = pic.done();
    // The string runs from column 9 to 75, one pixel beyond the ellipse on each side, so it
    // catches a shape that is too wide as well as one too narrow.
    EXPECT_EQ(rowOf(img, 42, 9, 75, kRed), "." + std::string(65, '#') + ".");
    for (int y = 10; y <= 74; ++y)
        EXPECT_EQ(img.pixel(42, y), kRed) << y;
    EXPECT_EQ(img.pixel(42, 9), kGrey);
    EXPECT_EQ(img.pixel(42, 75), kGrey);
    EXPECT_EQ(img.pixel(10, 10), kGrey) << "corners stay free";
    for (int y = 10; y <= 74; ++y)
        for (int x = 10; x <= 74; ++x) {
            // Columns 10 and 74 mirror each other, and 10 + 74 = 84, so 84 - x is the opposite
            // pixel. ASSERT stops at the first mismatch instead of reporting thousands.
            ASSERT_EQ(img.pixel(x, y), img.pixel(84 - x, y)) << x << "," << y;
            ASSERT_EQ(img.pixel(x, y), img.pixel(x, 84 - y)) << x << "," << y;
        }
}

TEST(CanvasTest, SmallEllipsesHaveTheirKnownShapes) {
    // 2 x 2 (the contour dots) and 3 x 3 are full, 5 x 5 a square without corners, 7 x 7 rounder.
    const std::pair<int, std::vector<std::string>> shapes[] = {
        {2, {"##", "##"}},
        {3, {"###", "###", "###"}},
        {7, {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."}},
        {5, {".###.", "#####", "#####", "#####", ".###."}},
    };
    for (const auto& [n, rows] : shapes) {
        Picture pic(10, 10, kGrey);
        pic.canvas->Pen = {kRed, 1, PenStyle::Solid};
        // Pen and brush share one colour, so the rows describe the silhouette alone, whichever of
        // the two painted a pixel.
        pic.canvas->Brush = {kRed, BrushStyle::Solid};
        pic.canvas->Ellipse(2, 2, 2 + n, 2 + n);
        const QImage& img = pic.done();
        for (int y = 0; y < n; ++y)
            EXPECT_EQ(rowOf(img, 2 + y, 2, 1 + n, kRed), rows[std::size_t(y)]) << n;
    }
}

TEST(CanvasTest, EllipseOutlineIsThePenAroundTheBrush) {
    Picture pic(20, 20, kGrey);
    Canvas& c = *pic.canvas;
    c.Pen = {kRed, 1, PenStyle::Solid};
    c.Brush = {kBlue, BrushStyle::Solid};
    c.Ellipse(2, 2, 9, 9);
    const QImage& img = pic.done();
    for (int y = 2; y < 9; ++y)
        for (int x = 2; x < 9; ++x) {
            const QRgb p = img.pixel(x, y);
            if (p == kGrey) continue;
            // A painted pixel counts as outline when one of its four direct neighbours is
            // background; diagonal contact is not enough. The neighbours reach from 1 to 9, well
            // inside the picture.
            bool edge = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                edge = edge || img.pixel(x + dx, y + dy) == kGrey;
            EXPECT_EQ(p, edge ? kRed : kBlue) << x << "," << y;
        }
    // The loop skips background pixels and would pass on an empty picture. These two checks make
    // sure that something was drawn.
    EXPECT_EQ(img.pixel(5, 5), kBlue);
    EXPECT_EQ(img.pixel(2, 5), kRed);
}

TEST(CanvasTest, LineExcludesItsLastPixel) {
    Picture pic(12, 12, kGrey);
    Canvas& c = *pic.canvas;
    c.Pen = {kRed, 1, PenStyle::Solid};
    c.MoveTo(1, 2);
    // Paints columns 1 to 7, seven pixels. The diagonal below likewise paints (3, 4), (4, 5) and
    // (5, 6) but not its end point (6, 7).
    c.LineTo(8, 2);
    c.MoveTo(3, 4);
    c.LineTo(6, 7);
    const QImage& img = pic.done();
    EXPECT_EQ(rowOf(img, 2, 0, 9, kRed), ".#######..");
    EXPECT_EQ(img.pixel(3, 4), kRed);
    EXPECT_EQ(img.pixel(5, 6), kRed);
    EXPECT_EQ(img.pixel(6, 7), kGrey);
}

TEST(CanvasTest, DottedPenPaintsThreeOnThreeOff) {
    Picture pic(20, 4, kGrey);
    Canvas& c = *pic.canvas;
    c.Pen = {kRed, 1, PenStyle::Dot};
    c.MoveTo(0, 1);
    // The pattern repeats every six pixels: 20 pixels hold three full repeats, 18 pixels, and the
    // first two of the next dash.
    c.LineTo(20, 1);
    EXPECT_EQ(rowOf(pic.done(), 1, 0, 19, kRed), "###...###...###...##");
}

TEST(CanvasTest, TwoPixelPenCoversTheRowAboveAndTheRowOfTheLine) {
    Picture pic(10, 10, kGrey);
    Canvas& c = *pic.canvas;
    // An even width has no centre row, so the extra row goes above the line. The thicker pen does
    // not lengthen it: columns 0 to 5 are painted and 6 stays free.
    c.Pen = {kGreen, 2, PenStyle::Solid};
    c.MoveTo(0, 5);
    c.LineTo(6, 5);
    const QImage& img = pic.done();
    EXPECT_EQ(rowOf(img, 3, 0, 7, kGreen), "........");
    EXPECT_EQ(rowOf(img, 4, 0, 7, kGreen), "######..");
    EXPECT_EQ(rowOf(img, 5, 0, 7, kGreen), "######..");
    EXPECT_EQ(rowOf(img, 6, 0, 7, kGreen), "........");
}

TEST(CanvasTest, PicturesBlendTheirAlphaAtTheirTopLeftCorner) {
    QImage icon(3, 3, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // Only the icon's centre is opaque, so drawing at (4, 5) must change (5, 6) and leave the
    // transparent corner's pixel grey.
    icon.setPixel(1, 1, kBlue);
    Picture pic(10, 10, kGrey);
    pic.canvas->Draw(4, 5, icon);
    const QImage& img = pic.done();
    EXPECT_EQ(img.pixel(5, 6), kBlue);
    EXPECT_EQ(img.pixel(4, 5), kGrey);
}

TEST(CanvasTest, StateGuardPutsBackPenBrushAndText) {
    Picture pic(4, 4);
    Canvas& c = *pic.canvas;
    c.Pen = {kRed, 3, PenStyle::Dot};
    {
        // The guard needs a name: an unnamed temporary would be destroyed at the end of this
        // statement and restore the state before the changes below.
        Canvas::StateGuard keep(c);
        c.Pen = {kBlue, 1, PenStyle::Solid};
        c.TextBackground = kGreen;
    }
    EXPECT_EQ(c.Pen.Color, kRed);
    EXPECT_EQ(c.Pen.Width, 3);
    EXPECT_FALSE(c.TextBackground.has_value());
}

TEST(CanvasTest, OpaqueTextBackgroundStartsAtThePoint) {
    Picture pic(60, 30, kGrey);
    Canvas& c = *pic.canvas;
    c.TextBackground = kBlue;
    // Text and background share a colour, so every pixel of the box is blue whether or not a glyph
    // covers it, and the checks do not depend on the font's shapes.
    c.FontColor = kBlue;
    c.TextOut(10, 5, QStringLiteral("ab"));
    const int w = c.TextWidth(QStringLiteral("ab")), h = c.TextHeight(QStringLiteral("ab"));
    const QImage& img = pic.done();
    // The box covers columns 10 to 9 + w and rows 5 to 4 + h; its first and last pixels are
    // checked here, its neighbours below.
    EXPECT_EQ(img.pixel(10, 5), kBlue);
    EXPECT_EQ(img.pixel(9 + w, 4 + h), kBlue);
    EXPECT_EQ(img.pixel(9, 5), kGrey);
    EXPECT_EQ(img.pixel(10, 4), kGrey);
    EXPECT_EQ(img.pixel(10 + w, 5), kGrey);
}

// The pixels written straight into the image and those painted through QPainter agree,
// including shapes that leave the picture.
TEST(CanvasTest, DirectPixelsAndPainterPathGiveTheSameImage) {
    // The fixed seed repeats the same 400 shapes in each run, so a mismatch can be reproduced.
    QRandomGenerator rng(12345);
    Picture direct(120, 90, kGrey, true), painted(120, 90, kGrey, false);
    // Without these two assertions both pictures could take the same path, and the comparison
    // would prove nothing.
    ASSERT_TRUE(direct.canvas->DirectPixels());
    ASSERT_FALSE(painted.canvas->DirectPixels());
    for (int k = 0; k < 400; ++k) {
        const int x = rng.bounded(-20, 130), y = rng.bounded(-20, 100);
        const int w = rng.bounded(0, 40), h = rng.bounded(0, 40);
        // The random values are drawn before the inner loop so that both pictures get identical
        // shapes. The upper bounds are exclusive: widths are 1 to 3, and the styles are the
        // numeric values 0 to 2 and 0 to 1.
        const CanvasPen pen{0xFF000000u | rng.bounded(0x1000000), int(rng.bounded(1, 4)),
                            PenStyle(rng.bounded(3))};
        const CanvasBrush brush{0xFF000000u | rng.bounded(0x1000000), BrushStyle(rng.bounded(2))};
        for (Picture* p : {&direct, &painted}) {
            Canvas& c = *p->canvas;
            c.Pen = pen;
            c.Brush = brush;
            switch (k % 4) {
            case 0:
                c.Ellipse(x, y, x + w, y + h);
                break;
            case 1:
                c.Rectangle(x, y, x + w, y + h);
                break;
            case 2:
                c.FillRect(x, y, x + w, y + h);
                break;
            default:
                c.MoveTo(x, y);
                // Subtracting 20 gives offsets from -20 to 19, so lines run in all directions and
                // may have no length.
                c.LineTo(x + w - 20, y + h - 20);
            }
        }
    }
    EXPECT_EQ(direct.done(), painted.done());
}

TEST(CanvasTest, TransformedPainterFallsBackToRectangles) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(kGrey);
    QPainter p(&img);
    // Pixels written straight into the image would ignore this shift. The canvas must therefore
    // paint through the painter, which puts its (0, 0) at image pixel (5, 5).
    p.translate(5, 5);
    Canvas c(p);
    EXPECT_FALSE(c.DirectPixels());
    c.Brush = {kBlue, BrushStyle::Solid};
    c.Pen = {kBlue, 1, PenStyle::Solid};
    c.Ellipse(0, 0, 3, 3);
    p.end();
    // A 3 x 3 ellipse is a full square, so it fills pixels 5 to 7 in both directions; 4 and 8 lie
    // just outside.
    EXPECT_EQ(img.pixel(5, 5), kBlue);
    EXPECT_EQ(img.pixel(7, 7), kBlue);
    EXPECT_EQ(img.pixel(4, 4), kGrey);
    EXPECT_EQ(img.pixel(8, 8), kGrey);
}

} // namespace

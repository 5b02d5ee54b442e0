// The comparison of pages with their references: a page drawn twice with another font
// rendering passes; a page whose footprint is turned, cut, squashed, missing or moved, or a
// turned page, fails; a missing or new word of the text fails.
#include "common/refpages.h"
#include "devices/simfeet.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A standing pair of MUN104 feet in a blue-to-red ramp, `size` pixels square.
QImage FeetPicture(int size) {
    TSimGait gait;
    const TSimFeet feet(gait, 48, 48, 8, 8);
    // One byte per cell, row by row: cell (x, y) is at y * 48 + x.
    const std::vector<std::uint8_t> raw = feet.Standing(0.5);
    QImage img(48, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const int v = raw[std::size_t(y) * 48 + std::size_t(x)];
            // Values up to 5 stay white as background. The hue falls from blue (240) by 3 per
            // unit: 40 gives 120, green, and from 80 on it is 0, red. The inner min() keeps it
            // from going below 0, which is no valid hue.
            if (v > 5) img.setPixel(x, y, QColor::fromHsv(240 - std::min(240, v * 3), 255, 220).rgb());
        }
    // Nearest-neighbour scaling keeps the cell edges hard and adds no mixed colours.
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// What a test page may vary. The defaults draw the reference page, and a case changes one field,
// so a failure points at that change.
struct TPageDrawing {
    QRect picture{140, 150, 130, 130}; // where the feet go
    // Gets the feet already scaled to the width of picture and decides where and how they land.
    // The frame is drawn outside this function, so it stays in place when the feet move or vanish.
    std::function<void(QPainter&, const QImage&, const QRect&)> drawPicture =
        [](QPainter& p, const QImage& feet, const QRect& at) { p.drawImage(at.topLeft(), feet); };
    bool antialiasedText = true;
    double textShift = 0; // pixels
    // 210 mm x 50 / 25.4 = 413 and 297 mm gives 585, so 10 pixels are about 5 mm.
    QSize page{413, 585}; // A4 at 50 dpi
};

// A report-like page: a title, lines of text, a framed footprint and a table under it.
QImage DrawPage(const TPageDrawing& d) {
    QImage page(d.page, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing, d.antialiasedText);
    p.setRenderHint(QPainter::Antialiasing, d.antialiasedText);
    QFont title(QStringLiteral("Liberation Sans"));
    // Sizes in pixels keep the layout independent of the resolution of the image.
    title.setPixelSize(14);
    title.setBold(true);
    p.setFont(title);
    // Holds until resetTransform(), so the text alone is shifted; frame and picture keep their
    // whole-pixel places.
    p.translate(d.textShift, d.textShift);
    p.drawText(QPointF(20, 30), QStringLiteral("Analyse statique"));
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPixelSize(7);
    p.setFont(body);
    for (int line = 0; line < 8; ++line)
        p.drawText(QPointF(20, 50 + line * 10),
                   QStringLiteral("Ligne %1 : surface 142 cm², pression maximale 1.9 kg/cm², poids 72 Kg")
                       .arg(line));
    for (int row = 0; row < 10; ++row)
        p.drawText(QPointF(40, 320 + row * 10), QStringLiteral("Avant G   48   26 %   52 %"));
    p.resetTransform();
    p.drawRect(d.picture.adjusted(-4, -4, 4, 4));
    d.drawPicture(p, FeetPicture(d.picture.width()), d.picture);
    return page;
}

TEST(ReferencePageComparison, FontRenderingPassesAndATurnedCutSquashedMissingOrMovedPictureFails) {
    const QImage reference = DrawPage({});
    const struct {
        const char* what;
        std::function<void(TPageDrawing&)> change;
        bool passes;
    } cases[] = {
        {"the same page", [](TPageDrawing&) {}, true},
        {"text without anti-aliasing", [](TPageDrawing& d) { d.antialiasedText = false; }, true},
        {"text half a pixel aside", [](TPageDrawing& d) { d.textShift = 0.5; }, true},
        {"picture turned 90°",
         [](TPageDrawing& d) {
             // The picture is square, so the turn keeps its outline and changes the content alone.
             d.drawPicture = [](QPainter& p, const QImage& feet, const QRect& at) {
                 p.drawImage(at.topLeft(), feet.transformed(QTransform().rotate(90)));
             };
         },
         false},
        {"picture cut at its half",
         [](TPageDrawing& d) {
             d.drawPicture = [](QPainter& p, const QImage& feet, const QRect& at) {
                 // The left 65 of 130 columns; the rest of the frame stays white.
                 p.drawImage(at.topLeft(), feet.copy(0, 0, feet.width() / 2, feet.height()));
             };
         },
         false},
        {"picture cut by the page's edge",
         [](TPageDrawing& d) {
             d.drawPicture = [](QPainter& p, const QImage& feet, const QRect& at) {
                 // Starts at x = -65: the left half falls off the page and the remainder lies
                 // outside the frame.
                 p.drawImage(QPoint(-feet.width() / 2, at.top()), feet);
             };
         },
         false},
        {"picture squashed to four fifths of its height",
         [](TPageDrawing& d) {
             d.drawPicture = [](QPainter& p, const QImage& feet, const QRect& at) {
                 // 130 x 4 / 5 = 104 pixels high, from the same top edge.
                 p.drawImage(QRect(at.topLeft(), QSize(at.width(), at.height() * 4 / 5)), feet);
             };
         },
         false},
        {"picture squashed to four fifths of its width",
         [](TPageDrawing& d) {
             d.drawPicture = [](QPainter& p, const QImage& feet, const QRect& at) {
                 p.drawImage(QRect(at.topLeft(), QSize(at.width() * 4 / 5, at.height())), feet);
             };
         },
         false},
        {"picture missing",
         [](TPageDrawing& d) { d.drawPicture = [](QPainter&, const QImage&, const QRect&) {}; }, false},
        {"picture moved 5 mm right",
         [](TPageDrawing& d) {
             d.drawPicture = [](QPainter& p, const QImage& feet, const QRect& at) {
                 p.drawImage(at.topLeft() + QPoint(10, 0), feet);
             };
         },
         false},
        {"picture moved 5 mm down",
         [](TPageDrawing& d) {
             d.drawPicture = [](QPainter& p, const QImage& feet, const QRect& at) {
                 p.drawImage(at.topLeft() + QPoint(0, 10), feet);
             };
         },
         false},
        {"page turned", [](TPageDrawing& d) { d.page = d.page.transposed(); }, false},
    };
    for (const auto& c : cases) {
        // A fresh drawing for each case, so the changes do not add up.
        TPageDrawing d;
        c.change(d);
        const refpages::TPageDifference diff = refpages::ComparePages(reference, DrawPage(d));
        // Checked both ways: a comparison that is too strict fails the first three cases, one that
        // is too lax the others.
        EXPECT_EQ(diff.Passes(), c.passes) << c.what << ": " << diff.Describe();
    }
    // A whole page turned by 90° in place.
    EXPECT_FALSE(refpages::ComparePages(reference, reference.transformed(QTransform().rotate(90))).Passes());
    // A page cut at the bottom.
    EXPECT_FALSE(refpages::ComparePages(reference, reference.copy(0, 0, 413, 500)).Passes());
}

TEST(ReferencePageComparison, AMissingOrNewWordFails) {
    // Line breaks and runs of blanks merely separate words. Signs standing alone count as words
    // too: the last case below drops nothing but the "%".
    const QString reference =
        QStringLiteral("MARTIN Anne\nAnalyse statique   Surface : 142 cm²\nPied G 48 %");
    const struct {
        const char* what;
        QString text;
        bool passes;
    } cases[] = {
        {"the same words laid out otherwise",
         QStringLiteral("MARTIN  Anne Analyse statique\nSurface : 142 cm² Pied G 48 %"), true},
        {"a missing word", QStringLiteral("MARTIN Anne Analyse Surface : 142 cm² Pied G 48 %"), false},
        {"a changed number", QStringLiteral("MARTIN Anne Analyse statique Surface : 143 cm² Pied G 48 %"),
         false},
        {"a new word", QStringLiteral("MARTIN Anne Analyse statique Surface : 142 cm² Pied G 48 % Poids"),
         false},
        {"a word printed once only",
         QStringLiteral("MARTIN Anne Analyse statique Surface : 142 cm² Pied G 48"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bool(refpages::SameWords(reference, c.text)), c.passes) << c.what;
}

} // namespace

namespace {
// The red pixels of a difference picture, as a rectangle around them (null when none).
QRect RedArea(const QImage& picture) {
    // Uniting a null rectangle with a pixel gives that pixel, so the area stays null until the
    // first red one.
    QRect area;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Shades of red count, not pure red alone. The ramp of the feet itself reaches (220,
            // 0, 0), which would count too, so the measure relies on the difference picture
            // showing the page faded.
            if (c.red() > 150 && c.green() < 60 && c.blue() < 60) area |= QRect(x, y, 1, 1);
        }
    return area;
}
} // namespace

TEST(ReferencePageComparison, AFailingPageIsLeftWithAPictureOfWhereItDiffers) {
    const QImage reference = DrawPage({});
    TPageDrawing moved;
    moved.drawPicture = [](QPainter& p, const QImage& feet, const QRect& at) {
        p.drawImage(at.topLeft() + QPoint(0, 10), feet);
    };
    const QImage page = DrawPage(moved);
    const refpages::TPageDifference d = refpages::ComparePages(reference, page);
    ASSERT_FALSE(d.Passes());
    // The squares outlined are those that differ: around the moved picture, nowhere else.
    const QImage difference = refpages::DifferencePicture(reference, page);
    // With equal sizes, red and d.where can be compared in the same pixel coordinates.
    ASSERT_EQ(difference.size(), refpages::Grey(reference).size());
    const QRect red = RedArea(difference);
    EXPECT_FALSE(red.isNull());
    EXPECT_TRUE(d.where.contains(red))
        << "red in " << red.x() << "," << red.y() << " " << red.width() << "x" << red.height();
    // A lower bound, without which a single red pixel inside d.where would be enough.
    EXPECT_GE(red.width() * red.height(), d.where.width() * d.where.height() / 2);
    // The same page has nothing outlined, and the faded page is light.
    const QImage same = refpages::DifferencePicture(reference, DrawPage({}));
    EXPECT_TRUE(RedArea(same).isNull());
    // (5, 5) lies in the blank margin, as the text starts at x = 20.
    EXPECT_GT(refpages::Grey(same).pixelColor(5, 5).value(), 180);
    // Pages of different sizes are shown side by side.
    const QImage turned =
        refpages::DifferencePicture(reference, reference.transformed(QTransform().rotate(90)));
    // The turned page is as wide as the reference is high: 413 + 585 + 8 = 1006.
    EXPECT_EQ(turned.width(), reference.width() + reference.height() + 8);

    // The failing comparison of a kept reference leaves the page and the difference picture
    // (not while references are being written: the changed page would become the reference).
    if (refpages::Regenerating()) return;
    const QString name = QStringLiteral("report_compare_dynamic-1");
    // The reference is altered in memory only; its file is not written here.
    QImage changed(QDir(refpages::ReferenceFolder()).filePath(name + ".png"));
    ASSERT_FALSE(changed.isNull());
    // A PNG can load in a palette format, on which QPainter cannot draw.
    changed = changed.convertToFormat(QImage::Format_RGB32);
    {
        // The block ends the painter before the image is used again.
        QPainter p(&changed);
        // A black bar starting at a quarter of the width and height. On a page of 800 x 1000 it
        // would be 200 x 125 pixels at (200, 250).
        p.fillRect(
            QRect(changed.width() / 4, changed.height() / 4, changed.width() / 4, changed.height() / 8),
            Qt::black);
    }
    const QString left = QDir::current().filePath(QStringLiteral("golden/") + name + ".diff.png");
    // A file from an earlier run would let the check below pass although nothing was written now.
    QFile::remove(left);
    const ::testing::AssertionResult r = refpages::MatchesReference(changed, name);
    ASSERT_FALSE(r);
    // The message has to give the path of the picture, so that whoever reads the failure can open
    // it.
    EXPECT_NE(std::string(r.message()).find(left.toStdString()), std::string::npos) << r.message();
    const QImage written(left);
    ASSERT_FALSE(written.isNull());
    const QRect area = RedArea(written);
    // The same rectangle as painted above; the two must be changed together.
    const QRect blackened(changed.width() / 4, changed.height() / 4, changed.width() / 4,
                          changed.height() / 8);
    // The outlines follow squares of kBlock pixels, so their edges need not meet those of the bar.
    // The red area grown by one block must cover the bar shrunk by one block, which lets it fall
    // short by up to two blocks on a side.
    EXPECT_TRUE(area.adjusted(-refpages::kBlock, -refpages::kBlock, refpages::kBlock, refpages::kBlock)
                    .contains(blackened.adjusted(refpages::kBlock, refpages::kBlock, -refpages::kBlock,
                                                 -refpages::kBlock)));
}

// Real-size printing: the frame over the plate in millimetres, each axis with its own pitch,
// and the printed picture measured on the page that pdftoppm draws from the PDF.
#include "analyses/ports.h"
#include "analyses/realsize.h"
#include "reports/pdf_util.h"
#include "reports/printrealsize.h"
#include "reports/reportrender.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QPdfWriter>
#include <QRect>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A source that draws the whole plate black.
TRealSizeSource BlackPlate(int cols, int rows, float dimX, float dimY) {
    TRealSizeSource s;
    s.plateMm = PlateSizeMm(cols, rows, dimX, dimY);
    s.render = [](QSize size, TFoot) {
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::black);
        return i;
    };
    return s;
}

// Width and height (mm) of the black region of a page drawn at `dpi`, under the title (the
// page margin and the title's 20 units).
QSizeF BlackExtentMm(const QImage& page, int dpi) {
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    const int underTitle = int((6.35 + UnitsToMm(20)) * dpi / 25.4) - 2;
    for (int y = underTitle; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 64) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {(right - left + 1) * 25.4 / dpi, (bottom - top + 1) * 25.4 / dpi};
}

class RealSize : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid());
        PrintRedirect = {out.path(), {}};
        AnalysesPorts.PrintRealSize = [](const TRealSizeRequest& q) { PrintRealSize(q); };
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PrintRedirect = {};
        AnalysesPorts.PrintRealSize = nullptr;
    }
    QTemporaryDir out;
};

// A 48 x 48 plate at 8 mm is 384 mm high on A3 paper (cut to the picture area's width), and
// a plate of unequal pitches keeps both: 48 columns at 5 mm and 32 rows at 10 mm.
TEST_F(RealSize, PrintedPictureMeasuresThePlateOnPaper) {
    const struct {
        int cols, rows;
        float dimX, dimY;
        int format;
        QSizeF mm;
        QSize pagePt;
        const char* golden;
    } cases[] = {{48, 48, 8, 8, kRealSizeA3P, {269.9, 384}, {842, 1191}, "realsize_a3"},
                 {48, 32, 5, 10, kRealSizeA3P, {240, 320}, {842, 1191}, "realsize_pitches"},
                 {48, 48, 8, 8, kRealSizeCustom, {320, 320}, {964, 964}, "realsize_custom"}};
    for (const auto& c : cases) {
        auto* dialog = new TfmRealSize(BlackPlate(c.cols, c.rows, c.dimX, c.dimY));
        dialog->rgFormats->button(c.format)->click();
        dialog->B_Print->click();
        delete dialog;
        ASSERT_EQ(PrintRedirect.files.size(), 1u) << c.golden;
        const QString pdf = PrintRedirect.files.back();
        PrintRedirect.files.clear();
        EXPECT_EQ(pdftest::Pages(pdf), 1);
        EXPECT_EQ(pdftest::PageSizePt(pdf, 1), c.pagePt) << c.golden;
        const int dpi = 100;
        const QImage page = pdftest::Render(pdf, 1, dpi, out.path());
        page.save(pdftest::GoldenFolder() + "/" + c.golden + ".png");
        const QSizeF measured = BlackExtentMm(page, dpi);
        EXPECT_NEAR(measured.width(), c.mm.width(), 1.0) << c.golden;
        EXPECT_NEAR(measured.height(), c.mm.height(), 1.0) << c.golden;
    }
    // The same report on a device of another resolution prints the same millimetres.
    auto* dialog = new TfmRealSize(BlackPlate(48, 48, 8, 8));
    dialog->rgFormats->button(kRealSizeA3P)->click();
    const TReport r = BuildRealSize(dialog->Request(), QStringLiteral("Titre"));
    delete dialog;
    const QString pdf = out.filePath("300dpi.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        RenderReport(r, writer);
    }
    const QSizeF measured = BlackExtentMm(pdftest::Render(pdf, 1, 100, out.path()), 100);
    EXPECT_NEAR(measured.width(), 269.9, 1.0);
    EXPECT_NEAR(measured.height(), 384, 1.0);
}

// The frame: the label shows the plate, a format sets the frame to its area at the top left,
// the page edits narrow it, a drag never leaves the plate's left or top edge, and the cut-out
// stays inside the plate.
TEST_F(RealSize, FrameFollowsFormatsEditsAndDrags) {
    auto* dialog = new TfmRealSize(BlackPlate(60, 60, 8, 8)); // 480 mm square
    EXPECT_EQ(dialog->Label1->text(), "480 mm / 480 mm");
    EXPECT_EQ(dialog->Format, kRealSizeA4P);
    EXPECT_EQ(dialog->FrameMm, QRectF(0, 0, 190, 277));
    dialog->DimX->setValue(100);
    EXPECT_EQ(dialog->FrameMm, QRectF(0, 0, 100, 277));
    dialog->DimX->setValue(500); // above the format: back to its width
    EXPECT_EQ(dialog->DimX->value(), 190);
    dialog->MoveFrame({-20, 30});
    EXPECT_EQ(dialog->FrameMm.topLeft(), QPointF(0, 30));
    dialog->MoveFrame({400, 300});
    const TRealSizeRequest q = dialog->Request();
    EXPECT_EQ(q.sizeMm, QSizeF(80, 180));          // the plate ends at 480 mm
    EXPECT_EQ(q.picture.size(), QSize(472, 1063)); // 150 dpi
    dialog->rgFormats->button(kRealSizeA4L)->click();
    EXPECT_EQ(dialog->FrameMm, QRectF(0, 0, 277, 190));
    EXPECT_EQ(dialog->DimY->maximum(), 190);
    delete dialog;

    // A plate that is not square starts on A4 landscape; a dynamic one offers its feet.
    TRealSizeSource wide = BlackPlate(96, 48, 8, 8);
    wide.dynamic = true;
    auto* second = new TfmRealSize(wide);
    EXPECT_EQ(second->Format, kRealSizeA4L);
    EXPECT_EQ(second->Label1->text(), "768 mm / 384 mm");
    EXPECT_FALSE(second->B_LeftFoot->isHidden());
    EXPECT_EQ(second->Foot(), tfLeft);
    second->B_RightFoot->click();
    EXPECT_EQ(second->Foot(), tfRight);
    delete second;
}

// The default frame starts where the feet are. Two feet side by side that the paper cannot hold
// together: centred on both. Footprints far apart along a walkway, with nothing but the gap
// between them in the middle: over the first footprint, whole.
// The papers' names show whole with the toolkit's font and a desktop's usual one, a size larger.
TEST_F(RealSize, ThePapersNamesShowWhole) {
    const QFont keep = QApplication::font();
    for (const QFont& font : {keep, QFont(QStringLiteral("DejaVu Sans"), 10)}) {
        QApplication::setFont(font);
        auto* dialog = new TfmRealSize(BlackPlate(60, 60, 8, 8));
        dialog->show();
        QApplication::processEvents();
        for (QAbstractButton* b : dialog->rgFormats->buttons()) {
            const int indicator = b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                                  b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
            EXPECT_GE(b->width(), indicator + b->fontMetrics().horizontalAdvance(b->text()))
                << b->text().toStdString() << " in " << font.family().toStdString();
        }
        delete dialog;
    }
    QApplication::setFont(keep);
}

TEST_F(RealSize, DefaultFrameHoldsTheFeet) {
    // Blocks of pressed sensors, [x0, x1) x [y0, y1).
    const auto pressedBlocks = [](int cols, int rows, double pitch, std::vector<QRect> blocks) {
        TPressedSensors p;
        p.cols = cols, p.rows = rows, p.pitchX = p.pitchY = pitch;
        p.pressed.assign(std::size_t(cols) * std::size_t(rows), false);
        for (const QRect& b : blocks)
            for (int y = b.top(); y <= b.bottom(); ++y)
                for (int x = b.left(); x <= b.right(); ++x)
                    p.pressed[std::size_t(x) + std::size_t(y) * std::size_t(cols)] = true;
        return p;
    };
    // A 48 x 48 plate at 8 mm, two feet 96 mm wide and 256 mm long, 80 mm apart, on A4 portrait.
    TRealSizeSource standing = BlackPlate(48, 48, 8, 8);
    standing.pressed = pressedBlocks(48, 48, 8, {QRect(7, 8, 12, 32), QRect(29, 8, 12, 32)});
    auto* dialog = new TfmRealSize(standing);
    ASSERT_EQ(dialog->Format, kRealSizeA4P);
    EXPECT_NEAR(dialog->FrameMm.center().x(), standing.pressed.BoundsMm().center().x(), 0.01);
    EXPECT_LE(dialog->FrameMm.top(), 8 * 8);
    EXPECT_GE(dialog->FrameMm.bottom(), 40 * 8);
    delete dialog;

    // A walkway of 192 x 64 sensors at 5 mm: a left footprint at 150..410 mm and a right one at
    // 660..920 mm; the middle of the pressed area lies between them.
    TRealSizeSource walkway = BlackPlate(192, 64, 5, 5);
    const QRect first(30, 12, 52, 20), second(132, 30, 52, 20);
    walkway.pressed = pressedBlocks(192, 64, 5, {first, second});
    auto* wide = new TfmRealSize(walkway);
    ASSERT_EQ(wide->Format, kRealSizeA4L);
    const int footprint = first.width() * first.height();
    EXPECT_EQ(walkway.pressed.CountIn(wide->FrameMm), footprint)
        << wide->FrameMm.x() << " " << wide->FrameMm.y();
    EXPECT_TRUE(
        wide->FrameMm.contains(QRectF(first.x() * 5, first.y() * 5, first.width() * 5, first.height() * 5)));
    // The footprint in the middle of the frame.
    EXPECT_NEAR(wide->FrameMm.center().x(), (first.x() + first.width() / 2.0) * 5, 5);
    delete wide;
}

} // namespace

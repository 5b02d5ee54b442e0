// The static and posture reports made from a stored measurement with no window in existence:
// the measurement is read back from a real database into the open measurement, its values,
// its iso legend and its 3-D picture come from the layers below the screens, and the report is
// written to PDF and read back with pdftotext and pdftoppm.
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "model/acquisition.h"
#include "model/butterfly.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "reports/pdf_util.h"
#include "reports/printanalysis.h"
#include "reports/printmono.h"
#include "reports/printmosaic.h"
#include "reports/reportrender.h"
#include "reports/stored_fixture.h"
#include "results/mosaicpicture.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QTime>

#include <functional>
#include <memory>

using namespace analysis_fixture;

namespace {

class StoredPrints : public StoredMeasurementFixture {};

// In the iso draw mode the legend of a report shows the colours the pictures are painted
// with: the palette's iso colours (the options' own, here a dark violet for the first level),
// also when the iso tool window has never been made.
TEST_F(StoredPrints, IsoLegendShowsThePaletteColoursWithNoWindow) {
    const struct {
        const char* code;
        int frames;
        const char* prefix;
        std::function<TReport()> print;
    } cases[] = {{"S", 1, "ppStaticIso", [] { return PrintStatic(); }},
                 {"P", 12, "ppPosturoIso", [] { return PrintPosturo(); }}};
    curPalette->Colors[clColorISO1] = RGBToColor(90, 20, 140);
    globalDrawMode = DrawModeISO;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        StoreAndOpen(c.code, c.frames);
        const TReport r = c.print();
        ASSERT_TRUE(NoWindow());
        for (int level = 0; level < 3; ++level) {
            const QColor painted = ColorToQColor(curPalette->Colors[std::size_t(clColorISO1 + level)]);
            EXPECT_EQ(
                r.Item(QString::fromLatin1(c.prefix) + "Square" + QString::number(level + 1)).brushColor,
                painted)
                << level;
        }
        // The legend's texts are printed: level and percentage.
        const QString pdf = tmp.filePath(QStringLiteral("iso_%1.pdf").arg(c.code));
        WriteReportPdf(r, pdf);
        const QString text = pdftest::Text(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("1 : %1 %").arg(datasettings::IsoPC1.Get())))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2 : %1 %").arg(datasettings::IsoPC2.Get())))
            << text.toStdString();
    }
}

// The static report made with no window shows the colour scale beside the footprint with its
// pressure values, as the static screen's report does, in the draw modes whose screen shows the
// scale; not in the iso mode, whose legend is the iso levels.
TEST_F(StoredPrints, StaticReportShowsTheColourScaleWithItsValuesWithNoWindow) {
    StoreAndOpen("S", 1);
    const struct {
        TDrawModes mode;
        bool scale;
    } cases[] = {{DrawModeNormal, true}, {DrawModePCT, true}, {DrawModeISO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        globalDrawMode = c.mode;
        const TReport r = PrintStatic();
        ASSERT_TRUE(NoWindow());
        const TReportItem& scale = r.Item("ppStaticImg_Ech");
        EXPECT_EQ(scale.visible, c.scale);
        const QString pdf = tmp.filePath(QStringLiteral("scale%1.pdf").arg(int(c.mode)));
        WriteReportPdf(r, pdf);
        const QString text = pdftest::Text(pdf);
        if (!c.scale) continue;
        // The scale's picture runs from the palette's top colour to its bottom one.
        const QImage picture = scale.picture.toImage();
        ASSERT_FALSE(picture.isNull());
        const int x = picture.width() / 2;
        EXPECT_NE(picture.pixel(x, 6), picture.pixel(x, picture.height() - 6));
        for (int i = 0; i < 5; ++i) {
            const TReportItem& value = r.Item("ppStaticEchVal" + QString::number(i));
            EXPECT_TRUE(value.visible) << i;
            EXPECT_FALSE(value.text.isEmpty()) << i;
            EXPECT_TRUE(text.contains(value.text)) << i << " " << value.text.toStdString();
        }
    }
}

// The static report's 3-D picture is drawn from the stored image with no window: the feet,
// in the palette's colours on white, fill the picture.
TEST_F(StoredPrints, StaticReportDrawsItsThreeDimensionalPictureWithNoWindow) {
    StoreAndOpen("S", 1);
    TStaticInputs in;
    in.Poids = 72;
    TReportOptions options;
    options.visu3D = true;
    const TReport r =
        BuildStatic(StaticReportViewOf(*OpenMeasurement().Static(), in), ReadReportData(*data), options);
    EXPECT_TRUE(NoWindow());
    const TReportItem& item = r.Item("ppImage1");
    ASSERT_TRUE(item.visible);
    const QImage picture = item.picture.toImage();
    ASSERT_FALSE(picture.isNull());
    // Drawn at three times the picture's size, as the charts are.
    EXPECT_EQ(picture.size(), (item.rect.size() * 3).toSize());
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, picture.width() * picture.height() / 10);
}

// The butterfly report of a stored step, its global frame and one of its frames, made with no
// window: the title and the rows, the diagram drawn on white in its square.
TEST_F(StoredPrints, ButterflyReportOfAStoredStepNeedsNoWindow) {
    StoreAndOpen("D", 30);
    ASSERT_NE(OpenMeasurement().Dynamic(), nullptr);
    const TButterfly butterfly = BuildButterflyAnaDyn(*OpenMeasurement().Dynamic(), true);
    ASSERT_FALSE(butterfly.Empty());
    for (int frame : {butterfly.NbImages + 1, 12}) {
        SCOPED_TRACE(frame);
        const TReport r = ButterflyReport(TButterflyPrint{butterfly, frame, true});
        ASSERT_TRUE(NoWindow());
        const QString pdf = tmp.filePath(QStringLiteral("butterfly%1.pdf").arg(frame));
        WriteReportPdf(r, pdf);
        const QString text = pdftest::Text(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Analyse dynamique"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("MARTIN"))) << text.toStdString();
        // The diagram on white, its square inked by the path and the footprints.
        const QImage page = pdftest::Render(pdf, 1, 96, tmp.path());
        const TReportItem& item = r.Item("ppButterflyImage");
        ASSERT_FALSE(page.isNull());
        const QImage picture = item.picture.toImage();
        EXPECT_EQ(picture.pixelColor(1, picture.height() - 2), QColor(Qt::white));
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(inked, 2000);
        int pageInk = 0;
        for (int y = page.height() / 4; y < page.height() * 3 / 4; ++y)
            for (int x = 0; x < page.width(); ++x)
                pageInk += (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(pageInk, 2000);
    }
}

// The mosaic report of a stored step made with no window, from the mosaic's choices its owner
// keeps: the chosen images in their cells (one past the recording taken as its last), the
// cells left empty hidden, and the key times of the shown foot at the measurement's rate.
TEST_F(StoredPrints, MosaicReportOfChosenImagesNeedsNoWindow) {
    StoreAndOpen("D", 40); // 10 images a second
    TMosaicChoices& c = OpenMeasurement().Choices().Mosaic;
    c.Kind = taDynamic;
    c.Foot = tfRight;
    c.Range = MosaicFirstPage(40);
    c.Img_Sel = {3, 17, 0, 0, 999, 0, 0, 0, 0};
    c.nbImg = 5;
    c.tabTime = {1, 12, 25, 40};
    const TReport r = MosaicReport();
    ASSERT_TRUE(NoWindow());
    EXPECT_FALSE(r.Item("ppMosaicImg").visible);
    for (int cell : {1, 2, 5}) {
        EXPECT_TRUE(r.Item(QStringLiteral("ppMos%1").arg(cell)).visible) << cell;
        EXPECT_TRUE(r.Item(QStringLiteral("ppMosShape%1").arg(cell)).visible) << cell;
    }
    for (int cell : {3, 4, 6, 9})
        EXPECT_FALSE(r.Item(QStringLiteral("ppMos%1").arg(cell)).visible) << cell;
    // Cell 5 is the last image; the step rolls, so images 3 and 17 differ.
    const QImage third = r.Item("ppMos1").picture.toImage(), last = r.Item("ppMos5").picture.toImage();
    ASSERT_EQ(last.size(), QSize(230, 230));
    c.Img_Sel = {40, 0, 0, 0, 0, 0, 0, 0, 0};
    c.nbImg = 1;
    EXPECT_EQ(MosaicReport().Item("ppMos1").picture.toImage(), last);
    EXPECT_NE(third, last);
    const QString pdf = tmp.filePath(QStringLiteral("mosaic.pdf"));
    WriteReportPdf(r, pdf);
    // The page is left under the build folder for a person to look at.
    EXPECT_TRUE(
        pdftest::Render(pdf, 1, 96, tmp.path()).save(pdftest::GoldenFolder() + "/report_mosaic_stored.png"));
    const QString text = pdftest::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Mosaïque"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MARTIN"))) << text.toStdString();
    // T2 at image 12 of 40 at 10 Hz: 1200 ms, 30.0 %; Ph1 from T1 to T2: 1100 ms.
    for (const char* s : {"T1", "T4", "Ph3", "1200", "30.0", "1100"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << " " << text.toStdString();
}

// Without chosen images the report prints the whole mosaic of the page the choices name, in
// printer colours on white; a measurement loaded since empties the choices, and its report
// shows no mosaic of the one before.
TEST_F(StoredPrints, MosaicReportOfAWholePageNeedsNoWindowAndFollowsTheMeasurement) {
    StoreAndOpen("P", 30);
    TMosaicChoices& c = OpenMeasurement().Choices().Mosaic;
    c.Kind = taPosturo;
    c.Range = MosaicFirstPage(30);
    const TReport r = MosaicReport();
    ASSERT_TRUE(NoWindow());
    const TReportItem& whole = r.Item("ppMosaicImg");
    ASSERT_TRUE(whole.visible);
    const QImage picture = whole.picture.toImage();
    ASSERT_EQ(picture.size(), QSize(700, 700));
    // 25 thumbnails of five columns on white, each with its footprint inside its frame.
    for (int i = 0; i < 25; ++i) {
        const int x0 = (i % 5) * 140, y0 = (i / 5) * 140;
        int inked = 0;
        for (int y = y0 + 4; y < y0 + 136; ++y)
            for (int x = x0 + 4; x < x0 + 136; ++x)
                inked += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(inked, 1000) << i;
        EXPECT_LT(inked, 132 * 132 * 3 / 4) << i;
    }
    const QString pdf = tmp.filePath(QStringLiteral("mosaic_whole.pdf"));
    WriteReportPdf(r, pdf);
    EXPECT_TRUE(pdftest::Render(pdf, 1, 96, tmp.path())
                    .save(pdftest::GoldenFolder() + "/report_mosaic_stored_whole.png"));
    EXPECT_FALSE(pdftest::Text(pdf).contains(QStringLiteral("Ph1")));

    StoreAndOpen("P", 30);
    EXPECT_EQ(OpenMeasurement().Choices().Mosaic, TMosaicChoices{});
    EXPECT_TRUE(MosaicReport().Item("ppMosaicImg").picture.isNull());
}

} // namespace

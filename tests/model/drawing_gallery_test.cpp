// Writes every drawing mode of the footprint fixtures to PNG files, so that a person can look
// at them: $VANTRI_DRAW_OUT when set, else "drawings" in the current folder (the build's
// tests folder under ctest). The checks here only make sure each picture shows a footprint.
#include "draw_fixture.h"

#include "model/overlays.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

using namespace drawtest;

namespace {

// Draws two stored footprint images through TSample's drawing methods and saves each result as a
// PNG. Each test sets the global drawing switches, then hands picture() a lambda that draws;
// picture() supplies the canvas, adds the legend bar, saves the file and returns the image, which
// painted() can measure. Because the switches are globals read while drawing, they must be set
// before picture() is called, and they stay set until resetDrawingGlobals() runs.
QString outputFolder() {
    QString dir = qEnvironmentVariable("VANTRI_DRAW_OUT");
    if (dir.isEmpty()) dir = QDir::current().filePath(QStringLiteral("drawings"));
    QDir().mkpath(dir);
    return dir;
}

// Contact-time map of a footprint: loaded cells in 30..100 %, longest where the load is highest.
TSample contactTimes(const TSample& s) {
    // The copy keeps the dimensions and other fields of the footprint; only the cell values are
    // replaced. Cells at or below CurFilter become 0, so the result depends on the filter in force
    // at the call. With a maximum of 200, a cell of 50 gives 30 + 70 * sqrt(0.25) = 65, and the
    // maximum itself gives 100.
    TSample t = s;
    const double top = s.getMax();
    for (std::size_t i = 0; i < t.Buffer.size(); ++i)
        t.Buffer[i] =
            s.Buffer[i] > CurFilter ? std::uint8_t(30 + std::lround(70 * std::sqrt(s.Buffer[i] / top))) : 0;
    return t;
}

class DrawingGallery : public DrawTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it puts the drawing switches at their start-up values, from
        // which each test departs.
        DrawTest::SetUp();
        pal().SetGrayScale(false);
        ExePath = QStringLiteral(VANTRI_TEST_DATA "/../../resources/");
        out = outputFolder();
    }
    void TearDown() override { DrawTest::TearDown(); }

    // Picture of `size` pixels with a legend bar of `legendMode` on its right, written to name.png.
    QImage picture(const QString& name, const TSample& s, QSize size, TDrawModes legendMode,
                   const std::function<void(const SampleDrawContext&)>& draw) {
        const int legend = 40;
        Picture pic(size.width() + legend, size.height(), ColorToRgb(pal().Colors[clColorBack]));
        // The context gets the size without the 40 legend columns, while the image is wider: for
        // 480 pixels the bar spans x = 492 to 508 of 520.
        const SampleDrawContext sdc = SampleDrawContext::Create(pic.canvas.get(), size, &s);
        draw(sdc);
        pal().DrawPalette(*pic.canvas, TRect{size.width() + 12, 10, size.width() + 28, size.height() - 10},
                          legendMode);
        // Painting has to end before the image is saved. The reference points into the local
        // Picture, so the function returns a QImage by value, which outlives it.
        const QImage& img = pic.done();
        EXPECT_TRUE(img.save(QDir(out).filePath(name + QStringLiteral(".png")))) << name.toStdString();
        return img;
    }

    // Share of the picture (legend aside) that is not background.
    double painted(const QImage& img, QSize size) {
        const QRgb back = ColorToRgb(pal().Colors[clColorBack]);
        int n = 0;
        // Stopping at size.width() leaves the legend out of the count. The alpha byte is forced to
        // opaque so that only the colours decide the comparison with the background.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                n += (img.pixel(x, y) | 0xFF000000u) != back;
        return double(n) / (size.width() * size.height());
    }

    QString out;
};

TEST_F(DrawingGallery, EveryModeOfTheStaticFootprint) {
    const TSample foot = loadImage("footprint_static.smp");
    // Stops the test at once if the loaded image is not the 48-column one that the sizes and share
    // limits below were chosen for.
    ASSERT_EQ(foot.NbrCptX, 48);
    const QSize size(480, 480);
    struct Normal {
        const char* name;
        std::uint8_t res;
        bool carre, dimMax;
    };
    // The resolutions the options offer, with the switches they set.
    for (const Normal& n : {Normal{"normal_res0", 0, false, false}, Normal{"normal_res2", 2, false, true},
                            Normal{"normal_res4", 4, true, true}, Normal{"normal_res8", 8, false, true}}) {
        DrawRes = n.res;
        swCarre = n.carre;
        swDimMax = n.dimMax;
        const QImage img =
            picture(QString::fromLatin1(n.name), foot, size, DrawModeNormal,
                    [&](const SampleDrawContext& sdc) { foot.Draw(sdc, DrawModeNormal, false); });
        const double share = painted(img, size);
        // Unsmoothed drawing has a much lower floor than the other resolutions; the ceiling of 0.6
        // catches a picture painted nearly all over.
        EXPECT_GT(share, n.res ? 0.12 : 0.02) << n.name;
        EXPECT_LT(share, 0.6) << n.name;
    }
    // Clears what the last pass of the loop left behind.
    resetDrawingGlobals();
    DrawRes = 8;
    swDimMax = true;
    picture(QStringLiteral("gray_res8"), foot, size, DrawModeGray,
            [&](const SampleDrawContext& sdc) { foot.Draw(sdc, DrawModeGray, false); });
    resetDrawingGlobals();

    const QImage pct = picture(QStringLiteral("percent"), foot, QSize(960, 960), DrawModeNormal,
                               [&](const SampleDrawContext& sdc) { foot.Draw(sdc, DrawModePCT, false); });
    EXPECT_GT(painted(pct, QSize(960, 960)), 0.1);

    // Both switches stay on for the trace picture too.
    swTexteIso = true;
    swBordsIso = true;
    const QImage iso = picture(QStringLiteral("iso"), foot, size, DrawModeISO,
                               [&](const SampleDrawContext& sdc) { foot.Draw(sdc, DrawModeISO, false); });
    EXPECT_GT(painted(iso, size), 0.05);
    const QImage trace = picture(QStringLiteral("trace"), foot, size, DrawModeTrace,
                                 [&](const SampleDrawContext& sdc) { foot.Draw(sdc, DrawModeTrace, false); });
    EXPECT_GT(painted(trace, size), 0.001);
    // The trace must stay thin: on 480 x 480 pixels the limits allow about 230 to 4608 painted
    // pixels, so a filled footprint would fail.
    EXPECT_LT(painted(trace, size), 0.02);
    resetDrawingGlobals();

    DrawRes = 4;
    // Computed after the reset, so the filter is back at 5.
    const TSample times = contactTimes(foot);
    for (auto [name, mode] :
         {std::pair{"time", DrawModeTime}, {"load", DrawModeLoad}, {"risk", DrawModeRisk}}) {
        PercentFocus = 8;
        const TSample& map = mode == DrawModeTime ? times : foot;
        // The scale's top follows the map: contactTimes() peaks at 100, whereas the other modes
        // use the footprint's own maximum.
        const int leMax = mode == DrawModeTime ? 100 : foot.getMax();
        const QImage img =
            picture(QString::fromLatin1(name), map, size, mode,
                    [&](const SampleDrawContext& sdc) { map.DrawDynamicView(sdc, mode, leMax); });
        EXPECT_GT(painted(img, size), 0.15) << name;
    }
    resetDrawingGlobals();

    DrawRes = 8;
    swDimMax = true;
    // Draw comes first so that the axes, maximum and texts land on top of the footprint.
    picture(QStringLiteral("normal_overlays"), foot, size, DrawModeNormal, [&](const SampleDrawContext& sdc) {
        foot.Draw(sdc, DrawModeNormal, false);
        foot.DrawAxes(sdc, true, true, true, true, true);
        foot.DrawMax(sdc);
        foot.DrawTiming(sdc, QStringLiteral("12/40"), QStringLiteral("0.48 s"));
        foot.DrawRepart(sdc);
    });
    {
        // The guard lasts until the inner block closes, so it covers the background, drawing and
        // legend of this one picture.
        PaletteSaveGuard printing(pal(), true);
        picture(QStringLiteral("normal_printer"), foot, size, DrawModeNormal,
                [&](const SampleDrawContext& sdc) {
                    foot.Draw(sdc, DrawModeNormal, false);
                    foot.DrawAxes(sdc, true, false, false, true, true);
                    foot.DrawMax(sdc);
                });
    }
}

TEST_F(DrawingGallery, WalkwayFootprintsAtEverySmoothingLevel) {
    const TSample walk = loadImage("footprint_walkway.smp");
    ASSERT_EQ(walk.NbrCptX, 192);
    const QSize size(1920, 640);
    for (std::uint8_t res : {0, 2, 4, 8}) {
        DrawRes = res;
        // These switches pair with each resolution as in the static footprint's table. No painted
        // share is checked here, only that each file is saved.
        swDimMax = res != 0;
        swCarre = res == 4;
        picture(QStringLiteral("walkway_res%1").arg(res), walk, size, DrawModeNormal,
                [&](const SampleDrawContext& sdc) {
                    walk.Draw(sdc, DrawModeNormal, false);
                    walk.DrawMax(sdc);
                });
    }
    resetDrawingGlobals();
    swBordsIso = true;
    picture(QStringLiteral("walkway_iso"), walk, size, DrawModeISO,
            [&](const SampleDrawContext& sdc) { walk.Draw(sdc, DrawModeISO, false); });
}

} // namespace

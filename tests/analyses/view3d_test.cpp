// The 3-D view: the surface grid of an image, flat cells at the noise threshold, the palette
// levels, and the picture of a MUN104-based footprint written for a person to look at (white
// background, the relief in the pressure colours); a write that fails is reported.
#include "analyses/view3d.h"
#include "analysis/analysis_fixture.h"
#include "model/palette.h"
#include "model/sample.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace analysis_fixture;

namespace {

class View3D : public ::testing::Test {
protected:
    void SetUp() override {
        CurFilter = 5;
        palette = std::make_unique<PaletteOwner>();
    }
    std::unique_ptr<PaletteOwner> palette;
};

// Pixels that are neither white nor grey (the coloured relief).
int ColouredPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40) ++n;
        }
    return n;
}

} // namespace

TEST_F(View3D, ASixtyFourSquareImageGivesA255Grid) {
    TSample s;
    s.SetBuffer(64, 64, 7.62f, 7.62f);
    std::fill(s.Buffer.begin(), s.Buffer.end(), std::uint8_t(100));
    const T3DSurface g = Load3DSurface(s);
    EXPECT_EQ(g.nx, 255);
    EXPECT_EQ(g.nz, 255);
    EXPECT_EQ(g.values.size(), 255u * 255u);
    EXPECT_EQ(g.At(128, 128), 100);
}

TEST_F(View3D, CellsAtTheThresholdAreFlat) {
    TSample s;
    s.SetBuffer(8, 8, 8, 8);
    std::fill(s.Buffer.begin(), s.Buffer.end(), std::uint8_t(CurFilter));
    s.Buffer[3 + 3 * 8] = 200;
    const T3DSurface g = Load3DSurface(s);
    EXPECT_EQ(g.At(0, 0), 0);   // at CurFilter: flat
    EXPECT_EQ(g.At(30, 30), 0); // far from the one loaded cell
    EXPECT_GT(g.At(12, 12), CurFilter);
}

TEST_F(View3D, PaletteLevelsRunFromTheBackground) {
    const T3DPalette p = Make3DPalette(*curPalette, Qt::black);
    ASSERT_EQ(p.levels.size(), 100u);
    EXPECT_EQ(p.ColourOf(0), QColor(Qt::black));
    EXPECT_EQ(p.ColourOf(1), QColor(Qt::black));
    EXPECT_EQ(p.ColourOf(5), ColorToQColor(curPalette->Colors[2])); // Round(2 * 2.55) = 5
    EXPECT_EQ(p.ColourOf(255), ColorToQColor(curPalette->Colors[100]));
}

TEST_F(View3D, TheFootprintPictureIsWrittenForAPersonToLookAt) {
    const TSample foot = StandingImage(48, 48);
    Tfm3D view;
    view.resize(900, 600);
    view._3dInitialize(foot, QString(), tfTwice, QString());
    QTemporaryDir dir;
    const QString name = dir.filePath("foot3d.bmp");
    QString error;
    ASSERT_TRUE(view.ImageSave(QRect(0, 0, 900, 600), name, tfTwice, &error)) << error.toStdString();
    const QImage back(name);
    ASSERT_EQ(back.size(), QSize(900, 600));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(back.pixelColor(899, 599), QColor(Qt::white));
    // The relief of both feet in the pressure colours, side by side.
    EXPECT_GT(ColouredPixels(back.copy(0, 0, 450, 600)), 5000);
    EXPECT_GT(ColouredPixels(back.copy(450, 0, 450, 600)), 5000);
    EXPECT_TRUE(back.save(QDir(GoldenFolder()).filePath("view3d_mun104.png")));
    // The screen look: the same surface on black.
    const QImage screen = view.Ch3d->Render(QSize(900, 600));
    EXPECT_EQ(screen.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_TRUE(screen.save(QDir(GoldenFolder()).filePath("view3d_mun104_screen.png")));
}

TEST_F(View3D, AFailedWriteIsReported) {
    Tfm3D view;
    view._3dInitialize(StandingImage(48, 48), QString(), tfTwice, QString());
    QTemporaryDir dir;
    const QString name = dir.filePath("no/such/folder/foot3d.jpg");
    QString error;
    EXPECT_FALSE(view.ImageSave(QRect(0, 0, 300, 200), name, tfTwice, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(name));
}

TEST_F(View3D, TheRightFootGoesToTheSecondChart) {
    Tfm3D view;
    view.SetDynamic(true);
    view._3dInitialize(StandingImage(48, 48), QStringLiteral("3/40"), tfRight, QStringLiteral("60 ms"));
    EXPECT_EQ(view.Ch3d->Surface.nx, 0);
    EXPECT_EQ(view.Ch3d_2->Surface.nx, 191);
    EXPECT_EQ(view.Ch3d_2->L_nbImg->text(), QStringLiteral("3/40"));
}

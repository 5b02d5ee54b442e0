#pragma once
// The 3-D picture of a pressure image: the image as a surface over its upsampled sensor grid,
// drawn by a small software renderer on QPainter (projected grid cells in painter's order), so
// that it draws offscreen, into reports and without a GPU. The 3-D view shows these pictures;
// the reports print them.
#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <utility>
#include <vector>

class TAcqPosturo;
class TSample;
class TPalette;

// The values of a surface: nx x nz grid values (x across, z down the image), 0..255.
struct T3DSurface {
    int nx = 0, nz = 0;
    double pitchX = 1, pitchZ = 1; // mm between grid values
    std::vector<std::uint8_t> values;
    std::uint8_t At(int x, int z) const { return values[std::size_t(x) + std::size_t(z) * std::size_t(nx)]; }
};

// _3dInitialize's load: the image doubled twice (4X x 4Y), filtered with CurFilter, and the
// (4X - 1) x (4Y - 1) grid of the cells above CurFilter (0 elsewhere).
T3DSurface Load3DSurface(const TSample& image);

// The surface palette (Redraw): the background at value 1, then the pressure colour i of the
// palette at value Round(i * 2.55) for i = 2..100; a value takes the first level at or above it.
struct T3DPalette {
    std::vector<std::pair<int, QColor>> levels;
    QColor ColourOf(int value) const;
};
T3DPalette Make3DPalette(const TPalette& palette, const QColor& background);

// Draws the surface into a picture of `size` pixels on `background` (perspective 39 %, seen
// from 60 degrees above, turned by 15 degrees); a `floor` picture, when there is one, lies on
// the plane under the surface over the whole grid, its top-left corner at the grid's first value.
QImage Render3D(const T3DSurface& surface, const T3DPalette& palette, QSize size, const QColor& background,
                const QImage& floor = {});

// The floor of a posture's 3-D view: a picture 500 pixels wide and 500 x rows / columns of the
// maximum image high, in the palette's background, with the centre-of-gravity paths up to image
// numImg (all of them past the last image, or below the first) drawn as over the maximum image
// at zoom 100, in the palette's gait-line colour. Null without a maximum image.
QImage PostureFloor3D(const TAcqPosturo& acq, int numImg);

// The 3-D view of an image in the printer look: its surface drawn once on white with the run's
// palette (the default colours without one), the pressed part filling the picture, centred; a
// white picture when nothing is pressed.
QImage Picture3D(const TSample& image, QSize size);

// The run's palette, or the default colours without one.
const TPalette& PaletteOrDefault();

#pragma once
// Values of a pressure picture that the screens, reports and comparison share: the four
// quadrants of an image, its whole-image summary, the pressure under a point, the colours of
// the design, the switches of a picture and the drawing context of a picture under a zoom.
// Computed from the model without widgets.
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/geometry.h"
#include "model/globals.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>

class Canvas;
class TSample;

// Quadrants of an image split after column NbrCptX div 2 and row round(NbrCptY x factor),
// with surfaces in the display unit and shares in percent.
struct TQuadrant {
    double Surface = 0; // display unit
    double Thrust = 0;  // % of the whole image
    double Distrib = 0; // % of its foot (front or back)
    friend bool operator==(const TQuadrant&, const TQuadrant&) = default;
};
struct TQuadrants {
    TQuadrant HG, HD, BG, BD; // upper (front) left / right, lower (back) left / right
    int LimiteX = 0, LimiteY = 0;
    bool valid = false; // false for an image without cells
};
TQuadrants ComputeQuadrants(const TSample& s, double splitFactor);

// Whole-image summary in display units.
struct TGlobalValues {
    std::uint32_t SommeRaw = 0;
    double Surface = 0, PMax = 0, PMoy = 0; // display units
};
TGlobalValues ComputeGlobal(const TSample& s, int poids, std::uint32_t sommeMax);

// Colour of the dominant foot's load share rounded half to even: green under 50 %, orange
// at 50, red above.
QColor DominantFootColor(double dominantShare);

// Colour of a colour number of the screens' design.
QColor DesignColor(TColor c);

// Cell under a picture pixel and its pressure in the display unit (rounded); 0 outside.
int PressureUnderCursor(const TSample& s, const SampleDrawContext& sdc, QPoint p, int poids,
                        std::uint32_t sommeMax);

// Switches of a screen's picture (the Bessou lines are the static screen's).
struct TPictureOptions {
    TDrawModes DrawMode = DrawModeNormal;
    bool DisplayAxe = true, DisplayHorPos = false, DisplayDiaPos = false;
    bool GaitLine = false, MaxLine = false; // Bessou construction on centres / maxima
    QRect Zoom;                             // zoom rectangle; empty: whole image
};
// Paints a picture of `size` pixels on a canvas and returns its drawing context.
using TPicturePainter = std::function<SampleDrawContext(Canvas&, QSize, const TPictureOptions&)>;

// The drawing context that maps an image onto a picture of `size` pixels under a zoom
// rectangle (empty or not positive: no zoom, no offset).
SampleDrawContext AnalysisDrawContext(Canvas* C, QSize size, const TSample* sample, const QRect& zoom);

// The colour scale of the pictures beside them: the palette's scale of `mode` drawn on black
// from `margin` pixels inside the left and right edges and 4 inside the top and bottom. Null
// without a palette or for a size too small to hold it.
QImage PaletteLegend(QSize size, int margin, TDrawModes mode);

// The background colour of the pictures: the palette's background, black without a palette.
QRgb PictureBackground();
// A picture of `size` pixels painted by `paint` on the background, in printer colours when
// `printerColors` (the palette switched for this drawing only). Null for an empty size.
QImage RenderPicture(QSize size, const TPicturePainter& paint, const TPictureOptions& o, bool printerColors);

/*
 * Turns the cells of a sample into figures and off-screen images. The numeric functions build a
 * fresh TResPression over the sample for each call, run its raw pass, then its pressure pass, and
 * scale the results to display units, so nothing is kept between calls. The drawing functions
 * depend on the shared curPalette, which may be null: the legend is then a null image and the
 * background black.
 */
#include "results/picturevalues.h"

#include "model/canvas.h"
#include "model/palette.h"
#include "model/respression.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/settings.h"

#include <QPainter>

#include <algorithm>
#include <memory>

TQuadrants ComputeQuadrants(const TSample& s, double splitFactor) {
    TQuadrants q;
    q.LimiteX = s.NbrCptX / 2;
    // The clamp keeps the split inside the image. Halves go to the even row: 5 rows at 0.5 give
    // 2.5, so 2, while a single row gives 0.5, so 0, and takes the first branch below.
    q.LimiteY = int(vantri::RoundHalfEven(s.NbrCptY * std::clamp(splitFactor, 0.0, 1.0)));
    if (s.NbrCptX == 0 || s.NbrCptY == 0) return q;
    TResPression hg, hd, bg, bd;
    try {
        if (q.LimiteY <= 0) {
            // The line at the very top: no front part. (The summary takes a limit of 0 as
            // the last row, so the split is made at the bottom and the parts exchanged.)
            TResPression::ComputeCadrans(s, q.LimiteX, s.NbrCptY, bg, bd, hg, hd);
        } else {
            TResPression::ComputeCadrans(s, q.LimiteX, q.LimiteY, hg, hd, bg, bd);
        }
    } catch (const ZoneSummaryError&) {
        // The limits are already filled in here, but the quadrants are still zero, so callers must
        // look at valid before using them.
        return q;
    }
    const auto take = [](const TResPression& r) {
        return TQuadrant{r.Surface * CoeffUnitSurface, r.Thrust, r.Distrib};
    };
    q.HG = take(hg);
    q.HD = take(hd);
    q.BG = take(bg);
    q.BD = take(bd);
    q.valid = true;
    return q;
}

TGlobalValues ComputeGlobal(const TSample& s, int poids, std::uint32_t sommeMax) {
    TGlobalValues g;
    if (s.NbrCptX == 0 || s.NbrCptY == 0) return g;
    TResPression r(&s);
    r.ComputeRaw({0, 0, s.NbrCptX - 1, s.NbrCptY - 1});
    // Only known after ComputeRaw. It also stands in as the reference sum when sommeMax is 0.
    g.SommeRaw = r.SommePressionRaw;
    r.ComputePressions(std::uint16_t(std::clamp(poids, 0, 65535)), int(sommeMax ? sommeMax : g.SommeRaw), 0);
    g.Surface = r.Surface * CoeffUnitSurface;
    g.PMax = r.MaxVal * CoeffUnitPressure;
    g.PMoy = r.MoyennePression * CoeffUnitPressure;
    return g;
}

// Rounding comes before the comparison, so 49.5 and 50.5 both become 50 and give the middle
// colour.
QColor DominantFootColor(double dominantShare) {
    const auto v = std::uint16_t(vantri::RoundHalfEven(dominantShare));
    if (v < 50) return DesignColor(32768);
    if (v == 50) return DesignColor(2003967);
    return DesignColor(255);
}

QColor DesignColor(TColor c) {
    return ColorToQColor(c);
}

int PressureUnderCursor(const TSample& s, const SampleDrawContext& sdc, QPoint p, int poids,
                        std::uint32_t sommeMax) {
    if (s.NbrCptX == 0 || s.NbrCptY == 0) return 0;
    const long long col = vantri::RoundHalfEven(sdc.UnScaleX(p.x()));
    const long long row = vantri::RoundHalfEven(sdc.UnScaleY(p.y()));
    std::uint8_t raw = 0;
    // Column and row are tested separately because a column past the edge would otherwise index a
    // cell of the next row. The size test covers a buffer shorter than the grid.
    if (col >= 0 && row >= 0 && col < s.NbrCptX && row < s.NbrCptY) {
        const std::size_t index = std::size_t(row) * s.NbrCptX + std::size_t(col);
        if (index < s.Buffer.size()) raw = s.Buffer[index];
    }
    TResPression r(&s);
    r.ComputeRaw({0, 0, s.NbrCptX - 1, s.NbrCptY - 1});
    const double v = r.ComputePressions(std::uint16_t(std::clamp(poids, 0, 65535)), int(sommeMax), raw);
    return int(vantri::RoundHalfEven(v * CoeffUnitPressure));
}

SampleDrawContext AnalysisDrawContext(Canvas* C, QSize size, const TSample* sample, const QRect& zoom) {
    const bool zoomed = zoom.width() > 0 && zoom.height() > 0;
    // A whole percentage taken from the widths alone: 400 pixels over a zoom 100 wide give 400,
    // over one 150 wide 266.
    const int coeff = zoomed ? size.width() * 100 / zoom.width() : 100;
    const QPoint offset = zoomed ? zoom.topLeft() : QPoint();
    return SampleDrawContext::Create(C, size, sample, coeff, offset);
}

QImage PaletteLegend(QSize size, int margin, TDrawModes mode) {
    if (!curPalette || size.height() < 4 || size.width() <= 2 * margin) return {};
    QImage legend(size, QImage::Format_RGB32);
    legend.fill(Qt::black);
    {
        QPainter p(&legend);
        Canvas C(p);
        curPalette->DrawPalette(C, TRect{margin, 4, legend.width() - margin, legend.height() - 4}, mode);
    }
    return legend;
}

QRgb PictureBackground() {
    return curPalette ? ColorToRgb(curPalette->Colors[clColorBack]) : 0xFF000000;
}

QImage RenderPicture(QSize size, const TPicturePainter& paint, const TPictureOptions& o, bool printerColors) {
    if (size.width() < 1 || size.height() < 1 || !paint) return {};
    std::unique_ptr<PaletteSaveGuard> colors;
    // Must precede the fill, since PictureBackground reads the palette this guard has switched.
    // Being declared first, it is also destroyed after the painter.
    if (curPalette) colors = std::make_unique<PaletteSaveGuard>(*curPalette, printerColors);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(PictureBackground());
    QPainter painter(&picture);
    Canvas C(painter);
    paint(C, size, o);
    return picture;
}

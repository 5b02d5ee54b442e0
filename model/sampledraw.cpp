/*
 * Turns the cells of a pressure image into canvas drawings, one routine per family of maps.
 * TSample::Draw sets the global switches a mode needs and hands over to drawNormal, drawPercent or
 * drawIso, while DrawDynamicView paints classes against a maximum given by the caller. The normal
 * and dynamic maps take their cells from SmoothedCells, which may double the matrix several times;
 * the percentage and iso maps keep one mark per original cell. Each of them then asks gridOf for
 * pixel centres and paints cell by cell. CurFilter, DrawRes and the sw switches are shared globals
 * read during the drawing, so they must be set before it starts.
 */
#include "model/sampledraw.h"

#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <array>

// Works in place, and a cell equal to Filter keeps its value.
void MemFilter(std::uint8_t* Buffer, int Size, std::uint8_t Filter) {
    for (int i = 0; i < Size; ++i)
        if (Buffer[i] < Filter) Buffer[i] = 0;
}

// Each target cell is mapped back to a fractional source position, and its four neighbours are
// weighted by their distance to it. Buf and DblBuf must be separate buffers, since source cells
// are still read after target cells have been written.
void DoubleImage(const std::uint8_t* Buf, std::uint8_t* DblBuf, std::uint16_t SizeX, std::uint16_t SizeY) {
    const int W = 2 * SizeX, H = 2 * SizeY;
    if (W == 0 || H == 0) return;
    const std::size_t size = std::size_t(SizeX) * SizeY;
    // The test is on the flat index, not on x. In a one-column image x + 1 therefore lands on the
    // next row, which does no harm because dx is 0 there and that neighbour has no weight.
    auto at = [&](int x, int y) -> double {
        const std::size_t i = std::size_t(x) + std::size_t(y) * SizeX;
        return i < size ? Buf[i] : 0;
    };
    // The step is slightly under one half, so that the right and lower neighbours stay inside the
    // image. With SizeX = 4 it is 3.5 / 8 = 0.4375; the last i is 6, which gives fx = 2.625 and
    // neighbours 2 and 3.
    const float sx = (float(SizeX) - 0.5f) / float(W);
    const float sy = (float(SizeY) - 0.5f) / float(H);
    const std::uint8_t filter = CurFilter;
    std::size_t k = 0;
    for (int j = 0; j <= H - 2; ++j) {
        const float fy = float(j) * sy;
        const int iy = int(fy);
        const double dy = std::max(0.0f, fy - float(iy));
        for (int i = 0; i <= W - 2; ++i) {
            const float fx = float(i) * sx;
            const int ix = int(fx);
            const double dx = fx - float(ix);
            const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
            std::uint8_t v = 0;
            if (a != 0 || b != 0 || c != 0 || d != 0) {
                const std::int64_t r = vantri::RoundHalfEven(a * (1 - dx) * (1 - dy) + b * dx * (1 - dy) +
                                                             c * dy * (1 - dx) + d * dx * dy);
                v = std::uint8_t(std::clamp<std::int64_t>(r, 0, 255));
                // Strict comparison: an interpolated value equal to the threshold is dropped,
                // although an unsmoothed cell of that value is painted by drawNormal.
                if (v <= filter) v = 0;
            }
            DblBuf[k++] = v;
        }
        // Steps over the last column, which keeps the caller's 0; without it each following row
        // would shift one cell to the left.
        ++k;
    }
}

// Levels are relative to this image's own maximum, so the same raw value can fall in different
// levels in two images.
void AffectPressions(const std::uint8_t* Srce, std::uint8_t* Dest, int DimData) {
    std::uint8_t M = 0;
    for (int i = 0; i < DimData; ++i)
        M = std::max(M, Srce[i]);
    // With a maximum of 200 and percentages 75, 50 and 0, the levels are 150, 100 and 0.
    auto level = [&](std::uint8_t pc) { return std::uint8_t(vantri::RoundHalfEven(M / 100.0 * pc)); };
    std::uint8_t L1 = level(datasettings::IsoPC1), L2 = level(datasettings::IsoPC2),
                 L3 = level(datasettings::IsoPC3);
    const std::uint8_t f = CurFilter;
    // The nested tests rely on L1 >= L2 >= L3: if L3 reaches the threshold, so do the others. With
    // levels 150, 100, 0 and a threshold of 10, only L3 moves, to 10.
    if (L3 < f) {
        L3 = f;
        if (L2 < f) {
            L2 = f;
            if (L1 < f) L1 = f;
        }
    }
    for (int i = 0; i < DimData; ++i) {
        const std::uint8_t v = Srce[i];
        Dest[i] = v >= L1 ? clColorISO1 : v >= L2 ? clColorISO2 : v >= L3 ? clColorISO3 : 0;
    }
}

// Tests read Src and marks go to Dest, so a mark never influences a later scan. Dest cells that
// are not marked keep their content. Rows and columns must start at 1, because idx subtracts 1
// from both.
void RecupContour(const std::uint8_t* Src, std::uint8_t* Dest, std::uint16_t Ldeb, std::uint16_t CDeb,
                  std::uint16_t LFin, std::uint16_t CFin, std::uint16_t SizeX) {
    const std::uint8_t f = CurFilter;
    auto idx = [&](int col, int row) { return std::size_t(col - 1) + std::size_t(row - 1) * SizeX; };
    auto mark = [&](int col, int row) {
        if (Src[idx(col, row)] > f) {
            Dest[idx(col, row)] = clColorBord;
            return true;
        }
        return false;
    };
    // Each row is scanned inwards from both ends; a row with a single cell above the threshold is
    // marked twice at the same place, and a row with none is left alone.
    for (int r = Ldeb; r <= LFin; ++r) {
        for (int c = CDeb; c <= CFin; ++c)
            if (mark(c, r)) break;
        for (int c = CFin; c >= CDeb; --c)
            if (mark(c, r)) break;
    }
    // The column pass adds the top and bottom edges, which the row pass misses where an edge runs
    // horizontally.
    for (int c = CDeb; c <= CFin; ++c) {
        for (int r = Ldeb; r <= LFin; ++r)
            if (mark(c, r)) break;
        for (int r = LFin; r >= Ldeb; --r)
            if (mark(c, r)) break;
    }
}

// The choice is made after rounding, so a cell slightly under the maximum can also show "%": 254
// of 255 is 99.6, which rounds to 100.
QString PercentText(std::uint8_t value, std::uint8_t ValMax) {
    if (ValMax == 0) return QStringLiteral("?");
    const std::int64_t pc = vantri::RoundHalfEven(double(value) / ValMax * 100.0);
    return pc < 100 ? QString::number(pc) : QStringLiteral("%");
}

// Works on a vector of its own, so the image is not altered.
PaintedCells SmoothedCells(const TSample& s) {
    PaintedCells p{s.Buffer, s.NbrCptX, s.NbrCptY};
    p.cells.resize(std::size_t(p.nx) * std::size_t(p.ny), 0); // cells past the buffer read 0
    // Number of doublings: none for DrawRes 0 or 1, one for 2 or 3, three for 8, two for any other
    // value. A 10 x 20 image with DrawRes 8 becomes 80 x 160.
    const int times = DrawRes < 2 ? 0 : DrawRes < 4 ? 1 : DrawRes == 8 ? 3 : 2;
    for (int t = 0; t < times; ++t) {
        // A fresh zeroed buffer is needed on every pass, because DoubleImage does not write the
        // last row and column.
        std::vector<std::uint8_t> dbl(std::size_t(p.nx) * 2 * std::size_t(p.ny) * 2, 0);
        DoubleImage(p.cells.data(), dbl.data(), std::uint16_t(p.nx), std::uint16_t(p.ny));
        p.cells.swap(dbl);
        p.nx *= 2;
        p.ny *= 2;
    }
    if (times > 0) MemFilter(p.cells.data(), int(p.cells.size()), CurFilter);
    return p;
}

namespace {

// The image's own cells, NbrCptX x NbrCptY of them; cells past the buffer read 0.
std::vector<std::uint8_t> ownCells(const TSample& s) {
    std::vector<std::uint8_t> c = s.Buffer;
    c.resize(std::size_t(s.NbrCptX) * s.NbrCptY, 0);
    return c;
}

// Every drawing gets its canvas here, so a context without one ends in a DrawError rather than a
// null dereference.
Canvas& canvasOf(const SampleDrawContext& sdc) {
    if (!sdc.C) throw DrawError(TModelTx::tr("Le contexte de dessin n'a pas de support").toStdString());
    return *sdc.C;
}

// Pixel centres of the painted columns or rows: round(zoom * ((T + 1) / 2 + T * n - offset) / 100).
std::vector<int> cellCentres(int n, float T, int offset, std::int32_t zoom) {
    // The offset is subtracted before the zoom, so it counts in unzoomed pixels. With T = 20,
    // offset 0 and zoom 100, the centres 10.5, 30.5 and 50.5 round half to even, giving 10, 30 and
    // 50.
    std::vector<int> c(std::size_t(std::max(n, 0)));
    for (int k = 0; k < n; ++k)
        c[std::size_t(k)] =
            int(vantri::RoundHalfEven(zoom * ((double(T) + 1.0) / 2.0 + double(T) * k - offset) / 100.0));
    return c;
}

// Half a cell in zoomed pixels plus a margin m: T = 20 at zoom 200 gives 20 + m.
int bigRadius(float T, std::int32_t zoom, int m) {
    return int(vantri::RoundHalfEven(0.5 * double(T) * zoom / 100.0)) + m;
}

// Tx and Ty are cell sizes before zoom, whereas xs and ys are final pixel positions with offset
// and zoom applied.
struct Grid {
    float Tx, Ty;
    std::vector<int> xs, ys;
};

// nx and ny must not be 0, as they divide the display size; Draw and DrawDynamicView rule that out
// before coming here.
Grid gridOf(const SampleDrawContext& sdc, int nx, int ny) {
    Grid g;
    g.Tx = float(sdc.DispSize.width()) / float(nx);
    g.Ty = float(sdc.DispSize.height()) / float(ny);
    g.xs = cellCentres(nx, g.Tx, sdc.Offset.x(), sdc.coeffZoom);
    g.ys = cellCentres(ny, g.Ty, sdc.Offset.y(), sdc.coeffZoom);
    return g;
}

// Leaves the brush on the background colour, so callers must choose their own colour before
// painting cells.
void fillBackground(Canvas& C, const SampleDrawContext& sdc, const TPalette& pal) {
    C.Brush.Style = BrushStyle::Solid;
    C.Brush.Color = ColorToRgb(pal.Colors[clColorBack]);
    C.FillRect(0, 0, sdc.DispSize.width(), sdc.DispSize.height());
}

void drawNormal(const TSample& s, const SampleDrawContext& sdc, bool modeTransparent) {
    const TPalette& pal = CurrentPalette();
    Canvas& C = canvasOf(sdc);
    Canvas::StateGuard keep(C);
    const PaintedCells p = SmoothedCells(s);
    const Grid g = gridOf(sdc, p.nx, p.ny);
    const int m = DrawRes == 8 ? 1 : 0;

    // Colours and radii are worked out once per colour index, so the cell loop only looks them up.
    // Index 0 is left unset because the loop skips it.
    std::array<QRgb, NBColors + 1> brush{}, pen{};
    std::array<int, NBColors + 2> rx{}, ry{};
    for (int i = 1; i <= NBColors; ++i) {
        brush[std::size_t(i)] =
            ColorToRgb(swGlob ? pal.ColorsGray[std::size_t(i)] : pal.Colors[std::size_t(i)]);
        pen[std::size_t(i)] = swSensorBord ? ColorToRgb(pal.Colors[clSensorBorder]) : brush[std::size_t(i)];
        // The radius is i percent of half a cell, never under RayMin: with Tx = 20, index 50 gives
        // 5 and index 100 gives 10.
        rx[std::size_t(i)] = std::max<int>(RayMin, int(vantri::RoundHalfEven(i * double(g.Tx) / 200.0)));
        ry[std::size_t(i)] = std::max<int>(RayMin, int(vantri::RoundHalfEven(i * double(g.Ty) / 200.0)));
    }
    // Slot 101 holds the full-cell radius, used for every dot when swDimMax is on.
    rx[101] = std::max<int>(RayMin, bigRadius(g.Tx, sdc.coeffZoom, m));
    ry[101] = std::max<int>(RayMin, bigRadius(g.Ty, sdc.coeffZoom, m));

    C.Pen = CanvasPen{ColorToRgb(pal.Colors[clColorText]), 1, PenStyle::Solid};
    if (!modeTransparent) fillBackground(C, sdc, pal);
    C.Brush.Style = BrushStyle::Solid;

    const std::uint8_t filter = CurFilter;
    // No colour index is -1, so the first painted cell always sets brush and pen; after that they
    // change only when the index does.
    int previous = -1;
    for (int row = 0; row < p.ny; ++row) {
        const std::uint8_t* line = p.cells.data() + std::size_t(row) * p.nx;
        const int y = g.ys[std::size_t(row)];
        for (int col = 0; col < p.nx; ++col) {
            const std::uint8_t v = line[col];
            if (v < filter) continue;
            const int i = TPalette::GetColorIndex(v);
            if (i == 0) continue; // a zero cell with a zero threshold: nothing to show
            if (i != previous) {
                C.Brush.Color = brush[std::size_t(i)];
                C.Pen.Color = pen[std::size_t(i)];
                previous = i;
            }
            const std::size_t r = swDimMax ? 101 : std::size_t(i);
            const int x = g.xs[std::size_t(col)];
            if (swCarre)
                C.Rectangle(x - rx[r], y - ry[r], x + rx[r] + 1, y + ry[r] + 1);
            else
                C.Ellipse(x - rx[r], y - ry[r], x + rx[r] + 1, y + ry[r] + 1);
        }
    }
}

// Uses the image's own cells whatever DrawRes says, so that each text belongs to one measured
// cell.
void drawPercent(const TSample& s, const SampleDrawContext& sdc) {
    const TPalette& pal = CurrentPalette();
    Canvas& C = canvasOf(sdc);
    Canvas::StateGuard keep(C);
    C.FontColor = ColorToRgb(pal.Colors[clColorText]);
    C.TextBackground.reset();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(8);
    font.setWeight(QFont::ExtraLight);
    font.setStyleStrategy(QFont::NoAntialias);
    C.Font = font;
    fillBackground(C, sdc, pal);

    const std::vector<std::uint8_t> cells = ownCells(s);
    const Grid g = gridOf(sdc, s.NbrCptX, s.NbrCptY);
    const int rX = bigRadius(g.Tx, sdc.coeffZoom, 0), rY = bigRadius(g.Ty, sdc.coeffZoom, 0);
    std::uint8_t ValMax = 0;
    int at = 0;
    // The maximum covers the whole image and must be known before the loop, since every text is a
    // share of it.
    MemMax(cells.data(), int(cells.size()), ValMax, at);
    const QRgb border = ColorToRgb(pal.Colors[clSensorBorder]);
    C.Brush.Style = BrushStyle::Solid;
    C.Pen.Style = PenStyle::Solid;
    C.Pen.Width = 1;
    for (int row = 0; row < s.NbrCptY; ++row)
        for (int col = 0; col < s.NbrCptX; ++col) {
            const std::uint8_t v = cells[std::size_t(col) + std::size_t(row) * s.NbrCptX];
            // With a zero threshold, zero cells are drawn too, unlike in drawNormal; their text is
            // "0", or "?" if the whole image is 0.
            if (v < CurFilter) continue;
            const int i = TPalette::GetColorIndex(v);
            const QRgb fill = ColorToRgb(pal.Colors[std::size_t(i)]);
            C.Brush.Color = fill;
            C.Pen.Color = swSensorBord ? border : fill;
            const int x = g.xs[std::size_t(col)], y = g.ys[std::size_t(row)];
            C.Rectangle(x - rX, y - rY, x + rX, y + rY);
            C.TextCentered(x - rX, y - rY, x + rX, y + rY, PercentText(v, ValMax));
        }
}

void drawIso(const TSample& s, const SampleDrawContext& sdc) {
    const TPalette& pal = CurrentPalette();
    Canvas& C = canvasOf(sdc);
    Canvas::StateGuard keep(C);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(12);
    C.Font = font;
    C.FontColor = ColorToRgb(pal.Colors[clColorText]);
    C.TextBackground.reset();

    const std::vector<std::uint8_t> cells = ownCells(s);
    std::vector<std::uint8_t> levels(cells.size(), 0);
    // Must come before the outline: it writes every cell of levels and would erase marks already
    // placed.
    AffectPressions(cells.data(), levels.data(), int(cells.size()));
    if (swBordsIso) {
        // Each half gets its own outline, so the inner edges are marked as well. With 48 columns
        // the calls cover 1 to 24 and 24 to 48. With a single column, half is 0: the first call
        // does nothing and the second starts at 1.
        const std::uint16_t half = std::uint16_t(s.NbrCptX / 2);
        RecupContour(cells.data(), levels.data(), 1, 1, s.NbrCptY, half, s.NbrCptX);
        RecupContour(cells.data(), levels.data(), 1, std::max<std::uint16_t>(half, 1), s.NbrCptY, s.NbrCptX,
                     s.NbrCptX);
    }
    fillBackground(C, sdc, pal);
    const Grid g = gridOf(sdc, s.NbrCptX, s.NbrCptY);
    const int rX = bigRadius(g.Tx, sdc.coeffZoom, 0), rY = bigRadius(g.Ty, sdc.coeffZoom, 0);
    C.Brush.Style = BrushStyle::Solid;
    C.Pen = CanvasPen{0, 1, PenStyle::Solid};
    for (int row = s.NbrCptY - 1; row >= 0; --row)
        for (int col = 0; col < s.NbrCptX; ++col) {
            const std::uint8_t l = levels[std::size_t(col) + std::size_t(row) * s.NbrCptX];
            // Relies on the outline and the three iso colours having consecutive indices in that
            // order; level 0 falls outside and stays background.
            if (l < clColorBord || l > clColorISO3) continue;
            const QRgb color = ColorToRgb(pal.Colors[l]);
            C.Brush.Color = color;
            C.Pen.Color = color;
            const int x = g.xs[std::size_t(col)], y = g.ys[std::size_t(row)];
            // An outline mark has replaced the cell's iso level, so the cell gets a small dot and
            // neither a disc nor a number.
            if (l == clColorBord) {
                C.Ellipse(x - 1, y - 1, x + 1, y + 1);
                continue;
            }
            if (swCaptIso) C.Ellipse(x - rX, y - rY, x + rX, y + rY);
            // Levels 104 to 106 are shown as 1 to 3, with 1 for the highest pressure.
            if (swTexteIso)
                C.TextCentered(x - rX, y - rY, x + rX, y + rY, QString::number(l - clColorISO1 + 1));
        }
}

} // namespace

void TSample::Draw(const SampleDrawContext& sdc, TDrawModes DrawMode, bool modeTransparent) const {
    if (NbrCptX == 0 || NbrCptY == 0)
        throw DrawError(TModelTx::tr("TSample.Draw : une dimension est 0").toStdString());
    switch (DrawMode) {
    case DrawModePCT:
        drawPercent(*this, sdc);
        break;
    case DrawModeGray: {
        // drawNormal reads swGlob to choose the grey palette, so it is set first. It keeps this
        // value after the drawing, and the normal mode sets it back to false itself.
        swGlob = true;
        const std::uint8_t keepRes = DrawRes;
        drawNormal(*this, sdc, modeTransparent);
        DrawRes = keepRes;
        break;
    }
    case DrawModeNormal:
        swGlob = false;
        drawNormal(*this, sdc, modeTransparent);
        break;
    case DrawModeTrace: {
        // With discs and numbers off and outlines on, drawIso paints the contour alone. swCaptIso
        // is not restored, since both iso modes set it before drawing.
        swCaptIso = false;
        const bool keepBords = swBordsIso, keepTexte = swTexteIso;
        swBordsIso = true;
        swTexteIso = false;
        try {
            drawIso(*this, sdc);
        } catch (...) {
            swBordsIso = keepBords;
            swTexteIso = keepTexte;
            throw;
        }
        swBordsIso = keepBords;
        swTexteIso = keepTexte;
        break;
    }
    case DrawModeISO:
        swCaptIso = true;
        drawIso(*this, sdc);
        break;
    default:
        throw DrawError(TModelTx::tr("TSample.Draw : mode de dessin non défini").toStdString());
    }
}

// Colours depend on leMax rather than on this image's maximum. The paint loop does not test
// CurFilter; it acts only through SmoothedCells when smoothing is on.
void TSample::DrawDynamicView(const SampleDrawContext& sdc, TDrawModes DrawMode, int leMax) const {
    const TPalette& pal = CurrentPalette();
    Canvas& C = canvasOf(sdc);
    Canvas::StateGuard keep(C);
    const auto classes = pal.ClassColors(DrawMode);
    fillBackground(C, sdc, pal);
    C.Pen = CanvasPen{ColorToRgb(pal.Colors[clColorText]), 1, PenStyle::Solid};
    // A recording without any loaded frame has a highest value of 0: its map stays empty.
    if (leMax <= 0 || NbrCptX == 0 || NbrCptY == 0) return;
    const PaintedCells p = SmoothedCells(*this);
    const Grid g = gridOf(sdc, p.nx, p.ny);
    const int m = DrawRes == 8 ? 1 : 0;
    const int rX = bigRadius(g.Tx, sdc.coeffZoom, m), rY = bigRadius(g.Ty, sdc.coeffZoom, m);
    // Class of each value, -1 for values not drawn.
    std::array<int, 256> classOf{};
    // Values up to 3 % are not drawn, the rest go to the nearest ten percent, capped at class 9.
    // With leMax = 200, value 6 is 3 % and skipped, 50 is 25 % and rounds half to even to class 2,
    // and 200 would be class 10 but is capped at 9.
    for (int v = 0; v < 256; ++v) {
        const std::int64_t pc = vantri::RoundHalfEven(double(v) * 100.0 / leMax);
        classOf[std::size_t(v)] =
            pc > 3 ? int(std::clamp<std::int64_t>(vantri::RoundHalfEven(double(pc) / 10.0), 0, 9)) : -1;
    }
    C.Brush.Style = BrushStyle::Solid;
    int previous = -1;
    for (int row = 0; row < p.ny; ++row) {
        const std::uint8_t* line = p.cells.data() + std::size_t(row) * p.nx;
        const int y = g.ys[std::size_t(row)];
        for (int col = 0; col < p.nx; ++col) {
            const int k = classOf[line[col]];
            if (k < 0) continue;
            if (k != previous) {
                C.Brush.Color = C.Pen.Color = ColorToRgb(classes[std::size_t(k)]);
                previous = k;
            }
            const int x = g.xs[std::size_t(col)];
            if (swCarre)
                C.Rectangle(x - rX, y - rY, x + rX + 1, y + rY + 1);
            else
                C.Ellipse(x - rX, y - rY, x + rX + 1, y + rY + 1);
        }
    }
}

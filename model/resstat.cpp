/*
 * Works out the static results of one pressure image and paints them over its picture. Create
 * stores the image's address with the left, right and total centres of pressure and, unless the
 * call is partial, builds the zone object and the foot types. ComputeBessou turns the zone's
 * tangents and points into lines, crossings and millimetre distances, BessouTexts turns those
 * distances into placed labels, and DrawBessou paints both. Geometry stays in sensor cells until
 * it is mapped to pixels for drawing. The image is only referenced, so it must outlive any later
 * ComputeBessou or DrawBessou.
 */
#include "model/resstat.h"

#include "model/bounded.h"
#include "model/canvas.h"
#include "model/cushion.h"
#include "model/drawcontext.h"
#include "model/helpers.h"
#include "model/overlays.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

// Throws DrawError when the context carries no canvas, so the drawing methods can use the
// reference without testing it.
Canvas& statCanvas(const SampleDrawContext& sdc) {
    if (!sdc.C) throw DrawError(TResStatTx::tr("Le contexte de dessin n'a pas de support").toStdString());
    return *sdc.C;
}

// Distance in millimetres between two sensor points of an image of that pitch.
double distanceMm(const TSample& s, TPointF p, TPointF q) {
    // Each axis is scaled by its own pitch before the hypotenuse is taken, so cells need not be
    // square. With 8 mm pitches, 3 columns and 4 rows apart give 24 and 32 mm, hence 40 mm.
    return std::hypot((double(p.X) - q.X) * s.DimCptX, (double(p.Y) - q.Y) * s.DimCptY);
}

TLineEq lineThrough(TPointF p, TPointF q) {
    TLineEq l;
    CalcEquationDroite(p, q, l.a, l.b);
    return l;
}

// Pixel of a sensor coordinate as the drawing context maps it, in double so that points of
// steep lines far outside the picture keep their place.
double pixelOf(float v, float t, int offset, std::int32_t zoom) {
    // Coordinate 0 maps to pixel 0 whatever the offset and zoom. Any other value goes to the
    // middle of its cell: v = 10, t = 8, offset 20 and zoom 150 give (80 + 4 - 20) * 1.5 = 96.
    if (v == 0.0f) return 0;
    return std::nearbyint((double(v) * t + double(t) / 2.0 - offset) * zoom / 100.0);
}

// Draws the segment between two sensor points. Segments whose pixels lie far outside the
// picture (the tangents of a foot are nearly vertical lines) are first cut to the picture
// with a margin; the others are drawn exactly as given.
void sensorLine(Canvas& C, const SampleDrawContext& sdc, float x0, float y0, float x1, float y1) {
    double X0 = pixelOf(x0, sdc.TailleX, sdc.Offset.x(), sdc.coeffZoom);
    double Y0 = pixelOf(y0, sdc.TailleY, sdc.Offset.y(), sdc.coeffZoom);
    double X1 = pixelOf(x1, sdc.TailleX, sdc.Offset.x(), sdc.coeffZoom);
    double Y1 = pixelOf(y1, sdc.TailleY, sdc.Offset.y(), sdc.coeffZoom);
    // An infinite or undefined coordinate has no pixel and could not be converted to int below, so
    // the segment is dropped.
    if (!std::isfinite(X0) || !std::isfinite(Y0) || !std::isfinite(X1) || !std::isfinite(Y1)) return;
    constexpr double kExact = 1 << 16;
    if (std::max({std::fabs(X0), std::fabs(Y0), std::fabs(X1), std::fabs(Y1)}) > kExact) {
        // Liang-Barsky clipping to the picture and a margin of 16 pixels.
        const double m = 16;
        const double lo[2] = {-m, -m};
        const double hi[2] = {sdc.DispSize.width() + m, sdc.DispSize.height() + m};
        const double p0[2] = {X0, Y0}, d[2] = {X1 - X0, Y1 - Y0};
        double t0 = 0, t1 = 1;
        // Each axis narrows t0 .. t1, the part of the segment still inside. For a picture 400
        // pixels high and a vertical segment from Y = -100000 to 100000, t runs from 0.49992 to
        // 0.50208, which leaves Y = -16 to 416.
        for (int k = 0; k < 2; ++k) {
            // A segment that does not move along this axis is either wholly outside the band or
            // not limited by it; handling it here also avoids dividing by zero.
            if (d[k] == 0) {
                if (p0[k] < lo[k] || p0[k] > hi[k]) return;
                continue;
            }
            double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
            // A segment running towards smaller coordinates meets the upper bound first, so the
            // two parameters are put in order.
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return;
        }
        // The far end is computed first because both ends are measured from X0 and Y0, which the
        // next lines overwrite.
        X1 = std::nearbyint(X0 + t1 * d[0]);
        Y1 = std::nearbyint(Y0 + t1 * d[1]);
        X0 = std::nearbyint(X0 + t0 * d[0]);
        Y0 = std::nearbyint(Y0 + t0 * d[1]);
    }
    C.MoveTo(int(X0), int(Y0));
    C.LineTo(int(X1), int(Y1));
}

void sensorLine(Canvas& C, const SampleDrawContext& sdc, TPointF p, TPointF q) {
    sensorLine(C, sdc, p.X, p.Y, q.X, q.Y);
}

// The line y = a.x + b over the columns from x0 to x1 (each shifted by `shift` columns), its
// rows rounded.
void drawLineEq(Canvas& C, const SampleDrawContext& sdc, TLineEq l, int x0, int x1, int shift) {
    // Rows are taken at the unshifted columns, so the shift moves the line sideways without
    // changing its slope. With a = 0.5, b = 2, columns 0 to 60 and shift 1, it runs from (1, 2) to
    // (61, 32).
    const double y0 = vantri::RoundToInt(double(l.a) * x0 + l.b);
    const double y1 = vantri::RoundToInt(double(l.a) * x1 + l.b);
    sensorLine(C, sdc, float(x0 + shift), float(y0), float(x1 + shift), float(y1));
}

QString lengthText(const QString& label, double mm) {
    return label + QStringLiteral("=") + FormatValue(QStringLiteral("%2.1f"), mm * CoeffPathLen) +
           QStringLiteral(" ") + Msg_UnitPathLen;
}

} // namespace

TResStat::TResStat(const TSample& S, bool Partial) {
    Create(S, Partial);
}

// A partial call renews only the image and the three centres; the zone object and the foot types
// keep what an earlier full call left. Until a full call has been made, ComputeBessou returns
// nothing.
void TResStat::Create(const TSample& S, bool Partial) {
    RefSample = &S;
    CdPLeft = S.CalculeCdp(tfLeft);
    CdPRight = S.CalculeCdp(tfRight);
    CdPTotal = S.CalculeCdp(tfTwice);
    if (Partial) return;
    // The old zone object is released before the new one is built, so if construction throws, none
    // is left over from the previous image.
    ResBessou.reset();
    ResBessou = std::make_unique<TResZone>(S, tfTwice);
    ResBessou->TreatBessou();
    TCushion cushion(S, 42);
    float ratioLeft = 0, ratioRight = 0;
    const std::uint16_t lr = cushion.GetTypeArchFromStatic(ratioLeft, ratioRight);
    // One code from the cushion serves all three lookups. The mask keeps the low seven bits of
    // each answer, so 0x83 would be stored as 0x03.
    TypePied = TCushion::GetGlobalArchRecomandation(lr) & 0x7F;
    TypePiedLeft = TCushion::GetFootArchRecomandation(tfLeft, lr) & 0x7F;
    TypePiedRight = TCushion::GetFootArchRecomandation(tfRight, lr) & 0x7F;
}

void TResStat::DrawCdP(const SampleDrawContext& sdc, bool DrawLine) const {
    const TPalette& pal = CurrentPalette();
    Canvas& C = statCanvas(sdc);
    Canvas::StateGuard keep(C);
    // A white background is what selects the printing icon, so any palette with that background
    // gets it.
    const bool printing = pal.Colors[clColorBack] == clWhiteColor;
    const QImage icon =
        LoadPepite(printing ? QStringLiteral("ICO_CG_PRINT.ico") : QStringLiteral("ICO_CG.ico"));
    C.Pen = CanvasPen{ColorToRgb(pal.Colors[clColorLine]), 1, PenStyle::Solid};
    // A centre whose row is not above 0 counts as absent and gets no icon; the joining line below
    // needs both feet present.
    for (const TPointF p : {CdPLeft, CdPRight, CdPTotal})
        if (p.Y > 0) C.Draw(sdc.ScaleX(p.X) - 5, sdc.ScaleY(p.Y) - 5, icon);
    if (DrawLine && CdPLeft.Y > 0 && CdPRight.Y > 0) {
        C.MoveTo(sdc.ScaleX(CdPLeft.X), sdc.ScaleY(CdPLeft.Y));
        C.LineTo(sdc.ScaleX(CdPRight.X), sdc.ScaleY(CdPRight.Y));
    }
}

// Points 1 and 3 belong to the left foot, 2 and 4 to the right. Lines and points are in sensor
// cells, the distances in millimetres.
std::optional<TBessouConstruction> TResStat::ComputeBessou(TLineMode typeLine) const {
    if (!ResBessou || !RefSample) return std::nullopt;
    const TResZone& z = *ResBessou;
    const TSample& s = *RefSample;
    TBessouConstruction b;
    TPointF foot;
    float aPerp = 0, bPerp = 0;

    b.TL = lineThrough(z.xyTgInterne[1], z.xyTgInterne[3]);
    // Only the foot of the perpendicular is wanted here; its slope and intercept go to scratch
    // variables that are overwritten for the right side.
    CalcEquationDroiteOrtho(b.TL.a, b.TL.b, CdPLeft, aPerp, bPerp, b.FootLeft);
    b.dLeft = distanceMm(s, CdPLeft, b.FootLeft);
    b.TR = lineThrough(z.xyTgInterne[2], z.xyTgInterne[4]);
    CalcEquationDroiteOrtho(b.TR.a, b.TR.b, CdPRight, aPerp, bPerp, b.FootRight);
    b.dRight = distanceMm(s, CdPRight, b.FootRight);
    CalcAngle(b.TR.a, b.TL.a, b.Angle);
    b.EL = lineThrough(z.xyTgExterne[1], z.xyTgExterne[3]);
    b.ER = lineThrough(z.xyTgExterne[2], z.xyTgExterne[4]);

    // The search goes up from the last row and keeps the lower edge of the first row CheckRow
    // accepts, or 0 if there is none. If that row is 50, HeelRow is 51; with the total centre at
    // row 30.5 and an 8 mm pitch, dHeel is 20.5 * 8 = 164 mm.
    b.HeelRow = 0;
    for (int row = s.NbrCptY - 1; row >= 0; --row)
        if (s.CheckRow(tfTwice, std::uint16_t(row))) {
            b.HeelRow = row + 1;
            break;
        }
    b.dHeel = (b.HeelRow - double(CdPTotal.Y)) * s.DimCptY;

    for (int k = 1; k <= 4; ++k)
        b.P[k] = typeLine == tcCdp ? z.xyQuadrant[k] : z.xyMax[k];
    b.AL = lineThrough(b.P[1], b.P[3]);
    b.AR = lineThrough(b.P[2], b.P[4]);
    // The crossings keep their last value when a perpendicular runs parallel to a tangent.
    TPointF I, E;
    auto cross = [&](int k, TLineEq axis, TLineEq inner, TLineEq outer) {
        float a = 0, c = 0;
        CalcEquationDroiteOrtho(axis.a, axis.b, b.P[k], a, c, foot);
        CalcPointIntersection(a, c, inner.a, inner.b, I);
        CalcPointIntersection(a, c, outer.a, outer.b, E);
        b.I[k] = I;
        b.E[k] = E;
        b.dI[k] = distanceMm(s, b.P[k], I);
        b.dE[k] = distanceMm(s, b.P[k], E);
    };
    // The order of these calls decides which value is reused: point 3 falls back on point 1, and
    // point 4 on point 2, of the same foot.
    cross(1, b.AL, b.TL, b.EL);
    cross(3, b.AL, b.TL, b.EL);
    cross(2, b.AR, b.TR, b.ER);
    cross(4, b.AR, b.TR, b.ER);
    return b;
}

// The position of each entry is a contract with DrawBessou, which paints the texts by index from 0
// to 11; reordering the list would put labels out of step with their lines.
std::vector<TPlacedText> TResStat::BessouTexts(const TBessouConstruction& b, int W, int H) {
    const QString G = TResStatTx::tr("G"), D = TResStatTx::tr("D");
    const int h = myCharHeight;
    // Rows are counted upwards from the bottom in character heights. In the numbered labels, odd
    // numbers are distances to the inner tangent and even ones to the outer: 1 and 2 for the front
    // pair of indices (points 1 and 2), 3 and 4 for points 3 and 4.
    return {
        {QPoint(10, H - 8 * h), lengthText(QStringLiteral("d") + G, b.dLeft)},
        {QPoint(W - 90, H - 8 * h), lengthText(QStringLiteral("d") + D, b.dRight)},
        {QPoint(W - 90, H - 12 * h), TResStatTx::tr("Angle") + QStringLiteral("=") +
                                         FormatValue(QStringLiteral("%2.1f"), b.Angle) +
                                         QString::fromUtf8(" °")},
        {QPoint(W - 90, H - 11 * h), lengthText(QStringLiteral("d"), b.dHeel)},
        {QPoint(10, H - 7 * h), lengthText(G + QStringLiteral("1"), b.dI[1])},
        {QPoint(10, H - 6 * h), lengthText(G + QStringLiteral("2"), b.dE[1])},
        {QPoint(10, H - 5 * h), lengthText(G + QStringLiteral("3"), b.dI[3])},
        {QPoint(10, H - 4 * h), lengthText(G + QStringLiteral("4"), b.dE[3])},
        {QPoint(W - 90, H - 7 * h), lengthText(D + QStringLiteral("1"), b.dI[2])},
        {QPoint(W - 90, H - 6 * h), lengthText(D + QStringLiteral("2"), b.dE[2])},
        {QPoint(W - 90, H - 5 * h), lengthText(D + QStringLiteral("3"), b.dI[4])},
        {QPoint(W - 90, H - 4 * h), lengthText(D + QStringLiteral("4"), b.dE[4])},
    };
}

void TResStat::DrawBessou(const SampleDrawContext& sdc, TLineMode typeLine) const {
    const std::optional<TBessouConstruction> built = ComputeBessou(typeLine);
    // Without a construction nothing is painted, and the canvas is not even asked for, so a
    // context lacking one does not throw here.
    if (!built) return;
    const TBessouConstruction& b = *built;
    const TPalette& pal = CurrentPalette();
    Canvas& C = statCanvas(sdc);
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{ColorToRgb(pal.Colors[clColorLine]), 1, PenStyle::Solid};
    C.TextBackground = ColorToRgb(pal.Colors[clColorBack]);
    C.FontColor = ColorToRgb(pal.Colors[clColorText]);

    const std::vector<TPlacedText> texts = BessouTexts(b, sdc.DispSize.width(), sdc.DispSize.height());
    auto text = [&](std::size_t k) { C.TextOut(texts[k].at.x(), texts[k].at.y(), texts[k].text); };

    // Lines run over the image's columns (its last three left out) and the picture clips them.
    const int last = RefSample->NbrCptX - 3;
    // The left inner and right outer tangents are drawn one column to the right. Segments ending
    // on them add 1 to that end's X to meet the drawn line; ends on the other two tangents are
    // left as computed.
    drawLineEq(C, sdc, b.TL, 0, last, 1);
    sensorLine(C, sdc, CdPLeft, TPointF{b.FootLeft.X + 1, b.FootLeft.Y});
    text(0);
    drawLineEq(C, sdc, b.TR, 0, last, 0);
    sensorLine(C, sdc, CdPRight, b.FootRight);
    text(1);
    text(2);
    drawLineEq(C, sdc, b.EL, 0, last, 0);
    drawLineEq(C, sdc, b.ER, 0, last, 1);
    sensorLine(C, sdc, CdPTotal, TPointF{CdPTotal.X, float(b.HeelRow)});
    text(3);

    const bool printing = pal.Colors[clColorBack] == clWhiteColor;
    const QString iconName =
        typeLine == tcCdp ? (printing ? QStringLiteral("ICO_CG_PRINT.ico") : QStringLiteral("ICO_CG.ico"))
                          : (printing ? QStringLiteral("ICO_MAX_PRINT.ico") : QStringLiteral("ICO_MAX.ico"));
    const QImage icon = LoadPepite(iconName);
    for (int k = 1; k <= 4; ++k)
        C.Draw(sdc.ScaleX(b.P[k].X), sdc.ScaleY(b.P[k].Y), icon);

    drawLineEq(C, sdc, b.AL, 3, last, 0);
    sensorLine(C, sdc, b.E[1], TPointF{b.I[1].X + 1, b.I[1].Y});
    text(4);
    text(5);
    sensorLine(C, sdc, b.E[3], TPointF{b.I[3].X + 1, b.I[3].Y});
    text(6);
    text(7);
    drawLineEq(C, sdc, b.AR, 3, last, 0);
    sensorLine(C, sdc, TPointF{b.E[2].X + 1, b.E[2].Y}, b.I[2]);
    text(8);
    text(9);
    sensorLine(C, sdc, TPointF{b.E[4].X + 1, b.E[4].Y}, b.I[4]);
    text(10);
    text(11);
}

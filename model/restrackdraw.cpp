// Drawings of the walkway results: footprint rectangles, step and stride constructions,
// trajectories and the timing chart.
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/helpers.h"
#include "model/restrack.h"
#include "model/rounding.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

QString trackMsText(double ms) {
    return QStringLiteral("%1 ms").arg(vantri::RoundHalfEven(ms));
}

} // namespace

// Traces startFoot, endFoot, topFoot and bottomFoot, not rectFoot, so the outline sits on the
// footprint itself without MARGE. The closed path of four lines leaves the pressure image inside
// visible.
void TResTrack::DrawRect(const SampleDrawContext& sdc) const {
    if (!sdc.C) return;
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{ColorToRgb(clTrackOrange), 2, PenStyle::Solid};
    for (int i = 0; i < nbFullFeet; ++i) {
        const std::size_t u = std::size_t(i);
        const int x1 = sdc.ScaleX(float(startFoot[u])), x2 = sdc.ScaleX(float(endFoot[u]));
        const int y1 = sdc.ScaleY(float(topFoot[u])), y2 = sdc.ScaleY(float(bottomFoot[u]));
        C.MoveTo(x1, y1);
        C.LineTo(x2, y1);
        C.LineTo(x2, y2);
        C.LineTo(x1, y2);
        C.LineTo(x1, y1);
    }
}

// Works in three passes over the footprints: dotted column lines at both ends, then step and
// stride arrows, then the progression angles. The angles are measured afresh through CalcAngle2 on
// each drawing.
void TResTrack::DrawCalculs(const SampleDrawContext& sdc, int /*NoSample*/, const QString& msgUnit,
                            int /*zeCharset*/) const {
    if (!sdc.C) return;
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    const int H = sdc.DispSize.height();
    const QRgb orange = ColorToRgb(clTrackOrange);

    C.Pen = CanvasPen{orange, 1, PenStyle::Dot};
    for (int i = 0; i < nbFullFeet; ++i)
        for (const int col : {startFoot[std::size_t(i)], endFoot[std::size_t(i)]}) {
            const int x = sdc.ScaleX(float(col));
            C.MoveTo(x, 0);
            C.LineTo(x, H);
        }

    C.Pen = CanvasPen{orange, 2, PenStyle::Solid};
    // Expects x1 to the left of x2: the heads at both ends are drawn 8 pixels inwards from the
    // tips.
    const auto arrow = [&C](int x1, int y, int x2, const QString& label) {
        C.MoveTo(x1, y);
        C.LineTo(x2, y);
        C.MoveTo(x1 + 8, y - 5);
        C.LineTo(x1, y);
        C.LineTo(x1 + 8, y + 5);
        C.MoveTo(x2 - 8, y - 5);
        C.LineTo(x2, y);
        C.LineTo(x2 - 8, y + 5);
        C.TextOut(x1 + 15, y - 18, label);
    };
    // Turns column differences into lengths: starts at columns 10 and 70 with a pitch of 8 give
    // 480. msgUnit is only printed, with no conversion, so it must name the unit of DimCptX.
    const double pitch = RefMax->DimCptX;
    // Only even footprints open a pair. With four footprints, i = 0 draws step 0-1 and stride 0-2,
    // and i = 2 draws step 2-3 but no stride, as footprint 4 does not exist.
    for (int i = 0; i < nbFullFeet; i += 2) {
        if (i + 1 >= nbFullFeet) continue;
        const std::size_t u = std::size_t(i);
        int y = firstFoot == tfRight ? 30 : H / 2 + 20;
        arrow(sdc.ScaleX(float(startFoot[u])), y, sdc.ScaleX(float(startFoot[u + 1])),
              QString::asprintf("%s : %3.0f %s", qUtf8Printable(TResTrackTx::tr("Longueur du Pas")),
                                (startFoot[u + 1] - startFoot[u]) * pitch, qUtf8Printable(msgUnit)));
        if (i + 2 < nbFullFeet) {
            // A label starts 18 pixels above its arrow, so the stride's label begins 7 pixels
            // below the step arrow, clear of its heads, which reach 5 pixels down.
            y += 25;
            arrow(sdc.ScaleX(float(startFoot[u])), y, sdc.ScaleX(float(startFoot[u + 2])),
                  QString::asprintf("%s : %3.0f %s", qUtf8Printable(TResTrackTx::tr("Longueur du Cycle")),
                                    (startFoot[u + 2] - startFoot[u]) * pitch, qUtf8Printable(msgUnit)));
        }
    }

    for (int i = 0; i < nbFullFeet; ++i) {
        float a = 0, alpha = 0, b = 0;
        // On failure the outputs keep their zeros, which would draw a false line along row 0, so
        // the footprint is skipped.
        if (CalcAngle2(i, a, alpha, b) != 1) continue;
        // Row of the measured line at column x: with a = 0.5 and b = 10, column 20 gives row 20.
        // Both ends are taken 3 cells outside the footprint.
        const auto rowAt = [&](int x) { return int(vantri::RoundHalfEven(double(x) * a + b)); };
        const int xa = startFoot[std::size_t(i)] - 3, xb = endFoot[std::size_t(i)] + 3;
        const int ya = rowAt(xa), yb = rowAt(xb);
        C.MoveTo(sdc.ScaleX(float(xa)), sdc.ScaleY(float(ya)));
        C.LineTo(sdc.ScaleX(float(xb)), sdc.ScaleY(float(yb)));
        // Level line at mid-height over the same columns: the direction of walking, against which
        // the angle is read.
        C.MoveTo(sdc.ScaleX(float(xa)), H / 2);
        C.LineTo(sdc.ScaleX(float(xb)), H / 2);
        C.TextOut(sdc.ScaleX(float(xa)) + 4, H / 2 - 18,
                  TResTrackTx::tr("Angle") + QStringLiteral(" : ") +
                      FormatValue(QStringLiteral("%3.1f"), alpha) + QChar(0x00B0));
    }
}

void TResTrack::DrawLine(const SampleDrawContext& sdc, int NoSample, bool drawMark, std::uint32_t theColor,
                         TLineMode typeLine) const {
    const int count = FrameCount();
    // n counts the frames shown and never exceeds the recording; a path needs at least two.
    const int n = std::min(NoSample, count);
    if (!sdc.C || n < 2) return;
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    if (typeLine != tcCdp) {
        DrawPointPath(sdc, MaxTotal, n, ColorToRgb(theColor), drawMark ? PathMark::Vertical : PathMark::None);
        return;
    }
    // The centre of pressure is a footprint's: the whole walkway's centre would cross the floor
    // from one footprint's toes to the next heel while both feet are down. Each footprint's
    // path up to the frame shown, in the line's colour with its marks, then wider in red.
    for (int j = 0; j < nbFullFeet && std::size_t(j) < CdPFoot.size(); ++j) {
        const int s0 = startImg[std::size_t(j)], e0 = endImg[std::size_t(j)];
        // Leaves out footprints with unset frames and those whose contact has not begun within the
        // n frames shown.
        if (s0 < 0 || e0 < 0 || n <= s0) continue;
        const std::vector<TPointF>& path = CdPFoot[std::size_t(j)];
        // Entry 0 of the path is frame s0 and e0 is already past the contact: for a contact from
        // 40 to 70 with 55 frames shown, 15 points are drawn.
        DrawPointPath(sdc, path, std::min(n, e0) - s0, ColorToRgb(theColor),
                      drawMark ? PathMark::Vertical : PathMark::None);
    }
    const QRgb red = ColorToRgb(clTrackLeft);
    C.Pen = CanvasPen{red, 2, PenStyle::Solid};
    for (int j = 0; j < nbFullFeet && std::size_t(j) < CdPFoot.size(); ++j) {
        const int s0 = startImg[std::size_t(j)], e0 = endImg[std::size_t(j)];
        if (s0 < 0 || e0 < 0) continue;
        int s, t;
        if (NoSample < s0) {
            s = 0;
            t = 1;
        } else if (NoSample > e0) {
            // The contact is over, so the whole path is run through. The loop below includes t,
            // one index past a path of e0 - s0 points; its size check stops that.
            s = s0;
            t = e0;
        } else {
            s = s0;
            t = NoSample;
        }
        if (t <= s) continue;
        const std::vector<TPointF>& path = CdPFoot[std::size_t(j)];
        bool first = true;
        for (int k = s; k <= t; ++k) {
            if (k == count || std::size_t(k - s) >= path.size()) continue;
            // Skipping leaves first unchanged, so the line runs straight from the last drawn point
            // to the next one with load.
            if (!HasCdp(path[std::size_t(k - s)])) continue; // a frame without load there
            const QPoint p = sdc.Scale(path[std::size_t(k - s)]);
            if (p.x() == 0 && p.y() == 0) continue;
            if (first) {
                C.MoveTo(p.x(), p.y());
                // MoveTo alone draws no line, so this pixel marks a path that has just one point
                // to show.
                C.SetPixel(p.x(), p.y(), red);
                first = false;
            } else {
                C.LineTo(p.x(), p.y());
            }
        }
    }
}

void TResTrack::DrawTime(Canvas& C, const TRect& re, int /*zeCharset*/, std::uint32_t backColor) const {
    Canvas::StateGuard keep(C);
    const int W = re.Right - re.Left, H = re.Bottom - re.Top;
    const int N = FrameCount();
    const std::uint16_t freq = frames->FrameRate();
    // Frame to pixel: with W = 600 and N = 200, frame 50 lies at x = 150. An empty recording puts
    // everything at 0 instead of dividing by zero.
    const auto xOf = [&](int f) { return N > 0 ? int(vantri::RoundHalfEven(double(f) * W / N)) : 0; };
    const auto top = [](int row) { return DEB_GRAPH + row * (HAUT_BAR + INTER_BAR); };
    // The parameter hides the member frames, which is why the rate is read into freq beforehand.
    // 30 frames at 100 per second give 300 ms; a rate of 0 gives no figure.
    const auto duration = [&](int frames) {
        return freq == 0 ? QStringLiteral(".. ms") : trackMsText(double(frames) * 1000.0 / freq);
    };
    const auto bar = [&](int row, int f1, int f2, std::uint32_t colour, const QString& label) {
        const int x1 = xOf(f1), x2 = xOf(f2);
        C.Brush = CanvasBrush{ColorToRgb(colour), BrushStyle::Solid};
        C.FillRect(x1, top(row), x2, top(row) + HAUT_BAR);
        // The text starts 10 pixels left of the bar's middle: a bar from 100 to 180 puts it at
        // 130.
        const int tx = x1 + (x2 - x1) / 2 - 10;
        if (tx > MIN_TEXT) C.TextOut(tx, top(row) + 2, label);
    };

    C.Pen = CanvasPen{ColorToRgb(backColor), 1, PenStyle::Solid};
    C.TextBackground.reset();
    C.FontColor = ColorToRgb(clWhiteColor);
    // The first two footprints decide for the whole chart. endImg is the frame after contact, so
    // equal values mean no flight frame and count as walking. Index 1 is valid even with one
    // footprint, as the arrays hold at least four entries.
    const bool running = endImg[0] < startImg[1];
    QStringList labels{TResTrackTx::tr("Pied gauche"), TResTrackTx::tr("Pied droit")};
    if (running)
        labels << TResTrackTx::tr("Suspension");
    else
        labels << TResTrackTx::tr("Double Appui") << TResTrackTx::tr("Simple Appui");

    C.Brush = CanvasBrush{ColorToRgb(backColor), BrushStyle::Solid};
    C.FillRect(0, 0, W, H);
    C.Brush = CanvasBrush{ColorToRgb(clTrackRow), BrushStyle::Solid};
    // Row backgrounds go first, then the bars, and the names last, so that no bar covers a name.
    for (int r = 0; r < labels.size(); ++r)
        C.FillRect(0, top(r), W, top(r) + HAUT_BAR);

    for (int i = 0; i < nbFullFeet; ++i) {
        const int s = startImg[std::size_t(i)], e = endImg[std::size_t(i)];
        const bool left = GetFootSide(i) == tfLeft;
        bar(left ? 0 : 1, s, e, left ? clTrackLeft : clTrackRight, duration(e - s));
    }
    for (int i = 1; i < nbFullFeet; ++i) {
        // From the landing of footprint i to the lift-off of the one before: landing at 50 and
        // lift-off at 58 give 8 frames of double support. In flight the lift-off comes first, and
        // abs keeps the duration positive.
        const int s = startImg[std::size_t(i)], e = endImg[std::size_t(i) - 1];
        bar(2, s, e, clTrackSupport, duration(std::abs(e - s)));
    }
    // Row 3 exists only for walking. Between the lift-off of footprint i and the landing of i + 2,
    // footprint i + 1 carries alone: 58 to 95 gives 37 frames.
    if (!running)
        for (int i = 0; i + 2 < nbFullFeet; ++i) {
            const int e = endImg[std::size_t(i)], s = startImg[std::size_t(i) + 2];
            bar(3, e, s, clTrackSupport, duration(s - e));
        }
    for (int r = 0; r < labels.size(); ++r)
        C.TextOut(10, top(r) + 1, labels[r]);
}

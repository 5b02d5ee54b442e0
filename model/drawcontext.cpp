/*
 * Converts between sensor cells and picture pixels, and draws a path of points through that
 * conversion. Create works out the pixels per cell once, from the picture size and the reference
 * image. The four scaling methods then hand one axis each to scale or unscale, which undo each
 * other up to rounding, except around the reserved value 0. DrawPointPath passes the points it
 * draws through Scale and does nothing without a canvas.
 */
#include "model/drawcontext.h"

#include "model/canvas.h"

#include "model/rounding.h"

#include "model/sample.h"
#include <algorithm>

SampleDrawContext SampleDrawContext::Create(Canvas* C, QSize DispSize, const TSample* RefSample,
                                            std::int32_t coeffZoom, QPoint Offset) {
    SampleDrawContext sdc;
    if (!RefSample) return sdc;
    sdc.C = C;
    sdc.DispSize = DispSize;
    sdc.Offset = Offset;
    sdc.coeffZoom = coeffZoom;
    // An image without columns gives 0 here instead of a division by zero; unscale tests for that
    // 0 before it divides.
    sdc.TailleX = RefSample->NbrCptX ? float(DispSize.width()) / float(RefSample->NbrCptX) : 0.0f;
    sdc.TailleY = RefSample->NbrCptY ? float(DispSize.height()) / float(RefSample->NbrCptY) : 0.0f;
    return sdc;
}

namespace {

int scale(float v, float t, int offset, std::int32_t zoom) {
    if (v == 0.0f) return 0;
    // Half a cell is added to reach the middle of the cell: cell 10 at 8 pixels per cell, offset
    // 20 and zoom 200 gives (80 + 4 - 20) * 2 = 128, which unscale takes back to 10.
    return int(vantri::RoundHalfEven((double(v) * t + double(t) / 2.0 - offset) * zoom / 100.0));
}

float unscale(int v, float t, int offset, std::int32_t zoom) {
    if (v == 0 || double(zoom) * t == 0.0) return 0.0f;
    return float((double(v) * 100.0 / zoom - double(t) / 2.0 + offset) / t);
}

} // namespace

int SampleDrawContext::ScaleX(float X) const {
    return scale(X, TailleX, Offset.x(), coeffZoom);
}
int SampleDrawContext::ScaleY(float Y) const {
    return scale(Y, TailleY, Offset.y(), coeffZoom);
}
float SampleDrawContext::UnScaleX(int X) const {
    return unscale(X, TailleX, Offset.x(), coeffZoom);
}
float SampleDrawContext::UnScaleY(int Y) const {
    return unscale(Y, TailleY, Offset.y(), coeffZoom);
}

void DrawPointPath(const SampleDrawContext& sdc, const std::vector<TPointF>& pts, int n, QRgb colour,
                   PathMark mark) {
    if (!sdc.C || pts.empty()) return;
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{colour, 1, PenStyle::Solid};
    n = std::min(n, int(pts.size()));
    // The path starts at the first frame with a centre: a frame without load (before the
    // foot lands) has no point, so nothing is drawn from the picture's corner.
    int first = 0;
    // Stopping at n - 1 keeps the index inside the path when no point has a centre; the test after
    // the loop then leaves.
    while (first < n - 1 && !HasCdp(pts[std::size_t(first)]))
        ++first;
    if (!HasCdp(pts[std::size_t(first)])) return;
    const QPoint p0 = sdc.Scale(pts[std::size_t(first)]);
    C.MoveTo(p0.x(), p0.y());
    C.SetPixel(p0.x(), p0.y(), colour);
    for (int i = first + 1; i < n; ++i) {
        if (!HasCdp(pts[std::size_t(i)])) continue;
        const QPoint p = sdc.Scale(pts[std::size_t(i)]);
        if (p.x() == 0 && p.y() == 0) continue;
        C.LineTo(p.x(), p.y());
        if (mark == PathMark::Horizontal) {
            C.MoveTo(p.x() - 3, p.y());
            C.LineTo(p.x() + 4, p.y()); // the line leaves out its last pixel: 7 pixels
            // Back to the point, so that the next segment starts from the path and not from the
            // end of the tick.
            C.MoveTo(p.x(), p.y());
        } else if (mark == PathMark::Vertical) {
            C.MoveTo(p.x(), p.y() - 3);
            C.LineTo(p.x(), p.y() + 3);
            C.MoveTo(p.x(), p.y());
        }
    }
}

/*
 * Turns a dynamic measurement, a walkway recording or pairs of captures into square frames with a
 * centre-of-pressure path and optional background images, then tells which backgrounds belong to a
 * frame and draws the path. Each builder takes the square's side and pitch from a reference image,
 * adds the frames, fixes NbImages and only then computes the centres, which are read from the
 * finished frames. ButterflyBackground relies on the order in which the builders fill Glob,
 * FootImages and EndImgAcq, so they must change together.
 */
#include "model/butterfly.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/restrack.h"

#include <algorithm>

namespace {

// A V x V frame with the given pitch holding the first V x V cells of src.
std::unique_ptr<TSample> Square(const TSample& src, int V, float dimX, float dimY) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(V), std::uint16_t(V), dimX, dimY);
    const int w = std::min<int>(V, src.NbrCptX), h = std::min<int>(V, src.NbrCptY);
    // The strides differ: row y starts at y * V in the square but at y * NbrCptX in the source.
    // With V = 64, a source of 100 columns loses columns 64 to 99.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->Buffer[std::size_t(x + y * V)] = src.Buffer[std::size_t(x + y * src.NbrCptX)];
    return s;
}

std::unique_ptr<TSample> MovedSquare(const TSample& src, int V, float dimX, float dimY, TDir dir,
                                     int quarter) {
    // The crop comes before the move, so only cells within the first V columns take part in it.
    auto s = Square(src, V, dimX, dimY);
    if (quarter > 0) s->Move(dir, quarter);
    return s;
}

std::unique_ptr<TSample> EmptySquare(int V, float dimX, float dimY) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(V), std::uint16_t(V), dimX, dimY);
    return s;
}

void ComputeCdP(TButterfly& b, int frames) {
    // Cleared first, so a second call replaces the path instead of extending it.
    b.CdP.clear();
    for (int i = 0; i < frames && i < b.Frames.Count(); ++i)
        b.CdP.push_back(b.Frames[i].CalculeCdp(tfTwice));
}

// Sizes the butterfly can hold: a square side within the turning routines' limit.
bool UsableSide(int V) {
    return V > 0 && V <= kMaxCells;
}

// The maximum image of a capture: its cell-wise maximum, or its only frame.
std::unique_ptr<TSample> CaptureMax(const TSampleList& l) {
    // An empty capture ends in null, which the caller replaces with an empty square.
    if (auto m = l.ComputeMax()) return m;
    if (l.Count() == 1) return std::make_unique<TSample>(l[0]);
    return nullptr;
}

} // namespace

// The left maximum image sets side, pitch and shift, so without it the result is empty even if
// frames exist. A 64 x 64 reference gives V = 64 and asks for moves of q = 16 cells.
TButterfly BuildButterflyAnaDyn(const TAcqDynamique& acq, bool withGlob) {
    TButterfly b;
    b.From = bsDynamic;
    const TSample* ref = acq.SampleMaxLeft.get();
    if (!ref || !UsableSide(ref->NbrCptY) || ref->NbrCptX == 0) return b;
    const int V = ref->NbrCptY, q = ref->NbrCptX / 4;
    const float dx = ref->DimCptX, dy = ref->DimCptY;
    for (const auto& f : acq.SampleLeft.Samples)
        b.Frames.Add(MovedSquare(*f, V, dx, dy, tdLeft, q));
    for (const auto& f : acq.SampleRight.Samples)
        b.Frames.Add(MovedSquare(*f, V, dx, dy, tdRight, q));
    // Counted before the global frame is added, so NbImages is also that frame's index.
    b.NbImages = b.Frames.Count();
    // The global frame: the left maximum moved left, its right half the right maximum moved
    // right (as far as its margin allows, like the frames: a foot is never cut at the edge).
    auto glob = MovedSquare(*ref, V, dx, dy, tdLeft, q);
    const TSample* right = acq.SampleMaxRight.get();
    const auto movedRight = right ? MovedSquare(*right, V, dx, dy, tdRight, q) : EmptySquare(V, dx, dy);
    const int rows = std::min<int>(ref->NbrCptY, V);
    // Zeros are copied too, so nothing of the left image remains from the middle column on.
    for (int c = ref->NbrCptX / 2; c < V; ++c)
        for (int y = 0; y < rows; ++y)
            glob->Buffer[std::size_t(c + y * V)] = movedRight->Buffer[std::size_t(c + y * V)];
    b.Frames.Add(std::move(glob));
    if (withGlob) {
        b.Glob.Add(MovedSquare(*ref, V, dx, dy, tdLeft, q));
        b.Glob.Add(right ? MovedSquare(*right, V, dx, dy, tdRight, q) : EmptySquare(V, dx, dy));
    }
    ComputeCdP(b, b.NbImages);
    // The global frame repeats the last centre, which keeps CdP as long as Frames without adding a
    // new place to the path.
    b.CdP.push_back(b.CdP.empty() ? TPointF{} : b.CdP.back());
    return b;
}

TButterfly BuildButterflyAnaTrack(const TSampleList& rec, const TResTrack& res, bool withGlob) {
    TButterfly b;
    b.From = bsWalkway;
    if (rec.Count() == 0) return b;
    const TSample& first = rec[0];
    const int V = first.NbrCptY, X = first.NbrCptX;
    const float dx = first.DimCptX, dy = first.DimCptY;
    // The result arrays may differ in length; holding nbFull to the shortest keeps index j valid
    // in all of them.
    const std::size_t sides = std::min({res.startFoot.size(), res.endFoot.size(), res.topFoot.size(),
                                        res.bottomFoot.size(), res.startImg.size(), res.endImg.size()});
    const int nbFull = std::clamp<int>(res.nbFullFeet, 0, int(sides));
    if (!UsableSide(V) || X == 0 || nbFull == 0) return b;

    // One destination column for every footprint's start column, from footprint 0.
    const int m = (V + res.startFoot[0] - res.endFoot[0] - 1) / 2;
    // m is the margin that centres footprint 0. With V = 64 and footprint 0 on columns 70 to 89, m
    // = (64 + 70 - 89 - 1) / 2 = 22 and its shift is 48; a footprint starting at column 130 is
    // shifted by 108 and also lands on 22.
    std::vector<int> shift(std::size_t(nbFull), 0);
    for (int j = 0; j < nbFull; ++j) {
        const auto J = std::size_t(j);
        int dest = res.startFoot[0] - m <= 0 ? res.startFoot[0] : m;
        // A footprint wider than the square starts at column 0, to keep as many columns as fit.
        if (res.endFoot[J] - res.startFoot[J] + 1 > V) dest = 0;
        // Shifts only go left: a footprint that starts before the destination stays where it is.
        shift[J] = std::max(res.startFoot[J] - dest, 0);
        b.FootImages.emplace_back(res.startImg[J], res.endImg[J]);
    }
    // Lays the footprints of image i into a square: `keep` merges each cell into it.
    const auto lay = [&](const TSample& img, TSample& square, int j, bool maximum) {
        const auto J = std::size_t(j);
        const int c0 = std::max(res.startFoot[J], 0), c1 = std::min(res.endFoot[J] + 2, int(img.NbrCptX) - 1);
        const int r0 = std::max(res.topFoot[J], 0),
                  r1 = std::min({res.bottomFoot[J], int(img.NbrCptY) - 1, V - 1});
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::uint8_t v = img.Buffer[std::size_t(c + r * img.NbrCptX)];
                const int d = c - shift[J];
                // Zero cells are skipped so that the empty surroundings of one footprint don't
                // wipe out cells laid by another.
                if (v == 0 || d < 0 || d >= V) continue;
                std::uint8_t& cell = square.Buffer[std::size_t(d + r * V)];
                cell = maximum ? std::max(cell, v) : v;
            }
    };
    // An image of another size still adds an empty square, so frame indexes keep matching the
    // contact frames in FootImages.
    for (const auto& img : rec.Samples) {
        auto square = EmptySquare(V, dx, dy);
        if (img->NbrCptX == X && img->NbrCptY == V)
            for (int j = 0; j < nbFull; ++j)
                lay(*img, *square, j, false);
        b.Frames.Add(std::move(square));
    }
    if (withGlob)
        for (int j = 0; j < nbFull; ++j) {
            auto square = EmptySquare(V, dx, dy);
            const auto J = std::size_t(j);
            for (int i = std::max(res.startImg[J] + 1, 0); i < std::min(res.endImg[J], rec.Count()); ++i)
                if (rec[i].NbrCptX == X && rec[i].NbrCptY == V) lay(rec[i], *square, j, true);
            b.Glob.Add(std::move(square));
        }
    // Turned only now, because the shifts and limits above count columns of the unturned
    // recording; the centres follow, so that the path fits the turned frames.
    b.Frames.Rotate(false);
    b.Glob.Rotate(false);
    b.NbImages = b.Frames.Count();
    ComputeCdP(b, b.NbImages);
    return b;
}

TButterfly BuildButterflyAcqDyn(const std::vector<const TSampleList*>& left,
                                const std::vector<const TSampleList*>& right, bool withGlob) {
    TButterfly b;
    b.From = bsMultiCapture;
    std::size_t pairs = 0;
    // The first missing capture ends the list, even if complete pairs follow it.
    while (pairs < left.size() && pairs < right.size() && left[pairs] && right[pairs])
        ++pairs;
    if (pairs == 0 || left[0]->Count() == 0) return b;
    const TSample& ref = (*left[0])[0];
    const int V = ref.NbrCptY, q = ref.NbrCptX / 4;
    const float dx = ref.DimCptX, dy = ref.DimCptY;
    if (!UsableSide(V)) return b;
    for (std::size_t k = 0; k < pairs; ++k) {
        for (const auto& f : left[k]->Samples)
            b.Frames.Add(MovedSquare(*f, V, dx, dy, tdLeft, q));
        const int endLeft = b.Frames.Count();
        for (const auto& f : right[k]->Samples)
            b.Frames.Add(MovedSquare(*f, V, dx, dy, tdRight, q));
        // The counts run on across pairs: captures of 40 and 35 frames, then 42 and 38, give {40,
        // 75} and {117, 155}.
        b.EndImgAcq.emplace_back(endLeft, b.Frames.Count());
        if (withGlob) {
            const auto maxL = CaptureMax(*left[k]);
            const auto maxR = CaptureMax(*right[k]);
            // Each pair adds exactly two backgrounds, left then right, so pair k always owns
            // numbers 2k + 1 and 2k + 2.
            b.Glob.Add(maxL ? MovedSquare(*maxL, V, dx, dy, tdLeft, q) : EmptySquare(V, dx, dy));
            b.Glob.Add(maxR ? MovedSquare(*maxR, V, dx, dy, tdRight, q) : EmptySquare(V, dx, dy));
        }
    }
    b.NbImages = b.Frames.Count();
    ComputeCdP(b, b.NbImages);
    return b;
}

// The numbers are worked out without looking at Glob and are the same when no background was
// built, so a caller must check that the image exists.
std::pair<int, int> ButterflyBackground(const TButterfly& b, int n) {
    switch (b.From) {
    case bsDynamic:
        return {1, 2};
    case bsWalkway: {
        const int full = int(b.FootImages.size());
        if (full == 0) return {0, 0};
        if (full <= 2) return {1, full == 2 ? 2 : 0};
        std::pair<int, int> r{0, 0};
        // Takes the first two footprints in contact at frame n. With [0, 30), [25, 60) and [55,
        // 90), n = 27 gives {1, 2} and n = 40 gives {2, 0}.
        for (int j = 0; j < full; ++j) {
            const auto& [s, e] = b.FootImages[std::size_t(j)];
            if (n < s || n >= e) continue;
            if (r.first == 0)
                r.first = j + 1;
            else if (r.second == 0)
                r.second = j + 1;
        }
        return r;
    }
    case bsMultiCapture: {
        std::vector<int> bounds;
        for (const auto& [l, r] : b.EndImgAcq) {
            bounds.push_back(l);
            bounds.push_back(r);
        }
        // With bounds 40, 75, 117 and 155, n = 39 gives 1, n = 50 gives 2, n = 100 gives 3, and n
        // = 155 gives none.
        if (bounds.empty() || n < bounds[0]) return {1, 0};
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
            if (bounds[i] <= n && n < bounds[i + 1]) return {int(i) + 2, 0};
        return {0, 0};
    }
    }
    return {0, 0};
}

void DrawLineButterfly(const SampleDrawContext& sdc, const std::vector<TPointF>& pts, int current, bool close,
                       QRgb colour) {
    if (!sdc.C || pts.empty()) return;
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{colour, 1, PenStyle::Solid};
    C.Brush.Style = BrushStyle::Clear;
    const auto circle = [&C](QPoint p) { C.Ellipse(p.x() - 5, p.y() - 5, p.x() + 6, p.y() + 6); };
    // LineTo leaves out its end pixel; the tick, from x - 3 to x + 2, paints it. The pen then goes
    // back to the point, or the next segment would start at the tick's end.
    const auto lineTo = [&C](QPoint p) {
        C.LineTo(p.x(), p.y());
        C.MoveTo(p.x() - 3, p.y());
        C.LineTo(p.x() + 3, p.y());
        C.MoveTo(p.x(), p.y());
    };
    // The path starts at its first point that has a pixel: leading empty frames draw nothing.
    int first = -1;
    for (int i = 0; i < int(pts.size()); ++i)
        if (sdc.Scale(pts[std::size_t(i)]) != QPoint(0, 0)) {
            first = i;
            break;
        }
    if (first < 0) return;
    const QPoint p0 = sdc.Scale(pts[std::size_t(first)]);
    C.SetPixel(p0.x(), p0.y(), colour);
    C.MoveTo(p0.x(), p0.y());
    if (current == first) circle(p0);
    for (int i = first + 1; i < int(pts.size()); ++i) {
        const QPoint p = sdc.Scale(pts[std::size_t(i)]);
        // The pen stays put, so the line joins the neighbours of a skipped point directly.
        if (p == QPoint(0, 0)) continue;
        lineTo(p);
        if (i == current) circle(p);
    }
    if (close) lineTo(p0);
}

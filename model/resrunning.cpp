#include "model/resrunning.h"

#include "model/bounded.h"
#include "model/canvas.h"
#include "model/cellrows.h"
#include "model/color.h"
#include "model/cores.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Frames of a plate's cells a thread lays out at least.
constexpr std::size_t kRunCellsPerThread = std::size_t(1) << 20;

TRect wholeGrid(int x, int y) {
    return TRect{0, 0, x - 1, y - 1};
}

bool insideGrid(const TRect& r, int x, int y) {
    return r.Left >= 0 && r.Top >= 0 && r.Right < x && r.Bottom < y;
}

} // namespace

// ---- Virtual walkway ---------------------------------------------------------------------------

TVirtualWalkway::TVirtualWalkway(const TSampleList& S, float interImg,
                                 const std::vector<TFrameScan::TExtent>* extents,
                                 std::shared_ptr<const TFrameScan::TKeptCells> keptCells) {
    const TSample& first = S.Get(0);
    const int X = first.NbrCptX, Y = first.NbrCptY, n = S.Count();
    const float D = first.DimCptX;
    const float lg = float(X + double(n - 1) * double(interImg) / double(D));
    // A displacement that is not a number, or a recording without pitch, has no length:
    // refuse it before rounding.
    const std::int64_t W = std::isfinite(lg) ? vantri::RoundToInt(lg) : 0;
    if (!(W >= 1 && W <= kMaxColumns))
        throw VirtualWalkwayError(
            TModelTx::tr("Tapis virtuel de %1 colonnes pour un déplacement du tapis de %2 mm "
                         "par image et un pas de %3 mm (1 à %4 attendues)")
                .arg(lg)
                .arg(interImg)
                .arg(D)
                .arg(kMaxColumns)
                .toStdString());
    width = int(W);
    height = Y;
    dimX = first.DimCptX;
    dimY = first.DimCptY;
    pieces.resize(std::size_t(n));
    if (extents && extents->size() != std::size_t(n)) extents = nullptr;
    if (keptCells && keptCells->Frames.size() == std::size_t(n)) kept = std::move(keptCells);

    // The cell-wise maximum of the frames, gathered while each frame's cells are at hand.
    if (n >= 2) maxCells.assign(std::size_t(width) * std::size_t(height), 0);
    std::uint8_t* const max = maxCells.empty() ? nullptr : maxCells.data();
    // Frames are laid out independently of each other: runs of them side by side, each run
    // into cell blocks and a maximum of its own, the maxima then put together.
    const std::size_t cells = std::size_t(std::max(X, 0)) * std::size_t(std::max(Y, 0));
    const std::size_t byCells =
        std::max<std::size_t>(std::size_t(n) * std::max<std::size_t>(cells, 1) / kRunCellsPerThread, 1);
    const unsigned threads =
        unsigned(std::min({std::size_t(std::min(UsableCores(), 8u)), byCells, std::size_t(n)}));
    const auto bound = [&](unsigned t) { return int(std::int64_t(n) * t / threads); };
    std::vector<Scratch> scratch(threads);
    // The walkway columns a run's frames can reach, for the maximum of its own.
    struct RunMax {
        int left = 0, right = -1;
        std::vector<std::uint8_t> cells;
    };
    std::vector<RunMax> maxima(threads);
    for (unsigned t = 1; t < threads && max; ++t) {
        RunMax& m = maxima[t];
        const auto at = [&](int k, int x) {
            return vantri::RoundHalfEven(x + double(interImg) * k / double(D));
        };
        const int a = bound(t), b = bound(t + 1) - 1;
        const std::int64_t lo = std::min(at(a, 2), at(b, 2)), hi = std::max(at(a, X - 3), at(b, X - 3));
        m.left = int(std::clamp<std::int64_t>(lo, 0, width - 1));
        m.right = int(std::clamp<std::int64_t>(hi, 0, width - 1));
        if (m.right >= m.left) m.cells.assign(std::size_t(m.right - m.left + 1) * std::size_t(height), 0);
    }
    std::vector<std::thread> pool;
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto run = [&](unsigned t) {
        try {
            RunMax& m = maxima[t];
            layOutRange(S, bound(t), bound(t + 1), interImg, extents,
                        t == 0            ? max
                        : m.cells.empty() ? nullptr
                                          : m.cells.data(),
                        t == 0 ? 0 : m.left, t == 0 ? width : m.right - m.left + 1, scratch[t]);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    try {
        for (unsigned t = 1; t < threads; ++t)
            pool.emplace_back(run, t);
    } catch (...) {
        for (std::thread& th : pool)
            th.join();
        throw;
    }
    run(0);
    for (std::thread& th : pool)
        th.join();
    if (failure) std::rethrow_exception(failure);
    for (unsigned t = 0; t < threads; ++t) {
        cellMemory.TakeOver(scratch[t].cells);
        const RunMax& m = maxima[t];
        if (t == 0 || !max || m.cells.empty()) continue;
        const int w = m.right - m.left + 1;
        for (int y = 0; y < height; ++y)
            cellrows::MaxInto(max + std::size_t(y) * width + m.left, m.cells.data() + std::size_t(y) * w, w);
    }
}

void TVirtualWalkway::layOutRange(const TSampleList& S, int first, int last, float interImg,
                                  const std::vector<TFrameScan::TExtent>* extents, std::uint8_t* max,
                                  int maxLeft, int maxWidth, Scratch& scratch) {
    const TSample& f = S.Get(0);
    const int X = f.NbrCptX, Y = f.NbrCptY;
    const float D = f.DimCptX;
    for (int k = first; k < last; ++k) {
        const double shift = double(interImg) * k / double(D);
        if (!kept || !placeKept(k, X, shift))
            layOut(S.Get(k), k, X, Y, shift, extents ? &(*extents)[std::size_t(k)] : nullptr, scratch);
        if (!max) continue;
        // The piece's fields copied first: a write of a cell could otherwise be the piece's
        // own, and they would be read again at every cell.
        const Piece& p = pieces[std::size_t(k)];
        const int w = p.W, h = p.H;
        const std::uint8_t* const cells = p.Cells;
        std::uint8_t* const at = max + std::size_t(p.Top) * maxWidth + (p.Left - maxLeft);
        for (int y = 0; y < h; ++y)
            cellrows::MaxInto(at + std::size_t(y) * maxWidth, cells + std::size_t(y) * w, w);
    }
}

TVirtualWalkway::Landing TVirtualWalkway::landing(int X, double shift) const {
    Landing l;
    l.lo = std::max<int>(0, int(vantri::RoundHalfEven(2 + shift)));
    l.hi = std::min<int>(width - 1, int(vantri::RoundHalfEven(X - 3 + shift)));
    // Away from a half, x + shift rounds to x plus the rounded shift (the sum's own rounding
    // error is far below the margin); at a half the parity of x decides, cell by cell.
    const double fraction = shift - std::floor(shift);
    l.offHalf = std::abs(fraction - 0.5) > 1e-6;
    l.rounded = vantri::RoundHalfEven(shift);
    return l;
}

bool TVirtualWalkway::placeKept(int k, int X, double shift) {
    const TFrameScan::TKeptCells::TFrame& f = kept->Frames[std::size_t(k)];
    if (!f.Known) return false;
    const Landing l = landing(X, shift);
    if (l.hi < l.lo || X < 5) return true; // nothing is laid out
    if (!l.offHalf) return false;
    // Every column moves by the rounded shift; the kept cells stand for the frame when columns
    // 2 .. X - 3 all land within lo .. hi.
    const std::int64_t rounded = l.rounded;
    if (l.lo - rounded > 2 || l.hi - rounded < X - 3) return false;
    if (f.W == 0) return true;
    Piece& p = pieces[std::size_t(k)];
    p.Left = int(f.Left + rounded);
    p.Top = f.Top;
    p.W = f.W;
    p.H = f.H;
    p.Cells = f.Cells;
    // The sums of layOut's: a cell's walkway column is its frame column plus the rounded shift.
    p.Cdp = CentreOfPressure(f.Sum, f.SumX + rounded * f.Sum, f.SumY);
    p.Max = TPointF{float(f.MaxX + rounded), float(f.MaxY)};
    return true;
}

void TVirtualWalkway::layOut(const TSample& src, int k, int X, int Y, double shift,
                             const TFrameScan::TExtent* extent, Scratch& scratch) {
    // Each frame keeps only the rectangle of its non-zero laid-out cells. Within a frame the
    // shift is the same for every cell, so the walkway column of a source column is worked
    // out once per frame; columns never go backwards, and two neighbouring source columns may
    // land on the same walkway column (a shift of half a cell rounds halves to even), where
    // the later one written wins, whatever its value.
    std::vector<int>& column = scratch.column; // walkway column of each source column, at a half
    // Columns of a source row that a laid-out cell can come from: a cell is copied only when a
    // cell two columns away is non-zero, so only the columns within two of the row's non-zero
    // cells matter (lo > hi for a blank row). Found once per row, for both passes below.
    std::vector<int>& rowLo = scratch.rowLo;
    std::vector<int>& rowHi = scratch.rowHi;
    rowLo.assign(std::size_t(std::max(Y, 0)), 1);
    rowHi.assign(std::size_t(std::max(Y, 0)), 0);
    const Landing l = landing(X, shift);
    const int lo = l.lo, hi = l.hi;
    Piece& p = pieces[std::size_t(k)];
    if (hi < lo || X < 5) return;
    const int sx = std::min<int>(X, src.NbrCptX), sy = std::min<int>(Y, src.NbrCptY);
    // Rows and columns that can hold a non-zero cell: the frame's extent when known.
    int y0 = 0, y1 = sy - 1, c0 = 0, c1 = sx - 1;
    if (extent) {
        y0 = std::max<int>(y0, extent->Top);
        y1 = std::min<int>(y1, extent->Bottom);
        c0 = std::max<int>(c0, extent->Left);
        c1 = std::min<int>(c1, extent->Right);
        if (c1 < c0) return;
    }
    bool any = false;
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* row = src.Buffer.data() + std::size_t(y) * src.NbrCptX + c0;
        const int first = cellrows::FirstNonZero(row, c1 - c0 + 1);
        const std::size_t u = std::size_t(y);
        if (first < 0) continue;
        rowLo[u] = std::max(2, first + c0 - 2);
        rowHi[u] = std::min(sx - 3, cellrows::LastNonZero(row, c1 - c0 + 1) + c0 + 2);
        any = any || rowLo[u] <= rowHi[u];
    }
    if (!any) return;
    // Source columns xa .. xb land on the walkway; within them, when every column moves by the
    // same offset (no two columns folded together), a row is laid out by masking it as a whole.
    int xa = sx, xb = -1, offset = 0;
    bool shifted = true;
    const bool offHalf = l.offHalf;
    const std::int64_t rounded = l.rounded;
    if (offHalf) {
        // Every column moves by the rounded shift: those landing within lo .. hi, in one run.
        xa = int(std::max<std::int64_t>(2, lo - rounded));
        xb = int(std::min<std::int64_t>(sx - 3, hi - rounded));
        offset = int(rounded);
        if (xa > xb) return;
    }
    if (!offHalf) column.assign(std::size_t(std::max(X, 0)), -1);
    for (int x = 2; x <= sx - 3 && !offHalf; ++x) {
        const std::int64_t c = vantri::RoundHalfEven(x + shift);
        const int col = (c < lo || c > hi) ? -1 : int(c);
        column[std::size_t(x)] = col;
        if (col < 0) continue;
        if (xb < 0) {
            xa = x;
            offset = col - x;
        } else if (col - x != offset || x != xb + 1) {
            shifted = false;
        }
        xb = x;
    }
    int top = Y, bottom = -1, left = width, right = -1;
    if (shifted) {
        if (xb < 0) return;
        // The masked rows, source column x at x - xa: a cell kept when a cell two columns away
        // is non-zero.
        const int w = xb - xa + 1;
        std::vector<std::uint8_t>& rows = scratch.rows;
        if (rows.size() < std::size_t(sy) * std::size_t(w)) rows.resize(std::size_t(sy) * std::size_t(w));
        int from = w, to = -1; // masked columns holding a cell
        for (int y = 0; y < sy; ++y) {
            const std::size_t u = std::size_t(y);
            if (rowLo[u] > rowHi[u]) continue;
            const std::uint8_t* row = src.Buffer.data() + std::size_t(y) * src.NbrCptX;
            std::uint8_t* out = rows.data() + u * std::size_t(w);
            // Only the row's own columns can hold a cell; the rest of the masked row is never read.
            const int a = std::max(xa, rowLo[u]), b = std::min(xb, rowHi[u]);
            if (a > b) {
                rowLo[u] = 1; // nothing laid out on this row
                rowHi[u] = 0;
                continue;
            }
            for (int x = a; x <= b; ++x) {
                const std::uint8_t keep = std::uint8_t(-std::uint8_t((row[x - 2] | row[x + 2]) != 0));
                out[x - xa] = row[x] & keep;
            }
            const int f = cellrows::FirstNonZero(out + (a - xa), b - a + 1);
            if (f < 0) {
                rowLo[u] = 1;
                rowHi[u] = 0;
                continue;
            }
            const int l = cellrows::LastNonZero(out + (a - xa), b - a + 1);
            // From here on rowLo / rowHi hold the row's first and last laid-out cell, in
            // columns of `rows`.
            rowLo[u] = f + (a - xa);
            rowHi[u] = l + (a - xa);
            from = std::min(from, rowLo[u]);
            to = std::max(to, rowHi[u]);
            top = std::min(top, y);
            bottom = y;
        }
        if (bottom < 0) return;
        left = from + xa + offset;
        right = to + xa + offset;
        p.Left = left;
        p.Top = top;
        p.W = right - left + 1;
        p.H = bottom - top + 1;
        std::uint8_t* const cells = scratch.cells.TakeZeroed(std::size_t(p.W) * p.H);
        p.Cells = cells;
        for (int y = top; y <= bottom; ++y) {
            const std::size_t u = std::size_t(y);
            if (rowLo[u] > rowHi[u]) continue;
            std::memcpy(cells + std::size_t(y - top) * p.W + (rowLo[u] - from),
                        rows.data() + u * std::size_t(w) + rowLo[u], std::size_t(rowHi[u] - rowLo[u] + 1));
        }
    } else {
        // The laid-out cells of row y that end up non-zero: (walkway column, value).
        const auto layRow = [&](int y, auto&& put) {
            const std::uint8_t* row = src.Buffer.data() + std::size_t(y) * src.NbrCptX;
            int written = -1; // walkway column of the last write, scanning from the right
            for (int x = rowHi[std::size_t(y)]; x >= rowLo[std::size_t(y)]; --x) {
                const int c = column[std::size_t(x)];
                if (c < 0 || (row[x - 2] == 0 && row[x + 2] == 0) || c == written) continue;
                written = c;
                if (row[x] != 0) put(c, row[x]);
            }
        };
        for (int y = 0; y < sy; ++y)
            layRow(y, [&](int c, std::uint8_t) {
                top = std::min(top, y);
                bottom = y;
                left = std::min(left, c);
                right = std::max(right, c);
            });
        if (bottom < 0) return;
        p.Left = left;
        p.Top = top;
        p.W = right - left + 1;
        p.H = bottom - top + 1;
        std::uint8_t* const cells = scratch.cells.TakeZeroed(std::size_t(p.W) * p.H);
        p.Cells = cells;
        for (int y = top; y <= bottom; ++y) {
            std::uint8_t* out = cells + std::size_t(y - top) * p.W;
            layRow(y, [&](int c, std::uint8_t v) { out[c - left] = v; });
        }
    }
    // The whole frame's centre and maximum, in one pass over its cells (the sums and the
    // scan order of TSample's, the cells outside the piece being 0).
    // A masked frame knows each row's first and last cell; the cells around them are 0 and
    // change neither the sums nor the maximum.
    std::int64_t sum = 0, sumX = 0, sumY = 0;
    int best = 0, bx = 0, by = 0;
    for (int y = 0; y < p.H; ++y) {
        const std::uint8_t* in = p.Cells + std::size_t(y) * p.W;
        int x0 = 0, x1 = p.W - 1;
        if (shifted) {
            const std::size_t u = std::size_t(y + top);
            if (rowLo[u] > rowHi[u]) continue;
            x0 = rowLo[u] - (left - xa - offset);
            x1 = rowHi[u] - (left - xa - offset);
        }
        // Within a row of at most 65535 cells: sums of values and of their offsets times values.
        std::int64_t rs = 0, rx = 0;
        std::uint8_t rowBest = 0;
        for (int x = x0; x <= x1; ++x) {
            const int v = in[x];
            rs += v;
            rx += std::int64_t(x) * v;
            rowBest = std::max(rowBest, in[x]);
        }
        if (rowBest > best) {
            // The first cell of the row holding its highest value.
            best = rowBest;
            bx = int(std::find(in + x0, in + x1 + 1, rowBest) - in) + left;
            by = y + top;
        }
        sum += rs;
        sumX += rx + std::int64_t(left) * rs;
        sumY += std::int64_t(y + top) * rs;
    }
    p.Cdp = CentreOfPressure(sum, sumX, sumY);
    p.Max = TPointF{float(bx), float(by)};
}

const TVirtualWalkway::Piece& TVirtualWalkway::piece(int k) const {
    if (k < 0 || k >= Count())
        throw ListIndexError(TModelTx::tr("Indice de liste hors limites (%1)").arg(k).toStdString());
    return pieces[std::size_t(k)];
}

TFrameGeometry TVirtualWalkway::Geometry() const {
    piece(0);
    return TFrameGeometry{width, height, dimX, dimY};
}

std::size_t TVirtualWalkway::CellBytes() const {
    std::size_t n = 0;
    for (const Piece& p : pieces)
        n += std::size_t(p.W) * std::size_t(p.H);
    return n;
}

std::unique_ptr<TSample> TVirtualWalkway::Frame(int k) const {
    const Piece& p = piece(k);
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(width), std::uint16_t(height), dimX, dimY);
    for (int y = 0; y < p.H; ++y)
        std::memcpy(s->Buffer.data() + std::size_t(p.Top + y) * width + p.Left,
                    p.Cells + std::size_t(y) * p.W, std::size_t(p.W));
    return s;
}

std::unique_ptr<TSample> TVirtualWalkway::ComputeMax() const {
    if (Count() < 2) return nullptr;
    auto m = std::make_unique<TSample>();
    m->SetBuffer(std::uint16_t(width), std::uint16_t(height), dimX, dimY);
    std::memcpy(m->Buffer.data(), maxCells.data(), std::min(maxCells.size(), std::size_t(m->Buffer.size())));
    return m;
}

std::unique_ptr<TSample> TVirtualWalkway::ComputeTime(std::uint8_t typeCalcul, int& leMax) const {
    if (Count() < 2) return nullptr;
    auto result = std::make_unique<TSample>();
    result->SetBuffer(std::uint16_t(width), std::uint16_t(height), dimX, dimY);
    const std::uint8_t f = CurFilter;
    // Cells outside a frame's rectangle are 0: loaded in every frame with a threshold of 0,
    // never otherwise.
    std::vector<std::int32_t> M(result->Buffer.size(), f == 0 ? Count() : 0);
    if (f > 0)
        for (const Piece& p : pieces)
            for (int y = 0; y < p.H; ++y) {
                std::int32_t* out = M.data() + std::size_t(p.Top + y) * width + p.Left;
                const std::uint8_t* in = p.Cells + std::size_t(y) * p.W;
                for (int x = 0; x < p.W; ++x)
                    out[x] += in[x] >= f;
            }
    std::vector<std::uint8_t> top;
    if (typeCalcul == DynamicViewLoad) {
        const auto max = ComputeMax();
        top = max->Buffer;
    }
    FinishTimeImage(M, typeCalcul == DynamicViewLoad ? &top : nullptr, *result, leMax);
    return result;
}

bool TVirtualWalkway::whole(const TRect& Zone) const {
    return Zone.Left == 0 && Zone.Top == 0 && Zone.Right == width - 1 && Zone.Bottom == height - 1;
}

TPointF TVirtualWalkway::CalculeCdp(int k, const TRect& Zone) const {
    const Piece& p = piece(k);
    if (whole(Zone)) return p.Cdp;
    if (!insideGrid(Zone, width, height)) return Frame(k)->CalculeCdp(Zone);
    const int x0 = std::max(Zone.Left, p.Left), x1 = std::min(Zone.Right, p.Left + p.W - 1);
    const int y0 = std::max(Zone.Top, p.Top), y1 = std::min(Zone.Bottom, p.Top + p.H - 1);
    std::int64_t s = 0, sx = 0, sy = 0;
    for (int y = y0; y <= y1; ++y) {
        std::int64_t rs = 0;
        for (int x = x0; x <= x1; ++x) {
            const int v = p.at(x, y);
            rs += v;
            sx += std::int64_t(x) * v;
        }
        s += rs;
        sy += std::int64_t(y) * rs;
    }
    if (s > 1) return TPointF{float(double(sx) / double(s)), float(double(sy) / double(s))};
    return TPointF{};
}

TPointF TVirtualWalkway::CalculeMax(int k, const TRect& Zone) const {
    const Piece& p = piece(k);
    if (whole(Zone)) return p.Max;
    if (!insideGrid(Zone, width, height)) return Frame(k)->CalculeMax(Zone);
    // Cells outside the piece are 0 and never beat the running best, so the scan order over
    // the piece gives the cell the full scan would give.
    const int x0 = std::max(Zone.Left, p.Left), x1 = std::min(Zone.Right, p.Left + p.W - 1);
    const int y0 = std::max(Zone.Top, p.Top), y1 = std::min(Zone.Bottom, p.Top + p.H - 1);
    int best = 0, bx = 0, by = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int v = p.at(x, y);
            if (v > best) {
                best = v;
                bx = x;
                by = y;
            }
        }
    return TPointF{float(bx), float(by)};
}

bool TVirtualWalkway::CheckCol(int k, int col, int startrow, int endrow) const {
    const Piece& p = piece(k);
    if (col < 0 || col >= width || startrow < 0) return false;
    endrow = std::min(endrow, height - 1);
    if (endrow < startrow || col < p.Left || col >= p.Left + p.W) return false;
    const int y0 = std::max(startrow, p.Top), y1 = std::min(endrow, p.Top + p.H - 1);
    for (int y = y0; y <= y1; ++y)
        if (AboveFilter(p.at(col, y))) return true;
    return false;
}

bool TVirtualWalkway::CheckCols(int k, int col0, int col1, int startrow, int endrow) const {
    const Piece& p = piece(k);
    if (startrow < 0) return false;
    // Columns outside the image have no cell above the threshold; nor have those outside the
    // piece. The piece's rows are read along, a row at a time.
    const int x0 = std::max({col0, 0, p.Left}), x1 = std::min({col1, width - 1, p.Left + p.W - 1});
    const int y0 = std::max(startrow, p.Top), y1 = std::min({endrow, height - 1, p.Top + p.H - 1});
    const std::uint8_t f = CurFilter;
    for (int y = y0; y <= y1 && x0 <= x1; ++y)
        if (cellrows::AnyAbove(p.Cells + std::size_t(y - p.Top) * p.W + (x0 - p.Left), x1 - x0 + 1, f))
            return true;
    return false;
}

std::unique_ptr<TSampleList> TVirtualWalkway::ComputeZone(const TRect& Zone, int startImg, int endImg) const {
    if (startImg < 0 || endImg < 0 || endImg < startImg) return nullptr;
    piece(endImg);
    if (!insideGrid(Zone, width, height) || Zone.Right < Zone.Left || Zone.Bottom < Zone.Top)
        throw std::out_of_range(
            TModelTx::tr("TSample.GetZone : rectangle en dehors de l'image").toStdString());
    auto zone = std::make_unique<TSampleList>();
    const int w = Zone.Right - Zone.Left + 1, h = Zone.Bottom - Zone.Top + 1;
    for (int k = startImg; k <= endImg; ++k) {
        const Piece& p = pieces[std::size_t(k)];
        auto z = std::make_unique<TSample>();
        z->SetBuffer(std::uint16_t(w), std::uint16_t(h), dimX, dimY);
        const int x0 = std::max(Zone.Left, p.Left), x1 = std::min(Zone.Right, p.Left + p.W - 1);
        const int y0 = std::max(Zone.Top, p.Top), y1 = std::min(Zone.Bottom, p.Top + p.H - 1);
        for (int y = y0; y <= y1 && x0 <= x1; ++y)
            std::memcpy(z->Buffer.data() + std::size_t(y - Zone.Top) * w + (x0 - Zone.Left),
                        p.Cells + std::size_t(y - p.Top) * p.W + (x0 - p.Left), std::size_t(x1 - x0 + 1));
        zone->Add(std::move(z));
    }
    return zone;
}

std::unique_ptr<TSampleList> TVirtualWalkway::ComputeZoneTurned(const TRect& Zone, int startImg,
                                                                int endImg) const {
    return zoneTurned(Zone, startImg, endImg, nullptr);
}

std::unique_ptr<TSampleList> TVirtualWalkway::ComputeZoneTurnedScan(const TRect& Zone, int startImg,
                                                                    int endImg, TTurnedZoneScan& scan) const {
    return zoneTurned(Zone, startImg, endImg, &scan);
}

std::unique_ptr<TSampleList> TVirtualWalkway::zoneTurned(const TRect& Zone, int startImg, int endImg,
                                                         TTurnedZoneScan* scan) const {
    if (startImg < 0 || endImg < 0 || endImg < startImg) return nullptr;
    piece(endImg);
    if (!insideGrid(Zone, width, height) || Zone.Right < Zone.Left || Zone.Bottom < Zone.Top)
        throw std::out_of_range(
            TModelTx::tr("TSample.GetZone : rectangle en dehors de l'image").toStdString());
    const int w = Zone.Right - Zone.Left + 1, h = Zone.Bottom - Zone.Top + 1;
    if (w > kMaxCells || h > kMaxCells)
        throw std::invalid_argument(
            TModelTx::tr("TSample.Rotate : plus de 255 lignes ou colonnes").toStdString());
    // The frames' cells are slices of one zeroed block. Turned left, a frame has h columns and
    // w rows, zone cell (x, y) at column y, row w - 1 - x: it is written row by row of the
    // turned frame, in the turned frame's reading order, so that its first highest cell is the
    // first one met. Cells outside a piece are 0 and add nothing to a scan.
    const std::size_t cells = std::size_t(w) * std::size_t(h);
    const std::size_t frames = std::size_t(endImg - startImg + 1);
    // The frames' cells: in the memory the scan gives, each frame zeroed as it is written, or
    // in one zeroed block of their own.
    TCellBlocks* const memory = scan ? scan->Memory.get() : nullptr;
    std::shared_ptr<const void> owner = scan ? scan->Memory : nullptr;
    std::uint8_t* block = nullptr;
    if (!memory) {
        std::shared_ptr<std::uint8_t[]> own(new std::uint8_t[cells * frames]());
        block = own.get();
        owner = std::move(own);
    }
    std::uint8_t* max = nullptr;
    const std::uint8_t f = CurFilter;
    if (scan) {
        TFrameScan& t = scan->Turned;
        t = TFrameScan{};
        t.CdPTotal.assign(frames, TPointF{});
        t.MaxTotal.assign(frames, TPointF{});
        if (frames >= 2) {
            t.Max = std::make_unique<TSample>();
            t.Max->SetBuffer(std::uint16_t(h), std::uint16_t(w), dimX, dimY);
            max = t.Max->Buffer.data();
        }
        scan->ZoneCdp.assign(frames, TPointF{});
        scan->Loads.assign(frames, TFrameLoad{});
        scan->LoadFilter = f;
    }
    auto zone = std::make_unique<TSampleList>();
    zone->Samples.reserve(frames);
    for (int k = startImg; k <= endImg; ++k) {
        const std::size_t i = std::size_t(k - startImg);
        const Piece& p = pieces[std::size_t(k)];
        std::uint8_t* out = block ? block + cells * i : memory->TakeZeroed(cells);
        const int x0 = std::max(Zone.Left, p.Left), x1 = std::min(Zone.Right, p.Left + p.W - 1);
        const int y0 = std::max(Zone.Top, p.Top), y1 = std::min(Zone.Bottom, p.Top + p.H - 1);
        std::int64_t sum = 0, sumX = 0, sumY = 0;
        std::uint32_t loaded = 0, loadSum = 0;
        int best = 0, bestX = 0, bestY = 0;
        if (y0 <= y1 && x0 <= x1) {
            // Walkway column x goes to turned row w - 1 - (x - Zone.Left), walkway row y to
            // turned column y - Zone.Top: the piece's rows are read along.
            const int n = y1 - y0 + 1, m = x1 - x0 + 1;
            const int col0 = y0 - Zone.Top, row0 = w - 1 - (x1 - Zone.Left);
            const std::size_t pw = std::size_t(p.W), hs = std::size_t(h);
            const std::uint8_t* in = p.Cells + std::size_t(y0 - p.Top) * pw + std::size_t(x0 - p.Left);
            // Cell (x0 + j, y0 + c) at turned row row0 + m - 1 - j, column col0 + c.
            std::uint8_t* const last = out + hs * std::size_t(row0 + m - 1) + std::size_t(col0);
            cellrows::TurnLeft(in, pw, n, m, last, std::ptrdiff_t(hs));
            if (scan) {
                // Each turned row holds only its cells of this piece, the rest being 0.
                for (int r = row0; r < row0 + m; ++r) {
                    const std::uint8_t* row = out + hs * std::size_t(r);
                    const cellrows::TLoadRow t = cellrows::LoadRow(row, col0, col0 + n - 1, h, f,
                                                                   max ? max + hs * std::size_t(r) : nullptr);
                    if (t.Top > best) {
                        best = t.Top;
                        bestY = r;
                        bestX = int(
                            static_cast<const std::uint8_t*>(std::memchr(row + col0, t.Top, std::size_t(n))) -
                            row);
                    }
                    sum += t.Sum;
                    sumX += t.SumX;
                    sumY += std::int64_t(r) * t.Sum;
                    loaded += t.Loaded;
                    loadSum += t.LoadSum;
                }
            }
        }
        if (scan) {
            scan->Turned.CdPTotal[i] = CentreOfPressure(sum, sumX, sumY);
            if (best > 0) scan->Turned.MaxTotal[i] = TPointF{float(bestX), float(bestY)};
            // The same cells on the walkway: row Zone.Top + turned column, column
            // Zone.Left + w - 1 - turned row.
            const std::int64_t wx = std::int64_t(Zone.Left + w - 1) * sum - sumY;
            const std::int64_t wy = std::int64_t(Zone.Top) * sum + sumX;
            if (sum > 1)
                scan->ZoneCdp[i] = TPointF{float(double(wx) / double(sum)), float(double(wy) / double(sum))};
            // The highest loaded cell is the highest cell when any is loaded.
            scan->Loads[i] = TFrameLoad{loaded, loadSum, loaded ? std::uint8_t(best) : std::uint8_t(0)};
        }
        auto z = std::make_unique<TSample>();
        z->setFromHeader(std::uint16_t(h), std::uint16_t(w), dimX, dimY,
                         CellBuffer::Slice(owner, out, cells));
        zone->Add(std::move(z));
    }
    return zone;
}

// ---- Running results ---------------------------------------------------------------------------

TResRunning::TResRunning(const TSampleList& S2, const TSample* /*Smax*/) {
    Refresh(S2);
}

TResRunning::TResRunning(const TSampleList& S2, const TFrameScan& scan) {
    S2.Get(0); // a recording without frames has no results
    RefSample = &S2;
    CdPTotal = scan.CdPTotal;
    MaxTotal = scan.MaxTotal;
    Extents = scan.Extents;
    Kept = scan.KeptCells;
}

TResRunning::~TResRunning() = default;

void TResRunning::Refresh(const TSampleList& S2) {
    S2.Get(0); // a recording without frames has no results
    RefSample = &S2;
    TFrameScan scan = S2.Scan(kScanNeeds);
    CdPTotal = std::move(scan.CdPTotal);
    MaxTotal = std::move(scan.MaxTotal);
    Extents = std::move(scan.Extents);
    Kept = std::move(scan.KeptCells);
}

void TResRunning::ComputePas(float interImg) {
    // A displacement that gives no walkway throws here and leaves the track laid out before.
    auto walkway = std::make_unique<TVirtualWalkway>(*RefSample, interImg, &Extents, Kept);
    ResPas.reset(); // it reads the walkway replaced below
    SamplePasList = std::move(walkway);
    SamplePasMax.reset();
    SamplePasMax = SamplePasList->ComputeMax();
    const int n = SamplePasList->Count();
    const TRect whole = wholeGrid(SamplePasList->NbrCptX(), SamplePasList->NbrCptY());
    CdP_Pas.assign(std::size_t(n), TPointF{});
    Max_Pas.assign(std::size_t(n), TPointF{});
    for (int k = 0; k < n; ++k) {
        CdP_Pas[std::size_t(k)] = SamplePasList->CalculeCdp(k, whole);
        Max_Pas[std::size_t(k)] = SamplePasList->CalculeMax(k, whole);
    }
    SamplePasList->Freq = RefSample->Freq;
    if (!SamplePasMax) return; // a single frame: no maximum image, no walkway results
    ResPas = std::make_unique<TResTrack>(*SamplePasList, *SamplePasMax);
    ResPas->Calculate();
    ResPas->FillRectFoot();
}

void TResRunning::DrawLine(const SampleDrawContext& sdc, int NoSample, bool drawMark, std::uint32_t theColor,
                           const std::vector<TPointF>& thePoints) const {
    if (!RefSample) return;
    DrawPointPath(sdc, thePoints, std::min(NoSample, RefSample->Count()), ColorToRgb(theColor),
                  drawMark ? PathMark::Vertical : PathMark::None);
}

void TResRunning::DrawNumPas(const SampleDrawContext& sdc, int PosY) const {
    if (!sdc.C || !ResPas) return;
    const TPalette& pal = CurrentPalette();
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    C.TextBackground = ColorToRgb(pal.Colors[clColorBack]);
    C.FontColor = ColorToRgb(pal.Colors[clColorText]);
    for (int i = 0; i < ResPas->nbFullFeet; ++i)
        C.TextOut(sdc.ScaleX(float(ResPas->startFoot[std::size_t(i)])), PosY, QString::number(i + 1));
}

#include "model/samplelist.h"

#include "model/cellrows.h"
#include "model/cores.h"
#include "model/framesmatrix.h"
#include "model/payloadreader.h"
#include "model/respression.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <libdeflate.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

// The Adler-32 (RFC 1950) of the bytes that gave `adler` followed by n zero bytes: each adds
// nothing to the first sum and the first sum to the second.
std::uint32_t AdlerOfZeros(std::uint32_t adler, std::size_t n) {
    constexpr std::uint64_t kBase = 65521;
    const std::uint64_t a = adler & 0xFFFFu, b = adler >> 16;
    return std::uint32_t((b + n % kBase * a) % kBase) << 16 | std::uint32_t(a);
}

std::string sizeText(int x, int y) {
    return std::to_string(x) + " x " + std::to_string(y);
}

// Whole-image raw sum of a frame over the rectangle of frame 0 (the body-weight reference).
std::uint32_t rawSum(const TSample& frame, const TRect& whole) {
    TResPression r(&frame);
    r.ComputeRaw(whole);
    return r.SommePressionRaw;
}

TRect wholeImage(const TSample& s) {
    return TRect{0, 0, s.NbrCptX - 1, s.NbrCptY - 1};
}

// Contact-time scaling: counts above 255 are divided by the single-precision ratio top / 255,
// the division itself in double, and truncated.
void scaleDown(std::vector<std::int32_t>& M, int& leMax) {
    if (leMax <= 255) return;
    const float rapport = float(double(leMax) / 255.0);
    leMax = 0;
    for (std::int32_t& m : M) {
        m = std::int32_t(double(m) / double(rapport));
        leMax = std::max(leMax, int(m));
    }
}

} // namespace

void FinishTimeImage(std::vector<std::int32_t>& M, const std::vector<std::uint8_t>* top, TSample& result,
                     int& leMax) {
    leMax = 0;
    for (std::int32_t m : M)
        leMax = std::max(leMax, int(m));
    scaleDown(M, leMax);
    if (top) {
        // Time weighted by the cell's highest value; cells never loaded enough count 0.
        const std::uint8_t f = CurFilter;
        leMax = 0;
        for (std::size_t k = 0; k < M.size(); ++k) {
            const std::uint8_t v = (*top)[k];
            M[k] = v < f ? 0 : M[k] * v;
            leMax = std::max(leMax, int(M[k]));
        }
        scaleDown(M, leMax);
    }
    for (std::size_t k = 0; k < M.size() && k < result.Buffer.size(); ++k)
        result.Buffer[k] = std::uint8_t(std::min<std::int32_t>(M[k], 255));
}

TSample& TSampleList::Get(int i) {
    if (i < 0 || i >= Count())
        throw ListIndexError(TModelTx::tr("Indice de liste hors limites (%1)").arg(i).toStdString());
    return *Samples[std::size_t(i)];
}

const TSample& TSampleList::Get(int i) const {
    return const_cast<TSampleList*>(this)->Get(i);
}

void TSampleList::Add(std::unique_ptr<TSample> frame) {
    if (!frame) throw std::invalid_argument(TModelTx::tr("TSampleList.Add : pas d'image").toStdString());
    Samples.push_back(std::move(frame));
}

void TSampleList::Delete(int i) {
    Get(i);
    Samples.erase(Samples.begin() + i);
}

int TSampleList::GetMax() const {
    int m = 0;
    for (const auto& s : Samples)
        m = std::max<int>(m, s->getMax());
    return m;
}

float TSampleList::Normalize(int lMax) {
    if (lMax == 0) return -1;
    const float factor = float(255.0 / lMax);
    if (Samples.empty()) return factor;
    const std::size_t cells = std::size_t(Samples[0]->NbrCptX) * Samples[0]->NbrCptY;
    // One table per call: every cell value maps to the same rescaled value.
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[std::size_t(v)] =
            std::uint8_t(std::clamp<std::int64_t>(vantri::RoundHalfEven(double(v) * double(factor)), 0, 255));
    for (auto& s : Samples) {
        const std::size_t n = std::min(cells, s->Buffer.size());
        s->Buffer.Own();
        for (std::size_t k = 0; k < n; ++k)
            s->Buffer[k] = table[s->Buffer[k]];
    }
    return factor;
}

std::unique_ptr<TSample> TSampleList::ComputeMax() const {
    if (Count() < 2) return nullptr;
    const TSample& first = *Samples[0];
    auto m = std::make_unique<TSample>();
    m->SetBuffer(first.NbrCptX, first.NbrCptY, first.DimCptX, first.DimCptY);
    std::uint8_t* out = m->Buffer.data();
    for (const auto& s : Samples) {
        const std::uint8_t* p = s->Buffer.data();
        const std::size_t n = std::min(m->Buffer.size(), s->Buffer.size());
        for (std::size_t k = 0; k < n; ++k)
            out[k] = std::max(out[k], p[k]);
    }
    return m;
}

std::unique_ptr<TSampleList> TSampleList::ComputeZone(const TRect& Zone, int startImg, int endImg) const {
    if (startImg < 0 || endImg < 0 || endImg < startImg) return nullptr;
    Get(endImg); // range check before anything is built
    auto zone = std::make_unique<TSampleList>();
    zone->Samples.reserve(std::size_t(endImg - startImg + 1));
    for (int i = startImg; i <= endImg; ++i)
        zone->Samples.push_back(Get(i).GetZone(Zone));
    return zone;
}

std::unique_ptr<TSample> TSampleList::ComputeTime(std::uint8_t typeCalcul, int& leMax) const {
    if (Count() < 2) return nullptr;
    const TSample& first = *Samples[0];
    auto result = std::make_unique<TSample>();
    result->SetBuffer(first.NbrCptX, first.NbrCptY, first.DimCptX, first.DimCptY);
    const std::size_t cells = result->Buffer.size();
    const std::uint8_t f = CurFilter;

    // M[k]: number of frames in which cell k is loaded (at or above the threshold), counted
    // in 16 bits for up to 65535 frames at a time. The maximum image that DynamicViewLoad
    // weighs the counts with is built in the same pass. Runs of W cells without a loaded cell
    // (most of a frame) add no count.
    const bool load = typeCalcul == DynamicViewLoad;
    std::vector<std::int32_t> M(cells, 0);
    std::vector<std::uint16_t> part(cells, 0);
    std::vector<std::uint8_t> top(load ? cells : 0, 0);
    const std::size_t W = std::max<std::size_t>(first.NbrCptX, 1);
    int inPart = 0;
    const auto flush = [&] {
        for (std::size_t k = 0; k < cells; ++k)
            M[k] += part[k];
        std::fill(part.begin(), part.end(), std::uint16_t(0));
        inPart = 0;
    };
    for (const auto& s : Samples) {
        const std::uint8_t* p = s->Buffer.data();
        const std::size_t n = std::min(cells, s->Buffer.size());
        for (std::size_t start = 0; start < n; start += W) {
            const std::size_t end = std::min(n, start + W);
            std::uint8_t runTop = 0;
            for (std::size_t k = start; k < end; ++k)
                runTop = std::max(runTop, p[k]);
            if (runTop >= f) // with a threshold of 0 every cell counts
                for (std::size_t k = start; k < end; ++k)
                    part[k] = std::uint16_t(part[k] + (p[k] >= f));
            if (load && runTop > 0)
                for (std::size_t k = start; k < end; ++k)
                    top[k] = std::max(top[k], p[k]);
        }
        if (++inPart == 0xFFFF) flush();
    }
    flush();
    FinishTimeImage(M, load ? &top : nullptr, *result, leMax);
    return result;
}

TFoot TSampleList::DetectWitchFoot() {
    if (Count() <= 5) return tfLeft;
    const TPointF CGo = Samples[2]->CalculeCdp(tfTwice);
    TPointF CGn;
    for (int i = Count() / 3; i >= 1; --i) {
        CGn = Samples[std::size_t(i)]->CalculeCdp(tfTwice);
        if (!(CGn == TPointF{})) break;
    }
    TFoot foot;
    if (CGn.X >= CGo.X) {
        foot = CGn.Y >= CGo.Y ? tfRight : tfLeft;
        Rotate(false);
    } else {
        foot = CGn.Y >= CGo.Y ? tfLeft : tfRight;
        Rotate(true);
    }
    Center(true, true, nullptr);
    return foot;
}

void TSampleList::Rotate(bool Right) {
    for (auto& s : Samples)
        s->Rotate(Right);
}

std::unique_ptr<TSample> TSampleList::workingMax() const {
    if (Count() >= 2) return ComputeMax();
    if (Count() == 1) return std::make_unique<TSample>(*Samples[0]);
    return nullptr;
}

int TSampleList::Move(TDir Dir, int Nbr, bool CheckEmpty) {
    if (CheckEmpty) {
        auto M = workingMax();
        if (!M) return 0;
        Nbr = M->Move(Dir, Nbr);
    }
    for (auto& s : Samples)
        s->Move(Dir, Nbr);
    return Nbr;
}

void TSampleList::Center(bool Horizontal, bool Vertical, const TSample* MaxSample) {
    std::unique_ptr<TSample> own;
    if (!MaxSample) {
        own = workingMax();
        if (!own) return;
        MaxSample = own.get();
    }
    const TRect R = MaxSample->GetRectUtile(tfTwice);
    const int XShift = Horizontal ? MaxSample->NbrCptX / 2 - (R.Left + R.Right) / 2 : 0;
    const int YShift = Vertical ? (R.Top + R.Bottom) / 2 - MaxSample->NbrCptY / 2 : 0;
    if (XShift != 0) Move(tdRight, XShift, false);
    if (YShift != 0) Move(tdUp, YShift, false);
}

TSampleList::TContact TSampleList::Contact() const {
    TContact c;
    const int n = Count();
    int first = 0;
    while (first < n && Samples[std::size_t(first)]->IsEmpty())
        ++first;
    if (first == n) return c;
    int last = n - 1;
    while (last > first && Samples[std::size_t(last)]->IsEmpty())
        --last;
    c.first = first;
    c.last = last;
    return c;
}

int TSampleList::ContactMs(int freq) const {
    return freq > 0 ? int(qint64(Contact().Frames()) * 1000 / freq) : 0;
}

int TSampleList::CalculSommeMax() const {
    if (Samples.empty()) return 0;
    const TRect whole = wholeImage(*Samples[0]);
    std::uint32_t best = 0;
    for (const auto& s : Samples)
        best = std::max(best, rawSum(*s, whole));
    return int(best);
}

namespace {

// The weight coefficient from the raw sums of frames h + 1 .. h + NB_IMG_CALC (h = count div 2
// + 2) of `count` frames (those of the contact); rawSumOf(p) gives the raw sum of frame p of
// them.
template <class RawSumOf> int coefPoids(int count, RawSumOf rawSumOf) {
    // S[k], k = 1 .. NB_IMG_CALC: raw sums of the frames h + k; entries without a frame are 0.
    // In 64 bits: the squares of a walkway footprint's sums (above 46,340) do not fit in 32
    // bits, and a wrapped square gave a coefficient of a fraction of the load (mean pressures
    // many times the peak).
    std::array<std::int64_t, NB_IMG_CALC + 1> S{};
    const int h = count / 2 + 2;
    for (int k = 1; k <= NB_IMG_CALC && h + k < count; ++k)
        S[std::size_t(k)] = std::int64_t(rawSumOf(h + k));
    std::int64_t best = 0;
    for (std::size_t p = 3; p <= NB_IMG_CALC; ++p) {
        const std::int64_t a = S[p] - S[p - 1], b = S[p] - S[p - 2];
        const std::int64_t under = std::llabs(b * b - a * a);
        S[p] = vantri::RoundHalfEven(std::sqrt(double(under)));
        best = std::max(best, S[p]);
    }
    return int(std::min<std::int64_t>(best, std::numeric_limits<int>::max()));
}

TPointF centreOf(std::int64_t s, std::int64_t sx, std::int64_t sy) {
    return CentreOfPressure(s, sx, sy);
}

// One frame of W x H cells (all there), read once for everything `what` asks, row by row: a
// row without pressure (most rows of a frame) adds nothing to any sum, maximum or the maximum
// image, so its highest cell is found first and the rest of the row is read only when it is
// not 0.
struct FrameScanner {
    unsigned what = 0;
    int W = 0, H = 0;
    std::uint8_t filter = 0;
    std::vector<std::uint16_t> col; // column sums of the frame (255 rows of 255 at most), 0 between frames
    int colFrom = 0, colTo = -1;    // the frame's columns that may hold a non-zero cell
    std::uint8_t* max = nullptr;    // maximum image being built, or null
    bool wide = false;              // rows read 16 cells at a time (W a multiple of 16, SSE2)
    std::vector<std::uint8_t> ored; // the frame's non-zero rows or-ed together (extents asked of narrow rows)
    // The cells a track keeps (asked with Kept): each row's first and last non-zero cell (-1
    // for a blank row, between frames too), the kept cells of the frame being read (only each
    // row's own columns are written), each row's first and last kept cell, and the memory the
    // kept cells are copied to.
    bool keep = false;
    std::vector<int> rowFirstCell, rowLastCell;
    std::vector<std::uint8_t> kept;
    std::vector<int> keptFrom, keptTo;
    TCellBlocks memory;

    // A row of W cells, read once for what `what` asks (cell by cell). Returns the row's
    // highest cell; a row of zeros adds nothing and is left after its first read.
    int narrowRow(const std::uint8_t* p, int y, bool centres, std::uint32_t& rsL, std::uint32_t& rsR,
                  std::uint32_t& rs, std::uint32_t& rc) {
        std::uint8_t rowTop = 0;
        for (int x = 0; x < W; ++x)
            rowTop = std::max(rowTop, p[x]);
        if (rowTop == 0) return 0;
        colFrom = 0; // any column may be loaded
        colTo = W - 1;
        if (keep) {
            rowFirstCell[std::size_t(y)] = cellrows::FirstNonZero(p, W);
            rowLastCell[std::size_t(y)] = cellrows::LastNonZero(p, W);
        }
        const int half = W / 2;
        if (centres) {
            std::uint16_t* c = col.data();
            for (int x = 0; x < W; ++x)
                c[x] = std::uint16_t(c[x] + p[x]);
            for (int x = 0; x < half; ++x)
                rsL += p[x];
            for (int x = half; x < W; ++x)
                rsR += p[x];
        }
        if ((what & TFrameScan::RawSums) && rowTop > filter) {
            for (int x = 0; x < W; ++x) {
                const bool loaded = p[x] > filter;
                rs += loaded ? p[x] : 0;
                rc += loaded;
            }
        }
        if (max) {
            std::uint8_t* m = max + std::size_t(y) * std::size_t(W);
            for (int x = 0; x < W; ++x)
                m[x] = std::max(m[x], p[x]);
        }
        if (!ored.empty()) {
            std::uint8_t* o = ored.data();
            for (int x = 0; x < W; ++x)
                o[x] = std::uint8_t(o[x] | p[x]);
        }
        return rowTop;
    }

#ifdef __SSE2__
    // The first row from y on (H for none) that holds a non-zero cell, in a frame of rows of
    // whole 16-cell blocks: the frame's cells read 64 at a time over its blank rows.
    int nextLoadedRow(const std::uint8_t* cells, int y) const {
        const std::uint8_t* q = cells + std::size_t(y) * std::size_t(W);
        const std::uint8_t* const end = cells + std::size_t(H) * std::size_t(W);
        const __m128i zero = _mm_setzero_si128();
        const auto at = [](const std::uint8_t* a) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        };
        for (; q + 64 <= end; q += 64) {
            const __m128i v =
                _mm_or_si128(_mm_or_si128(at(q), at(q + 16)), _mm_or_si128(at(q + 32), at(q + 48)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) == 0xFFFF) continue;
            // Rows of whole 64-cell runs: the run is in one row.
            if (W % 64 == 0) return int(std::size_t(q - cells) / std::size_t(W));
            break;
        }
        for (; q + 16 <= end; q += 16)
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(at(q), zero)) != 0xFFFF)
                return int(std::size_t(q - cells) / std::size_t(W));
        return H;
    }

    // The same as narrowRow for a loaded row of whole 16-cell blocks (W a multiple of 16), 16
    // cells at a time, the blocks of zeros (most of a loaded row's) adding nothing and left
    // after one test; when the middle falls inside a block (W an odd number of blocks), its
    // first 8 cells go to the left half and the others to the right. The row's highest cell is
    // worked out only when the maximum cell is asked; otherwise any non-zero value stands for
    // it. The row's first and last non-zero cells are noted: the frame's loaded columns (and
    // its extent) run from the first of them to the last, and a track's kept cells are read
    // between them.
    int wideRow(const std::uint8_t* p, int y, bool centres, std::uint32_t& rsL, std::uint32_t& rsR,
                std::uint32_t& rs, std::uint32_t& rc) {
        const int blocks = W / 16, halfBlocks = blocks / 2;
        const __m128i zero = _mm_setzero_si128();
        // Loaded cells (above the threshold f): sum of (cell - f) over them, plus f per cell.
        const bool raw = what & TFrameScan::RawSums;
        const __m128i f = _mm_set1_epi8(char(filter)), ones = _mm_set1_epi8(1);
        __m128i sumL = zero, sumR = zero, rawS = zero, rawC = zero, top = zero;
        std::uint8_t* m = max ? max + std::size_t(y) * std::size_t(W) : nullptr;
        int first = -1, last = -1;
        for (int j = 0; j < blocks; ++j) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j));
            const unsigned nonZero = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFFu;
            if (!nonZero) continue;
            if (first < 0) first = 16 * j + __builtin_ctz(nonZero);
            last = 16 * j + (31 - __builtin_clz(nonZero));
            top = _mm_max_epu8(top, v);
            if (centres) {
                auto* c = reinterpret_cast<__m128i*>(col.data() + 16 * j);
                _mm_storeu_si128(c, _mm_add_epi16(_mm_loadu_si128(c), _mm_unpacklo_epi8(v, zero)));
                _mm_storeu_si128(c + 1, _mm_add_epi16(_mm_loadu_si128(c + 1), _mm_unpackhi_epi8(v, zero)));
                const __m128i sum = _mm_sad_epu8(v, zero);
                if (j < halfBlocks) {
                    sumL = _mm_add_epi64(sumL, sum);
                } else if (j == halfBlocks && blocks % 2) {
                    const __m128i leftCells = _mm_set_epi32(0, 0, -1, -1);
                    const __m128i left = _mm_sad_epu8(_mm_and_si128(v, leftCells), zero);
                    sumL = _mm_add_epi64(sumL, left);
                    sumR = _mm_add_epi64(sumR, _mm_sub_epi64(sum, left));
                } else {
                    sumR = _mm_add_epi64(sumR, sum);
                }
            }
            if (raw) {
                const __m128i over = _mm_subs_epu8(v, f);
                rawS = _mm_add_epi64(rawS, _mm_sad_epu8(over, zero));
                rawC = _mm_add_epi64(rawC, _mm_sad_epu8(_mm_min_epu8(over, ones), zero));
            }
            if (m) {
                auto* mm = reinterpret_cast<__m128i*>(m + 16 * j);
                _mm_storeu_si128(mm, _mm_max_epu8(_mm_loadu_si128(mm), v));
            }
        }
        if (keep) {
            rowFirstCell[std::size_t(y)] = first;
            rowLastCell[std::size_t(y)] = last;
        }
        colFrom = std::min(colFrom, first);
        colTo = std::max(colTo, last);
        const int rowTop = (what & TFrameScan::MaxCell) ? cellrows::MaxByte(top) : 1;
        rsL += cellrows::Sum64(sumL);
        rsR += cellrows::Sum64(sumR);
        const std::uint32_t count = cellrows::Sum64(rawC);
        rs += cellrows::Sum64(rawS) + count * filter;
        rc += count;
        return rowTop;
    }
#else
    int nextLoadedRow(const std::uint8_t*, int y) const {
        return y;
    }
    int wideRow(const std::uint8_t* p, int y, bool centres, std::uint32_t& rsL, std::uint32_t& rsR,
                std::uint32_t& rs, std::uint32_t& rc) {
        return narrowRow(p, y, centres, rsL, rsR, rs, rc);
    }
#endif

    // Reads frame i at `cells`; with `adler` (frames of wide rows only), also carries that
    // Adler-32 over the frame's cells: each run of loaded rows in one go, each run of blank
    // rows without reading it again.
    void scan(const std::uint8_t* cells, TFrameScan& out, std::size_t i, std::uint32_t* adler = nullptr) {
        const bool centres = what & (TFrameScan::Halves | TFrameScan::Centre);
        const int half = W / 2;
        const std::uint16_t* c = col.data();
        colFrom = W;
        colTo = -1;
        std::int64_t sL = 0, yL = 0, sR = 0, yR = 0;
        int top = 0, topRow = -1, firstRow = -1, lastRow = -1;
        std::uint64_t rawSum = 0, rawCount = 0;
        // Rows before summedTo are in the checksum; rows summedTo .. runTo - 1 are loaded ones
        // not yet in it.
        int summedTo = 0, runTo = 0;
        const auto sumUpTo = [&](int y) {
            if (runTo > summedTo)
                *adler =
                    std::uint32_t(libdeflate_adler32(*adler, cells + std::size_t(summedTo) * std::size_t(W),
                                                     std::size_t(runTo - summedTo) * std::size_t(W)));
            *adler = AdlerOfZeros(*adler, std::size_t(y - runTo) * std::size_t(W));
            summedTo = runTo = y;
        };
        for (int y = 0; y < H; ++y) {
            // Blank rows add nothing: a frame of wide rows goes straight to its next loaded row.
            if (wide && (y = nextLoadedRow(cells, y)) >= H) break;
            if (adler) {
                if (y != runTo) sumUpTo(y);
                runTo = y + 1;
            }
            const std::uint8_t* const p = cells + std::size_t(y) * std::size_t(W);
            // The row's sums: the halves' (when centres are asked) and the loaded cells'
            // (above the noise threshold, when raw sums are asked).
            std::uint32_t rsL = 0, rsR = 0, rs = 0, rc = 0;
            const int rowTop =
                wide ? wideRow(p, y, centres, rsL, rsR, rs, rc) : narrowRow(p, y, centres, rsL, rsR, rs, rc);
            if (rowTop == 0) continue;
            if (firstRow < 0) firstRow = y;
            lastRow = y;
            if (rowTop > top) {
                top = rowTop;
                topRow = y;
            }
            if (centres) {
                sL += rsL;
                yL += std::int64_t(y) * rsL;
                sR += rsR;
                yR += std::int64_t(y) * rsR;
            }
            rawSum += rs;
            rawCount += rc;
        }
        if (centres) {
            // Only the loaded columns have sums; they are cleared for the next frame.
            std::int64_t xL = 0, xR = 0;
            for (int x = colFrom; x <= colTo && x < half; ++x)
                xL += std::int64_t(x) * c[x];
            for (int x = std::max(colFrom, half); x <= colTo; ++x)
                xR += std::int64_t(x) * c[x];
            if (colFrom <= colTo) std::fill(col.begin() + colFrom, col.begin() + colTo + 1, std::uint16_t(0));
            if (what & TFrameScan::Halves) {
                out.CdPLeft[i] = centreOf(sL, xL, yL);
                out.CdPRight[i] = centreOf(sR, xR, yR);
            }
            if (what & TFrameScan::Centre) out.CdPTotal[i] = centreOf(sL + sR, xL + xR, yL + yR);
        }
        if ((what & TFrameScan::MaxCell) && topRow >= 0) {
            // The first cell of the highest value in reading order, as TSample::CalculeMax.
            const std::uint8_t* row = cells + std::size_t(topRow) * std::size_t(W);
            const auto* first = static_cast<const std::uint8_t*>(std::memchr(row, top, std::size_t(W)));
            out.MaxTotal[i] = TPointF{float(first - row), float(topRow)};
        }
        if ((what & TFrameScan::Extent) && firstRow >= 0) {
            // The loaded rows' first and last non-zero cells when they were noted, else the
            // first and last column of the non-zero rows or-ed together.
            int left = colFrom, right = colTo;
            if (!ored.empty()) {
                left = 0;
                right = W - 1;
                while (ored[std::size_t(left)] == 0)
                    ++left;
                while (ored[std::size_t(right)] == 0)
                    --right;
                std::fill(ored.begin(), ored.end(), std::uint8_t(0));
            }
            out.Extents[i] = TFrameScan::TExtent{std::int16_t(left), std::int16_t(firstRow),
                                                 std::int16_t(right), std::int16_t(lastRow)};
        }
        // The zone summary of the whole image: nothing for a single row or column, and
        // nothing below a sum of 2 or 4 loaded cells.
        if (what & TFrameScan::RawSums) {
            out.RawSum[i] = W > 1 && H > 1 && rawSum >= 2 && rawCount >= 4 ? std::uint32_t(rawSum) : 0;
            out.Loaded[i] = rawCount > 0; // the cells above the filter counted
        }
        if (keep) keepCells(cells, firstRow, lastRow, out.KeptCells->Frames[i]);
        if (adler) sumUpTo(H);
    }

    // The cells of rows firstRow .. lastRow (those holding the frame's non-zero cells, each
    // loaded row with its first and last cell noted) that a track keeps: a cell of columns
    // 2 .. W - 3 with a non-zero cell two columns to its left or right. The rectangle of the
    // kept non-zero cells is copied out.
    void keepCells(const std::uint8_t* cells, int firstRow, int lastRow, TFrameScan::TKeptCells::TFrame& k) {
        k = TFrameScan::TKeptCells::TFrame{};
        k.Known = true;
        if (firstRow < 0) return;
        const int a = 2, b = W - 3;
        int top = -1, bottom = -1, from = W, to = -1;
        std::int64_t sum = 0, sumX = 0, sumY = 0;
        int best = 0, bestX = 0, bestY = 0;
        for (int y = firstRow; y <= lastRow; ++y) {
            const std::size_t u = std::size_t(y);
            keptFrom[u] = -1;
            if (rowFirstCell[u] < 0) continue; // a blank row
            // A kept cell is a non-zero cell: only the row's own columns are read.
            const int ra = std::max(a, std::exchange(rowFirstCell[u], -1)), rb = std::min(b, rowLastCell[u]);
            const std::uint8_t* p = cells + u * std::size_t(W);
            if (ra > rb) continue;
            std::uint8_t* m = kept.data() + u * std::size_t(W);
            const cellrows::TKeptRow r = cellrows::KeepRow(p, W, ra, rb, m);
            if (r.First < 0) continue;
            keptFrom[u] = r.First;
            keptTo[u] = r.Last;
            if (r.Top > best) {
                best = r.Top;
                bestX = int(static_cast<const std::uint8_t*>(
                                std::memchr(m + r.First, r.Top, std::size_t(r.Last - r.First + 1))) -
                            m);
                bestY = y;
            }
            sum += r.Sum;
            sumX += r.SumX;
            sumY += std::int64_t(y) * r.Sum;
            if (top < 0) top = y;
            bottom = y;
            from = std::min(from, r.First);
            to = std::max(to, r.Last);
        }
        if (bottom < 0) return;
        const int w = to - from + 1, h = bottom - top + 1;
        const std::size_t n = std::size_t(w) * std::size_t(h);
        std::uint8_t* const out = memory.Take(n); // a frame's cells (at most 255 x 255) fit in a block
        // Each row's kept cells; the rest of the rectangle is 0 (the scratch rows hold only
        // the cells of their row's own columns).
        std::memset(out, 0, n);
        for (int y = top; y <= bottom; ++y) {
            const std::size_t u = std::size_t(y);
            if (keptFrom[u] < 0) continue;
            std::memcpy(out + std::size_t(y - top) * std::size_t(w) + std::size_t(keptFrom[u] - from),
                        kept.data() + u * std::size_t(W) + std::size_t(keptFrom[u]),
                        std::size_t(keptTo[u] - keptFrom[u] + 1));
        }
        k.Left = std::int16_t(from);
        k.Top = std::int16_t(top);
        k.W = std::int16_t(w);
        k.H = std::int16_t(h);
        k.Cells = out;
        k.Sum = sum;
        k.SumX = sumX;
        k.SumY = sumY;
        k.MaxX = std::int16_t(bestX);
        k.MaxY = std::int16_t(bestY);
    }

    // The memory of the kept cells handed over to `to`.
    void giveBlocks(TFrameScan::TKeptCells& to) {
        to.Memory.TakeOver(memory);
    }
};

} // namespace

int TSampleList::CalculCoefPoids() const {
    const TContact c = Contact();
    if (c.first < 0) return coefPoids(0, [](int) { return 0u; });
    const TRect whole = wholeImage(*Samples[0]);
    return coefPoids(c.Frames(), [&](int p) { return rawSum(*Samples[std::size_t(c.first + p)], whole); });
}

int TFrameScan::SommeMax() const {
    std::uint32_t best = 0;
    for (std::uint32_t v : RawSum)
        best = std::max(best, v);
    return int(best);
}

TFrameContact TFrameScan::Contact() const {
    TFrameContact c;
    const auto first = std::find(Loaded.begin(), Loaded.end(), std::uint8_t(1));
    if (first == Loaded.end()) return c;
    c.first = int(first - Loaded.begin());
    c.last = int(Loaded.rend() - std::find(Loaded.rbegin(), Loaded.rend(), std::uint8_t(1))) - 1;
    return c;
}

int TFrameScan::CoefPoids(int first, int last) const {
    const int n = int(RawSum.size());
    if (first < 0 || first >= n) return coefPoids(0, [](int) { return 0u; });
    const int frames = std::min(last, n - 1) - first + 1;
    return coefPoids(std::max(frames, 0), [this, first](int p) { return RawSum[std::size_t(first + p)]; });
}

namespace {

// Frames below this many cells in all are read on the calling thread: starting threads would
// cost more than they save.
constexpr std::size_t kCellsPerThread = std::size_t(1) << 20;

} // namespace

namespace {

// A scan of n frames with room for each quantity `what` asks.
TFrameScan sizedScan(unsigned what, std::size_t n) {
    TFrameScan out;
    if (what & TFrameScan::Halves) {
        out.CdPLeft.assign(n, TPointF{});
        out.CdPRight.assign(n, TPointF{});
    }
    if (what & TFrameScan::Centre) out.CdPTotal.assign(n, TPointF{});
    if (what & TFrameScan::MaxCell) out.MaxTotal.assign(n, TPointF{});
    if (what & TFrameScan::RawSums) {
        out.RawSum.assign(n, 0);
        out.Loaded.assign(n, 0);
    }
    if (what & TFrameScan::Extent) out.Extents.assign(n, TFrameScan::TExtent{});
    if (what & TFrameScan::Kept) {
        out.KeptCells = std::make_shared<TFrameScan::TKeptCells>();
        out.KeptCells->Frames.assign(n, TFrameScan::TKeptCells::TFrame{});
    }
    return out;
}

// A reader of frames of W x H cells for `what`, their maximum image built into `max` (or none).
FrameScanner scannerFor(unsigned what, int W, int H, std::uint8_t* max) {
    FrameScanner scanner;
    scanner.what = what;
    scanner.W = W;
    scanner.H = H;
    scanner.filter = CurFilter;
    scanner.col.assign(std::size_t(W), 0);
#ifdef __SSE2__
    scanner.wide = W % 16 == 0;
#endif
    scanner.max = max;
    // Wide rows note their first and last non-zero cells, which give the columns of the extent.
    if ((what & TFrameScan::Extent) && !scanner.wide) scanner.ored.assign(std::size_t(W), 0);
    // A frame narrower than 5 columns keeps no cell: it is left unknown.
    scanner.keep = (what & TFrameScan::Kept) && W >= 5;
    if (scanner.keep) {
        scanner.kept.assign(std::size_t(W) * std::size_t(H), 0);
        scanner.keptFrom.assign(std::size_t(H), -1);
        scanner.keptTo.assign(std::size_t(H), -1);
        scanner.rowFirstCell.assign(std::size_t(H), -1);
        scanner.rowLastCell.assign(std::size_t(H), -1);
    }
    return scanner;
}

} // namespace

TFrameScan TSampleList::Scan(unsigned what, unsigned threads) const {
    const std::size_t n = Samples.size();
    TFrameScan out = sizedScan(what, n);
    if (n == 0) return out;

    const TSample& first = *Samples[0];
    if ((what & TFrameScan::MaxImage) && n >= 2) {
        out.Max = std::make_unique<TSample>();
        out.Max->SetBuffer(first.NbrCptX, first.NbrCptY, first.DimCptX, first.DimCptY);
    }
    const std::size_t cells = std::size_t(first.NbrCptX) * std::size_t(first.NbrCptY);
    const TRect whole = wholeImage(first);
    const bool plateSized = first.NbrCptX <= kMaxCells && first.NbrCptY <= kMaxCells;

    // Frames from..to, their maximum image built into `max` (cells of frame 0's size, or
    // null). Each frame's values depend on that frame alone, so ranges read side by side give
    // the same values as one reading in order; the maximum images are then merged.
    std::mutex keptLock;
    const auto scanRange = [&](std::size_t from, std::size_t to, std::uint8_t* max) {
        FrameScanner scanner = scannerFor(what, first.NbrCptX, first.NbrCptY, max);
        for (std::size_t i = from; i < to; ++i) {
            const TSample& s = *Samples[i];
            if (s.NbrCptX == first.NbrCptX && s.NbrCptY == first.NbrCptY && s.Buffer.size() >= cells &&
                plateSized) {
                scanner.scan(s.Buffer.data(), out, i);
                continue;
            }
            // A frame of another size (or an image larger than a plate's): each operation on
            // its own, as they read it.
            if (what & TFrameScan::Halves) {
                out.CdPLeft[i] = s.CalculeCdp(tfLeft);
                out.CdPRight[i] = s.CalculeCdp(tfRight);
            }
            if (what & TFrameScan::Centre) out.CdPTotal[i] = s.CalculeCdp(tfTwice);
            if (what & TFrameScan::MaxCell) out.MaxTotal[i] = s.CalculeMax(whole);
            if (what & TFrameScan::RawSums) {
                out.RawSum[i] = rawSum(s, whole);
                out.Loaded[i] = !s.IsEmpty();
            }
            if (what & TFrameScan::Extent)
                out.Extents[i] = TFrameScan::TExtent{0, 0, std::int16_t(std::min<int>(s.NbrCptX, 0x7FFF) - 1),
                                                     std::int16_t(std::min<int>(s.NbrCptY, 0x7FFF) - 1)};
            if (max) {
                const std::size_t m = std::min(cells, s.Buffer.size());
                for (std::size_t k = 0; k < m; ++k)
                    max[k] = std::max(max[k], s.Buffer[k]);
            }
        }
        // The kept cells' memory goes to the result (a range that fails leaves no result).
        if (out.KeptCells) {
            const std::lock_guard<std::mutex> hold(keptLock);
            scanner.giveBlocks(*out.KeptCells);
        }
    };

    const std::size_t byCells =
        std::max<std::size_t>(n * std::max<std::size_t>(cells, 1) / kCellsPerThread, 1);
    if (threads == 0) threads = std::min(UsableCores(), 8u);
    threads = unsigned(std::min({std::size_t(threads), byCells, n}));
    std::uint8_t* const max = out.Max ? out.Max->Buffer.data() : nullptr;
    if (threads <= 1) {
        scanRange(0, n, max);
        return out;
    }
    // The first range is read on the calling thread into the result's maximum image, the
    // others on threads of their own, each into a maximum image of its own.
    std::vector<std::vector<std::uint8_t>> maxima(threads - 1);
    std::vector<std::thread> pool;
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto bound = [&](std::size_t t) { return n * t / threads; };
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        if (max) maxima[t - 1].assign(cells, 0);
        pool.emplace_back([&, t] {
            try {
                scanRange(bound(t), bound(t + 1), max ? maxima[t - 1].data() : nullptr);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
            }
        });
    }
    try {
        scanRange(0, bound(1), max);
    } catch (...) {
        const std::lock_guard<std::mutex> hold(failureLock);
        if (!failure) failure = std::current_exception();
    }
    for (std::thread& t : pool)
        t.join();
    if (failure) std::rethrow_exception(failure);
    if (max)
        for (const std::vector<std::uint8_t>& m : maxima)
            for (std::size_t k = 0; k < cells; ++k)
                max[k] = std::max(max[k], m[k]);
    return out;
}

// ---- Frames read while the payload is inflated ----

struct TFramePrescan::Impl {
    unsigned what = 0;
    const std::uint8_t* payload = nullptr;
    std::size_t n = 0, first = 0, cells = 0;
    int W = 0, H = 0;
    TFrameScan out;
    std::vector<std::uint8_t> done; // frames read, one flag each
    // Bytes of each frame reported so far, for the frames across the ends of reported ranges.
    std::unique_ptr<std::atomic<std::uint32_t>[]> covered;
    std::vector<FrameScanner> scanners;         // one per thread
    std::vector<std::vector<std::uint8_t>> max; // each thread's maximum image (when asked)
    bool maxImage = false;
};

TFramePrescan::TFramePrescan(unsigned what, const std::uint8_t* payload, std::size_t frames, int W, int H,
                             std::size_t first, unsigned threads)
    : d(std::make_unique<Impl>()) {
    d->what = what;
    d->payload = payload;
    d->n = frames;
    d->first = first;
    d->W = std::max(W, 0);
    d->H = std::max(H, 0);
    d->cells = std::size_t(d->W) * std::size_t(d->H);
    // Frames larger than a plate's, or without cells, are left to the plain scan.
    if (d->cells == 0 || d->W > kMaxCells || d->H > kMaxCells) threads = 0;
    d->out = sizedScan(what, frames);
    d->done.assign(frames, 0);
    if (threads > 0) d->covered = std::make_unique<std::atomic<std::uint32_t>[]>(frames);
    d->maxImage = (what & TFrameScan::MaxImage) && frames >= 2;
    d->max.resize(threads);
    for (unsigned t = 0; t < threads; ++t) {
        if (d->maxImage) d->max[t].assign(d->cells, 0);
        d->scanners.push_back(scannerFor(what, d->W, d->H, d->maxImage ? d->max[t].data() : nullptr));
    }
}

TFramePrescan::~TFramePrescan() = default;

std::optional<std::uint32_t> TFramePrescan::Ready(std::size_t from, std::size_t to, unsigned thread) {
    const std::size_t lo = std::max(from, d->first);
    if (thread >= d->scanners.size() || to <= lo) return std::nullopt;
    FrameScanner& scanner = d->scanners[thread];
    // The part's checksum, in the order of its bytes, when its frames are read by wide rows:
    // the bytes outside its whole frames (headers, frames across its ends) read for it alone.
    std::optional<std::uint32_t> adler;
    if (scanner.wide) adler = std::uint32_t(libdeflate_adler32(1, d->payload + from, lo - from));
    // Frame i lies at first + i * cells .. first + (i + 1) * cells - 1. A frame across an end
    // of the range is read by the range that brings its last bytes, on that range's thread:
    // the count of its bytes orders the other range's writing before the reading.
    const std::size_t i0 = (lo - d->first) / d->cells;
    const std::size_t i1 = std::min(d->n, (to - d->first + d->cells - 1) / d->cells);
    for (std::size_t i = i0; i < i1; ++i) {
        const std::size_t a = d->first + i * d->cells, b = a + d->cells;
        if (a < lo || b > to) {
            const std::size_t x = std::max(a, lo), y = std::min(b, to);
            if (adler) adler = std::uint32_t(libdeflate_adler32(*adler, d->payload + x, y - x));
            const auto here = std::uint32_t(y - x);
            if (d->covered[i].fetch_add(here, std::memory_order_acq_rel) + here != d->cells) continue;
            scanner.scan(d->payload + a, d->out, i);
        } else {
            scanner.scan(d->payload + a, d->out, i, adler ? &*adler : nullptr);
        }
        d->done[i] = 1;
    }
    // Bytes after the last frame.
    const std::size_t end = std::max(lo, std::min(to, d->first + d->n * d->cells));
    if (adler) adler = std::uint32_t(libdeflate_adler32(*adler, d->payload + end, to - end));
    return adler;
}

void TFramePrescan::Forget() {
    // A blank frame leaves its entries as they are: every entry starts again from its default.
    d->out = sizedScan(d->what, d->n);
    std::fill(d->done.begin(), d->done.end(), std::uint8_t(0));
    if (d->covered)
        for (std::size_t i = 0; i < d->n; ++i)
            d->covered[i].store(0, std::memory_order_relaxed);
    TCellBlocks dropped;
    for (FrameScanner& scanner : d->scanners)
        dropped.TakeOver(scanner.memory);
    for (std::vector<std::uint8_t>& m : d->max)
        std::fill(m.begin(), m.end(), std::uint8_t(0));
}

std::size_t TFramePrescan::FramesRead() const {
    return std::size_t(std::count(d->done.begin(), d->done.end(), std::uint8_t(1)));
}

TFrameScan TFramePrescan::Finish(const TSampleList& list) {
    const std::size_t n = d->n;
    bool same = std::size_t(list.Count()) == n && n > 0 && !d->scanners.empty() &&
                std::find(d->done.begin(), d->done.end(), std::uint8_t(1)) != d->done.end();
    for (std::size_t i = 0; same && i < n; ++i) {
        const TSample& s = *list.Samples[i];
        same = s.NbrCptX == d->W && s.NbrCptY == d->H && s.Buffer.size() >= d->cells &&
               s.Buffer.data() == d->payload + d->first + i * d->cells;
    }
    if (!same) return list.Scan(d->what);
    TFrameScan out = std::move(d->out);
    const TSample& f0 = *list.Samples[0];
    if (d->maxImage) {
        out.Max = std::make_unique<TSample>();
        out.Max->SetBuffer(f0.NbrCptX, f0.NbrCptY, f0.DimCptX, f0.DimCptY);
    }
    std::uint8_t* const max = out.Max ? out.Max->Buffer.data() : nullptr;
    FrameScanner rest = scannerFor(d->what, d->W, d->H, max);
    for (std::size_t i = 0; i < n; ++i)
        if (!d->done[i]) rest.scan(list.Samples[i]->Buffer.data(), out, i);
    if (out.KeptCells) {
        for (FrameScanner& scanner : d->scanners)
            scanner.giveBlocks(*out.KeptCells);
        rest.giveBlocks(*out.KeptCells);
    }
    if (max)
        for (const std::vector<std::uint8_t>& m : d->max)
            for (std::size_t k = 0; k < d->cells; ++k)
                max[k] = std::max(max[k], m[k]);
    return out;
}

int TSampleList::Crop() {
    auto M = workingMax();
    if (!M) return 64;
    const TRect R = M->GetRectUtile(tfTwice);
    // The 64-column window that TSample::Crop keeps (one column of margin, clamped to the
    // image). 64 columns only when it holds the last active column; a narrower rule based on
    // the active width alone would cut columns off a 64-column-wide area.
    int start = R.Left > 0 ? R.Left - 1 : R.Left;
    if (M->NbrCptX - start < 64) start = M->NbrCptX - 64;
    start = std::max(start, 0);
    const int nbX = R.Right < start + 64 ? 64 : 128;
    for (const auto& s : Samples)
        if (s->NbrCptX < nbX)
            throw std::invalid_argument(
                TModelTx::tr("TSampleList.Crop : une image de %1 colonnes ne peut être coupée à %2")
                    .arg(s->NbrCptX)
                    .arg(nbX)
                    .toStdString());
    for (auto& s : Samples)
        s->Crop(R.Left, nbX);
    return nbX;
}

void TSampleList::WriteToStream(QIODevice& S) const {
    const int n = Count();
    if (n > 0) {
        const TSample& first = *Samples[0];
        for (int i = 0; i < n; ++i) {
            const TSample& s = *Samples[std::size_t(i)];
            if (s.NbrCptX != first.NbrCptX || s.NbrCptY != first.NbrCptY)
                throw StreamError(TModelTx::tr("Enregistrement : l'image %1 a %2 cellules, l'image 0 en a %3")
                                      .arg(i)
                                      .arg(QString::fromStdString(sizeText(s.NbrCptX, s.NbrCptY)),
                                           QString::fromStdString(sizeText(first.NbrCptX, first.NbrCptY)))
                                      .toStdString());
            if (s.Buffer.size() != std::size_t(s.NbrCptX) * s.NbrCptY)
                throw StreamError(
                    TModelTx::tr("Enregistrement : l'image %1 contient %2 cellules au lieu de %3")
                        .arg(i)
                        .arg(s.Buffer.size())
                        .arg(QString::fromStdString(sizeText(s.NbrCptX, s.NbrCptY)))
                        .toStdString());
        }
    }
    char head[kSampleListHeaderSize];
    head[0] = 1;
    const auto count = std::uint32_t(n);
    for (int b = 0; b < 4; ++b)
        head[1 + b] = char((count >> (8 * b)) & 0xFF);
    if (S.write(head, kSampleListHeaderSize) != kSampleListHeaderSize)
        throw std::runtime_error(TModelTx::tr("Erreur d'écriture : %1").arg(S.errorString()).toStdString());
    for (int i = 0; i < n; ++i)
        Samples[std::size_t(i)]->WriteToStream(S, i > 0);
}

void TSampleList::ReadFromStream(QIODevice& S) {
    // The header and frame 0's header tell how many cell bytes follow; those that are there
    // (no more) are read into one block, which the frames then share.
    char head[TAILLE_ENTETE_SAMPLELIST];
    qint64 got = std::max<qint64>(S.read(head, kSampleListHeaderSize), 0);
    qint64 cellBytes = 0;
    if (got == kSampleListHeaderSize && frameCount(head) > 0) {
        got += std::max<qint64>(S.read(head + got, kSampleHeaderSize), 0);
        if (got == TAILLE_ENTETE_SAMPLELIST) {
            const qint64 cells = qint64(std::uint8_t(head[6]) | (std::uint8_t(head[7]) << 8)) *
                                 qint64(std::uint8_t(head[8]) | (std::uint8_t(head[9]) << 8));
            cellBytes = std::min<qint64>(cells * frameCount(head), S.bytesAvailable());
        }
    }
    const auto block = NewPayloadBlock(std::size_t(got + cellBytes));
    std::memcpy(block.get(), head, std::size_t(got));
    const qint64 read = cellBytes > 0 ? S.read(reinterpret_cast<char*>(block.get()) + got, cellBytes) : 0;
    PayloadReader R(block, block.get(), std::size_t(got + std::max<qint64>(read, 0)));
    ReadFromPayload(R);
}

std::int32_t TSampleList::frameCount(const char* head) {
    std::uint32_t raw = 0;
    for (int b = 0; b < 4; ++b)
        raw |= std::uint32_t(std::uint8_t(head[1 + b])) << (8 * b);
    return std::int32_t(raw);
}

void TSampleList::ReadFromPayload(PayloadReader& R) {
    char head[kSampleListHeaderSize];
    const std::size_t got = R.Read(head, kSampleListHeaderSize);
    if (got != kSampleListHeaderSize)
        throw StreamError(
            TModelTx::tr("Enregistrement : en-tête incomplet (%1 octets sur 5)").arg(got).toStdString());
    const std::int32_t n = frameCount(head);
    if (n < 0)
        throw StreamError(TModelTx::tr("Enregistrement : nombre d'images négatif (%1)").arg(n).toStdString());

    std::vector<std::unique_ptr<TSample>> frames;
    if (n > 0) {
        auto first = std::make_unique<TSample>();
        first->ReadFromPayload(R); // checks its own header and cells
        const int X = first->NbrCptX, Y = first->NbrCptY;
        const qint64 cells = qint64(X) * Y;
        const qint64 further = qint64(n) - 1;
        if (further > 0) {
            if (cells == 0)
                throw StreamError(TModelTx::tr("Enregistrement : %1 images de %2 cellules")
                                      .arg(n)
                                      .arg(QString::fromStdString(sizeText(X, Y)))
                                      .toStdString());
            const qint64 available = qint64(R.Left());
            if (further > available / cells)
                throw StreamError(TModelTx::tr("Enregistrement : %1 images supplémentaires de %2 cellules "
                                               "demandent %3 octets, %4 suivent")
                                      .arg(further)
                                      .arg(QString::fromStdString(sizeText(X, Y)))
                                      .arg(further * cells)
                                      .arg(available)
                                      .toStdString());
        }
        frames.reserve(std::size_t(n));
        frames.push_back(std::move(first));
        const TSample& ref = *frames.front();
        for (qint64 i = 1; i < n; ++i) {
            auto frame = std::make_unique<TSample>();
            frame->setFromHeader(ref.NbrCptX, ref.NbrCptY, ref.DimCptX, ref.DimCptY,
                                 R.Cells(std::size_t(cells)));
            frames.push_back(std::move(frame));
        }
    }
    Samples = std::move(frames);
}

void TSampleList::ExportMatrix(const QString& fname, std::uint8_t exformat) const {
    QSaveFile file(fname);
    if (!file.open(QIODevice::WriteOnly))
        throw MatrixExportError(
            TModelTx::tr("Création de %1 impossible : %2").arg(fname, file.errorString()).toStdString());
    ExportMatrix(static_cast<QIODevice&>(file), exformat);
    if (!file.commit())
        throw MatrixExportError(TModelTx::tr("Erreur d'écriture : %1").arg(file.errorString()).toStdString());
}

void TSampleList::ExportMatrix(QIODevice& file, std::uint8_t exformat) const {
    ExportFramesMatrix(file, Count(), Freq, exformat,
                       [this](int n) -> const TSample& { return *Samples[std::size_t(n)]; });
}

void ExportFramesMatrix(QIODevice& file, int count, std::uint16_t freq, std::uint8_t exformat,
                        const std::function<const TSample&(int n)>& frame) {
    const bool decimal = exformat == fmDECIMAL || exformat == fmDECIMAL_TAB;
    const double DelaiImg = freq != 0 ? 1000.0 / freq : 0.0;
    const QString point = fSettings.decimalPoint(); // the run's decimal separator
    auto writeText = [&file](const QByteArray& text) {
        if (file.write(text) != text.size())
            throw MatrixExportError(
                TModelTx::tr("Erreur d'écriture : %1").arg(file.errorString()).toStdString());
    };
    for (int n = 0; n < count; ++n) {
        if (decimal) {
            QString title = QString::asprintf("Frame %d (%3.1f)", n, n * DelaiImg);
            title.replace(QLatin1Char('.'), point);
            writeText(title.toLatin1() + "\r\n");
        }
        frame(n).ExportMatrix(file, exformat);
        if (decimal) writeText("\r\n");
    }
}

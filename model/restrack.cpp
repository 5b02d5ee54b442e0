#include "model/restrack.h"
#include "model/cores.h"
#include "model/texts.h"

#include "model/rounding.h"
#include "model/trace.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

constexpr int kDetectedStarts = 4; // starts looked for by the median-row method
constexpr int kMaxFootprintLength = 43;
constexpr int kShortRun = 8; // runs of columns this long or shorter are noise
constexpr int kJoinGap = 11; // runs this close belong to one footprint

// Middle of the first run of non-zero cells of a row within columns c0 .. c1; -1 when the row
// has none there. A run that reaches c1 ends there.
int firstRunMiddle(const TSample& s, int row, int c0, int c1) {
    const std::uint8_t* p = s.Buffer.data() + std::size_t(row) * s.NbrCptX;
    int d1 = c0;
    while (d1 <= c1 && p[d1] == 0)
        ++d1;
    if (d1 > c1) return -1;
    int d2 = d1;
    while (d2 <= c1 && p[d2] != 0)
        ++d2;
    return d1 + (d2 - d1) / 2;
}

int rowSum(const TSample& s, int row, int c0, int c1) {
    const std::uint8_t* p = s.Buffer.data() + std::size_t(row) * s.NbrCptX;
    int sum = 0;
    for (int c = c0; c <= c1; ++c)
        sum += p[c];
    return sum;
}

} // namespace

TResTrack::TResTrack(const TSampleList& S2, const TSample& Smax)
    : ownFrames(std::make_unique<TSampleListFrames>(S2)), frames(ownFrames.get()) {
    RefSample = &S2;
    init(Smax);
}

TResTrack::TResTrack(const TSampleList& S2, const TSample& Smax, const TFrameScan& scan)
    : ownFrames(std::make_unique<TSampleListFrames>(S2, scan.Loaded, std::uint8_t(CurFilter))),
      frames(ownFrames.get()) {
    RefSample = &S2;
    init(Smax, &scan);
    if (scan.RawSum.size() == std::size_t(S2.Count())) FramesRawSumMax = scan.SommeMax();
}

TResTrack::TResTrack(const TTrackFrames& f, const TSample& Smax) : frames(&f) {
    init(Smax);
}

TResTrack::~TResTrack() = default;

void TResTrack::init(const TSample& Smax, const TFrameScan* scan) {
    const int n = frames->FrameCount();
    const TFrameGeometry g = frames->Geometry(); // list index error without frames
    RefMax = &Smax;
    X = Smax.NbrCptX;
    Y = Smax.NbrCptY;
    MAX_FOOT = std::uint8_t(std::min(g.NbrCptX / 40, 255));
    const std::size_t entries = std::size_t(std::max<int>(MAX_FOOT, kDetectedStarts));
    rectFoot.assign(entries, TRect{});
    SampleFoot.resize(entries);
    SampleMaxFoot.resize(entries);
    ResDynFoot.resize(entries);
    startImg.assign(entries, -1);
    endImg.assign(entries, -1);
    angle.assign(entries, 0.0f);
    startFoot.assign(entries, -1);
    endFoot.assign(entries, -1);
    topFoot.assign(entries, -1);
    bottomFoot.assign(entries, -1);
    if (scan && scan->CdPTotal.size() == std::size_t(n) && scan->MaxTotal.size() == std::size_t(n)) {
        CdPTotal = scan->CdPTotal;
        MaxTotal = scan->MaxTotal;
        return;
    }
    CdPTotal.resize(std::size_t(n));
    MaxTotal.resize(std::size_t(n));
    const TRect whole{0, 0, g.NbrCptX - 1, g.NbrCptY - 1};
    for (int i = 0; i < n; ++i) {
        CdPTotal[std::size_t(i)] = frames->CalculeCdp(i, whole);
        MaxTotal[std::size_t(i)] = frames->CalculeMax(i, whole);
    }
}

std::int32_t TResTrack::at(const std::vector<std::int32_t>& v, int i) {
    return i >= 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : -1;
}

void TResTrack::SwapInt(std::int32_t& A, std::int32_t& B) {
    std::swap(A, B);
}

TFoot TResTrack::GetFootSide(int index) const {
    const bool even = index % 2 == 0;
    if ((firstFoot == tfLeft && even) || (firstFoot == tfRight && !even)) return tfLeft;
    return tfRight;
}

bool TResTrack::rowActive(int row) const {
    return row >= 0 && row < Y && RefMax->CheckRow(tfTwice, std::uint16_t(row));
}

bool TResTrack::bandActive(int col, int r1, int r2) const {
    if (col < 0 || col >= X) return false;
    r1 = std::max(r1, 0);
    r2 = std::min(r2, Y - 1);
    if (r2 < r1) return false;
    return RefMax->CheckCol(std::uint16_t(col), std::uint16_t(r1), r2);
}

bool TResTrack::rowTest(int row, int c1, int c2) const {
    if (c2 - c1 + 1 < 0 || row < 0 || row >= Y) return false;
    c1 = std::max(c1, 0);
    c2 = std::min(c2 + 1, X - 1);
    const std::uint8_t* p = RefMax->Buffer.data() + std::size_t(row) * X;
    for (int c = c1; c <= c2; ++c)
        if (AboveFilter(p[c])) return true;
    return false;
}

void TResTrack::bandRows(int i, int& first, int& last) const {
    if (GetFootSide(i) == tfLeft) {
        first = 0;
        last = lMedian;
    } else {
        first = lMedian;
        last = Y - 1;
    }
}

int TResTrack::CalcStartEndFoot2() {
    std::fill(startFoot.begin(), startFoot.end(), -1);
    std::fill(endFoot.begin(), endFoot.end(), -1);

    int lMin = 0;
    while (lMin < Y - 1 && !rowActive(lMin))
        ++lMin;
    int lMax = Y - 1;
    while (lMax > 0 && !rowActive(lMax))
        --lMax;
    lMedian = lMin + (lMax - lMin) / 2;

    if (rowActive(lMedian)) {
        int n = lMedian - 4;
        while (n < lMedian + 4 && rowActive(n))
            ++n;
        if (n == lMedian + 4) {
            outstring(QStringLiteral("lig median pas vide %1").arg(lMedian));
            lMedian = -1;
            return -1;
        }
        lMedian = n;
    }

    const int upper0 = 0, upper1 = lMedian - 1, lower0 = lMedian + 1, lower1 = Y - 1;
    int top1 = 0;
    while (top1 < X - 1 && !bandActive(top1, upper0, upper1))
        ++top1;
    int bottom1 = 0;
    while (bottom1 < X - 1 && !bandActive(bottom1, lower0, lower1))
        ++bottom1;

    int b1First, b1Last, b2First, b2Last;
    if (top1 < bottom1) {
        firstFoot = tfLeft;
        startFoot[0] = top1;
        startFoot[1] = bottom1;
        b1First = upper0, b1Last = upper1, b2First = lower0, b2Last = lower1;
    } else {
        firstFoot = tfRight;
        startFoot[0] = bottom1;
        startFoot[1] = top1;
        b1First = lower0, b1Last = lower1, b2First = upper0, b2Last = upper1;
    }
    // Third start: past the second footprint's columns that the first band still touches,
    // the next column of that band; the fourth likewise in the other band.
    int p = startFoot[1];
    while (p < X - 1 && bandActive(p, b1First, b1Last))
        ++p;
    while (p < X - 1 && !bandActive(p, b1First, b1Last))
        ++p;
    if (bandActive(p, b1First, b1Last)) {
        startFoot[2] = p;
        while (p < X - 1 && bandActive(p, b2First, b2Last))
            ++p;
        while (p < X - 1 && !bandActive(p, b2First, b2Last))
            ++p;
        if (bandActive(p, b2First, b2Last)) startFoot[3] = p;
    }

    // Ends: back from the next start of the same foot (or the walkway's end) to the last
    // column of the footprint's band.
    for (int i = MAX_FOOT - 1; i >= 0; --i) {
        const int s = startFoot[std::size_t(i)];
        if (s < 0 || s >= X - 1) continue;
        int r1, r2;
        bandRows(i, r1, r2);
        int q = X - 1;
        if (i <= 1) {
            const int next = at(startFoot, i + 2);
            q = (next >= X - 1 || next <= 0) ? X - 1 : next - 1;
        }
        while (s < q && !bandActive(q, r1, r2))
            --q;
        endFoot[std::size_t(i)] = q;
    }

    for (int i = MAX_FOOT - 1; i >= 0; --i) {
        const int s = startFoot[std::size_t(i)];
        if (s > 0 && s != X - 1) {
            nbFullFeet = i + 1;
            break;
        }
    }

    for (int i = 0; i < nbFullFeet; ++i)
        if (endFoot[std::size_t(i)] - startFoot[std::size_t(i)] > kMaxFootprintLength) return -2;
    return 1;
}

void TResTrack::columnRuns() {
    std::fill(startFoot.begin(), startFoot.end(), -1);
    std::fill(endFoot.begin(), endFoot.end(), -1);
    nbFullFeet = 0;
    const int size = 4 * MAX_FOOT;
    std::vector<int> deb(std::size_t(size), -1), fin(std::size_t(size), -1);
    // The loaded columns of the maximum image (a cell of the column above the threshold), read
    // row by row.
    std::vector<std::uint8_t> active(std::size_t(std::max(X, 0)), 0);
    {
        const std::uint8_t f = CurFilter;
        const std::size_t cols = std::min(active.size(), std::size_t(RefMax->NbrCptX));
        const std::size_t rows = std::min<std::size_t>(RefMax->NbrCptY, 1000);
        for (std::size_t r = 0; r < rows && cols > 0; ++r) {
            const std::uint8_t* row = RefMax->Buffer.data() + r * RefMax->NbrCptX;
            for (std::size_t c = 0; c < cols; ++c)
                active[c] |= std::uint8_t(row[c] > f);
        }
    }
    int k = 0;
    bool prev = false;
    for (int c = 0; c < X && k < size; ++c) {
        const bool act = active[std::size_t(c)] != 0;
        if (act && !prev) {
            deb[std::size_t(k)] = std::max(c - 1, 0);
        } else if (!act && prev) {
            if (deb[std::size_t(k)] + kShortRun < c) {
                fin[std::size_t(k)] = c - 1;
                ++k;
            } else {
                deb[std::size_t(k)] = -1; // too short: forgotten
            }
        }
        prev = act;
    }
    if (k < size && deb[std::size_t(k)] > 0 && fin[std::size_t(k)] == -1 && prev) fin[std::size_t(k)] = X - 1;

    for (k = 0; k < size - 1 && deb[std::size_t(k)] != -1 && nbFullFeet < MAX_FOOT; ++k) {
        const std::size_t n = std::size_t(nbFullFeet);
        startFoot[n] = deb[std::size_t(k)];
        if (deb[std::size_t(k) + 1] == -1 || deb[std::size_t(k) + 1] - fin[std::size_t(k)] > kJoinGap) {
            endFoot[n] = fin[std::size_t(k)];
        } else {
            endFoot[n] = fin[std::size_t(k) + 1];
            ++k;
        }
        ++nbFullFeet;
    }
}

int TResTrack::CalcStartEndFoot() {
    std::fill(topFoot.begin(), topFoot.end(), -1);
    std::fill(bottomFoot.begin(), bottomFoot.end(), -1);
    lMedian = -1;
    if (CalcStartEndFoot2() < 1) columnRuns();

    bool problem = false;
    if (lMedian > 0) {
        for (int i = 0; i < nbFullFeet; ++i) {
            const std::size_t u = std::size_t(i);
            int debLig, finLig;
            bandRows(i, debLig, finLig);
            int top = std::max(debLig, 0);
            while (top < Y && !rowTest(top, startFoot[u], endFoot[u]))
                ++top;
            int bottom = std::min(finLig, Y - 1);
            while (bottom >= 1 && !rowTest(bottom, startFoot[u], endFoot[u]))
                --bottom;
            bottom = std::max(bottom, 0);
            topFoot[u] = top;
            bottomFoot[u] = bottom;
            if (top == Y || bottom == 0) problem = true;
        }
    }
    if (lMedian < 1 || problem) {
        for (int i = 0; i < nbFullFeet; ++i) {
            const std::size_t u = std::size_t(i);
            int top = 0;
            while (top < Y && !rowTest(top, startFoot[u], endFoot[u]))
                ++top;
            int bottom = Y - 1;
            while (bottom >= 1 && !rowTest(bottom, startFoot[u], endFoot[u]))
                --bottom;
            topFoot[u] = top;
            bottomFoot[u] = std::max(bottom, 0);
        }
    }
    if (nbFullFeet > 0) {
        const std::size_t last = std::size_t(nbFullFeet - 1);
        if (startFoot[last] == -1 || endFoot[last] == -1 || topFoot[last] == -1 || bottomFoot[last] == -1)
            --nbFullFeet;
    }
    return 1;
}

int TResTrack::CalcStartEndImg() {
    std::fill(startImg.begin(), startImg.end(), -1);
    std::fill(endImg.begin(), endImg.end(), -1);
    const int count = frames->FrameCount();
    if (nbFullFeet == 0) {
        nbFullFeet = 1;
        startFoot[0] = 0;
        endFoot[0] = X - 1;
        startImg[0] = 0;
        endImg[0] = count - 1;
    }

    // Contact start: the first frame in which the rear third of the footprint is loaded; one
    // footprint at most starts per frame.
    int i = 0;
    for (int j = 0; j < count && i < nbFullFeet; ++j) {
        const std::size_t u = std::size_t(i);
        const int s = startFoot[u], top = topFoot[u], bottom = bottomFoot[u];
        // The rear third: columns s + 1 .. s + 1 + (end - s) / 3.
        if (!frames->CheckCols(j, s + 1, s + 1 + (endFoot[u] - s) / 3, top, bottom)) continue;
        startImg[u] = j;
        const auto heel = [&](int f) { return frames->CheckCols(f, s + 1, s + 2, top, bottom); };
        if (j > 0 && heel(j - 1)) startImg[u] = j - 1;
        if (j > 1 && heel(j - 2)) startImg[u] = j - 2;
        ++i;
    }

    // Contact end: the last frame in which the front third is loaded, from the last footprint
    // backwards.
    i = nbFullFeet - 1;
    for (int k = count - 1; k >= 0 && i >= 0; --k) {
        const std::size_t u = std::size_t(i);
        // The front third: columns e - min((e - start) / 3, e) .. e.
        const int e = endFoot[u];
        const int back = std::min((e - startFoot[u]) / 3, e);
        if (!frames->CheckCols(k, e - back, e, topFoot[u], bottomFoot[u])) continue;
        endImg[u] = k + 1;
        --i;
    }

    for (int f = 0; f < nbFullFeet; ++f) {
        std::int32_t& s = startImg[std::size_t(f)];
        std::int32_t& e = endImg[std::size_t(f)];
        if (s == -1 && e > 1) s = e - 1;
        if (e == -1 && s >= 0) e = s + 2;
        e = std::min(e, count);
        if (e < s) SwapInt(s, e);
    }
    splitContacts();
    return MAX_FOOT < nbFullFeet ? -1 : 1;
}

void TResTrack::splitContacts() {
    // Frames without load separating two contacts: at least this many.
    constexpr int kMinGap = 2;
    // Frames of load a contact lasts at least.
    constexpr int kMinContact = 3;
    struct Print {
        std::int32_t start, end, top, bottom, first, last; // columns, rows, frames [first, last)
    };
    const int count = frames->FrameCount();
    const int n = std::min<int>(nbFullFeet, int(startImg.size()));
    const auto printOf = [&](int i) {
        const std::size_t u = std::size_t(i);
        return Print{startFoot[u], endFoot[u], topFoot[u], bottomFoot[u], startImg[u], endImg[u]};
    };
    const auto contact = [](const Print& p) {
        return p.first >= 0 && p.last > p.first && p.start >= 0 && p.end >= p.start;
    };
    // Rows not found (the whole-walkway footprint): every row.
    const auto rowsOf = [&](const Print& p) {
        const int r0 = p.top >= 0 ? p.top : 0;
        return std::pair<int, int>(r0, p.bottom >= r0 ? p.bottom : Y - 1);
    };
    // Which frames of each footprint hold a loaded cell in its rectangle, the footprints read
    // side by side (each writes its own flags); when a reading fails they are read again below.
    std::vector<std::vector<std::uint8_t>> loadedFrames(std::size_t(std::max(n, 0)));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    RunOnThreads(std::min(UsableCores(), unsigned(std::clamp(n, 1, 8))), [&] {
        try {
            for (int i = next++; i < n && !failed; i = next++) {
                const Print p = printOf(i);
                if (!contact(p)) continue;
                const auto [r0, r1] = rowsOf(p);
                std::vector<std::uint8_t>& flags = loadedFrames[std::size_t(i)];
                flags.assign(std::size_t(std::max(std::min(p.last, count) - p.first, 0)), 0);
                for (std::size_t k = 0; k < flags.size(); ++k)
                    flags[k] = frames->CheckCols(p.first + int(k), p.start, p.end, r0, r1);
            }
        } catch (...) {
            failed = true;
        }
    });
    std::vector<Print> prints;
    bool split = false;
    for (int i = 0; i < n; ++i) {
        const Print p = printOf(i);
        if (!contact(p)) {
            prints.push_back(p);
            continue;
        }
        const auto rows = rowsOf(p);
        const int r0 = rows.first, r1 = rows.second;
        const std::vector<std::uint8_t>& flags = loadedFrames[std::size_t(i)];
        const auto loaded = [&](int k) {
            return failed ? frames->CheckCols(k, p.start, p.end, r0, r1)
                          : flags[std::size_t(k - p.first)] != 0;
        };
        // The loaded stretches of the footprint's frames.
        std::vector<std::pair<int, int>> runs; // [first, last) frames of each stretch
        int runStart = -1, lastLoaded = -1;
        for (int k = p.first; k < std::min(p.last, count); ++k) {
            if (!loaded(k)) continue;
            if (runStart < 0) {
                runStart = k;
            } else if (k - lastLoaded - 1 >= kMinGap) {
                runs.emplace_back(runStart, lastLoaded + 1);
                runStart = k;
            }
            lastLoaded = k;
        }
        if (runStart >= 0) runs.emplace_back(runStart, lastLoaded + 1);
        // A stretch of a frame or two (an isolated spot) is no contact.
        std::erase_if(runs, [](const std::pair<int, int>& r) { return r.second - r.first < kMinContact; });
        if (runs.size() < 2) {
            prints.push_back(p);
            continue;
        }
        runs.back().second = p.last;
        runs.front().first = p.first; // the contact start keeps its heel frames
        split = true;
        for (const auto& [first, last] : runs)
            prints.push_back(Print{p.start, p.end, p.top, p.bottom, first, last});
    }
    if (!split) return;
    std::stable_sort(prints.begin(), prints.end(),
                     [](const Print& a, const Print& b) { return a.first < b.first; });
    if (prints.size() > std::size_t(MAX_FOOT)) prints.resize(std::size_t(MAX_FOOT));
    nbFullFeet = int(prints.size());
    for (std::size_t u = 0; u < prints.size(); ++u) {
        startFoot[u] = prints[u].start;
        endFoot[u] = prints[u].end;
        topFoot[u] = prints[u].top;
        bottomFoot[u] = prints[u].bottom;
        startImg[u] = prints[u].first;
        endImg[u] = prints[u].last;
    }
}

int TResTrack::Calculate() {
    SomMax = 0;
    const std::uint16_t freq = frames->FrameRate();
    const double ms = freq == 0 ? 0.0 : 1000.0 / freq;
    firstFoot = tfTwice;
    CalcStartEndFoot();
    CalcStartEndImg();
    vitesse = 0;
    cadence = 0;

    const int n = nbFullFeet;
    const auto s = [&](int i) { return at(startImg, i); };
    const auto e = [&](int i) { return at(endImg, i); };
    const auto f = [&](int i) { return at(startFoot, i); };
    const double pitch = RefMax->DimCptX;

    // Speed: the heels' travel from the first heel strike to the last one over its time (the
    // first heel to the last toes over the first strike to the last lift-off added a foot's
    // length and a stance to whole steps: a walker at 1.28 m/s read 0.79 m/s on two
    // footprints). A single footprint has none.
    const double T = (s(n - 1) - s(0)) * ms;
    if (n > 1 && T > 0) vitesse = float((f(n - 1) - f(0)) * pitch / T);
    if (n > 1) {
        const double P = (n < 4 ? s(1) - s(0) : s(2) - s(1)) * ms;
        if (P > 0) cadence = float(60000.0 / P);
    }
    if (firstFoot == tfTwice) {
        outstring(QStringLiteral(" ne peut detecter le 1er pied d'appui avec methode 1"));
        firstFoot = tfLeft;
    }

    if (n > 1) {
        // Values that need a footprint past the last one found are 0.
        const bool three = n >= 3, four = n >= 4;
        const auto t = [&](int d) { return std::int32_t(vantri::RoundHalfEvenInt(ms * d)); };
        const auto len = [&](int cells) { return std::int32_t(vantri::RoundHalfEvenInt(cells * pitch)); };
        stepTime = {t(s(1) - s(0)), three ? t(s(2) - s(1)) : 0, stepTime[2]};
        gaitCycle = {three ? t(s(2) - s(0)) : 0, four ? t(s(3) - s(1)) : 0, gaitCycle[2]};
        ambulationTime = {three ? t(s(2) - e(0)) : 0, four ? t(s(3) - e(1)) : 0, ambulationTime[2]};
        sglSupportTime = {four ? t(s(3) - e(1)) : 0, three ? t(s(2) - e(0)) : 0, sglSupportTime[2]};
        dblSupportTime = {three ? t(e(0) + e(1) - s(1) - s(2)) : 0, four ? t(e(1) + e(2) - s(2) - s(3)) : 0,
                          dblSupportTime[2]};
        stanceTime = {three ? t(e(2) - s(0)) : 0, four ? t(e(3) - s(1)) : 0, stanceTime[2]};
        stepLength = {len(f(1) - f(0)), three ? len(f(2) - f(1)) : 0, stepLength[2]};
        // The first foot's stride needs a third footprint; the other foot's a fourth, and
        // without one it stays as it was.
        strideLength[0] = three ? len(f(2) - f(0)) : 0;
        if (four) strideLength[1] = len(f(3) - f(1));
        // Every pair, the double supports included, goes into side order the same way: the
        // double supports of the first foot's cycle (footprints 0 to 2) are that foot's.
        if (firstFoot == tfRight) {
            for (auto* a : {&stepTime, &gaitCycle, &ambulationTime, &sglSupportTime, &dblSupportTime,
                            &stanceTime, &stepLength, &strideLength})
                SwapInt((*a)[0], (*a)[1]);
        }
    }

    for (int i = 0; i < n; ++i) {
        float a = 0, alpha = 0, b = 0;
        angle[std::size_t(i)] = CalcAngle2(i, a, alpha, b) == 1 ? alpha : 0.0f;
    }
    return 1;
}

int TResTrack::CalcAngle2(int Foot, float& Aprog, float& angleOut, float& Bprog) const {
    const int s = at(startFoot, Foot), e = at(endFoot, Foot);
    if (s < 0 || e < 0 || e >= X || e < s || Y < 2) return -1;
    // A right foot is measured as the mirror image of a left one (its rows read from the last
    // row up), so that mirrored feet get mirrored lines and angles.
    const bool right = GetFootSide(Foot) != tfLeft;
    const auto row = [&](int r) { return right ? Y - 1 - r : r; };
    const int h = (e - s) / 2;
    const int r0 = s, r1 = s + h, f0 = s + h, f1 = e;
    // The medial edge of a left foot in each half: its loaded row nearest the walkway's last
    // row (the walker's right).
    const auto edge = [&](int c0, int c1) {
        int r = Y - 1;
        while (r >= 0 && rowSum(*RefMax, row(r), c0, c1) == 0)
            --r;
        return r;
    };
    const int L = edge(r0, r1), K = edge(f0, f1);
    if (L < 0 || K < 0) return -1;
    const int d = firstRunMiddle(*RefMax, row(L), r0, r1);
    const int f = firstRunMiddle(*RefMax, row(K), f0, f1);
    // The line through the middles of the two edge runs, y = a x + b, back on the walkway's
    // rows for a right foot.
    float a = f == d ? float(K - L) / 0.001f : float(K - L) / float(f - d);
    float b = float(L) - a * float(d);
    if (right) {
        a = -a;
        b = float(Y - 1) - b;
    }
    // The angle of that line with the direction of walking (growing columns), positive when
    // it turns towards the walker's left (the first rows): a left foot turned outwards reads a
    // positive angle, a right foot turned outwards the same angle negative.
    Aprog = a;
    Bprog = b;
    angleOut = a == 0 ? 0.0f : float(std::atan(-double(a)) * 180.0 / std::numbers::pi);
    return 1;
}

void TResTrack::RecalFoot(std::uint8_t numFoot) {
    const std::size_t u = numFoot;
    if (u >= rectFoot.size())
        throw std::out_of_range(TModelTx::tr("Empreinte %1 hors limites (%2 empreintes)")
                                    .arg(numFoot)
                                    .arg(rectFoot.size())
                                    .toStdString());
    const TRect& r = rectFoot[u];
    // A footprint zone is turned a quarter turn; refuse one that cannot be turned before its
    // frames are copied (the whole-walkway footprint of a long virtual walkway).
    if (r.Right - r.Left + 1 > kMaxCells || r.Bottom - r.Top + 1 > kMaxCells)
        throw std::invalid_argument(TModelTx::tr("Zone d'empreinte de plus de 255 cellules").toStdString());
    ResDynFoot[u].reset(); // it reads the sub-recording replaced here
    if (u < LoadFoot.size()) LoadFoot[u].clear();
    SampleFoot[u] = frames->ComputeZone(r, startImg[u], endImg[u] - 1);
    if (SampleFoot[u]) {
        SampleFoot[u]->Rotate(false);
        SampleMaxFoot[u].reset();
        SampleMaxFoot[u] = SampleFoot[u]->ComputeMax();
    }
}

namespace {

// What FillRectFoot works out for one footprint, kept aside until every footprint has it.
struct FootWork {
    TRect rect;
    std::unique_ptr<TSampleList> frames;
    std::unique_ptr<TSample> max;
    std::unique_ptr<TResDyn> res;
    std::vector<TPointF> cdp;
    std::vector<TFrameLoad> loads;
    std::uint8_t loadFilter = 0;
    bool done = false;
};

} // namespace

bool TResTrack::fillFeetAtOnce() {
    const int n = std::uint8_t(nbFullFeet);
    if (n < 2 || std::size_t(n) > rectFoot.size() || std::size_t(n) > SampleFoot.size() ||
        std::size_t(n) > SampleMaxFoot.size() || std::size_t(n) > ResDynFoot.size())
        return false;
    // Each footprint reads the walkway and writes nothing shared: they are worked out side by
    // side, then stored in their order. Any footprint that fails or has no frames leaves them
    // all to the footprint-by-footprint path, which reports and stops as it always has.
    std::vector<FootWork> work(static_cast<std::size_t>(n));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto run = [&] {
        // The frames of the footprints worked out on this thread share their memory.
        std::shared_ptr<TCellBlocks> memory;
        for (int i = next++; i < n && !failed; i = next++) {
            const std::size_t u = std::size_t(i);
            FootWork& w = work[u];
            try {
                TRect& r = w.rect;
                r.Left = std::clamp(startFoot[u] - MARGE, 0, X - 1);
                r.Top = std::clamp(topFoot[u] - MARGE, 0, Y - 1);
                r.Right = std::clamp(endFoot[u] + MARGE, 0, X - 1);
                r.Bottom = std::clamp(bottomFoot[u] + MARGE, 0, Y - 1);
                if (r.Right - r.Left + 1 > kMaxCells || r.Bottom - r.Top + 1 > kMaxCells) {
                    failed = true;
                    return;
                }
                // The footprint's maximum image and its step results' centres and maxima come
                // with its frames.
                TTurnedZoneScan scan;
                if (!memory) memory = std::make_shared<TCellBlocks>();
                scan.Memory = memory;
                w.frames = frames->ComputeZoneTurnedScan(r, startImg[u], endImg[u] - 1, scan);
                if (!w.frames) {
                    failed = true;
                    return;
                }
                w.max = std::move(scan.Turned.Max);
                if (w.max)
                    w.res = std::make_unique<TResDyn>(*w.frames, GetFootSide(i), w.max.get(), &scan.Turned);
                // The path: the zone's centre in each frame of contact, and a last entry unset.
                w.cdp = std::move(scan.ZoneCdp);
                w.cdp.emplace_back();
                w.loads = std::move(scan.Loads);
                w.loadFilter = scan.LoadFilter;
                w.done = true;
            } catch (...) {
                failed = true;
                return;
            }
        }
    };
    RunOnThreads(std::min(UsableCores(), unsigned(std::min(n, 8))), run);
    if (failed) return false;
    CdPFoot.assign(std::size_t(n), {});
    LoadFoot.assign(std::size_t(n), {});
    LoadFilter = n > 0 ? work[0].loadFilter : 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t u = std::size_t(i);
        FootWork& w = work[u];
        if (w.loadFilter == LoadFilter) LoadFoot[u] = std::move(w.loads);
        rectFoot[u] = w.rect;
        ResDynFoot[u].reset(); // it reads the sub-recording replaced here
        SampleFoot[u] = std::move(w.frames);
        SampleMaxFoot[u] = std::move(w.max);
        if (SampleMaxFoot[u]) ResDynFoot[u] = std::move(w.res);
        CdPFoot[u] = std::move(w.cdp);
    }
    return true;
}

bool TResTrack::FillRectFoot() {
    if (fillFeetAtOnce()) return true;
    try {
        const int n = std::uint8_t(nbFullFeet);
        CdPFoot.assign(std::size_t(n), {});
        LoadFoot.clear();
        for (int i = 0; i < n; ++i) {
            const std::size_t u = std::size_t(i);
            TRect& r = rectFoot[u];
            r.Left = std::clamp(startFoot[u] - MARGE, 0, X - 1);
            r.Top = std::clamp(topFoot[u] - MARGE, 0, Y - 1);
            r.Right = std::clamp(endFoot[u] + MARGE, 0, X - 1);
            r.Bottom = std::clamp(bottomFoot[u] + MARGE, 0, Y - 1);
            RecalFoot(std::uint8_t(i));
            if (SampleMaxFoot[u])
                ResDynFoot[u] =
                    std::make_unique<TResDyn>(*SampleFoot[u], GetFootSide(i), SampleMaxFoot[u].get());
            const int first = startImg[u], last = endImg[u];
            CdPFoot[u].assign(std::size_t(std::max(last - first + 1, 0)), TPointF{});
            for (int k = std::max(first, 0); k < last; ++k)
                CdPFoot[u][std::size_t(k - first)] = frames->CalculeCdp(k, r);
        }
        return true;
    } catch (const std::exception& ex) {
        outstring(QStringLiteral("FillRectFoot: %1").arg(QString::fromUtf8(ex.what())));
        return false;
    }
}

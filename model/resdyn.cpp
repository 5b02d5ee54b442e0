#include "model/resdyn.h"

#include "model/canvas.h"
#include "model/cushion.h"
#include "model/drawcontext.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/samplelist.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace {

// The path as GaitLineSide reads it: the points with a non-zero X in frame order, a point
// equal to an earlier one left out (it can never be strictly nearer), the starting distance,
// the first point and the direction of the step.
struct PathSearch {
    std::vector<TPointF> pts;
    double dmin2 = 0; // squared starting distance
    TPointF first;
    bool alongColumns = false; // the step runs mainly along the columns (H)
    bool leftFoot = false;

    PathSearch(const std::vector<TPointF>& path, const TSampleList* rec, TFoot foot) {
        leftFoot = foot == tfLeft;
        double dmin = 0;
        if (rec && rec->Count() > 0) dmin = double(rec->Get(0).NbrCptX) * rec->Get(0).NbrCptY;
        dmin2 = dmin * dmin;
        // Frames without load have no centre: the path runs from the first to the last centre.
        const auto firstAt = std::find_if(path.begin(), path.end(), [](TPointF p) { return HasCdp(p); });
        if (firstAt == path.end()) return;
        const auto lastAt = std::find_if(path.rbegin(), path.rend(), [](TPointF p) { return HasCdp(p); });
        first = *firstAt;
        const TPointF last = *lastAt;
        alongColumns = std::fabs(double(last.Y) - first.Y) < std::fabs(double(last.X) - first.X);
        pts.reserve(path.size());
        for (const TPointF& p : path) {
            if (!HasCdp(p) || p.X == 0) continue;
            if (std::find(pts.end() - std::min<std::ptrdiff_t>(std::ptrdiff_t(pts.size()), 4), pts.end(),
                          p) != pts.end())
                continue; // a repeat of a recent point (a still phase of the step)
            pts.push_back(p);
        }
    }

    // The squared distance from (X, Y) to p, as every search here measures it.
    static double distance2(float X, float Y, TPointF p) {
        const double dx = double(X) - p.X, dy = double(Y) - p.Y;
        return dx * dx + dy * dy;
    }

    // The side of (X, Y) against B, the path point it is nearest to.
    std::uint8_t sideOf(float X, float Y, TPointF B) const {
        const bool sideA = alongColumns ? double(Y) - B.Y < 0 : double(X) - B.X < 0;
        if (leftFoot) return sideA ? cLateral : cMedial;
        return sideA ? cMedial : cLateral;
    }

    // The nearest point: the first of the points strictly nearer than the starting distance
    // that are as near as any, else the first point of the path.
    std::uint8_t side(float X, float Y) const {
        double best = dmin2;
        TPointF B = first;
        for (const TPointF& p : pts) {
            const double d2 = distance2(X, Y, p);
            if (d2 < best) {
                best = d2;
                B = p;
            }
        }
        return sideOf(X, Y, B);
    }
};

// The same nearest point as PathSearch::side, found among the path points near the point
// asked rather than among all of them: the points are sorted into square buckets, and the
// buckets are read ring by ring around the point's own, each bucket only when the rectangle of
// its points can hold one at most as near as the nearest found so far, until no bucket left
// can. Every point read is measured as side() measures it and the first of equally near
// points wins, so the answer is side()'s to the last bit. A grid of points asked in rows
// starts each search from the previous point's nearest, usually the answer or close to it.
class PathGrid {
public:
    explicit PathGrid(const PathSearch& path) : path_(path) {
        const std::vector<TPointF>& pts = path.pts;
        if (pts.empty()) return;
        double x1 = pts[0].X, y1 = pts[0].Y;
        x0_ = x1;
        y0_ = y1;
        for (const TPointF& p : pts) {
            x0_ = std::min(x0_, double(p.X));
            x1 = std::max(x1, double(p.X));
            y0_ = std::min(y0_, double(p.Y));
            y1 = std::max(y1, double(p.Y));
        }
        // About two points a bucket, and at most 64 buckets a side.
        const double w = x1 - x0_, h = y1 - y0_;
        size_ = std::max({std::sqrt(std::max(w * h, 1e-6) / std::max<double>(1.0, double(pts.size()) / 2.0)),
                          w / 63.0, h / 63.0, 1.0 / 64.0});
        nx_ = int(w / size_) + 1;
        ny_ = int(h / size_) + 1;
        std::vector<int> count(std::size_t(nx_) * std::size_t(ny_) + 1, 0);
        std::vector<int> at(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            at[i] = bucketOf(pts[i].X, pts[i].Y);
            ++count[std::size_t(at[i]) + 1];
        }
        for (std::size_t b = 1; b < count.size(); ++b)
            count[b] += count[b - 1];
        start_ = count;
        order_.resize(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) // in path order within each bucket
            order_[std::size_t(count[std::size_t(at[i])]++)] = int(i);
        box_.assign(std::size_t(nx_) * std::size_t(ny_), Box{});
        for (std::size_t b = 0; b < box_.size(); ++b)
            for (int k = start_[b]; k < start_[b + 1]; ++k) {
                const TPointF p = pts[std::size_t(order_[std::size_t(k)])];
                Box& r = box_[b];
                r.x0 = std::min(r.x0, double(p.X));
                r.x1 = std::max(r.x1, double(p.X));
                r.y0 = std::min(r.y0, double(p.Y));
                r.y1 = std::max(r.y1, double(p.Y));
            }
    }

    // PathSearch::side(X, Y); `hint` carries the nearest point from one call to the next
    // (-1 to start).
    std::uint8_t side(float X, float Y, int& hint) const {
        const std::vector<TPointF>& pts = path_.pts;
        if (pts.empty()) return path_.sideOf(X, Y, path_.first);
        double best = path_.dmin2;
        int found = -1; // index of the nearest point so far, -1 for none
        const auto consider = [&](int i) {
            const double d2 = PathSearch::distance2(X, Y, pts[std::size_t(i)]);
            if (d2 < best || (d2 == best && found >= 0 && i < found)) {
                best = d2;
                found = i;
            }
        };
        if (hint >= 0 && std::size_t(hint) < pts.size()) consider(hint);
        // A bound below which a distance may have been rounded: a bucket or ring is passed
        // over only when all its points are surely farther than the best.
        constexpr double kBelow = 1.0 - 1e-9;
        const int qx = cellOf(X, x0_, nx_), qy = cellOf(Y, y0_, ny_);
        const auto visit = [&](int bx, int by) {
            const std::size_t b = std::size_t(bx) + std::size_t(by) * std::size_t(nx_);
            if (start_[b] == start_[b + 1]) return;
            const Box& r = box_[b];
            const double ddx = std::max({r.x0 - double(X), double(X) - r.x1, 0.0});
            const double ddy = std::max({r.y0 - double(Y), double(Y) - r.y1, 0.0});
            if ((ddx * ddx + ddy * ddy) * kBelow > best) return;
            for (int k = start_[b]; k < start_[b + 1]; ++k)
                consider(order_[std::size_t(k)]);
        };
        const int rings = std::max(nx_, ny_);
        for (int k = 0; k <= rings; ++k) {
            // The points outside the square of rings 0 .. k - 1 lie more than (k - 1) buckets
            // away along a row or a column (a hundredth of a bucket less for the rounding of
            // the bucket they were put in).
            const double gap = (k - 1.01) * size_;
            if (k > 0 && gap > 0 && gap * gap * kBelow > best) break;
            const int xa = qx - k, xb = qx + k, ya = qy - k, yb = qy + k;
            for (int bx = std::max(xa, 0); bx <= std::min(xb, nx_ - 1); ++bx) {
                if (ya >= 0) visit(bx, ya);
                if (k > 0 && yb < ny_) visit(bx, yb);
            }
            for (int by = std::max(ya + 1, 0); by <= std::min(yb - 1, ny_ - 1); ++by) {
                if (xa >= 0) visit(xa, by);
                if (k > 0 && xb < nx_) visit(xb, by);
            }
        }
        hint = found;
        return path_.sideOf(X, Y, found >= 0 ? pts[std::size_t(found)] : path_.first);
    }

private:
    struct Box {
        double x0 = std::numeric_limits<double>::infinity(), x1 = -std::numeric_limits<double>::infinity();
        double y0 = std::numeric_limits<double>::infinity(), y1 = -std::numeric_limits<double>::infinity();
    };
    int cellOf(double v, double origin, int n) const {
        const double c = std::floor((v - origin) / size_);
        return c < 0 ? 0 : c >= n ? n - 1 : int(c);
    }
    int bucketOf(double x, double y) const { return cellOf(x, x0_, nx_) + cellOf(y, y0_, ny_) * nx_; }

    const PathSearch& path_;
    double x0_ = 0, y0_ = 0, size_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<int> start_, order_; // each bucket's points (indices into the path), bucket by bucket
    std::vector<Box> box_;           // the rectangle of each bucket's points
};

const TPalette& palette() {
    return CurrentPalette();
}

// The left-pointing arrow head of the phase scale: rows y - 4 .. y + 4, from column
// x + 2|dy| to x + 8, in the brush colour (pen and brush share it there).
void arrowHead(Canvas& C, int x, int y) {
    for (int dy = -4; dy <= 4; ++dy)
        C.FillRect(x + 2 * std::abs(dy), y + dy, x + 9, y + dy + 1);
}

QString msText(double v) {
    return FormatValue(QStringLiteral("%4.0f ms"), v);
}

// The maximum image and the path of a step as the CPEI reads them: the foot upright (a foot
// stored as the plate sent it, lying along the columns, is turned a quarter turn the way the
// acquisition turns it, so that the path runs up the picture) and seen as a left foot (a right
// foot mirrored with its path), so that mirrored feet read the same index.
std::pair<TSample, std::vector<TPointF>> UprightLeftFoot(const TSample& max, std::span<const TPointF> cop,
                                                         TFoot foot) {
    TSample image = max;
    std::vector<TPointF> path(cop.begin(), cop.end());
    const auto first = std::find_if(path.begin(), path.end(), HasCdp);
    const auto last = std::find_if(path.rbegin(), path.rend(), HasCdp);
    if (first != path.end() && std::fabs(last->X - first->X) > std::fabs(last->Y - first->Y)) {
        // Towards growing columns the toes go up with a turn to the left, otherwise to the right.
        const bool right = !(last->X > first->X);
        const float W = float(image.NbrCptX), H = float(image.NbrCptY);
        image.Rotate(right);
        for (TPointF& p : path)
            if (HasCdp(p)) p = right ? TPointF{H - 1 - p.Y, p.X} : TPointF{p.Y, W - 1 - p.X};
    }
    if (foot == tfRight) {
        const int W = image.NbrCptX;
        image.Mirror();
        for (TPointF& p : path)
            if (HasCdp(p)) p.X = float(W - 1) - p.X;
    }
    return {std::move(image), std::move(path)};
}

} // namespace

TResDyn::TResDyn(const TSampleList& S, TFoot theFoot, const TSample* sample, const TFrameScan* scan) {
    // No frame, or no maximum image (a one-frame recording has none): empty results.
    if (S.Count() == 0 || !sample || sample->NbrCptX == 0 || sample->NbrCptY == 0) return;
    RefFoot = theFoot;
    RefSampleMax = sample;
    if (scan && scan->CdPTotal.size() == std::size_t(S.Count()) &&
        scan->MaxTotal.size() == scan->CdPTotal.size()) {
        RefSample = &S;
        CdPTotal = scan->CdPTotal;
        MaxTotal = scan->MaxTotal;
    } else {
        Refresh(S);
    }

    // The zone analyses drive the construction themselves.
    Zone = std::make_unique<TResZone>(*sample, theFoot);

    // CPEI, Cpei staying 0 when the foot has no axis.
    {
        const auto [upright, path] = UprightLeftFoot(*sample, CdPTotal, theFoot);
        const std::unique_ptr<TSample> P = upright.Prepare(false);
        TCushion cushion(*P, 42);
        cushion.CalculCPEIindex(tfLeft, path, Cpei);
    }

    TResPression front(sample);
    front.ComputeRaw(TRect{0, 0, sample->NbrCptX - 1, sample->NbrCptY / 2});
    MaxAv = front.MaxRaw;
    MaxAvXY = front.MaxXY;
    TResPression rear(sample);
    rear.ComputeRaw(TRect{0, sample->NbrCptY / 2 + 1, sample->NbrCptX - 1, sample->NbrCptY - 1});
    MaxArr = rear.MaxRaw;
    MaxArrXY = rear.MaxXY;
}

TResDyn::~TResDyn() = default;

void TResDyn::Refresh(const TSampleList& S) {
    if (S.Count() == 0) return;
    RefSample = &S;
    TFrameScan scan = S.Scan(TFrameScan::Centre | TFrameScan::MaxCell);
    CdPTotal = std::move(scan.CdPTotal);
    MaxTotal = std::move(scan.MaxTotal);
    sideMaps.clear();
}

std::uint8_t TResDyn::GaitLineSide(TFoot Foot, float X, float Y) const {
    return PathSearch(CdPTotal, RefSample, Foot).side(X, Y);
}

// The sides of the points of one grid, each found when it is first asked.
struct TResDyn::Sides {
    PathSearch path;
    PathGrid grid{path};
    int nx = 0, r = 1;
    std::vector<std::uint8_t> cells; // 0 until found, then cLateral or cMedial
    int hint = -1;                   // the nearest path point of the last cell found

    Sides(const std::vector<TPointF>& cdp, const TSampleList* rec, TFoot foot, int nx_, int ny, int r_)
        : path(cdp, rec, foot), nx(nx_), r(r_), cells(std::size_t(nx_) * std::size_t(ny), 0) {}

    std::uint8_t at(std::size_t k) {
        std::uint8_t& side = cells[k];
        if (side == 0) {
            const int col = int(k % std::size_t(nx)), row = int(k / std::size_t(nx));
            side = grid.side(float(col) / float(r), float(row) / float(r), hint);
        }
        return side;
    }
};

TResDyn::Sides& TResDyn::sidesOf(int nx, int ny, int r) const {
    const auto key = std::make_tuple(nx, ny, r);
    auto it = sideMaps.find(key);
    if (it == sideMaps.end())
        it = sideMaps.emplace(key, std::make_unique<Sides>(CdPTotal, RefSample, RefFoot, nx, ny, r)).first;
    return *it->second;
}

const std::vector<std::uint8_t>& TResDyn::SideMap(int nx, int ny, int r) const {
    Sides& sides = sidesOf(nx, ny, r);
    for (std::size_t k = 0; k < sides.cells.size(); ++k)
        sides.at(k);
    return sides.cells;
}

void TResDyn::ComputeMedial(std::uint16_t PoidsPatient, std::int32_t SomMax, float PoidsBin) {
    if (SomMax == 0 || !RefSample || RefSample->Count() == 0 || !RefSampleMax) return;
    const TSample& mx = *RefSampleMax;
    const int frames = RefSample->Count();
    const double dimX = mx.DimCptX, dimY = mx.DimCptY;
    const double rapportPoids = double(PoidsPatient) * 1000.0 * 100.0 / (dimX * dimY);
    for (int k = cLateral; k <= cMedial; ++k)
        ResMedLat[std::size_t(k)].assign(std::size_t(frames) + 1, TResultGlo{});

    const int nx = (*RefSample)[0].NbrCptX, ny = (*RefSample)[0].NbrCptY;
    Sides& sides = sidesOf(nx, ny, 1);
    const std::uint8_t filter = CurFilter;
    for (int n = 0; n <= frames; ++n) {
        const TSample& img = n < frames ? (*RefSample)[n] : mx;
        const bool direct = img.NbrCptX == nx && img.NbrCptY == ny && img.Buffer.size() >= sides.cells.size();
        std::array<std::int64_t, 3> count{}, sum{};
        std::array<int, 3> top{};
        for (int ly = 0; ly < ny; ++ly)
            for (int cx = 0; cx < nx; ++cx) {
                const std::size_t at = std::size_t(cx) + std::size_t(ly) * std::size_t(nx);
                const std::uint8_t v =
                    direct ? img.Buffer[at] : img.GetVal(std::int16_t(cx), std::int16_t(ly));
                if (v <= filter) continue;
                const std::size_t k = sides.at(at);
                count[k] += 1;
                sum[k] += v;
                top[k] = std::max<int>(top[k], v);
            }
        for (int k = cLateral; k <= cMedial; ++k) {
            TResultGlo& res = ResMedLat[std::size_t(k)][std::size_t(n)];
            const float S = float(double(count[std::size_t(k)]) * dimX * dimY / 100.0);
            double MaxVal = 0;
            if (count[std::size_t(k)] > 0) {
                const double Avg = double(sum[std::size_t(k)]) * 1000.0 * PoidsPatient / S;
                MaxVal = double(top[std::size_t(k)]) * Avg * double(count[std::size_t(k)]) /
                         double(sum[std::size_t(k)]);
            }
            res.Surface = float(double(vantri::RoundHalfEven(S)) * CoeffUnitSurface);
            res.Somme = float(double(sum[std::size_t(k)]) * rapportPoids / SomMax * CoeffUnitPressure);
            res.Maximum = float(MaxVal / SomMax * CoeffUnitPressure);
            if (S != 0)
                res.Average = float(double(sum[std::size_t(k)]) * PoidsBin / S * 1000.0 * CoeffUnitPressure);
        }
    }
}

void TResDyn::DrawLine(const SampleDrawContext& sdc, int NoSample, bool drawMark, TColor theColor,
                       TLineMode typeLine) const {
    const std::vector<TPointF>& pts = typeLine == tcCdp ? CdPTotal : MaxTotal;
    DrawPointPath(sdc, pts, NoSample, ColorToRgb(theColor), drawMark ? PathMark::Horizontal : PathMark::None);
}

void TResDyn::DrawPhases(const SampleDrawContext& sdc, int T2, int T3, TDir /*MarkSide*/) const {
    if (!sdc.C || CdPTotal.empty()) return;
    const int L = int(CdPTotal.size()) - 1;
    // Frames without load have no centre: a phase boundary on such a frame is drawn at the
    // nearest frame with a centre, and the scale runs from the first to the last centre.
    int firstLoaded = 0, lastLoaded = L;
    while (firstLoaded <= L && !HasCdp(CdPTotal[std::size_t(firstLoaded)]))
        ++firstLoaded;
    if (firstLoaded > L) return;
    while (!HasCdp(CdPTotal[std::size_t(lastLoaded)]))
        --lastLoaded;
    auto centreAt = [&](int frame) {
        frame = std::clamp(frame, firstLoaded, lastLoaded);
        for (int d = 0; d <= L; ++d) {
            if (frame - d >= firstLoaded && HasCdp(CdPTotal[std::size_t(frame - d)]))
                return CdPTotal[std::size_t(frame - d)];
            if (frame + d <= lastLoaded && HasCdp(CdPTotal[std::size_t(frame + d)]))
                return CdPTotal[std::size_t(frame + d)];
        }
        return CdPTotal[std::size_t(firstLoaded)];
    };
    const QPoint first = sdc.Scale(centreAt(firstLoaded)), last = sdc.Scale(centreAt(lastLoaded));
    const int X0 = first.x(), Y0 = first.y(), Y1 = last.y();
    const int J = Y0 - Y1;
    if (std::abs(X0 - last.x()) >= 250) return;

    // The scale covers the contact: its times count from the heel strike, and empty frames
    // before it or after the toe-off take no time of the step.
    const std::array<int, 4> b{firstLoaded, T2 > 0 ? T2 - 1 : 0, T3 > 0 ? T3 - 1 : 0, lastLoaded};
    const std::uint16_t freq = RefSample ? RefSample->Freq : 0;
    const double ms = freq != 0 ? 1000.0 / freq : 0.0;
    const std::array<int, 4> c{0, PhaseMarche[0], PhaseMarche[0] + PhaseMarche[1],
                               PhaseMarche[0] + PhaseMarche[1] + PhaseMarche[2]};
    auto share = [&](int q) {
        return Y0 - int(vantri::RoundHalfEven(double(c[std::size_t(q)]) * J / 100.0));
    };
    auto rowOf = [&](int frame) { return sdc.ScaleY(centreAt(frame).Y); };

    const TPalette& pal = palette();
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    const QRgb gait = ColorToRgb(pal.Colors[clGaitLine]);
    auto useColour = [&](QRgb colour) {
        C.Pen = CanvasPen{colour, 1, PenStyle::Solid};
        C.Brush = CanvasBrush{colour, BrushStyle::Solid};
    };
    useColour(gait);
    C.Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);

    C.MoveTo(X0, Y0);
    C.LineTo(20, Y0);
    arrowHead(C, 20, Y0);
    const auto fromStrike = [&](int frame) { return (std::max(frame, firstLoaded) - firstLoaded + 1) * ms; };
    // The step's duration as the value bars give it.
    C.TextOut(30, Y1 - 15, msText(RefSample ? double(RefSample->ContactMs(freq)) : fromStrike(lastLoaded)));

    const bool bothKnown = b[1] != 0 && b[2] != 0;
    for (int p = 1; p <= 3; ++p) {
        useColour(gait);
        const int bp = b[std::size_t(p)];
        const QPoint at{sdc.ScaleX(centreAt(bp).X), rowOf(bp)};
        C.MoveTo(at.x(), at.y());
        C.LineTo(20, at.y());
        // The toe-off's row is the step's end, whose time is the duration written above.
        if (p < 3) C.TextOut(30, at.y() - 15, msText(fromStrike(bp)));
        arrowHead(C, 20, at.y());
        useColour(ColorToRgb(pal.ColorPhases[std::size_t(p - 1)]));
        if (bothKnown)
            C.Rectangle(10, at.y(), 20, rowOf(b[std::size_t(p - 1)]));
        else
            C.Rectangle(10, share(p - 1), 20, share(p));
    }
    useColour(gait);
    for (int q = 1; q <= 2; ++q)
        C.Rectangle(10, share(q) + 5, 20, share(q));
}

void TResDyn::DrawMM(const SampleDrawContext& sdc, const QString& MsgRatio) const {
    if (!sdc.C) return;
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    C.TextBackground.reset();
    C.FontColor = ColorToRgb(clBlackColor);
    C.TextOut(sdc.ScaleX(float(MaxArrXY.X)), sdc.ScaleY(float(MaxArrXY.Y)), QStringLiteral("M1"));
    C.TextOut(sdc.ScaleX(float(MaxAvXY.X)), sdc.ScaleY(float(MaxAvXY.Y)), QStringLiteral("M2"));

    const TColor banner = MaxAv < 2 * MaxArr ? TColor(0x008000) : TColor(0x000080);
    C.Pen = CanvasPen{ColorToRgb(banner), 1, PenStyle::Solid};
    C.Brush = CanvasBrush{ColorToRgb(banner), BrushStyle::Solid};
    C.Rectangle(0, 0, sdc.DispSize.width(), 20);
    C.FontColor = ColorToRgb(clWhiteColor);
    // Without a rear maximum there is no ratio to show.
    const QString text = MaxArr != 0 ? MsgRatio + QLatin1Char(' ') +
                                           FormatValue(QStringLiteral("%0.2f"), double(MaxAv) / MaxArr)
                                     : MsgRatio;
    C.TextOut(5, 2, text);
}

void TResDyn::DrawMedial(const SampleDrawContext& sdc, const TSample& theSample, bool modeTransparent) const {
    if (!sdc.C) return;
    const TPalette& pal = palette();
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    const PaintedCells p = SmoothedCells(theSample);
    if (p.nx == 0 || p.ny == 0) return;
    const int r = p.nx / std::max<int>(1, theSample.NbrCptX);
    const float Tx = float(sdc.DispSize.width()) / float(p.nx),
                Ty = float(sdc.DispSize.height()) / float(p.ny);
    const int m = DrawRes == 8 ? 1 : 0;

    std::array<QRgb, 3> brush{ColorToRgb(pal.Colors[clColorBack]), ColorToRgb(0xC0C0C0),
                              ColorToRgb(0x0295FF)};
    std::array<QRgb, 3> pen{ColorToRgb(pal.Colors[clColorText]), brush[1], brush[2]};
    if (swSensorBord) pen[1] = pen[2] = ColorToRgb(pal.Colors[clSensorBorder]);
    std::array<int, 3> rx{}, ry{};
    for (int i = 1; i <= 2; ++i) {
        const std::int64_t fx = swDimMax ? vantri::RoundHalfEven(double(Tx) / 2) + m
                                         : vantri::RoundHalfEven(i * double(Tx) / 200);
        const std::int64_t fy = swDimMax ? vantri::RoundHalfEven(double(Ty) / 2) + m
                                         : vantri::RoundHalfEven(i * double(Ty) / 200);
        rx[std::size_t(i)] = std::max<int>(RayMin, int(fx));
        ry[std::size_t(i)] = std::max<int>(RayMin, int(fy));
    }

    C.Pen = CanvasPen{pen[0], 1, PenStyle::Solid};
    C.Brush = CanvasBrush{brush[0], BrushStyle::Solid};
    if (!modeTransparent) C.FillRect(0, 0, sdc.DispSize.width(), sdc.DispSize.height());

    auto centre = [&](float T, int n, int offset) {
        return int(
            vantri::RoundHalfEven(((double(T) + 1) / 2 + double(T) * n - offset) * sdc.coeffZoom / 100.0));
    };
    std::vector<int> xs(std::size_t(p.nx)), ys(std::size_t(p.ny));
    for (int col = 0; col < p.nx; ++col)
        xs[std::size_t(col)] = centre(Tx, col, sdc.Offset.x());
    for (int row = 0; row < p.ny; ++row)
        ys[std::size_t(row)] = centre(Ty, row, sdc.Offset.y());

    Sides& sides = sidesOf(p.nx, p.ny, r);
    const std::uint8_t filter = CurFilter;
    int previous = -1;
    for (int row = 0; row < p.ny; ++row)
        for (int col = 0; col < p.nx; ++col) {
            const std::size_t at = std::size_t(col) + std::size_t(row) * std::size_t(p.nx);
            if (p.cells[at] < filter) continue;
            const std::size_t i = sides.at(at);
            if (int(i) != previous) {
                C.Brush.Color = brush[i];
                C.Pen.Color = pen[i];
                previous = int(i);
            }
            const int x = xs[std::size_t(col)], y = ys[std::size_t(row)];
            if (swCarre)
                C.Rectangle(x - rx[i], y - ry[i], x + rx[i] + 1, y + ry[i] + 1);
            else
                C.Ellipse(x - rx[i], y - ry[i], x + rx[i] + 1, y + ry[i] + 1);
        }
}

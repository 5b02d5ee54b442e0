#include "devices/simfeet.h"

#include "model/acquisitionsettings.h"
#include "model/inifile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The left-foot template, heel first; the foot covers rows 4 .. 57 and columns 3 .. 22.
constexpr int kTRows = 63, kTCols = 27;
constexpr std::uint16_t kTemplate[kTRows][kTCols] = {
#include "devices/mun104/mun104left.inc"
};
constexpr double kHeelRow = 4.0, kToeRow = 58.0; // edges of the foot in template rows
constexpr double kMidCol = 13.0;                 // the foot's long axis in template columns

// The template at a point of its continuous coordinates (cell j spans [j, j + 1)).
double templateAt(double r, double c) {
    r -= 0.5;
    c -= 0.5;
    const int r0 = int(std::floor(r)), c0 = int(std::floor(c));
    const double dr = r - r0, dc = c - c0;
    auto at = [](int rr, int cc) -> double {
        return rr < 0 || cc < 0 || rr >= kTRows || cc >= kTCols ? 0.0 : double(kTemplate[rr][cc]);
    };
    return at(r0, c0) * (1 - dr) * (1 - dc) + at(r0, c0 + 1) * (1 - dr) * dc +
           at(r0 + 1, c0) * dr * (1 - dc) + at(r0 + 1, c0 + 1) * dr * dc;
}

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The least area a foot presses the plate with, cm².
constexpr double kMinContactCm2 = 3.0;

// A point of the foot touches the ground where the template has any pressure: the template's
// whole plantar surface, the midfoot band of a normal arch included.
constexpr double kContact = 1.0;

// The parts of the foot along its length (0 heel .. 1 toes), as the template lays them: the
// heel up to 30 % of the length, the midfoot up to 57 %, the metatarsal heads up to 80 %, the
// toes beyond; neighbouring parts blend over 3 % of the length.
constexpr double kPartEnds[TSimFeet::kParts - 1] = {0.30, 0.57, 0.80};
constexpr double kPartBlend = 0.03;
// Half the width of a foot's forefoot, mm: the scale of a part's lateral bias.
constexpr double kSideMm = 45;
// The forefoot's lateral bias while it takes the load.
constexpr double kForefootLateral = -0.1;

double partWeight(int part, double a) {
    double w = 1;
    if (part > 0) w *= smoothstep(kPartEnds[part - 1] - kPartBlend, kPartEnds[part - 1] + kPartBlend, a);
    if (part < TSimFeet::kParts - 1)
        w *= 1 - smoothstep(kPartEnds[part] - kPartBlend, kPartEnds[part] + kPartBlend, a);
    return w;
}

// The highest template value of each part.
const TSimFeet::TParts& partPeaks() {
    static const TSimFeet::TParts peaks = [] {
        TSimFeet::TParts p{};
        for (int r = 0; r < kTRows; ++r) {
            const double a = (r + 0.5 - kHeelRow) / (kToeRow - kHeelRow);
            for (int part = 0; part < TSimFeet::kParts; ++part)
                if (partWeight(part, a) >= 0.5)
                    for (int c = 0; c < kTCols; ++c)
                        p[std::size_t(part)] = std::max(p[std::size_t(part)], double(kTemplate[r][c]));
        }
        return p;
    }();
    return peaks;
}

// Quiet standing: heel 52 %, midfoot 10 %, forefoot 30 %, toes 8 % of a foot's load, spread
// almost evenly over each part (the heel and the metatarsal heads a little more loaded).
constexpr TSimFeet::TParts kStandShares = {0.52, 0.10, 0.30, 0.08};

// Walking: the load of each part peaks where the template (a map of walking peak pressures)
// peaks, sharply under the heel and the metatarsal heads; the heel's rim and the toes' tips
// still press the plate.
constexpr double kWalkExponent[TSimFeet::kParts] = {2.0, 1.0, 2.6, 1.5};
constexpr double kWalkFloor[TSimFeet::kParts] = {0.06, 0.1, 0.02, 0.12};

// Share of the load of each part over a walking stance: (stance progress, heel, midfoot,
// forefoot, toes), linear in between; the rows are normalised to a sum of 1.
constexpr double kStepShares[][TSimFeet::kParts + 1] = {
    {0.00, 1.00, 0.00, 0.00, 0.00}, {0.10, 0.90, 0.04, 0.06, 0.00}, {0.25, 0.62, 0.15, 0.25, 0.03},
    {0.45, 0.30, 0.25, 0.50, 0.06}, {0.60, 0.00, 0.10, 0.80, 0.12}, {0.75, 0.00, 0.00, 0.78, 0.22},
    {0.90, 0.00, 0.00, 0.55, 0.45}, {1.00, 0.00, 0.00, 0.20, 0.80},
};

} // namespace

TSimGait ReadSimGait(const QString& iniFile) {
    TSimGait g;
    if (iniFile.isEmpty()) return g;
    const TIniFile ini(iniFile);
    // A key missing, not a number or outside its range: the entry's default, TSimGait's own.
    g.WeightKg = acqsettings::SimWeight.ReadValue(ini);
    g.FootLengthMm = acqsettings::SimFootLength.ReadValue(ini);
    g.CadenceSpm = acqsettings::SimCadence.ReadValue(ini);
    g.StepLengthMm = acqsettings::SimStepLength.ReadValue(ini);
    g.SpeedKmh = acqsettings::SimSpeed.ReadValue(ini);
    g.RunCadenceSpm = acqsettings::SimRunCadence.ReadValue(ini);
    g.SwayMm = acqsettings::SimSway.ReadValue(ini);
    return g;
}

namespace {

// Standing: the spread of the load within each part.
constexpr double kStandExponent[TSimFeet::kParts] = {1.5, 1.0, 1.5, 1.0};
constexpr double kStandFloor = 0.3;

// Running: the load spread as the template spreads it.
constexpr double kRunExponent[TSimFeet::kParts] = {1.0, 1.0, 1.0, 1.0};
constexpr double kRunFloor = 0.1;

// A cell's weight in part `part` for template value t.
double spreadOf(int part, double t, const double (&exponent)[TSimFeet::kParts], double floor) {
    const double peak = partPeaks()[std::size_t(part)];
    return floor + std::pow(std::clamp(t / peak, 0.0, 1.0), exponent[part]);
}

// The load of each template cell of a standing foot (sum 1), its position along the foot
// (template rows from the heel) and across it (template columns from the long axis).
struct TStandMoments {
    double meanAlong = 0, varAlong = 0, meanAcross = 0;
};
TStandMoments standMoments() {
    TSimFeet::TParts sums{};
    for (int r = 0; r < kTRows; ++r)
        for (int c = 0; c < kTCols; ++c) {
            const double t = kTemplate[r][c];
            if (t < kContact) continue;
            const double a = (r + 0.5 - kHeelRow) / (kToeRow - kHeelRow);
            for (int part = 0; part < TSimFeet::kParts; ++part)
                sums[std::size_t(part)] +=
                    partWeight(part, a) * spreadOf(part, t, kStandExponent, kStandFloor);
        }
    double s = 0, sa = 0, saa = 0, sc = 0;
    for (int r = 0; r < kTRows; ++r)
        for (int c = 0; c < kTCols; ++c) {
            const double t = kTemplate[r][c];
            if (t < kContact) continue;
            const double a = (r + 0.5 - kHeelRow) / (kToeRow - kHeelRow);
            double v = 0;
            for (int part = 0; part < TSimFeet::kParts; ++part)
                if (sums[std::size_t(part)] > 0)
                    v += partWeight(part, a) * spreadOf(part, t, kStandExponent, kStandFloor) *
                         kStandShares[std::size_t(part)] / sums[std::size_t(part)];
            const double along = r + 0.5 - kHeelRow, across = c + 0.5 - kMidCol;
            s += v;
            sa += v * along;
            saa += v * along * along;
            sc += v * across;
        }
    TStandMoments m;
    m.meanAlong = sa / s;
    m.varAlong = saa / s - m.meanAlong * m.meanAlong;
    m.meanAcross = sc / s;
    return m;
}

} // namespace

TSimFeet::TSimFeet(TSimGait gait, int rows, int cols, double pitchX, double pitchY)
    : gait_(gait), rows_(std::max(rows, 0)), cols_(std::max(cols, 0)), px_(pitchX > 0 ? pitchX : 10),
      py_(pitchY > 0 ? pitchY : 10), scale_(gait.FootLengthMm / (kToeRow - kHeelRow)) {
    // Spread of a standing foot's load along the foot: an anterior tilt of the load t per mm
    // moves a foot's centre of pressure by t * variance mm.
    const TStandMoments m = standMoments();
    tiltGain_ = 1.0 / (m.varAlong * scale_ * scale_);
    medialOffset_ = m.meanAcross * scale_;
}

void TSimFeet::SwayAt(double t, double amplitude, double& x, double& y) {
    constexpr double tau = 2 * std::numbers::pi;
    x = amplitude * (0.8 * std::sin(tau * 0.23 * t) + 0.45 * std::sin(tau * 0.61 * t + 1.3));
    y = amplitude * (0.8 * std::sin(tau * 0.17 * t + 0.4) + 0.45 * std::sin(tau * 0.53 * t + 2.1));
}

double TSimFeet::StepForce(double s) {
    if (s <= 0 || s >= 1) return 0;
    constexpr double pi = std::numbers::pi;
    // Two humps of about 1.15 body weights at a quarter and three quarters of the stance,
    // 0.75 at mid-stance.
    return 1.19 * std::sin(pi * s) + 0.44 * std::sin(3 * pi * s);
}

TSimFeet::TParts TSimFeet::StepShares(double s) {
    constexpr int n = int(std::size(kStepShares));
    s = std::clamp(s, 0.0, 1.0);
    int k = 0;
    while (k + 2 < n && s > kStepShares[k + 1][0])
        ++k;
    const double* a = kStepShares[k];
    const double* b = kStepShares[k + 1];
    const double f = (s - a[0]) / (b[0] - a[0]);
    TParts shares{};
    double sum = 0;
    for (int part = 0; part < kParts; ++part) {
        shares[std::size_t(part)] = a[part + 1] + (b[part + 1] - a[part + 1]) * f;
        sum += shares[std::size_t(part)];
    }
    for (double& v : shares)
        v /= sum;
    return shares;
}

void TSimFeet::foot(std::vector<double>& acc, double hx, double hy, double fx, double fy, double mx,
                    double my, const TParts& grams, const TSpread& spread, double tilt,
                    double rawUnit) const {
    double total = 0;
    for (const double g : grams)
        total += std::max(g, 0.0);
    if (total <= 0) return;
    const double L = gait_.FootLengthMm;
    struct TCell {
        std::size_t index;
        double along;
        TParts weight;
    };
    std::vector<TCell> cells;
    TParts sums{};
    for (int j = 0; j < rows_; ++j)
        for (int i = 0; i < cols_; ++i) {
            const double dx = (i + 0.5) * px_ - hx, dy = (j + 0.5) * py_ - hy;
            const double along = dx * fx + dy * fy, across = dx * mx + dy * my;
            if (along < -scale_ || along > L + scale_) continue;
            const double t = templateAt(kHeelRow + along / scale_, kMidCol + across / scale_);
            if (t < kContact) continue;
            TCell cell{std::size_t(j) * std::size_t(cols_) + std::size_t(i), along, {}};
            const double a = along / L;
            for (int part = 0; part < kParts; ++part) {
                const double peak = partPeaks()[std::size_t(part)];
                // A lateral bias of the part's load: across is positive medially.
                const double side = std::max(0.1, 1.0 - spread.lateral[std::size_t(part)] * across / kSideMm);
                const double w =
                    partWeight(part, a) * side *
                    (spread.floor[std::size_t(part)] +
                     std::pow(std::clamp(t / peak, 0.0, 1.0), spread.exponent[std::size_t(part)]));
                cell.weight[std::size_t(part)] = w;
                sums[std::size_t(part)] += w;
            }
            cells.push_back(cell);
        }
    // Each part carries its grams, spread over its cells; then the tilt.
    std::vector<std::pair<std::size_t, double>> loads;
    loads.reserve(cells.size());
    double sum = 0;
    for (const TCell& cell : cells) {
        double v = 0;
        for (int part = 0; part < kParts; ++part)
            if (sums[std::size_t(part)] > 0 && grams[std::size_t(part)] > 0)
                v += cell.weight[std::size_t(part)] * grams[std::size_t(part)] / sums[std::size_t(part)];
        v *= std::max(0.0, 1.0 + tilt * (cell.along - 0.5 * L));
        if (v <= 0) continue;
        loads.emplace_back(cell.index, v);
        sum += v;
    }
    if (sum <= 0) return;
    // Cells below a sensor's threshold (kThreshold raw) read nothing: the force is carried by
    // the cells above it, as the program counts it. The most loaded cells that can carry the
    // whole force above the threshold.
    const double target = total / (rawUnit * px_ * py_ / 100.0);
    std::sort(loads.begin(), loads.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    double kept = 0;
    std::size_t n = 0;
    for (; n < loads.size() && loads[n].second * target / (kept + loads[n].second) >= kThreshold; ++n)
        kept += loads[n].second;
    // A load that only a few sensors could carry (under kMinContactCm2) is no contact yet, or
    // no more: the heel touching down, the toes lifting off.
    if (double(n) * px_ * py_ / 100.0 < kMinContactCm2) return;
    for (std::size_t i = 0; i < n; ++i)
        acc[loads[i].first] += loads[i].second * target / kept;
}

void TSimFeet::stepFoot(std::vector<double>& acc, double hx, double hy, bool right, double s,
                        double grams) const {
    if (s <= 0 || s >= 1 || grams <= 0) return;
    const TParts shares = StepShares(s);
    TParts g{};
    for (int part = 0; part < kParts; ++part)
        g[std::size_t(part)] = grams * shares[std::size_t(part)];
    TSpread spread{};
    for (int part = 0; part < kParts; ++part) {
        spread.exponent[std::size_t(part)] = kWalkExponent[part];
        spread.floor[std::size_t(part)] = kWalkFloor[part];
    }
    // The forefoot takes the load on its lateral side and rolls it to the first metatarsal
    // head and the big toe before the toe-off.
    spread.lateral[2] = kForefootLateral * (1 - smoothstep(0.75, 0.95, s)) - 0.3 * smoothstep(0.75, 0.95, s);
    // Towards growing columns: the medial side of the left foot towards the last rows.
    foot(acc, hx, hy, 1, 0, 0, right ? -1 : 1, g, spread, 0, kStepRawUnit);
}

std::vector<std::uint8_t> TSimFeet::finish(const std::vector<double>& acc) const {
    std::vector<std::uint8_t> img(acc.size(), 0);
    for (std::size_t i = 0; i < acc.size(); ++i)
        img[i] = std::uint8_t(std::clamp(std::lround(acc[i]), 0L, 254L));
    return img;
}

std::vector<std::uint8_t> TSimFeet::Standing(double t) const {
    std::vector<double> acc(std::size_t(rows_) * std::size_t(cols_), 0.0);
    const double W = cols_ * px_, H = rows_ * py_, L = gait_.FootLengthMm;
    // Foot axes 17 cm apart, or closer on a narrow plate.
    const double half = std::min(85.0, 0.22 * W);
    const double heelY = H / 2 + L / 2;
    double sx = 0, sy = 0;
    SwayAt(t, gait_.SwayMm, sx, sy);
    // Sideways: weight shifted between the feet; the centres of pressure of the two feet
    // lie at the same medial offset of their axes, so 2 * (half - offset) apart.
    const double span = 2 * (half - medialOffset_);
    const double leftShare = std::clamp(0.5 - sx / span, 0.0, 1.0);
    // Forwards (towards row 0) a tilt of the load along both feet.
    const double tilt = -sy * tiltGain_;
    const double grams = gait_.WeightKg * 1000.0;
    TSpread spread{};
    for (int part = 0; part < kParts; ++part) {
        spread.exponent[std::size_t(part)] = kStandExponent[part];
        spread.floor[std::size_t(part)] = kStandFloor;
    }
    const auto parts = [](double g) {
        TParts p{};
        for (int part = 0; part < kParts; ++part)
            p[std::size_t(part)] = g * kStandShares[std::size_t(part)];
        return p;
    };
    foot(acc, W / 2 - half, heelY, 0, -1, 1, 0, parts(grams * leftShare), spread, tilt, kRawUnit);
    foot(acc, W / 2 + half, heelY, 0, -1, -1, 0, parts(grams * (1 - leftShare)), spread, tilt, kRawUnit);
    return finish(acc);
}

std::vector<std::uint8_t> TSimFeet::Step(double t, bool right) const {
    std::vector<double> acc(std::size_t(rows_) * std::size_t(cols_), 0.0);
    const double s = (t - kStepStart) / gait_.StanceS();
    const double W = cols_ * px_, H = rows_ * py_, L = gait_.FootLengthMm;
    stepFoot(acc, (W - L) / 2, H / 2, right, s, gait_.WeightKg * 1000.0 * StepForce(s));
    return finish(acc);
}

std::vector<std::uint8_t> TSimFeet::Pass(double t, bool right) const {
    std::vector<double> acc(std::size_t(rows_) * std::size_t(cols_), 0.0);
    const double s = t / gait_.StanceS();
    const double W = cols_ * px_, H = rows_ * py_, L = gait_.FootLengthMm;
    // Half a step width off the line of progression, or less on a narrow plate.
    const double side = std::min(40.0, 0.1 * H);
    stepFoot(acc, std::max(0.0, (W - L) / 2), right ? H / 2 + side : H / 2 - side, right, s,
             gait_.WeightKg * 1000.0 * StepForce(s));
    return finish(acc);
}

int TSimFeet::WalkSteps() const {
    int k = 0;
    while (WalkHeelMm(k) + gait_.FootLengthMm <= cols_ * px_)
        ++k;
    return k;
}

double TSimFeet::WalkDuration() const {
    const int n = WalkSteps();
    return n == 0 ? 0.0 : WalkStrike(n - 1) + gait_.StanceS();
}

std::vector<std::uint8_t> TSimFeet::Walk(double t) const {
    std::vector<double> acc(std::size_t(rows_) * std::size_t(cols_), 0.0);
    const double H = rows_ * py_;
    const double half = std::min(55.0, 0.2 * H);
    for (int k = 0, n = WalkSteps(); k < n; ++k) {
        const double s = (t - WalkStrike(k)) / gait_.StanceS();
        const bool right = k % 2 == 1;
        stepFoot(acc, WalkHeelMm(k), right ? H / 2 + half : H / 2 - half, right, s,
                 gait_.WeightKg * 1000.0 * StepForce(s));
    }
    return finish(acc);
}

std::vector<std::uint8_t> TSimFeet::Run(double t) const {
    std::vector<double> acc(std::size_t(rows_) * std::size_t(cols_), 0.0);
    const double W = cols_ * px_, H = rows_ * py_, L = gait_.FootLengthMm;
    const double half = std::min(50.0, 0.2 * H);
    const double step = 60.0 / gait_.RunCadenceSpm, stance = 0.7 * step;
    const double belt = gait_.SpeedKmh / 3.6 * 1000.0; // mm/s
    const double land = W / 2 + belt * stance / 2 - L / 2;
    const int k = int(std::floor((t - kStepStart) / step));
    if (k >= 0) {
        const double since = t - kStepStart - k * step, s = since / stance;
        if (s > 0 && s < 1) {
            const bool right = k % 2 == 1;
            const TParts shares = StepShares(s);
            const double grams = gait_.WeightKg * 1000.0 * 2.5 * std::sin(std::numbers::pi * s);
            TParts g{};
            TSpread spread{};
            for (int part = 0; part < kParts; ++part) {
                g[std::size_t(part)] = grams * shares[std::size_t(part)];
                spread.exponent[std::size_t(part)] = kRunExponent[part];
                spread.floor[std::size_t(part)] = kRunFloor;
            }
            foot(acc, land - belt * since, right ? H / 2 + half : H / 2 - half, 1, 0, 0, right ? -1 : 1, g,
                 spread, 0, kStepRawUnit);
        }
    }
    return finish(acc);
}

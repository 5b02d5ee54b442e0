#include "devices/simfeet.h"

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
    return at(r0, c0) * (1 - dr) * (1 - dc) + at(r0, c0 + 1) * (1 - dr) * dc + at(r0 + 1, c0) * dr * (1 - dc) +
           at(r0 + 1, c0 + 1) * dr * dc;
}

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double readIn(const TIniFile& ini, const char* key, double def, double lo, double hi) {
    const double v = ini.ReadFloat(QStringLiteral("Simulation"), QString::fromLatin1(key), def);
    return std::isfinite(v) && v >= lo && v <= hi ? v : def;
}

} // namespace

TSimGait ReadSimGait(const QString& iniFile) {
    TSimGait g;
    if (iniFile.isEmpty()) return g;
    const TIniFile ini(iniFile);
    g.WeightKg = readIn(ini, "Weight", g.WeightKg, 20, 250);
    g.FootLengthMm = readIn(ini, "FootLength", g.FootLengthMm, 150, 350);
    g.CadenceSpm = readIn(ini, "Cadence", g.CadenceSpm, 40, 200);
    g.StepLengthMm = readIn(ini, "StepLength", g.StepLengthMm, 200, 1200);
    g.SpeedKmh = readIn(ini, "Speed", g.SpeedKmh, 1, 25);
    g.RunCadenceSpm = readIn(ini, "RunCadence", g.RunCadenceSpm, 100, 240);
    g.SwayMm = readIn(ini, "Sway", g.SwayMm, 0, 30);
    return g;
}

TSimFeet::TSimFeet(TSimGait gait, int rows, int cols, double pitchX, double pitchY)
    : gait_(gait), rows_(std::max(rows, 0)), cols_(std::max(cols, 0)), px_(pitchX > 0 ? pitchX : 10),
      py_(pitchY > 0 ? pitchY : 10), scale_(gait.FootLengthMm / (kToeRow - kHeelRow)) {
    // Spread of the template's load along the foot: an anterior tilt of the load t per mm
    // moves a foot's centre of pressure by t * variance mm.
    double s = 0, sa = 0, saa = 0;
    for (int r = 0; r < kTRows; ++r)
        for (int c = 0; c < kTCols; ++c) {
            const double v = kTemplate[r][c], a = (r + 0.5 - kHeelRow) * scale_;
            s += v;
            sa += v * a;
            saa += v * a * a;
        }
    const double mean = sa / s;
    tiltGain_ = 1.0 / (saa / s - mean * mean);
}

void TSimFeet::SwayAt(double t, double amplitude, double& x, double& y) {
    constexpr double tau = 2 * std::numbers::pi;
    x = amplitude * (0.8 * std::sin(tau * 0.23 * t) + 0.45 * std::sin(tau * 0.61 * t + 1.3));
    y = amplitude * (0.8 * std::sin(tau * 0.17 * t + 0.4) + 0.45 * std::sin(tau * 0.53 * t + 2.1));
}

double TSimFeet::stepForce(double s) {
    if (s <= 0 || s >= 1) return 0;
    constexpr double pi = std::numbers::pi;
    // Two humps of about 1.15 body weights at a quarter and three quarters of the stance,
    // 0.75 at mid-stance.
    return 1.19 * std::sin(pi * s) + 0.44 * std::sin(3 * pi * s);
}

void TSimFeet::foot(std::vector<double>& acc, double hx, double hy, double fx, double fy, double mx, double my,
                    double roll, double tilt, double grams) const {
    if (grams <= 0) return;
    const double L = gait_.FootLengthMm;
    std::vector<std::pair<std::size_t, double>> cells;
    double sum = 0;
    for (int j = 0; j < rows_; ++j)
        for (int i = 0; i < cols_; ++i) {
            const double dx = (i + 0.5) * px_ - hx, dy = (j + 0.5) * py_ - hy;
            const double along = dx * fx + dy * fy, across = dx * mx + dy * my;
            if (along < -scale_ || along > L + scale_) continue;
            double v = templateAt(kHeelRow + along / scale_, kMidCol + across / scale_);
            if (v <= 0) continue;
            const double a = along / L;
            if (roll < 0) {
                v *= std::max(0.0, 1.0 + tilt * (along - 0.5 * L));
            } else {
                // Contact: the heel alone at the strike, the whole foot from a fifth of the
                // stance, the heel off from mid-stance and the toes alone at the toe-off.
                const double front = 0.3 + 4 * roll, back = roll < 0.5 ? -1.0 : (roll - 0.5) / 0.5 * 0.8;
                v *= smoothstep(front, front - 0.08, a) * smoothstep(back, back + 0.08, a);
                // The load moves from the heel through the forefoot to the toes.
                const double c = 0.08 + 0.87 * roll;
                v *= 0.25 + std::exp(-(a - c) * (a - c) / (2 * 0.2 * 0.2));
            }
            if (v <= 0) continue;
            cells.emplace_back(std::size_t(j) * std::size_t(cols_) + std::size_t(i), v);
            sum += v;
        }
    if (sum <= 0) return;
    // Cells below a sensor's threshold (kThreshold raw) read nothing: the force is carried by
    // the cells above it, as the program counts it.
    const double target = grams / (kRawUnit * px_ * py_ / 100.0);
    double k = target / sum;
    for (int pass = 0; pass < 3; ++pass) {
        double kept = 0;
        for (const auto& [index, v] : cells)
            if (v * k >= kThreshold) kept += v;
        if (kept <= 0) return;
        k = target / kept;
    }
    for (const auto& [index, v] : cells)
        if (v * k >= kThreshold) acc[index] += v * k;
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
    double offset = 0, total = 0;
    for (int r = 0; r < kTRows; ++r)
        for (int c = 0; c < kTCols; ++c) {
            offset += kTemplate[r][c] * (c + 0.5 - kMidCol) * scale_;
            total += kTemplate[r][c];
        }
    offset /= total;
    const double span = 2 * (half - offset);
    const double leftShare = std::clamp(0.5 - sx / span, 0.0, 1.0);
    // Forwards (towards row 0) a tilt of the load along both feet.
    const double tilt = -sy * tiltGain_;
    const double grams = gait_.WeightKg * 1000.0;
    foot(acc, W / 2 - half, heelY, 0, -1, 1, 0, -1, tilt, grams * leftShare);
    foot(acc, W / 2 + half, heelY, 0, -1, -1, 0, -1, tilt, grams * (1 - leftShare));
    return finish(acc);
}

std::vector<std::uint8_t> TSimFeet::Step(double t, bool right) const {
    std::vector<double> acc(std::size_t(rows_) * std::size_t(cols_), 0.0);
    const double s = (t - kStepStart) / gait_.StanceS();
    if (s > 0 && s < 1) {
        const double W = cols_ * px_, H = rows_ * py_, L = gait_.FootLengthMm;
        // Towards growing columns: the medial side of the left foot towards the last rows.
        foot(acc, (W - L) / 2, H / 2, 1, 0, 0, right ? -1 : 1, s, 0, gait_.WeightKg * 1000.0 * stepForce(s));
    }
    return finish(acc);
}

std::vector<std::uint8_t> TSimFeet::Pass(double t, bool right) const {
    std::vector<double> acc(std::size_t(rows_) * std::size_t(cols_), 0.0);
    const double s = t / gait_.StanceS();
    if (s > 0 && s < 1) {
        const double W = cols_ * px_, H = rows_ * py_, L = gait_.FootLengthMm;
        // Half a step width off the line of progression, or less on a narrow plate.
        const double side = std::min(40.0, 0.1 * H);
        foot(acc, std::max(0.0, (W - L) / 2), right ? H / 2 + side : H / 2 - side, 1, 0, 0, right ? -1 : 1, s,
             0, gait_.WeightKg * 1000.0 * stepForce(s));
    }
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
        if (s <= 0 || s >= 1) continue;
        const bool right = k % 2 == 1;
        foot(acc, WalkHeelMm(k), right ? H / 2 + half : H / 2 - half, 1, 0, 0, right ? -1 : 1, s, 0,
             gait_.WeightKg * 1000.0 * stepForce(s));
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
            foot(acc, land - belt * since, right ? H / 2 + half : H / 2 - half, 1, 0, 0, right ? -1 : 1, s, 0,
                 gait_.WeightKg * 1000.0 * 2.5 * std::sin(std::numbers::pi * s));
        }
    }
    return finish(acc);
}

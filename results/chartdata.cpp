/*
 * Reduces curve data to the figures that scale its axes: Y extents, largest X and a readable tick
 * step.
 */
#include "results/chartdata.h"

#include <algorithm>
#include <cmath>

std::optional<std::pair<double, double>> YExtent(const TCurveData& data) {
    std::optional<std::pair<double, double>> r;
    for (const TCurveSeries& s : data.series)
        for (const QPointF& p : s.points) {
            if (!r)
                r = std::make_pair(p.y(), p.y());
            else
                r = std::make_pair(std::min(r->first, p.y()), std::max(r->second, p.y()));
        }
    return r;
}

std::optional<std::pair<double, double>> YExtent(const TCurveData& data, bool rightAxis) {
    TCurveData side;
    for (const TCurveSeries& s : data.series)
        if (s.rightAxis == rightAxis) side.series.push_back(s);
    return YExtent(side);
}

// Starts from 0, so curves without points, or with negative abscissas alone, give 0.
double XMaximum(const TCurveData& data) {
    double m = 0;
    for (const TCurveSeries& s : data.series)
        for (const QPointF& p : s.points)
            m = std::max(m, p.x());
    return m;
}

// A span of 100 gives raw 12.5 and power 10; 10 is too small, so the step is 20. The negated test
// also sends NaN to 1.
double WholeTickStep(double span) {
    if (!(span > 8)) return 1;
    const double raw = span / 8;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

#pragma once
// Small geometric value types of the measurement model (sensor coordinates).
#include <cstdint>

// Rectangle of cell indices; Right and Bottom are inclusive.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Point of whole cells (column, row).
struct TPoint {
    int X = 0, Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Point in cell units, single precision.
struct TPointF {
    float X = 0, Y = 0;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};

// Centre of pressure: the load-weighted mean cell of an area. An area without load (a raw
// sum of at most 1) has no centre; that "no value" is NoCdp, held and stored as (0, 0) as the
// recordings always have. Every user of a centre asks HasCdp before drawing, converting,
// averaging or exporting it: the corner of the plate is never a centre.
inline constexpr TPointF NoCdp{};
constexpr bool HasCdp(const TPointF& p) {
    return !(p.X == 0 && p.Y == 0);
}
// The one computation of a centre from the raw sum of an area and its column- and
// row-weighted sums.
constexpr TPointF CentreOfPressure(std::int64_t sum, std::int64_t sumX, std::int64_t sumY) {
    if (sum > 1) return TPointF{float(double(sumX) / double(sum)), float(double(sumY) / double(sum))};
    return NoCdp;
}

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

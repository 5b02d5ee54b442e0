#pragma once
// Conversions of computed real values to integers that stay defined for every input.
//
// Geometric constructions divide by slopes and differences that may come close to zero, so
// their results can leave the range of int. These helpers clamp instead of overflowing; a
// NaN gives 0. Within the range they round exactly as vantri::RoundHalfEven (halves to the
// even neighbour) or truncate towards zero.
#include "model/rounding.h"

#include <climits>
#include <cmath>

namespace vantri {

inline int RoundToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(RoundHalfEven(v));
}

inline int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::trunc(v));
}

} // namespace vantri

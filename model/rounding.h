#pragma once
// Rounding rules of the measurement model.
//
// Every rounding of a real value to an integer is to the nearest integer with halves going
// to the even neighbour. std::nearbyint in the default rounding mode does exactly that;
// std::round and std::lround round halves away from zero and must not be used.
#include <cmath>
#include <cstdint>

namespace vantri {

inline std::int64_t RoundHalfEven(double v) {
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// The same as an int, for values known to be within its range (model/bounded.h's RoundToInt
// clamps those that may leave it).
inline int RoundHalfEvenInt(double v) {
    return static_cast<int>(RoundHalfEven(v));
}

} // namespace vantri

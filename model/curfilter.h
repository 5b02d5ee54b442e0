#pragma once
// Scoped change of the noise threshold CurFilter.
//
// Some footprint measures look at the print with a higher threshold for a moment. The
// guard sets the threshold and gives back the one it found when it goes out of scope, on
// every exit path, so the run's threshold never stays changed.
#include "model/globals.h"

#include <cstdint>

class CurFilterScope {
public:
    explicit CurFilterScope(std::uint8_t value) : saved(CurFilter) { CurFilter = value; }
    ~CurFilterScope() { CurFilter = saved; }
    CurFilterScope(const CurFilterScope&) = delete;
    CurFilterScope& operator=(const CurFilterScope&) = delete;

private:
    std::uint8_t saved;
};

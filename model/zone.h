#pragma once
// TZone: one zone of the twelve-zone analysis, held as a list of cell indices into an image
// buffer (index x + y * NbrCptX).
#include <array>
#include <cstdint>

constexpr int NB_ITEM_IN_ZONE = 200;

struct TZone {
    std::int32_t nbItem = 0; // indices stored, 0 .. NB_ITEM_IN_ZONE
    std::array<std::int32_t, NB_ITEM_IN_ZONE> liste{};
};

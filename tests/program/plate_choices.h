#pragma once
// The plates the platform configuration offers, each as the practitioner chooses it (the
// board and its matrix) with the plate code those choices give, on its simulated device.
#include "acquisition/configplate.h"

#include <ostream>

struct TPlateChoice {
    const char* name;
    int carte, matrice; // the configuration's choices
    int code;           // the plate they give
};

inline std::ostream& operator<<(std::ostream& os, const TPlateChoice& c) {
    return os << c.name;
}

// The plates that take a dynamic measurement: the older USB plates, the acquisition boards of
// 40, 48 and 64 sensors and the boards of 40 x 20 and 60 x 40 sensors; then the walkways.
inline constexpr TPlateChoice kPlateChoices[] = {
    {"Tessor40_1374", CARTE_TESSOR, 0, 1374},
    {"Tessor48_1365", CARTE_TESSOR, 1, 1365},
    {"Tessor64_1370", CARTE_TESSOR, 2, 1370},
    {"Torvo40_1519", CARTE_TORVO15, 0, 1519},
    {"Torvo48_1515", CARTE_TORVO15, 1, 1515},
    {"Torvo64_1521", CARTE_TORVO15, 2, 1521},
    {"Z91_1688", CARTE_Z91, 0, 1688},
    {"Petira40x20_1689", CARTE_PETIRA, 0, 1689},
    {"Trivano60x40_1699", CARTE_TRIVANO, 0, 1699},
    {"Walkway1m_1482", CARTE_MARVEX, 0, 1482},
    {"Walkway15m_1484", CARTE_MARVEX, 1, 1484},
};
inline constexpr int kStepPlateCount = 9; // the first ones, those that take a step

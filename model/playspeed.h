#pragma once
// Playback speed of the animated views: a bar position per measurement kind (kept in section
// "Speed" of the main settings file, keys "0" to "7") gives the interval of the animation
// timers and the number of images each tick advances.
//
// With f images per second and position p: interval = 1000 div f - 5 p ms (0 when f is 0).
// A positive interval is used as it is with one image per tick; otherwise the timers tick
// every millisecond and skip |p div 2| images per tick (at least one).
#include "model/globals.h"

#include <QString>
#include <array>

struct TSpeedTick {
    int intervalMs = 0;
    int nbIncTimer = 1;
    friend bool operator==(const TSpeedTick&, const TSpeedTick&) = default;
};

TSpeedTick SpeedTick(int freq, int position);
// The bar's half range for a kind: 10 for dynamic measurements, 20 for every other kind.
int SpeedRange(int kind);

constexpr int kSpeedKinds = 8;
using TSpeedPositions = std::array<int, kSpeedKinds>;
// Section "Speed" of the settings file: every kind at 0 when the file does not exist (it is
// not created).
TSpeedPositions ReadSpeedPositions(const QString& iniFile);
// Writes one kind's position, only into an existing file; false when nothing was written.
bool WriteSpeedPosition(const QString& iniFile, int kind, int position);

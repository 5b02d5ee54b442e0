/*
 * Converts a speed bar position into timer settings and keeps one position per measurement kind in
 * an ini file that must already exist.
 */
#include "model/playspeed.h"

#include "model/inifile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

namespace {
const QString kSection = QStringLiteral("Speed");
}

TSpeedTick SpeedTick(int freq, int position) {
    const int interval = freq > 0 ? 1000 / freq - 5 * position : 0;
    if (interval > 0) return {interval, 1};
    // At 100 images per second, position 10 gives 10 - 50 = -40, hence 1 ms and 5 images.
    return {1, std::max(std::abs(position / 2), 1)};
}

int SpeedRange(int kind) {
    return kind == taDynamic ? 10 : 20;
}

TSpeedPositions ReadSpeedPositions(const QString& iniFile) {
    TSpeedPositions p{};
    if (!QFileInfo(iniFile).isFile()) return p;
    const TIniFile ini(iniFile);
    // Values are held to -20..20 whatever the kind, not to SpeedRange(kind).
    for (int k = 0; k < kSpeedKinds; ++k)
        p[std::size_t(k)] = std::clamp(ini.ReadInteger(kSection, QString::number(k), 0), -20, 20);
    return p;
}

bool WriteSpeedPosition(const QString& iniFile, int kind, int position) {
    if (kind < 0 || kind >= kSpeedKinds || !QFileInfo(iniFile).isFile()) return false;
    TIniFile ini(iniFile);
    // Stored as given; ReadSpeedPositions applies the limits.
    ini.WriteInteger(kSection, QString::number(kind), position);
    return true;
}

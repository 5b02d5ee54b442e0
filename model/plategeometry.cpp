#include "model/plategeometry.h"

bool IsPlateFamily(int typePF) {
    if (typePF < 100) return false;
    switch (typePF / 100) {
    case 8:
    case 13:
    case 14:
    case 15:
    case 16:
        return true;
    default:
        return false;
    }
}

void CheckPlateFamily(int typePF) {
    if (!IsPlateFamily(typePF)) throw EInvalidPFType();
}

namespace {

struct PitchEntry {
    int code;
    float x, y;
};
// Pitch of the codes whose family has one per product; majors 14 and 16 have one pitch.
constexpr PitchEntry kPitch[] = {
    {1374, 10, 10}, {1365, 8, 8}, {1370, 7.8f, 7.8f}, {1367, 8, 8},
    {1519, 10, 10}, {1515, 8, 8}, {1517, 8, 8},       {1521, 7.8f, 7.8f},
};

struct SensorEntry {
    int code;
    int x, y;
};
// Sensor counts of every code but the stored 8xx ones (see PlateSensors).
constexpr SensorEntry kSensors[] = {
    {1365, 48, 48}, {1367, 48, 48},  {1370, 64, 64}, {1374, 40, 40}, {1482, 128, 64},
    {1483, 64, 64}, {1484, 192, 64}, {1515, 48, 48}, {1519, 40, 40}, {1521, 64, 64},
    {1688, 40, 40}, {1689, 40, 20},  {1698, 50, 40}, {1699, 60, 40},
};

} // namespace

int PlatePitch(int typePF, float& DimCapX, float& DimCapY) {
    DimCapX = 0;
    DimCapY = 0;
    const int major = PlateTypeMajor(typePF), minor = PlateTypeMinor(typePF);
    if (major == 8) {
        DimCapX = minor == 11 ? 8.1f : minor == 13 ? 8.0f : 10.0f;
        DimCapY = minor == 11 ? 11.6f : minor == 13 ? 8.0f : 10.0f;
    } else if (major == 14) {
        DimCapX = DimCapY = 7.8f;
    } else if (major == 16) {
        DimCapX = DimCapY = 10.0f;
    } else if (major == 13 || major == 15) {
        for (const PitchEntry& e : kPitch)
            if (e.code == major * 100 + minor) {
                DimCapX = e.x;
                DimCapY = e.y;
            }
    }
    return (DimCapX == 0 || DimCapY == 0) ? -1 : 1;
}

int PlateSensors(int typePF, int& NbCapX, int& NbCapY) {
    const int major = PlateTypeMajor(typePF), minor = PlateTypeMinor(typePF);
    if (major == 8) {
        // 813 and 814 have their own size; 811, 810 and every other stored 8xx code 32 x 32.
        NbCapX = NbCapY = minor == 13 ? 48 : minor == 14 ? 40 : 32;
        return 1;
    }
    for (const SensorEntry& e : kSensors)
        if (e.code == major * 100 + minor) {
            NbCapX = e.x;
            NbCapY = e.y;
            return 1;
        }
    return -1; // 1517 included: never configured, no sensor counts
}

TPlateGeometry UnconnectedGeometry(int typePF) {
    TPlateGeometry g;
    PlatePitch(typePF, g.DimCapX, g.DimCapY);
    PlateSensors(typePF, g.NbCapX, g.NbCapY);
    return g;
}

QString PlatformTitle(int typePF, bool treadmill) {
    switch (typePF) {
    case 1374: // TESSOR and TORVO15 40 x 40
    case 1519:
    case 1688: // Z91
        return QStringLiteral("R-Deck");
    case 1365: // 48 x 48
    case 1515:
        return QStringLiteral("Cadeno");
    case 1370: // 64 x 64
    case 1521:
        return QStringLiteral("R-Deck 30th");
    case 1482: // the walkway of 1 m, or under the treadmill's belt
        return treadmill ? QStringLiteral("Tapis") : QStringLiteral("Marvex MINI");
    case 1484:
        return QStringLiteral("Marvex");
    default:
        return {};
    }
}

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

int PlatePitch(int typePF, float& DimCapX, float& DimCapY) {
    DimCapX = 0;
    DimCapY = 0;
    const int minor = PlateTypeMinor(typePF);
    switch (PlateTypeMajor(typePF)) {
    case 8:
        if (minor == 11) {
            DimCapX = 8.1f;
            DimCapY = 11.6f;
        } else if (minor == 13) {
            DimCapX = DimCapY = 8.0f;
        } else {
            DimCapX = DimCapY = 10.0f;
        }
        break;
    case 13:
        switch (minor) {
        case 74: DimCapX = DimCapY = 10.0f; break;
        case 65:
        case 67: DimCapX = DimCapY = 8.0f; break;
        case 70: DimCapX = DimCapY = 7.8f; break;
        default: break;
        }
        break;
    case 14:
        DimCapX = DimCapY = 7.8f;
        break;
    case 15:
        switch (minor) {
        case 19: DimCapX = DimCapY = 10.0f; break;
        case 15:
        case 17: DimCapX = DimCapY = 8.0f; break;
        case 21: DimCapX = DimCapY = 7.8f; break;
        default: break;
        }
        break;
    case 16:
        DimCapX = DimCapY = 10.0f;
        break;
    default:
        break;
    }
    return (DimCapX == 0 || DimCapY == 0) ? -1 : 1;
}

int PlateSensors(int typePF, int& NbCapX, int& NbCapY) {
    int x = 0, y = 0;
    const int minor = PlateTypeMinor(typePF);
    switch (PlateTypeMajor(typePF)) {
    case 8:
        switch (minor) {
        case 13: x = y = 48; break;
        case 14: x = y = 40; break;
        default: x = y = 32; break; // 811, 810 and every other stored 8xx code
        }
        break;
    case 13:
        switch (minor) {
        case 65:
        case 67: x = y = 48; break;
        case 70: x = y = 64; break;
        case 74: x = y = 40; break;
        default: return -1;
        }
        break;
    case 14:
        switch (minor) {
        case 82: x = 128, y = 64; break;
        case 83: x = y = 64; break;
        case 84: x = 192, y = 64; break;
        default: return -1;
        }
        break;
    case 15:
        switch (minor) {
        case 15: x = y = 48; break;
        case 19: x = y = 40; break;
        case 21: x = y = 64; break;
        default: return -1; // 1517 included: never configured, no sensor counts
        }
        break;
    case 16:
        switch (minor) {
        case 88: x = y = 40; break;
        case 89: x = 40, y = 20; break;
        case 98: x = 50, y = 40; break;
        case 99: x = 60, y = 40; break;
        default: return -1;
        }
        break;
    default:
        return -1;
    }
    NbCapX = x;
    NbCapY = y;
    return 1;
}

TPlateGeometry UnconnectedGeometry(int typePF) {
    TPlateGeometry g;
    PlatePitch(typePF, g.DimCapX, g.DimCapY);
    PlateSensors(typePF, g.NbCapX, g.NbCapY);
    return g;
}

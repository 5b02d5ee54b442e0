#pragma once
// Sensor geometry of every plate type code, without any driver or hardware.
//
// A plate type code is major * 100 + minor; a code below 100 is a major with minor 0. The
// major selects the driver family (8 geometry only, 13 vendor-driver plates, 14 walkway,
// 15 and 16 acquisition boards). This table is what stored recordings, coordinate
// conversions and exports use to learn the geometry of the plate that recorded them; the
// plate objects of devices/ take their unconnected geometry from it.
#include <QString>

#include <cstdint>
#include <stdexcept>

// Raised for a type code whose major has no driver family ("Invalid PF Type").
class EInvalidPFType : public std::runtime_error {
public:
    EInvalidPFType() : std::runtime_error("Invalid PF Type") {}
};

struct TPlateGeometry {
    int NbCapX = 0, NbCapY = 0;     // sensor columns and rows
    float DimCapX = 0, DimCapY = 0; // sensor pitch in mm
    int DimImage() const { return NbCapX * NbCapY; }
};

inline int PlateTypeMajor(int typePF) {
    return typePF < 100 ? typePF : typePF / 100;
}
inline int PlateTypeMinor(int typePF) {
    return typePF < 100 ? 0 : typePF % 100;
}

// Whether the plate factory knows the family of the code: its code div 100 is 8, 13, 14,
// 15 or 16 (codes below 100 are refused, as the factory does).
bool IsPlateFamily(int typePF);
// Throws EInvalidPFType unless IsPlateFamily(typePF).
void CheckPlateFamily(int typePF);

// Pitch of the code; 1, or -1 when either pitch is unknown (that one is then 0).
int PlatePitch(int typePF, float& DimCapX, float& DimCapY);
// Sensor counts of the code; 1, or -1 (counts untouched) for a code the table does not know.
int PlateSensors(int typePF, int& NbCapX, int& NbCapY);

// The geometry a plate object of that code has after its unconnected initialisation: the
// pitch as PlatePitch gives it and the counts when known, else 0.
TPlateGeometry UnconnectedGeometry(int typePF);

// The name a platform of plate code typePF goes by in the main window's title, as the platform
// configuration names its choices; `treadmill`: the walkway under a treadmill's belt. Empty for
// a plate with no name of its own.
QString PlatformTitle(int typePF, bool treadmill = false);

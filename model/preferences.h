#pragma once
// The user preferences of the options dialog ("options.ini", and the keys of "vantrid10.ini"
// the dialog shows), each an entry of the settings registry (model/settingsregistry.h). The
// name of an entry is its key; the initial value is the dialog's without "options.ini", the
// default the value of a key missing from an existing file. The dialog's controls show them
// and keep them in step; the windows read these entries, never the dialog's controls.
#include "model/settingsregistry.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace prefs {

extern TSetting<bool> AutoRotate;
extern TSetting<bool> AutoCenter;
extern TSetting<bool> CalibratePiedDyn;
extern TSetting<bool> Cpei;
extern TSetting<bool> FootType;
extern TSetting<bool> DynGlo;           // the run's drawing switch is swGlob
extern TSetting<std::uint8_t> DrawMode; // the run's drawing resolution is DrawRes
extern TSetting<bool> TextIso;          // the run's drawing switch is swTexteIso
extern TSetting<bool> BordIso;          // the run's drawing switch is swBordsIso
extern TSetting<bool> Preview;
extern TSetting<bool> PrintDate;
extern TSetting<bool> PrintHalvik;
extern TSetting<bool> StatMoy;
extern TSetting<QString> StatTemps;
extern TSetting<bool> Beep;
extern TSetting<bool> Normes85;
extern TSetting<bool> Sample;
extern TSetting<QString> PercentRisk;
extern TSetting<QString> Phase1;
extern TSetting<QString> Phase2;
extern TSetting<QString> Phase3;
extern TSetting<std::int32_t> CompressAvi;
extern TSetting<bool> SaveActive;
extern TSetting<std::int32_t> SaveIndex;
extern TSetting<std::int32_t> SaveFreq;
extern TSetting<QString> SaveDir;
extern TSetting<QString> LastUser;
extern TSetting<bool> UserFilter;
extern TSetting<bool> VeilleWifi;
extern TSetting<bool> EntretienTapis;
extern TSetting<std::int32_t> JourEntretien;
extern TSetting<bool> AcqPossible;
extern TSetting<std::int32_t> sens;
extern TSetting<QString> Histo_XMin;
extern TSetting<QString> Histo_XMax;
extern TSetting<QString> Histo_YMin;
extern TSetting<QString> Histo_YMax;
extern TSetting<QString> Histo_Pas;
extern TSetting<QString> FFT_XMin;
extern TSetting<QString> FFT_XMax;
extern TSetting<QString> FFT_YMin;
extern TSetting<QString> FFT_YMax;
extern TSetting<QString> borne1;
extern TSetting<QString> borne2;
extern TSetting<QString> borne3;
extern TSetting<QString> borne4;
extern TSetting<bool> Histo_XAuto;
extern TSetting<bool> Histo_YAuto;
extern TSetting<bool> FFT_XAuto;
extern TSetting<bool> FFT_YAuto;
extern TSetting<std::int32_t> PenWidth;
extern TSetting<bool> AbsTps;
extern TSetting<bool> Noligne;
extern TSetting<bool> ligneMoy;
extern TSetting<bool> ligneMinMax;
extern TSetting<bool> ligneEType;
extern TSetting<bool> IdxSym;
extern TSetting<std::int32_t> Carte;
extern TSetting<std::int32_t> Interface;
extern TSetting<bool> MultiplePlate;
extern TSetting<std::int32_t> PlateCode;
extern TSetting<QString> CG_Taille;
extern TSetting<QString> CF_Pied;
extern TSetting<QString> Axe_Pied;
extern TSetting<QString> Freq_Coupure;
extern TSetting<std::int32_t> CCalibration0;
extern TSetting<std::int32_t> CCalibration1;
extern TSetting<std::int32_t> CCalibration2;
extern TSetting<bool> PlateToCheck;
extern TSetting<std::int32_t> ScanSourceIndex;
extern TSetting<std::int32_t> SleepTime;

// The colours of the colour page ($BBGGRR), one entry per swatch, by its name (letter case
// ignored); nullptr for a name without one. A missing key keeps the swatch's colour of the
// palette, so the dialog reads them with that colour as the default.
TSetting<std::int32_t>* Colour(const QString& name);
// Every colour entry, for a screen that draws with the colours.
std::vector<const TSettingBase*> Colours();
// What every screen's curves are drawn with: the colours, the abscissa and the pen. The screens'
// listeners (RefreshOnSettingChange) start from these and add their own.
std::vector<const TSettingBase*> CurveEntries();

} // namespace prefs

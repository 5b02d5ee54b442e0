#pragma once
// The keys that the acquisition's dialogs and the devices read and write: in "vantrid10.ini"
// the acquisition parameters ([DYNAMIC], [POSTURO]), the platform configuration ([Plate],
// [wifi]), the measurement kind choice ([Main]), the camera of the recordings ([Video]), the
// USB links ([usb], [cpu]) and the simulated patient ([Simulation]); in the Wi-Fi tool's
// "qzwificfg.ini" its adapter. Each is an entry of the settings registry
// (model/settingsregistry.h), named after its key.
//
// The dialogs keep their own copy of what they read (a rate, a check box): they read an
// entry's key from the file they opened with ReadValue(ini) and write it with
// WriteValue(ini, v), at the same moments and into the same file as before, without changing
// the run's value of the entry. The keys the options dialog also shows (prefs::Carte,
// prefs::Interface, prefs::PlateCode, prefs::SleepTime) and [Main] ConfigPlate
// (ConfigPlateOK) are entries of model/preferences.h and model/settings.h.
#include "model/settingsregistry.h"

#include <QString>
#include <cstdint>

namespace acqsettings {

// [DYNAMIC] and [POSTURO]: the acquisition parameters dialog (acquisition/paramacq.cpp).
extern TSetting<std::uint16_t> DynNbImgMax;
extern TSetting<std::uint16_t> DynFreqSlow;
extern TSetting<std::uint16_t> DynFreqNorm;
extern TSetting<std::uint16_t> DynFreqFast;
extern TSetting<std::uint16_t> DynFreqRun;
extern TSetting<bool> DynCheckVit;
extern TSetting<std::uint16_t> DynFreq;
extern TSetting<std::int32_t> DynDuree;
extern TSetting<std::uint16_t> PostNbImgMax;
extern TSetting<bool> PostVideo;
extern TSetting<std::uint16_t> PostFreq;
extern TSetting<std::int32_t> PostDuree;

// [Plate] and [wifi]: the platform configuration (acquisition/configplate.cpp) and the
// acquisition page (acquisition/acqui.cpp).
extern TSetting<bool> Simulation;
extern TSetting<std::int32_t> Matrice;
extern TSetting<bool> RightSide;
extern TSetting<bool> PlateSolo;
extern TSetting<bool> ManualVit;
extern TSetting<std::int32_t> Delai;
extern TSetting<QString> PortTapis;
extern TSetting<QString> PavoCoefA;
extern TSetting<QString> PavoCoefB;
extern TSetting<bool> Debug;
extern TSetting<QString> WifiSvrName;
extern TSetting<QString> WifiSvrIp;

// [Main]: the measurement kind choice (acquisition/typechoice.cpp).
extern TSetting<std::int32_t> Positioneur;
extern TSetting<bool> Scan;

// [Video]: the camera of the recordings (acquisition/videorecorder.cpp).
extern TSetting<QString> VideoDevice;
extern TSetting<std::int32_t> VideoWidth;
extern TSetting<std::int32_t> VideoHeight;
extern TSetting<std::int32_t> VideoFrameRate;

// [usb] and [cpu]: the USB links of the plates (devices/vendorlink.cpp, devices/vendorplate.cpp).
extern TSetting<std::int32_t> UsbVendorId;
extern TSetting<std::int32_t> UsbProductId;
extern TSetting<std::int32_t> CpuOverlap;

// [Simulation]: the gait of the simulated patient (devices/simfeet.cpp); a value outside its
// range, or not a number, is the default.
extern TSetting<double> SimWeight;
extern TSetting<double> SimFootLength;
extern TSetting<double> SimCadence;
extern TSetting<double> SimStepLength;
extern TSetting<double> SimSpeed;
extern TSetting<double> SimRunCadence;
extern TSetting<double> SimSway;

// [default] of the Wi-Fi tool's own file "qzwificfg.ini": the adapter it chose
// (devices/wifi.cpp).
extern TSetting<QString> WifiAdapter;
extern TSetting<QString> WifiInterface;

} // namespace acqsettings

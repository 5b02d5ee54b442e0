#pragma once
// Start-up settings of the run, display units and theme colours.
//
// Before any window exists InitSettings reads the main settings file "vantrid10.ini" of the
// program folder into the entries below, fixes the display units (values are held in g/cm²,
// cm² and mm; a displayed value is the held value times its coefficient, followed by its
// unit text), notes the system's decimal separator, the registry links to the sibling
// programs and whether the machine is online; what it finds and computes (the unit texts,
// coefficients and formats, the locale, the folders, ...) goes to the run object
// (model/runstate.h). They are read by the whole run and written on the GUI thread only (the
// options dialog changes several of them).
//
// A missing settings file gives the same values as a file whose [Main] section is empty:
// every key takes its default (metric units with their coefficients, single instance on).
#include "model/globals.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QSettings;

// Each global below is an entry of the settings registry (model/settingsregistry.h): read
// it as a plain variable; assigning it tells the registry's listeners. The unit texts and
// formats, the main file's name, the folders and what the start-up finds are values of the run
// (model/runstate.h).

// Settings of "vantrid10.ini".
extern TSetting<std::int32_t> CurLg;
extern TSetting<std::int32_t> swCharset;
extern TSetting<bool> BroadcastON;
extern TSetting<std::uint16_t> AgeAdulte, AgeAdo, AgeEnfant;
extern TSetting<bool> ConfigPlateOK;
extern TSetting<int> HintHidePause; // ms a hint stays shown ([Main] TempsEtiquette seconds)
extern TSetting<bool> OneShot;
extern TSetting<bool> ForceReset;
extern TSetting<bool> ShowLogin;
extern TSetting<std::uint8_t> MesureSystem; // [Main] MesureSystem: 0 metric, 1 imperial
extern TSetting<std::uint8_t> PressureUnit; // [Main] UnitPressure: 0 g/cm², 1 KPa, 2 N/cm²
extern TSetting<bool> ResultPosturoLight;
extern TSetting<bool> Visu3D;
extern TSetting<bool> ThemeDark;
extern TSetting<bool> AddOn;
extern TSetting<std::int32_t> QuelcadInstalled;
extern TSetting<std::uint8_t> exFormat;
extern TSetting<QString> PictureDir; // with a trailing '/'
extern TSetting<QString> formatImg;  // ".bmp" or ".jpg" (letter case as written)
extern TSetting<QString> szEkvoPict;

// Globals declared with the settings and written by the Parts that own them.
extern TSetting<std::int32_t> deltaPoids;
extern TSetting<bool> modeExpert;
extern TSetting<std::int32_t> typeEasy;

// The run's configuration object: supplies the theme colours.
class TConfig {
public:
    // ColorTheme for the edition (code 65 has its own style) and the theme.
    void InitParamSkin(bool darkON);
};
// A value of the run, not a setting: it holds no value.
extern TConfig curConfig;

// Unit system 0 metric, 1 imperial; pressure unit 0 g/cm², 1 KPa, 2 N/cm². Another value
// leaves the matching texts, coefficients and formats unchanged.
void InitMetrique(std::uint8_t UnitMesure, std::uint8_t UnitPressure);

// fSettings := the system default locale (or the one given); MauvaisSeparator := "," when
// its decimal separator is ".", else ".".
void InitDecimalSeparator();
void InitDecimalSeparator(const QLocale& locale);

// Machine-wide registry key opened for reading ("Software\Varonel\qzLink"); null when the
// key does not exist. On Windows this is the registry; elsewhere an INI file per key in
// the system scope of QSettings (by default /etc/xdg/<Org>/<Key>.ini, where <Org> is the
// segment after "Software"; QSettings::setPath moves it).
std::unique_ptr<QSettings> OpenMachineRegistryKey(const QString& keyPath);

// The in-shoe product program is registered and its file exists (sets SolvaneFileName).
bool IfSolvane();
// LinkPath := the registry's link folder with a trailing delimiter ("\" without the key).
void GetQZLink();

// The operating system's Internet connected state. Tests replace the source with a fake;
// an empty source restores the system's (Qt's network information).
using InternetStateSource = std::function<bool()>;
void SetInternetStateSource(InternetStateSource source);
bool Detection_Connexion();
// NetOK, asked of the source the first time a run needs it (the news window) rather than at
// the start: the system's answer loads the network information back end and asks the network
// manager, which the login window need not wait for. A new source is asked again.
bool InternetConnected();

// Reads ExePath + IniFileName into the settings globals: every entry of the file through the
// registry, then what follows from them (the character set of the language, the login in
// French, the picture folder and format, the display units, the in-shoe program).
void ReadIni();

// Start-up of the settings, in this order: ExePath, decimal separator, link folder, file
// name and spreadsheet flags, ReadIni, Internet state.
void InitSettings();

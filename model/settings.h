#pragma once
// Start-up settings of the run, display units and theme colours.
//
// Before any window exists InitSettings reads the main settings file "vantrid10.ini" of the
// program folder into the globals below, fixes the display units (values are held in g/cm²,
// cm² and mm; a displayed value is the held value times its coefficient, followed by its
// unit text), notes the system's decimal separator, the registry links to the sibling
// programs and whether the machine is online. The globals are read by the whole run and
// written on the GUI thread only (the options dialog changes several of them).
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

// Unit texts and formats (set by InitMetrique).
extern QString Msg_UnitSurface, Msg_UnitPathLen, Msg_UnitPathSurf, Msg_UnitPathSpeedVar, Msg_UnitPathSpeed,
    Msg_UnitPoids, Msg_UnitLong, Msg_UnitLongueur, Msg_UnitRapport_LS, Msg_UnitPressure;
extern std::array<QString, 4> MsgTimeDyn; // names of the gait phases, filled by the dynamic screen
extern QString lSurfFormat, lPressureFormat, lFieldFormat;

// Settings of "vantrid10.ini".
extern QString IniFileName;
extern std::int32_t CurLg;
extern std::int32_t swCharset;
extern bool BroadcastON;
extern std::uint16_t AgeAdulte, AgeAdo, AgeEnfant;
extern bool ConfigPlateOK;
extern int HintHidePause; // ms a hint stays shown ([Main] TempsEtiquette seconds)
extern bool OneShot;
extern bool ForceReset;
extern bool ShowLogin;
extern bool ResultPosturoLight;
extern bool Visu3D;
extern bool ThemeDark;
extern bool AddOn;
extern std::int32_t QuelcadInstalled;
extern std::uint8_t exFormat;
extern QString PictureDir; // with a trailing '/'
extern QString formatImg;  // ".bmp" or ".jpg" (letter case as written)
extern QString szEkvoPict;
extern QString SolvaneFileName;
extern bool SolvaneExists, SolvaneOk;
extern QString LinkPath;
extern bool CheckXL, XL_OK;
extern bool Referto_Enabled;
extern bool NetOK;
extern QLocale fSettings;                // number and date formats of the system default locale
extern QString MauvaisSeparator;         // the decimal separator that is not the system's
extern std::array<QColor, 4> ColorTheme; // accent colour and three panel shades

// Globals declared with the settings and written by the Parts that own them.
extern QString szDocPath, KXdocPath, VideoPath, ScanPath, AttachPath, CourrierPath;
extern bool SauvegardeDB;
extern std::int32_t deltaPoids;
extern bool modeExpert;
extern std::int32_t typeEasy;
extern bool ScannerOK;

// The run's configuration object: supplies the theme colours.
class TConfig {
public:
    // ColorTheme for the edition (code 65 has its own style) and the theme.
    void InitParamSkin(bool darkON);
};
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

// Reads ExePath + IniFileName into the settings globals.
void ReadIni();

// Start-up of the settings, in this order: ExePath, decimal separator, link folder, file
// name and spreadsheet flags, ReadIni, Internet state.
void InitSettings();

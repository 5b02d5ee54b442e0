/*
 * Holds the program-wide settings and turns their stored values into the state the rest of the
 * program reads. InitSettings is the start-up entry: it fixes the program folder, the number
 * locale and the link path, then calls ReadIni. ReadIni loads the main settings file and derives
 * the character set, unit texts and coefficients, picture folder and coupling flags from it.
 * Programs installed on the machine are found through OpenMachineRegistryKey, which hides the
 * difference between the Windows registry and settings files elsewhere. The connection state is
 * asked for on first use and then kept in NetOK.
 */
#include "model/settings.h"

#include "model/inifile.h"
#include "model/texts.h"
#include "platform/network_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

// Each definition gives the descriptor, then the value held before any file is read, then the
// default for a key the file lacks. Here the language is 0 until ReadIni has run, and 5 afterwards
// when the file has no Language key.
TSetting<std::int32_t> CurLg{
    {"CurLg", TSettingFile::Main, "Main", "Language", "language of the interface (5 French)"}, 0, 5};
TSetting<std::int32_t> swCharset{{"swCharset", TSettingFile::Main, "Main", "Charset",
                                  "character set of the texts (-1 in the file: the one of the language)"},
                                 0,
                                 -1};
TSetting<bool> BroadcastON{{"BroadcastON", TSettingFile::Main, "Main", "BROADCAST",
                            "the acquisition is announced to other programs"},
                           false,
                           false};
// The three age limits work together: with the defaults 6, 12 and 14, a patient is a child from 6,
// a teenager from 12 and an adult from 14.
TSetting<std::uint16_t> AgeAdulte{
    {"AgeAdulte", TSettingFile::Main, "Main", "AgeAdulte", "age from which a patient is an adult"}, 0, 14};
TSetting<std::uint16_t> AgeAdo{
    {"AgeAdo", TSettingFile::Main, "Main", "AgeAdo", "age from which a patient is a teenager"}, 0, 12};
TSetting<std::uint16_t> AgeEnfant{
    {"AgeEnfant", TSettingFile::Main, "Main", "AgeEnfant", "age from which a patient is a child"}, 0, 6};
TSetting<bool> ConfigPlateOK{
    {"ConfigPlateOK", TSettingFile::Main, "Main", "ConfigPlate", "the platform configuration was done"},
    false,
    false};
// The 1000 is the factor from the file's unit to the one in memory: 5 in the file gives 5000 ms,
// the same as the default, which is written in milliseconds.
TSetting<int> HintHidePause{{"HintHidePause", TSettingFile::Main, "Main", "TempsEtiquette",
                             "milliseconds a hint stays shown (the file holds seconds)", 0, 0,
                             TOutOfRange::None, 1000},
                            0,
                            5000};
TSetting<bool> OneShot{
    {"OneShot", TSettingFile::Main, "Main", "OneShot", "one instance of the program at a time"}, false, true};
TSetting<bool> ForceReset{
    {"ForceReset", TSettingFile::Main, "Main", "ForceReset", "the plate is reset at each start"},
    false,
    false};
TSetting<bool> ShowLogin{{"ShowLogin", TSettingFile::Main, "Main", "ShowLog",
                          "the login window is shown at start (always in French)"},
                         false,
                         false};
TSetting<std::uint8_t> MesureSystem{{"MesureSystem", TSettingFile::Main, "Main", "MesureSystem",
                                     "unit system: 0 metric, 1 imperial (another value: the units stay)"},
                                    0,
                                    0};
TSetting<std::uint8_t> PressureUnit{
    {"PressureUnit", TSettingFile::Main, "Main", "UnitPressure",
     "pressure unit: 0 g/cm², 1 KPa, 2 N/cm² (another value: the unit stays)"},
    0,
    0};
TSetting<bool> ResultPosturoLight{{"ResultPosturoLight", TSettingFile::Main, "Options", "ResultPostLight",
                                   "posture results in their short form"},
                                  false,
                                  false};
TSetting<bool> Visu3D{
    {"Visu3D", TSettingFile::Main, "Options", "Visu3D", "the 3-D view is offered"}, false, false};
TSetting<bool> ThemeDark{
    {"ThemeDark", TSettingFile::Main, "Options", "DarkTheme", "dark theme of the windows"}, false, true};
TSetting<bool> AddOn{
    {"AddOn", TSettingFile::Main, "Options", "Link", "coupling with a practice program"}, false, false};
TSetting<std::int32_t> QuelcadInstalled{
    {"QuelcadInstalled", TSettingFile::Main, "External", "CadCam", "CAD/CAM program of the coupling"}, 0, 0};
TSetting<std::uint8_t> exFormat{
    {"exFormat", TSettingFile::Main, "External", "Format", "number format of the coupling files"}, 0, 1};
TSetting<QString> PictureDir{
    {"PictureDir", TSettingFile::Main, "External", "Dir",
     "folder of the coupling pictures (relative: in the program folder), with a trailing slash"},
    QString(),
    QStringLiteral("link")};
// After ReadIni the value in memory differs from the one in the file: it carries a leading dot, so
// bmp in the file is .bmp here.
TSetting<QString> formatImg{{"formatImg", TSettingFile::Main, "External", "img_format",
                             "extension of the coupling pictures, .bmp or .jpg (another value: .bmp)"},
                            QString(),
                            QStringLiteral("bmp")};
TSetting<QString> szEkvoPict{
    {"szEkvoPict", TSettingFile::Main, "Dellor", "RepImage", "picture folder of the in-shoe program"},
    QString(),
    QString()};

TSetting<std::int32_t> deltaPoids{{"deltaPoids", TSettingFile::Main, "PlatePosturo", "DeltaPoids",
                                   "weight tolerance of the posture plate (read for posture plates)"},
                                  0,
                                  2};
// ReadIni loads TSettingFile::Main alone, so this setting and typeEasy keep their first value
// until the Options file is read too.
TSetting<bool> modeExpert{{"modeExpert", TSettingFile::Options, "Options", "Expert",
                           "expert mode of the windows (never for minor type 89)"},
                          false,
                          true};
TSetting<std::int32_t> typeEasy{
    {"typeEasy", TSettingFile::Options, "Options", "TypeEasy", "kind of the simple mode"}, 0, 0};

TConfig curConfig;

namespace {

// An empty source means that the platform is asked instead.
InternetStateSource internetSource;
// True once NetOK holds an answer; clearing it makes the next InternetConnected ask again.
bool internetAsked = false;

} // namespace

// The two switches are independent, so metric lengths can go with any pressure unit. An unknown
// code leaves the texts, coefficients and formats of its group as they were. The translations are
// fetched during the call, so after a change of language the unit texts stay in the old one until
// this runs again.
void InitMetrique(std::uint8_t UnitMesure, std::uint8_t UnitPressure) {
    switch (UnitMesure) {
    case 0:
        Msg_UnitSurface = UnitsTx::tr("cm²");
        Msg_UnitPathLen = UnitsTx::tr("mm");
        Msg_UnitPathSurf = UnitsTx::tr("mm²");
        Msg_UnitPathSpeedVar = UnitsTx::tr("mm/s");
        Msg_UnitPathSpeed = UnitsTx::tr("km/h");
        Msg_UnitPoids = UnitsTx::tr("Kg");
        Msg_UnitLong = UnitsTx::tr("cm");
        Msg_UnitLongueur = UnitsTx::tr("cm");
        Msg_UnitRapport_LS = QStringLiteral("1/") + UnitsTx::tr("mm");
        CoeffUnitSurface = 1;
        CoeffPathLen = 1;
        lSurfFormat = QStringLiteral("%.0f");
        lFieldFormat = QStringLiteral("%3.1f");
        break;
    case 1:
        Msg_UnitSurface = UnitsTx::tr("in²");
        Msg_UnitPathLen = UnitsTx::tr("in");
        Msg_UnitPathSurf = UnitsTx::tr("in²");
        Msg_UnitPathSpeedVar = UnitsTx::tr("in/s");
        Msg_UnitPathSpeed = UnitsTx::tr("mph");
        Msg_UnitPoids = UnitsTx::tr("lb");
        Msg_UnitLong = UnitsTx::tr("ft");
        Msg_UnitLongueur = UnitsTx::tr("x10in");
        Msg_UnitRapport_LS = QStringLiteral("1/") + UnitsTx::tr("in");
        // Coefficients multiply metric values: 10 cm² become 1.55 in², and 100 mm become 3.937 in.
        CoeffUnitSurface = 0.155f;
        CoeffPathLen = 0.03937f;
        // Inch values are smaller and need decimals: 1.55 in² would show as 2 with the metric
        // format.
        lSurfFormat = QStringLiteral("%3.2f");
        lFieldFormat = QStringLiteral("%2.2f");
        break;
    default:
        break;
    }
    switch (UnitPressure) {
    case 0:
        Msg_UnitPressure = UnitsTx::tr("g/cm²");
        CoeffUnitPressure = 1;
        lPressureFormat = QStringLiteral("%5.0f");
        break;
    case 1:
        Msg_UnitPressure = UnitsTx::tr("KPa");
        // The base unit is g/cm²: 1000 g/cm² give 98.07 KPa here and 9.807 N/cm² in the next case.
        // The formats gain decimals as the numbers shrink.
        CoeffUnitPressure = 0.09807f;
        lPressureFormat = QStringLiteral("%4.1f");
        break;
    case 2:
        Msg_UnitPressure = UnitsTx::tr("N/cm²");
        CoeffUnitPressure = 0.009807f;
        lPressureFormat = QStringLiteral("%4.2f");
        break;
    default:
        break;
    }
}

void InitDecimalSeparator(const QLocale& locale) {
    QLocale l = locale;
    // Typed numbers are plain: no group separators.
    l.setNumberOptions(l.numberOptions() | QLocale::RejectGroupSeparator);
    fSettings = l;
    // The separator to be treated as wrong is the opposite of the locale's: a comma where the
    // decimal point is a dot, a dot for any other locale.
    MauvaisSeparator = l.decimalPoint() == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral(".");
}

void InitDecimalSeparator() {
    InitDecimalSeparator(QLocale::system());
}

// Opens a key below the machine-wide root, given as a backslash-separated path without the root's
// name. Returns null when the key does not exist, so callers must test the pointer before reading;
// the caller owns the result.
std::unique_ptr<QSettings> OpenMachineRegistryKey(const QString& keyPath) {
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
#ifdef Q_OS_WIN
    if (parts.isEmpty()) return nullptr;
    const QString leaf = parts.takeLast();
    QSettings parent(QStringLiteral("HKEY_LOCAL_MACHINE\\") + parts.join(QLatin1Char('\\')),
                     QSettings::NativeFormat);
    // QSettings opens a missing key without complaint and just looks empty, so existence is
    // checked in the parent's list of subkeys. The comparison ignores case, as registry key names
    // do.
    if (!parent.childGroups().contains(leaf, Qt::CaseInsensitive)) return nullptr;
    return std::make_unique<QSettings>(QStringLiteral("HKEY_LOCAL_MACHINE\\") + keyPath,
                                       QSettings::NativeFormat);
#else
    // Outside Windows the path is mapped to a system-wide ini file: Software\A\B\C drops the first
    // part, takes A as the organization and B/C as the application.
    if (!parts.isEmpty() && parts.front().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    // An organization and at least one application part are both needed to name the file.
    if (parts.size() < 2) return nullptr;
    const QString organization = parts.takeFirst();
    auto key = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope, organization,
                                           parts.join(QLatin1Char('/')));
    // With fallbacks on, a key missing here would be looked up in the organization's general file,
    // and a value of another program could be returned.
    key->setFallbacksEnabled(false);
    if (!QFileInfo::exists(key->fileName())) return nullptr;
    return key;
#endif
}

// Tells whether the coupled program is installed: its key must name an existing regular file.
// SolvaneFileName is set as a side effect as soon as the key has AppPath, even when the file turns
// out to be absent and the result is false; without the key or AppPath it keeps its earlier value.
bool IfSolvane() {
    const std::unique_ptr<QSettings> key =
        OpenMachineRegistryKey(QStringLiteral("Software\\Varonel\\Solvane"));
    if (!key || !key->contains(QStringLiteral("AppPath"))) return false;
    const QString appPath = key->value(QStringLiteral("AppPath")).toString();
    const QString appName = key->value(QStringLiteral("AppName")).toString();
    SolvaneFileName = QDir::toNativeSeparators(QDir(appPath).filePath(appName));
    return !appName.isEmpty() && QFileInfo(QDir(appPath).filePath(appName)).isFile();
}

void GetQZLink() {
    QString link;
    if (const std::unique_ptr<QSettings> key =
            OpenMachineRegistryKey(QStringLiteral("Software\\Varonel\\qzLink")))
        link = key->value(QStringLiteral("LinkPath")).toString();
    // Either slash counts as an ending, so no second separator is added. Without the key or its
    // value the link is empty and LinkPath becomes a single backslash.
    if (!link.endsWith(QLatin1Char('/')) && !link.endsWith(QLatin1Char('\\'))) link += QLatin1Char('\\');
    LinkPath = link;
}

// Replaces the way the connection is determined and drops the kept answer, so that the next
// InternetConnected uses the new source. An empty source goes back to the platform's query.
void SetInternetStateSource(InternetStateSource source) {
    internetSource = std::move(source);
    internetAsked = false;
}

// Asks afresh at each call and leaves NetOK alone; InternetConnected is the variant that
// remembers.
bool Detection_Connexion() {
    return internetSource ? internetSource() : platform::SystemInternetConnected();
}

// Asks once and repeats that answer, so a connection lost or gained later goes unnoticed until
// SetInternetStateSource or InitSettings clears the flag.
bool InternetConnected() {
    if (!internetAsked) {
        NetOK = Detection_Connexion();
        internetAsked = true;
    }
    return NetOK;
}

void TConfig::InitParamSkin(bool darkON) {
    // This distributor's colours take precedence over the theme choice: darkON has no effect for
    // code 65.
    if (codeDistrib == 65)
        ColorTheme = {QColor(135, 186, 230), QColor(241, 241, 241), QColor(225, 225, 225),
                      QColor(36, 58, 83)};
    else if (darkON)
        ColorTheme = {QColor(255, 147, 30), QColor(87, 87, 87), QColor(124, 124, 124), QColor(160, 160, 160)};
    else
        ColorTheme = {QColor(255, 147, 30), QColor(240, 240, 240), QColor(245, 245, 245),
                      QColor(255, 255, 255)};
}

static std::int32_t charsetOfLanguage(std::int32_t language) {
    switch (language) {
    case 7:
        return 128; // Japanese
    case 2:
        return 161; // Greek
    case 11:
        return 204; // Russian
    case 13:
        return 134; // simplified Chinese
    case 18:
        return 129; // Korean
    default:
        return 1; // the system's default character set
    }
}

void ReadIni() {
    // Every key is read with its default, also when the file is missing: without the file
    // the run gets the same settings as with an empty [Main] section (metric units with
    // their coefficients, single instance on), never zero coefficients.
    SettingsRegistry().Read(TSettingFile::Main);

    // Must follow the reading of CurLg. With no file, CurLg is 5 and swCharset -1; language 5 has
    // no case of its own, so the character set becomes 1.
    if (swCharset == -1) swCharset = charsetOfLanguage(CurLg);
    // Overrides whatever the file says for ShowLogin.
    if (CurLg == 5) ShowLogin = true;
    InitMetrique(MesureSystem, PressureUnit);

    // A relative folder is taken in the program folder.
    QString dir = PictureDir;
    // The two strings are joined without a separator, so ExePath has to end with one.
    if (!dir.isEmpty() && QDir::isRelativePath(dir)) dir = ExePath + dir;
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\'))) dir += QLatin1Char('/');
    PictureDir = dir;
    if (!QFileInfo::exists(PictureDir)) QDir().mkpath(PictureDir); // a failure is not reported
    // The test is on the bare extension, before the dot is added. JPG passes and keeps its case,
    // giving .JPG, while jpeg or .jpg fails and ends as .bmp.
    if (formatImg->compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0 &&
        formatImg->compare(QLatin1String("jpg"), Qt::CaseInsensitive) != 0)
        formatImg = QStringLiteral("bmp");
    formatImg = QLatin1Char('.') + formatImg.Get();

    // Called even when the coupling is off, so SolvaneExists and SolvaneFileName describe the
    // installation, whereas SolvaneOk also requires AddOn.
    SolvaneExists = IfSolvane();
    SolvaneOk = AddOn && SolvaneExists;
}

void InitSettings() {
    // Has to come before ReadIni, which builds the picture folder from it.
    ExePath = ProgramFolder();
    InitDecimalSeparator();
    GetQZLink();
    IniFileName = QStringLiteral("vantrid10.ini");
    CheckXL = true;
    XL_OK = true;
    Referto_Enabled = false;
    ReadIni();
    // NetOK reads false until the first InternetConnected call; start-up itself does not query the
    // connection.
    NetOK = false;
    internetAsked = false;
}

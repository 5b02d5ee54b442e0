#include "model/settings.h"

#include "model/inifile.h"
#include "platform/network_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString Msg_UnitSurface, Msg_UnitPathLen, Msg_UnitPathSurf, Msg_UnitPathSpeedVar, Msg_UnitPathSpeed,
    Msg_UnitPoids, Msg_UnitLong, Msg_UnitLongueur, Msg_UnitRapport_LS, Msg_UnitPressure;
std::array<QString, 4> MsgTimeDyn;
QString lSurfFormat, lPressureFormat, lFieldFormat;

QString IniFileName;
std::int32_t CurLg = 0;
std::int32_t swCharset = 0;
bool BroadcastON = false;
std::uint16_t AgeAdulte = 0, AgeAdo = 0, AgeEnfant = 0;
bool ConfigPlateOK = false;
int HintHidePause = 0;
bool OneShot = false;
bool ForceReset = false;
bool ShowLogin = false;
bool ResultPosturoLight = false;
bool Visu3D = false;
bool ThemeDark = false;
bool AddOn = false;
std::int32_t QuelcadInstalled = 0;
std::uint8_t exFormat = 0;
QString PictureDir;
QString formatImg;
QString szEkvoPict;
QString SolvaneFileName;
bool SolvaneExists = false, SolvaneOk = false;
QString LinkPath;
bool CheckXL = true, XL_OK = true;
bool Referto_Enabled = false;
bool NetOK = false;
QLocale fSettings;
QString MauvaisSeparator;
std::array<QColor, 4> ColorTheme;

QString szDocPath, KXdocPath, VideoPath, ScanPath, AttachPath, CourrierPath;
bool SauvegardeDB = false;
std::int32_t deltaPoids = 0;
bool modeExpert = false;
std::int32_t typeEasy = 0;
bool ScannerOK = false;

TConfig curConfig;

namespace {

struct Tx {
    Q_DECLARE_TR_FUNCTIONS(Units)
};

InternetStateSource internetSource;

} // namespace

void InitMetrique(std::uint8_t UnitMesure, std::uint8_t UnitPressure) {
    switch (UnitMesure) {
    case 0:
        Msg_UnitSurface = Tx::tr("cm²");
        Msg_UnitPathLen = Tx::tr("mm");
        Msg_UnitPathSurf = Tx::tr("mm²");
        Msg_UnitPathSpeedVar = Tx::tr("mm/s");
        Msg_UnitPathSpeed = Tx::tr("km/h");
        Msg_UnitPoids = Tx::tr("Kg");
        Msg_UnitLong = Tx::tr("cm");
        Msg_UnitLongueur = Tx::tr("cm");
        Msg_UnitRapport_LS = QStringLiteral("1/") + Tx::tr("mm");
        CoeffUnitSurface = 1;
        CoeffPathLen = 1;
        lSurfFormat = QStringLiteral("%.0f");
        lFieldFormat = QStringLiteral("%3.1f");
        break;
    case 1:
        Msg_UnitSurface = Tx::tr("in²");
        Msg_UnitPathLen = Tx::tr("in");
        Msg_UnitPathSurf = Tx::tr("in²");
        Msg_UnitPathSpeedVar = Tx::tr("in/s");
        Msg_UnitPathSpeed = Tx::tr("mph");
        Msg_UnitPoids = Tx::tr("lb");
        Msg_UnitLong = Tx::tr("ft");
        Msg_UnitLongueur = Tx::tr("x10in");
        Msg_UnitRapport_LS = QStringLiteral("1/") + Tx::tr("in");
        CoeffUnitSurface = 0.155f;
        CoeffPathLen = 0.03937f;
        lSurfFormat = QStringLiteral("%3.2f");
        lFieldFormat = QStringLiteral("%2.2f");
        break;
    default:
        break;
    }
    switch (UnitPressure) {
    case 0:
        Msg_UnitPressure = Tx::tr("g/cm²");
        CoeffUnitPressure = 1;
        lPressureFormat = QStringLiteral("%5.0f");
        break;
    case 1:
        Msg_UnitPressure = Tx::tr("KPa");
        CoeffUnitPressure = 0.09807f;
        lPressureFormat = QStringLiteral("%4.1f");
        break;
    case 2:
        Msg_UnitPressure = Tx::tr("N/cm²");
        CoeffUnitPressure = 0.009807f;
        lPressureFormat = QStringLiteral("%4.2f");
        break;
    default:
        break;
    }
}

void InitDecimalSeparator(const QLocale& locale) {
    fSettings = locale;
    // Typed numbers are plain: no group separators.
    fSettings.setNumberOptions(fSettings.numberOptions() | QLocale::RejectGroupSeparator);
    MauvaisSeparator =
        fSettings.decimalPoint() == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral(".");
}

void InitDecimalSeparator() {
    InitDecimalSeparator(QLocale::system());
}

std::unique_ptr<QSettings> OpenMachineRegistryKey(const QString& keyPath) {
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
#ifdef Q_OS_WIN
    if (parts.isEmpty()) return nullptr;
    const QString leaf = parts.takeLast();
    QSettings parent(QStringLiteral("HKEY_LOCAL_MACHINE\\") + parts.join(QLatin1Char('\\')),
                     QSettings::NativeFormat);
    if (!parent.childGroups().contains(leaf, Qt::CaseInsensitive)) return nullptr;
    return std::make_unique<QSettings>(QStringLiteral("HKEY_LOCAL_MACHINE\\") + keyPath,
                                       QSettings::NativeFormat);
#else
    if (!parts.isEmpty() && parts.front().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() < 2) return nullptr;
    const QString organization = parts.takeFirst();
    auto key = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope, organization,
                                           parts.join(QLatin1Char('/')));
    key->setFallbacksEnabled(false);
    if (!QFileInfo::exists(key->fileName())) return nullptr;
    return key;
#endif
}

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
    LinkPath.clear();
    if (const std::unique_ptr<QSettings> key =
            OpenMachineRegistryKey(QStringLiteral("Software\\Varonel\\qzLink")))
        LinkPath = key->value(QStringLiteral("LinkPath")).toString();
    if (!LinkPath.endsWith(QLatin1Char('/')) && !LinkPath.endsWith(QLatin1Char('\\')))
        LinkPath += QLatin1Char('\\');
}

void SetInternetStateSource(InternetStateSource source) {
    internetSource = std::move(source);
}

bool Detection_Connexion() {
    return internetSource ? internetSource() : platform::SystemInternetConnected();
}

void TConfig::InitParamSkin(bool darkON) {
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
    const TIniFile ini(ExePath + IniFileName);
    const QString M = QStringLiteral("Main"), O = QStringLiteral("Options"), E = QStringLiteral("External");

    CurLg = ini.ReadInteger(M, QStringLiteral("Language"), 5);
    swCharset = ini.ReadInteger(M, QStringLiteral("Charset"), -1);
    if (swCharset == -1) swCharset = charsetOfLanguage(CurLg);
    BroadcastON = ini.ReadBool(M, QStringLiteral("BROADCAST"), false);
    AgeAdulte = static_cast<std::uint16_t>(ini.ReadInteger(M, QStringLiteral("AgeAdulte"), 14));
    AgeAdo = static_cast<std::uint16_t>(ini.ReadInteger(M, QStringLiteral("AgeAdo"), 12));
    AgeEnfant = static_cast<std::uint16_t>(ini.ReadInteger(M, QStringLiteral("AgeEnfant"), 6));
    ConfigPlateOK = ini.ReadBool(M, QStringLiteral("ConfigPlate"), false);
    HintHidePause = ini.ReadInteger(M, QStringLiteral("TempsEtiquette"), 5) * 1000;
    OneShot = ini.ReadBool(M, QStringLiteral("OneShot"), true);
    ForceReset = ini.ReadBool(M, QStringLiteral("ForceReset"), false);
    ShowLogin = CurLg == 5 ? true : ini.ReadBool(M, QStringLiteral("ShowLog"), false);
    const auto mesureSystem =
        static_cast<std::uint8_t>(ini.ReadInteger(M, QStringLiteral("MesureSystem"), 0));
    const auto unitPressure =
        static_cast<std::uint8_t>(ini.ReadInteger(M, QStringLiteral("UnitPressure"), 0));
    InitMetrique(mesureSystem, unitPressure);

    ResultPosturoLight = ini.ReadBool(O, QStringLiteral("ResultPostLight"), false);
    Visu3D = ini.ReadBool(O, QStringLiteral("Visu3D"), false);
    ThemeDark = ini.ReadBool(O, QStringLiteral("DarkTheme"), true);
    AddOn = ini.ReadBool(O, QStringLiteral("Link"), false);

    QuelcadInstalled = ini.ReadInteger(E, QStringLiteral("CadCam"), 0);
    exFormat = static_cast<std::uint8_t>(ini.ReadInteger(E, QStringLiteral("Format"), 1));
    PictureDir = ini.ReadString(E, QStringLiteral("Dir"), ExePath + QStringLiteral("link"));
    formatImg = ini.ReadString(E, QStringLiteral("img_format"), QStringLiteral("bmp"));
    szEkvoPict = ini.ReadString(QStringLiteral("Dellor"), QStringLiteral("RepImage"), QString());

    // A relative folder is taken in the program folder.
    if (!PictureDir.isEmpty() && QDir::isRelativePath(PictureDir)) PictureDir = ExePath + PictureDir;
    if (!PictureDir.endsWith(QLatin1Char('/')) && !PictureDir.endsWith(QLatin1Char('\\')))
        PictureDir += QLatin1Char('/');
    if (!QFileInfo::exists(PictureDir)) QDir().mkpath(PictureDir); // a failure is not reported
    if (formatImg.compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0 &&
        formatImg.compare(QLatin1String("jpg"), Qt::CaseInsensitive) != 0)
        formatImg = QStringLiteral("bmp");
    formatImg.prepend(QLatin1Char('.'));

    SolvaneExists = IfSolvane();
    SolvaneOk = AddOn && SolvaneExists;
}

void InitSettings() {
    ExePath = ProgramFolder();
    InitDecimalSeparator();
    GetQZLink();
    IniFileName = QStringLiteral("vantrid10.ini");
    CheckXL = true;
    XL_OK = true;
    Referto_Enabled = false;
    ReadIni();
    NetOK = Detection_Connexion();
}

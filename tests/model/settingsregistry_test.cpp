// The settings registry: every entry with its file, key, value before reading and default;
// a missing file; values out of range; the change signal; no settings global outside it; the
// tests' keeper of the settings and of the run's values.
#include "common/settings_keeper.h"
#include "model/acquisitionsettings.h"
#include "model/datasettings.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "model/settingsregistry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

using F = TSettingFile;
template <class T> QVariant V(T v) {
    return QVariant::fromValue(v);
}
QVariant S(const char* s) {
    return QVariant::fromValue(QString::fromUtf8(s));
}
using u8 = std::uint8_t;
using u16 = std::uint16_t;

// What the run held before the registry: each global's starting value and the value the
// start-up or the options dialog read from a file without the key.
struct Row {
    const char* name;
    F file;
    const char* section;
    const char* key;
    QVariant initial, dflt;
};

const std::vector<Row>& Table() {
    static const std::vector<Row> rows = {
        // model/settings.h
        {"CurLg", F::Main, "Main", "Language", V(0), V(5)},
        {"swCharset", F::Main, "Main", "Charset", V(0), V(-1)},
        {"BroadcastON", F::Main, "Main", "BROADCAST", V(false), V(false)},
        {"AgeAdulte", F::Main, "Main", "AgeAdulte", V<std::uint16_t>(0), V<std::uint16_t>(14)},
        {"AgeAdo", F::Main, "Main", "AgeAdo", V<std::uint16_t>(0), V<std::uint16_t>(12)},
        {"AgeEnfant", F::Main, "Main", "AgeEnfant", V<std::uint16_t>(0), V<std::uint16_t>(6)},
        {"ConfigPlateOK", F::Main, "Main", "ConfigPlate", V(false), V(false)},
        {"HintHidePause", F::Main, "Main", "TempsEtiquette", V(0), V(5000)},
        {"OneShot", F::Main, "Main", "OneShot", V(false), V(true)},
        {"ForceReset", F::Main, "Main", "ForceReset", V(false), V(false)},
        {"ShowLogin", F::Main, "Main", "ShowLog", V(false), V(false)},
        {"MesureSystem", F::Main, "Main", "MesureSystem", V<u8>(0), V<u8>(0)},
        {"PressureUnit", F::Main, "Main", "UnitPressure", V<u8>(0), V<u8>(0)},
        {"ResultPosturoLight", F::Main, "Options", "ResultPostLight", V(false), V(false)},
        {"Visu3D", F::Main, "Options", "Visu3D", V(false), V(false)},
        {"ThemeDark", F::Main, "Options", "DarkTheme", V(false), V(true)},
        {"AddOn", F::Main, "Options", "Link", V(false), V(false)},
        {"QuelcadInstalled", F::Main, "External", "CadCam", V(0), V(0)},
        {"exFormat", F::Main, "External", "Format", V<u8>(0), V<u8>(1)},
        {"PictureDir", F::Main, "External", "Dir", S(""), S("link")},
        {"formatImg", F::Main, "External", "img_format", S(""), S("bmp")},
        {"szEkvoPict", F::Main, "Dellor", "RepImage", S(""), S("")},
        {"deltaPoids", F::Main, "PlatePosturo", "DeltaPoids", V(0), V(2)},
        {"modeExpert", F::Options, "Options", "Expert", V(false), V(true)},
        {"typeEasy", F::Options, "Options", "TypeEasy", V(0), V(0)},
        // model/preferences.h: the dialog's state without "options.ini", and its reading
        {"prefs::AutoRotate", F::Options, "Options", "AutoRotate", V(false), V(true)},
        {"prefs::AutoCenter", F::Options, "Options", "AutoCenter", V(false), V(false)},
        {"prefs::DynGlo", F::Options, "Options", "DynGlo", V(false), V(true)},
        {"prefs::DrawMode", F::Options, "Options", "DrawMode", V<u8>(0), V<u8>(8)},
        {"prefs::TextIso", F::Options, "Options", "TextIso", V(false), V(false)},
        {"prefs::BordIso", F::Options, "Options", "BordIso", V(false), V(false)},
        {"prefs::CalibratePiedDyn", F::Options, "Options", "CalibratePiedDyn", V(false), V(true)},
        {"prefs::Cpei", F::Options, "Options", "Cpei", V(false), V(true)},
        {"prefs::FootType", F::Options, "Options", "FootType", V(false), V(false)},
        {"prefs::Preview", F::Options, "Options", "Preview", V(false), V(true)},
        {"prefs::PrintDate", F::Options, "Options", "PrintDate", V(false), V(false)},
        {"prefs::PrintHalvik", F::Options, "Options", "PrintHalvik", V(false), V(true)},
        {"prefs::StatMoy", F::Options, "Options", "StatMoy", V(false), V(false)},
        {"prefs::StatTemps", F::Options, "Options", "StatTemps", S("5"), S("5")},
        {"prefs::Beep", F::Options, "Options", "Beep", V(false), V(false)},
        {"prefs::Normes85", F::Options, "Options", "Normes85", V(false), V(true)},
        {"prefs::Sample", F::Options, "Options", "Sample", V(false), V(true)},
        {"prefs::PercentRisk", F::Options, "Options", "PercentRisk", S("80"), S("80")},
        {"prefs::Phase1", F::Options, "Options", "Phase1", S("20"), S("20")},
        {"prefs::Phase2", F::Options, "Options", "Phase2", S("60"), S("60")},
        {"prefs::Phase3", F::Options, "Options", "Phase3", S("20"), S("20")},
        {"prefs::CompressAvi", F::Options, "Options", "CompressAvi", V(4), V(4)},
        {"prefs::SaveActive", F::Options, "Options", "SaveActive", V(true), V(true)},
        {"prefs::SaveIndex", F::Options, "Options", "SaveIndex", V(1), V(1)},
        {"prefs::SaveFreq", F::Options, "Options", "SaveFreq", V(1), V(1)},
        {"prefs::SaveDir", F::Options, "Options", "SaveDir", S(""), S("")},
        {"prefs::LastUser", F::Options, "Options", "LastUser", S("1"), S("1")},
        {"prefs::UserFilter", F::Options, "Options", "UserFilter", V(false), V(false)},
        {"prefs::VeilleWifi", F::Options, "Options", "VeilleWifi", V(false), V(true)},
        {"prefs::EntretienTapis", F::Options, "Options", "EntretienTapis", V(false), V(true)},
        {"prefs::JourEntretien", F::Options, "Options", "JourEntretien", V(1), V(1)},
        {"prefs::AcqPossible", F::Options, "Options", "AcqPossible", V(false), V(false)},
        {"prefs::sens", F::Options, "Graphes", "sens", V(0), V(0)},
        {"prefs::Histo_XMin", F::Options, "Graphes", "Histo_XMin", S("-35"), S("-35")},
        {"prefs::Histo_XMax", F::Options, "Graphes", "Histo_XMax", S("35"), S("35")},
        {"prefs::Histo_YMin", F::Options, "Graphes", "Histo_YMin", S("-75"), S("-75")},
        {"prefs::Histo_YMax", F::Options, "Graphes", "Histo_YMax", S("15"), S("15")},
        {"prefs::Histo_Pas", F::Options, "Graphes", "Histo_Pas", S("5"), S("5")},
        {"prefs::FFT_XMin", F::Options, "Graphes", "FFT_XMin", S("0"), S("0")},
        {"prefs::FFT_XMax", F::Options, "Graphes", "FFT_XMax", S("3"), S("3")},
        {"prefs::FFT_YMin", F::Options, "Graphes", "FFT_YMin", S("0"), S("0")},
        {"prefs::FFT_YMax", F::Options, "Graphes", "FFT_YMax", S("3"), S("3")},
        {"prefs::borne1", F::Options, "Graphes", "borne1", S("1"), S("0")},
        {"prefs::borne2", F::Options, "Graphes", "borne2", S("1"), S("0")},
        {"prefs::borne3", F::Options, "Graphes", "borne3", S("1"), S("0")},
        {"prefs::borne4", F::Options, "Graphes", "borne4", S("1"), S("0")},
        {"prefs::Histo_XAuto", F::Options, "Graphes", "Histo_XAuto", V(false), V(false)},
        {"prefs::Histo_YAuto", F::Options, "Graphes", "Histo_YAuto", V(false), V(false)},
        {"prefs::FFT_XAuto", F::Options, "Graphes", "FFT_XAuto", V(false), V(false)},
        {"prefs::FFT_YAuto", F::Options, "Graphes", "FFT_YAuto", V(false), V(false)},
        {"prefs::PenWidth", F::Options, "Graphes", "PenWidth", V(2), V(2)},
        {"prefs::AbsTps", F::Options, "Graphes", "AbsTps", V(false), V(false)},
        {"prefs::Noligne", F::Options, "Graphes", "Noligne", V(true), V(true)},
        {"prefs::ligneMoy", F::Options, "Graphes", "ligneMoy", V(false), V(false)},
        {"prefs::ligneMinMax", F::Options, "Graphes", "ligneMinMax", V(false), V(false)},
        {"prefs::ligneEType", F::Options, "Graphes", "ligneEType", V(false), V(false)},
        {"prefs::IdxSym", F::Main, "Options", "IdxSym", V(false), V(false)},
        {"prefs::Carte", F::Main, "Plate", "Carte", V(-1), V(-1)},
        {"prefs::Interface", F::Main, "Plate", "Interface", V(-1), V(-1)},
        {"prefs::MultiplePlate", F::Main, "Plate", "Multiple", V(false), V(false)},
        {"prefs::PlateCode", F::Main, "Plate", "Code", V(0), V(0)},
        {"prefs::CG_Taille", F::Main, "Posturo", "CG_Taille", S("55"), S("55")},
        {"prefs::CF_Pied", F::Main, "Posturo", "CF_Pied", S("40"), S("40")},
        {"prefs::Axe_Pied", F::Main, "Posturo", "Axe_Pied", S("23"), S("23")},
        {"prefs::Freq_Coupure", F::Main, "Posturo", "Freq_Coupure", S("0.4"), S("0.4")},
        {"prefs::CCalibration0", F::Main, "PlatePosturo", "CCalibration0", V(1000), V(1000)},
        {"prefs::CCalibration1", F::Main, "PlatePosturo", "CCalibration1", V(1000), V(1000)},
        {"prefs::CCalibration2", F::Main, "PlatePosturo", "CCalibration2", V(1000), V(1000)},
        {"prefs::PlateToCheck", F::Main, "Old", "flag2", V(false), V(false)},
        {"prefs::ScanSourceIndex", F::Main, "Scan", "SourceIndex", V(-1), V(-1)},
        {"prefs::SleepTime", F::Main, "wifi", "sleep_time", V(10), V(10)},
        // model/acquisitionsettings.h: what the acquisition's dialogs and the devices read
        // from a file without the key.
        {"acqsettings::DynNbImgMax", F::Main, "DYNAMIC", "NBImgMax", V<u16>(200), V<u16>(200)},
        {"acqsettings::DynFreqSlow", F::Main, "DYNAMIC", "FreqSlow", V<u16>(30), V<u16>(30)},
        {"acqsettings::DynFreqNorm", F::Main, "DYNAMIC", "FreqNorm", V<u16>(60), V<u16>(60)},
        {"acqsettings::DynFreqFast", F::Main, "DYNAMIC", "FreqFast", V<u16>(80), V<u16>(80)},
        {"acqsettings::DynFreqRun", F::Main, "DYNAMIC", "FreqRun", V<u16>(100), V<u16>(100)},
        {"acqsettings::DynCheckVit", F::Main, "DYNAMIC", "CheckVit", V(true), V(true)},
        {"acqsettings::DynFreq", F::Main, "DYNAMIC", "Freq", V<u16>(100), V<u16>(100)},
        {"acqsettings::DynDuree", F::Main, "DYNAMIC", "Duree", V(1000), V(1000)},
        {"acqsettings::PostNbImgMax", F::Main, "POSTURO", "NBImgMax", V<u16>(512), V<u16>(512)},
        {"acqsettings::PostVideo", F::Main, "POSTURO", "Video", V(false), V(false)},
        {"acqsettings::PostFreq", F::Main, "POSTURO", "Freq", V<u16>(40), V<u16>(40)},
        {"acqsettings::PostDuree", F::Main, "POSTURO", "Duree", V(30000), V(30000)},
        {"acqsettings::Simulation", F::Main, "Plate", "Simulation", V(false), V(false)},
        {"acqsettings::Matrice", F::Main, "Plate", "Matrice", V(-1), V(-1)},
        {"acqsettings::RightSide", F::Main, "Plate", "RightSide", V(true), V(true)},
        {"acqsettings::PlateSolo", F::Main, "Plate", "PlateSolo", V(false), V(false)},
        {"acqsettings::ManualVit", F::Main, "Plate", "ManualVit", V(false), V(false)},
        {"acqsettings::Delai", F::Main, "Plate", "Delai", V(0), V(0)},
        {"acqsettings::PortTapis", F::Main, "Plate", "PortTapis", S(""), S("")},
        {"acqsettings::PavoCoefA", F::Main, "Plate", "PavoCoefA", S("0.5853"), S("0.5853")},
        {"acqsettings::PavoCoefB", F::Main, "Plate", "PavoCoefB", S("-0.1618"), S("-0.1618")},
        {"acqsettings::Debug", F::Main, "Plate", "Debug", V(false), V(false)},
        {"acqsettings::WifiSvrName", F::Main, "wifi", "svr_name", S("plate_svr_0"), S("plate_svr_0")},
        {"acqsettings::WifiSvrIp", F::Main, "wifi", "svr_ip_address", S("192.168.40.40"), S("192.168.40.40")},
        {"acqsettings::Positioneur", F::Main, "Main", "Positioneur", V(0), V(0)},
        {"acqsettings::Scan", F::Main, "Main", "Scan", V(false), V(false)},
        {"acqsettings::VideoDevice", F::Main, "Video", "Device", S(""), S("")},
        {"acqsettings::VideoWidth", F::Main, "Video", "Width", V(0), V(0)},
        {"acqsettings::VideoHeight", F::Main, "Video", "Height", V(0), V(0)},
        {"acqsettings::VideoFrameRate", F::Main, "Video", "FrameRate", V(0), V(0)},
        {"acqsettings::UsbVendorId", F::Main, "usb", "VendorId", V(0), V(0)},
        {"acqsettings::UsbProductId", F::Main, "usb", "ProductId", V(0), V(0)},
        {"acqsettings::CpuOverlap", F::Main, "cpu", "Overlap", V(0), V(0)},
        {"acqsettings::SimWeight", F::Main, "Simulation", "Weight", V(70.), V(70.)},
        {"acqsettings::SimFootLength", F::Main, "Simulation", "FootLength", V(260.), V(260.)},
        {"acqsettings::SimCadence", F::Main, "Simulation", "Cadence", V(110.), V(110.)},
        {"acqsettings::SimStepLength", F::Main, "Simulation", "StepLength", V(700.), V(700.)},
        {"acqsettings::SimSpeed", F::Main, "Simulation", "Speed", V(8.), V(8.)},
        {"acqsettings::SimRunCadence", F::Main, "Simulation", "RunCadence", V(170.), V(170.)},
        {"acqsettings::SimSway", F::Main, "Simulation", "Sway", V(3.), V(3.)},
        {"acqsettings::WifiAdapter", F::WifiTool, "default", "qzwifi", S(""), S("")},
        {"acqsettings::WifiInterface", F::WifiTool, "default", "interface", S(""), S("")},
        // model/datasettings.h: the database, the exchanges and the measuring tools
        {"datasettings::ServerName", F::Main, "Main", "ServerName", S(""), S("")},
        {"datasettings::ServerPort", F::Main, "Main", "ServerPort", V(3050), V(3050)},
        {"datasettings::ServerPassword", F::Main, "Main", "ServerPassword", S(""), S("")},
        {"datasettings::DirDB", F::Main, "Main", "DirDB", S("Data"), S("Data")},
        {"datasettings::DateMask", F::Main, "Main", "DateMask", S(""), S("")},
        {"datasettings::SynchroSsid", F::Main, "Synchro", "SSID", S(""), S("")},
        {"datasettings::SynchroIp", F::Main, "Synchro", "IP", S(""), S("")},
        {"datasettings::SynchroPort", F::Main, "Synchro", "Port", V(5002), V(5002)},
        {"datasettings::SynchroDelFile", F::Main, "Synchro", "DelFile", V(true), V(true)},
        {"datasettings::SynchroNbPatSplit", F::Main, "Synchro", "NbPatSplit", V(50), V(50)},
        {"datasettings::SynchroFileSizeMax", F::Main, "Synchro", "FileSizeMax", V(30), V(30)},
        {"datasettings::SynchroSecretKey", F::Main, "Synchro", "SecretKey", S(""), S("")},
        {"datasettings::VideoLastIndex", F::Main, "Video", "LastIndex", V(1), V(1)},
        {"datasettings::VideoEtalon", F::Main, "Video", "Etalon", S("0"), S("0")},
        {"datasettings::ScanEtalon", F::Main, "Scan", "Etalon", S("0.91"), S("0.91")},
        {"datasettings::IsoPC1", F::Main, "IsoPression", "PC1", V<u8>(75), V<u8>(75)},
        {"datasettings::IsoPC2", F::Main, "IsoPression", "PC2", V<u8>(50), V<u8>(50)},
        {"datasettings::IsoPC3", F::Main, "IsoPression", "PC3", V<u8>(0), V<u8>(0)},
        {"datasettings::OnlineClientId", F::Online, "Online", "ClientID", S(""), S("")},
        {"datasettings::OnlineClientSecret", F::Online, "Online", "ClientSecret", S(""), S("")},
        {"datasettings::OnlineRefreshToken", F::Online, "Online", "RefreshToken", S(""), S("")},
        {"datasettings::OnlineTokenEndpoint", F::Online, "Online", "TokenEndpoint",
         S("https://accounts.zoho.eu/oauth/v2/token"), S("https://accounts.zoho.eu/oauth/v2/token")},
        {"datasettings::OnlineBaseUrlUS", F::Online, "Online", "BaseURL_US", S("https://creator.zoho.com"),
         S("https://creator.zoho.com")},
        {"datasettings::OnlineBaseUrlEU", F::Online, "Online", "BaseURL_EU", S("https://creator.zoho.eu"),
         S("https://creator.zoho.eu")},
        {"datasettings::OnlineBaseUrlIN", F::Online, "Online", "BaseURL_IN", S("https://creator.zoho.in"),
         S("https://creator.zoho.in")},
        {"datasettings::OnlineBaseUrlAU", F::Online, "Online", "BaseURL_AU", S("https://creator.zoho.com.au"),
         S("https://creator.zoho.com.au")},
        {"datasettings::OnlineBaseUrlCN", F::Online, "Online", "BaseURL_CN", S("https://creator.zoho.com.cn"),
         S("https://creator.zoho.com.cn")},
        {"datasettings::OnlineTimeOut", F::Online, "Online", "TimeOut", V(60000), V(60000)},
        {"datasettings::ScanMarge", F::Main, "Scan", "Marge", V(100), V(100)},
        {"datasettings::ScanSaut", F::Main, "Scan", "Saut", V(10), V(10)},
        {"datasettings::ScanLimit", F::Main, "Scan", "Limit", V(200), V(200)},
        {"datasettings::ScanChute", F::Main, "Scan", "Chute", V(200), V(200)},
        {"datasettings::ScanAlpha", F::Main, "Scan", "Alpha", V(1), V(1)},
        {"datasettings::ScanDoigt", F::Main, "Scan", "Doigt", V(40), V(40)},
        {"datasettings::ScanShowIHM", F::Main, "Scan", "ShowIHM", V(true), V(true)},
        {"datasettings::ScanHeight", F::Main, "Scan", "ScanHeight", V(420), V(420)},
        {"datasettings::ScanAuto", F::Main, "Scan", "Auto", V(true), V(true)},
        {"datasettings::ScanPied", F::Main, "Scan", "Pied", V(true), V(true)},
        {"datasettings::ScanBlanc", F::Main, "Scan", "Blanc", V(true), V(true)},
        {"datasettings::ScanMiroir", F::Main, "Scan", "Miroir", V(true), V(true)},
        {"datasettings::ScanTwainOK", F::Main, "Scan", "TwainOK", V(true), V(true)},
        {"datasettings::ScanResolution", F::Main, "Scan", "Resolution", V(0), V(0)},
        {"datasettings::ScanMode", F::Main, "Scan", "Mode", S(""), S("")},
        {"datasettings::Max9Sensor", F::Main, "Max9", "sensor", V(true), V(true)},
        {"datasettings::Max9Axe", F::Main, "Max9", "axe", V(false), V(false)},
        {"datasettings::Max9MaxZone", F::Main, "Max9", "maxzone", V(false), V(false)},
        {"datasettings::ServiceCode", F::Main, "Main", "ServiceCode", S(""), S("")},
        {"datasettings::Titres", F::Main, "Main", "Titres", V(true), V(true)},
        {"datasettings::Facture", F::Main, "Options", "Facture", V(false), V(false)},
        {"datasettings::SaveSensor", F::Main, "Main", "SaveSensor", V(false), V(false)},
        {"datasettings::OrderPage", F::Main, "External", "URL_TL", S(""), S("")},
    };
    return rows;
}

// A program folder of its own; every entry put back afterwards.
class SettingsRegistryTest : public ::testing::Test {
protected:
    ScopedSettings keep;
    QTemporaryDir home;
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ExePath = home.path() + '/';
        IniFileName = QStringLiteral("vantrid10.ini");
    }
    void WriteFile(const QString& name, const QByteArray& text) {
        QFile f(home.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace

TEST(SettingsRegistry, EveryEntryHasTheFileKeyAndValuesTheRunHadBefore) {
    std::set<const TSettingBase*> seen;
    for (const Row& r : Table()) {
        SCOPED_TRACE(r.name);
        TSettingBase* e = SettingsRegistry().Find(QString::fromLatin1(r.name));
        ASSERT_NE(e, nullptr);
        seen.insert(e);
        EXPECT_EQ(e->File(), r.file);
        EXPECT_EQ(e->Section(), QString::fromLatin1(r.section));
        EXPECT_EQ(e->Key(), QString::fromLatin1(r.key));
        EXPECT_EQ(e->InitialValue(), r.initial);
        EXPECT_EQ(e->DefaultValue(), r.dflt);
        EXPECT_FALSE(e->Meaning().isEmpty());
    }
    // The colours of the colour page: one entry per stored swatch, none for the scale.
    const QStringList colours = {"shLigne1", "siLigne4", "shOutil2", "siOutil3", "Shape0", "Shape21",
                                 "Shape26",  "Shape31",  "Shape33",  "Shape36",  "Si0",    "si21",
                                 "si26",     "si33",     "Si36",     "Zone1",    "Zone7"};
    for (const QString& name : colours) {
        TSetting<std::int32_t>* c = prefs::Colour(name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        EXPECT_EQ(c->Section(), "Couleurs");
        EXPECT_EQ(c->File(), F::Options);
        seen.insert(c);
    }
    EXPECT_EQ(prefs::Colour("Shape5"), nullptr);
    int colourEntries = 0;
    for (const TSettingBase* e : SettingsRegistry().Entries()) {
        if (e->Name() == "prefs::Colours") {
            ++colourEntries;
            continue;
        }
        EXPECT_TRUE(seen.count(e)) << "not in the table: " << e->Name().toStdString();
    }
    EXPECT_EQ(colourEntries, 45);
}

TEST_F(SettingsRegistryTest, AMissingFileGivesEveryDefaultAndCreatesNothing) {
    for (const F file : {F::Main, F::Options, F::WifiTool, F::Online}) {
        for (TSettingBase* e : SettingsRegistry().Entries())
            if (e->File() == file) e->Restore();
        SettingsRegistry().Read(file);
        for (const TSettingBase* e : SettingsRegistry().Entries())
            if (e->File() == file) {
                EXPECT_EQ(e->Value(), e->DefaultValue()) << e->Name().toStdString();
            }
    }
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A number out of its range: clamped where the dialog clamps it, otherwise kept as today's
// reading keeps it (cut to the entry's size).
TEST_F(SettingsRegistryTest, ANumberOutOfRangeIsReadAsBefore) {
    struct Case {
        const char* file;
        const char* text;
        TSettingBase* entry;
        QVariant wanted;
    } const cases[] = {
        {"options.ini", "[Graphes]\nPenWidth=40\n", &prefs::PenWidth, V(10)},
        {"options.ini", "[Graphes]\nPenWidth=0\n", &prefs::PenWidth, V(1)},
        {"options.ini", "[Options]\nJourEntretien=9\n", &prefs::JourEntretien, V(6)},
        {"options.ini", "[Options]\nJourEntretien=-3\n", &prefs::JourEntretien, V(0)},
        {"options.ini", "[Options]\nDrawMode=5\n", &prefs::DrawMode, V<u8>(5)},
        {"options.ini", "[Options]\nDrawMode=300\n", &prefs::DrawMode, V<u8>(44)},
        {"vantrid10.ini", "[Main]\nAgeAdulte=70000\n", &AgeAdulte, V<std::uint16_t>(4464)},
        {"vantrid10.ini", "[Main]\nTempsEtiquette=-2\n", &HintHidePause, V(-2000)},
        {"vantrid10.ini", "[Main]\nUnitPressure=7\n", &PressureUnit, V<u8>(7)},
        {"vantrid10.ini", "[Main]\nMesureSystem=$1F\n", &MesureSystem, V<u8>(31)},
        {"vantrid10.ini", "[wifi]\nsleep_time=-4\n", &prefs::SleepTime, V(-4)},
        {"vantrid10.ini", "[DYNAMIC]\nNBImgMax=70000\n", &acqsettings::DynNbImgMax, V<u16>(65535)},
        {"vantrid10.ini", "[DYNAMIC]\nFreqSlow=-5\n", &acqsettings::DynFreqSlow, V<u16>(0)},
        {"vantrid10.ini", "[dynamic]\nDuree=-20\n", &acqsettings::DynDuree, V(0)},
        {"vantrid10.ini", "[POSTURO]\nDuree=90000\n", &acqsettings::PostDuree, V(90000)},
        {"vantrid10.ini", "[Video]\nFrameRate=-1\n", &acqsettings::VideoFrameRate, V(0)},
        {"vantrid10.ini", "[Video]\nHeight=-4\n", &acqsettings::VideoHeight, V(-4)},
        {"vantrid10.ini", "[Simulation]\nWeight=250\n", &acqsettings::SimWeight, V(250.)},
        {"vantrid10.ini", "[Simulation]\nWeight=250.5\n", &acqsettings::SimWeight, V(70.)},
        {"vantrid10.ini", "[Simulation]\nSway=nan\n", &acqsettings::SimSway, V(3.)},
        {"vantrid10.ini", "[Simulation]\nSpeed=inf\n", &acqsettings::SimSpeed, V(8.)},
        {"vantrid10.ini", "[Synchro]\nPort=0\n", &datasettings::SynchroPort, V(5002)},
        {"vantrid10.ini", "[Synchro]\nPort=65536\n", &datasettings::SynchroPort, V(5002)},
        {"vantrid10.ini", "[Synchro]\nPort=65535\n", &datasettings::SynchroPort, V(65535)},
        {"vantrid10.ini", "[Synchro]\nNbPatSplit=0\n", &datasettings::SynchroNbPatSplit, V(1)},
        {"vantrid10.ini", "[Synchro]\nFileSizeMax=-3\n", &datasettings::SynchroFileSizeMax, V(0)},
        {"vantrid10.ini", "[IsoPression]\nPC1=150\n", &datasettings::IsoPC1, V<u8>(100)},
        {"vantrid10.ini", "[isopression]\nPC2=-4\n", &datasettings::IsoPC2, V<u8>(0)},
        {"online.ini", "[Online]\nTimeOut=10\n", &datasettings::OnlineTimeOut, V(1000)},
        {"vantrid10.ini", "[Scan]\nResolution=-300\n", &datasettings::ScanResolution, V(0)},
        {"vantrid10.ini", "[Scan]\nMarge=-7\n", &datasettings::ScanMarge, V(-7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(c.file, c.text);
        c.entry->ReadFrom(TIniFile(home.filePath(c.file)));
        EXPECT_EQ(c.entry->Value(), c.wanted);
    }
}

TEST_F(SettingsRegistryTest, AssigningTellsTheListenersOnceAndOnlyOnAChange) {
    QSignalSpy spy(&SettingsRegistry(), &TSettingsRegistry::changed);
    prefs::PenWidth = 9;
    prefs::PenWidth = 9;
    prefs::DrawMode = 4;
    DrawRes = 8; // a value of the run: no entry, nobody told
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0), (QList<QVariant>{QString("Graphes"), QString("PenWidth")}));
    EXPECT_EQ(spy.at(1), (QList<QVariant>{QString("Options"), QString("DrawMode")}));
    {
        ScopedSetting guard(prefs::PenWidth, 3);
        EXPECT_EQ(prefs::PenWidth, 3);
    }
    EXPECT_EQ(prefs::PenWidth, 9);
}

TEST_F(SettingsRegistryTest, OptionsAreWrittenOnlyToAnExistingFileAndTheScannerSourceCreatesIt) {
    prefs::PenWidth = 4;
    EXPECT_FALSE(SettingsRegistry().Write(prefs::PenWidth));
    EXPECT_FALSE(QFile::exists(home.filePath("options.ini")));
    EXPECT_FALSE(ThemeDark.Store(false));
    EXPECT_FALSE(QFile::exists(home.filePath("vantrid10.ini")));
    prefs::ScanSourceIndex = 2;
    EXPECT_TRUE(SettingsRegistry().Write(prefs::ScanSourceIndex));
    EXPECT_EQ(TIniFile(home.filePath("vantrid10.ini")).ReadInteger("Scan", "SourceIndex", -1), 2);

    WriteFile("options.ini", "; preferences\r\n[GRAPHES]\r\npenwidth=2\r\n");
    EXPECT_TRUE(SettingsRegistry().Write(prefs::PenWidth));
    QFile f(home.filePath("options.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "; preferences\r\n[GRAPHES]\r\npenwidth=4\r\n");
    // A key of the next start: the file changes, the run keeps its value.
    ThemeDark = true;
    EXPECT_TRUE(ThemeDark.Store(false));
    EXPECT_TRUE(ThemeDark);
    EXPECT_EQ(TIniFile(home.filePath("vantrid10.ini")).ReadString("Options", "DarkTheme", ""), "0");
}

// A new setting is declared as an entry of the registry, a new value of the run as a member of
// the run object: the headers of the settings and of the run declare no other global.
TEST(SettingsRegistry, TheGlobalsOfTheSettingsAreAllEntries) {
    const QRegularExpression externLine(QStringLiteral("^extern\\s+(.*)$"),
                                        QRegularExpression::MultilineOption);
    struct {
        const char* header;
        int entries; // at least
    } const headers[] = {{"model/globals.h", 0},
                         {"model/runstate.h", 0},
                         {"model/settings.h", 10},
                         {"model/preferences.h", 10},
                         {"model/acquisitionsettings.h", 10},
                         {"model/datasettings.h", 10}};
    for (const auto& [header, least] : headers) {
        SCOPED_TRACE(header);
        QFile f(QStringLiteral(VANTRI_TEST_DATA "/../../") + QString::fromLatin1(header));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        int entries = 0;
        for (auto it = externLine.globalMatch(text); it.hasNext();) {
            const QString decl = it.next().captured(1);
            if (decl.startsWith(QLatin1String("TSetting<"))) {
                ++entries;
                continue;
            }
            // The configuration object holds no value: it only makes the theme's colours. The
            // run object holds the values no file keeps.
            EXPECT_TRUE(decl == QStringLiteral("TConfig curConfig;") ||
                        decl == QStringLiteral("TRunState RunState;"))
                << "not an entry: " << decl.toStdString();
        }
        EXPECT_GE(entries, least);
    }
}

// What a screen listening to some entries hears: one refresh at the next turn of the event
// loop for any number of changes of those entries, nothing for other keys, nothing once the
// screen is gone.
TEST_F(SettingsRegistryTest, AListenerRefreshesOnceForItsKeysOnly) {
    struct Case {
        const char* name;
        std::function<void()> change;
        int refreshes;
    };
    const Case cases[] = {
        {"its entry", [] { prefs::PenWidth = prefs::PenWidth + 1; }, 1},
        {"its entry twice and another",
         [] {
             prefs::AbsTps = !prefs::AbsTps;
             prefs::AbsTps = !prefs::AbsTps;
             *prefs::Colour("shLigne1") = *prefs::Colour("shLigne1") + 1;
         },
         1},
        {"a colour by another letter case",
         [] { *prefs::Colour("SHLIGNE1") = *prefs::Colour("shLigne1") + 1; }, 1},
        {"the same value again", [] { prefs::PenWidth = prefs::PenWidth.Get(); }, 0},
        {"another key of the same section", [] { prefs::Histo_Pas = prefs::Histo_Pas.Get() + "1"; }, 0},
        {"a key of another section", [] { prefs::Beep = !prefs::Beep; }, 0},
        {"the run's drawing switch of a stored key", [] { swGlob = !swGlob; }, 0},
    };
    QObject screen;
    int refreshes = 0;
    RefreshOnSettingChange(&screen,
                           {&prefs::PenWidth, &prefs::AbsTps, prefs::Colour("shLigne1"), &prefs::DynGlo},
                           [&refreshes] { ++refreshes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refreshes = 0;
        c.change();
        EXPECT_EQ(refreshes, 0) << "not inside the change";
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(refreshes, c.refreshes);
    }
    {
        auto gone = std::make_unique<QObject>();
        int heard = 0;
        RefreshOnSettingChange(gone.get(), {&prefs::PenWidth}, [&heard] { ++heard; });
        prefs::PenWidth = prefs::PenWidth + 1;
        gone.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(heard, 0);
    }
}

// A dialog that keeps its own copy reads and writes an entry's key through the entry without
// changing the run's value: the file's value, the default without the key, the range applied.
TEST_F(SettingsRegistryTest, ADialogsCopyIsReadAndWrittenWithoutTheRunsValue) {
    WriteFile("vantrid10.ini", "[Plate]\r\nMatrice=2\r\n[dynamic]\r\nfreqslow=99999\r\n");
    const TIniFile ini(home.filePath("vantrid10.ini"));
    acqsettings::Matrice = 5;
    EXPECT_EQ(acqsettings::Matrice.ReadValue(ini), 2);
    EXPECT_EQ(acqsettings::DynFreqSlow.ReadValue(ini), 65535);
    EXPECT_EQ(acqsettings::RightSide.ReadValue(ini), true) << "the default of a missing key";
    EXPECT_EQ(acqsettings::Matrice, 5);

    QSignalSpy spy(&SettingsRegistry(), &TSettingsRegistry::changed);
    TIniFile out(home.filePath("vantrid10.ini"));
    acqsettings::Matrice.WriteValue(out, 1);
    acqsettings::DynFreqSlow.WriteValue(out, 45);
    acqsettings::Simulation.WriteValue(out, true);
    EXPECT_EQ(acqsettings::Matrice, 5);
    EXPECT_EQ(spy.count(), 0);
    QFile f(home.filePath("vantrid10.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Plate]\r\nMatrice=1\r\nSimulation=1\r\n[dynamic]\r\nfreqslow=45\r\n");
}

// What the shared test main does around each test: every value of the run and every entry a test
// changed are back as they were before it, whatever their type.
TEST(SettingsKeeper, PutsBackTheRunsValuesAndTheEntriesATestChanged) {
    TSettingsKeeper keeper;
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const TRunState before = RunState;
    const int pen = prefs::PenWidth;
    keeper.OnTestStart(test);
    ExePath = QStringLiteral("/elsewhere/");
    CurFilter = std::uint8_t(CurFilter + 7);
    CoeffUnitPressure = CoeffUnitPressure + 0.5f;
    globalDrawMode = DrawModeRisk;
    MsgTimeDyn[2] = QStringLiteral("swing");
    fSettings = QLocale(QLocale::German);
    ColorTheme[1] = QColor(Qt::red);
    XL_OK = !XL_OK;
    prefs::PenWidth = pen + 1;
    keeper.OnTestEnd(test);
    EXPECT_EQ(ExePath, before.ExePath);
    EXPECT_EQ(CurFilter, before.CurFilter);
    EXPECT_EQ(CoeffUnitPressure, before.CoeffUnitPressure);
    EXPECT_EQ(globalDrawMode, before.globalDrawMode);
    EXPECT_EQ(MsgTimeDyn, before.MsgTimeDyn);
    EXPECT_EQ(fSettings, before.fSettings);
    EXPECT_EQ(ColorTheme, before.ColorTheme);
    EXPECT_EQ(XL_OK, before.XL_OK);
    EXPECT_EQ(prefs::PenWidth, pen);
}

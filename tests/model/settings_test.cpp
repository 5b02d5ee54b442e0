/*
 * Drives the settings code through its globals: a test writes an ini file into a temporary folder,
 * calls ReadIni or InitSettings, and compares the globals with the values expected. Registry
 * lookups are redirected to a second temporary folder, where a registry key is an ini file. Unit,
 * separator and theme tests need no file and call their functions directly. Since the globals
 * outlive a test, those that depend on an earlier value set it themselves first.
 */
#include "model/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder of its own with an optional "vantrid10.ini", and a registry of its own.
class SettingsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test and QTemporaryDir deletes its folder on
    // destruction, so no ini file or registry key passes from one test to the next.
    QTemporaryDir home, registry;

    // A failed assertion here skips the test body. ExePath needs its trailing slash, because file
    // paths are formed as ExePath + IniFileName with nothing in between.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ExePath = home.path() + '/';
        IniFileName = QStringLiteral("vantrid10.ini");
        // The redirection is process-wide and reaches only QSettings objects created afterwards,
        // so it has to come before any registry lookup of the test.
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, registry.path());
        codeDistrib = -1;
    }
    // Runs even after a fatal failure in the test. Dropping the source matters because a test may
    // install a lambda that refers to its own local variables.
    void TearDown() override { SetInternetStateSource({}); }
    // WriteOnly truncates, so each call replaces the whole file and no key of an earlier call
    // survives. The file is closed when f goes out of scope, which puts the text on disk before
    // ReadIni opens it. A failed assertion leaves only this helper, not the calling test.
    void writeIni(const QByteArray& text) {
        QFile f(ExePath + IniFileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Follows the layout QSettings uses for its ini format: "Varonel" and "Solvane" become
    // Varonel/Solvane.ini under the registry folder. Keys without a group belong under [General].
    void writeRegistryKey(const QString& org, const QString& key, const QByteArray& text) {
        QDir(registry.path()).mkpath(org);
        QFile f(registry.path() + '/' + org + '/' + key + ".ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// Every global that ReadIni sets, to compare two runs.
struct Snapshot {
    // The order must match the list in take(), which fills the members by position: two swapped
    // members of the same type would still compile.
    std::int32_t lg, charset;
    bool broadcast, configPlate, oneShot, forceReset, showLogin, postLight, visu3d, dark, addOn;
    std::uint16_t adulte, ado, enfant;
    int hint;
    std::int32_t cadcam;
    std::uint8_t format;
    QString pictureDir, img, ekvo, surf, press, field, unitSurface, unitPressure;
    float cPress, cSurf, cLen;
    // Compares member by member, floats exactly. That works here because two runs that choose the
    // same unit get the identical coefficient.
    bool operator==(const Snapshot&) const = default;
};

// Copies the current values, so a later ReadIni does not alter a snapshot already taken. The
// braces also reject narrowing, so a member must be wide enough for its global.
Snapshot take() {
    return {CurLg,
            swCharset,
            BroadcastON,
            ConfigPlateOK,
            OneShot,
            ForceReset,
            ShowLogin,
            ResultPosturoLight,
            Visu3D,
            ThemeDark,
            AddOn,
            AgeAdulte,
            AgeAdo,
            AgeEnfant,
            HintHidePause,
            QuelcadInstalled,
            exFormat,
            PictureDir,
            formatImg,
            szEkvoPict,
            lSurfFormat,
            lPressureFormat,
            lFieldFormat,
            Msg_UnitSurface,
            Msg_UnitPressure,
            CoeffUnitPressure,
            CoeffUnitSurface,
            CoeffPathLen};
}

// The section is there but has no keys, so each value is the fallback of its key. ShowLogin is
// true because the default language is 5, which forces the login.
TEST_F(SettingsTest, EmptyMainSectionGivesTheDefaults) {
    writeIni("[Main]\r\n");
    ReadIni();
    EXPECT_EQ(CurLg, 5);
    EXPECT_EQ(swCharset, 1);
    EXPECT_TRUE(ShowLogin);
    EXPECT_TRUE(OneShot);
    EXPECT_TRUE(ThemeDark);
    EXPECT_FALSE(BroadcastON);
    EXPECT_EQ(AgeAdulte, 14);
    EXPECT_EQ(AgeAdo, 12);
    EXPECT_EQ(AgeEnfant, 6);
    EXPECT_EQ(HintHidePause, 5000);
    EXPECT_EQ(exFormat, 1);
    EXPECT_EQ(Msg_UnitSurface, QString::fromUtf8("cm²"));
    EXPECT_EQ(Msg_UnitPressure, QString::fromUtf8("g/cm²"));
    EXPECT_EQ(CoeffUnitPressure, 1.0f);
    EXPECT_EQ(CoeffUnitSurface, 1.0f);
    EXPECT_EQ(CoeffPathLen, 1.0f);
    EXPECT_EQ(formatImg, ".bmp");
    EXPECT_EQ(PictureDir, ExePath + "link/");
    EXPECT_TRUE(QFileInfo(PictureDir).isDir()) << "the picture folder is created";
}

// Takes three runs: the defaults as reference, then clearly different settings, then no file. The
// last must return to the reference and not keep values of the second.
TEST_F(SettingsTest, AMissingFileGivesTheSameSettingsAsAnEmptyMainSection) {
    writeIni("[Main]\r\n");
    ReadIni();
    const Snapshot withEmptyMain = take();
    // Settings of another run first, so that nothing is left over by chance.
    writeIni("[Main]\r\nLanguage=7\r\nOneShot=0\r\nMesureSystem=1\r\nUnitPressure=2\r\n[Options]"
             "\r\nDarkTheme=0\r\n");
    ReadIni();
    // Without a real difference here, the final comparison would also pass if ReadIni did nothing
    // when the file is missing.
    ASSERT_FALSE(take() == withEmptyMain);
    ASSERT_TRUE(QFile::remove(ExePath + IniFileName));
    ReadIni();
    EXPECT_TRUE(take() == withEmptyMain);
    EXPECT_NE(CoeffUnitPressure, 0.0f);
    EXPECT_TRUE(OneShot) << "the single-instance guard stays on";
    EXPECT_FALSE(QFile::exists(ExePath + IniFileName)) << "reading does not create the file";
}

// Charset=0 counts as given and beats the 128 of language 7, while Charset=-1 counts as not given,
// so language 18 still yields 129.
TEST_F(SettingsTest, CharsetFollowsTheLanguageUnlessGiven) {
    const struct {
        const char* ini;
        std::int32_t charset;
    } cases[] = {
        {"[Main]\nLanguage=7\n", 128},  {"[Main]\nLanguage=7\nCharset=0\n", 0},
        {"[Main]\nLanguage=2\n", 161},  {"[Main]\nLanguage=11\n", 204},
        {"[Main]\nLanguage=13\n", 134}, {"[Main]\nLanguage=18\n", 129},
        {"[Main]\nLanguage=1\n", 1},    {"[Main]\nLanguage=18\nCharset=-1\n", 129},
    };
    for (const auto& c : cases) {
        writeIni(c.ini);
        ReadIni();
        EXPECT_EQ(swCharset, c.charset) << c.ini;
    }
}

// Language 5 overrides even an explicit ShowLog=0. For language 1 the key decides, and a missing
// key means no login.
TEST_F(SettingsTest, LoginIsAskedInFrenchAndOtherwiseAsTheFileSays) {
    writeIni("[Main]\nLanguage=5\nShowLog=0\n");
    ReadIni();
    EXPECT_TRUE(ShowLogin);
    writeIni("[Main]\nLanguage=1\n");
    ReadIni();
    EXPECT_FALSE(ShowLogin);
    writeIni("[Main]\nLanguage=1\nShowLog=1\n");
    ReadIni();
    EXPECT_TRUE(ShowLogin);
}

TEST_F(SettingsTest, PictureFormatAndFolder) {
    // Only jpg and bmp are accepted, in either case and with the spelling kept: "Bmp" gives
    // ".Bmp". Other values, such as PNG or an empty one, fall back to ".bmp".
    const struct {
        const char* value;
        const char* format;
    } cases[] = {{"PNG", ".bmp"}, {"JPG", ".JPG"}, {"jpg", ".jpg"}, {"Bmp", ".Bmp"}, {"", ".bmp"}};
    for (const auto& c : cases) {
        writeIni(QByteArray("[External]\nimg_format=") + c.value + "\nDir=" + QFile::encodeName(home.path()) +
                 "/pics\n");
        ReadIni();
        EXPECT_EQ(formatImg, c.format) << c.value;
    }
    // Dir is written without a final slash and ReadIni adds it. The folder did not exist before,
    // so its presence shows that ReadIni created it.
    EXPECT_EQ(PictureDir, home.path() + "/pics/");
    EXPECT_TRUE(QFileInfo(PictureDir).isDir());
}

TEST_F(SettingsTest, ValuesOfTheOtherSections) {
    // The section is spelled [options] here and [Options] in other tests, and both are found, so
    // case does not matter in section names. The backslash in RepImage is kept as it stands, not
    // read as an escape.
    writeIni("[Main]\nBROADCAST=1\nAgeAdulte=70000\nConfigPlate=1\nTempsEtiquette=3\nForceReset=1\n"
             "[options]\nresultpostlight=1\nVisu3D=1\nLink=1\n[External]\nCadCam=2\nFormat=3\n"
             "[Dellor]\nRepImage=C:\\ekvo\n");
    ReadIni();
    EXPECT_TRUE(BroadcastON);
    // 70000 - 65536 leaves 4464.
    EXPECT_EQ(AgeAdulte, 70000 % 65536) << "the age limits are 16-bit";
    EXPECT_TRUE(ConfigPlateOK);
    // The file gives seconds and the global holds milliseconds: 3 becomes 3000.
    EXPECT_EQ(HintHidePause, 3000);
    EXPECT_TRUE(ForceReset);
    EXPECT_TRUE(ResultPosturoLight);
    EXPECT_TRUE(Visu3D);
    EXPECT_TRUE(AddOn);
    EXPECT_FALSE(SolvaneOk) << "the in-shoe program is not registered";
    EXPECT_EQ(QuelcadInstalled, 2);
    EXPECT_EQ(exFormat, 3);
    EXPECT_EQ(szEkvoPict, "C:\\ekvo");
}

// One row of the unit table: the two arguments of InitMetrique, then what they must produce. Texts
// are UTF-8 because of the "²", so they are converted with fromUtf8 before comparing.
struct UnitCase {
    std::uint8_t system, pressure;
    const char *surface, *pathLen, *speed, *poids, *longueur, *rapport, *unitPressure;
    float cSurf, cLen, cPress;
    const char *surfFormat, *fieldFormat, *pressureFormat;
};

class UnitTable : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitTable, SetsTextsCoefficientsAndFormats) {
    const UnitCase& c = GetParam();
    InitMetrique(c.system, c.pressure);
    EXPECT_EQ(Msg_UnitSurface, QString::fromUtf8(c.surface));
    EXPECT_EQ(Msg_UnitPathLen, QString::fromUtf8(c.pathLen));
    EXPECT_EQ(Msg_UnitPathSpeed, QString::fromUtf8(c.speed));
    EXPECT_EQ(Msg_UnitPoids, QString::fromUtf8(c.poids));
    EXPECT_EQ(Msg_UnitLongueur, QString::fromUtf8(c.longueur));
    EXPECT_EQ(Msg_UnitRapport_LS, QString::fromUtf8(c.rapport));
    EXPECT_EQ(Msg_UnitPressure, QString::fromUtf8(c.unitPressure));
    // Exact float comparison is intended: the coefficients are fixed constants, not results of a
    // calculation.
    EXPECT_EQ(CoeffUnitSurface, c.cSurf);
    EXPECT_EQ(CoeffPathLen, c.cLen);
    EXPECT_EQ(CoeffUnitPressure, c.cPress);
    EXPECT_EQ(lSurfFormat, c.surfFormat);
    EXPECT_EQ(lFieldFormat, c.fieldFormat);
    EXPECT_EQ(lPressureFormat, c.pressureFormat);
}

// The first number selects the surface and length units, the second the pressure unit.
// Coefficients convert from cm², mm and g/cm²: 100 g/cm² times 0.09807 is 9.807 KPa, which "%4.1f"
// shows as 9.8.
INSTANTIATE_TEST_SUITE_P(Units, UnitTable,
                         ::testing::Values(UnitCase{0, 0, "cm²", "mm", "km/h", "Kg", "cm", "1/mm", "g/cm²", 1,
                                                    1, 1, "%.0f", "%3.1f", "%5.0f"},
                                           UnitCase{0, 1, "cm²", "mm", "km/h", "Kg", "cm", "1/mm", "KPa", 1,
                                                    1, 0.09807f, "%.0f", "%3.1f", "%4.1f"},
                                           UnitCase{1, 2, "in²", "in", "mph", "lb", "x10in", "1/in", "N/cm²",
                                                    0.155f, 0.03937f, 0.009807f, "%3.2f", "%2.2f", "%4.2f"}));

// The two arguments are handled independently. After (1, 1), the call (2, 3) changes nothing; (0,
// 7) then switches the lengths back to metric but keeps KPa.
TEST(Units, AnUnknownSystemOrPressureUnitLeavesItsPartUnchanged) {
    InitMetrique(1, 1);
    InitMetrique(2, 3);
    EXPECT_EQ(Msg_UnitSurface, QString::fromUtf8("in²"));
    EXPECT_EQ(CoeffPathLen, 0.03937f);
    EXPECT_EQ(Msg_UnitPressure, "KPa");
    EXPECT_EQ(lPressureFormat, "%4.1f");
    InitMetrique(0, 7);
    EXPECT_EQ(CoeffPathLen, 1.0f);
    EXPECT_EQ(CoeffUnitPressure, 0.09807f);
}

// Only the low 8 bits count: 257 - 256 selects system 1 and 258 - 256 selects pressure unit 2.
TEST_F(SettingsTest, UnitKeysAreTakenAsBytes) {
    writeIni("[Main]\nMesureSystem=257\nUnitPressure=258\n");
    ReadIni();
    EXPECT_EQ(Msg_UnitPathLen, "in");
    EXPECT_EQ(Msg_UnitPressure, QString::fromUtf8("N/cm²"));
}

TEST(DecimalSeparator, TheWrongSeparatorIsTheOtherOne) {
    InitDecimalSeparator(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(fSettings.decimalPoint(), ",");
    EXPECT_EQ(MauvaisSeparator, ".");
    InitDecimalSeparator(QLocale::c());
    EXPECT_EQ(MauvaisSeparator, ",");
}

// A backslash is appended unless the path already ends in a slash. A missing key gives an empty
// path, which leaves the backslash alone.
TEST_F(SettingsTest, LinkFolderComesFromTheRegistry) {
    GetQZLink();
    EXPECT_EQ(LinkPath, "\\") << "without the key";
    writeRegistryKey("Varonel", "qzLink", "[General]\nLinkPath=/srv/link\n");
    GetQZLink();
    EXPECT_EQ(LinkPath, "/srv/link\\");
    writeRegistryKey("Varonel", "qzLink", "[General]\nLinkPath=/srv/link/\n");
    GetQZLink();
    EXPECT_EQ(LinkPath, "/srv/link/");
}

TEST_F(SettingsTest, InShoeProgramIsLinkedOnlyWhenRegisteredAndPresent) {
    EXPECT_FALSE(IfSolvane());
    writeRegistryKey("Varonel", "Solvane", "[General]\nAppName=solvane.exe\n");
    EXPECT_FALSE(IfSolvane()) << "no AppPath";
    writeRegistryKey("Varonel", "Solvane",
                     "[General]\nAppPath=" + QFile::encodeName(home.path()) + "\nAppName=solvane.exe\n");
    EXPECT_FALSE(IfSolvane()) << "the file is missing";
    // The full name is stored even though the call returned false, since it is built before the
    // file is looked for.
    EXPECT_EQ(SolvaneFileName, QDir::toNativeSeparators(home.filePath("solvane.exe")));
    QFile exe(home.filePath("solvane.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    EXPECT_TRUE(IfSolvane());

    // SolvaneExists records only that the program was found, whereas SolvaneOk also needs Link=1.
    // That is why Link=0 clears just the second.
    writeIni("[Options]\nLink=1\n");
    ReadIni();
    EXPECT_TRUE(SolvaneExists);
    EXPECT_TRUE(SolvaneOk);
    writeIni("[Options]\nLink=0\n");
    ReadIni();
    EXPECT_TRUE(SolvaneExists);
    EXPECT_FALSE(SolvaneOk);
}

TEST_F(SettingsTest, StartUpOrderAndInternetState) {
    int asked = 0;
    SetInternetStateSource([&] {
        ++asked;
        return true;
    });
    // These three start opposite to the values expected below, so the checks pass only if
    // InitSettings really sets them.
    XL_OK = false;
    CheckXL = false;
    Referto_Enabled = true;
    writeIni("[Main]\nLanguage=7\n"); // in ExePath, which InitSettings takes from VANTRI_HOME
    // This local hides the fixture's folder of the same name, hence this->home in the rest of the
    // test.
    const QString home = qEnvironmentVariable("VANTRI_HOME");
    qputenv("VANTRI_HOME", QFile::encodeName(this->home.path()));
    InitSettings();
    // Put back before the checks, so a failing one cannot leave the variable pointing at a folder
    // about to be deleted.
    qputenv("VANTRI_HOME", QFile::encodeName(home));
    EXPECT_EQ(ExePath, this->home.path() + '/');
    EXPECT_EQ(IniFileName, "vantrid10.ini");
    EXPECT_EQ(CurLg, 7);
    EXPECT_TRUE(XL_OK);
    EXPECT_TRUE(CheckXL);
    EXPECT_FALSE(Referto_Enabled);
    EXPECT_EQ(LinkPath, "\\");
    // The start does not wait for the network: the state is asked when a window needs it,
    // once per source.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(NetOK);
    // The first call asks the source and the second reuses the answer, so the counter stops at 1.
    EXPECT_TRUE(InternetConnected());
    EXPECT_TRUE(InternetConnected());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(NetOK);
    SetInternetStateSource([] { return false; });
    EXPECT_FALSE(Detection_Connexion());
    EXPECT_FALSE(InternetConnected());
    EXPECT_FALSE(NetOK);
}

TEST(Theme, ColoursPerEditionAndTheme) {
    const struct {
        std::int32_t edition;
        bool dark;
        QColor c0, c1, c2, c3;
    } cases[] = {
        {65, true, {135, 186, 230}, {241, 241, 241}, {225, 225, 225}, {36, 58, 83}},
        {65, false, {135, 186, 230}, {241, 241, 241}, {225, 225, 225}, {36, 58, 83}},
        {-1, true, {255, 147, 30}, {87, 87, 87}, {124, 124, 124}, {160, 160, 160}},
        {35, false, {255, 147, 30}, {240, 240, 240}, {245, 245, 245}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        // InitParamSkin reads the edition from this global, so it must be set before the call.
        // Edition 65 has the same colours in both themes; for -1 and 35 the theme flag decides all
        // but the first colour.
        codeDistrib = c.edition;
        curConfig.InitParamSkin(c.dark);
        EXPECT_EQ(ColorTheme[0], c.c0) << c.edition << c.dark;
        EXPECT_EQ(ColorTheme[1], c.c1) << c.edition << c.dark;
        EXPECT_EQ(ColorTheme[2], c.c2) << c.edition << c.dark;
        EXPECT_EQ(ColorTheme[3], c.c3) << c.edition << c.dark;
    }
    codeDistrib = -1;
}

} // namespace

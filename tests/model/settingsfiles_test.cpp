// The fixtures' writer of settings files (tests/common/settings_files.h) writes the bytes a
// hand-written TIniFile gives, to the file the entry names, and leaves the run as it was.
#include "common/settings_files.h"
#include "model/inifile.h"
#include "model/preferences.h"

#include <QTemporaryDir>

namespace {

// The marker tells a missing file from an empty one, which would both read as no bytes.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// One key written both ways: by its entry, and by hand with TIniFile.
struct TFixtureWrite {
    // Used only for the handwritten side. The entry side gets just the folder and has to find the
    // file name itself, so an entry bound to the wrong file shows up as a difference in the
    // comparison.
    const char* file;
    std::function<void(const QString& home)> byEntry;
    std::function<void(TIniFile& ini)> byHand;
};

// Each row adds one key to two parallel folders, and the files are compared once all rows are
// written. The rows cover integers, a negative number, booleans, a float, text with backslashes
// and accents, and 8-bit values, which must come out as digits such as 61 and not as a character.
TEST(SettingsFiles, AFixtureWritesThroughTheEntryTheBytesTIniFileWritesByHand) {
    ScopedSettings keep;
    using testsettings::WriteSetting;
    // In the order the fixtures write them, into new files and into files with other keys.
    const TFixtureWrite writes[] = {
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, prefs::Carte, 1); },
         [](TIniFile& ini) { ini.WriteInteger("Plate", "Carte", 1); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, prefs::Interface, 0); },
         [](TIniFile& ini) { ini.WriteInteger("Plate", "Interface", 0); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, CurLg, 2); },
         [](TIniFile& ini) { ini.WriteInteger("Main", "Language", 2); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, ShowLogin, false); },
         [](TIniFile& ini) { ini.WriteBool("Main", "ShowLog", false); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, PressureUnit, std::uint8_t(1)); },
         [](TIniFile& ini) { ini.WriteInteger("Main", "UnitPressure", 1); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, prefs::SleepTime, -4); },
         [](TIniFile& ini) { ini.WriteInteger("wifi", "sleep_time", -4); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, acqsettings::Matrice, 1); },
         [](TIniFile& ini) { ini.WriteInteger("Plate", "Matrice", 1); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, acqsettings::Simulation, true); },
         [](TIniFile& ini) { ini.WriteBool("Plate", "Simulation", true); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, acqsettings::DynFreq, std::uint16_t(150)); },
         [](TIniFile& ini) { ini.WriteInteger("DYNAMIC", "Freq", 150); }},
        {"vantrid10.ini",
         [](const QString& h) { WriteSetting(h, acqsettings::PortTapis, QStringLiteral("/dev/ttyS1")); },
         [](TIniFile& ini) { ini.WriteString("Plate", "PortTapis", QStringLiteral("/dev/ttyS1")); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, acqsettings::SimWeight, 64.5); },
         [](TIniFile& ini) { ini.WriteFloat("Simulation", "Weight", 64.5); }},
        {"qzwificfg.ini",
         [](const QString& h) { WriteSetting(h, acqsettings::WifiAdapter, QStringLiteral("Realtek")); },
         [](TIniFile& ini) { ini.WriteString("default", "qzwifi", QStringLiteral("Realtek")); }},
        {"vantrid10.ini",
         [](const QString& h) { WriteSetting(h, datasettings::DirDB, QStringLiteral("D:\\Base")); },
         [](TIniFile& ini) { ini.WriteString("Main", "DirDB", QStringLiteral("D:\\Base")); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, datasettings::ServerPort, 3051); },
         [](TIniFile& ini) { ini.WriteInteger("Main", "ServerPort", 3051); }},
        {"vantrid10.ini",
         [](const QString& h) { WriteSetting(h, datasettings::SynchroSsid, QStringLiteral("CABINET")); },
         [](TIniFile& ini) { ini.WriteString("Synchro", "SSID", QStringLiteral("CABINET")); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, datasettings::VideoLastIndex, 5); },
         [](TIniFile& ini) { ini.WriteInteger("Video", "LastIndex", 5); }},
        {"vantrid10.ini", [](const QString& h) { WriteSetting(h, datasettings::IsoPC2, std::uint8_t(61)); },
         [](TIniFile& ini) { ini.WriteInteger("IsoPression", "PC2", 61); }},
        {"online.ini",
         [](const QString& h) { WriteSetting(h, datasettings::OnlineClientId, QStringLiteral("id")); },
         [](TIniFile& ini) { ini.WriteString("Online", "ClientID", QStringLiteral("id")); }},
        {"options.ini", [](const QString& h) { WriteSetting(h, prefs::SaveDir, QStringLiteral("/sauvé é")); },
         [](TIniFile& ini) { ini.WriteString("Options", "SaveDir", QStringLiteral("/sauvé é")); }},
        {"options.ini", [](const QString& h) { WriteSetting(h, modeExpert, true); },
         [](TIniFile& ini) { ini.WriteBool("Options", "Expert", true); }},
        {"options.ini", [](const QString& h) { WriteSetting(h, prefs::SaveIndex, 12); },
         [](TIniFile& ini) { ini.WriteInteger("Options", "SaveIndex", 12); }},
    };
    // Two folders are needed because both sides write files of the same names.
    QTemporaryDir byEntry, byHand;
    ASSERT_TRUE(byEntry.isValid() && byHand.isValid());
    // Taken before the first write, to be compared at the end. The rows write Carte as 1 and
    // Language as 2, and those values must reach only the file, not the settings in memory.
    const QString exePath = ExePath, iniName = IniFileName;
    const QVariant carte = prefs::Carte.Value(), lg = CurLg.Value();
    // Row order is part of the test: vantrid10.ini gets [Plate], then [Main], then [Plate] again,
    // so later rows also check that a key is inserted into a file that already has other sections.
    for (const TFixtureWrite& w : writes) {
        SCOPED_TRACE(w.file);
        w.byEntry(byEntry.path());
        // Opened anew for each row and destroyed at its end, so the next row starts from what is
        // on disk, as a separate fixture write would.
        TIniFile ini(byHand.filePath(QString::fromLatin1(w.file)));
        w.byHand(ini);
    }
    // Lists each file named in the rows above. A row for a further file needs its name added here,
    // or that file would go uncompared.
    for (const char* file : {"vantrid10.ini", "options.ini", "qzwificfg.ini", "online.ini"}) {
        SCOPED_TRACE(file);
        // Raw bytes are compared, not parsed values, so key order, line ends and the encoding of
        // "é" must agree as well.
        const QByteArray made = FileBytes(byEntry.filePath(QString::fromLatin1(file)));
        // Needed besides the comparison: if neither side had written the file, both would yield
        // the marker and count as equal.
        EXPECT_NE(made, "<missing>");
        EXPECT_EQ(made, FileBytes(byHand.filePath(QString::fromLatin1(file))));
    }
    // The run is left as it was.
    EXPECT_EQ(ExePath, exePath);
    // WriteSetting receives a folder of its own, so a changed path or file name here would send
    // later reads of the run to the wrong place.
    EXPECT_EQ(IniFileName, iniName);
    EXPECT_EQ(prefs::Carte.Value(), carte);
    EXPECT_EQ(CurLg.Value(), lg);
}

} // namespace

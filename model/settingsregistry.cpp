/*
 * Keeps the list of settings entries and moves their values between the program's variables and
 * four ini files. Each entry adds itself to one shared list when it is constructed; Read then
 * fills the entries of one file, and Write stores a single entry, provided its file exists or the
 * entry may create it. A changed entry goes through Notify to Emit, which signals only its section
 * and key. RefreshOnSettingChange turns bursts of such signals into one delayed call for a
 * listener. The rest defines the entries themselves as globals, so they are registered during
 * static initialisation, before the files can be read.
 */
#include "model/settingsregistry.h"

#include "model/acquisitionsettings.h"
#include "model/datasettings.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QTimer>
#include <limits>

namespace {

// The entries in the order they were made; a function's own static, so that entries made
// at static initialisation in any file find it made.
std::vector<TSettingBase*>& entryList() {
    // The vector is complete before the constructor of the first entry that calls this has
    // finished, so at exit it is destroyed after the static entries. Their destructors can
    // therefore still take themselves out of it. A plain global vector would give neither
    // guarantee across source files.
    static std::vector<TSettingBase*> list;
    return list;
}

} // namespace

// --- Entries ----------------------------------------------------------------------------------

TSettingBase::TSettingBase(const TSettingMeta& meta) : meta_(meta) {
    // Only the address is stored, since the derived part that holds the value is not built yet at
    // this point. The list does not own the entry. Entries of one source file are listed from top
    // to bottom; the order between files is not fixed, so nothing may rely on it.
    entryList().push_back(this);
}

// Takes the entry out so that Find, Read and the other loops over the list do not meet a dangling
// pointer. The remaining entries keep their order. The search is linear, which matters little
// because entries are mostly globals that live until exit.
TSettingBase::~TSettingBase() {
    auto& list = entryList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Builds a new QString from the Latin-1 text on each call. Loops that compare sections and keys
// pay this for each entry they look at, so such lookups belong in set-up code rather than in inner
// loops.
QString TSettingBase::Section() const {
    return QString::fromLatin1(meta_.section);
}

// The key is the spelling used in the ini file, which can differ from the variable's name:
// MultiplePlate has the key "Multiple" and PlateToCheck has "flag2". Listeners get this text, not
// the C++ name.
QString TSettingBase::Key() const {
    return QString::fromLatin1(meta_.key);
}

// Passes the entry itself on, so Emit can take the section and key from it. Directly connected
// listeners run before this returns, so the new value must already be stored when it is called.
void TSettingBase::Notify() const {
    SettingsRegistry().Emit(*this);
}

// --- Registry ---------------------------------------------------------------------------------

TSettingsRegistry& SettingsRegistry() {
    // Made on the first call, not at static initialisation. Constructing an entry does not need
    // it, because the constructor goes straight to entryList. As a QObject the registry belongs to
    // the thread that makes this first call, so that should be the GUI thread.
    static TSettingsRegistry registry;
    return registry;
}

// Hands out the live list, not a copy. Making or destroying an entry while someone iterates over
// it invalidates the iterators.
const std::vector<TSettingBase*>& TSettingsRegistry::Entries() const {
    return entryList();
}

// Finds an entry by its place in the files. The file is part of the identity because a section
// name can occur in two of them: "Options" holds AutoRotate in the options file but IdxSym in the
// main file. Section and key ignore case, so "options" and "autorotate" find AutoRotate. If two
// entries had the same place, the one registered first would win.
TSettingBase* TSettingsRegistry::Find(TSettingFile file, const QString& section, const QString& key) const {
    for (TSettingBase* e : entryList())
        if (e->File() == file && e->Section().compare(section, Qt::CaseInsensitive) == 0 &&
            e->Key().compare(key, Qt::CaseInsensitive) == 0)
            return e;
    // An unknown place is an ordinary result, so callers have to test for null before they use the
    // pointer.
    return nullptr;
}

// Finds an entry by its program name, with exact letter case, unlike the lookup by section and
// key. Names need not be unique: the colour entries all carry "prefs::Colours", so this lookup
// stops at the first of them. A particular colour is reached through prefs::Colour or through its
// file, section and key.
TSettingBase* TSettingsRegistry::Find(const QString& name) const {
    for (TSettingBase* e : entryList())
        if (e->Name() == name) return e;
    // Reached for an unknown name and also for a known one in another letter case, for example
    // "prefs::beep" instead of "prefs::Beep".
    return nullptr;
}

// The path is put together anew on each call, so a later change of ExePath or IniFileName takes
// effect at once. No separator is inserted, so ExePath has to end with one.
QString TSettingsRegistry::FileName(TSettingFile file) {
    switch (file) {
    case TSettingFile::Main:
        // The fixed name stands in while IniFileName is still empty, so the main file can be
        // located before the start-up has set its name. Without it the result would be the bare
        // folder.
        return ExePath + (IniFileName.isEmpty() ? QStringLiteral("vantrid10.ini") : IniFileName);
    case TSettingFile::Options:
        return ExePath + QStringLiteral("options.ini");
    case TSettingFile::WifiTool:
        return ExePath + QStringLiteral("qzwificfg.ini");
    case TSettingFile::Online:
        return ExePath + QStringLiteral("online.ini");
    }
    // Reached only by a value outside the four cases above. The switch has no default branch, so
    // compilers that check enum switches can point out a new enumerator that has no case yet.
    return {};
}

// Reads one file in a single pass: the file object is opened once and shared by all entries that
// belong to it, in registration order. The loop runs over the live list, so nothing that reacts to
// a value being read may make or destroy an entry meanwhile.
void TSettingsRegistry::Read(TSettingFile file) {
    TIniFile ini(FileName(file));
    ini.Hold();
    for (TSettingBase* e : entryList())
        if (e->File() == file) e->ReadFrom(ini);
}

// Stores one entry at once, with a file object of its own. False means the write was refused and
// the file was not touched. True means the value was handed to the file object; it does not report
// whether the disk accepted it.
bool TSettingsRegistry::Write(const TSettingBase& entry) {
    // The test comes before the file object is made, so a refused write has no effect on the disk.
    // The value in memory stays changed all the same and is then lost at exit.
    if (!settingsdetail::CanWrite(entry)) return false;
    TIniFile ini(FileName(entry.File()));
    entry.WriteTo(ini);
    return true;
}

// Tells the listeners that an entry has changed. The signal carries neither the value nor the
// file, so a listener reads the value from the entry itself. Entries with the same section and key
// in two files cannot be told apart by it.
void TSettingsRegistry::Emit(const TSettingBase& entry) {
    // No texts made when nobody listens.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&TSettingsRegistry::changed);
    // The method handle above is looked up once and kept, so a change without listeners costs just
    // this test. That matters when a whole file is read and many entries change in a row.
    if (isSignalConnected(signal)) emit changed(entry.Section(), entry.Key());
}

// --- Reading and writing by type -------------------------------------------------------------

namespace settingsdetail {

// Bridge between an entry's description and the file object. The limits in m are not looked at
// here or in the functions below: the result is what the file object gives for that section and
// key, with dflt passed on for it to fall back on.
QString ReadString(const TIniFile& ini, const TSettingMeta& m, const QString& dflt) {
    return ini.ReadString(QString::fromLatin1(m.section), QString::fromLatin1(m.key), dflt);
}
// Gives a full int even for the 8 and 16 bit settings, so limits can be applied before the value
// is narrowed. An IsoPC1 of 300 cut to 8 bits first would be 44 and would pass the limit of 100.
int ReadInteger(const TIniFile& ini, const TSettingMeta& m, int dflt) {
    return ini.ReadInteger(QString::fromLatin1(m.section), QString::fromLatin1(m.key), dflt);
}
bool ReadBool(const TIniFile& ini, const TSettingMeta& m, bool dflt) {
    return ini.ReadBool(QString::fromLatin1(m.section), QString::fromLatin1(m.key), dflt);
}
// The limits of the double settings, such as 20 to 250 for SimWeight, are not applied here; a
// value outside them is returned as read.
double ReadFloat(const TIniFile& ini, const TSettingMeta& m, double dflt) {
    return ini.ReadFloat(QString::fromLatin1(m.section), QString::fromLatin1(m.key), dflt);
}
void WriteString(TIniFile& ini, const TSettingMeta& m, const QString& v) {
    ini.WriteString(QString::fromLatin1(m.section), QString::fromLatin1(m.key), v);
}
// Also serves the smaller integer types, which widen to int without loss. The value is written as
// given, without a look at the limits in m.
void WriteInteger(TIniFile& ini, const TSettingMeta& m, int v) {
    ini.WriteInteger(QString::fromLatin1(m.section), QString::fromLatin1(m.key), v);
}
void WriteBool(TIniFile& ini, const TSettingMeta& m, bool v) {
    ini.WriteBool(QString::fromLatin1(m.section), QString::fromLatin1(m.key), v);
}
// Takes the value as a double and leaves its text form to the file object. Settings declared as
// QString, such as PavoCoefA, go through WriteString instead and keep the spelling they were
// given.
void WriteFloat(TIniFile& ini, const TSettingMeta& m, double v) {
    ini.WriteFloat(QString::fromLatin1(m.section), QString::fromLatin1(m.key), v);
}
// Lets code that knows only the entry store it without reaching for the registry. It adds no check
// of its own, so the result has the same meaning as that of TSettingsRegistry::Write.
bool Write(const TSettingBase& entry) {
    return SettingsRegistry().Write(entry);
}
// An entry may be stored if it is allowed to create its file or if the file is already there. A
// program folder without the file thus stays without it, whatever ordinary settings are changed.
// The disk is not asked when createsFile is set, and otherwise it is asked each time, so a file
// that appears later is noticed.
bool CanWrite(const TSettingBase& entry) {
    return entry.Meta().createsFile || QFileInfo::exists(TSettingsRegistry::FileName(entry.File()));
}

} // namespace settingsdetail

// --- The user preferences of the options dialog (model/preferences.h) ------------------------
// Made here, with the registry, so that every program that uses the registry has them.

namespace prefs {

// Pattern of the definitions below: the inner braces give the program name, file, section, key and
// a description, optionally followed by limits and a rule for values outside them. Two values of
// the setting's type follow. They are separate arguments and need not agree, as here with false
// and true, so they must not be merged or swapped when an entry is edited.
TSetting<bool> AutoRotate{{"prefs::AutoRotate", TSettingFile::Options, "Options", "AutoRotate",
                           "dynamic acquisitions are turned upright"},
                          false,
                          true};
TSetting<bool> AutoCenter{
    {"prefs::AutoCenter", TSettingFile::Options, "Options", "AutoCenter", "acquisitions are centred"},
    false,
    false};
TSetting<bool> CalibratePiedDyn{{"prefs::CalibratePiedDyn", TSettingFile::Options, "Options",
                                 "CalibratePiedDyn", "dynamic acquisitions are calibrated per foot"},
                                false,
                                true};
TSetting<bool> Cpei{
    {"prefs::Cpei", TSettingFile::Options, "Options", "Cpei", "the dynamic screen shows the CPEI"},
    false,
    true};
TSetting<bool> FootType{{"prefs::FootType", TSettingFile::Options, "Options", "FootType",
                         "the static screen shows the foot type"},
                        false,
                        false};
TSetting<bool> DynGlo{
    {"prefs::DynGlo", TSettingFile::Options, "Options", "DynGlo", "the dynamic views show the whole image"},
    false,
    true};
// The limits 0 and 8 fix just the ends of the scale. That the steps are 0, 4 and 8 is said by the
// description alone, so code that switches on the value needs a branch for the numbers between
// them.
TSetting<std::uint8_t> DrawMode{{"prefs::DrawMode", TSettingFile::Options, "Options", "DrawMode",
                                 "resolution of the pressure images: 0 low, 4 medium, 8 high", 0, 8,
                                 TOutOfRange::Keep},
                                0,
                                8};
TSetting<bool> TextIso{
    {"prefs::TextIso", TSettingFile::Options, "Options", "TextIso", "the iso views show their figures"},
    false,
    false};
TSetting<bool> BordIso{
    {"prefs::BordIso", TSettingFile::Options, "Options", "BordIso", "the iso views show their outlines"},
    false,
    false};
TSetting<bool> Preview{
    {"prefs::Preview", TSettingFile::Options, "Options", "Preview", "prints go through the preview"},
    false,
    true};
TSetting<bool> PrintDate{
    {"prefs::PrintDate", TSettingFile::Options, "Options", "PrintDate", "prints show their date"},
    false,
    false};
TSetting<bool> PrintHalvik{{"prefs::PrintHalvik", TSettingFile::Options, "Options", "PrintHalvik",
                            "automatic report (only for editions 35 and 70 in language 4)"},
                           false,
                           true};
// Both values are false here. The dependence on the edition named in the description is not
// expressed by this definition, so changing these constants does not change that rule.
TSetting<bool> StatMoy{{"prefs::StatMoy", TSettingFile::Options, "Options", "StatMoy",
                        "static acquisitions are averaged (default on for editions 40 and 70)"},
                       false,
                       false};
// Held as text, so no numeric limits are given. Code that uses it converts it and has to deal with
// text that is not a number or lies outside 1 to 10.
TSetting<QString> StatTemps{{"prefs::StatTemps", TSettingFile::Options, "Options", "StatTemps",
                             "averaging time of static acquisitions in seconds, 1 to 10"},
                            QStringLiteral("5"),
                            QStringLiteral("5")};
TSetting<bool> Beep{
    {"prefs::Beep", TSettingFile::Options, "Options", "Beep", "acquisitions beep"}, false, false};
TSetting<bool> Normes85{
    {"prefs::Normes85", TSettingFile::Options, "Options", "Normes85", "posture norms 85 at 5 Hz by default"},
    false,
    true};
TSetting<bool> Sample{
    {"prefs::Sample", TSettingFile::Options, "Options", "Sample", "the screens show the colour legend"},
    false,
    true};
TSetting<QString> PercentRisk{{"prefs::PercentRisk", TSettingFile::Options, "Options", "PercentRisk",
                               "threshold of the risk map in per cent"},
                              QStringLiteral("80"),
                              QStringLiteral("80")};
// The three phase shares belong together: the defaults 20, 60 and 20 add up to 100. Each is an
// independent text entry and nothing here keeps the sum, so code that changes one has to look
// after the other two.
TSetting<QString> Phase1{{"prefs::Phase1", TSettingFile::Options, "Options", "Phase1",
                          "share of the heel phase of the gait in per cent"},
                         QStringLiteral("20"),
                         QStringLiteral("20")};
TSetting<QString> Phase2{{"prefs::Phase2", TSettingFile::Options, "Options", "Phase2",
                          "share of the flat foot phase of the gait in per cent"},
                         QStringLiteral("60"),
                         QStringLiteral("60")};
TSetting<QString> Phase3{{"prefs::Phase3", TSettingFile::Options, "Options", "Phase3",
                          "share of the toe phase of the gait in per cent"},
                         QStringLiteral("20"),
                         QStringLiteral("20")};
// The codes are 0, 3 and 4, not consecutive, so the value cannot serve directly as the position in
// a three-line list.
TSetting<std::int32_t> CompressAvi{{"prefs::CompressAvi", TSettingFile::Options, "Options", "CompressAvi",
                                    "compression of the videos: 0 none, 4 automatic, 3 chosen"},
                                   4,
                                   4};
TSetting<bool> SaveActive{
    {"prefs::SaveActive", TSettingFile::Options, "Options", "SaveActive", "backups of the database are made"},
    true,
    true};
// A running count rather than a choice of the user. It sits among the options because it has to
// survive from one start to the next, together with SaveFreq, to which it relates.
TSetting<std::int32_t> SaveIndex{
    {"prefs::SaveIndex", TSettingFile::Options, "Options", "SaveIndex", "starts since the last backup"},
    1,
    1};
// The range 1 to 10 stands in the description only and is not passed as limits, in contrast to
// PenWidth. Code that uses the value has to bound it, in particular before dividing by it.
TSetting<std::int32_t> SaveFreq{{"prefs::SaveFreq", TSettingFile::Options, "Options", "SaveFreq",
                                 "a backup every this many starts, 1 to 10"},
                                1,
                                1};
TSetting<QString> SaveDir{{"prefs::SaveDir", TSettingFile::Options, "Options", "SaveDir",
                           "backup folder (empty: data.sav of the program folder)"},
                          QString(),
                          QString()};
// Text although it normally holds a number, so something that is not a number can be read too; the
// description says such a value counts as user 1. Code that looks up the user has to do that
// conversion.
TSetting<QString> LastUser{{"prefs::LastUser", TSettingFile::Options, "Options", "LastUser",
                            "key of the last user (not a number: 1)"},
                           QStringLiteral("1"),
                           QStringLiteral("1")};
TSetting<bool> UserFilter{
    {"prefs::UserFilter", TSettingFile::Options, "Options", "UserFilter", "patients are filtered by user"},
    false,
    false};
TSetting<bool> VeilleWifi{{"prefs::VeilleWifi", TSettingFile::Options, "Options", "VeilleWifi",
                           "the Wi-Fi board goes to sleep (read for a board)"},
                          false,
                          true};
TSetting<bool> EntretienTapis{{"prefs::EntretienTapis", TSettingFile::Options, "Options", "EntretienTapis",
                               "weekly treadmill reminder (read with a treadmill)"},
                              false,
                              true};
// Clamp moves a value to the nearest limit, so a 9 in the file becomes 6, Saturday.
// QDate::dayOfWeek counts Sunday as 7 while this entry uses 0, so a comparison needs the remainder
// by 7: 7 % 7 = 0, and Monday to Saturday stay 1 to 6.
TSetting<std::int32_t> JourEntretien{{"prefs::JourEntretien", TSettingFile::Options, "Options",
                                      "JourEntretien", "day of the treadmill reminder, 0 Sunday to 6", 0, 6,
                                      TOutOfRange::Clamp},
                                     1,
                                     1};
TSetting<bool> AcqPossible{{"prefs::AcqPossible", TSettingFile::Options, "Options", "AcqPossible",
                            "posture acquisitions with a changed load cell calibration"},
                           false,
                           false};
TSetting<std::int32_t> sens{{"prefs::sens", TSettingFile::Options, "Graphes", "sens",
                             "direction of the posture histograms: 0 horizontal, 1 vertical"},
                            0,
                            0};
// The histogram bounds are texts and are independent of each other, so nothing here ensures that
// the lower one is below the upper. With the defaults and the step of 5, X runs from -35 to 35 in
// 14 steps and Y from -75 to 15 in 18.
TSetting<QString> Histo_XMin{{"prefs::Histo_XMin", TSettingFile::Options, "Graphes", "Histo_XMin",
                              "lower X bound of the posture histograms"},
                             QStringLiteral("-35"),
                             QStringLiteral("-35")};
TSetting<QString> Histo_XMax{{"prefs::Histo_XMax", TSettingFile::Options, "Graphes", "Histo_XMax",
                              "upper X bound of the posture histograms"},
                             QStringLiteral("35"),
                             QStringLiteral("35")};
TSetting<QString> Histo_YMin{{"prefs::Histo_YMin", TSettingFile::Options, "Graphes", "Histo_YMin",
                              "lower Y bound of the posture histograms"},
                             QStringLiteral("-75"),
                             QStringLiteral("-75")};
TSetting<QString> Histo_YMax{{"prefs::Histo_YMax", TSettingFile::Options, "Graphes", "Histo_YMax",
                              "upper Y bound of the posture histograms"},
                             QStringLiteral("15"),
                             QStringLiteral("15")};
// The divisor when a range is split into classes: (35 - (-35)) / 5 = 14. As text it may also be
// zero, negative or not a number, so it needs a test before use.
TSetting<QString> Histo_Pas{
    {"prefs::Histo_Pas", TSettingFile::Options, "Graphes", "Histo_Pas", "step of the posture histograms"},
    QStringLiteral("5"),
    QStringLiteral("5")};
TSetting<QString> FFT_XMin{
    {"prefs::FFT_XMin", TSettingFile::Options, "Graphes", "FFT_XMin", "lower X bound of the FFT chart"},
    QStringLiteral("0"),
    QStringLiteral("0")};
TSetting<QString> FFT_XMax{
    {"prefs::FFT_XMax", TSettingFile::Options, "Graphes", "FFT_XMax", "upper X bound of the FFT chart"},
    QStringLiteral("3"),
    QStringLiteral("3")};
TSetting<QString> FFT_YMin{
    {"prefs::FFT_YMin", TSettingFile::Options, "Graphes", "FFT_YMin", "lower Y bound of the FFT chart"},
    QStringLiteral("0"),
    QStringLiteral("0")};
TSetting<QString> FFT_YMax{
    {"prefs::FFT_YMax", TSettingFile::Options, "Graphes", "FFT_YMax", "upper Y bound of the FFT chart"},
    QStringLiteral("3"),
    QStringLiteral("3")};
// For the four band bounds the two trailing values differ, "1" and "0". The four are independent
// texts; their ascending order is not kept by the entries.
TSetting<QString> borne1{
    {"prefs::borne1", TSettingFile::Options, "Graphes", "borne1", "first band bound of the FFT chart"},
    QStringLiteral("1"),
    QStringLiteral("0")};
TSetting<QString> borne2{
    {"prefs::borne2", TSettingFile::Options, "Graphes", "borne2", "second band bound of the FFT chart"},
    QStringLiteral("1"),
    QStringLiteral("0")};
TSetting<QString> borne3{
    {"prefs::borne3", TSettingFile::Options, "Graphes", "borne3", "third band bound of the FFT chart"},
    QStringLiteral("1"),
    QStringLiteral("0")};
TSetting<QString> borne4{
    {"prefs::borne4", TSettingFile::Options, "Graphes", "borne4", "fourth band bound of the FFT chart"},
    QStringLiteral("1"),
    QStringLiteral("0")};
// Works alongside the bounds rather than replacing them: Histo_XMin and Histo_XMax are entries of
// their own and keep their texts while the automatic mode is on, so they are still there when it
// is switched off.
TSetting<bool> Histo_XAuto{{"prefs::Histo_XAuto", TSettingFile::Options, "Graphes", "Histo_XAuto",
                            "X bounds of the posture histograms are automatic"},
                           false,
                           false};
TSetting<bool> Histo_YAuto{{"prefs::Histo_YAuto", TSettingFile::Options, "Graphes", "Histo_YAuto",
                            "Y bounds of the posture histograms are automatic"},
                           false,
                           false};
TSetting<bool> FFT_XAuto{{"prefs::FFT_XAuto", TSettingFile::Options, "Graphes", "FFT_XAuto",
                          "X bounds of the FFT chart are automatic"},
                         false,
                         false};
TSetting<bool> FFT_YAuto{{"prefs::FFT_YAuto", TSettingFile::Options, "Graphes", "FFT_YAuto",
                          "Y bounds of the FFT chart are automatic"},
                         false,
                         false};
// Limited on both sides: a 0 in the file becomes 1, so curves do not lose their width setting, and
// 25 becomes 10. It is also one of the entries CurveEntries returns, so listeners to that list
// hear of a change.
TSetting<std::int32_t> PenWidth{{"prefs::PenWidth", TSettingFile::Options, "Graphes", "PenWidth",
                                 "pen width of the curves, 1 to 10", 1, 10, TOutOfRange::Clamp},
                                2,
                                2};
// Included in CurveEntries together with PenWidth and the colours, because it changes how curves
// are drawn.
TSetting<bool> AbsTps{
    {"prefs::AbsTps", TSettingFile::Options, "Graphes", "AbsTps", "curves against time rather than images"},
    false,
    false};
TSetting<bool> Noligne{
    {"prefs::Noligne", TSettingFile::Options, "Graphes", "Noligne", "posture charts without lines"},
    true,
    true};
TSetting<bool> ligneMoy{
    {"prefs::ligneMoy", TSettingFile::Options, "Graphes", "ligneMoy", "posture charts with the mean line"},
    false,
    false};
TSetting<bool> ligneMinMax{{"prefs::ligneMinMax", TSettingFile::Options, "Graphes", "ligneMinMax",
                            "posture charts with the min and max lines"},
                           false,
                           false};
TSetting<bool> ligneEType{{"prefs::ligneEType", TSettingFile::Options, "Graphes", "ligneEType",
                           "posture charts with the standard deviation lines"},
                          false,
                          false};
// From here to the end of prefs the entries up to SleepTime live in the main file, although they
// are in the same namespace. This one even uses the section name "Options", as the entries of the
// options file do, so a lookup has to give the right file.
TSetting<bool> IdxSym{{"prefs::IdxSym", TSettingFile::Main, "Options", "IdxSym",
                       "two-zone analysis with the symmetry index (at the next start)"},
                      false,
                      false};
// No limits are passed, so -1 remains a usable value and stands for no board. Code that uses the
// number as an index has to test for it first.
TSetting<std::int32_t> Carte{{"prefs::Carte", TSettingFile::Main, "Plate", "Carte",
                              "acquisition board of the plate (1: the Wi-Fi board, -1 none)"},
                             -1,
                             -1};
// Starts as -1, which is neither of the two links the description lists. Code that tests only for
// 1 would treat it like USB, so the undecided case needs a test of its own where it matters.
TSetting<std::int32_t> Interface{
    {"prefs::Interface", TSettingFile::Main, "Plate", "Interface", "link of the board: 0 USB, 1 Wi-Fi"},
    -1,
    -1};
TSetting<bool> MultiplePlate{
    {"prefs::MultiplePlate", TSettingFile::Main, "Plate", "Multiple", "several platforms"}, false, false};
TSetting<std::int32_t> PlateCode{
    {"prefs::PlateCode", TSettingFile::Main, "Plate", "Code", "code of the plate"}, 0, 0};
TSetting<QString> CG_Taille{{"prefs::CG_Taille", TSettingFile::Main, "Posturo", "CG_Taille",
                             "centre of gravity in per cent of the height"},
                            QStringLiteral("55"),
                            QStringLiteral("55")};
TSetting<QString> CF_Pied{{"prefs::CF_Pied", TSettingFile::Main, "Posturo", "CF_Pied",
                           "centre of the forces in per cent of the foot"},
                          QStringLiteral("40"),
                          QStringLiteral("40")};
TSetting<QString> Axe_Pied{{"prefs::Axe_Pied", TSettingFile::Main, "Posturo", "Axe_Pied",
                            "inter-malleolar axis in per cent of the foot"},
                           QStringLiteral("23"),
                           QStringLiteral("23")};
// The text uses a point as decimal separator whatever the system's locale is. A conversion that
// follows the locale could fail on a system that writes a comma.
TSetting<QString> Freq_Coupure{{"prefs::Freq_Coupure", TSettingFile::Main, "Posturo", "Freq_Coupure",
                                "cut-off frequency of the posture signal"},
                               QStringLiteral("0.4"),
                               QStringLiteral("0.4")};
// The three plate coefficients are whole numbers in thousandths, so 1000 is a factor of 1.000 and
// 1025 one of 1.025. Using integers keeps the decimal separator out of the file. They have to be
// divided by 1000.0, since an integer division would drop the fraction.
TSetting<std::int32_t> CCalibration0{{"prefs::CCalibration0", TSettingFile::Main, "PlatePosturo",
                                      "CCalibration0",
                                      "left coefficient of the posture plate, in thousandths"},
                                     1000,
                                     1000};
TSetting<std::int32_t> CCalibration1{{"prefs::CCalibration1", TSettingFile::Main, "PlatePosturo",
                                      "CCalibration1",
                                      "right coefficient of the posture plate, in thousandths"},
                                     1000,
                                     1000};
TSetting<std::int32_t> CCalibration2{{"prefs::CCalibration2", TSettingFile::Main, "PlatePosturo",
                                      "CCalibration2",
                                      "front coefficient of the posture plate, in thousandths"},
                                     1000,
                                     1000};
// Section and key are "Old" and "flag2", unlike the variable's name. Lookups by place and change
// listeners see those texts, and renaming them would lose the state already stored in existing
// files.
TSetting<bool> PlateToCheck{{"prefs::PlateToCheck", TSettingFile::Main, "Old", "flag2",
                             "the posture plate must be checked by the service"},
                            false,
                            false};
// Spells out the meta fields behind the out-of-range rule. As they are given by position, the 0, 0
// and None before them have to be present as well; they are placeholders and do not limit the
// value, which may be -1.
TSetting<std::int32_t> ScanSourceIndex{{"prefs::ScanSourceIndex", TSettingFile::Main, "Scan", "SourceIndex",
                                        "chosen scanner source (-1 none)", 0, 0, TOutOfRange::None, 1, true},
                                       -1,
                                       -1};
// The replacement of 0 or less by 1 is given in the description only; no limits are passed. Code
// that uses the delay has to apply it. The unit is minutes, whereas most other delays in the main
// file are in milliseconds.
TSetting<std::int32_t> SleepTime{{"prefs::SleepTime", TSettingFile::Main, "wifi", "sleep_time",
                                  "sleep delay of the Wi-Fi board in minutes (0 or less: 1)"},
                                 10,
                                 10};

namespace {
// One entry per colour swatch, 45 in all, told apart by key because they share one name. The table
// is local to this file and is reached through Colour and Colours. Red is the lowest byte: $0080FF
// is blue 0, green 128, red 255, or 33023 in decimal. Qt's QRgb has red and blue the other way
// round, so the bytes must be swapped rather than passed on. A new swatch needs only a new row.
TSetting<std::int32_t> colours[] = {
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shLigne1",
      "colour $BBGGRR of the shLigne1 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "siLigne1",
      "colour $BBGGRR of the siLigne1 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shOutil1",
      "colour $BBGGRR of the shOutil1 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "siOutil1",
      "colour $BBGGRR of the siOutil1 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shLigne2",
      "colour $BBGGRR of the shLigne2 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "siLigne2",
      "colour $BBGGRR of the siLigne2 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shOutil2",
      "colour $BBGGRR of the shOutil2 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "siOutil2",
      "colour $BBGGRR of the siOutil2 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shLigne3",
      "colour $BBGGRR of the shLigne3 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "siLigne3",
      "colour $BBGGRR of the siLigne3 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shOutil3",
      "colour $BBGGRR of the shOutil3 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "siOutil3",
      "colour $BBGGRR of the siOutil3 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shLigne4",
      "colour $BBGGRR of the shLigne4 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "siLigne4",
      "colour $BBGGRR of the siLigne4 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shOutil4",
      "colour $BBGGRR of the shOutil4 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "siOutil4",
      "colour $BBGGRR of the siOutil4 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape0", "colour $BBGGRR of the Shape0 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape21", "colour $BBGGRR of the Shape21 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape22", "colour $BBGGRR of the Shape22 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape23", "colour $BBGGRR of the Shape23 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape24", "colour $BBGGRR of the Shape24 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape25", "colour $BBGGRR of the Shape25 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape26", "colour $BBGGRR of the Shape26 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape31", "colour $BBGGRR of the Shape31 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape32", "colour $BBGGRR of the Shape32 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape33", "colour $BBGGRR of the Shape33 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Shape36", "colour $BBGGRR of the Shape36 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Si0", "colour $BBGGRR of the Si0 swatch"}, 0, 0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si21", "colour $BBGGRR of the si21 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si22", "colour $BBGGRR of the si22 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si23", "colour $BBGGRR of the si23 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si24", "colour $BBGGRR of the si24 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si25", "colour $BBGGRR of the si25 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si26", "colour $BBGGRR of the si26 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si31", "colour $BBGGRR of the si31 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si32", "colour $BBGGRR of the si32 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "si33", "colour $BBGGRR of the si33 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Si36", "colour $BBGGRR of the Si36 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Zone1", "colour $BBGGRR of the Zone1 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Zone2", "colour $BBGGRR of the Zone2 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Zone3", "colour $BBGGRR of the Zone3 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Zone4", "colour $BBGGRR of the Zone4 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Zone5", "colour $BBGGRR of the Zone5 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Zone6", "colour $BBGGRR of the Zone6 swatch"},
     0,
     0},
    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "Zone7", "colour $BBGGRR of the Zone7 swatch"},
     0,
     0},
};
} // namespace

// Looks a swatch up by its key, ignoring case, so "si0" finds "Si0". The pointer leads into the
// static table: it stays valid until exit, is not the caller's to delete, and assigning through it
// changes the setting itself.
TSetting<std::int32_t>* Colour(const QString& name) {
    for (auto& c : colours)
        if (c.Key().compare(name, Qt::CaseInsensitive) == 0) return &c;
    // Not every number has a swatch: there is "Shape33" and "Shape36" but no "Shape34", which ends
    // up here. Callers that build the name from a number must test for null.
    return nullptr;
}

// Gives the addresses of the 45 colour entries in table order, in a new vector the caller may
// extend, as CurveEntries does. The pointers are const because the list is meant for observing the
// entries, not for setting them.
std::vector<const TSettingBase*> Colours() {
    std::vector<const TSettingBase*> all;
    // Has to go by reference. With a copy, the address would be that of a loop variable that is
    // gone after each round.
    for (const auto& c : colours)
        all.push_back(&c);
    return all;
}

// The settings that affect how curves look: the 45 colours plus AbsTps and PenWidth, 47 in all.
// The type is the one RefreshOnSettingChange takes, so a chart can pass the list on as it is. A
// new setting that changes the drawing of curves has to be added here, or open charts keep their
// old look.
std::vector<const TSettingBase*> CurveEntries() {
    std::vector<const TSettingBase*> all = Colours();
    all.push_back(&AbsTps);
    all.push_back(&PenWidth);
    return all;
}

} // namespace prefs

// --- The acquisition's and the devices' keys of "vantrid10.ini" (model/acquisitionsettings.h) ---
// Made here too, with the registry, for the same reason.

namespace acqsettings {

namespace {
// The largest value of a 16 bit unsigned setting. With it as upper limit, 70000 in the file
// becomes 65535; merely cut to 16 bits it would turn into 4464.
constexpr int kWordMax = 65535;
// An upper limit that no int can exceed, for settings where just the lower limit counts. The
// limits come as a pair, so one has to be given.
constexpr int kIntMax = std::numeric_limits<int>::max();
} // namespace

// A count of images, so the time it covers depends on the rate: 200 images last 2 seconds at 100
// Hz but more than 6 at 30 Hz.
TSetting<std::uint16_t> DynNbImgMax{{"acqsettings::DynNbImgMax", TSettingFile::Main, "DYNAMIC", "NBImgMax",
                                     "most images of a dynamic acquisition", 0, kWordMax, TOutOfRange::Clamp},
                                    200,
                                    200};
// One of four preset rates, by default 30, 60, 80 and 100 Hz. The rate last used is kept apart in
// DynFreq, so changing a preset does not change it. The limits let 0 through, so code that divides
// by a rate has to handle it.
TSetting<std::uint16_t> DynFreqSlow{{"acqsettings::DynFreqSlow", TSettingFile::Main, "DYNAMIC", "FreqSlow",
                                     "slow rate of the dynamic acquisitions in Hz", 0, kWordMax,
                                     TOutOfRange::Clamp},
                                    30,
                                    30};
TSetting<std::uint16_t> DynFreqNorm{{"acqsettings::DynFreqNorm", TSettingFile::Main, "DYNAMIC", "FreqNorm",
                                     "normal rate of the dynamic acquisitions in Hz", 0, kWordMax,
                                     TOutOfRange::Clamp},
                                    60,
                                    60};
TSetting<std::uint16_t> DynFreqFast{{"acqsettings::DynFreqFast", TSettingFile::Main, "DYNAMIC", "FreqFast",
                                     "fast rate of the dynamic acquisitions in Hz", 0, kWordMax,
                                     TOutOfRange::Clamp},
                                    80,
                                    80};
TSetting<std::uint16_t> DynFreqRun{{"acqsettings::DynFreqRun", TSettingFile::Main, "DYNAMIC", "FreqRun",
                                    "running rate of the dynamic acquisitions in Hz", 0, kWordMax,
                                    TOutOfRange::Clamp},
                                   100,
                                   100};
TSetting<bool> DynCheckVit{{"acqsettings::DynCheckVit", TSettingFile::Main, "DYNAMIC", "CheckVit",
                            "on a treadmill, OK waits until the belt speed has settled"},
                           true,
                           true};
TSetting<std::uint16_t> DynFreq{{"acqsettings::DynFreq", TSettingFile::Main, "DYNAMIC", "Freq",
                                 "last rate of a dynamic acquisition in Hz", 0, kWordMax, TOutOfRange::Clamp},
                                100,
                                100};
// In milliseconds, while the rates are in Hz, so the number of images is rate times duration
// divided by 1000: the defaults give 100 * 1000 / 1000 = 100. With large values the product does
// not fit into an int and should be formed in a wider type.
TSetting<std::int32_t> DynDuree{{"acqsettings::DynDuree", TSettingFile::Main, "DYNAMIC", "Duree",
                                 "last duration of a dynamic acquisition in ms (below 0: 0)", 0, kIntMax,
                                 TOutOfRange::Clamp},
                                1000,
                                1000};
// The section is written "POSTURO" here and "Posturo" for CG_Taille and its neighbours in prefs.
// The registry's lookup and the change listeners ignore case and so treat them as one section; a
// new key must not repeat one of the other group.
TSetting<std::uint16_t> PostNbImgMax{{"acqsettings::PostNbImgMax", TSettingFile::Main, "POSTURO", "NBImgMax",
                                      "most images of a posture acquisition", 0, kWordMax,
                                      TOutOfRange::Clamp},
                                     512,
                                     512};
TSetting<bool> PostVideo{{"acqsettings::PostVideo", TSettingFile::Main, "POSTURO", "Video",
                          "acquisitions are recorded with a synchronised video"},
                         false,
                         false};
TSetting<std::uint16_t> PostFreq{{"acqsettings::PostFreq", TSettingFile::Main, "POSTURO", "Freq",
                                  "last rate of a posture acquisition in Hz", 0, kWordMax,
                                  TOutOfRange::Clamp},
                                 40,
                                 40};
// 30000 ms are 30 seconds. The lower limit turns a negative duration into 0, so code that uses it
// has to cope with an empty duration but not with a negative one.
TSetting<std::int32_t> PostDuree{{"acqsettings::PostDuree", TSettingFile::Main, "POSTURO", "Duree",
                                  "last duration of a posture acquisition in ms (below 0: 0)", 0, kIntMax,
                                  TOutOfRange::Clamp},
                                 30000,
                                 30000};

// The switch is a key of the "Plate" section. The figures of the simulated patient further down
// are in a section that is itself called "Simulation", so the two must not be mixed up in a
// lookup.
TSetting<bool> Simulation{
    {"acqsettings::Simulation", TSettingFile::Main, "Plate", "Simulation", "the platform is simulated"},
    false,
    false};
// As with prefs::Carte, -1 is kept because no limits are passed, and it has to be tested for
// before the value selects a matrix.
TSetting<std::int32_t> Matrice{{"acqsettings::Matrice", TSettingFile::Main, "Plate", "Matrice",
                                "sensor matrix of the platform (-1 none chosen)"},
                               -1,
                               -1};
TSetting<bool> RightSide{{"acqsettings::RightSide", TSettingFile::Main, "Plate", "RightSide",
                          "on the treadmill, the walk's tracks are turned half round"},
                         true,
                         true};
TSetting<bool> PlateSolo{{"acqsettings::PlateSolo", TSettingFile::Main, "Plate", "PlateSolo",
                          "the walkway is used without its treadmill"},
                         false,
                         false};
TSetting<bool> ManualVit{{"acqsettings::ManualVit", TSettingFile::Main, "Plate", "ManualVit",
                          "the belt speed is typed by hand rather than read from its sensor"},
                         false,
                         false};
TSetting<std::int32_t> Delai{
    {"acqsettings::Delai", TSettingFile::Main, "Plate", "Delai", "delay before an acquisition starts in ms"},
    0,
    0};
TSetting<QString> PortTapis{{"acqsettings::PortTapis", TSettingFile::Main, "Plate", "PortTapis",
                             "serial port of the treadmill's speed sensor (empty: looked for)"},
                            QString(),
                            QString()};
// Slope and offset of a straight line from sensor reading to belt speed. A reading of 10 gives
// 0.5853 * 10 - 0.1618 = 5.6912. The two have to be changed together, as a calibration yields them
// as a pair.
TSetting<QString> PavoCoefA{{"acqsettings::PavoCoefA", TSettingFile::Main, "Plate", "PavoCoefA",
                             "slope of the treadmill's speed from its sensor"},
                            QStringLiteral("0.5853"),
                            QStringLiteral("0.5853")};
TSetting<QString> PavoCoefB{{"acqsettings::PavoCoefB", TSettingFile::Main, "Plate", "PavoCoefB",
                             "offset of the treadmill's speed from its sensor"},
                            QStringLiteral("-0.1618"),
                            QStringLiteral("-0.1618")};
TSetting<bool> Debug{{"acqsettings::Debug", TSettingFile::Main, "Plate", "Debug",
                      "the acquisition page shows its debugging panel on a treadmill"},
                     false,
                     false};
TSetting<QString> WifiSvrName{{"acqsettings::WifiSvrName", TSettingFile::Main, "wifi", "svr_name",
                               "name of the Wi-Fi board's access point"},
                              QStringLiteral("plate_svr_0"),
                              QStringLiteral("plate_svr_0")};
TSetting<QString> WifiSvrIp{
    {"acqsettings::WifiSvrIp", TSettingFile::Main, "wifi", "svr_ip_address", "IP address of the Wi-Fi board"},
    QStringLiteral("192.168.40.40"),
    QStringLiteral("192.168.40.40")};

TSetting<std::int32_t> Positioneur{{"acqsettings::Positioneur", TSettingFile::Main, "Main", "Positioneur",
                                    "the acquisitions use the positioner (0 none)"},
                                   0,
                                   0};
// This is the key "Scan" in the section "Main". The section "Scan" holds the scanner's own
// settings, which are defined elsewhere in this file.
TSetting<bool> Scan{{"acqsettings::Scan", TSettingFile::Main, "Main", "Scan",
                     "the measurement kind choice's \"then scan\" box is checked"},
                    false,
                    false};

TSetting<QString> VideoDevice{{"acqsettings::VideoDevice", TSettingFile::Main, "Video", "Device",
                               "camera of the recordings (empty: the system's default)"},
                              QString(),
                              QString()};
TSetting<std::int32_t> VideoWidth{{"acqsettings::VideoWidth", TSettingFile::Main, "Video", "Width",
                                   "picture width of the recordings (0: the camera's)"},
                                  0,
                                  0};
TSetting<std::int32_t> VideoHeight{{"acqsettings::VideoHeight", TSettingFile::Main, "Video", "Height",
                                    "picture height of the recordings (0: the camera's)"},
                                   0,
                                   0};
// A negative rate becomes 0 and thus means the camera's own rate. VideoWidth and VideoHeight have
// the same meaning for 0 but are given no limits, so negative sizes are left to the code that uses
// them.
TSetting<std::int32_t> VideoFrameRate{{"acqsettings::VideoFrameRate", TSettingFile::Main, "Video",
                                       "FrameRate", "pictures per second of the recordings (0: the camera's)",
                                       0, kIntMax, TOutOfRange::Clamp},
                                      0,
                                      0};

// Counts as unset only when UsbProductId is 0 as well, so the two have to be looked at together.
// The registry stores them one at a time, and a listener may see the new vendor with the old
// product.
TSetting<std::int32_t> UsbVendorId{{"acqsettings::UsbVendorId", TSettingFile::Main, "usb", "VendorId",
                                    "USB vendor identifier of the plate (0 with ProductId 0: none)"},
                                   0,
                                   0};
TSetting<std::int32_t> UsbProductId{{"acqsettings::UsbProductId", TSettingFile::Main, "usb", "ProductId",
                                     "USB product identifier of the plate"},
                                    0,
                                    0};
TSetting<std::int32_t> CpuOverlap{{"acqsettings::CpuOverlap", TSettingFile::Main, "cpu", "Overlap",
                                   "the plate's USB link uses overlapped transfers (1 on)"},
                                  0,
                                  0};

// The simulation's figures use the Default rule instead of Clamp: 10 kg lies outside the limits
// and gives 70, not 20. A mistyped figure thus leads to the ordinary patient rather than to an
// extreme one.
TSetting<double> SimWeight{{"acqsettings::SimWeight", TSettingFile::Main, "Simulation", "Weight",
                            "body weight of the simulated patient in kg, 20 to 250", 20, 250,
                            TOutOfRange::Default},
                           70,
                           70};
TSetting<double> SimFootLength{{"acqsettings::SimFootLength", TSettingFile::Main, "Simulation", "FootLength",
                                "foot length of the simulated patient in mm, 150 to 350", 150, 350,
                                TOutOfRange::Default},
                               260,
                               260};
// Cadence and step length together imply a walking speed: 110 steps of 700 mm a minute are 77 m a
// minute, or 4.62 km/h. They are independent entries, so changing one changes the implied speed.
// SimSpeed is a separate figure for the treadmill.
TSetting<double> SimCadence{{"acqsettings::SimCadence", TSettingFile::Main, "Simulation", "Cadence",
                             "walking steps per minute of the simulated patient, 40 to 200", 40, 200,
                             TOutOfRange::Default},
                            110,
                            110};
TSetting<double> SimStepLength{{"acqsettings::SimStepLength", TSettingFile::Main, "Simulation", "StepLength",
                                "step length of the simulated patient in mm, 200 to 1200", 200, 1200,
                                TOutOfRange::Default},
                               700,
                               700};
TSetting<double> SimSpeed{{"acqsettings::SimSpeed", TSettingFile::Main, "Simulation", "Speed",
                           "belt speed of the simulated treadmill in km/h, 1 to 25", 1, 25,
                           TOutOfRange::Default},
                          8,
                          8};
TSetting<double> SimRunCadence{{"acqsettings::SimRunCadence", TSettingFile::Main, "Simulation", "RunCadence",
                                "running steps per minute of the simulated patient, 100 to 240", 100, 240,
                                TOutOfRange::Default},
                               170,
                               170};
TSetting<double> SimSway{{"acqsettings::SimSway", TSettingFile::Main, "Simulation", "Sway",
                          "standing sway of the simulated patient in mm, 0 to 30", 0, 30,
                          TOutOfRange::Default},
                         3,
                         3};

// Lives in the Wi-Fi tool's file, so its section and key names have to match what that tool writes
// and cannot be renamed on this side alone.
TSetting<QString> WifiAdapter{{"acqsettings::WifiAdapter", TSettingFile::WifiTool, "default", "qzwifi",
                               "Wi-Fi adapter the Wi-Fi tool chose (empty: none)"},
                              QString(),
                              QString()};
TSetting<QString> WifiInterface{{"acqsettings::WifiInterface", TSettingFile::WifiTool, "default", "interface",
                                 "network interface of that adapter (empty: none recorded)"},
                                QString(),
                                QString()};

} // namespace acqsettings

namespace datasettings {

namespace {
// Same value as kIntMax, which belongs to acqsettings and is not visible here without
// qualification. The different name also avoids confusion between the two.
constexpr int kIntMaxData = std::numeric_limits<int>::max();
} // namespace

TSetting<QString> ServerName{{"datasettings::ServerName", TSettingFile::Main, "Main", "ServerName",
                              "database server's host (empty: the database opened in-process)"},
                             QString(),
                             QString()};
// No limits are given, in contrast to SynchroPort, so a number that is not a valid port arrives
// unchanged where the connection is made.
TSetting<std::int32_t> ServerPort{
    {"datasettings::ServerPort", TSettingFile::Main, "Main", "ServerPort", "database server's port"},
    3050,
    3050};
TSetting<QString> ServerPassword{{"datasettings::ServerPassword", TSettingFile::Main, "Main",
                                  "ServerPassword",
                                  "database server's administrator password, kept from older installations "
                                  "(ISC_PASSWORD of the environment comes first)"},
                                 QString(),
                                 QString()};
TSetting<QString> DirDB{{"datasettings::DirDB", TSettingFile::Main, "Main", "DirDB",
                         "folder of the database (relative: from the program folder)"},
                        QStringLiteral("Data"),
                        QStringLiteral("Data")};
TSetting<QString> DateMask{{"datasettings::DateMask", TSettingFile::Main, "Main", "DateMask",
                            "edit mask of the dates (empty: derived from the system's date format)"},
                           QString(),
                           QString()};

TSetting<QString> SynchroSsid{{"datasettings::SynchroSsid", TSettingFile::Main, "Synchro", "SSID",
                               "network name the phone transfer's QR code shows (missing: the host's name)"},
                              QString(),
                              QString()};
TSetting<QString> SynchroIp{{"datasettings::SynchroIp", TSettingFile::Main, "Synchro", "IP",
                             "address the phone transfer's QR code shows (missing: the host's)"},
                            QString(),
                            QString()};
// With the Default rule a port outside 1 to 65535 is replaced by 5002. Clamping would be of little
// use, since it would turn 0 into port 1 and 70000 into 65535, neither of which anyone chose.
TSetting<std::int32_t> SynchroPort{{"datasettings::SynchroPort", TSettingFile::Main, "Synchro", "Port",
                                    "port of the phone transfer's server", 1, 65535, TOutOfRange::Default},
                                   5002,
                                   5002};
TSetting<bool> SynchroDelFile{{"datasettings::SynchroDelFile", TSettingFile::Main, "Synchro", "DelFile",
                               "the phone deletes what it has sent"},
                              true,
                              true};
// The lower limit of 1 matters for splitting: a batch size of 0 would never get through the list.
// With 50, a transfer of 120 patients falls into batches of 50, 50 and 20.
TSetting<std::int32_t> SynchroNbPatSplit{{"datasettings::SynchroNbPatSplit", TSettingFile::Main, "Synchro",
                                          "NbPatSplit", "most patients of one transfer (below 1: 1)", 1,
                                          kIntMaxData, TOutOfRange::Clamp},
                                         50,
                                         50};
// In megabytes. The conversion to bytes needs 64 bits: 30 MB are 31457280 bytes, but from 2048 MB
// on the number no longer fits into an int, and the limits allow such values.
TSetting<std::int32_t> SynchroFileSizeMax{{"datasettings::SynchroFileSizeMax", TSettingFile::Main, "Synchro",
                                           "FileSizeMax", "largest file of one transfer in MB (below 0: 0)",
                                           0, kIntMaxData, TOutOfRange::Clamp},
                                          30,
                                          30};
TSetting<QString> SynchroSecretKey{{"datasettings::SynchroSecretKey", TSettingFile::Main, "Synchro",
                                    "SecretKey",
                                    "key shared with the phone (empty: a new one is made and kept)"},
                                   QString(),
                                   QString()};

// Despite its name it holds the number the next video will get, not that of the last one, so it
// has to be used first and then increased. The first video is number 1.
TSetting<std::int32_t> VideoLastIndex{{"datasettings::VideoLastIndex", TSettingFile::Main, "Video",
                                       "LastIndex", "number of the next video an exchange import names"},
                                      1,
                                      1};

// The text "0" marks a tool that has not been calibrated, so it has to be tested before the scale
// is used to multiply or divide.
TSetting<QString> VideoEtalon{{"datasettings::VideoEtalon", TSettingFile::Main, "Video", "Etalon",
                               "scale of the video measuring tool (0: not calibrated)"},
                              QStringLiteral("0"),
                              QStringLiteral("0")};
TSetting<QString> ScanEtalon{
    {"datasettings::ScanEtalon", TSettingFile::Main, "Scan", "Etalon", "scale of the scan measuring tool"},
    QStringLiteral("0.91"),
    QStringLiteral("0.91")};

// The three levels are shares of the maximum: for a maximum of 400 the defaults 75, 50 and 0 give
// 300, 200 and 0. Each is held to 0 to 100 by itself, and nothing here keeps them in descending
// order.
TSetting<std::uint8_t> IsoPC1{{"datasettings::IsoPC1", TSettingFile::Main, "IsoPression", "PC1",
                               "first iso level in percent of the maximum", 0, 100, TOutOfRange::Clamp},
                              75,
                              75};
TSetting<std::uint8_t> IsoPC2{{"datasettings::IsoPC2", TSettingFile::Main, "IsoPression", "PC2",
                               "second iso level in percent of the maximum", 0, 100, TOutOfRange::Clamp},
                              50,
                              50};
TSetting<std::uint8_t> IsoPC3{{"datasettings::IsoPC3", TSettingFile::Main, "IsoPression", "PC3",
                               "third iso level in percent of the maximum", 0, 100, TOutOfRange::Clamp},
                              0,
                              0};

// The online entries are kept in a file of their own, so Read has to be called for
// TSettingFile::Online as well; reading the main file does not fill them.
TSetting<QString> OnlineClientId{
    {"datasettings::OnlineClientId", TSettingFile::Online, "Online", "ClientID", "online service's client"},
    QString(),
    QString()};
TSetting<QString> OnlineClientSecret{{"datasettings::OnlineClientSecret", TSettingFile::Online, "Online",
                                      "ClientSecret", "online service's client secret"},
                                     QString(),
                                     QString()};
TSetting<QString> OnlineRefreshToken{{"datasettings::OnlineRefreshToken", TSettingFile::Online, "Online",
                                      "RefreshToken", "online service's refresh token"},
                                     QString(),
                                     QString()};
TSetting<QString> OnlineTokenEndpoint{{"datasettings::OnlineTokenEndpoint", TSettingFile::Online, "Online",
                                       "TokenEndpoint", "where the online service's access tokens are asked"},
                                      QStringLiteral("https://accounts.zoho.eu/oauth/v2/token"),
                                      QStringLiteral("https://accounts.zoho.eu/oauth/v2/token")};
// There is one address per region, each with its own key, so an address can be changed in the file
// without touching the others. A new region needs a new entry here and code that selects it.
TSetting<QString> OnlineBaseUrlUS{{"datasettings::OnlineBaseUrlUS", TSettingFile::Online, "Online",
                                   "BaseURL_US", "online service's address in the United States"},
                                  QStringLiteral("https://creator.zoho.com"),
                                  QStringLiteral("https://creator.zoho.com")};
TSetting<QString> OnlineBaseUrlEU{{"datasettings::OnlineBaseUrlEU", TSettingFile::Online, "Online",
                                   "BaseURL_EU", "online service's address in Europe"},
                                  QStringLiteral("https://creator.zoho.eu"),
                                  QStringLiteral("https://creator.zoho.eu")};
TSetting<QString> OnlineBaseUrlIN{{"datasettings::OnlineBaseUrlIN", TSettingFile::Online, "Online",
                                   "BaseURL_IN", "online service's address in India"},
                                  QStringLiteral("https://creator.zoho.in"),
                                  QStringLiteral("https://creator.zoho.in")};
TSetting<QString> OnlineBaseUrlAU{{"datasettings::OnlineBaseUrlAU", TSettingFile::Online, "Online",
                                   "BaseURL_AU", "online service's address in Australia"},
                                  QStringLiteral("https://creator.zoho.com.au"),
                                  QStringLiteral("https://creator.zoho.com.au")};
TSetting<QString> OnlineBaseUrlCN{{"datasettings::OnlineBaseUrlCN", TSettingFile::Online, "Online",
                                   "BaseURL_CN", "online service's address in China"},
                                  QStringLiteral("https://creator.zoho.com.cn"),
                                  QStringLiteral("https://creator.zoho.com.cn")};
// The lower limit keeps a short or negative number from cutting off each request: 500 becomes
// 1000. The default of 60000 is one minute.
TSetting<std::int32_t> OnlineTimeOut{{"datasettings::OnlineTimeOut", TSettingFile::Online, "Online",
                                      "TimeOut", "longest online request in ms (below 1000: 1000)", 1000,
                                      kIntMaxData, TOutOfRange::Clamp},
                                     60000,
                                     60000};

TSetting<std::int32_t> ScanMarge{{"datasettings::ScanMarge", TSettingFile::Main, "Scan", "Marge",
                                  "threshold of the contact outlines of the scan and the print"},
                                 100,
                                 100};
TSetting<std::int32_t> ScanSaut{{"datasettings::ScanSaut", TSettingFile::Main, "Scan", "Saut",
                                 "gap skipped when the scan's edge is looked for, in pixels"},
                                10,
                                10};
// Compared with red plus green plus blue, so the useful range is 0 to 765. At 200 a pixel of 60,
// 70, 60 (sum 190) is dropped, while 80, 80, 80 (sum 240) stays. A sum of exactly 200 stays too.
TSetting<std::int32_t> ScanLimit{{"datasettings::ScanLimit", TSettingFile::Main, "Scan", "Limit",
                                  "sum of the three colours below which a scan pixel is dropped"},
                                 200,
                                 200};
TSetting<std::int32_t> ScanChute{{"datasettings::ScanChute", TSettingFile::Main, "Scan", "Chute",
                                  "height blacked out at the top of the scan in pixels"},
                                 200,
                                 200};
TSetting<std::int32_t> ScanAlpha{
    {"datasettings::ScanAlpha", TSettingFile::Main, "Scan", "Alpha", "contrast factor of the scan's shading"},
    1,
    1};
TSetting<std::int32_t> ScanDoigt{{"datasettings::ScanDoigt", TSettingFile::Main, "Scan", "Doigt",
                                  "share of the outline left out at the toes, in percent"},
                                 40,
                                 40};
TSetting<bool> ScanShowIHM{{"datasettings::ScanShowIHM", TSettingFile::Main, "Scan", "ShowIHM",
                            "the scanner's own settings window is shown at the first scan"},
                           true,
                           true};
// In millimetres, while ScanSaut and ScanChute are in pixels. The conversion needs the resolution:
// at 100 dpi, 420 mm are 420 / 25.4 * 100, about 1654 pixels.
TSetting<std::int32_t> ScanHeight{{"datasettings::ScanHeight", TSettingFile::Main, "Scan", "ScanHeight",
                                   "height of the scanned surface in mm"},
                                  420,
                                  420};
TSetting<bool> ScanAuto{{"datasettings::ScanAuto", TSettingFile::Main, "Scan", "Auto",
                         "the scan is aligned with the plate's image by itself"},
                        true,
                        true};
TSetting<bool> ScanPied{
    {"datasettings::ScanPied", TSettingFile::Main, "Scan", "Pied", "the scan screen shows the foot outline"},
    true,
    true};
TSetting<bool> ScanBlanc{
    {"datasettings::ScanBlanc", TSettingFile::Main, "Scan", "Blanc", "the scan's background is white"},
    true,
    true};
TSetting<bool> ScanMiroir{
    {"datasettings::ScanMiroir", TSettingFile::Main, "Scan", "Miroir", "the scan is mirrored"}, true, true};
TSetting<bool> ScanTwainOK{
    {"datasettings::ScanTwainOK", TSettingFile::Main, "Scan", "TwainOK", "the scanner's sources are offered"},
    true,
    true};
// Zero stands for the scanner's own resolution and is not a usable factor. Code that converts
// between millimetres and pixels has to get the real resolution from the scan in that case.
TSetting<std::int32_t> ScanResolution{
    {"datasettings::ScanResolution", TSettingFile::Main, "Scan", "Resolution",
     "resolution of the scans in dpi (0 the scanner's; below 0: 0)", 0, kIntMaxData, TOutOfRange::Clamp},
    0,
    0};
TSetting<QString> ScanMode{{"datasettings::ScanMode", TSettingFile::Main, "Scan", "Mode",
                            "colour mode of the scans (empty: the scanner's)"},
                           QString(),
                           QString()};
TSetting<bool> Max9Sensor{{"datasettings::Max9Sensor", TSettingFile::Main, "Max9", "sensor",
                           "the zone maxima screen's sensors box as last clicked (it starts checked)"},
                          true,
                          true};
TSetting<bool> Max9Axe{
    {"datasettings::Max9Axe", TSettingFile::Main, "Max9", "axe", "the zone maxima screen shows the axes"},
    false,
    false};
TSetting<bool> Max9MaxZone{{"datasettings::Max9MaxZone", TSettingFile::Main, "Max9", "maxzone",
                            "the zone maxima screen shows the zones' maxima"},
                           false,
                           false};
TSetting<QString> ServiceCode{{"datasettings::ServiceCode", TSettingFile::Main, "Main", "ServiceCode",
                               "after-sales code (hashed; empty: the code of the day)"},
                              QString(),
                              QString()};
TSetting<bool> Titres{{"datasettings::Titres", TSettingFile::Main, "Main", "Titres",
                       "the main window shows the titles of its pages"},
                      true,
                      true};
// In the main file's "Options" section, not in the options file. A lookup with
// TSettingFile::Options does not find it.
TSetting<bool> Facture{{"datasettings::Facture", TSettingFile::Main, "Options", "Facture",
                        "the mailing offers the invoice criterion"},
                       false,
                       false};
TSetting<bool> SaveSensor{{"datasettings::SaveSensor", TSettingFile::Main, "Main", "SaveSensor",
                           "the spreadsheet export offers the sensors' values"},
                          false,
                          false};
// The three %s are filled in the order practice, patient, examination. QString::arg looks for %1,
// %2 and %3 and would leave them as they are, so they have to be replaced one after another.
TSetting<QString> OrderPage{{"datasettings::OrderPage", TSettingFile::Main, "External", "URL_TL",
                             "online ordering page (three %s: practice, patient, examination)"},
                            QString(),
                            QString()};

} // namespace datasettings

// --- Listening ---------------------------------------------------------------------------------

void RefreshOnSettingChange(QObject* owner, std::vector<const TSettingBase*> entries,
                            std::function<void()> refresh) {
    // One timer per listener: the changes of one turn of the event loop make one refresh.
    auto* timer = new QTimer(owner);
    // The timer is a child of owner and goes with it. Because it is also the context of the
    // registry connection below, that connection ends at the same moment, and no change reaches a
    // listener that has been destroyed. The owner must not be null. The object name makes the
    // timer findable among the owner's children.
    timer->setObjectName(QStringLiteral("settingsRefresh"));
    // Without this the timer would go on firing on each turn of the event loop after the first
    // change.
    timer->setSingleShot(true);
    // Zero does not mean at once: the timeout comes when control is back in the event loop. The
    // code that changes several settings has finished by then, so the refresh sees all the new
    // values. Without a running event loop no refresh takes place.
    timer->setInterval(0);
    // The callable is moved into the connection, so it must not be empty and is used nowhere else
    // in this function. With owner as context it is no longer called once owner is being
    // destroyed.
    QObject::connect(timer, &QTimer::timeout, owner, std::move(refresh));
    // The entry list moves into the lambda and lives as long as the connection. It holds plain
    // pointers, so the entries must outlive the owner; the global ones do. From this connection
    // on, Emit finds a listener and builds the section and key texts for each change.
    QObject::connect(&SettingsRegistry(), &TSettingsRegistry::changed, timer,
                     [timer, entries = std::move(entries)](const QString& section, const QString& key) {
                         // The signal names no file, so an entry with the same section and key in
                         // another file also triggers a refresh, which is harmless but
                         // superfluous. The key is compared first because many entries share a
                         // section, so most are ruled out by one comparison. An empty list never
                         // starts the timer.
                         for (const TSettingBase* e : entries)
                             if (e->Key().compare(key, Qt::CaseInsensitive) == 0 &&
                                 e->Section().compare(section, Qt::CaseInsensitive) == 0) {
                                 // Starting a timer that is already running only restarts it. If a
                                 // dialog assigns Phase1, Phase2 and Phase3 in one go, three
                                 // signals arrive here, but the timeout and thus the refresh come
                                 // once.
                                 timer->start();
                                 // One match is enough, since the refresh does not learn which
                                 // entry changed. Going on could only restart the same timer.
                                 return;
                             }
                     });
}

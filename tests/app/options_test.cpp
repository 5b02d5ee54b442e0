/*
 * Checks that the options dialog, its settings files and the variables of the run stay in
 * agreement. A dialog reads the files while it is being made, so the tests write them and set the
 * hooks first, then work the controls and look at the stored keys, or make a second dialog to see
 * the values come back. Without an options file the dialog still drives the run but stores
 * nothing. Variables such as DrawRes, PercentFocus and the palette outlive a dialog, so tests
 * reset them where a leftover value could pass for one that was read.
 */
#include "app/options/options.h"
#include "common/settings_files.h"
#include "model/preferences.h"
#include "options_test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace optionstest;

namespace {

class OptionsStore : public OptionsEnv {
protected:
    void SetUp() override {
        OptionsEnv::SetUp();
        // The backup folder exists, so that a due backup raises no message at creation.
        QDir(home.path()).mkpath("data.sav");
    }
};

// Every check box of the store, with the key and section that keep it.
struct CheckCase {
    // The object name that findChild looks up. It may differ from the key, as with cbUserFilter
    // and UserFilter or NoLigne and Noligne.
    const char* box;
    const char* section;
    const char* key;
    bool designDefaultWithFile; // value read from an existing file without the key
};
// The last column applies only when a file exists and lacks the key. It is not the state of a
// dialog without a file: AutoRotate and DynGlo are true here, but the test without an options file
// finds both off.
const CheckCase kChecks[] = {
    {"AutoRotate", "Options", "AutoRotate", true},
    {"AutoCenter", "Options", "AutoCenter", false},
    {"CalibratePiedDyn", "Options", "CalibratePiedDyn", true},
    {"Cpei", "Options", "Cpei", true},
    {"FootType", "Options", "FootType", false},
    {"DynGlo", "Options", "DynGlo", true},
    {"TextIso", "Options", "TextIso", false},
    {"BordIso", "Options", "BordIso", false},
    {"Preview", "Options", "Preview", true},
    {"PrintDate", "Options", "PrintDate", false},
    {"StatMoy", "Options", "StatMoy", false},
    {"Beep", "Options", "Beep", false},
    {"Normes85", "Options", "Normes85", true},
    {"Sample", "Options", "Sample", true},
    {"AcqPossible", "Options", "AcqPossible", false},
    {"VeilleWifi", "Options", "VeilleWifi", true},
    {"EntretienTapis", "Options", "EntretienTapis", true},
    {"cbUserFilter", "Options", "UserFilter", false},
    {"NoLigne", "Graphes", "Noligne", true},
    {"LigneMoy", "Graphes", "ligneMoy", false},
    {"LigneMinMax", "Graphes", "ligneMinMax", false},
    {"LigneEType", "Graphes", "ligneEType", false},
    {"FFT_XAuto", "Graphes", "FFT_XAuto", false},
    {"Histo_YAuto", "Graphes", "Histo_YAuto", false},
};

// A board on Wi-Fi and a treadmill, so that the communication check boxes are read.
void WithBoardAndTreadmill(const QString& mainIni) {
    // The fixed date keeps the outcome from depending on the day the tests are run.
    testsettings::WriteSetting(QFileInfo(mainIni).path(), prefs::Carte, 1);
    OptionsHooks.TreadmillOn = [] { return true; };
    platform::SetTodaySource([] { return QDate(2026, 12, 15); }); // a Tuesday: no reminder
}

} // namespace

TEST_F(OptionsStore, WithoutOptionsFileNothingIsWrittenAndTheDesignStateHolds) {
    // Only the main settings file is created; the options file stays absent, and that is the
    // condition under test.
    WriteFile(MainIniPath());
    {
        TfmOptions dlg;
        dlg.show();
        EXPECT_FALSE(dlg.autoRotate());
        EXPECT_FALSE(dlg.dynGlo());
        EXPECT_EQ(dlg.drawMode(), 0);
        EXPECT_EQ(dlg.percentRisk(), 80);
        // The three phases read 20, 60 and 20, joined into one text.
        EXPECT_EQ(dlg.Phase1->text() + dlg.Phase2->text() + dlg.Phase3->text(), "206020");
        EXPECT_EQ(dlg.cbCompress->currentIndex(), 1);
        EXPECT_EQ(dlg.lastUser(), 1);
        EXPECT_EQ(dlg.saveFreq(), 1);
        EXPECT_TRUE(dlg.expert());
        EXPECT_EQ(dlg.borne1->text(), "1");
        // Making the dialog without a file leaves the variables of the run alone, although the
        // controls already show values such as 80 % for the risk.
        EXPECT_EQ(DrawRes, 0);
        EXPECT_EQ(PercentFocus, 0); // the variables keep their initial values

        // Changes of every kind: none reaches a file.
        for (const auto& c : kChecks) {
            auto* box = dlg.findChild<QCheckBox*>(c.box);
            ASSERT_NE(box, nullptr) << c.box;
            // Inverts the box instead of setting a fixed state, since setting the state it already
            // has would send no signal and test nothing.
            box->setChecked(!box->isChecked());
        }
        dlg.Oct->setChecked(true);
        dlg.StatTemps->setText("7");
        dlg.PercentRisk->setCurrentText("50");
        dlg.cbCompress->setCurrentIndex(2);
        dlg.rbTps->setChecked(true);
        dlg.B_PenUp->click();
        dlg.Expert->click();
        dlg.SwatchChosen(dlg.Swatch("Shape22"), 0x123456);
        // The resolution change reaches the run at once, even though there is no file to keep it.
        EXPECT_EQ(DrawRes, 8); // the run still follows the dialog
        EXPECT_FALSE(modeExpert);
        dlg.close();
    }
    EXPECT_FALSE(QFileInfo::exists(OptionsPath()));
    // Compares the complete list of files, so one created under another name would be noticed too.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"vantrid10.ini"});
}

TEST_F(OptionsStore, EveryCheckBoxRoundTripsThroughTheFile) {
    // The file has no content but must exist: its presence is what makes the dialog store changes.
    WriteFile(OptionsPath());
    WriteFile(MainIniPath());
    WithBoardAndTreadmill(MainIniPath());
    for (const auto& c : kChecks) {
        SCOPED_TRACE(c.box);
        // Declared outside the block because it is compared again after the first dialog is gone.
        bool wanted = false;
        {
            TfmOptions dlg;
            auto* box = dlg.findChild<QCheckBox*>(c.box);
            ASSERT_NE(box, nullptr);
            // The expected state is read from the file rather than taken from the table alone.
            // Earlier turns of the loop have already written to it, and the line boxes switch one
            // another off, so a key may be present by now; the table's default counts only while
            // it is not.
            EXPECT_EQ(box->isChecked(),
                      TIniFile(OptionsPath()).ReadBool(c.section, c.key, c.designDefaultWithFile));
            dlg.show();
            wanted = !box->isChecked();
            box->setChecked(wanted);
            EXPECT_EQ(Value(OptionsPath(), c.section, c.key), wanted ? "1" : "0");
            dlg.hide();
        }
        // A second dialog has nothing but the file to learn the state from, which proves the way
        // back as well as the way out.
        TfmOptions again;
        EXPECT_EQ(again.findChild<QCheckBox*>(c.box)->isChecked(), wanted);
    }
}

TEST_F(OptionsStore, ValuesRoundTripAndSetTheRunVariables) {
    WriteFile(OptionsPath());
    WriteFile(MainIniPath());
    WithBoardAndTreadmill(MainIniPath());
    {
        TfmOptions dlg;
        dlg.show();
        dlg.StatTemps->setText("7");
        // The phases are chosen to add up to 100 (30 + 50 + 20), so that the check of the phases
        // has nothing to correct.
        dlg.Phase1->setText("30");
        dlg.Phase2->setText("50");
        dlg.Phase3->setText("20");
        dlg.SaveDir->setText(home.path() + "/data.sav");
        dlg.SaveFreq->setValue(4);
        dlg.PercentRisk->setCurrentText("60");
        // The list position and the stored number differ by one: position 2 is kept as 3, and is
        // shown as position 2 again when read.
        dlg.cbCompress->setCurrentIndex(2);
        dlg.Quad->setChecked(true);
        dlg.rbTps->setChecked(true);
        dlg.sens->setCurrentIndex(1);
        dlg.borne1->setText("2.5");
        dlg.FFT_XMax->setText("4");
        dlg.B_PenUp->click();
        dlg.JourEntretien->setCurrentIndex(3);
        dlg.SwatchChosen(dlg.Swatch("Shape21"), 0x123456);
        dlg.SwatchChosen(dlg.Swatch("shLigne2"), 0x00FF00);
        dlg.SwatchChosen(dlg.Swatch("Shape5"), 0x0000FF); // pressure scale: not editable
        dlg.Expert->click();
        dlg.hide();
    }
    // The keys are read straight from the file, with defaults unlike the expected values, so a key
    // that was not written makes its line fail.
    const TIniFile ini(OptionsPath());
    EXPECT_EQ(ini.ReadString("Options", "StatTemps", ""), "7");
    EXPECT_EQ(ini.ReadInteger("Options", "DrawMode", -1), 4);
    EXPECT_EQ(ini.ReadString("Options", "PercentRisk", ""), "60");
    EXPECT_EQ(ini.ReadInteger("Options", "CompressAvi", -1), 3);
    EXPECT_EQ(ini.ReadInteger("Options", "JourEntretien", -1), 3);
    EXPECT_EQ(ini.ReadString("Options", "Expert", ""), "0");
    EXPECT_EQ(ini.ReadInteger("Graphes", "PenWidth", -1), 3);
    EXPECT_EQ(ini.ReadString("Graphes", "AbsTps", ""), "1");
    EXPECT_EQ(ini.ReadInteger("Couleurs", "Shape21", -1), 0x123456);
    // The pressure scale swatch was given a colour above, but the refused change must leave no key
    // behind.
    EXPECT_FALSE(ini.ValueExists("Couleurs", "Shape5"));

    // Sets the variables to values other than the stored ones. The first dialog has already
    // changed them, so without this the checks below would pass even if the second dialog read
    // nothing.
    DrawRes = 0, swCarre = swDimMax = false, PercentFocus = 0, PhaseMarche = {0, 0, 0}, modeExpert = true;
    TfmOptions dlg;
    EXPECT_EQ(dlg.statTemps(), 7);
    EXPECT_EQ(dlg.saveDir(), home.path() + "/data.sav");
    EXPECT_EQ(dlg.saveFreq(), 4);
    EXPECT_EQ(dlg.percentRisk(), 60);
    // The run keeps tenths of the percentage: 60 gives 6, and 85 gives 8 in the test of typed
    // values, so the remainder is dropped.
    EXPECT_EQ(PercentFocus, 6);
    EXPECT_EQ(dlg.compressMode(), 3);
    EXPECT_EQ(dlg.cbCompress->currentIndex(), 2);
    EXPECT_EQ(dlg.drawMode(), 4);
    EXPECT_EQ(DrawRes, 4);
    EXPECT_TRUE(swCarre && swDimMax);
    EXPECT_EQ(PhaseMarche, (std::array<std::int32_t, 3>{30, 50, 20}));
    EXPECT_TRUE(dlg.absTps());
    EXPECT_EQ(dlg.sensIndex(), 1);
    EXPECT_EQ(dlg.borne1->text(), "2.5");
    EXPECT_EQ(dlg.FFT_XMax->text(), "4");
    EXPECT_EQ(dlg.penWidth(), 3);
    EXPECT_EQ(dlg.jourEntretien(), 3);
    EXPECT_FALSE(dlg.expert());
    EXPECT_FALSE(modeExpert);
    EXPECT_EQ(dlg.swatchColor("Shape21"), 0x123456u);
    EXPECT_EQ(dlg.swatchColor("shLigne2"), 0x00FF00u);
    // Besides its swatch, Shape21 feeds the text colour of the palette in use.
    EXPECT_EQ(curPalette->Colors[clColorText], 0x123456u);
}

// Resolution 4 sets both flags, 8 only swDimMax, 0 neither. The value 5 has no button: DrawRes
// takes it unchanged, the flags stay off and drawMode() answers -1 because no button is checked.
TEST_F(OptionsStore, DrawModeSetsTheResolutionFlags) {
    struct {
        int mode;
        const char* button;
        bool carre, dimMax;
    } const cases[] = {{8, "Oct", false, true},
                       {4, "Quad", true, true},
                       {0, "Normal", false, false},
                       {5, nullptr, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        WriteFile(OptionsPath(), QByteArray("[Options]\nDrawMode=") + QByteArray::number(c.mode) + "\n");
        // Cleared for each case, so that a flag found set was set by this dialog and not by the
        // one before.
        swCarre = swDimMax = false;
        TfmOptions dlg;
        EXPECT_EQ(DrawRes, c.mode);
        EXPECT_EQ(swCarre, c.carre);
        EXPECT_EQ(swDimMax, c.dimMax);
        EXPECT_EQ(dlg.drawMode(), c.button ? c.mode : -1);
        if (c.button) {
            EXPECT_TRUE(dlg.findChild<QRadioButton*>(c.button)->isChecked());
        }
    }
}

TEST_F(OptionsStore, ValuesTypedIntoTheFileAreRead) {
    // Values a user could type by hand. A last user that is no number falls back to 1, the unknown
    // compression 7 to list position 1, and a pen width of 40 is cut to 10, while TypeEasy=2 is
    // taken as it is.
    WriteFile(OptionsPath(), "[Options]\nPercentRisk=85\nLastUser=abc\nTypeEasy=2\nCompressAvi=7\n"
                             "[Graphes]\nPenWidth=40\n");
    TfmOptions dlg;
    EXPECT_EQ(PercentFocus, 8);
    EXPECT_EQ(dlg.edUser->text(), "1");
    EXPECT_EQ(typeEasy, 2);
    EXPECT_EQ(dlg.cbCompress->currentIndex(), 1);
    EXPECT_EQ(dlg.penWidth(), 10);
    // Compare the test without an options file, where the same field shows 1.
    EXPECT_EQ(dlg.borne1->text(), "0"); // missing key in an existing file
    EXPECT_EQ(dlg.Histo_XMin->text(), "-35");
}

TEST_F(OptionsStore, StatTempsIsBoundedBeforeItIsStored) {
    WriteFile(OptionsPath());
    TfmOptions dlg;
    dlg.show();
    // The limits are 1 and 10, but a negative number does not go to the nearer one: 15 and -3 both
    // become 10, and 0 becomes 1. The pair with 4 has to stay last, since the check after the loop
    // expects its value still in the file.
    const std::pair<const char*, const char*> cases[] = {{"15", "10"}, {"-3", "10"}, {"0", "1"}, {"4", "4"}};
    for (const auto& [typed, stored] : cases) {
        dlg.StatTemps->setText(typed);
        EXPECT_EQ(dlg.StatTemps->text(), stored) << typed;
        EXPECT_EQ(Value(OptionsPath(), "Options", "StatTemps"), stored) << typed;
    }
    // setText passes by the validator, which filters only what is typed, so the slot that stores
    // the value has to refuse this text itself.
    dlg.StatTemps->setText("x"); // kept out by the validator in typing; never written
    EXPECT_EQ(Value(OptionsPath(), "Options", "StatTemps"), "4");
}

// Closing compares the sum with 100. For 50, 40 and 20 the sum is 110, so the third phase is cut
// to 10; 20, 60 and 20 are right and stay; with an empty phase the whole set is replaced by 33, 33
// and 34.
TEST_F(OptionsStore, PhasesAreCheckedWhenTheDialogCloses) {
    struct {
        const char *p1, *p2, *p3;
        std::array<std::int32_t, 3> want;
    } const cases[] = {
        {"50", "40", "20", {50, 40, 10}}, {"20", "60", "20", {20, 60, 20}}, {"20", "", "20", {33, 33, 34}}};
    for (const auto& c : cases) {
        TfmOptions dlg;
        dlg.show();
        dlg.Phase1->setText(c.p1);
        dlg.Phase2->setText(c.p2);
        dlg.Phase3->setText(c.p3);
        // Nothing is corrected while the fields are filled one by one, when the sum is wrong for a
        // moment; the run's values are compared only after this call.
        dlg.close();
        EXPECT_EQ(PhaseMarche, c.want) << c.p1 << "/" << c.p2 << "/" << c.p3;
    }
}

TEST_F(OptionsStore, LeavingAPhaseCompletesTheThird) {
    TfmOptions dlg;
    dlg.Phase1->setText("30");
    dlg.Phase2->setText("45");
    // Sent by hand because setText does not emit editingFinished. The third phase becomes what is
    // left of 100: 100 - 30 - 45 = 25.
    emit dlg.Phase2->editingFinished();
    EXPECT_EQ(dlg.Phase3->text(), "25");
    dlg.Phase2->setText("80");
    emit dlg.Phase2->editingFinished();
    // 30 + 80 is already more than 100, so no third phase is possible and the field is emptied
    // rather than given a negative number.
    EXPECT_EQ(dlg.Phase3->text(), "");
}

// NoLigne stands against the line boxes: switching one of them on clears it, and switching it on
// clears them.
TEST_F(OptionsStore, LineCheckBoxesExcludeEachOther) {
    WriteFile(OptionsPath());
    TfmOptions dlg;
    dlg.show();
    dlg.LigneMoy->setChecked(true);
    EXPECT_FALSE(dlg.NoLigne->isChecked());
    dlg.LigneEType->setChecked(true);
    dlg.NoLigne->setChecked(true);
    EXPECT_FALSE(dlg.LigneMoy->isChecked() || dlg.LigneEType->isChecked());
    // The box that was switched off by another one is written too, so the file never keeps both
    // choices.
    EXPECT_EQ(Value(OptionsPath(), "Graphes", "ligneMoy"), "0");
    EXPECT_EQ(Value(OptionsPath(), "Graphes", "Noligne"), "1");
    dlg.Histo_XAuto->setChecked(true);
    EXPECT_FALSE(dlg.Histo_XMin->isEnabled());
    // The step depends on both axes: it can still be edited with only the X axis automatic, and is
    // disabled once the Y axis is automatic as well.
    EXPECT_TRUE(dlg.Histo_Pas->isEnabled());
    dlg.Histo_YAuto->setChecked(true);
    EXPECT_FALSE(dlg.Histo_Pas->isEnabled());
}

TEST_F(OptionsStore, ExpertIsStoredEvenHiddenAndForcedOffForMinor89) {
    WriteFile(OptionsPath(), "[Options]\nExpert=1\n");
    {
        // Starts as true, so that finding it false proves that the layout function was called with
        // the new state.
        bool applied = true;
        OptionsWiring.ApplyExpertLayout = [&](bool on) { applied = on; };
        TfmOptions dlg;
        EXPECT_TRUE(modeExpert);
        dlg.Expert->click(); // dialog hidden
        EXPECT_FALSE(applied);
        EXPECT_EQ(Value(OptionsPath(), "Options", "Expert"), "0");
    }
    // The click above left Expert=0 in the file. Putting it back to true makes sure that expert
    // mode is off below because of the plate type and not because of the stored value.
    testsettings::WriteSetting(ExePath, modeExpert, true);
    OptionsHooks.PlateMinorType = [] { return 89; };
    TfmOptions dlg;
    EXPECT_FALSE(modeExpert);
    EXPECT_TRUE(dlg.Expert->isHidden());
}

TEST_F(OptionsStore, ColoursOfTheFileDriveThePalette) {
    // The file stores colours as decimal numbers: 16777215 is 0xFFFFFF, 65280 is 0x00FF00 and 4660
    // is 0x1234. Each number in a Shape key belongs to one palette entry: 0 background, 22 lines,
    // 24 first iso colour, 36 virtual position.
    WriteFile(OptionsPath(),
              "[Couleurs]\nShape0=16777215\nShape22=255\nShape24=65280\nShape36=4660\nSi0=0\n");
    // Set explicitly because a white background in the file is treated differently under the dark
    // theme, as the next test shows.
    ThemeDark = false;
    TfmOptions dlg;
    EXPECT_EQ(curPalette->Colors[clColorBack], clWhiteColor);
    EXPECT_EQ(curPalette->Colors[clColorLine], 255u);
    EXPECT_EQ(curPalette->Colors[clColorISO1], 65280u);
    EXPECT_EQ(curPalette->Colors[clVirtualPos], 4660u);
    EXPECT_EQ(dlg.swatchColor("Si0"), 0u);
}

TEST_F(OptionsStore, DarkThemeWithAWhiteBackgroundTakesThePrintColours) {
    // Shape0 and Shape21 give black text on white, and their counterparts Si0 and si21 the
    // reverse. Under the dark theme the palette ends up with the second pair, black background and
    // white text. The line colour 128 is not kept either: its swatch shows 65535, which is
    // 0x00FFFF.
    WriteFile(OptionsPath(), "[Couleurs]\nShape0=16777215\nSi0=0\nShape21=0\nsi21=16777215\nshLigne1=128\n");
    ThemeDark = true;
    TfmOptions dlg;
    EXPECT_EQ(curPalette->Colors[clColorBack], clBlackColor);
    EXPECT_EQ(curPalette->Colors[clColorText], clWhiteColor);
    EXPECT_EQ(dlg.swatchColor("shLigne1"), 65535u);
}

TEST_F(OptionsStore, MainSettingsFileKeysOfTheGeneralPage) {
    WriteFile(OptionsPath());
    WriteFile(MainIniPath(), "[Main]\nMesureSystem=1\n");
    TfmOptions dlg;
    // MesureSystem=1 in the main file hides the choice of pressure unit. The box still works when
    // changed by code, as the end of the test does.
    EXPECT_TRUE(dlg.UnitPressure->isHidden());
    dlg.show();
    QString msg;
    // An answer has to be ready before each change that raises the restart message. It also stores
    // the text, which is what the test compares.
    answerMessage(msg);
    dlg.IdxSym->setChecked(true);
    EXPECT_EQ(msg, kMsgRestart);
    EXPECT_EQ(Value(MainIniPath(), "Options", "IdxSym"), "1");
    answerMessage(msg);
    dlg.Link->setChecked(!dlg.Link->isChecked());
    EXPECT_EQ(Value(MainIniPath(), "Options", "Link"), dlg.Link->isChecked() ? "1" : "0");
    // Emptied, and no answer is prepared, because this second change of Link must pass without a
    // message.
    msg.clear();
    dlg.Link->setChecked(!dlg.Link->isChecked()); // the message only once per opening
    EXPECT_TRUE(msg.isEmpty());
    answerMessage(msg);
    dlg.UnitPressure->setCurrentIndex(2);
    // The rule of one message does not extend to this box: its change still brings the restart
    // message after Link has become silent.
    EXPECT_EQ(msg, kMsgRestart);
    EXPECT_EQ(Value(MainIniPath(), "Main", "UnitPressure"), "2");
}

TEST(OptionsSizes, DatabaseSizesAreShownInMoAndGo) {
    // Takes the separator from the program's own locale, so that the expected texts hold with a
    // comma or a point.
    const QString sep = fSettings.decimalPoint();
    struct {
        // The units step by 1000 from a base of 1024 bytes: 2500 times 1024 bytes is shown as 2.5
        // Mo. One step below a million the size is still in Mo and rounds to 1000.0, while 3300000
        // becomes 3.3 Go. Numbers are padded to five characters. The casts to qint64 matter, since
        // 1024 * 3300000 does not fit in a 32-bit int.
        qint64 bytes;
        QString shown;
    } const cases[] = {{1024 * 999, "< 1 mo"},
                       {qint64(1024) * 2500, "  2" + sep + "5 Mo"},
                       {qint64(1024) * 999999, "1000" + sep + "0 Mo"},
                       {qint64(1024) * 3300000, "  3" + sep + "3 Go"}};
    for (const auto& c : cases)
        EXPECT_EQ(TfmOptions::FormatDatabaseSize(c.bytes), c.shown) << c.bytes;
}

TEST_F(OptionsStore, AFileWithoutColourKeysGivesTheColoursOfNoFile) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        ThemeDark = dark;
        // The palette is shared by all dialogs, so it is put back to its initial colours before
        // each of the two dialogs; otherwise the second would find the first one's result already
        // there.
        curPalette->InitColors();
        QFile::remove(OptionsPath());
        { TfmOptions noFile; }
        // A copy, because the palette itself is reset and filled again below.
        const auto expected = curPalette->Colors;
        EXPECT_EQ(expected[clColorBack], dark ? clBlackColor : clWhiteColor);
        // Guards the comparison at the end: two palettes that were equally unreadable, with text
        // in the colour of the background, would otherwise pass.
        EXPECT_NE(expected[clColorText], expected[clColorBack]);

        curPalette->InitColors();
        // The file exists but has no colour section, so each colour key is missing.
        WriteFile(OptionsPath(), "[Options]\nCpei=0\n");
        TfmOptions withFile;
        EXPECT_EQ(curPalette->Colors, expected);
    }
}

TEST_F(OptionsStore, ResetWritesTheDefaultColoursBack) {
    WriteFile(OptionsPath(), "[Couleurs]\nShape22=255\nsi22=255\nshLigne3=1234\n");
    ThemeDark = true;
    TfmOptions dlg;
    // Confirms that the colour of the file was in use, so the check after the reset shows a real
    // change.
    EXPECT_EQ(curPalette->Colors[clColorLine], 255u);
    dlg.ResetColors();
    // A separate palette supplies the expected colours, independent of the one the dialog works
    // on.
    TPalette defaults;
    defaults.InitColors();
    const TIniFile ini(OptionsPath());
    EXPECT_EQ(TColor(ini.ReadInteger("Couleurs", "Shape22", -1)), defaults.Colors[clColorLine]);
    EXPECT_EQ(curPalette->Colors[clColorLine], defaults.Colors[clColorLine]);
    const TColor line = defaults.Colors[clColorLine];
    // The print colour follows from the screen colour: white becomes black, black becomes white,
    // and any other colour is the same on paper.
    const TColor printed = line == clWhiteColor ? clBlackColor : line == clBlackColor ? clWhiteColor : line;
    EXPECT_EQ(TColor(ini.ReadInteger("Couleurs", "si22", -1)), printed);
    EXPECT_EQ(TColor(ini.ReadInteger("Couleurs", "shLigne3", -1)), defaults.Colors[clColorG3]);
    // This key was not in the file at the start, so the reset writes all the defaults checked here
    // and not just the colours that had been changed.
    EXPECT_EQ(TColor(ini.ReadInteger("Couleurs", "Shape36", -1)), defaults.Colors[clVirtualPos]);
}

TEST_F(OptionsStore, PlateTypesHideTheirSettings) {
    WriteFile(OptionsPath(), "[Options]\nCalibratePiedDyn=1\n");
    // Has to be in place before the dialog is made, as the setting is already hidden and off right
    // after construction.
    OptionsHooks.PlateMajorType = [] { return 14; };
    TfmOptions dlg;
    EXPECT_FALSE(dlg.calibratePiedDyn());
    EXPECT_TRUE(dlg.CalibratePiedDyn->isHidden());
    EXPECT_EQ(Value(OptionsPath(), "Options", "CalibratePiedDyn"), "1"); // the file keeps the user's choice
}

// Every control of the general page says what it sets: the resolution buttons stand in a
// titled group, the combo boxes and the averaging time have their captions beside them.
TEST_F(OptionsStore, GeneralPageControlsHaveCaptions) {
    TfmOptions dlg;
    // The cast gives null when the parent is a plain widget, so the assertion tells a group box
    // from any other container.
    auto* resolution = qobject_cast<QGroupBox*>(dlg.Normal->parentWidget());
    ASSERT_NE(resolution, nullptr) << "the resolution buttons stand in a group";
    EXPECT_EQ(resolution->title(), "Résolution des images de pression");
    EXPECT_EQ(dlg.Quad->parentWidget(), resolution);
    EXPECT_EQ(dlg.Oct->parentWidget(), resolution);
    // The label whose buddy a control is, on the control's own row.
    const auto captionOf = [&dlg](QWidget* control) {
        for (QLabel* l : dlg.findChildren<QLabel*>())
            if (l->buddy() == control && l->parentWidget() == control->parentWidget()) return l->text();
        // A control without a caption gives an empty text, which the comparisons below report as a
        // difference.
        return QString();
    };
    EXPECT_EQ(captionOf(dlg.PercentRisk), "Seuil de la carte des risques (%)");
    EXPECT_EQ(captionOf(dlg.cbCompress), "Compression des vidéos");
    EXPECT_EQ(dlg.PercentRisk->accessibleName(), "Seuil de la carte des risques (%)");
    EXPECT_EQ(dlg.cbCompress->accessibleName(), "Compression des vidéos");
    // The averaging time edit sits beside its check box and bears its caption.
    EXPECT_EQ(dlg.StatTemps->parentWidget(), dlg.StatMoy->parentWidget());
    // The edit has no label of its own, so it borrows the text of its check box for assistive
    // tools.
    EXPECT_EQ(dlg.StatTemps->accessibleName(), dlg.StatMoy->text());
    dlg.show();
    // The layout gives the controls their final positions only after the dialog is shown and its
    // events are handled; earlier the geometry would mean nothing.
    QApplication::processEvents();
    // Allows up to 3 pixels between the two centres, since controls of different heights on one
    // row need not line up exactly.
    EXPECT_LT(std::abs(dlg.StatTemps->geometry().center().y() - dlg.StatMoy->geometry().center().y()), 4);
    EXPECT_GT(dlg.StatTemps->geometry().left(), dlg.StatMoy->geometry().left());
    dlg.hide();
}

// A change made in the dialog is heard once through the settings registry, with the
// section and key of the file, by whoever listens (a screen that redraws on it).
TEST_F(OptionsStore, AChangeInTheDialogIsHeardOnceWithItsSectionAndKey) {
    WriteFile(OptionsPath());
    WriteFile(MainIniPath());
    TfmOptions dlg;
    dlg.show();
    // Created after the dialog is made and shown, so the changes announced while it reads the
    // files are not counted.
    QSignalSpy spy(&SettingsRegistry(), &TSettingsRegistry::changed);
    struct {
        const char* what;
        // Each change must move its control to a new state: a button set to the state it already
        // has sends no signal, and the count would be 0.
        std::function<void()> change;
        const char* section;
        const char* key;
    } const cases[] = {
        {"pen width", [&] { dlg.B_PenUp->click(); }, "Graphes", "PenWidth"},
        {"iso figures", [&] { dlg.TextIso->setChecked(!dlg.TextIso->isChecked()); }, "Options", "TextIso"},
        {"resolution", [&] { dlg.Quad->setChecked(true); }, "Options", "DrawMode"},
        {"abscissa", [&] { dlg.rbTps->setChecked(true); }, "Graphes", "AbsTps"},
        {"colour", [&] { dlg.SwatchChosen(dlg.Swatch("Shape24"), 0x445566); }, "Couleurs", "Shape24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spy.clear();
        c.change();
        // Values of the run that follow (the resolution's drawing switches) are heard too.
        int heard = 0;
        // Adds one for each signal with the expected section and key, and passes over the others.
        // A setting stored twice for one change would give 2 and fail.
        for (const QList<QVariant>& args : spy)
            heard += args.at(0).toString() == c.section && args.at(1).toString() == c.key;
        EXPECT_EQ(heard, 1);
    }
}

// The entries the windows read hold what the options dialog's controls show: as the dialog is
// made without "options.ini" and with one, after each change of a control, and after the
// dialog is closed with Escape (which undoes nothing: every change is taken at once).
#include "app/options/options.h"
#include "model/preferences.h"
#include "options_test_util.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace optionstest;

namespace {

// A control, the entry the windows read in its place, and a change the user makes with it.
struct TInStepCase {
    // Shown when a comparison fails, to tell which control is out of step.
    const char* name;
    std::function<QVariant(TfmOptions&)> control; // what the control shows, as the entry holds it
    std::function<QVariant()> entry;
    // Has to move the control to a value other than the one it shows, whatever that is, since
    // ChangeEachAndClose requires a visible difference.
    std::function<void(TfmOptions&)> change;
};

// Reads the entry through Get() so that the QVariant holds a plain bool, the same type as the one
// made from a check box.
QVariant BoolOf(const TSetting<bool>& e) {
    return QVariant(e.Get());
}

// Takes a pointer to member rather than a check box, so a case can be built before any dialog
// exists and serve for several. The entry is captured by reference and must outlive the case. The
// change uses click(), which toggles the box as a user would.
TInStepCase CheckBoxCase(const char* name, QCheckBox* TfmOptions::*box, TSetting<bool>& e) {
    return {name, [box](TfmOptions& d) { return QVariant((d.*box)->isChecked()); },
            [&e] { return BoolOf(e); }, [box](TfmOptions& d) { (d.*box)->click(); }};
}

// The name is copied into a QString held by each of the three lambdas. The chosen colour has to
// differ from the one shown when the change is made, both with the palette's colours and with
// those the options file gives. SwatchChosen is called directly, so no colour dialog opens.
TInStepCase ColourCase(const char* swatch, TColor chosen) {
    const QString name = QString::fromLatin1(swatch);
    return {swatch, [name](TfmOptions& d) { return QVariant(std::int32_t(d.swatchColor(name))); },
            [name] { return QVariant(prefs::Colour(name)->Get()); },
            [name, chosen](TfmOptions& d) { d.SwatchChosen(d.Swatch(name), chosen); }};
}

// Builds the table afresh at each call; nothing in it depends on a dialog. Most changes toggle or
// step from the present state: the radio pairs go to the other button, the user number goes up by
// one (a text that is no number counts as 0 and becomes 1), and the folder gets a 2 at its end.
std::vector<TInStepCase> InStepCases() {
    // The averaging time becomes 3, or x4 when 3 is already shown, so it differs in either case.
    // It is compared as text, which means that the entry has to follow even a text that is not a
    // number. The resolution is compared only as being 8 or not, which is enough because its
    // change always goes to or from that button.
    return {
        {"abscissa", [](TfmOptions& d) { return QVariant(d.rbTps->isChecked() && !d.rbImg->isChecked()); },
         [] { return BoolOf(prefs::AbsTps); },
         [](TfmOptions& d) { (d.rbTps->isChecked() ? d.rbImg : d.rbTps)->click(); }},
        {"pen width", [](TfmOptions& d) { return QVariant(d.lPenWidth->text().toInt()); },
         [] { return QVariant(prefs::PenWidth.Get()); }, [](TfmOptions& d) { d.B_PenUp->click(); }},
        {"resolution", [](TfmOptions& d) { return QVariant(d.resolutionGroup->checkedId() == 8); },
         [] { return QVariant(prefs::DrawMode == 8); },
         [](TfmOptions& d) { (d.Oct->isChecked() ? d.Quad : d.Oct)->click(); }},
        CheckBoxCase("whole image", &TfmOptions::DynGlo, prefs::DynGlo),
        CheckBoxCase("iso figures", &TfmOptions::TextIso, prefs::TextIso),
        CheckBoxCase("iso outlines", &TfmOptions::BordIso, prefs::BordIso),
        CheckBoxCase("CPEI", &TfmOptions::Cpei, prefs::Cpei),
        CheckBoxCase("foot type", &TfmOptions::FootType, prefs::FootType),
        CheckBoxCase("print date", &TfmOptions::PrintDate, prefs::PrintDate),
        CheckBoxCase("preview", &TfmOptions::Preview, prefs::Preview),
        CheckBoxCase("centred", &TfmOptions::AutoCenter, prefs::AutoCenter),
        CheckBoxCase("upright", &TfmOptions::AutoRotate, prefs::AutoRotate),
        CheckBoxCase("per foot", &TfmOptions::CalibratePiedDyn, prefs::CalibratePiedDyn),
        CheckBoxCase("averaged", &TfmOptions::StatMoy, prefs::StatMoy),
        CheckBoxCase("board sleep", &TfmOptions::VeilleWifi, prefs::VeilleWifi),
        CheckBoxCase("user filter", &TfmOptions::cbUserFilter, prefs::UserFilter),
        {"averaging time", [](TfmOptions& d) { return QVariant(d.StatTemps->text()); },
         [] { return QVariant(prefs::StatTemps.Get()); },
         [](TfmOptions& d) { d.StatTemps->setText(d.StatTemps->text() == "3" ? "x4" : "3"); }},
        {"user", [](TfmOptions& d) { return QVariant(d.edUser->text()); },
         [] { return QVariant(prefs::LastUser.Get()); },
         [](TfmOptions& d) { d.edUser->setText(QString::number(d.edUser->text().toInt() + 1)); }},
        {"backup folder", [](TfmOptions& d) { return QVariant(d.SaveDir->text()); },
         [] { return QVariant(prefs::SaveDir.Get()); },
         [](TfmOptions& d) { d.SaveDir->setText(d.SaveDir->text() + "2"); }},
        {"Wi-Fi link", [](TfmOptions& d) { return QVariant(d.rbInterface->currentIndex() == 1); },
         [] { return QVariant(prefs::Interface == 1); },
         [](TfmOptions& d) {
             // Swaps the two choices: 0 becomes 1 and 1 becomes 0.
             const int i = 1 - d.rbInterface->currentIndex();
             d.rbInterface->setCurrentIndex(i);
             // setCurrentIndex does not send activated, which Qt reserves for a choice made by the
             // user.
             emit d.rbInterface->activated(i); // as a choice in the list
         }},
        ColourCase("shLigne1", 0x00C000),
        ColourCase("siLigne1", 0x000000),
        ColourCase("Shape21", 0x808080),
        ColourCase("si21", 0x102030),
        ColourCase("Zone3", 0x123456),
    };
}

class OptionsEntriesInStep : public OptionsEnv {
protected:
    // Compares every pair without stopping at the first difference, so one run names all the
    // controls that are out of step at this moment.
    void ExpectInStep(TfmOptions& dlg, const char* moment) {
        SCOPED_TRACE(moment);
        for (const TInStepCase& c : InStepCases())
            EXPECT_EQ(c.control(dlg), c.entry()) << c.name;
    }
    void ChangeEachAndClose(TfmOptions& dlg) {
        QString message;
        // An answer is prepared only when the main settings file exists; the test that runs
        // without that file sets none up.
        if (QFileInfo::exists(MainIniPath())) answerMessage(message); // the link's restart notice
        for (const TInStepCase& c : InStepCases()) {
            SCOPED_TRACE(c.name);
            const QVariant before = c.control(dlg);
            c.change(dlg);
            // Without this check a change that did nothing would pass, since control and entry
            // would still agree on the old value.
            EXPECT_NE(c.control(dlg), before) << "the change shows";
            EXPECT_EQ(c.control(dlg), c.entry());
        }
        // QDialog turns the Escape key into this same call.
        dlg.reject();
        // Going through all the pairs again also catches a change that put an earlier control out
        // of step.
        ExpectInStep(dlg, "after Escape");
    }
};

} // namespace

// Tells apart two sources of initial values: those the entries hold before any dialog exists and
// those the dialog's controls are designed with. An entry that announces a change while the dialog
// is being made had a different value, and its name ends up in the failure message.
TEST_F(OptionsEntriesInStep, WithoutOptionsFileTheEntriesHoldTheDesignValues) {
    // The entries of "options.ini" as a reader sees them without the dialog.
    for (TSettingBase* e : SettingsRegistry().Entries())
        if (e->File() == TSettingFile::Options) e->Restore();
    QStringList changed;
    // Connected before the dialog is made and cut right after, so the list holds only what its
    // creation announced. The lambda refers to a local list and must not stay connected to the
    // registry, which lives on.
    const QMetaObject::Connection heard = QObject::connect(
        &SettingsRegistry(), &TSettingsRegistry::changed,
        [&changed](const QString& section, const QString& key) { changed << section + "/" + key; });
    TfmOptions dlg;
    QObject::disconnect(heard);
    // Made, the dialog shows them as they were: it changes none (but the colours, whose design
    // is the run's palette, and the backup folder, which is the run's).
    std::vector<const TSettingBase*> theRuns = prefs::Colours();
    // Left out of the comparison along with the colours, because its value depends on the run and
    // not on the design.
    theRuns.push_back(&prefs::SaveDir);
    QStringList differ;
    for (const TSettingBase* e : SettingsRegistry().Entries())
        if (e->File() == TSettingFile::Options && std::ranges::find(theRuns, e) == theRuns.end() &&
            changed.contains(e->Section() + "/" + e->Key()))
            differ << e->Name();
    EXPECT_TRUE(differ.isEmpty()) << "entries whose initial value is not what the dialog shows: "
                                  << differ.join(", ").toStdString();
    // Also proves that the listening worked: with a silent signal the list of differences would be
    // empty for the wrong reason.
    EXPECT_FALSE(changed.isEmpty()) << "the colours of the palette reach their entries";
    dlg.show();
    ChangeEachAndClose(dlg);
    // None of the changes made through the dialog may create the file.
    EXPECT_FALSE(QFileInfo::exists(OptionsPath()));
}

TEST_F(OptionsEntriesInStep, WithAnOptionsFileTheEntriesHoldWhatItSays) {
    WriteFile(MainIniPath(), "[Plate]\nCarte=1\nInterface=1\n");
    // Includes values that are not well formed, such as 12x for the averaging time, to see that
    // control and entry take them the same way. Colours are decimal: 65280 is 0x00FF00 and
    // 16777215 is 0xFFFFFF.
    WriteFile(OptionsPath(), "[Options]\nDynGlo=1\nCpei=0\nFootType=1\nPrintDate=1\nDrawMode=8\n"
                             "StatMoy=1\nStatTemps=12x\nLastUser=7\nSaveDir=/nowhere\nVeilleWifi=1\n"
                             "UserFilter=0\n[Graphes]\nAbsTps=1\nPenWidth=6\n"
                             "[Couleurs]\nshLigne1=255\nZone3=65280\nsi21=16777215\n");
    QString message;
    // Set up before the dialog is made, because the message about /nowhere comes during its
    // construction.
    answerMessage(message); // the backup folder that does not exist
    TfmOptions dlg;
    ExpectInStep(dlg, "made");
    // Agreement alone would also hold if control and entry had both ignored the file, so a few
    // entries are compared with the values written above.
    EXPECT_TRUE(prefs::AbsTps);
    EXPECT_EQ(prefs::PenWidth, 6);
    EXPECT_EQ(prefs::DrawMode, 8);
    EXPECT_EQ(prefs::Colour("Zone3")->Get(), 65280);
    dlg.show();
    ChangeEachAndClose(dlg);
}

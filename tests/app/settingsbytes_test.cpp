// The settings files the options dialog writes, byte for byte: a realistic "vantrid10.ini"
// and "options.ini" (comments, sections and keys in other letter cases, Windows-1252 text,
// Windows line ends) go through a session of changes made with the dialog's controls, and
// the files must come out exactly as tests/data/settings/*-after.ini hold them.
#include "app/options/options.h"
#include "options_test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace optionstest;

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString DataFile(const char* name) {
    return QStringLiteral(VANTRI_TEST_DATA "/settings/") + QString::fromLatin1(name);
}

class SettingsBytes : public OptionsEnv {
protected:
    void SetUp() override {
        OptionsEnv::SetUp();
        WriteFile(MainIniPath(), ReadBytes(DataFile("vantrid10-before.ini")));
        WriteFile(OptionsPath(), ReadBytes(DataFile("options-before.ini")));
        // A posture plate on the acquisition board, with a treadmill.
        OptionsHooks.PlateMinorType = [] { return 17; };
        OptionsHooks.MatrixChoice = [] { return 0; };
        OptionsHooks.BoardChoice = [] { return 1; };
        OptionsHooks.TreadmillOn = [] { return true; };
        platform::SetTodaySource([] { return QDate(2026, 12, 15); }); // a Tuesday: no reminder
    }
};

} // namespace

TEST_F(SettingsBytes, ASessionOfChangesWritesTheSameBytesAsBefore) {
    {
        TfmOptions dlg;
        dlg.show();
        QString msg;
        // General page.
        dlg.AutoRotate->setChecked(false);
        dlg.TextIso->setChecked(true);
        dlg.BordIso->setChecked(true);
        dlg.Quad->setChecked(true);
        dlg.StatTemps->setText("12"); // bounded to 10
        dlg.Phase1->setText("30");
        dlg.Phase2->setText("50");
        dlg.PercentRisk->setCurrentText("60");
        dlg.cbCompress->setCurrentIndex(0);
        dlg.ListSourcesScan->addItems({"Scanner 1", "Scanner 2"});
        dlg.ListSourcesScan->setCurrentIndex(1);
        answerMessage(msg);
        dlg.DarkTheme->setChecked(!dlg.DarkTheme->isChecked());
        answerMessage(msg);
        dlg.IdxSym->setChecked(true);
        answerMessage(msg);
        dlg.Link->setChecked(true);
        answerMessage(msg);
        dlg.UnitPressure->setCurrentIndex(2);
        dlg.Expert->click();
        // Database page.
        dlg.SaveDir->setText("C:\\Sauvegardes\\Cabinet Müller");
        dlg.SaveFreq->setValue(5);
        dlg.cbUserFilter->setChecked(true);
        dlg.edUser->setText("4");
        // Communication page.
        dlg.VeilleWifi->setChecked(!dlg.VeilleWifi->isChecked());
        dlg.JourEntretien->setCurrentIndex(4);
        dlg.eSleepTime->setText("20");
        emit dlg.eSleepTime->editingFinished();
        answerMessage(msg);
        emit dlg.rbInterface->activated(1);
        emit dlg.MultiplePlate->clicked(true);
        // Colour page.
        dlg.ResetColors();
        dlg.SwatchChosen(dlg.Swatch("Shape22"), 0x00AA55);
        dlg.SwatchChosen(dlg.Swatch("siLigne3"), 0x102030);
        // Graph page.
        dlg.sens->setCurrentIndex(1);
        dlg.Histo_XMin->setText("-40");
        dlg.borne2->setText("1.5");
        dlg.rbTps->setChecked(true);
        dlg.B_PenUp->click();
        dlg.LigneMoy->setChecked(true);
        dlg.FFT_YAuto->setChecked(true);
        // Posture page.
        dlg.CG_Taille->setText("60");
        dlg.CF_Pied->setText("42");
        dlg.close();
    }
    EXPECT_EQ(ReadBytes(MainIniPath()), ReadBytes(DataFile("vantrid10-after.ini")));
    EXPECT_EQ(ReadBytes(OptionsPath()), ReadBytes(DataFile("options-after.ini")));
}

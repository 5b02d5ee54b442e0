/*
 * Drives the options dialog through its public widgets: a test prepares ini files in a temporary
 * program folder, installs the hooks it needs, builds a TfmOptions and checks the widgets, the
 * hook calls and the stored values. Files and hooks have to be ready before the dialog, because
 * its constructor and show() already read them. A message box blocks the call that opens it, so
 * its answer is queued before the click or signal. The base fixture empties the hooks and gives a
 * new folder for each test, so no test depends on another.
 */
#include "app/options/options.h"
#include "options_test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace optionstest;

namespace {

// Board() fills in just the two hooks that describe a reachable board. The login and write hooks
// stay empty until a test sets them.
class OptionsCommunication : public OptionsEnv {
protected:
    void SetUp() override {
        // Has to come first: it points ExePath at the temporary folder and empties OptionsHooks,
        // which would wipe hooks installed earlier.
        OptionsEnv::SetUp();
        QDir(home.path()).mkpath("data.sav");
    }
    // A board on the Wi-Fi interface answering with this access point.
    void Board(const QString& name, int channel, bool channelAvailable) {
        OptionsHooks.PlateInitialized = [] { return true; };
        // The values are captured by copy because the hook runs long after Board() has returned
        // and its parameters are gone.
        OptionsHooks.ReadParamWifi = [=](TOptionsWifiParams& p) {
            p.name = name;
            p.channel = channel;
            p.channelAvailable = channelAvailable;
            return true;
        };
    }
};

} // namespace

// The root keeps its trailing underscore, so root and number joined give the name back. An
// underscore followed by a digit is not enough for a split: "a_1" stays whole with an empty
// number.
TEST(OptionsWifiName, AccessPointNamesSplitIntoRootAndNumber) {
    struct {
        const char *name, *root, *number;
    } const cases[] = {{"plate_svr_12", "plate_svr_", "12"},
                       {"plate_svr_3", "plate_svr_", "3"},
                       {"plate_svr", "plate_svr", ""},
                       {"a_1", "a_1", ""},
                       {"abcd", "abcd", ""}};
    for (const auto& c : cases) {
        QString root, number;
        TfmOptions::SplitServerName(c.name, root, number);
        EXPECT_EQ(root, c.root) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

TEST_F(OptionsCommunication, RecupParamWifiShowsTheBoardsNameAndChannel) {
    WriteFile(MainIniPath(), "[Plate]\nCarte=1\n");
    // Present but empty: veilleWifi() below depends on the file existing, not on a key in it.
    WriteFile(OptionsPath());
    Board("plate_svr_12", 6, true);
    TfmOptions dlg;
    EXPECT_NE(dlg.eSVR_NUM->text(), "12") << "read from the board when the dialog first shows";
    dlg.show();
    EXPECT_TRUE(dlg.boardPanelVisible());
    EXPECT_EQ(dlg.lRacineSvr->text(), "plate_svr_");
    EXPECT_EQ(dlg.eSVR_NUM->text(), "12");
    EXPECT_FALSE(dlg.P_Canal->isHidden());
    EXPECT_EQ(dlg.CanalWifi->currentText(), "6");
    EXPECT_TRUE(dlg.veilleWifi()); // default of an existing file with a board
}

TEST_F(OptionsCommunication, ValidatingTheWifiNameStartsTheToolWithItsArguments) {
    // The program folder has a blank in its name: the arguments reach the tool unsplit.
    ExePath = home.path() + "/App Folder/";
    QDir().mkpath(ExePath);
    // ExePath has moved since SetUp, so the folder made there lies elsewhere and this one needs
    // its own.
    QDir(ExePath).mkpath("data.sav");
    WriteFile(MainIniPath(), "[Plate]\nCarte=1\n");
    const QString record = home.path() + "/args.txt";
    const QString tool = home.path() + "/fake tool.sh";
    // The script writes one argument per line, so a path broken at its blank would give more than
    // the two expected lines.
    WriteFile(tool,
              ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n").toUtf8());
    // A file written through QFile is not executable by default, and the script could not be
    // started without this permission.
    QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner);
    TfmOptions::WifiToolPath = tool;
    Board("plate_svr_12", 3, true);
    QString sentName;
    int sentChannel = 0;
    OptionsHooks.AdminLogin = [] { return true; };
    // Returning 1 reports a successful write; the next test returns 0 and gets the failure message
    // instead.
    OptionsHooks.ChangeParamWifi = [&](const QString& name, int channel) {
        sentName = name, sentChannel = channel;
        return 1;
    };
    TfmOptions dlg; // without "options.ini", the board's name is shown all the same
    dlg.show();
    EXPECT_EQ(dlg.lRacineSvr->text(), "plate_svr_");
    dlg.eSVR_NUM->setText("2");
    // Index 10 has to reach the board as channel 11, one more than the position in the list.
    dlg.CanalWifi->setCurrentIndex(10);
    QString msg;
    answerMessage(msg);
    dlg.B_ValidParamWifi->click();
    EXPECT_EQ(sentName, "plate_svr_2");
    EXPECT_EQ(sentChannel, 11);
    EXPECT_EQ(msg, "Veuillez redémarrer la plate-forme afin que les modifications soient prises en compte.");
    // The tool is a separate process and may still be running when click() returns. The size is
    // polled rather than the existence, because the shell creates the file before the loop prints
    // its first line.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 5000);
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"profile=plate_svr_2", "path=" + ExePath}));
    // A Windows path keeps its backslashes, the final one included, and gets no quotes.
    EXPECT_EQ(TfmOptions::WifiToolArguments("plate_svr_2", "C:\\App\\"),
              (QStringList{"profile=plate_svr_2", "path=C:\\App\\"}));
}

// The first pass refuses the login, so nothing is written. The second accepts it but the write
// fails. Both must bring back the board's own number and leave the tool unstarted.
TEST_F(OptionsCommunication, RefusedLoginOrFailedWriteStartsNothingAndShowsTheBoardAgain) {
    WriteFile(MainIniPath(), "[Plate]\nCarte=1\n");
    const QString record = home.path() + "/args.txt";
    const QString tool = home.path() + "/tool.sh";
    WriteFile(tool, ("#!/bin/sh\necho started > '" + record + "'\n").toUtf8());
    QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner);
    TfmOptions::WifiToolPath = tool;
    Board("plate_svr_12", 3, true);
    int writes = 0;
    // The comma expression counts the call and then returns 0, the failure result.
    OptionsHooks.ChangeParamWifi = [&](const QString&, int) { return ++writes, 0; };
    TfmOptions dlg;
    dlg.show();
    for (bool login : {false, true}) {
        SCOPED_TRACE(login);
        OptionsHooks.AdminLogin = [login] { return login; };
        dlg.eSVR_NUM->setText("7");
        QString msg;
        // A refused login opens no box. An answer queued for it would fail the test after 200
        // tries 10 ms apart, about 2 seconds.
        if (login) answerMessage(msg);
        dlg.B_ValidParamWifi->click();
        EXPECT_EQ(msg, login ? "Echec... " : "");
        EXPECT_EQ(dlg.eSVR_NUM->text(), "12");
    }
    EXPECT_EQ(writes, 1);
    // Gives a tool started by mistake time to leave its record before the absence is checked.
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(record));
}

TEST_F(OptionsCommunication, InterfaceAndMultiplePlateWriteThePlateSection) {
    WriteFile(MainIniPath(), "[Plate]\nCarte=-1\n");
    OptionsHooks.MatrixChoice = [] { return 0; };
    OptionsHooks.BoardChoice = [] { return 1; };
    TfmOptions dlg;
    dlg.show();
    EXPECT_FALSE(dlg.MultiplePlate->isHidden());
    QString msg;
    answerMessage(msg);
    // Qt sends activated() for a choice made by the user, not for setCurrentIndex(), so the signal
    // is emitted by hand on the next line.
    dlg.rbInterface->setCurrentIndex(1);
    emit dlg.rbInterface->activated(1);
    EXPECT_EQ(msg, kMsgRestart);
    EXPECT_EQ(Value(MainIniPath(), "Plate", "Interface"), "1");
    EXPECT_EQ(Value(MainIniPath(), "Plate", "Carte"), "1");
    EXPECT_EQ(Value(MainIniPath(), "Plate", "Code"), "19");
    EXPECT_FALSE(dlg.MultiplePlate->isEnabled());

    // The interface choice has just disabled this button, and click() does nothing on a disabled
    // one.
    dlg.MultiplePlate->setEnabled(true);
    dlg.MultiplePlate->click(); // a configured board is detected again at the next start
    EXPECT_EQ(Value(MainIniPath(), "Plate", "Multiple"), "1");
    EXPECT_EQ(Value(MainIniPath(), "Plate", "Carte"), "-1");
    EXPECT_FALSE(dlg.rbInterface->isEnabled());
}

TEST_F(OptionsCommunication, SleepDelayIsAtLeastOneMinute) {
    WriteFile(MainIniPath(), "[wifi]\nsleep_time=3\n");
    int interval = -1;
    OptionsHooks.SetSleepTimerInterval = [&](int ms) { interval = ms; };
    prefs::SleepTime = 7; // the run's delay, as the platform set-up read it at the start
    TfmOptions dlg;
    EXPECT_EQ(dlg.eSleepTime->text(), "7") << "the run's delay, not the file read again";
    EXPECT_EQ(prefs::SleepTime, 7);
    // Values below one minute are raised to 1, so "-4" gives an interval of 60000 ms, while "15"
    // gives 900000 ms.
    const std::pair<const char*, int> cases[] = {{"15", 15}, {"0", 1}, {"-4", 1}};
    for (const auto& [typed, minutes] : cases) {
        dlg.eSleepTime->setText(typed);
        // setText() does not send editingFinished(), which is what stores the value.
        emit dlg.eSleepTime->editingFinished();
        EXPECT_EQ(prefs::SleepTime, minutes) << typed;
        EXPECT_EQ(interval, minutes * 60000) << typed;
        EXPECT_EQ(Value(MainIniPath(), "wifi", "sleep_time"), QString::number(minutes)) << typed;
    }
    QString msg;
    answerMessage(msg);
    // Text that is no number is reported and dropped: the 1 left by the last case of the loop
    // stays in the preference and in the file.
    dlg.eSleepTime->setText("x");
    emit dlg.eSleepTime->editingFinished();
    EXPECT_FALSE(msg.isEmpty());
    EXPECT_EQ(prefs::SleepTime, 1);
    EXPECT_EQ(Value(MainIniPath(), "wifi", "sleep_time"), "1");
}

TEST_F(OptionsCommunication, SleepCommandReportsABoardThatDoesNotAnswer) {
    WriteFile(MainIniPath(), "[Plate]\nCarte=1\n");
    int sent = 0, result = -2;
    OptionsHooks.PlateInitialized = [] { return true; };
    // `result` is captured by reference, so changing it to 2 below alters the second answer
    // without a new hook.
    OptionsHooks.BoardSleep = [&] { return ++sent, result; };
    TfmOptions dlg;
    QString msg;
    answerMessage(msg);
    dlg.B_Veille->click();
    EXPECT_EQ(msg, "La plateforme ne répond pas. Enlever la batterie");
    result = 2;
    dlg.B_Veille->click(); // no message: nothing to answer
    EXPECT_EQ(sent, 2);
}

TEST_F(OptionsCommunication, TreadmillReminderOnItsDay) {
    WriteFile(OptionsPath(), "[Options]\nEntretienTapis=1\nJourEntretien=1\n");
    OptionsHooks.TreadmillOn = [] { return true; };
    // 14 December 2026 is a Monday, day 1 in Qt's numbering as in JourEntretien=1; the 13th is a
    // Sunday. The panel shows on both days, the message on the Monday alone.
    for (auto [day, shown] : {std::pair{QDate(2026, 12, 14), true}, std::pair{QDate(2026, 12, 13), false}}) {
        platform::SetTodaySource([day = day] { return day; });
        QString msg;
        // The reminder opens while the dialog is being constructed, so its answer is queued before
        // the declaration below.
        if (shown) answerMessage(msg);
        TfmOptions dlg;
        EXPECT_EQ(msg, shown ? "Le tapis doit être lubrifié toutes les semaines" : "");
        EXPECT_TRUE(dlg.treadmillPanelVisible());
    }
}

TEST_F(OptionsCommunication, KeyYOnTheCommunicationPageTogglesAcqPossible) {
    WriteFile(OptionsPath(), "[Options]\nAcqPossible=1\n");
    TfmOptions dlg;
    EXPECT_FALSE(dlg.AcqPossible->isHidden());
    dlg.show();
    dlg.PC_Page->setCurrentIndex(0);
    QTest::keyClick(&dlg, Qt::Key_Y);
    EXPECT_FALSE(dlg.AcqPossible->isHidden()); // other pages ignore it
    dlg.PC_Page->setCurrentIndex(2);
    QTest::keyClick(&dlg, Qt::Key_Y);
    EXPECT_TRUE(dlg.AcqPossible->isHidden());
    EXPECT_FALSE(dlg.acqPossible());
    // The switch is stored at the key press, without closing the dialog.
    EXPECT_EQ(Value(OptionsPath(), "Options", "AcqPossible"), "0");
    QTest::keyClick(&dlg, Qt::Key_Y);
    EXPECT_FALSE(dlg.AcqPossible->isHidden());
}

TEST_F(OptionsCommunication, PosturePlateSettingsForMinors17And67) {
    WriteFile(MainIniPath(),
              "[Posturo]\nCG_Taille=57\n[PlatePosturo]\nCCalibration0=3000\nCCalibration2=2500\n"
              "DeltaPoids=4\n");
    // Minor 12 stands for the other plates: it keeps the default of 55 although the file says 57,
    // and leaves deltaPoids alone.
    for (int minor : {17, 67, 12}) {
        SCOPED_TRACE(minor);
        // The dialog overwrites this global with the 4 of the file, so each pass starts again from
        // 2.
        deltaPoids = 2;
        OptionsHooks.PlateMinorType = [minor] { return minor; };
        TfmOptions dlg;
        const bool posturo = minor != 12;
        EXPECT_EQ(dlg.PC_Page->isTabVisible(5), posturo);
        EXPECT_EQ(!dlg.P_Posturo->isHidden(), minor == 67);
        EXPECT_EQ(!dlg.P_Dravel->isHidden(), posturo);
        EXPECT_EQ(dlg.CG_Taille->text(), posturo ? "57" : "55");
        EXPECT_EQ(dlg.CF_Pied->text(), "40");
        EXPECT_EQ(deltaPoids, posturo ? 4 : 2);
        if (posturo) {
            // The 3000 of the file is shown as 3 and the 2500 as 2, without its half. The 1
            // matches neither value and is the default.
            EXPECT_EQ(dlg.eCoefG->text(), "3");
            EXPECT_EQ(dlg.eCoefC->text(), "2");
            EXPECT_EQ(dlg.eCoefD->text(), "1");
        }
    }
    // Edited values go back where they are read from.
    OptionsHooks.PlateMinorType = [] { return 17; };
    {
        // The inner block destroys this dialog before the next is built, so the 25 cannot come
        // from a widget still alive.
        TfmOptions dlg;
        dlg.show();
        dlg.Axe_Pied->setText("25");
        dlg.hide();
    }
    TfmOptions again;
    EXPECT_EQ(again.Axe_Pied->text(), "25");
}

// While the stimulation values are being edited, changing page and closing are both refused with
// the same message. B_OK ends the editing and frees the dialog.
TEST_F(OptionsCommunication, StimulationEditingHoldsThePageAndTheDialog) {
    OptionsHooks.PlateMinorType = [] { return 67; };
    TfmOptions dlg;
    dlg.show();
    dlg.PC_Page->setCurrentIndex(5);
    dlg.B_Modif->click();
    EXPECT_TRUE(dlg.eStimu[0]->isEnabled());
    QString msg;
    answerMessage(msg);
    dlg.PC_Page->setCurrentIndex(0);
    EXPECT_EQ(msg, kMsgEditMode);
    EXPECT_EQ(dlg.PC_Page->currentIndex(), 5);
    // Without this the second check could pass on the text left by the first message.
    msg.clear();
    answerMessage(msg);
    dlg.close();
    EXPECT_EQ(msg, kMsgEditMode);
    EXPECT_TRUE(dlg.isVisible());
    dlg.B_OK->click();
    EXPECT_FALSE(dlg.eStimu[0]->isEnabled());
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(OptionsCommunication, ScannerSourceIsKeptEvenWithoutSettingsFile) {
    TfmOptions dlg;
    dlg.ListSourcesScan->addItems({"A", "B", "C"});
    // Filling an empty combo box already selects index 0, so the choice of index 2 has to replace
    // whatever that stored.
    dlg.ListSourcesScan->setCurrentIndex(2);
    EXPECT_EQ(Value(MainIniPath(), "Scan", "SourceIndex"), "2");
}

// The program as it starts: the simulated board chosen in the settings, the windows created
// by the start-up, a patient, "Nouveau" and "Acquisition" on the acquisition page, and the
// static measurement found in the measurement browser.
#include "acquisition/acq_fixture.h"
#include "acquisition/paramacq.h"
#include "app/options/options.h"
#include "app/records/practice.h"
#include "app/shell/formwiring.h"
#include "app/shell/login.h"
#include "compare/comparepage.h"
#include "compare/composerpage.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "results/openmeasurement.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

TEST_F(Program, StaticMeasurementOfTheSimulatedBoardReachesTheBrowser) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized) << "initialised by the splash";
    TfmVantriMain* main = fmVantriMain;
    ASSERT_TRUE(fmAcqui);
    EXPECT_EQ(main->Page(kPageAcquisition), fmAcqui);
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) { answer(true); };

    // A patient, then the acquisition page in expert mode.
    AddPatient("LEGRAND", "Paul");
    modeExpert = true;
    main->ChargePageControl(kPageAcquisition);
    ASSERT_TRUE(fmAcqui->B_New->isEnabled());
    fmAcqui->B_New->click();
    ASSERT_TRUE(fmType->isVisible());
    fmType->B_Stat->click();
    ASSERT_TRUE(fmAcqui->Measuring());
    EXPECT_FALSE(main->SV->isEnabled()) << "busy while measuring";
    EXPECT_TRUE(ShellEditInProgress());
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2; }));
    fmAcqui->B_Acqui->click();
    ASSERT_TRUE(WaitFor([] { return !fmAcqui->Measuring(); }));
    EXPECT_TRUE(main->SV->isEnabled());
    ASSERT_TRUE(fmAcqui->LastStored.isValid());

    // The analysis page was asked for and the loader holds the new measurement.
    EXPECT_EQ(main->Pages->currentIndex(), kPageAnalyse);
    ASSERT_TRUE(OpenMeasurement().Static() && OpenMeasurement().Static()->sample);
    EXPECT_EQ(fmLoad->Analyse.CurIdMes.isValid() ? fmLoad->Analyse.CurIdMes : F_Data->tMes->KeyValue(),
              fmAcqui->LastStored);
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "S");
    EXPECT_EQ(F_Data->tMes->AsInteger("ID_PLA"), 1515);
    EXPECT_EQ(F_Data->tExa->FieldByName("DATE_EXA").toDate(), QDate::currentDate());
    // The browser's measurement grid lists it.
    ASSERT_TRUE(fmLoad->dbgMesure->model());
    EXPECT_EQ(fmLoad->dbgMesure->model()->rowCount(), 1);
}

// A dynamic capture as a user makes it: every question of the page is the program's own box,
// answered by a click on its Ok button. What an answer starts (the capture of a foot, the
// next question, the save) runs after the box's click has returned, once the box is gone.
// The main window's title names the platform: the one chosen while no measurement shows, the
// one that took the measurement on the analysis page, whichever was chosen last.
TEST_F(Program, TheTitleNamesTheMeasurementsOwnPlatform) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const auto endsWith = [](const QString& name) {
        return fmVantriMain->windowTitle().endsWith(QStringLiteral(" \u2014 ") + name);
    };
    EXPECT_TRUE(endsWith("Cadeno")) << fmVantriMain->windowTitle().toStdString();
    ASSERT_TRUE(CaptureStatic().isValid());
    // The walkway under the treadmill chosen in the platform dialog from the menu.
    acqtest::WhenShown<TfmConfigPlate>(fmConfigPlate, [](TfmConfigPlate* d) {
        acqtest::Choose(d->rgCarte, CARTE_MARVEX);
        acqtest::Choose(d->rgMatrice, 2);
        QTest::mouseClick(d->B_Init, Qt::LeftButton);
    });
    acqtest::MessageCatcher boxes; // "Opération réussie..."
    fmVantriMain->MenuAction(QStringLiteral("mnuPlate"))->trigger();
    ASSERT_TRUE(ActivePlate && ActivePlate->typePF == 1482);
    fmVantriMain->ChargePageControl(kPagePatient);
    EXPECT_TRUE(endsWith("Tapis")) << fmVantriMain->windowTitle().toStdString();
    fmVantriMain->ChargePageControl(kPageAnalyse);
    EXPECT_TRUE(fmVantriMain->windowTitle().contains("LEGRAND Paul"));
    EXPECT_TRUE(endsWith("Cadeno")) << "the static's own plate: "
                                    << fmVantriMain->windowTitle().toStdString();
    // Other windows' titles are their own.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), "Tapis");
}

TEST_F(Program, DynamicCaptureAnsweredThroughThePromptsButtons) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    ASSERT_TRUE(fmAcqui && fmParamAcq && fmType);

    AddPatient("DUPRÉ", "Léa");
    const QString correct = QStringLiteral("L'acquisition est-elle correcte ?");
    ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered([&](const QString& question) {
        // The click returned before anything the answer starts: no capture ran inside it,
        // so no later question is open yet.
        if (question.startsWith(QStringLiteral("Attente"))) {
            EXPECT_EQ(OpenBox(correct), nullptr)
                << "the capture ran inside the click on " << question.toStdString();
        } else {
            EXPECT_EQ(OpenBox(QStringLiteral("Attente pied droit")), nullptr);
        }
    }));
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "D");
    ASSERT_TRUE(OpenMeasurement().Dynamic());
    EXPECT_GT(OpenMeasurement().Dynamic()->SampleLeft.Count(), 0);
    EXPECT_GT(OpenMeasurement().Dynamic()->SampleRight.Count(), 0);
}

// The Wi-Fi tool is looked for beside the program, not in the program folder (the user's data
// folder by default); when it cannot be started the user is told so, never that all went well.
TEST_F(Program, AWifiToolThatCannotStartIsReportedAsAFailure) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    ASSERT_NE(fmOptions, nullptr);
    ASSERT_NE(fmLogin, nullptr);
    const QString tool = TfmOptions::DefaultWifiToolPath();
    EXPECT_EQ(QFileInfo(tool).absolutePath(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
    EXPECT_NE(QFileInfo(tool).absolutePath(), QDir(ExePath).absolutePath());
    ASSERT_FALSE(QFileInfo::exists(tool)) << "nothing installs the tool beside the test program";

    // The administrator's login of a new database (empty password), then the messages.
    QStringList boxes;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w == fmLogin) {
            fmLogin->B_OK->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            box->accept();
        }
    });
    answer.start();
    fmOptions->eSVR_NUM->setText("4");
    fmOptions->B_ValidParamWifi->click();
    answer.stop();
    EXPECT_EQ(boxes, QStringList{TfmOptions::WifiToolFailedText(tool)});
    EXPECT_TRUE(boxes.value(0).startsWith("Echec... "));
}

// The composed page as the program prints it: the practice's identity entered in "Cabinet
// médical" heads the page, and a "Patient" notes cell prints the patient's note.
TEST_F(Program, TheComposedPageHeadsWithThePracticeAndPrintsThePatientsNote) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The practice's identity, entered in its window.
    QAction* cabinet = fmVantriMain->MenuAction(QStringLiteral("mnuCabinet"));
    ASSERT_TRUE(cabinet && cabinet->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        auto* d = qobject_cast<TfmCab*>(QApplication::activeModalWidget());
        if (!d) return;
        shown = true;
        d->T_NOM->setPlainText(QStringLiteral("Cabinet Podologique du Marché"));
        d->T_Adresse->setPlainText(QStringLiteral("12 rue des Lilas 75011 Paris"));
        d->T_Tel->setText(QStringLiteral("01 02 03 04 05"));
        d->btClose->click();
    });
    cabinet->trigger();
    ASSERT_TRUE(shown);
    // A patient with a note and a static measurement, opened in the analysis and so compared.
    const QVariant key = CaptureStatic();
    ASSERT_TRUE(key.isValid());
    F_Data->tPat->Edit();
    F_Data->tPat->SetField("NOTE", "Diabète de type 2, semelles depuis 2024");
    F_Data->tPat->Post();
    fmVantriMain->ChargePageControl(kPageCompare);
    ASSERT_TRUE(fmCompare);
    fmVantriMain->ChargePageControl(kPageRapport);
    ASSERT_TRUE(fmRapport);
    ASSERT_FALSE(fmRapport->Composer.lstMes.empty());
    fmRapport->SelectVignette(0);
    emit fmRapport->TVGlob->itemDoubleClicked(fmRapport->GlobalItem(tpNotePat), 0);
    ASSERT_EQ(fmRapport->Composer.lstCadre[0].PrintType, tpNotePat);
    QTemporaryDir prints;
    const std::vector<QString> files = PrintedBy(fmRapport->B_Print, prints.path());
    ASSERT_EQ(files.size(), 1u);
    const QString flat = pdftest::Text(files.front()).simplified();
    for (const char* s : {"Cabinet Podologique du Marché", "12 rue des Lilas 75011 Paris", "01 02 03 04 05",
                          "LEGRAND Paul", "Diabète de type 2, semelles depuis 2024"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(s))) << s << "\n" << flat.toStdString();
}

} // namespace

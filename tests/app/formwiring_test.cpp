// The record windows created and wired together as the start-up does, on a real database:
// a new patient chains into a new examination, the examination page hosts the clinical,
// documents and FPI pages, FPI editing holds the tabs, the browser opens from the patient
// page and a patient change gives a new FPI sheet.
#include "app/shell/formwiring.h"

#include "app/shell/application.h"

#include "app/dialogs/messages.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/records/clinical.h"
#include "app/records/docs.h"
#include "app/records/examen.h"
#include "app/records/fpi.h"
#include "app/records/loadmesure.h"
#include "app/records/mailing.h"
#include "app/records/patient.h"
#include "app/records/practice.h"
#include "app/records/stats.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "common/settings_files.h"
#include "loadmesure_util.h"
#include "mainwindow_fixture.h"
#include "model/acquisition.h"
#include "model/inifile.h"
#include "model/settings.h"
#include "program/recordsports.h"
#include "records_testutil.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Creates the record windows inside a plain host widget, without the main window. Requests to
// change the page or to lock the navigation are only written down in pages and navigation, so a
// test can check what the windows asked for.
class FormWiring : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        host = std::make_unique<QWidget>();
        TRecordNavigation nav;
        nav.ShowPage = [this](int page) { pages.push_back(page); };
        nav.SetNavigationEnabled = [this](bool on) { navigation.push_back(on); };
        WireRecordScreenPorts();
        CreateRecordForms(host.get(), OpenMeasurement(), nav);
        host->show();
    }
    void TearDown() override {
        // The windows are freed before their host, and the database closes last, when no window is
        // left that could still read from it.
        FreeRecordForms();
        host.reset();
        RecordsPorts = TRecordsPorts{};
        RecordsFixture::TearDown();
    }
    // The new patient becomes the current one. The tests rely on this: examination and FPI rows
    // added next carry no patient key of their own and belong to this patient.
    QVariant AddPatient(const QString& nom) {
        return AddRow(*data->tPat,
                      {{"NOM", nom}, {"PRENOM", "Jean"}, {"BIRTHDT", QDate(1961, 3, 5)}, {"POIDS", 70}});
    }
    std::unique_ptr<QWidget> host;
    std::vector<int> pages;
    std::vector<bool> navigation;
};

TEST_F(FormWiring, NewPatientChainsIntoANewExaminationWithItsClinicalGroups) {
    QTest::mouseClick(fmPatient->B_New, Qt::LeftButton);
    QTest::keyClicks(fmPatient->T_Nom, "D'ALEMBERT");
    QTest::keyClicks(fmPatient->T_Prenom, "Jean");
    // The digits are typed without separators from the first position, day, month, year: 05031961
    // is 5 March 1961.
    fmPatient->T_BirthDT->setCursorPosition(0);
    QTest::keyClicks(fmPatient->T_BirthDT, "05031961");
    QTest::keyClicks(fmPatient->T_Poids, "70");
    EXPECT_TRUE(RecordEditInProgress());
    QTest::mouseClick(fmPatient->B_OK, Qt::LeftButton);

    ASSERT_EQ(Count("PATIENT"), 1);
    // Exactly one page change was asked for. The host only records it, so the examination page is
    // working here without having been brought to the front.
    EXPECT_EQ(pages, std::vector<int>{kPageExamen});
    // The examination page is editing its new examination, navigation off, clinical groups on.
    ASSERT_TRUE(fmExamen->B_OK->isEnabled());
    EXPECT_TRUE(fmExamen->ModeNew);
    // The last recorded value is the state now in force. Ok on the patient page does not free the
    // navigation, since the new examination is being edited at once.
    EXPECT_FALSE(navigation.back());
    EXPECT_TRUE(fmClinicalExam->gbClinical->isEnabled());
    EXPECT_TRUE(RecordEditInProgress());

    QTest::mouseClick(fmExamen->B_OK, Qt::LeftButton);
    EXPECT_EQ(Count("EXAMEN", "FK_PAT = ?", {data->tPat->KeyValue()}), 1);
    EXPECT_EQ(Count("BILAN"), 1);
    // Only now, with the examination stored, does the chain end and everything is released
    // together: navigation, clinical groups and the edit state.
    EXPECT_TRUE(navigation.back());
    EXPECT_FALSE(fmClinicalExam->gbClinical->isEnabled());
    EXPECT_FALSE(RecordEditInProgress());
}

TEST_F(FormWiring, ExaminationPageHostsClinicalDocumentsFpiAndHistoryPages) {
    EXPECT_TRUE(fmExamen->TS_Exa->isAncestorOf(fmClinicalExam->gbClinical));
    EXPECT_TRUE(fmExamen->TS_Docs->isAncestorOf(fmLoadDocs));
    EXPECT_TRUE(fmExamen->TS_FPI->isAncestorOf(fmFPI));
    EXPECT_TRUE(fmExamen->TS_Hist->isAncestorOf(fmHist));
    // The history page must be the first item in the layout of its tab, not just somewhere in it.
    EXPECT_EQ(fmExamen->TS_Hist->layout()->indexOf(fmHist), 0);
    EXPECT_TRUE(fmExamen->TS_Exa->layout()->indexOf(fmClinicalExam) >= 0);

    // Attaching a document marks the documents tab.
    AddPatient("DURAND");
    AddRow(*data->tExa, {{"DATE_EXA", QDate::currentDate()}});
    AttachPath = tmp.filePath("docs") + "/";
    ASSERT_TRUE(QDir().mkpath(AttachPath));
    QFile f(AttachPath + "report.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pdf");
    // Closed before it is attached, so that the content has left the buffer.
    f.close();
    EXPECT_EQ(fmExamen->pcExamen->tabText(1), "Documents liés");
    EXPECT_EQ(fmLoadDocs->AttacheDoc("report.pdf"), 1);
    // The documents page does not know the tab it sits in. It sends out its caption, and the
    // wiring puts it on the tab of the examination page.
    EXPECT_EQ(fmExamen->pcExamen->tabText(1), "Documents liés*");
}

// The examination itself is not being edited here. The test shows that an edit in the hosted FPI
// page is enough to lock the tabs around it and the navigation.
TEST_F(FormWiring, FpiEditingHoldsTheExaminationTabsAndTheNavigation) {
    AddPatient("DURAND");
    fmExamen->pcExamen->setCurrentIndex(2);
    QTest::mouseClick(fmFPI->B_Modif, Qt::LeftButton);
    EXPECT_FALSE(navigation.back());

    fmExamen->pcExamen->setCurrentIndex(0);
    // The change to tab 0 is refused and the page stays on the tab whose sheet is being edited.
    EXPECT_EQ(fmExamen->pcExamen->currentIndex(), 2);
    EXPECT_TRUE(modals.texts.contains(kMsgEditMode));

    QTest::mouseClick(fmFPI->B_Cancel, Qt::LeftButton);
    EXPECT_TRUE(navigation.back());
    fmExamen->pcExamen->setCurrentIndex(0);
    EXPECT_EQ(fmExamen->pcExamen->currentIndex(), 0);
}

TEST_F(FormWiring, PatientPageOpensTheMeasurementBrowser) {
    AddPatient("DURAND");
    bool opened = false;
    modals.Expect([&](QWidget* w) {
        // Compares with the global pointer, so the window has to be the browser created by the
        // wiring and not a new one.
        opened = w == fmLoad;
        static_cast<QDialog*>(w)->done(mrCancel);
    });
    QTest::mouseClick(fmPatient->B_Load, Qt::LeftButton);
    EXPECT_TRUE(opened);
    // B_Load is a button that stays down while the browser is open and must come up again when it
    // closes, also on Cancel.
    EXPECT_FALSE(fmPatient->B_Load->isChecked());
}

TEST_F(FormWiring, BrowserDeletesThroughThePatientPage) {
    AddPatient("DURAND");
    modals.Confirm(true);
    // The browser has no deletion of its own: its hook leads to the patient page, which asks
    // first. The answer is therefore queued before the call.
    fmLoad->RecordHooks.DeletePatient();
    EXPECT_EQ(Count("PATIENT"), 0);
}

// The sheet is not refilled when the patient changes; it is replaced by a new window, and the
// global pointer moves on to that one. Code that keeps a TfmFPI pointer across a patient change
// would hold a freed window.
TEST_F(FormWiring, PatientChangeGivesANewFpiSheetOfThatPatient) {
    AddPatient("DURAND");
    AddRow(*data->tFPI, {{"PARAMG_1", 2}, {"DATE_FPI", QDate(2024, 1, 2)}});
    AddRow(*data->tFPI, {{"PARAMG_1", 1}, {"DATE_FPI", QDate(2025, 1, 2)}});
    // Adding MARTIN makes this patient current, so locating DURAND below is a real change of
    // patient.
    const QVariant second = AddPatient("MARTIN");

    fmExamen->pcExamen->setCurrentIndex(2);
    QPointer<TfmFPI> before = fmFPI;
    ASSERT_TRUE(data->tPat->Locate("NOM", "DURAND"));
    // Gives a deletion that was put off to the event loop the chance to run before the old sheet
    // is checked.
    QApplication::processEvents();
    EXPECT_TRUE(before.isNull());
    ASSERT_NE(fmFPI, nullptr);
    EXPECT_TRUE(fmExamen->TS_FPI->isAncestorOf(fmFPI));
    EXPECT_TRUE(fmFPI->isVisible());
    EXPECT_EQ(fmFPI->Assessments(), 2);
    // Row 1, column 2 holds the first score of the left foot in the earliest assessment: the value
    // 2 stored for 2024, not the 1 of 2025.
    EXPECT_EQ(fmFPI->sgRes->item(1, 2)->text(), "2");
    // One sheet only, so the old one was not left hidden in the tab.
    EXPECT_EQ(fmExamen->TS_FPI->findChildren<TfmFPI*>().size(), 1);

    ASSERT_TRUE(data->tPat->Locate(data->tPat->Def().key, second));
    // A patient without any stored assessment still gets one, and it is blank.
    EXPECT_EQ(fmFPI->Assessments(), 1);
    EXPECT_TRUE(fmFPI->sgRes->item(1, 2)->text().isEmpty());
}

TEST_F(FormWiring, EmptyingAnFpiAssessmentRemovesItAndKeepsTheOthersWithTheirDates) {
    AddPatient("DURAND");
    // Three assessments on the tenth of January, February and March. PARAMG_1 takes 1, 2, 3 and
    // PARAMD_2 takes -1, 0, 1, so each can be recognised by its scores afterwards.
    for (int i = 1; i <= 3; ++i)
        AddRow(*data->tFPI, {{"DATE_FPI", QDate(2025, i, 10)},
                             {"PARAMG_1", i},
                             {"PARAMD_2", i - 2},
                             {"NOTE", QString("bilan %1").arg(i)}});
    const QVariant other = AddPatient("MARTIN");
    fmExamen->pcExamen->setCurrentIndex(2);
    ASSERT_TRUE(data->tPat->Locate("NOM", "DURAND"));
    QApplication::processEvents();
    ASSERT_EQ(fmFPI->Assessments(), 3);

    // The second assessment's scores are cleared in the grid, then validated.
    QTest::mouseClick(fmFPI->B_Modif, Qt::LeftButton);
    // SetScore takes the column first and then the row, while item() of the grid takes the row
    // first. Columns 4 and 5 are the left and right foot of the second assessment.
    fmFPI->SetScore(4, 1, "");
    // These were its only two scores. The date and the note are still in the sheet, yet without
    // scores the row is removed.
    fmFPI->SetScore(5, 2, "");
    QTest::mouseClick(fmFPI->B_OK, Qt::LeftButton);
    EXPECT_FALSE(fmFPI->B_OK->isEnabled());
    EXPECT_EQ(Count("FPI"), 2);

    // The patient is opened again: assessments 1 and 3, each with its scores, date and notes.
    ASSERT_TRUE(data->tPat->Locate(data->tPat->Def().key, other));
    ASSERT_TRUE(data->tPat->Locate("NOM", "DURAND"));
    QApplication::processEvents();
    ASSERT_NE(fmFPI, nullptr);
    ASSERT_EQ(fmFPI->Assessments(), 2);
    const struct {
        int left1, right2;
        const char* date;
        const char* note;
    } expected[] = {{1, -1, "10/01/2025", "bilan 1"}, {3, 1, "10/03/2025", "bilan 3"}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // Each assessment takes two columns after the fixed ones, left foot then right. The March
        // assessment, once third, is now expected in the second pair, with k = 1.
        const int left = FPI_FIXED_COLS + 2 * k;
        EXPECT_EQ(fmFPI->sgRes->item(1, left)->text().toInt(), expected[k].left1);
        EXPECT_EQ(fmFPI->sgRes->item(2, left + 1)->text().toInt(), expected[k].right2);
        EXPECT_EQ(fmFPI->eDate[k]->text(), expected[k].date);
        EXPECT_EQ(fmFPI->eNotes[k]->text(), expected[k].note);
    }
}

TEST_F(FormWiring, DentalEditionShowsTheAgeClassesOfTheExamination) {
    // The windows are created again because the edition has to be set before they are made; those
    // of the fixture were built without it.
    FreeRecordForms();
    codeDistrib = kDentalEdition;
    CreateRecordForms(host.get(), OpenMeasurement());
    ASSERT_FALSE(fmClinicalExam->cbAdo->isHidden());
    // Nine years to the day, so the patient is 9 at today's examination whatever the date of the
    // test run.
    const QDate birth = QDate::currentDate().addYears(-9);
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}, {"BIRTHDT", birth}});
    for (bool adult : {false, true}) {
        SCOPED_TRACE(adult);
        AddRow(*data->tExa, {{"DATE_EXA", QDate::currentDate()}, {"CLASSE", adult}});
        // The expected boxes come from the same function that sorts the ages, with the limits in
        // force. The test is thus about the page showing the class of the current examination, not
        // about the limits.
        const TDentalAgeClass c = DentalAgeClasses(9, adult, AgeEnfant, AgeAdo);
        ASSERT_EQ(c.ado || c.enfant || c.dentTemp, !adult); // a child of 9 has a class
        EXPECT_EQ(fmClinicalExam->cbAdo->isChecked(), c.ado);
        EXPECT_EQ(fmClinicalExam->cbEnfant->isChecked(), c.enfant);
        EXPECT_EQ(fmClinicalExam->cbDentTemp->isChecked(), c.dentTemp);
    }
}

// The first run on a new database writes the caption of each clinical parameter once: the
// page and the list editor show them, and the user can rename them.
TEST_F(FormWiring, NewDatabaseGetsTheCaptionsOfTheClinicalLists) {
    EXPECT_EQ(Count("BILANPARAM"), NB_PARAM);
    // Counts the rows whose three language columns are all filled, so a caption missing in one of
    // them makes the number too small.
    EXPECT_EQ(
        Count("BILANPARAM", "COTE = 0 AND NOM_12 IS NOT NULL AND NOM_9 IS NOT NULL AND NOM_22 IS NOT NULL"),
        NB_PARAM);
    EXPECT_EQ(Count("BILANPARAM", "TYPE = 10 AND NOM_12 = ?", {"Orthèses"}), 1);
    EXPECT_EQ(fmClinicalExam->labParam[3]->text(), "Av. pied");
    {
        TfmBilan editor;
        for (int type = 1; type <= NB_PARAM; ++type)
            EXPECT_FALSE(editor.RadioButton[type]->text().isEmpty()) << type;
    }
    // The windows are created a second time on the same database, which now has its captions. If
    // they were written again, the count would double.
    FreeRecordForms();
    CreateRecordForms(host.get(), OpenMeasurement(), {});
    EXPECT_EQ(Count("BILANPARAM"), NB_PARAM) << "written on the first run only";
}

// The host deletes the windows as its children, without FreeRecordForms. The global pointers have
// to become null by themselves, since TearDown still calls FreeRecordForms after this.
TEST_F(FormWiring, FreeingTheMainWindowClearsTheRecordWindows) {
    host.reset();
    EXPECT_EQ(fmPatient, nullptr);
    EXPECT_EQ(fmExamen, nullptr);
    EXPECT_EQ(fmClinicalExam, nullptr);
    EXPECT_EQ(fmLoadDocs, nullptr);
    EXPECT_EQ(fmFPI, nullptr);
    EXPECT_EQ(fmLoad, nullptr);
    EXPECT_EQ(fmHist, nullptr);
}

// The record windows as the start-up creates them for the main window.
class MainWindowWiring : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The options are registered ahead of the record windows. The lambda supplies the
        // measurement, because the list takes functions without arguments.
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); }});
        main->show();
    }
};

// The window title names the current patient, and on the analysis page the measurement it
// shows, through every load and page change.
TEST_F(MainWindowWiring, TitleFollowsThePatientAndTheLoadedMeasurement) {
    const QString app = QApplication::applicationName();
    main->ChargePageControl(kPagePatient);
    EXPECT_EQ(main->windowTitle(), app) << "no patient, no dash";

    // Two patients; examinations and static measurements at different dates and times.
    struct Row {
        const char* nom;
        const char* prenom;
        QDate date;
        std::vector<QTime> times;
    };
    const Row rows[] = {
        {"DURAND", "Jean", QDate(2024, 3, 1), {QTime(9, 0), QTime(10, 30), QTime(11, 15)}},
        {"DURAND", "Jean", QDate(2025, 6, 2), {QTime(14, 0), QTime(16, 45)}},
        {"MARTIN", "Zoé", QDate(2023, 1, 5), {QTime(8, 45), QTime(17, 5)}},
    };
    struct Loaded {
        QVariant pat, key;
        QString caption;
    };
    std::vector<Loaded> loads;
    QVariant pat;
    for (const Row& r : rows) {
        // DURAND appears twice in the table but must be added once. When the patient is found, pat
        // keeps the key from the pass before, which works because the two DURAND entries follow
        // each other.
        if (!data->tPat->Locate("NOM", r.nom))
            pat = AddRow(*data->tPat, {{"NOM", r.nom}, {"PRENOM", QString::fromUtf8(r.prenom)}});
        ASSERT_TRUE(data->tPat->Locate("PK_PAT", pat));
        AddRow(*data->tExa, {{"DATE_EXA", r.date}, {"POIDS", 70}});
        // Points to the fixture's table while the test runs and is set back to null at its end,
        // before that table is destroyed.
        gTblAcquisition = data->tMes.get();
        for (QTime t : r.times) {
            // The type is set first, as Static() is used right after it to put in a sample.
            // SaveToDB comes after the fields are filled, and the key is noted after the save.
            OpenMeasurement().InitFromType("S");
            OpenMeasurement().Static()->sample = TestFrame(20, 20, 1);
            data->tMes->Append();
            data->tMes->SetField("TYPE", "S");
            data->tMes->SetField("HEURE", t);
            data->tMes->SetField("NBIMAGE", 1);
            data->tMes->SetField("FREQUENCE", 100);
            data->tMes->SetField("ID_PLA", 810);
            OpenMeasurement().SaveToDB();
            // The caption is the one expected in the title later, for the first load "DURAND Jean
            // - 01/03/2024 - 09:00:00".
            loads.push_back({pat, data->tMes->KeyValue(),
                             QString::fromUtf8(r.nom) + ' ' + QString::fromUtf8(r.prenom) + " - " +
                                 r.date.toString("dd/MM/yyyy") + " - " + t.toString("HH:mm:ss")});
        }
    }
    ASSERT_EQ(loads.size(), 7u);

    // Seven loads on the analysis page, in an order that goes back and forth; after each the
    // browser's cursor wanders off to another patient without loading.
    main->ChargePageControl(kPageAnalyse);
    // Loads 0 to 2 belong to the first examination of DURAND, 3 and 4 to the second, 5 and 6 to
    // MARTIN. The order therefore changes examination or patient at each step, and each load comes
    // once.
    for (int i : {0, 4, 2, 6, 1, 5, 3}) {
        const Loaded& l = loads[std::size_t(i)];
        ASSERT_TRUE(data->tPat->Locate("PK_PAT", l.pat));
        bool found = false;
        // The measurement table shows only the rows of the current examination, so the
        // examinations of the patient are tried one by one until the key is found.
        for (int e = 0; e < data->tExa->RecordCount() && !found; ++e) {
            data->tExa->MoveTo(e);
            found = data->tMes->Locate("PK_MES", l.key);
        }
        ASSERT_TRUE(found) << i;
        ASSERT_TRUE(fmLoad->ChangeMesure(false));
        EXPECT_EQ(main->windowTitle(), app + " - " + l.caption) << "load " << i;
        // From load 0 the cursor goes to the patient of load 6, from DURAND to MARTIN. The title
        // must stay with what is loaded and not follow the cursor.
        data->tPat->Locate("PK_PAT", loads[std::size_t(6 - i)].pat);
        EXPECT_EQ(main->windowTitle(), app + " - " + l.caption) << "load " << i << ", cursor moved";
    }
    // Other pages name the current patient, the comparison and the report pages included.
    ASSERT_TRUE(data->tPat->Locate("NOM", "MARTIN"));
    // The measurement is still loaded, but these pages do not show it, so the title must drop the
    // date and time and follow the cursor again.
    for (int page : {kPagePatient, kPageExamen, 4, 5}) {
        main->ChargePageControl(page);
        EXPECT_EQ(main->windowTitle(), app + " - MARTIN Zoé") << "page " << page;
    }
    ASSERT_TRUE(data->tPat->Locate("NOM", "DURAND"));
    EXPECT_EQ(main->windowTitle(), app + " - DURAND Jean") << "the patient changed on the report page";
    // The open measurement is shared by the tests, so it is emptied here and does not reach the
    // next one.
    OpenMeasurement().Clear();
    gTblAcquisition = nullptr;
}

// The user key passes through the options window: setting it fills edUser, reading it gives the
// same number back, and a new patient record takes it over before it is even stored.
TEST_F(MainWindowWiring, LoggedInUserOwnsTheNewPatient) {
    ASSERT_NE(fmOptions, nullptr);
    SetCurrentUserKey(7);
    EXPECT_EQ(fmOptions->edUser->text(), "7");
    EXPECT_EQ(CurrentUserKey(), 7);
    NewRecordPatient();
    EXPECT_EQ(data->tPat->FieldByName("FK_USE").toInt(), 7);
    // Ends the edit that NewRecordPatient opened, so the test does not finish with an unsaved
    // record.
    QTest::mouseClick(fmPatient->B_Cancel, Qt::LeftButton);
}

TEST_F(MainWindowWiring, NewPatientFromTheShellChainsIntoTheExaminationPage) {
    EXPECT_EQ(main->Page(kPagePatient), fmPatient);
    EXPECT_EQ(main->Page(kPageExamen), fmExamen);
    main->ChargePageControl(kPagePatient);

    NewRecordPatient();
    EXPECT_TRUE(ShellEditInProgress());
    // The SV control of the main window is locked as long as a record is being edited. It must
    // stay locked across the change from the patient to the examination and open only after the
    // second Ok.
    EXPECT_FALSE(main->SV->isEnabled());
    QTest::keyClicks(fmPatient->T_Nom, "DURAND");
    QTest::keyClicks(fmPatient->T_Prenom, "Jean");
    fmPatient->T_BirthDT->setCursorPosition(0);
    QTest::keyClicks(fmPatient->T_BirthDT, "05031961");
    QTest::mouseClick(fmPatient->B_OK, Qt::LeftButton);

    // Here the request for another page is carried out by the real main window, so the page in
    // front and the pressed page button can both be checked.
    EXPECT_EQ(main->Pages->currentWidget(), fmExamen);
    EXPECT_TRUE(main->PageButtons[kPageExamen]->isChecked());
    EXPECT_TRUE(fmExamen->B_OK->isEnabled());
    EXPECT_FALSE(main->SV->isEnabled());
    QTest::mouseClick(fmExamen->B_OK, Qt::LeftButton);
    EXPECT_TRUE(main->SV->isEnabled());
    EXPECT_FALSE(ShellEditInProgress());
    EXPECT_EQ(Count("EXAMEN"), 1);
}

TEST_F(MainWindowWiring, ShowingTheExaminationPageResetsItsTabsAndModifyButton) {
    for (bool withExam : {false, true}) {
        SCOPED_TRACE(withExam);
        // Each pass adds a patient, who becomes the current one. The second pass therefore starts
        // from a patient of its own and gives this one an examination.
        AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
        if (withExam) AddRow(*data->tExa, {{"DATE_EXA", QDate::currentDate()}});
        main->ChargePageControl(kPageExamen);
        fmExamen->pcExamen->setCurrentIndex(2);
        // The button is put in the wrong state on purpose: enabled without an examination,
        // disabled with one. Only a real reset on showing the page can give the result expected
        // below.
        fmExamen->B_Modif->setEnabled(!withExam);
        main->ChargePageControl(kPagePatient);
        main->ChargePageControl(kPageExamen);
        EXPECT_EQ(fmExamen->pcExamen->currentIndex(), 0);
        EXPECT_EQ(fmExamen->B_Modif->isEnabled(), withExam);
    }
}

TEST_F(MainWindowWiring, ReferenceListMenuRefillsTheExaminationPathology) {
    const QVariant path = AddRow(*data->tPath, {{"NOM", "Hallux valgus"}});
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate::currentDate()}, {"FK_PTH", path}});
    fmExamen->InitExamen();
    // The entry is changed by SQL while the list window is open. The page's own table objects know
    // nothing of it, so the new name can appear only if the page reads the list again.
    modals.Expect([&](QWidget* w) {
        // The list editor is open: the entry is renamed meanwhile.
        QSqlQuery q = data->Query();
        q.prepare("UPDATE PATH SET NOM = ? WHERE PK_PTH = ?");
        q.addBindValue("Hallux rigidus");
        q.addBindValue(path);
        EXPECT_TRUE(q.exec());
        // Closed with Cancel, and the page must be refilled all the same.
        static_cast<QDialog*>(w)->done(mrCancel);
    });
    main->MenuAction("mnuPath")->trigger();
    // The expected window did come up; otherwise the entry would not have been renamed and the
    // checks below would mislead.
    EXPECT_FALSE(modals.Pending());
    EXPECT_EQ(fmExamen->T_Path->currentText(), "Hallux rigidus");
    EXPECT_GE(fmExamen->T_Path->findText("Hallux rigidus"), 0);
    EXPECT_EQ(fmExamen->T_PathEdit->text(), "Hallux rigidus");
}

// The mailing, statistics and list windows free themselves when closed (Ok, Cancel or
// Escape); opening them from the menu and closing them leaves nothing behind.
TEST_F(MainWindowWiring, MenuWindowsFreeThemselvesWhenClosed) {
    const char* entries[] = {"mnuPubli",     "mnuGraphPath", "mnuGraphPointure", "mnuGraphPres",
                             "mnuGraphProf", "mnuListPres",  "mnuListPath",      "mnuListProf"};
    // The four ways to leave a window: accept, reject, Escape and closing it. Each menu entry goes
    // through all of them, which makes 32 openings.
    const std::function<void(QWidget*)> closers[] = {
        [](QWidget* w) { static_cast<QDialog*>(w)->accept(); },
        [](QWidget* w) { static_cast<QDialog*>(w)->reject(); },
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](QWidget* w) { w->close(); },
    };
    for (const char* entry : entries)
        for (const auto& close : closers) {
            SCOPED_TRACE(entry);
            bool shown = false;
            modals.Expect([&](QWidget* w) {
                shown = true;
                close(w);
            });
            main->MenuAction(entry)->trigger();
            // A window that frees itself with deleteLater waits for an event loop, and this test
            // runs none of its own between two openings. The call carries out those deletions at
            // once.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(shown);
        }
    // The search covers the whole tree below the main window, so a window that was only hidden
    // would still be found.
    EXPECT_TRUE(main->findChildren<TfmStat*>().isEmpty());
    EXPECT_TRUE(main->findChildren<TfmList*>().isEmpty());
    EXPECT_TRUE(main->findChildren<TfmPubli*>().isEmpty());
}

// A database error in what a click started is reported in a dialog; the program goes on and
// the page stays at rest.
TEST_F(MainWindowWiring, DatabaseErrorOfAUserActionIsReportedAndTheProgramGoesOn) {
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    main->ChargePageControl(kPagePatient);
    // QSqlDatabase is a handle: this copy shares the connection with the program, so closing it
    // here closes it for the page too.
    QSqlDatabase db = data->Session().Database();
    db.close(); // the database goes away under the program
    modals.texts.clear();
    QTest::mouseClick(fmPatient->B_New, Qt::LeftButton);
    // The report may come only after the click has returned, through the event loop, so the test
    // waits for it, up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modals.texts.isEmpty(); }, 5000));
    // With an empty detail the function gives just the fixed start of the message. It is trimmed
    // because the real message continues there with the error text.
    EXPECT_TRUE(modals.texts.first().startsWith(ActionErrorText(QString()).trimmed()))
        << modals.texts.first().toStdString();
    EXPECT_TRUE(modals.texts.first().contains("PATIENT"));
    // The failed action must not leave the page in edit mode with a record that was never opened.
    EXPECT_FALSE(fmPatient->B_OK->isEnabled());
    // Opened again so that the fixture finds a working connection when it cleans up.
    ASSERT_TRUE(db.open());
}

// The statistics follow the options' per-user filter: only the current user's patients count.
TEST_F(MainWindowWiring, StatisticsFollowTheUserFilterOfTheOptions) {
    const QVariant mason = AddRow(*data->tProf, {{"NOM", "Maçon"}});
    const QVariant nurse = AddRow(*data->tProf, {{"NOM", "Infirmière"}});
    AddRow(*data->tPat, {{"NOM", "A"}, {"PRENOM", "a"}, {"FK_USE", 7}, {"FK_PRO", mason}});
    AddRow(*data->tPat, {{"NOM", "B"}, {"PRENOM", "b"}, {"FK_USE", 8}, {"FK_PRO", nurse}});
    AddRow(*data->tPat, {{"NOM", "C"}, {"PRENOM", "c"}, {"FK_USE", 8}, {"FK_PRO", nurse}});
    SetCurrentUserKey(7);
    // Opens the statistics from the menu, copies its rows as "name=count" and closes it. The copy
    // is complete when trigger() returns, because the window is modal; the rows are sorted so that
    // their order in the window does not matter.
    auto professions = [&] {
        QStringList seen;
        modals.Expect([&](QWidget* w) {
            auto* stat = qobject_cast<TfmStat*>(w);
            ASSERT_NE(stat, nullptr);
            for (const TStatRow& r : stat->StatAll)
                seen << r.Item.toString() + "=" + QString::number(r.Cpt);
            stat->reject();
        });
        main->MenuAction("mnuGraphProf")->trigger();
        seen.sort();
        return seen;
    };
    fmOptions->cbUserFilter->setChecked(false);
    // Without the filter the patients of both users count: one for user 7 and two for user 8. With
    // it only the one of user 7 remains, and the other profession is not listed with 0 but
    // missing.
    EXPECT_EQ(professions(), (QStringList{"Infirmière=2", "Maçon=1"}));
    fmOptions->cbUserFilter->setChecked(true);
    EXPECT_EQ(professions(), (QStringList{"Maçon=1"}));
    fmOptions->cbUserFilter->setChecked(false);
}

// The program's own start-up with the registered windows.
TEST(RecordStartUp, StartUpCreatesAndDocksTheRecordWindows) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("VANTRI_HOME");
    // Set before the start-up object exists, so that settings and data are looked for in the
    // temporary folder.
    qputenv("VANTRI_HOME", home.path().toLocal8Bit());
    const TDatabaseSettings s = TestDatabaseSettings(QDir(home.path()).filePath("Data"));
    testsettings::WriteSetting(home.path(), datasettings::DirDB, s.dataFolder);
    // The server entries are written only when the tests run against a server; the embedded
    // database needs just its folder.
    if (!s.Embedded()) {
        testsettings::WriteSetting(home.path(), datasettings::ServerName, s.host);
        testsettings::WriteSetting(home.path(), datasettings::ServerPort, s.port);
        testsettings::WriteSetting(home.path(), datasettings::ServerPassword, s.password);
    }
    // These are replaceable functions and not values, so the functions themselves are kept and put
    // back after the windows are gone.
    const auto savedUserKey = CurrentUserKey;
    const auto savedSetUserKey = SetCurrentUserKey;
    const bool savedShowLogin = ShowLogin;
    ShellHooks = TShellHooks{};
    // Registrations left by an earlier test would create their windows in this start-up as well.
    ClearFormCreations();
    RegisterOptionsForms();
    RegisterRecordForms(OpenMeasurement());
    WireRecordScreenPorts();
    {
        // The object lives in a block of its own: its windows are gone when the block ends, and
        // the checks after it are about the pointers they leave.
        TVantriStartup st(OpenMeasurement());
        st.InitUnits();
        ASSERT_EQ(st.OpenDatabase(), TVantriStartup::rsRun);
        st.CreateLoginWindows();
        // Without the login window WaitLogin has nobody to wait for and must report that the
        // program can run.
        ShowLogin = false;
        ASSERT_EQ(st.WaitLogin(), TVantriStartup::rsRun);
        st.CreateForms();
        // Messages are swallowed, so that none can open a dialog and block the test.
        fmVantriMain->ShowMessage = [](const QString&) {};
        st.ShowMain();
        // The main window opens on the patient page, made with it and the options.
        EXPECT_NE(fmOptions, nullptr);
        ASSERT_NE(fmPatient, nullptr);
        EXPECT_EQ(fmVantriMain->Page(kPagePatient), fmPatient);
        EXPECT_EQ(fmVantriMain->Pages->currentWidget(), fmPatient);
        // The other windows at their first use: the practice identity's menu entry is there.
        EXPECT_EQ(fmExamen, nullptr);
        EXPECT_EQ(fmLoad, nullptr);
        EXPECT_EQ(fmCab, nullptr);
        // The entry is usable although its window does not exist yet.
        EXPECT_TRUE(fmVantriMain->MenuAction("mnuCabinet")->isEnabled());
        fmVantriMain->ChargePageControl(kPageExamen);
        ASSERT_NE(fmExamen, nullptr);
        EXPECT_EQ(fmVantriMain->Page(kPageExamen), fmExamen);
        EXPECT_EQ(fmVantriMain->Pages->currentWidget(), fmExamen);
        // Opening the examination page creates that page alone. The browser and the practice
        // window come only with the acquisition page below.
        EXPECT_EQ(fmLoad, nullptr);
        fmVantriMain->ChargePageControl(kPageAcquisition);
        EXPECT_NE(fmLoad, nullptr);
        EXPECT_NE(fmCab, nullptr);
        fmVantriMain->ChargePageControl(kPagePatient);
        // The port of the record pages and the shell's user key must name the same user; the port
        // gives it as text.
        EXPECT_EQ(RecordsPorts.CurrentUser(), QString::number(CurrentUserKey()));
    }
    // The start-up leaves these pointing at the windows it freed.
    F_Confirm = nullptr;
    fmInputBox = nullptr;
    fmInputPhrase = nullptr;
    fmVantriMain = nullptr;
    // The windows went with the main window.
    EXPECT_EQ(fmPatient, nullptr);
    EXPECT_EQ(fmExamen, nullptr);
    EXPECT_EQ(fmOptions, nullptr);
    CurrentUserKey = savedUserKey;
    SetCurrentUserKey = savedSetUserKey;
    ShowLogin = savedShowLogin;
    // Emptied like the ports and registrations below, so nothing in them refers to windows that no
    // longer exist.
    ShellHooks = TShellHooks{};
    RecordsPorts = TRecordsPorts{};
    ClearFormCreations();
    qputenv("VANTRI_HOME", oldHome);
}

} // namespace

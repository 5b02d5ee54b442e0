// The patient page driven through its widgets on a real database: creation, modification,
// deletion, mandatory fields, towns and professions, and the QR code for the phone.
#include "app/db/schema.h"
#include "app/dialogs/shareddialogs.h"
#include "app/records/examen.h"
#include "app/records/patient.h"
#include "app/records/ports.h"
#include "model/helpers.h"
#include "records_testutil.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// The bytes zbarimg reads from `image` ("-Sbinary": the symbol's raw bytes), or with
// `decoded` the text it decodes itself; empty when it reads nothing.
QByteArray ReadQRWithZbar(const QString& zbar, const QImage& image, bool decoded = false) {
    // The folder and the picture in it are deleted when the function returns, on the early exits
    // too.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qr.png"));
    if (!image.save(file)) return {};
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes the character set of the reader's output, which could otherwise follow the locale of
    // the machine running the tests.
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    // "--raw" leaves out the symbol type before the data and "-q" the scan statistics, so the
    // output holds the content alone.
    p.start(zbar, decoded ? QStringList{"--raw", "-q", file} : QStringList{"--raw", "-q", "-Sbinary", file});
    // A reader that cannot be started ends here as well, since waitForFinished() then returns
    // false. The caller sees an empty result in both cases.
    if (!p.waitForFinished(20000)) return {};
    return p.readAllStandardOutput();
}

// Shows one patient page per test on the database prepared by RecordsFixture, whose `data` and
// `modals` the tests use to look at the tables and to answer message boxes. The ports stand in for
// the rest of the program.
class PatientPage : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        page = std::make_unique<TfmPatient>();
        // This text comes back as the number 7 in FK_USE of a stored patient.
        RecordsPorts.CurrentUser = [] { return QStringLiteral("7"); };
        RecordsPorts.SetNavigationEnabled = [this](bool on) { navigation.push_back(on); };
        page->show();
        page->activateWindow();
        // Focus and key events go to the active window, so the tests must not start typing before
        // the page is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    void TearDown() override {
        // The page is destroyed while the database behind it still exists.
        page.reset();
        // Tests install lambdas that refer to their local variables; emptying the ports keeps a
        // later test from calling them.
        RecordsPorts = TRecordsPorts{};
        RecordsFixture::TearDown();
    }
    // Types key by key instead of calling setText(), so the limits and handlers of the edit see
    // the text as they would from a user.
    static void Type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Starts a new patient and types the identity.
    void TypeNew(const QString& nom, const QString& prenom, const QString& birth,
                 const QString& poids = "70") {
        QTest::mouseClick(page->B_New, Qt::LeftButton);
        Type(page->T_Nom, nom);
        Type(page->T_Prenom, prenom);
        // The digits are typed without separators and from the first position, so "05031961" fills
        // day, month and year in turn and means 5 March 1961.
        page->T_BirthDT->setCursorPosition(0);
        QTest::keyClicks(page->T_BirthDT, birth);
        Type(page->T_Poids, poids);
    }
    std::unique_ptr<TfmPatient> page;
    // Values the page passed to SetNavigationEnabled, in order: false when editing starts, true
    // when it ends.
    std::vector<bool> navigation;
};

// Follows a new patient from the keyboard to the table. The apostrophe in the name also shows that
// the value reaches the database without breaking a statement.
TEST_F(PatientPage, NewPatientIsStoredWithItsStateLetterUserAndClass) {
    TypeNew("D'ALEMBERT", "Jean", "05031961");
    Type(page->T_Taille, "175");
    Type(page->T_Pointure, "42");
    Type(page->T_Mail, "jean@example.org");
    EXPECT_FALSE(page->B_New->isEnabled());
    // Exactly one call is expected here: starting the new patient locks the navigation once,
    // however many fields are typed.
    EXPECT_EQ(navigation, std::vector<bool>{false});
    QTest::mouseClick(page->B_OK, Qt::LeftButton);

    EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join("|").toStdString();
    EXPECT_FALSE(page->B_OK->isEnabled());
    EXPECT_TRUE(page->B_New->isEnabled());
    EXPECT_EQ(navigation.back(), true);
    ASSERT_EQ(Count("PATIENT"), 1);
    // After validation the table stands on the record just stored, so its fields are read without
    // a search.
    TDataTable& t = *data->tPat;
    EXPECT_EQ(t.AsString("NOM"), "D'ALEMBERT");
    EXPECT_EQ(t.AsString("PRENOM"), "Jean");
    EXPECT_EQ(t.FieldByName("BIRTHDT").toDate(), QDate(1961, 3, 5));
    EXPECT_EQ(t.AsInteger("POIDS"), 70);
    EXPECT_EQ(t.AsInteger("TAILLE"), 175);
    EXPECT_DOUBLE_EQ(t.AsFloat("POINTURE"), 42);
    // A patient created on the page gets the letter A; the test on modified patients shows that a
    // later edit leaves it so.
    EXPECT_EQ(t.AsString("FLAG"), "A");
    EXPECT_EQ(t.AsInteger("FK_USE"), 7);
    EXPECT_EQ(t.FieldByName("DATE_PAT").toDate(), QDate::currentDate());
    EXPECT_TRUE(t.FieldByName("CLASSE").toBool());
    // The index is 70 / 1.75², about 22.86. The expected text comes from the same helper, so this
    // checks the values used and not the format.
    EXPECT_EQ(page->T_IMC->text(), FormatIMC(70, 175));
    EXPECT_FALSE(page->lPatAge->text().isEmpty());
}

// Adult class on the day of the birthday: an age equal to AgeAdulte is not adult.
TEST_F(PatientPage, AdultClassStartsOneYearAfterTheAdultAge) {
    // The birth dates are counted back from today, so each patient has a birthday on the day of
    // the run and the limit is hit exactly.
    const QDate today = QDate::currentDate();
    struct Case {
        int years;
        bool adult;
    } cases[] = {{14, false}, {15, true}};
    for (const Case& c : cases) {
        const QDate birth = today.addYears(-c.years);
        TypeNew("AGE" + QString::number(c.years), "X", birth.toString("ddMMyyyy"));
        page->ModeNew = false; // no chaining into an examination
        QTest::mouseClick(page->B_OK, Qt::LeftButton);
        // Moves the table to the patient of this pass, so that CLASSE is not read from the other
        // one.
        ASSERT_TRUE(data->tPat->Locate("NOM", "AGE" + QString::number(c.years)));
        EXPECT_EQ(data->tPat->FieldByName("CLASSE").toBool(), c.adult) << c.years;
    }
}

// A refused entry must give one message, store nothing and leave the page in editing mode. The
// accepted case stands last, because the refused ones expect an empty table.
TEST_F(PatientPage, MissingMandatoryFieldsOrBadMailAreRefused) {
    struct Case {
        const char* nom;
        const char* prenom;
        const char* birth;
        const char* mail;
        int plateMinor;
        const char* message; // null: accepted
    } cases[] = {
        {"", "Jean", "05031961", "", -1, kMsgChampsObligatoires},
        {"NOM", "", "05031961", "", -1, kMsgChampsObligatoires},
        {"NOM", "Jean", "", "", -1, kMsgChampsObligatoires},
        {"NOM", "Jean", "31021961", "", -1,
         "Format incorrect pour les dates ... Corrigez S.V.P. !"}, // not a date
        {"NOM", "Jean", "05139961", "", -1, "Format incorrect pour les dates ... Corrigez S.V.P. !"},
        {"NOM", "Jean", "0503", "", -1,
         "Format incorrect pour les dates ... Corrigez S.V.P. !"}, // half typed
        {"NOM", "Jean", "05031961", "jean@", -1, kMsgMailIncorrect},
        {"NOM", "Jean", "05031961", "", 17, kMsgChampsObligatoires}, // posture plate: size needed
        {"NOM", "Jean", "05031961", "", 67, kMsgChampsObligatoires},
        {"NOM", "Jean", "05031961", "", 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nom) + "/" + c.prenom + "/" + c.birth + "/" + c.mail + "/" +
                     std::to_string(c.plateMinor));
        modals.texts.clear();
        // The port is replaced on each pass, before the validation that asks for it. Plates 17 and
        // 67 make the height mandatory, and TypeNew() never fills it in.
        RecordsPorts.PlateMinorType = [&c] { return c.plateMinor; };
        TypeNew(c.nom, c.prenom, c.birth, "0"); // a weight of 0 is allowed
        Type(page->T_Mail, c.mail);
        // With ModeNew off the validation still inserts the patient, but does not go on to the
        // next step.
        page->ModeNew = false;
        QTest::mouseClick(page->B_OK, Qt::LeftButton);
        if (c.message) {
            // Comparing the whole list also proves that a single message was shown, not one per
            // faulty field.
            EXPECT_EQ(modals.texts, QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(page->B_OK->isEnabled()); // still editing
            EXPECT_EQ(Count("PATIENT"), 0);
            // Leaves the editing mode; B_New is disabled during it, and the next TypeNew() begins
            // with a click on that button.
            QTest::mouseClick(page->B_Cancel, Qt::LeftButton);
            EXPECT_FALSE(page->B_OK->isEnabled());
        } else {
            EXPECT_TRUE(modals.texts.isEmpty());
            EXPECT_EQ(Count("PATIENT"), 1);
            // The weight of 0 was accepted, but the page shows a notice that it is missing.
            EXPECT_EQ(page->lWeight->text(), QString::fromUtf8(kMsgPoidsAbsent));
        }
    }
}

// Every edit of the page holds what its column holds, counted as the database counts it. A
// paste that brings more keeps what fits and says so in French (never the engine's English
// message at validation); a key typed at the limit is refused; 30 emoji fill a 30-character
// column and come back whole.
TEST_F(PatientPage, PastedTextLongerThanItsColumnIsCutAndTold) {
    TypeNew("MARTIN", "Lea", "05031961");
    page->ModeNew = false; // no chaining into an examination
    const struct {
        QLineEdit* edit;
        const char* column;
    } cases[] = {
        {page->T_Nom, "NOM"},          {page->T_Adresse, "ADRESSE"},        {page->T_CP, "CP"},
        {page->T_NumSecu, "NUM_SECU"}, {page->T_LieuNais, "BIRTHPLACE"},    {page->T_TelOff, "TELOFF"},
        {page->T_Mobile, "MOBILE"},    {page->T_Ville->lineEdit(), "VILLE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The limit is asked from the database, so the test follows a change of the column's size.
        const int size = ColumnSize("PATIENT", c.column);
        ASSERT_GT(size, 0);
        // Seven characters more than the column holds, so exactly `size` of them must remain.
        QApplication::clipboard()->setText(QString(size + 7, QChar('Z')));
        c.edit->setFocus();
        // The paste has to replace the old text. Otherwise the name already typed would take up
        // part of the room and fewer Z would fit.
        c.edit->selectAll();
        modals.texts.clear();
        QTest::keySequence(c.edit, QKeySequence::Paste);
        EXPECT_EQ(c.edit->text(), QString(size, QChar('Z')));
        // The message may come after the paste has returned, so it is awaited for up to 2 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !modals.texts.isEmpty(); }, 2000)) << "nothing was told";
        EXPECT_EQ(
            modals.texts,
            QStringList{QString("Texte trop long : ce champ garde %1 caractères au plus. La fin du texte "
                                "n'a pas été reprise.")
                            .arg(size)});
        // At the limit, a typed key is refused without a word.
        modals.texts.clear();
        // Puts the cursor at the end with nothing selected. A key typed over a selection would
        // replace it, and the limit would not be tested.
        c.edit->end(false);
        QTest::keyClicks(c.edit, "Y");
        // Leaves time for a delayed message, so that the silence checked below is real.
        QTest::qWait(50);
        EXPECT_EQ(c.edit->text(), QString(size, QChar('Z')));
        EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join('|').toStdString();
    }
    // Thirty emoji are thirty characters for the database.
    QString emoji;
    // This character lies outside the basic plane and takes two UTF-16 units, so the finished
    // string has a length of 60 for Qt but holds 30 characters.
    for (int i = 0; i < 30; ++i)
        emoji += QString::fromUcs4(U"\U0001F9B6", 1);
    QApplication::clipboard()->setText(emoji);
    page->T_Prenom->setFocus();
    page->T_Prenom->selectAll();
    modals.texts.clear();
    QTest::keySequence(page->T_Prenom, QKeySequence::Paste);
    // A limit counted in UTF-16 units would have cut the text to 15 emoji.
    EXPECT_EQ(page->T_Prenom->text(), emoji);
    // The fields pasted above are filled to their limits at this point, so the validation shows
    // that the database accepts each of them at full length.
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join('|').toStdString();
    ASSERT_EQ(Count("PATIENT"), 1);
    TDataTable& t = *data->tPat;
    EXPECT_EQ(t.AsString("PRENOM"), emoji);
    // Written as numbers here, unlike in the loop: the address column holds 60 characters and the
    // town 30.
    EXPECT_EQ(t.AsString("ADRESSE"), QString(60, QChar('Z')));
    EXPECT_EQ(t.AsString("VILLE"), QString(30, QChar('Z')));
    EXPECT_EQ(page->T_Prenom->text(), emoji) << "what is stored is shown whole";
}

// A second patient of the same names and birth date is refused with "Patient existant" and
// the page stays in editing mode; another birth date, or modifying the patient himself, is
// accepted.
TEST_F(PatientPage, DuplicatePatientIsRefused) {
    // The cases build on each other in one table. The second repeats the first and is refused; the
    // third differs from it in the birth date alone and the fourth in the first name.
    struct Case {
        const char* nom;
        const char* prenom;
        const char* birth;
        bool refused;
    } cases[] = {
        {"D'ALEMBERT", "Élise", "05031961", false},
        {"D'ALEMBERT", "Élise", "05031961", true},
        {"D'ALEMBERT", "Élise", "06031961", false},
        {"D'ALEMBERT", "Jean", "05031961", false},
    };
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nom) + "/" + c.prenom + "/" + c.birth);
        modals.texts.clear();
        TypeNew(QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom), c.birth);
        page->ModeNew = false; // no chaining into the next step
        QTest::mouseClick(page->B_OK, Qt::LeftButton);
        if (c.refused) {
            EXPECT_EQ(modals.texts, QStringList{QString::fromUtf8(kMsgPatientExistant)});
            // The entry stays open for correction after the refusal. The cancel below closes it so
            // that the next case can start.
            EXPECT_TRUE(page->B_OK->isEnabled());
            QTest::mouseClick(page->B_Cancel, Qt::LeftButton);
        } else {
            EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join("|").toStdString();
            ++stored;
        }
        // A refused case leaves the count where the case before it had left it.
        EXPECT_EQ(Count("PATIENT"), stored);
    }
    // The stored patient modified and validated again is not his own duplicate.
    ASSERT_TRUE(data->tPat->Locate("PRENOM", "Jean"));
    modals.texts.clear();
    // Nothing is changed between the two clicks, so names and date match the stored row exactly,
    // and the search for duplicates has to leave out the patient being edited.
    QTest::mouseClick(page->B_Modif, Qt::LeftButton);
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join("|").toStdString();
    EXPECT_FALSE(page->B_OK->isEnabled());
}

// Modifying turns the letter V into M. A and X stay as they are, so a patient who was never V does
// not become M.
TEST_F(PatientPage, ModifyingTurnsASyncedPatientIntoAModifiedOne) {
    struct Case {
        const char* flag;
        const char* stored;
    } cases[] = {{"V", "M"}, {"A", "A"}, {"X", "X"}};
    for (const Case& c : cases) {
        // The letter is part of the name (PV, PA, PX), which lets the count below find the row of
        // this pass alone.
        AddRow(*data->tPat, {{"NOM", QString("P") + c.flag},
                             {"PRENOM", "Ann"},
                             {"BIRTHDT", QDate(1980, 1, 2)},
                             {"FLAG", c.flag}});
        // The row was added behind the page's back; this makes the page take it up before B_Modif
        // is clicked.
        page->InitPatient();
        QTest::mouseClick(page->B_Modif, Qt::LeftButton);
        Type(page->T_Prenom, "Anne");
        QTest::mouseClick(page->B_OK, Qt::LeftButton);
        // Name, new first name and letter are checked in one query, so a change written to the
        // wrong row gives 0.
        EXPECT_EQ(
            Count("PATIENT", "NOM = ? AND PRENOM = 'Anne' AND FLAG = ?", {QString("P") + c.flag, c.stored}),
            1)
            << c.flag;
    }
    EXPECT_TRUE(modals.texts.isEmpty());
}

TEST_F(PatientPage, CancelRestoresTheStoredValues) {
    AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Luc"}, {"BIRTHDT", QDate(1970, 6, 1)}});
    page->InitPatient();
    QTest::mouseClick(page->B_Modif, Qt::LeftButton);
    Type(page->T_Nom, "DURAND");
    // The cancel must undo both sides: the edit shows the old name again and the table still holds
    // it.
    QTest::mouseClick(page->B_Cancel, Qt::LeftButton);
    EXPECT_EQ(page->T_Nom->text(), "MARTIN");
    EXPECT_EQ(Count("PATIENT", "NOM = 'MARTIN'"), 1);
}

// The examinations belong to SUPPR, the patient added last and the one the page deletes. Both of
// them and the BILAN row have to go with him, while GARDE stays.
TEST_F(PatientPage, DeletingAsksAndCascadesToExaminations) {
    AddRow(*data->tPat, {{"NOM", "GARDE"}});
    AddRow(*data->tPat, {{"NOM", "SUPPR"}});
    AddRow(*data->tExa, {{"INTITULE", "e1"}});
    AddRow(*data->tBilan, {{"PIED_G", "x"}});
    AddRow(*data->tExa, {{"INTITULE", "e2"}});
    page->InitPatient();

    // The answer is prepared before the key press, because the question is asked during it.
    // Refusing must leave both patients.
    modals.Confirm(false);
    // The key is sent to an edit of the page, which shows that the shortcut works while a field
    // has the focus.
    QTest::keyClick(page->T_Nom, Qt::Key_F4); // F4 deletes
    EXPECT_EQ(Count("PATIENT"), 2);

    modals.Confirm(true);
    QTest::mouseClick(page->B_Del, Qt::LeftButton);
    // Two identical texts: the question was asked once for the key and once for the button.
    EXPECT_EQ(modals.texts, (QStringList{QString::fromUtf8(kMsgSupprimerPatient),
                                         QString::fromUtf8(kMsgSupprimerPatient)}));
    EXPECT_EQ(Count("PATIENT"), 1);
    EXPECT_EQ(Count("PATIENT", "NOM = 'GARDE'"), 1);
    EXPECT_EQ(Count("EXAMEN"), 0);
    EXPECT_EQ(Count("BILAN"), 0);
}

TEST_F(PatientPage, FunctionKeysDriveTheToolBar) {
    int searches = 0;
    // The button must be down while the browser is open. This is checked inside the port, since it
    // is up again once the port returns.
    RecordsPorts.ShowMeasurementBrowser = [&] {
        ++searches;
        EXPECT_TRUE(page->B_Load->isChecked());
    };
    QTest::keyClick(page->T_Nom, Qt::Key_F6);
    EXPECT_EQ(searches, 1);
    EXPECT_FALSE(page->B_Load->isChecked());
    // F2 starts a new patient, seen from B_OK becoming available; this also sets up the locked
    // state needed for the last F6.
    QTest::keyClick(page->T_Nom, Qt::Key_F2);
    EXPECT_TRUE(page->B_OK->isEnabled());
    QTest::keyClick(page->T_Nom, Qt::Key_F6); // disabled while editing
    EXPECT_EQ(searches, 1);
}

// Validating a new patient chains into a new examination or a new measurement.
TEST_F(PatientPage, NewPatientChainsIntoTheNextStep) {
    TfmExamen exam;
    // The page reaches the examination form through this global, so the form must exist before the
    // first validation.
    fmExamen = &exam;
    struct Case {
        bool expert;
        int easy;
        bool examPage, nextPage, examCreated, measurement;
    } cases[] = {
        {true, 0, true, false, true, false},
        {false, 2, false, true, true, false},
        {false, 0, false, true, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        modeExpert = c.expert;
        typeEasy = c.easy;
        bool examPage = false, nextPage = false, measurement = false;
        RecordsPorts.ShowExaminationPage = [&] { examPage = true; };
        RecordsPorts.NextPage = [&] { nextPage = true; };
        RecordsPorts.NewMeasurement = [&] { measurement = true; };
        // The running number gives each patient another name, so none is refused as a duplicate.
        TypeNew("CHAIN" + QString::number(n++), "Eve", "01021990");
        QTest::mouseClick(page->B_OK, Qt::LeftButton);
        EXPECT_EQ(examPage, c.examPage);
        EXPECT_EQ(nextPage, c.nextPage);
        EXPECT_EQ(measurement, c.measurement);
        // The second pass expects 1 and not 2, so the table lists the examinations of the current
        // patient and not those of the one before.
        EXPECT_EQ(data->tExa->RecordCount(), c.examCreated ? 1 : 0);
        EXPECT_EQ(exam.B_OK->isEnabled(), c.examCreated);
        if (c.examCreated) {
            // The new examination takes over the weight of 70 that TypeNew() gave the patient.
            EXPECT_EQ(data->tExa->AsInteger("POIDS"), 70);
            // Ends the editing of the examination. The last case expects this button to be
            // disabled, which it would not be if an entry were still open.
            QTest::mouseClick(exam.B_OK, Qt::LeftButton);
        }
    }
    // `exam` is a local object, and the global must not point to it after the test.
    fmExamen = nullptr;
}

TEST_F(PatientPage, TownListAndNewTownsWithApostrophes) {
    AddRow(*data->tVille, {{"CP", "38080"}, {"NOM_VILLE", "L'ISLE-D'ABEAU"}});
    AddRow(*data->tVille, {{"CP", "38080"}, {"NOM_VILLE", "SAINT-ALBAN"}});
    QTest::mouseClick(page->B_New, Qt::LeftButton);
    Type(page->T_CP, "38080");
    // Calls the exit handler directly, so the test does not depend on moving the focus.
    page->T_CPExit();
    // Both towns of the postal code are offered and the first is chosen. Its apostrophes must come
    // through unchanged.
    EXPECT_EQ(page->T_Ville->count(), 2);
    EXPECT_EQ(page->T_Ville->currentText(), "L'ISLE-D'ABEAU");

    // A postal code without towns empties the town.
    Type(page->T_CP, "99999");
    page->T_CPExit();
    EXPECT_EQ(page->T_Ville->currentText(), "");

    // A typed town is stored once with its postal code.
    page->T_Ville->setEditText("VILLE D'OR");
    page->T_VilleExit();
    // The second call finds the town already stored and must not add it again.
    page->T_VilleExit();
    EXPECT_EQ(Count("VILLE", "CP = '99999' AND NOM_VILLE = ?", {"VILLE D'OR"}), 1);
    // The two towns added at the start and the typed one.
    EXPECT_EQ(Count("VILLE"), 3);
}

TEST_F(PatientPage, ProfessionsMatchIgnoringCaseAndAreAddedOnRequest) {
    const QVariant pro = AddRow(*data->tProf, {{"NOM", "Kinésithérapeute d'équipe"}});
    // Brings the list of professions up to date with the row just added, before the page uses it.
    data->tProf->Refresh();
    AddRow(*data->tPat, {{"NOM", "PRO"}, {"PRENOM", "A"}, {"BIRTHDT", QDate(1980, 1, 1)}});
    page->InitPatient();

    QTest::mouseClick(page->B_Modif, Qt::LeftButton);
    // Blanks around the name and the case of its letters, accented ones included, must not count;
    // the existing row is found instead of a new one being offered.
    page->T_Prof->setEditText("  KINÉSITHÉRAPEUTE D'ÉQUIPE ");
    page->T_ProfExit(); // known: nothing asked
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    // The stored reference is the key of the existing row, so the variant spelling created
    // nothing.
    EXPECT_EQ(data->tPat->FieldByName("FK_PRO"), pro);
    EXPECT_TRUE(modals.texts.isEmpty());

    // A new name refused: the combo shows the patient's profession again.
    QTest::mouseClick(page->B_Modif, Qt::LeftButton);
    page->T_Prof->setEditText("Boulanger");
    // Set before the exit handler runs, because the question is asked inside it.
    modals.Confirm(false);
    page->T_ProfExit();
    EXPECT_EQ(modals.texts, QStringList{"Ajout de la profession : \"Boulanger\""});
    EXPECT_EQ(page->T_Prof->currentText(), "Kinésithérapeute d'équipe");

    // Accepted: stored, chosen; an emptied combo clears the reference.
    page->T_Prof->setEditText("Boulanger");
    modals.Confirm(true);
    page->T_ProfExit();
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    // The original and the accepted profession: the refusal before it added nothing.
    ASSERT_EQ(Count("PROF"), 2);
    ASSERT_TRUE(data->tProf->Locate("NOM", "Boulanger"));
    EXPECT_EQ(data->tPat->FieldByName("FK_PRO"), data->tProf->KeyValue());
    QTest::mouseClick(page->B_Modif, Qt::LeftButton);
    // T_ProfExit() is not called this time, so the validation itself has to notice the empty text
    // and clear the reference.
    page->T_Prof->setEditText("");
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    EXPECT_TRUE(data->tPat->IsNull("FK_PRO"));
}

// Edition 58 does without a birth date: 01/01/1900 is stored, age 0, not adult.
TEST_F(PatientPage, Edition58StoresAMissingBirthDateAsTheYear1900) {
    // Set before a page is built, and the test uses its own page, because the fixture's page was
    // created under the former value.
    codeDistrib = 58;
    TfmPatient page58;
    page58.show();
    QTest::mouseClick(page58.B_New, Qt::LeftButton);
    Type(page58.T_Nom, "SANSDATE");
    Type(page58.T_Prenom, "Ida");
    page58.ModeNew = false;
    QTest::mouseClick(page58.B_OK, Qt::LeftButton);
    EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join("|").toStdString();
    // The date and the class are searched together: counted from 1900 the patient would be far
    // past the adult age, yet CLASSE must be false.
    ASSERT_EQ(Count("PATIENT", "BIRTHDT = ? AND CLASSE = ?", {QDate(1900, 1, 1), false}), 1);
    // The age stays blank, so the substitute date does not appear as a real age.
    EXPECT_EQ(page58.lPatAge->text(), "");
}

TEST_F(PatientPage, SexAndFootAreChosenFromTheListOnly) {
    QTest::mouseClick(page->B_New, Qt::LeftButton);
    page->T_Sex->setCurrentIndex(1);
    // A combo box with a fixed list normally jumps to the entry that starts with the typed letter.
    // Here the key must have no effect, and the selection moves with the arrow key instead.
    QTest::keyClicks(page->T_Sex, "F");
    EXPECT_EQ(page->T_Sex->currentText(), "M");
    QTest::keyClick(page->T_Sex, Qt::Key_Down);
    EXPECT_EQ(page->T_Sex->currentText(), "F");
}

// The x values count examinations and not time: the one of 2022 is at 0 and the one of 2020 at 1.
// The series are weight, height, body mass index and shoe size, in this order.
TEST_F(PatientPage, CurvesRunFromTheNewestExaminationAndSkipBmiWithoutHeight) {
    AddRow(*data->tPat, {{"NOM", "COURBE"}});
    AddRow(*data->tExa,
           {{"DATE_EXA", QDate(2020, 1, 1)}, {"POIDS", 60}, {"TAILLE", 150}, {"POINTURE", 36.5}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2022, 1, 1)}, {"POIDS", 80}, {"TAILLE", 0}, {"POINTURE", 37.5}});
    data->tExa->Refresh();
    const TCourbesPoints c = CourbesPoints(*data->tExa);
    EXPECT_EQ(c.series[0], (QVector<QPointF>{{0, 80}, {1, 60}}));
    // A missing height is still drawn as 0 in its own curve.
    EXPECT_EQ(c.series[1], (QVector<QPointF>{{0, 0}, {1, 150}}));
    // The index of 2022 would divide by a height of 0, so that examination gives no point. The
    // remaining one sits at x = 0, although the same examination is at 1 in the other curves.
    ASSERT_EQ(c.series[2].size(), 1);
    EXPECT_EQ(c.series[2][0].x(), 0);
    // 60 kg and 150 cm give 60 / 2.25, about 26.67.
    EXPECT_NEAR(c.series[2][0].y(), 60 / (1.5 * 1.5), 1e-9);
    EXPECT_EQ(c.series[3], (QVector<QPointF>{{0, 38}, {1, 36}})); // halves to even
}

TEST_F(PatientPage, ClipboardCopyListsTheCaptionsAndValues) {
    page->PopCopyClipClick(); // no patient: nothing copied
    // A marker text: the call below must leave it in place as long as there is no patient.
    QApplication::clipboard()->setText("avant");
    page->PopCopyClipClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "avant");

    AddRow(*data->tPat,
           {{"NOM", "COPIE"}, {"PRENOM", "Lea"}, {"TELPRV", "0102"}, {"POIDS", 55}, {"NOTE", "ok"}});
    page->InitPatient();
    page->PopCopyClipClick();
    // The lines end in CR LF, so a plain line feed would leave a single entry and fail the count
    // below.
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0], "COPIE Lea");
    EXPECT_EQ(lines[3], "Téléphone Fixe : 0102");
    // The caption is read from the page's own label, so the copied text and the screen cannot
    // differ.
    EXPECT_EQ(lines[12], page->lPatPoids->text() + " : 55");
    EXPECT_EQ(lines[17], "Notes du patient : ok");
}

TEST_F(PatientPage, ExpertSimpleAndPharmacyLayouts) {
    TfmExamen exam;
    exam.show();
    // The four cases cross both globals. The full page and the examination tabs follow expert
    // mode, the export button follows easy type 2, and the information box needs easy type 2
    // without expert mode.
    struct Case {
        bool expert;
        int easy;
        bool full, infos, examTabs, exportButton;
    } cases[] = {{true, 0, true, false, true, false},
                 {false, 0, false, false, false, false},
                 {false, 2, false, true, false, true},
                 {true, 2, true, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.expert) + "/" + std::to_string(c.easy));
        modeExpert = c.expert;
        typeEasy = c.easy;
        // Setting the globals does not redraw anything. A change of one pixel sends the resize
        // event in which both forms arrange themselves anew.
        page->resize(page->width() + 1, page->height());
        exam.resize(exam.width() + 1, exam.height());
        QApplication::processEvents();
        // The casts give the different widget classes one common pointer type, which the list in
        // the loop needs.
        for (QWidget* w : {static_cast<QWidget*>(page->gbCoord), static_cast<QWidget*>(page->gbNotes),
                           static_cast<QWidget*>(page->gbQR), static_cast<QWidget*>(page->B_Poids)})
            EXPECT_EQ(w->isVisible(), c.full) << w->objectName().toStdString();
        EXPECT_EQ(page->gbInfos->isVisible(), c.infos);
        EXPECT_EQ(exam.pcExamen->tabBar()->isVisible(), c.examTabs);
        EXPECT_EQ(exam.B_Export->isVisible(), c.exportButton);
    }
}

TEST(PatientQR, TextOfAPatient) {
    TPatientQRData d{"P", "N", 70, 175, QDate(1961, 3, 5), 42.0};
    EXPECT_EQ(PatientQRText(d).toStdString(),
              R"({"QRTYPE":"PATIENTS","Infos":{"NumImg":"1","NbImg":"1","NbPat":"1"},)"
              R"("Patient":[{"FirstName":"P","LastName":"N","Weight":"70", "Size":"175",)"
              R"("Birthday":"05/03/1961","ShoeSize":"42"}]})");
}

// A click on the page's code shows the help window with the code of the values typed, read
// back by a real QR reader when there is one.
TEST_F(PatientPage, TheCodeClickedShowsThePatientsCodeInTheHelpWindow) {
    // The patient is typed but never validated, so the code must be built from the edits and not
    // from the table.
    TypeNew("LEFEVRE", "Elise", "05031961");
    QImage shown;
    bool pageHidden = false;
    // Registered before the click, since the help window blocks it. The picture is copied out here
    // because the window is closed at the end of the handler.
    modals.Expect([&](QWidget* w) {
        auto* help = qobject_cast<TfmHelp*>(w);
        ASSERT_NE(help, nullptr) << "expected the help window";
        shown = help->ImQRCode->pixmap().toImage();
        pageHidden = !help->web->isVisible();
        help->close();
    });
    QTest::mouseClick(page->ImgQRCode, Qt::LeftButton);
    // Nothing pending means that the window did appear and the handler ran; otherwise the checks
    // below would look at an empty picture.
    EXPECT_FALSE(modals.Pending());
    ASSERT_EQ(shown.size(), QSize(700, 700));
    EXPECT_TRUE(pageHidden);
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    // The skip comes after the checks of the window, which therefore run on machines without the
    // reader too.
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg not installed";
    const QJsonObject read =
        QJsonDocument::fromJson(ReadQRWithZbar(zbar, shown)).object()["Patient"].toArray()[0].toObject();
    EXPECT_EQ(read["LastName"].toString(), "LEFEVRE");
    EXPECT_EQ(read["FirstName"].toString(), "Elise");
}

// Quotes and the backslash must be escaped, or the parser stops. A missing weight becomes an empty
// text, and an invalid date becomes 30/12/1899, day zero of the date numbers used by Delphi and
// OLE.
TEST(PatientQR, EmptyValuesAndQuotesKeepTheTextValidJson) {
    TPatientQRData d{"Jo \"Le\" \\", "D'AL", {}, {}, QDate(), 37.5};
    const QString text = PatientQRText(d);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << text.toStdString();
    const QJsonObject p = doc.object()["Patient"].toArray()[0].toObject();
    EXPECT_EQ(p["FirstName"].toString(), "Jo \"Le\" \\");
    EXPECT_EQ(p["LastName"].toString(), "D'AL");
    EXPECT_EQ(p["Weight"].toString(), "");
    EXPECT_EQ(p["Birthday"].toString(), "30/12/1899");
    // The expected text goes through the same settings, so the decimal sign is whatever they
    // define.
    EXPECT_EQ(p["ShoeSize"].toString(), fSettings.toString(37.5));
}

// The picture is read back by a real QR reader.
TEST(PatientQR, PictureDecodesToTheText) {
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg not installed";
    const QString text = PatientQRText({"Élise", "D'ALEMBERT", 70, 175, QDate(1961, 3, 5), 42.0});
    QImage img(300, 300, QImage::Format_RGB32);
    // Grey occurs nowhere in a code, so the white pixel tested below must have been painted by
    // DrawQRCode().
    img.fill(Qt::gray);
    ASSERT_TRUE(DrawQRCode(text, img));
    const QImage bmp = QRCodeBitmap(text);
    // Stretched to the image height, quiet zone of 2 white modules around the symbol.
    const int scale = 300 / bmp.height();
    EXPECT_EQ(QColor(img.pixel(2 * scale - 1, 2 * scale - 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(2 * scale + scale / 2, 2 * scale + scale / 2)), QColor(Qt::black)); // finder
    // The raw bytes are compared with the UTF-8 text, so the accents are checked without relying
    // on the reader's choice of character set.
    EXPECT_EQ(QString::fromUtf8(ReadQRWithZbar(zbar, img)).toStdString(), text.toStdString());
}

// A reader that decodes the text by itself (no raw bytes asked for) reads accented names
// exactly: the symbol says its bytes are UTF-8.
TEST(PatientQR, AccentedNamesAreReadBackExactly) {
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg not installed";
    // The first two hold accented letters in several places; the plain one shows that marking the
    // symbol as UTF-8 does no harm where it is not needed.
    const TPatientQRData patients[] = {
        {"Élise", "Lefèvre", 70, 175, QDate(1961, 3, 5), 42.0},
        {"Zoë", "Müller-Çelik", 55, 160, QDate(1990, 12, 31), 38.5},
        {"Jean", "DURAND", 80, 180, QDate(1950, 1, 1), 44.0}, // plain ASCII
    };
    for (const auto& d : patients) {
        const QString text = PatientQRText(d);
        QImage img(400, 400, QImage::Format_RGB32);
        ASSERT_TRUE(DrawQRCode(text, img));
        // Asks for the text the reader decodes itself. It ends this output with a line feed, which
        // trimmed() removes before the comparison.
        EXPECT_EQ(QString::fromUtf8(ReadQRWithZbar(zbar, img, true)).trimmed().toStdString(),
                  text.toStdString());
    }
}

} // namespace

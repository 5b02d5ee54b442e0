// The examination page driven through its widgets on a real database: the day's
// examination, creation, modification, cancellation, deletion and the reference names.
#include "app/dialogs/shareddialogs.h"
#include "app/records/examen.h"
#include "app/records/patient.h"
#include "app/records/ports.h"
#include "records_testutil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Each test starts with one patient whose weight, height, size and class are known, and with the
// page already on screen. Later rows are added by the tests themselves, and the dialogs that come
// up are answered or recorded by the modals object.
class ExamenPage : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        pat = AddRow(*data->tPat, {{"NOM", "D'ALEMBERT"},
                                   {"PRENOM", "Jean"},
                                   {"BIRTHDT", QDate(1961, 3, 5)},
                                   {"POIDS", 70},
                                   {"TAILLE", 175},
                                   {"POINTURE", 42.5},
                                   {"CLASSE", true}});
        page = std::make_unique<TfmExamen>();
        page->show();
    }
    void TearDown() override {
        page.reset();
        // The ports hold lambdas that refer to local variables of a test, so they must not stay
        // behind for the next one.
        RecordsPorts = TRecordsPorts{};
        RecordsFixture::TearDown();
    }
    // The text goes in as key presses, as a user would enter it, and not through setText. The
    // field is emptied first because keys are inserted into the text that is there.
    static void Type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    QVariant pat;
    std::unique_ptr<TfmExamen> page;
};

// What the acquisition page does before a measurement when the patient has no examination.
TEST_F(ExamenPage, DaysExaminationCopiesThePatientAndHasItsBilanRow) {
    // Called directly, without any button, in this order: the first call opens the examination and
    // the second one stores it.
    page->NewExamen();
    page->ValidExamen();
    ASSERT_EQ(Count("EXAMEN"), 1);
    TDataTable& e = *data->tExa;
    // Back in browse state means that the record was posted and no edit is left open.
    EXPECT_EQ(e.State(), TDataTable::dsBrowse);
    EXPECT_EQ(e.FieldByName("FK_PAT"), pat);
    EXPECT_EQ(e.FieldByName("DATE_EXA").toDate(), QDate::currentDate());
    EXPECT_EQ(e.AsInteger("POIDS"), 70);
    EXPECT_EQ(e.AsInteger("TAILLE"), 175);
    EXPECT_DOUBLE_EQ(e.AsFloat("POINTURE"), 42.5);
    EXPECT_TRUE(e.FieldByName("CLASSE").toBool());
    EXPECT_EQ(Count("BILAN", "FK_EXA = ?", {e.KeyValue()}), 1);
    EXPECT_EQ(Count("BILAN"), 1);

    // Later changes of the patient leave the examination as it was.
    data->tPat->Edit();
    data->tPat->SetField("POIDS", 80);
    data->tPat->Post();
    EXPECT_EQ(Count("EXAMEN", "POIDS = 70"), 1);
}

TEST_F(ExamenPage, NoExaminationWithoutAPatient) {
    // The fixture always adds a patient, so this test has to take it away first. B_OK still being
    // disabled afterwards shows that the page did not enter its edit mode.
    data->tPat->Delete();
    QTest::mouseClick(page->B_New, Qt::LeftButton);
    EXPECT_EQ(Count("EXAMEN"), 0);
    EXPECT_FALSE(page->B_OK->isEnabled());
}

TEST_F(ExamenPage, NewExaminationThroughTheWidgetsChainsIntoAMeasurementWhenThePlateIsReady) {
    const QVariant pth = AddRow(*data->tPath, {{"NOM", "Hallux valgus"}});
    const QVariant pre = AddRow(*data->tPres, {{"NOM", "DR L'HOSTE"}, {"PRENOM", "Marc"}});
    data->tPath->Refresh();
    data->tPres->Refresh();
    // The same entry is made twice, with the plate not ready and then ready. Only the second pass
    // may go on to the acquisition page and start a measurement.
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        bool acquisition = false, measurement = false;
        RecordsPorts.InterfaceInitialized = [ready] { return ready; };
        // These lambdas refer to variables of the current pass and are therefore replaced at the
        // start of the next one.
        RecordsPorts.ShowAcquisitionPage = [&] { acquisition = true; };
        RecordsPorts.NewMeasurement = [&] { measurement = true; };
        QTest::mouseClick(page->B_New, Qt::LeftButton);
        EXPECT_TRUE(page->B_OK->isEnabled());
        EXPECT_FALSE(page->B_New->isEnabled());
        Type(page->T_Intitule, "Bilan d'entree");
        Type(page->T_Poids, "72");
        page->T_Path->setEditText("hallux VALGUS"); // other letter case
        page->T_Pres->setEditText("dr l'hoste");
        QTest::mouseClick(page->B_OK, Qt::LeftButton);
        // No dialog came up: the typed names were matched with existing rows, so the page had no
        // need to ask about adding them.
        EXPECT_TRUE(modals.texts.isEmpty()) << modals.texts.join("|").toStdString();
        EXPECT_FALSE(page->B_OK->isEnabled());
        EXPECT_EQ(acquisition, ready);
        EXPECT_EQ(measurement, ready);
    }
    // One examination from each pass. The keys are those of the rows added above, so neither the
    // different letter case nor the apostrophe led to another row.
    EXPECT_EQ(Count("EXAMEN", "INTITULE = ? AND POIDS = 72 AND FK_PTH = ? AND FK_PRE = ?",
                    {QString("Bilan d'entree"), pth, pre}),
              2);
    EXPECT_EQ(Count("BILAN"), 2);
    EXPECT_EQ(page->T_PathEdit->text(), "Hallux valgus");
}

TEST_F(ExamenPage, PosturePlatesNeedSizeAndHeight) {
    // With this plate type the fields become obligatory. The patient already supplies the height
    // of 175, so emptying T_Pointure is enough to have the entry refused.
    RecordsPorts.PlateMinorType = [] { return 17; };
    QTest::mouseClick(page->B_New, Qt::LeftButton);
    Type(page->T_Pointure, "");
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    EXPECT_EQ(modals.texts, QStringList{QString::fromUtf8(kMsgChampsObligatoires)});
    // After the refusal the page is still editing the same examination; completing the field and
    // pressing Ok again must give one row, not two.
    EXPECT_TRUE(page->B_OK->isEnabled());
    Type(page->T_Pointure, "42");
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    EXPECT_FALSE(page->B_OK->isEnabled());
    EXPECT_EQ(Count("EXAMEN"), 1);
}

TEST_F(ExamenPage, CancellingANewExaminationRemovesItAndAModificationRestoresIt) {
    QTest::mouseClick(page->B_New, Qt::LeftButton);
    EXPECT_EQ(Count("EXAMEN"), 1); // already posted while edited
    // As the row is already stored, cancelling has to delete it, together with its BILAN row, and
    // not just drop unsaved changes.
    QTest::mouseClick(page->B_Cancel, Qt::LeftButton);
    EXPECT_EQ(Count("EXAMEN"), 0);
    EXPECT_EQ(Count("BILAN"), 0);

    const QVariant pth = AddRow(*data->tPath, {{"NOM", "Talalgie"}});
    data->tPath->Refresh();
    AddRow(*data->tExa, {{"INTITULE", "Premier"}, {"FK_PTH", pth}, {"DATE_EXA", QDate(2020, 1, 1)}});
    // The row was added behind the page's back, so the page has to be told to read it. It also has
    // no BILAN row yet, which is the case tested next.
    page->InitExamen();
    QTest::mouseClick(page->B_Modif, Qt::LeftButton);
    EXPECT_EQ(Count("BILAN"), 0); // the missing BILAN row is appended, not yet posted
    Type(page->T_Intitule, "Second");
    page->T_Path->setEditText("");
    QTest::mouseClick(page->B_Cancel, Qt::LeftButton);
    EXPECT_EQ(page->T_Intitule->text(), "Premier");
    EXPECT_EQ(page->T_PathEdit->text(), "Talalgie");
    EXPECT_EQ(Count("EXAMEN", "INTITULE = 'Premier' AND FK_PTH = ?", {pth}), 1);

    // An emptied pathology stores no reference.
    QTest::mouseClick(page->B_Modif, Qt::LeftButton);
    page->T_Path->setEditText("");
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    EXPECT_EQ(Count("EXAMEN", "FK_PTH IS NULL"), 1);
    // Only Ok stores the BILAN row that B_Modif had appended; the cancelled modification before
    // left none.
    EXPECT_EQ(Count("BILAN", "FK_EXA = ?", {data->tExa->KeyValue()}), 1);
}

TEST_F(ExamenPage, DeletingAsksFirst) {
    AddRow(*data->tExa, {{"INTITULE", "A garder"}, {"DATE_EXA", QDate(2020, 1, 1)}});
    AddRow(*data->tExa, {{"INTITULE", "A supprimer"}, {"DATE_EXA", QDate(2021, 1, 1)}});
    // The row belongs to the examination added last, which is also the current one and the one to
    // be deleted, so its BILAN row must go with it.
    AddRow(*data->tBilan, {{"PIED_G", "x"}});
    page->InitExamen();
    modals.Confirm(false);
    QTest::mouseClick(page->B_Del, Qt::LeftButton);
    EXPECT_EQ(Count("EXAMEN"), 2);
    modals.Confirm(true);
    QTest::mouseClick(page->B_Del, Qt::LeftButton);
    // Index 1 is the second question; index 0 is the one that was answered with no.
    EXPECT_EQ(modals.texts.value(1), QString::fromUtf8(kMsgSupprimerExamen));
    EXPECT_EQ(Count("EXAMEN"), 1);
    EXPECT_EQ(Count("EXAMEN", "INTITULE = 'A garder'"), 1);
    EXPECT_EQ(Count("BILAN"), 0);
}

TEST_F(ExamenPage, PharmacyNoteListsThePracticeLinesThatExist) {
    typeEasy = 2;
    // The practice data is changed before the examination is created, because the note is written
    // from it at that time.
    data->tClefs->First();
    data->tClefs->Edit();
    data->tClefs->SetField("NOM", "Pharmacie du Port");
    data->tClefs->SetField("ADRESSE", "1 quai d'Orléans");
    data->tClefs->SetField("MAIL", "port@example.org");
    data->tClefs->Post();
    page->NewExamen();
    page->ValidExamen();
    EXPECT_EQ(data->tExa->AsString("NOTE"),
              "Envoyé par Pharmacie du Port\r\n1 quai d'Orléans\r\nport@example.org\r\n");
    // Without a practice name the whole note is empty, even if the other lines have text.
    EXPECT_EQ(PharmacyNote("", "a", "b", "c", "d"), "");
}

TEST_F(ExamenPage, TabsDoNotChangeWhileEditing) {
    QTest::mouseClick(page->B_New, Qt::LeftButton);
    // The change is undone at once: the page returns to tab 0 and says why. After Ok the same call
    // goes through.
    page->pcExamen->setCurrentIndex(2);
    EXPECT_EQ(page->pcExamen->currentIndex(), 0);
    EXPECT_EQ(modals.texts, QStringList{kMsgEditMode});
    QTest::mouseClick(page->B_OK, Qt::LeftButton);
    page->pcExamen->setCurrentIndex(2);
    EXPECT_EQ(page->pcExamen->currentIndex(), 2);
}

// Follows a typed name through its dialogs. "ONEIL" is unknown, so the page asks whether to add
// it; the name dialog then turns it into O'NEIL Sean, who exists. The third dialog says so, the
// page goes back to DUPONT and the table still has two rows.
TEST_F(ExamenPage, ExistingPrescriberIsNotAddedAgain) {
    const QVariant pre = AddRow(*data->tPres, {{"NOM", "DUPONT"}, {"PRENOM", "Ann"}});
    AddRow(*data->tPres, {{"NOM", "O'NEIL"}, {"PRENOM", "Sean"}});
    data->tPres->Refresh();
    AddRow(*data->tExa, {{"FK_PRE", pre}});
    page->InitExamen();
    QTest::mouseClick(page->B_Modif, Qt::LeftButton);
    // The typed name is new; in the name dialog it becomes an existing name and first name.
    page->T_Pres->setEditText("ONEIL");
    // The answers are used in the order in which they are queued: first the question, then the
    // name dialog.
    modals.Confirm(true);
    modals.Expect([](QWidget* w) {
        auto* box = qobject_cast<TfmInputBox*>(w);
        ASSERT_NE(box, nullptr);
        box->edName->setText("O'NEIL");
        box->ed2emeChamp->setText("Sean");
        box->B_OK->click();
    });
    // Called directly, so the test does not depend on the focus really leaving the field.
    page->T_PresExit();
    EXPECT_EQ(modals.texts.value(2), QString::fromUtf8(kMsgReferenceExistante));
    EXPECT_EQ(page->T_Pres->currentText(), "DUPONT");
    EXPECT_EQ(Count("PRES"), 2);
}

} // namespace

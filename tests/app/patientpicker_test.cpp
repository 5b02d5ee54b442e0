// The patient picker of the phone synchronisation on a real database: picking, searching
// and creating the phone's patient.
#include "app/records/patient.h"
#include "app/records/patientpicker.h"
#include "records_testutil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Each test starts from the same five patients, with the cursor on the first of them and a fresh
// dialog. Tests fill `row` and `newPat` before calling Run, because the dialog pulls the phone's
// data through a callback when it needs it.
class PatientPicker : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        InitDecimalSeparator(QLocale(QLocale::French, QLocale::France));
        // The apostrophe in D'ALEMBERT exercises quoting in searches and look-ups. MARTIN is
        // entered twice, here as Paul and below as Zoe, so the last name alone can't identify a
        // patient.
        for (const char* nom : {"BERNARD", "D'ALEMBERT", "DURAND", "MARTIN"})
            AddRow(*data->tPat, {{"NOM", nom}, {"PRENOM", "Paul"}, {"BIRTHDT", QDate(1970, 1, 1)}});
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Zoe"}, {"BIRTHDT", QDate(1971, 1, 1)}});
        data->tPat->Refresh();
        data->tPat->First();
        dlg = std::make_unique<TfmSelectPat>();
        // The lambda captures the fixture and not a copy of `row`, so values assigned after SetUp
        // still reach the dialog.
        dlg->CurrentSyncRow = [this] { return row; };
        dlg->CurrentUser = [] { return QStringLiteral("3"); };
    }
    void TearDown() override {
        // The dialog goes first, so it doesn't outlive what the base fixture tears down next.
        dlg.reset();
        RecordsFixture::TearDown();
    }
    // Shows the dialog; `inside` runs while it is open.
    int Run(std::function<void(TfmSelectPat&)> inside) {
        // The handler is registered before ShowModal because that call returns only once the
        // dialog is closed. `inside` must therefore end with an action that closes it.
        modals.Expect([this, inside](QWidget* w) {
            ASSERT_EQ(w, dlg.get());
            inside(*dlg);
        });
        return dlg->ShowModal();
    }
    TSyncPatientRow row;
    std::unique_ptr<TfmSelectPat> dlg;
};

// Two rows match MARTIN, so getting Zoe back shows that the first name takes part in the
// preselection.
TEST_F(PatientPicker, AssignedPatientIsPreselectedAndReturned) {
    row.ordiNom = "MARTIN";
    row.ordiPrenom = "Zoe";
    const int r = Run([](TfmSelectPat& d) { QTest::mouseClick(d.B_OK, Qt::LeftButton); });
    EXPECT_EQ(r, mrOk);
    EXPECT_EQ(dlg->NomPatSelected, "MARTIN");
    EXPECT_EQ(dlg->PrenomPatSelected, "Zoe");
    EXPECT_EQ(Count("PATIENT"), 5);
}

TEST_F(PatientPicker, SearchFindsANameWithAnApostropheAndDoubleClickReturnsIt) {
    const int r = Run([](TfmSelectPat& d) {
        // Had this edit searched, "dur" would have moved the cursor to DURAND. It stays on
        // BERNARD, where SetUp left it.
        QTest::keyClicks(d.eNom, "dur"); // the new-patient edits do not search
        EXPECT_EQ(F_Data->tPat->AsString("NOM"), "BERNARD");
        d.eNom->clear();
        QTest::keyClicks(d.edSearchPat, "d'a");
        EXPECT_EQ(d.edSearchPat->text(), "D'A");
        EXPECT_EQ(F_Data->tPat->AsString("NOM"), "D'ALEMBERT");
        // RecNo counts from zero here: it is compared with the view's row number without any
        // offset.
        EXPECT_EQ(d.dbgPatient->currentIndex().row(), F_Data->tPat->RecNo());
        const QModelIndex cell = d.dbgPatient->model()->index(F_Data->tPat->RecNo(), 0);
        const QPoint at = d.dbgPatient->visualRect(cell).center();
        // The view accepts a double-click only on the cell that was pressed before, hence the
        // single click first. Both go to the viewport because visualRect gives viewport
        // coordinates.
        QTest::mouseClick(d.dbgPatient->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.dbgPatient->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_EQ(dlg->NomPatSelected, "D'ALEMBERT");
    EXPECT_EQ(dlg->PrenomPatSelected, "Paul");
}

TEST_F(PatientPicker, PhonePatientIsCreatedFromTheCompletedData) {
    dlg->newPat = true;
    // The first four values are last name, first name, birth date and shoe size. The size has a
    // point although SetUp chose French decimals, and must still be stored as 38.5.
    row = {"O'HARA", "Kim", "05/03/2001", "38.5", "", "", "", ""};
    const int r = Run([](TfmSelectPat& d) {
        EXPECT_EQ(d.eNom->text(), "O'HARA");
        EXPECT_EQ(d.eDate->text(), "05/03/2001");
        QTest::keyClicks(d.eTaille, "1x6a0"); // only digits reach the edit
        EXPECT_EQ(d.eTaille->text(), "160");
        d.cbSexe->setCurrentIndex(1);
        QTest::mouseClick(d.B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_EQ(dlg->NomPatSelected, "O'HARA");
    EXPECT_EQ(dlg->PrenomPatSelected, "Kim");
    ASSERT_EQ(Count("PATIENT", "NOM = ?", {"O'HARA"}), 1);
    TDataTable& t = *data->tPat;
    ASSERT_TRUE(t.Locate("NOM", "O'HARA"));
    // The date is read day first: 05/03/2001 becomes 5 March, not 3 May.
    EXPECT_EQ(t.FieldByName("BIRTHDT").toDate(), QDate(2001, 3, 5));
    EXPECT_DOUBLE_EQ(t.AsFloat("POINTURE"), 38.5);
    EXPECT_EQ(t.AsInteger("TAILLE"), 160);
    // A weight left blank is stored as NULL, not as zero.
    EXPECT_TRUE(t.IsNull("POIDS"));
    EXPECT_EQ(t.AsString("SEXE"), "F");
    EXPECT_EQ(t.AsString("FLAG"), "A");
    // The 3 comes from the CurrentUser callback, which returns it as text.
    EXPECT_EQ(t.AsInteger("FK_USE"), 3);
    EXPECT_EQ(t.FieldByName("DATE_PAT").toDate(), QDate::currentDate());
    EXPECT_TRUE(t.FieldByName("CLASSE").toBool());
}

TEST_F(PatientPicker, ExistingNamesAreNotCreatedTwice) {
    dlg->newPat = true;
    row = {"D'ALEMBERT", "Paul", "01/01/1970", "", "", "", "", ""};
    Run([](TfmSelectPat& d) { QTest::mouseClick(d.B_OK, Qt::LeftButton); });
    EXPECT_EQ(Count("PATIENT"), 5);
    // The selection comes from the table's cursor, which is still on BERNARD: finding the existing
    // D'ALEMBERT doesn't move it.
    EXPECT_EQ(dlg->NomPatSelected, "BERNARD"); // whatever row is current
}

// With no name to create, `newPat` has no effect: the search for "MA" moves to a MARTIN, and OK
// returns that row without adding a sixth.
TEST_F(PatientPicker, EmptyNameReturnsTheHighlightedPatientEvenForAPhonePatient) {
    dlg->newPat = true;
    row = {"", "", "", "", "", "", "", ""};
    Run([](TfmSelectPat& d) {
        QTest::keyClicks(d.edSearchPat, "MA");
        QTest::mouseClick(d.B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(dlg->NomPatSelected, "MARTIN");
    EXPECT_EQ(Count("PATIENT"), 5);
}

// Refused input keeps the dialog open and creates nothing. A name longer than the column
// makes the look-up fail: that is said, never taken as an answer.
TEST_F(PatientPicker, IncompleteOrInvalidDataIsRefused) {
    struct Case {
        QString nom;
        const char* prenom;
        const char* date;
        QString message; // the start of the message
    } cases[] = {
        {"NOUVEAU", "", "05/03/2001", QString::fromUtf8(kMsgChampsObligatoires)},
        {"NOUVEAU", "Kim", "", QString::fromUtf8(kMsgChampsObligatoires)},
        {"NOUVEAU", "Kim", "31/02/2001", QStringLiteral("Date de naissance incorrecte : 31/02/2001")},
        {QString(45, 'L'), "Kim", "05/03/2001", QString::fromUtf8(kMsgRecherchePatient)},
    };
    // All cases share one dialog and one database, so the count must still be 5 after each.
    // 31/02/2001 has the right format but is no real day, and the 45-letter name makes the look-up
    // itself fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        modals.texts.clear();
        dlg->newPat = true;
        row = {c.nom, c.prenom, c.date, "", "", "", "", ""};
        bool stillOpen = false;
        const int r = Run([&](TfmSelectPat& d) {
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
            stillOpen = d.isVisible();
            // The refusal leaves the dialog open, so Cancel is needed to make ShowModal return.
            QTest::mouseClick(d.B_Cancel, Qt::LeftButton);
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(r, mrCancel);
        // The list was emptied for this case, so index 1 is the second text recorded in it. If
        // there is none, value() gives an empty string and the check fails without an out-of-range
        // access.
        EXPECT_TRUE(modals.texts.value(1).startsWith(c.message)) << modals.texts.value(1).toStdString();
        EXPECT_EQ(Count("PATIENT"), 5);
        EXPECT_FALSE(data->tPat->Editing());
    }
}

} // namespace

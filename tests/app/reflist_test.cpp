/*
 * Drives the list editors for pathologies, professions and prescribers, and the wizard that
 * deletes an entry still in use, through their handlers, buttons and keys, then checks the stored
 * rows. The windows they open are modal, so a test arms its answers first and only then makes the
 * call that opens them; that call returns once they are closed. Editor and test share the table's
 * current row: Locate picks the entry that a rename or deletion acts on. Wizard tests go through
 * DeleteThroughWizard, whose callback walks the pages by index: 0 lists the records concerned, 1
 * offers the options, 2 asks for the new reference and 3 sums up before the work is done.
 */
#include "app/records/reflist.h"

#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "clinicaltest_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Answers the next name dialog with the texts (OK), or cancels it when `ok` is false.
void AnswerName(const QString& name, const QString& second = {}, bool ok = true) {
    // Captured by value: the answer runs when the dialog is up, after AnswerName has returned and
    // its parameters are gone.
    WhenModal<TfmInputBox>([=](TfmInputBox* box) {
        box->edName->setText(name);
        // The second edit shows only in lists that ask for two texts, such as prescribers with
        // name and first name; elsewhere `second` is ignored.
        if (box->ed2emeChamp->isVisible()) box->ed2emeChamp->setText(second);
        (ok ? box->B_OK : box->B_Cancel)->click();
    });
}

// Closes the next message box and records its text.
void ExpectMessage(QString* shown) {
    // Only the pointer is copied, so the caller's string must live until the box has been
    // answered.
    WhenModal<QMessageBox>([=](QMessageBox* m) {
        *shown = m->text();
        m->accept();
    });
}

// Answers the next confirmation with its OK or Cancel button; its question is kept when `shown` is
// given, and null means the test does not check the wording.
void AnswerConfirm(bool ok, QString* shown = nullptr) {
    WhenModal<TF_Confirm>([=](TF_Confirm* c) {
        if (shown) *shown = c->labMsg->text();
        (ok ? c->B_OK : c->B_Cancel)->click();
    });
}

// Adds to the clinical database what the list tests share: examinations that refer to list
// entries, and the way from an editor's Delete into the wizard.
class RefListTest : public ClinicalDbFixture {
protected:
    // Adds an examination for the patient with key `pat` and returns its key. The fields passed by
    // the tests never name the patient: the link rests on the patient being the current row of
    // tPat when the examination is appended, hence the Locate first.
    QVariant AddExam(const QVariant& pat, std::initializer_list<std::pair<const char*, QVariant>> fields) {
        data->tPat->Locate("PK_PAT", pat);
        data->tExa->Append();
        data->tExa->SetField("DATE_EXA", QDate(2026, 1, 2));
        for (const auto& [k, v] : fields)
            data->tExa->SetField(k, v);
        // The key is read after Post, once the row is stored.
        data->tExa->Post();
        return data->tExa->KeyValue();
    }
    // Any kind other than trPath and trProf yields the prescriber editor.
    std::unique_ptr<TfmRefList> Editor(TRef kind) {
        switch (kind) {
        case trPath:
            return std::make_unique<TfmPath>();
        case trProf:
            return std::make_unique<TfmProf>();
        default:
            return std::make_unique<TfmPres>();
        }
    }
    // Runs the wizard through the editor's Delete: confirmation OK, then `drive` on the wizard.
    void DeleteThroughWizard(TfmRefList& editor, std::function<void(TfmChangeRef*)> drive) {
        AnswerConfirm(true);
        // The wizard comes up once the confirmation has closed.
        QTimer::singleShot(0, [drive] { WhenModal<TfmChangeRef>(drive); });
        // Blocks until the confirmation and the wizard are closed, so `drive` may hold references
        // to the caller's locals and the results can be checked right after.
        editor.B_DelClick();
    }
};

// The same steps run on both single-name lists. Each name differs from a stored one in spaces or
// letter case only, or belongs to another row, to show that comparison ignores case while storage
// keeps it.
TEST_F(RefListTest, NameListsStoreNewNamesOnceAndRenameWithoutDuplicates) {
    for (TRef kind : {trPath, trProf}) {
        SCOPED_TRACE(kind);
        auto editor = Editor(kind);
        TDataTable& t = editor->Table();
        AnswerName("  Pied d'Athlète ");
        editor->B_NewClick();
        ASSERT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(t.AsString("NOM"), "Pied d'Athlète") << "trimmed, apostrophe kept";

        AnswerName("PIED D'ATHLÈTE");
        editor->B_NewClick();
        EXPECT_EQ(t.RecordCount(), 1) << "an existing name in other case is ignored";

        AnswerName("Boulanger");
        editor->B_NewClick();
        ASSERT_EQ(t.RecordCount(), 2);
        // Makes Boulanger the current row, the one the rename below acts on.
        ASSERT_TRUE(t.Locate("NOM", "Boulanger"));

        // Renaming only in letter case finds its own row and is accepted.
        AnswerName("BOULANGER");
        editor->B_ModClick();
        EXPECT_TRUE(t.Locate("NOM", "BOULANGER"));
        EXPECT_FALSE(t.Locate("NOM", "Boulanger"));

        // Renaming to another entry's name is refused.
        QString message;
        // Matches the first entry, stored as "Pied d'Athlète", in other letters, while BOULANGER
        // is the row being renamed.
        AnswerName("pied d'athlète");
        // Armed together with the name: the refusal opens inside B_ModClick, which would not
        // return without an answer.
        ExpectMessage(&message);
        editor->B_ModClick();
        EXPECT_EQ(message, "Référence existante !");
        EXPECT_EQ(Count(t.TableName(), "NOM = ?", {"BOULANGER"}), 1);
        EXPECT_EQ(Count(t.TableName()), 2);
    }
}

// Name and first name go through the input dialog and are stored at once, whereas the other
// columns are edited in place and reach the table only when the editor is closed with its button.
TEST_F(RefListTest, PrescriberEditorStoresWhatIsTyped) {
    TfmPres editor;
    TDataTable& t = editor.Table();
    AnswerName("D'Artagnan", "Charles");
    editor.B_NewClick();
    ASSERT_EQ(Count("PRES", "NOM = ? AND PRENOM = ?", {"D'Artagnan", "Charles"}), 1);

    AnswerName("D'Artagnan", "Charles");
    editor.B_NewClick();
    EXPECT_EQ(Count("PRES"), 1) << "same pair ignored silently";
    AnswerName("Martin", "Paul");
    editor.B_NewClick();
    ASSERT_EQ(Count("PRES"), 2);

    // The other columns are typed into the edits of the current row and posted by Valider.
    ASSERT_TRUE(t.Locate("NOM", "D'Artagnan"));
    editor.show();
    QTest::keyClicks(editor.eVille, "L'Haÿ-les-Roses");
    QTest::keyClicks(editor.eTel, "0102030405");
    // Typing alone has put the table in edit mode; no button was pressed for it.
    EXPECT_TRUE(t.Editing());

    // Closing otherwise than by the buttons is refused while editing.
    QString message;
    ExpectMessage(&message);
    EXPECT_FALSE(editor.close());
    EXPECT_EQ(message, "Mode édition activé ... Vous devez valider ou annuler !");

    // Unlike close() above, this button posts the pending edit first, then ends the dialog with
    // mrOk.
    editor.B_Close->click();
    EXPECT_EQ(editor.result(), mrOk);
    EXPECT_EQ(
        Count("PRES", "NOM = ? AND VILLE = ? AND TEL = ?", {"D'Artagnan", "L'Haÿ-les-Roses", "0102030405"}),
        1);
}

// Prescribers are unique by name and first name together, so the same rename is tried with a pair
// that exists and then with one that differs in the first name only.
TEST_F(RefListTest, PrescriberRenameToAnExistingPairIsRefusedAndCancelDropsTheEdit) {
    AddRow(*data->tPres, {{"NOM", "MARTIN"}, {"PRENOM", "Paul"}});
    AddRow(*data->tPres, {{"NOM", "O'NEIL"}, {"PRENOM", "Ann"}});
    TfmPres editor;
    ASSERT_TRUE(data->tPres->Locate("NOM", "MARTIN"));
    QString message;
    AnswerName("O'NEIL", "Ann");
    ExpectMessage(&message);
    editor.B_ModClick();
    EXPECT_EQ(message, "Référence existante !");
    EXPECT_EQ(Count("PRES", "NOM = ?", {"MARTIN"}), 1);

    // O'NEIL Ann exists but O'NEIL Anna does not: a shared name alone is no duplicate.
    AnswerName("O'NEIL", "Anna");
    editor.B_ModClick();
    EXPECT_EQ(Count("PRES", "NOM = ? AND PRENOM = ?", {"O'NEIL", "Anna"}), 1);

    editor.show();
    QTest::keyClicks(editor.eMail, "x@y.fr");
    // Cancel must both leave edit mode and drop the typed address, so no row ends up with a MAIL.
    editor.B_Cancel->click();
    EXPECT_EQ(editor.result(), mrCancel);
    EXPECT_FALSE(data->tPres->Editing());
    EXPECT_EQ(Count("PRES", "MAIL IS NOT NULL"), 0);
}

TEST_F(RefListTest, KeysAndSearch) {
    // Two entries share the start "Hallux ", so only the final "r" of the search tells Hallux
    // rigidus from Hallux valgus.
    for (const char* n : {"Arthrose", "Hallux valgus", "Hallux rigidus", "Tendinite"})
        AddRow(*data->tPath, {{"NOM", n}});
    TfmPath editor;
    editor.show();
    QTest::keyClicks(editor.Search, "hallux r");
    EXPECT_EQ(editor.Search->text(), "HALLUX R") << "upper-case entry";
    EXPECT_EQ(data->tPath->AsString("NOM"), "Hallux rigidus");

    AnswerName("Métatarsalgie");
    QTest::keyClick(&editor, Qt::Key_F2);
    EXPECT_EQ(Count("PATH", "NOM = ?", {"Métatarsalgie"}), 1) << "F2 runs New";

    // F2 has added a row in between, so the entry to rename is selected again.
    ASSERT_TRUE(data->tPath->Locate("NOM", "Tendinite"));
    AnswerName("Tendinopathie");
    QTest::keyClick(&editor, Qt::Key_F3);
    EXPECT_EQ(Count("PATH", "NOM = ?", {"Tendinopathie"}), 1) << "F3 runs Modify";

    AnswerConfirm(false);
    QTest::keyClick(&editor, Qt::Key_F4);
    // Four entries at the start plus the one added by F2 make five; the rename changes no count
    // and the refused deletion removes nothing.
    EXPECT_EQ(Count("PATH"), 5) << "F4 asks before deleting";

    QTest::keyClick(&editor, Qt::Key_F5);
    // Lets a close that F5 might have queued take effect before visibility is checked.
    QApplication::processEvents();
    EXPECT_TRUE(editor.isVisible()) << "F5 closes nothing";

    // Opened as the menu does: F5 leaves it open, closing returns to the caller.
    WhenModal<TfmRefList>([](TfmRefList* w) {
        QTest::keyClick(w, Qt::Key_F5);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), "Professions");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Blocks until the armed answer sends Escape, which comes back as mrCancel.
    EXPECT_EQ(ShowRefList(trProf), mrCancel);

    // Takes the focus away from the search edit first, so that F6 has to bring it back.
    editor.Grid->setFocus();
    QTest::keyClick(&editor, Qt::Key_F6);
    EXPECT_EQ(editor.focusWidget(), editor.Search);
}

// With no record pointing at the entry, the confirmation is the only window and OK deletes at
// once.
TEST_F(RefListTest, UnreferencedEntryIsDeletedWithoutTheWizard) {
    AddRow(*data->tProf, {{"NOM", "Boulanger"}});
    TfmProf editor;
    QString question;
    AnswerConfirm(true, &question);
    editor.B_DelClick(); // a wizard would hang the test: WhenModal fails after two seconds
    EXPECT_EQ(question, "Voulez-vous vraiment supprimer Boulanger ?");
    EXPECT_EQ(Count("PROF"), 0);
}

// Two examinations use the pathology to delete and a third uses another one. The third must be
// neither listed nor changed, which shows that the wizard works on the references of the chosen
// entry alone.
TEST_F(RefListTest, ClearingAPathologyLeavesItsExaminationsWithoutOne) {
    const QVariant arthrose = AddRow(*data->tPath, {{"NOM", "Arthrose"}});
    const QVariant other = AddRow(*data->tPath, {{"NOM", "Entorse"}});
    const QVariant pat = AddRow(*data->tPat, {{"NOM", "DUPONT"}, {"PRENOM", "Jean"}});
    AddExam(pat, {{"FK_PTH", arthrose}, {"INTITULE", "Premier"}});
    AddExam(pat, {{"FK_PTH", arthrose}, {"INTITULE", "Second"}});
    AddExam(pat, {{"FK_PTH", other}});

    TfmPath editor;
    // The entries added above moved the current row; the editor deletes the one selected here.
    ASSERT_TRUE(data->tPath->Locate("PK_PTH", arthrose));
    QStringList listed, lines;
    QString caption;
    DeleteThroughWizard(editor, [&](TfmChangeRef* w) {
        caption = w->windowTitle();
        for (int r = 0; r < w->sgList->rowCount(); ++r)
            listed << w->sgList->item(r, 0)->text() + "/" + w->sgList->item(r, 3)->text();
        w->btDisplayNext->click();
        EXPECT_EQ(w->Pages->currentIndex(), 1);
        EXPECT_TRUE(w->rbAssociate->isChecked()) << "move is the default";
        QTest::mouseClick(w->labDelete, Qt::LeftButton);
        EXPECT_TRUE(w->rbDelete->isChecked()) << "clicking the option's text selects it";
        w->btOptNext->click();
        EXPECT_EQ(w->Pages->currentIndex(), 3);
        lines << w->labLine1->text() << w->labLine3->text();
        // isVisibleTo asks whether the label itself is hidden within the wizard, whatever the
        // state of the wizard window.
        EXPECT_FALSE(w->labLine2->isVisibleTo(w));
        // The last button serves twice: the first click carries out the deletion and turns it into
        // "&Fermer", the second closes the wizard.
        w->btLastEnd->click();
        EXPECT_EQ(w->btLastEnd->text(), "&Fermer");
        EXPECT_EQ(w->labEnd->text(), "Opération réussie...");
        w->btLastEnd->click();
    });
    EXPECT_EQ(caption, "Assistant pour la suppression d'une pathologie");
    EXPECT_EQ(listed, QStringList({"DUPONT/Premier", "DUPONT/Second"}));
    EXPECT_EQ(lines, QStringList({"La pathologie \"Arthrose\" va être supprimée.",
                                  "Les examens concernés n'auront plus de pathologie"}));
    EXPECT_EQ(Count("PATH", "PK_PTH = ?", {arthrose}), 0);
    EXPECT_EQ(Count("EXAMEN", "FK_PTH = 0"), 2) << "cleared references hold 0, not null";
    EXPECT_EQ(Count("EXAMEN", "FK_PTH = ?", {other}), 1);
}

// With a single prescriber there is nothing to move the examinations to, so Next goes from page 0
// straight to page 3 and Back returns to page 0, skipping the options both ways.
TEST_F(RefListTest, OnlyPrescriberSkipsTheOptionsAndClears) {
    const QVariant pres = AddRow(*data->tPres, {{"NOM", "MARTIN"}, {"PRENOM", "Paul"}});
    const QVariant pat = AddRow(*data->tPat, {{"NOM", "DUPONT"}});
    AddExam(pat, {{"FK_PRE", pres}});
    TfmPres editor;
    int pageAfterNext = -1;
    QString line3;
    DeleteThroughWizard(editor, [&](TfmChangeRef* w) {
        w->btDisplayNext->click();
        pageAfterNext = w->Pages->currentIndex();
        line3 = w->labLine3->text();
        w->btLastPrior->click();
        EXPECT_EQ(w->Pages->currentIndex(), 0) << "back to the list with one entry";
        w->btDisplayNext->click();
        w->btLastEnd->click();
        w->btLastEnd->click();
    });
    EXPECT_EQ(pageAfterNext, 3);
    EXPECT_EQ(line3, "Les examens concernés n'auront plus de correspondant.");
    EXPECT_EQ(Count("PRES"), 0);
    EXPECT_EQ(Count("EXAMEN", "FK_PRE = 0"), 1);
}

// Keeps the default option, move, which leads through page 2. There the search first lands on the
// profession being deleted, which is refused, then on another one, which is accepted.
TEST_F(RefListTest, MovingAProfessionRefusesTheEntryItselfThenMovesThePatients) {
    const QVariant old = AddRow(*data->tProf, {{"NOM", "Boulanger"}});
    const QVariant target = AddRow(*data->tProf, {{"NOM", "Pâtissier"}});
    AddRow(*data->tPat, {{"NOM", "DUPONT"}, {"FK_PRO", old}});
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"FK_PRO", old}});
    AddRow(*data->tPat, {{"NOM", "LEROY"}, {"FK_PRO", target}});
    TfmProf editor;
    ASSERT_TRUE(data->tProf->Locate("PK_PRO", old));
    QString refusal, line2;
    int listed = 0;
    DeleteThroughWizard(editor, [&](TfmChangeRef* w) {
        listed = w->sgList->rowCount();
        w->btDisplayNext->click();
        w->btOptNext->click();
        EXPECT_EQ(w->Pages->currentIndex(), 2);
        EXPECT_EQ(w->focusWidget(), w->edSearch);
        QTest::keyClicks(w->edSearch, "boul");
        // Return opens the refusal and blocks on it, so the answer is armed before the key is
        // sent.
        ExpectMessage(&refusal);
        QTest::keyClick(w->edSearch, Qt::Key_Return);
        EXPECT_EQ(w->Pages->currentIndex(), 2) << "the entry being deleted is not a new reference";
        // Emptied first, or the new text would be added to "boul" and find nothing.
        w->edSearch->clear();
        QTest::keyClicks(w->edSearch, "PÂT");
        w->btNewNext->click();
        EXPECT_EQ(w->Pages->currentIndex(), 3);
        line2 = w->labLine2->text();
        w->btLastEnd->click();
        w->btLastEnd->click();
    });
    // DUPONT and DURAND; LEROY already has the target profession and is not concerned.
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(refusal, "Choisissez une nouvelle référence");
    EXPECT_EQ(line2, "Les patients concernés vont être associés à la profession \"Pâtissier\".");
    EXPECT_EQ(Count("PROF"), 1);
    // The two patients moved plus LEROY, who had this profession from the start.
    EXPECT_EQ(Count("PATIENT", "FK_PRO = ?", {target}), 3);
}

// Leaves the wizard before its last step, then lets the last step fail in the database; both times
// the entry and the examination's reference must be as before.
TEST_F(RefListTest, CancelKeepsEverythingAndAFailedDeletionUndoesTheMove) {
    const QVariant a = AddRow(*data->tPath, {{"NOM", "Arthrose"}});
    AddRow(*data->tPath, {{"NOM", "Entorse"}});
    const QVariant pat = AddRow(*data->tPat, {{"NOM", "DUPONT"}});
    AddExam(pat, {{"FK_PTH", a}});
    TfmPath editor;
    ASSERT_TRUE(data->tPath->Locate("PK_PTH", a));
    DeleteThroughWizard(editor, [&](TfmChangeRef* w) {
        w->btDisplayNext->click();
        w->btcancel->click();
    });
    EXPECT_EQ(Count("PATH"), 2);
    EXPECT_EQ(Count("EXAMEN", "FK_PTH = ?", {a}), 1);

    // The entry cannot be deleted (a trigger refuses it): the references stay as they were.
    QSqlQuery q = data->Query();
    ASSERT_TRUE(q.exec("CREATE EXCEPTION NO_DELETE 'refused by the test'"));
    // Raises the exception before any row of PATH is deleted, so the wizard's deletion fails while
    // its update of the examinations can still be carried out.
    ASSERT_TRUE(
        q.exec("CREATE TRIGGER PATH_NO_DELETE FOR PATH BEFORE DELETE AS BEGIN EXCEPTION NO_DELETE; END"));
    ASSERT_TRUE(data->tPath->Locate("PK_PTH", a));
    QString end;
    DeleteThroughWizard(editor, [&](TfmChangeRef* w) {
        w->btDisplayNext->click();
        // Chooses to clear the references rather than move them: FK_PTH would become 0 if the
        // update outlived the failed deletion.
        w->rbDelete->setChecked(true);
        w->btOptNext->click();
        w->btLastEnd->click();
        // Read between the two clicks: the first has run the deletion and shown its outcome, the
        // second closes the wizard.
        end = w->labEnd->text();
        w->btLastEnd->click();
    });
    EXPECT_TRUE(end.startsWith("Echec... ")) << end.toStdString();
    EXPECT_EQ(Count("PATH"), 2);
    EXPECT_EQ(Count("EXAMEN", "FK_PTH = ?", {a}), 1) << "the update is rolled back with the failed delete";
}

} // namespace

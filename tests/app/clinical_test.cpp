/*
 * Checks the clinical examination page and the editor of its lists by driving the real widgets and
 * then reading the database tables they feed. Two plain tests cover the language and age rules
 * without a database; the others share a fixture that stores French and English captions and
 * entries, a patient and an examination. A page first gets its lists from InitAllParams or
 * InitOPM, and Maj(true) after an Append on tBilan makes it ready for input. The editor changes
 * BILANPARAM directly and reaches the open page through the global fmClinicalExam, which is
 * reloaded when the editor closes.
 */
#include "app/records/clinical.h"

#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "app/records/ports.h"
#include "clinicaltest_util.h"
#include "model/globals.h"
#include "model/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

TEST(ClinicalLists, LanguageColumnOfEachInterfaceLanguage) {
    // Pairs of interface language and NOM_ column number. Languages 3, 7 and 11 and the unset
    // value -1 share column 9 with language 2, so an unknown language ends up with the English
    // texts.
    const std::pair<int, int> cases[] = {{0, 6}, {1, 7},  {2, 9},  {3, 9},   {4, 10}, {5, 12}, {6, 16},
                                         {7, 9}, {8, 19}, {9, 21}, {10, 22}, {11, 9}, {-1, 9}};
    for (const auto& [lg, column] : cases)
        EXPECT_EQ(BilanLgFromCurLg(lg), column) << lg;
}

// Both thresholds belong to the middle class: with 6 and 12, age 5 is dentTemp, 6 to 12 is enfant
// and 13 is ado. The adult flag wins over the age, so even age 5 gives no class when it is set.
TEST(ClinicalLists, DentalAgeClassesWithTheDefaultThresholds) {
    const struct {
        int age;
        bool adult;
        bool ado, enfant, dentTemp;
    } cases[] = {{5, false, false, false, true},  {6, false, false, true, false},
                 {9, false, false, true, false},  {12, false, false, true, false},
                 {13, false, true, false, false}, {5, true, false, false, false},
                 {30, true, false, false, false}};
    for (const auto& c : cases) {
        const TDentalAgeClass r = DentalAgeClasses(c.age, c.adult, 6, 12);
        EXPECT_EQ(r.ado, c.ado) << c.age;
        EXPECT_EQ(r.enfant, c.enfant) << c.age;
        EXPECT_EQ(r.dentTemp, c.dentTemp) << c.age;
    }
}

class ClinicalTest : public ClinicalDbFixture {
protected:
    // The base SetUp has to run first because it creates the data module that Param and
    // AddPatientAndExam write to. CurLg is a global, so its value is kept here for TearDown.
    void SetUp() override {
        ClinicalDbFixture::SetUp();
        savedLg = CurLg;
        CurLg = 5; // French: NOM_12
        // Captions and entries in French, a few in English.
        Param(1, C_NOM, "Pied", "Foot");
        Param(1, C_GAUCHE, "Plat", "Flat");
        Param(1, C_GAUCHE, "Creux d'appui", "Hollow");
        Param(1, C_DROIT, "Normal", "Normal");
        Param(3, C_NOM, "Avant-pied", "Forefoot");
        // A null English text leaves NOM_9 unset, which is the case checked at the end of the
        // language test.
        Param(3, C_GAUCHE, "Etalé", nullptr);
        Param(10, C_NOM, "Semelles", "Insoles");
        Param(10, C_GAUCHE, "Thermoformées", nullptr);
        Param(11, C_NOM, "Pointure FR", "Size");
        AddPatientAndExam();
    }
    // Puts back the globals that tests change. fmClinicalExam may point at a page on a test's
    // stack, which is gone by now, and codeDistrib may hold the dental edition.
    void TearDown() override {
        fmClinicalExam = nullptr;
        CurLg = savedLg;
        codeDistrib = -1;
        ClinicalDbFixture::TearDown();
    }
    // Adds one BILANPARAM row for parameter `type`. `cote` decides its role: C_NOM is the caption,
    // C_GAUCHE and C_DROIT are entries of the left and right lists. Texts go through fromUtf8
    // because some hold accents.
    void Param(int type, int cote, const char* fr, const char* en) {
        data->tBilanParam->Append();
        data->tBilanParam->SetField("TYPE", type);
        data->tBilanParam->SetField("COTE", cote);
        data->tBilanParam->SetField("NOM_12", QString::fromUtf8(fr));
        if (en) data->tBilanParam->SetField("NOM_9", QString::fromUtf8(en));
        data->tBilanParam->Post();
    }
    static QStringList Items(QComboBox* cb) {
        QStringList l;
        for (int i = 0; i < cb->count(); ++i)
            l << cb->itemText(i);
        return l;
    }
    static QStringList Items(QListWidget* w) {
        QStringList l;
        for (int i = 0; i < w->count(); ++i)
            l << w->item(i)->text();
        return l;
    }
    int savedLg = 0;
};

TEST_F(ClinicalTest, ListsAndCaptionsComeFromTheInterfaceLanguage) {
    // The same rows are read under two languages: 5 takes NOM_12 and 2 takes NOM_9. A new page per
    // round keeps texts of the first language from leaking into the second.
    for (const auto& [lg, caption, left] : {std::tuple{5, "Pied", QStringList{"Plat", "Creux d'appui"}},
                                            std::tuple{2, "Foot", QStringList{"Flat", "Hollow"}}}) {
        CurLg = lg;
        TClinicalExam page;
        page.InitAllParams();
        EXPECT_EQ(page.labParam[1]->text(), caption);
        EXPECT_EQ(Items(page.dbCB[1][1]), left);
        EXPECT_EQ(page.labParam[2]->text(), "Ar. pied") << "no caption row: the design text stays";
        // Parameter 10 has a caption row, "Semelles", but the page has no label for it, so loading
        // must cope with a null pointer here.
        EXPECT_EQ(page.labParam[10], nullptr);
        EXPECT_EQ(Items(page.dbCB[10][1]).size(), 1);
        EXPECT_EQ(page.dbCB[11][1]->count(), 0) << "the lists are emptied before loading";
    }
    CurLg = 2;
    TClinicalExam page;
    page.InitAllParams();
    // There is no fallback to the French text: "Etalé" has no NOM_9, yet its row still takes a
    // place in the list, as an empty string.
    EXPECT_EQ(Items(page.dbCB[3][1]), QStringList({""})) << "an entry without English text shows empty";
}

TEST_F(ClinicalTest, WhatIsTypedIsStoredInTheBilanRow) {
    TClinicalExam page;
    page.InitAllParams();
    page.show();
    TDataTable& b = *data->tBilan;
    // The row is opened before Maj(true), so the page has a record in insert state to show and to
    // write into.
    b.Append();
    page.Maj(true);
    EXPECT_FALSE(page.SHOES[1]->isChecked()) << "new-record defaults shown";
    page.dbCB[1][1]->setCurrentIndex(1); // picked from the list
    // The right list only offers "Normal"; typing something else shows that the combo boxes take
    // free text as well as listed entries.
    QTest::keyClicks(page.dbCB[1][2]->lineEdit(), "Valgus d'appui");
    QTest::keyClicks(page.dbCB[10][1]->lineEdit(), "Orthese 3/4");
    // Typed on purpose beyond the field's length: only "12" reaches ARPQ_G. The next field is cut
    // in the same way, from "Tongs et sandales" to the ten characters "Tongs et s".
    QTest::keyClicks(page.DBEd4, "12345");
    QTest::keyClicks(page.DB_Autre, "Tongs et sandales");
    QTest::keyClicks(page.DBEdit12, "42");
    QTest::keyClicks(page.dbCB[11][1]->lineEdit(), "1/2");
    page.SHOES[2]->click();
    page.SHOES[7]->click();
    page.Usure[6]->click();
    page.Formule[2]->click();
    QTest::keyClicks(page.TM_Interro, "Douleur l'hiver");
    QTest::keyClicks(page.DB_Detail, "A revoir");
    b.Post();
    b.Refresh();

    const std::pair<const char*, QVariant> stored[] = {
        {"PIED_G", "Creux d'appui"},    {"PIED_D", "Valgus d'appui"},
        {"ORTHESES", "Orthese 3/4"},    {"ARPQ_G", "12"},
        {"DETAIL_AUTRE", "Tongs et s"}, {"POINTURE", 42},
        {"POINTURE_DECI", "1/2"},       {"CHAUSS_SPORT", true},
        {"CHAUSS_AUTRE", true},         {"CHAUSS_VILLE", false},
        {"USURE_PI_D", true},           {"USURE_AI_G", false},
        {"FORMULES_META", 2},           {"INTERRO", "Douleur l'hiver"},
        {"DETAIL", "A revoir"},
    };
    // Comparing as strings lets one loop handle text, numbers and booleans. Boxes that were not
    // clicked are in the table too, so an unticked box must be stored as false.
    for (const auto& [column, value] : stored)
        EXPECT_EQ(b.FieldByName(column).toString(), value.toString()) << column;
    // The test never sets FK_EXA; the new row takes it from the examination the fixture made
    // current.
    EXPECT_EQ(b.FieldByName("FK_EXA"), data->tExa->KeyValue());

    // Another row shows its own values; coming back shows the stored ones.
    page.Maj(false);
    // The page follows the table's current row even after Maj(false). Append must blank the
    // widgets, and Cancel drops the new row and brings back the values of the posted one.
    b.Append();
    EXPECT_EQ(page.dbCB[1][2]->currentText(), "");
    EXPECT_FALSE(page.Formule[2]->isChecked());
    b.Cancel();
    EXPECT_EQ(page.dbCB[1][2]->currentText(), "Valgus d'appui");
    EXPECT_TRUE(page.Formule[2]->isChecked());
    EXPECT_EQ(page.TM_Interro->toPlainText(), "Douleur l'hiver");

    // Outside editing nothing is written.
    page.dbCB[1][1]->setEditText("Autre");
    // Changing a widget must not put the table into edit by itself, so the stored PIED_G keeps
    // "Creux d'appui" although the box shows "Autre".
    EXPECT_FALSE(b.Editing());
    EXPECT_EQ(Count("BILAN", "PIED_G = ?", {"Creux d'appui"}), 1);
}

TEST_F(ClinicalTest, EditorAddsRenamesAndDeletesEntriesAndRefreshesThePage) {
    TClinicalExam page;
    page.InitAllParams();
    // The editor finds the page to reload through this global. The page must outlive the editor,
    // hence the inner block that destroys the editor first.
    fmClinicalExam = &page;
    {
        TfmBilan editor;
        EXPECT_EQ(editor.windowTitle(), "Examen clinique");
        EXPECT_EQ(editor.enCours, 8) << "parameter 8 selected at creation";
        EXPECT_EQ(editor.RadioButton[1]->text(), "Pied");
        EXPECT_EQ(editor.RadioButton[2]->text(), "");
        editor.RadioButton[10]->click();
        // The editor has not been shown yet, so isVisible() would be false in any case;
        // isVisibleTo() tells whether the panel would appear along with its parent.
        EXPECT_FALSE(editor.pRight->isVisibleTo(&editor)) << "parameters 10 and 11 have one list";
        editor.RadioButton[1]->click();
        EXPECT_TRUE(editor.pRight->isVisibleTo(&editor));
        EXPECT_EQ(Items(editor.DG_G), QStringList({"Plat", "Creux d'appui"}));

        // New entry, in the interface language only.
        WhenModal<TfmInputBox>([](TfmInputBox* box) {
            EXPECT_EQ(box->windowTitle(), "Pied");
            box->edName->setText("Pied d'Hercule");
            box->B_OK->click();
        });
        // The answer has to be queued before this click, because the click does not return until
        // the input box is closed.
        editor.B_New->click();
        EXPECT_EQ(
            Count("BILANPARAM", "TYPE = 1 AND COTE = 1 AND NOM_12 = ? AND NOM_9 IS NULL", {"Pied d'Hercule"}),
            1);
        EXPECT_EQ(Items(editor.DG_G).last(), "Pied d'Hercule");

        // Renaming an entry holding an apostrophe finds it by its text.
        editor.DG_G->setCurrentRow(1);
        WhenModal<TfmInputBox>([](TfmInputBox* box) {
            // The box opens with the text of the selected entry: row 1 is the second one, "Creux
            // d'appui".
            EXPECT_EQ(box->edName->text(), "Creux d'appui");
            box->edName->setText("Creux l'été");
            box->B_OK->click();
        });
        editor.B_Modif->click();
        EXPECT_EQ(Count("BILANPARAM", "NOM_12 = ?", {"Creux l'été"}), 1);
        // The old text must be gone as well, which shows that the row was changed and not added a
        // second time.
        EXPECT_EQ(Count("BILANPARAM", "NOM_12 = ?", {"Creux d'appui"}), 0);

        // Deleting asks first.
        editor.DG_D->setCurrentRow(0);
        QString question;
        WhenModal<TF_Confirm>([&](TF_Confirm* c) {
            // Kept in a variable outside the handler, since the dialog no longer exists when the
            // text is compared.
            question = c->labMsg->text();
            c->B_OK->click();
        });
        editor.SpeedButton3->click();
        EXPECT_EQ(question, "Voulez-vous vraiment supprimer Normal ?");
        EXPECT_EQ(editor.DG_D->count(), 0);

        // Renaming the caption of parameter 3.
        editor.RadioButton[3]->click();
        WhenModal<TfmInputBox>([](TfmInputBox* box) {
            box->edName->setText("Avant-pied (FR)");
            box->B_OK->click();
        });
        editor.B_Modif_Titre->click();
        // A new caption appears in the editor at once, but the page keeps its old texts until the
        // editor closes.
        EXPECT_EQ(editor.RadioButton[3]->text(), "Avant-pied (FR)");
        EXPECT_EQ(editor.eNom->text(), "Avant-pied (FR)");
        EXPECT_EQ(page.labParam[3]->text(), "Avant-pied") << "the page changes when the editor closes";
        EXPECT_EQ(Items(page.dbCB[1][1]), QStringList({"Plat", "Creux d'appui"}));
        editor.show();
        editor.close();
    }
    EXPECT_EQ(page.labParam[3]->text(), "Avant-pied (FR)");
    // The renamed entry keeps its place and the new one comes last. The right list is empty
    // because its only entry, "Normal", was deleted.
    EXPECT_EQ(Items(page.dbCB[1][1]), QStringList({"Plat", "Creux l'été", "Pied d'Hercule"}));
    EXPECT_EQ(page.dbCB[1][2]->count(), 0);
}

TEST_F(ClinicalTest, DentalEditionRelabelsWritesItsListsAndTakesSymptoms) {
    codeDistrib = kDentalEdition;
    // An entry that must disappear: the dental setup replaces the PATH list, leaving four rows
    // without "Arthrose".
    AddRow(*data->tPath, {{"NOM", "Arthrose"}});
    // The port answers yes only while InitOPM runs and is cleared right after, so that later code
    // does not see a first run.
    RecordsPorts.FirstRunAfterInstall = [] { return true; };
    TClinicalExam page;
    page.InitOPM();
    RecordsPorts.FirstRunAfterInstall = nullptr;
    EXPECT_EQ(page.T_RGFormule->title(), "Masticación");
    EXPECT_EQ(page.Formule[1]->text(), "Izquierda");
    EXPECT_EQ(page.gbOrtheses->title(), "Respiración");
    EXPECT_EQ(page.gbShoes->title(), "Tratamiento");
    EXPECT_EQ(page.SHOES[4]->text(), "EF rehabilitación funcional");
    EXPECT_TRUE(page.gbWear->isHidden());
    EXPECT_TRUE(page.DB_Detail->isHidden());
    EXPECT_FALSE(page.cbAdo->isHidden());

    // The fixture gave the examination the title "Bilan"; the dental setup must have blanked it.
    EXPECT_EQ(Count("EXAMEN", "INTITULE IS NOT NULL AND INTITULE <> ''"), 0);
    EXPECT_EQ(Count("PATH"), 4);
    EXPECT_EQ(Count("PATH", "NOM = ?", {"Arthrose"}), 0);
    EXPECT_EQ(Count("BILANPARAM"), 51) << "ten captions and 41 entries";
    // None of the nine French texts stored by the fixture is left in NOM_12.
    EXPECT_EQ(Count("BILANPARAM", "NOM_12 IS NOT NULL"), 0);
    EXPECT_EQ(ReadBilanParam(10, 2, C_DROIT), QStringList({"Negativo", "Positivo", "Recto"}));
    EXPECT_EQ(ReadBilanParam(10, 10, C_NOM), QStringList({"Respiración"}));
    EXPECT_TRUE(ReadBilanParam(10, 10, C_DROIT).isEmpty());

    data->tBilan->Append();
    page.Maj(true);
    EXPECT_EQ(page.TM_Interro->contextMenuPolicy(), Qt::CustomContextMenu);
    QTest::keyClicks(page.TM_Interro, "Dolor ");
    // Menu actions insert their text at the cursor without adding a separator: "Dolor " followed
    // by "Bruxismo" and "Ojo seco" gives "Dolor BruxismoOjo seco". The cursor must end up behind
    // the insertion, or the next symptom would land in the wrong place.
    page.mnuPath->actions()[9]->trigger();
    page.mnuPath->actions()[11]->trigger();
    EXPECT_EQ(page.TM_Interro->toPlainText(), "Dolor BruxismoOjo seco");
    EXPECT_EQ(page.TM_Interro->textCursor().position(), page.TM_Interro->toPlainText().size());
    data->tBilan->Post();
    // The cast allows INTERRO to be compared with a bound string; 100 characters are ample for the
    // 22 stored here.
    EXPECT_EQ(Count("BILAN", "CAST(INTERRO AS VARCHAR(100)) = ?", {"Dolor BruxismoOjo seco"}), 1);
    page.Maj(false);
    EXPECT_EQ(page.TM_Interro->contextMenuPolicy(), Qt::DefaultContextMenu);
    // Triggered directly, as the menu can no longer be opened from the field: the action itself
    // must refuse to write outside editing.
    page.mnuPath->actions()[0]->trigger();
    EXPECT_EQ(page.TM_Interro->toPlainText(), "Dolor BruxismoOjo seco") << "only while editing";

    AgeEnfant = 6;
    AgeAdo = 12;
    // With limits 6 and 12, age 9 falls in the middle class, so only cbEnfant of the two boxes is
    // ticked.
    page.SetAgeClasses(9, false);
    EXPECT_TRUE(page.cbEnfant->isChecked());
    EXPECT_FALSE(page.cbAdo->isChecked());
}

} // namespace

/*
 * Reads the patient and examination pages into plain value records that the sheet prints lay out.
 * The small readers at the top turn a missing control into empty text or an unticked box, so the
 * two builders can copy most fields without testing each control. The examination sheet draws on
 * the page, its clinical part and the current patient row of the database, and the edition code
 * then changes some of its texts. Nothing is written back to the pages.
 */
#include "program/recordsheets.h"

#include "app/core/statistics.h"
#include "app/db/database.h"
#include "app/records/clinical.h"
#include "app/records/examen.h"
#include "app/records/patient.h"
#include "reports/printcore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

QString Text(const QLineEdit* e) {
    return e ? e->text() : QString();
}
QString Text(const QComboBox* c) {
    return c ? c->currentText() : QString();
}
QString Text(const QLabel* l) {
    return l ? l->text() : QString();
}
bool Checked(const QCheckBox* c) {
    return c && c->isChecked();
}

} // namespace

TPatientSheet PatientSheetOf(const TfmPatient& p) {
    TPatientSheet s;
    s.nom = Text(p.T_Nom);
    s.prenom = Text(p.T_Prenom);
    s.adresse = Text(p.T_Adresse);
    s.cpostal = Text(p.T_CP);
    s.ville = Text(p.T_Ville);
    s.telPerso = Text(p.T_TelPrv);
    s.telProf = Text(p.T_TelOff);
    s.mobile = Text(p.T_Mobile);
    s.mail = Text(p.T_Mail);
    // The date edit's mask reads as its separators alone ("//") while no date is entered.
    s.dateNais = Text(p.T_BirthDT);
    // A date counts as entered once it holds a digit: "//" is cleared, while a partly typed "12//"
    // is kept as it stands.
    if (!s.dateNais.contains(QRegularExpression(QStringLiteral("\\d")))) s.dateNais.clear();
    s.lieuNais = Text(p.T_LieuNais);
    s.sexe = Text(p.T_Sex);
    s.taille = ppTailleGetText(Text(p.T_Taille));
    s.poids = ppPoidsGetText(Text(p.T_Poids));
    s.pointure = Text(p.T_Pointure);
    s.profession = Text(p.T_Prof);
    s.pied = Text(p.T_Pied);
    s.note = p.TM_Note ? p.TM_Note->toPlainText() : QString();
    return s;
}

TExamSheet ExamSheetOf(const TfmExamen& p, const TClinicalExam& c, int edition) {
    TExamSheet s;
    s.intitule = Text(p.T_Intitule);
    s.date = Text(p.T_Date);
    // The name comes from the table's current row, not from a page; with no open table or no row
    // in it, the name stays empty.
    if (F_Data && F_Data->tPat && F_Data->tPat->Active() && !F_Data->tPat->IsEmpty())
        s.patient = ppStaticNomGetText(F_Data->tPat->AsString(QStringLiteral("NOM")),
                                       F_Data->tPat->AsString(QStringLiteral("PRENOM")));
    const bool adult = Checked(p.T_Adulte);
    s.classe = adult ? p.T_Adulte->text() : (c.cbEnfant ? c.cbEnfant->text() : QString());
    // Edition 36 has more classes: with neither adult nor child ticked, the caption is that of
    // cbDentTemp if it is ticked and otherwise that of cbAdo, which needs no tick.
    if (edition == 36 && !adult && !Checked(c.cbEnfant))
        s.classe = Checked(c.cbDentTemp) ? c.cbDentTemp->text() : (c.cbAdo ? c.cbAdo->text() : QString());
    s.taille = Text(p.T_Taille);
    s.poids = Text(p.T_Poids);
    s.pointure = Text(p.T_Pointure);
    s.presc = Text(p.lPres) + QLatin1Char(' ') + Text(p.T_Pres);
    // The date is added only when it reads as valid, so a missing one leaves no dangling dash
    // after the prescriber.
    if (ReadMaskedDate(Text(p.T_PrescDT)).isValid()) s.presc += QStringLiteral(" - ") + Text(p.T_PrescDT);
    s.path = Text(p.T_Path);
    s.note = p.TM_Note ? p.TM_Note->toPlainText() : QString();
    s.interro = c.TM_Interro ? c.TM_Interro->toPlainText() : QString();
    for (int k = 1; k <= kSheetParams; ++k) {
        const std::size_t i = std::size_t(k);
        s.labels[i] = c.labParam[i] ? c.labParam[i]->text() + QStringLiteral(" :") : QString();
        s.left[i] = Text(c.dbCB[i][1]);
        s.right[i] = Text(c.dbCB[i][2]);
    }
    s.labels[10].clear();
    // The quantified values beside their rows (as on the page).
    if (!Text(c.DBEd4).isEmpty() || !Text(c.DBEd5).isEmpty())
        s.extra[2] = Text(c.DBEd4) + QStringLiteral(" / ") + Text(c.DBEd5);
    s.extra[4] = Text(c.DBEd2);
    s.extra[5] = Text(c.DBEd3);
    s.extra[6] = Text(c.DBEd1);
    // Set after the loop so that row 11 ends up with the values of these two controls, whatever
    // the loop put there; its right value comes from column 1, not 2.
    s.left[11] = Text(c.DBEdit12);
    s.right[11] = Text(c.dbCB[11][1]);
    s.ortheses = Text(c.dbCB[10][1]);
    for (std::size_t i = 0; i < 8; ++i)
        s.wear[i] = Checked(c.Usure[i]);
    for (std::size_t i = 1; i <= 7; ++i) {
        s.shoes[i] = Checked(c.SHOES[i]);
        s.shoeCaptions[i] = c.SHOES[i] ? c.SHOES[i]->text() : QString();
    }
    s.shoeOther = Text(c.DB_Autre);
    s.formule.clear();
    for (QRadioButton* f : c.Formule)
        if (f && f->isChecked()) s.formule = f->text();
    s.detail = c.DB_Detail ? c.DB_Detail->toPlainText() : QString();
    // Called before the block for edition 36, whose headings must have the last word.
    SetExamSheetHeadings(s);
    if (edition == 36) {
        s.pathHeading = Text(p.lPath);
        if (c.T_RGFormule && !c.T_RGFormule->title().isEmpty()) s.formulaHeading = c.T_RGFormule->title();
        if (c.gbOrtheses) s.orthesesHeading = c.gbOrtheses->title();
        if (c.gbWear) s.shoeExamHeading = c.gbWear->title();
        s.shoeTypeHeading.clear();
        s.labels[11].clear();
        s.dentalFrame = true;
    }
    return s;
}

#pragma once
// The record sheets: the reports of the practice records rather than of the analyses
// (TF_Print2): the patient sheet, the examination sheet with the clinical examination, the
// load-balance report, the statistics reports, the patient lists, the Foot Posture Index
// sheet and the history of examination notes.
//
// Every sheet is built from a plain view of what its screen shows at the time of printing
// (unsaved edits print as shown), which the program reads from the screens
// (program/recordsheets.h); the Print*Sheet functions fill and print them with DoPrint for the
// screens' print buttons.
// All are A4 with the compact practice header (logo, practice texts, print date by option)
// and the edition footer.
#include "app/core/statistics.h"
#include "reports/printreferto.h"
#include "results/balance.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <vector>

class QWidget;

// --- Patient sheet ----------------------------------------------------------------------------

struct TPatientSheet {
    QString nom, prenom, adresse, cpostal, ville, telPerso, telProf, mobile, mail, dateNais, lieuNais, sexe;
    QString taille, poids; // value, a blank and the unit
    QString pointure, profession, pied, note;
};
TReport BuildFichePatient(const TPatientSheet& sheet, const TReportData& data, const TReportOptions& options);

// --- Examination sheet ------------------------------------------------------------------------

constexpr int kSheetParams = 11;

struct TExamSheet {
    QString intitule, date, patient, classe, taille, poids, pointure;
    QString presc; // "Adressé par" caption, the prescriber, " - " and the prescription date when given
    QString path, note, interro;
    std::array<QString, kSheetParams + 1> labels;             // [1..11] "<caption> :", 10 blank
    std::array<QString, kSheetParams + 1> left, right, extra; // values of the grid rows
    std::array<bool, 8> wear{};          // AI_G, AE_G, PI_G, PE_G, AI_D, AE_D, PI_D, PE_D
    std::array<bool, 8> shoes{};         // [1..7]
    std::array<QString, 8> shoeCaptions; // [1..7]
    QString shoeOther, formule, ortheses, detail;
    // Headings (the dental edition relabels them from the page).
    QString pathHeading, formulaHeading, orthesesHeading, shoeExamHeading, shoeTypeHeading;
    bool dentalFrame = false;
};
// The headings the sheet prints where the edition's page gives none of its own.
void SetExamSheetHeadings(TExamSheet& sheet);
TReport BuildExamen(const TExamSheet& sheet, const TReportData& data, const TReportOptions& options);

// --- Load balance -----------------------------------------------------------------------------

// Height of the mask over a gauge of `gaugeHeight` whose last load is `lastPercent`: the
// whole gauge while fewer than 2 left values were recorded, else (100 - m) x height / 100
// rounded.
int BalanceMaskHeight(const TBalanceSheet& sheet, double lastPercent, int gaugeHeight);
TReport BuildBalance(const TBalanceSheet& sheet, const TReportData& data, const TReportOptions& options);
// Prints the balance report of `sheet` (the print dialog over `parent`).
void PrintBalance(QWidget* parent, const TBalanceSheet& sheet);

// --- Statistics and lists ---------------------------------------------------------------------

// "ppStat": the three counters and the chart when the chart is shown; "ppStatList": the
// rows as a two-column list (name, total) otherwise.
TReport BuildStat(bool chart, const QString& caption, const QStringList& counters,
                  const std::vector<TStatRow>& rows, const QImage& chartPicture, const TReportData& data,
                  const TReportOptions& options);
// The patients grouped by prescriber, pathology or profession, each with name and birth date;
// as many pages as the rows need.
TReport BuildList(TLst kind, const std::vector<TListRow>& rows, const TReportData& data,
                  const TReportOptions& options);

// --- FPI sheet and notes history ----------------------------------------------------------------

// The picture of a record grid as it prints: black ink on white even while it is read-only.
QImage PrintedGrid(QWidget& grid);
TReport BuildFPI(const QImage& grid, const TReportData& data, const TReportOptions& options);

struct TNoteRow {
    QString date, intitule, note;
};
// The examinations from the examination cursor's row to the oldest one.
std::vector<TNoteRow> NotesFromCursor();
TReport BuildNotes(const std::vector<TNoteRow>& rows, const QString& patientNote, const TReportData& data,
                   const TReportOptions& options);

// --- Prints -------------------------------------------------------------------------------------

// Each prints its sheet with DoPrint (an hourglass meanwhile; a failure of the output said in
// a message over the window `parent`). The program hooks them onto the windows' print buttons
// (RecordsPorts) with the sheets it reads from the windows (program/recordsheets.h).
void PrintPatientSheet(QWidget* parent, const TPatientSheet& sheet);
void PrintExamSheet(QWidget* parent, const TExamSheet& sheet);
// The Foot Posture Index sheet of `page`: the picture of its result grid `grid` (none: no
// picture).
void PrintFPISheet(QWidget& page, QWidget* grid);
// The notes of the examinations under the examination cursor, with the practice logo and
// whether to show the print date.
void PrintNotesSheet(QWidget* parent, const QImage& logo, bool showDate);
// The patient list of a kind (the active window for the message).
void PrintListSheet(TLst kind, const std::vector<TListRow>& rows);
// The statement (the active window for the message).
void PrintStatSheet(bool chart, const QString& caption, const QStringList& counters,
                    const std::vector<TStatRow>& rows, const QImage& picture);

#pragma once
// The print core: the one print routine DoPrint, the data that reports read from the current
// rows of the database module, the text handlers that format those fields for printing, the
// two report frames (full and compact) that every analysis report is built on, the edition
// footer, the iso legend and colour scale, and the scratch picture through which charts and
// pressure pictures reach reports.
//
// TF_Print (single instance F_Print, created by the start-up before the other print modules
// and kept until the end of the run) owns the scratch picture and the one-fill-at-a-time
// lock: a fill takes a TReportFill for its whole duration, which clears the scratch picture
// when it ends, however it ends.
#include "reports/reportmodel.h"

#include <QDate>
#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

class QPrinter;
class QWidget;
class TF_Data;

// --- Data of the current rows (the report pipelines) ----------------------------------------

struct TReportData {
    // Practice identity (CLEFS).
    QString cabNom, cabAdresse, cabTel, cabMail, cabWeb;
    // Current patient (PATIENT).
    QString patNom, patPrenom;
    QDate birthDate; // invalid when not given
    int fkPro = 0;
    QString profNom;
    // Current examination (EXAMEN).
    QDate dateExa;
    QString intitule, noteExa;
    QString poids, taille, pointure; // as the fields print
    int fkPre = 0, fkPth = 0;
    QDate prescDt;
    QString presNom, presPrenom, pathNom;
    // Current measurement (MESURE).
    int duree = 0;     // ms
    int frequence = 0; // Hz
    int vitesse = 0;   // km/h x 1000
    QString noteMes;
};

// The current rows of the database module (patient, examination, measurement, practice row,
// and the examination's pathology and prescriber and the patient's profession by their keys).
TReportData ReadReportData(TF_Data& data);
// Those of the program's database module (F_Data), empty without one.
TReportData CurrentReportData();

// --- Text handlers ----------------------------------------------------------------------------

QString ppStaticNomGetText(const QString& nom, const QString& prenom);
// Empty for a birth date not given (01/01/1900 or none); "# ans" for an age above 100 or
// below 5 (a birth date in the future counts as a very large age); else "<age> ans".
QString ppStaticAgeGetText(const QDate& birthDate, const QDate& today = QDate::currentDate());
// The value with its unit; empty for a value not given.
QString ppPoidsGetText(const QString& value);
QString ppTailleGetText(const QString& value);
QString ppDureeGetText(int dureeMs);
QString ppFreqGetText(int frequence);
QString ppVitesseGetText(int vitesse);
QString ppRunTitreGetText(int vitesse);
// The reference name, empty when the examination or patient has no reference (key 0).
QString ppDBPathGetText(int fkPth, const QString& text);
QString ppDBPresGetText(int fkPre, const QString& text);
QString ppDBProfGetText(int fkPro, const QString& text);
// The practice address on one line: every line break becomes one blank.
QString ppDBAdresseCabGetText(const QString& address);
// The footer text of the edition (codeDistrib).
QString SetFooter(int edition);
QString SetFooter();
QString ppRealSizeTitleGetText(const QString& mainCaption, const QString& shoeSizeCaption,
                               const QString& pointure);

// --- Frames -----------------------------------------------------------------------------------

// Fields of the examination block of the full frame.
enum TExamField : unsigned {
    efDateExa = 1,
    efIntitule = 2,
    efAge = 4,
    efPoids = 8,
    efTaille = 16,
    efPointure = 32,
    efDuree = 64,
    efFrequence = 128,
    efPathologie = 256,
    efNoteExa = 512,
    efNoteMes = 1024,
    efAll = 2047
};

// Height (report units) of the bands of the full frame, and the top of a report's own content
// in the detail band (under the name, title and examination block).
constexpr double kFullHeaderHeight = 136; // 36 mm
constexpr double kFooterHeight = 14;      // 3.7 mm
constexpr double kFullDetailTop = 150;
constexpr double kCompactHeaderHeight = 96;
constexpr double kCompactDetailTop = 84;

// The full frame: practice header (logo "ppLogo", "ppCabNom", "ppCabAdresse", "ppCabTel",
// "ppCabMail", "ppCabWeb", second picture "ppLogo2", line "ppHeaderLine"), the detail band's
// opening (patient name "ppStaticNom", title "ppTitre", examination block "ppExamBlock" with
// the fields asked), and the footer ("ppFooter" text, "ppPrintDate"; "ppPageNo" with
// pageNumbers). The detail band of page 0 is sized to the page; without fields, no
// examination block.
void BuildFullFrame(TReport& report, const QString& title, const TReportData& data, unsigned fields,
                    bool pageNumbers = false);
// The examination block of the full frame across the band (at 30 units under its top), and
// the same fields one under the other in a framed column (the notes fill its lower part, the
// measurement note at the bottom). BuildFullFrame without fields leaves the block out.
void AddExamBlock(TReportBand& band, const TReportData& data, unsigned fields, double width);
void AddExamColumn(TReportBand& band, const TReportData& data, unsigned fields, const QRectF& frame);
// The compact frame: header with logo, practice texts and the print date at its top right;
// the patient strip "ppPatStrip" at the top of the detail band (unless withPatientStrip is
// false); the footer text, and the page number " / " the page count with pageNumbers.
void BuildCompactFrame(TReport& report, const TReportData& data, bool withPatientStrip = true,
                       bool pageNumbers = false);
// What every fill does first: the practice logo into "ppLogo" and the print date's visibility.
void SetLogoAndDate(TReport& report, const QImage& logo, bool showDate);

// The iso legend: three texts and three squares named prefix + "Text1".."Text3" and prefix +
// "Square1".."Square3". Emptied and clear, then, in the iso draw mode, "1 : <PCIso1> %" ...
// and the squares filled with the three iso colours.
void AddIsoLegend(TReportBand& band, const QString& prefix, QPointF at);
void FillIsoLegend(TReport& report, const QString& prefix, bool isoMode,
                   const std::array<QColor, 3>& colours);
// The scale picture is visible exactly when the screen's scale is, and then gets its picture.
void FillColorScale(TReportItem& picture, bool screenScaleVisible, const QImage& screenScale);

// --- Scratch picture --------------------------------------------------------------------------

// Raised when a fill starts while another is running.
class TReportBusy : public std::runtime_error {
public:
    TReportBusy() : std::runtime_error("A report is already being filled") {}
};

// Renders an image of the active analysis screen in printer colours into `target` at the
// rectangle's size; false when it could not (TfmAnalyse.ImageSave without a file).
using TImageSave = std::function<bool(const QRect& rect, QImage& target)>;

class TF_Print : public QObject {
    Q_OBJECT
public:
    explicit TF_Print(QObject* parent = nullptr);
    ~TF_Print() override;

    // The scratch picture of the fill in progress (in memory; empty outside a fill).
    TReportPicture Scratch;
    bool Filling() const { return filling_; }

    // Pressure picture to report picture: the rectangle (0, 0, W, H) with W the picture's
    // width rounded and H its height rounded, or W / propSample rounded when proportional;
    // the picture gets the rendering only when imageSave succeeds.
    bool PressureToPicture(TReportItem& picture, const TImageSave& imageSave, bool proportional = false,
                           double propSample = 1);
    // Chart (or any screen view) to report picture: setLook(true) switches it to its print
    // look, grab() draws it, setLook(false) switches it back even when grab throws.
    void ChartToPicture(TReportItem& picture, const std::function<void(bool printLook)>& setLook,
                        const std::function<TReportPicture()>& grab);

    // Screen capture to report picture: the control as it shows on screen, its black
    // background made white (ScreenShot with a white background).
    void ScreenToPicture(TReportItem& picture, QWidget* control);

private:
    friend class TReportFill;
    bool filling_ = false;
};

// The print module of the run (created by the start-up, not owned here).
extern TF_Print* F_Print;

// The lock of one fill: throws TReportBusy when a fill is already running; clears the
// scratch picture and the lock when it goes.
class TReportFill {
public:
    explicit TReportFill(TF_Print& print);
    ~TReportFill();
    TReportFill(const TReportFill&) = delete;
    TReportFill& operator=(const TReportFill&) = delete;

private:
    TF_Print& print_;
};

// Disables a widget (a print button) for its lifetime and enables it again when it goes, also
// when the work in between throws.
class TDisableGuard {
public:
    explicit TDisableGuard(QWidget* w);
    ~TDisableGuard();
    TDisableGuard(const TDisableGuard&) = delete;
    TDisableGuard& operator=(const TDisableGuard&) = delete;

private:
    QWidget* w_;
};

// --- Output -----------------------------------------------------------------------------------

// Redirection of every print: when pdfFolder is set, DoPrint and the preview's print print
// each report into a PDF file in that folder (report name, a number from 1, ".pdf") instead of
// showing the preview, the printer dialog or the standard preview: through PrintOnPrinter, on
// the printer as the print dialog sets it up for "Print to File (PDF)" (1200 dpi). The file is
// noted in `files` and the report printed in `reports`. Only the tests set it: the program
// leaves it empty, and the reports it attaches to an examination as PDF files are written by
// WriteReportPdf (reports/reportrender.h), not through it.
struct TPrintRedirect {
    TPrintRedirect() = default;
    TPrintRedirect(QString folder, std::vector<QString> printed = {})
        : pdfFolder(std::move(folder)), files(std::move(printed)) {}
    QString pdfFolder;
    std::vector<QString> files;
    std::vector<TReport> reports; // as printed, with their print date
    QDateTime printDate;          // the print date of the redirected reports; invalid: the time of printing
};
// Where the run's prints go (a value of the run, not a setting).
extern TPrintRedirect PrintRedirect;

// Prints or previews the report: with a redirect, a PDF file; with the preview option, the
// preview window, modal, until the user closes it; otherwise the report's own device
// (printer through the print dialog, the standard preview, or its PDF file). Cancelling a
// dialog ends it silently. Errors of the output raise TReportError.
void DoPrint(const TReport& report);
// The printer path (the preview's print button): print dialog, then the printer.
void PrintToPrinter(const TReport& report, QWidget* parent = nullptr);
// What the print dialog's acceptance does: prints the report on the printer as the dialog left
// it (its resolution, paper and output). A PDF file output is written under a temporary name
// and replaces the file only once whole. Raises TReportError when the output fails.
void PrintOnPrinter(const TReport& report, QPrinter& printer);

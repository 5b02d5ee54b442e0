#pragma once
// The printed automatic text report: one A4 portrait page with the full frame, the figures of
// the static or dynamic screen (footprints, charts, result texts, legends) and the composed
// text, which the user edits before it prints (TF_PrintReferto: PrintRefertoSta,
// PrintRefertoDyn).
//
// The screens hand over what they show in the view structs below: pictures through the
// scratch picture of the print core (a pressure picture by its ImageSave, a chart by its look
// switch and its drawing), texts as shown, and the figures of the text.
#include "reports/fillpage.h"
#include "reports/referto.h"

#include <QImage>
#include <array>
#include <functional>
#include <utility>
#include <vector>

// What every report fill reads of the options and the practice.
struct TReportOptions {
    QImage logo;
    bool showDate = true;            // "Afficher la date de l'impression"
    bool footType = false;           // "Afficher le type de pied"
    int lang = 5;                    // CurLg
    int edition = 0;                 // codeDistrib
    bool visu3D = false;             // Visu3D: the static report shows the 3-D picture
    bool resultPosturoLight = false; // ResultPosturoLight: the posture report's extra rows
};
// The options of the run: the practice's logo (ReportsPorts.PracticeLogo), the options'
// entries, CurLg, codeDistrib, Visu3D and ResultPosturoLight.
TReportOptions CurrentReportOptions();

struct TStaticReportView {
    TImageSave footprint;               // image 1, both feet, printer colours
    double propSample = 1;              // width-to-height ratio of the displayed image
    std::array<TChartSource, 6> charts; // chSurf, chThrust, chSurfGD, chThrustGD, chRepart, chPoids
    std::array<QImage, 3> footTypes;    // imPied0..imPied2
    QString surfaceText, pmaxText, pmoyText;
    bool isoMode = false;
    std::array<QColor, 3> isoColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    bool scaleVisible = false;
    QImage scale;
    TRefertoStaFigures figures;
    // Not a port: what the caller gives one report.
    // The 3-D picture of the image at a size (the static report's 3-D option); empty without.
    std::function<QImage(QSize)> picture3D;
    // The quadrant donuts' colours: front left, back left, back right, front right.
    std::array<QColor, 4> quadrantColours{};
    // The values of the colour scale: (position from its top 0 to its bottom 1, text).
    std::vector<std::pair<double, QString>> scaleValues;
};

struct TDynamicReportView {
    TImageSave leftFootprint, rightFootprint; // at the sliders' images
    bool phasesVisible = false;
    TChartSource phaseLeft, phaseRight;
    QString surfaceText, pmaxText, pmoyText, durationText;
    TChartSource results; // chCalculs, copied on a white background
    bool isoMode = false, riskMode = false;
    std::array<QColor, 3> isoColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    bool scaleVisible = false;
    QImage scale;
    TRefertoDynFigures figures;
};

// The edit step: shows the text under the title and returns it as the user left it. Unset:
// the shared free-text dialog (ReportsPorts.FreeText).
extern std::function<QString(const QString& title, const QString& text)> RefertoEditor;
// The edit step through RefertoEditor or the shared dialog.
QString EditRefertoText(const QString& title, const QString& text);
// Where the edition-70 text is stored as the measurement's note (MESURE.NOTE of the current
// row). Unset: the database module's measurement table.
extern std::function<void(const QString& note)> RefertoStoreNote;

// The fill shared by the static reports: foot types (with the option), the calculation line,
// the six charts through their look switch, the iso legend, the colour scale and the
// footprint into the report's items of those names.
void FillStaticFigures(TReport& r, TF_Print& print, const TStaticReportView& view,
                       const TReportOptions& options, const QString& isoPrefix, const QString& scale,
                       const QString& footprint);

// The reports, filled but not printed (the text memo empty).
TReport BuildRefertoSta(const TStaticReportView& view, const TReportData& data,
                        const TReportOptions& options);
TReport BuildRefertoDyn(const TDynamicReportView& view, const TReportData& data,
                        const TReportOptions& options);

// Fill, compose, edit, print (DoPrint). The returned report is the one printed.
TReport PrintRefertoSta(const TStaticReportView& view, const TReportData& data,
                        const TReportOptions& options);
TReport PrintRefertoDyn(const TDynamicReportView& view, const TReportData& data,
                        const TReportOptions& options);

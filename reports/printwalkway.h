#pragma once
// The walkway report "ppMrvxDetail": the pressure map of the pass, its contact-time diagram and
// curves, the podometric results of the first three footprints and the spatio-temporal table.
//
// It is built from a view that the walkway screen (or the multiple-pass capture) hands over:
// the picture through ImageSave, the chart through its look switch, the texts as shown; so the
// builder computes nothing and is tested without windows.
#include "results/walkview.h"
#include "reports/fillpage.h"
#include "reports/medlatblock.h"
#include "reports/printreferto.h"

class TfmAnaMrvx;
class TfmMultitrack;
class TfmAnalyse;

struct TWalkReportView {
    TImageSave map;                              // the pass's picture, both feet, printer colours
    double propSample = 3;                       // width-to-height ratio of the shown picture
    TChartSource graph;                          // the curves as the screen shows them
    QImage timeDiagram;                          // the contact-time diagram on white
    std::array<std::array<QString, 3>, 3> podo;  // Surface, P.Moy, P.Max of footprints 1..3
    TSpacioTempGrid spacio = SpacioTempLabels(); // the spatio-temporal window's first grid
    bool isoMode = false;
    std::array<QColor, 3> isoColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
};

// The walkway synthesis "ppSynthMrvx" (three pages): the walkway page with the gait cycle of
// the pass's first foot, the four curves (forces, surfaces, mean and maximum pressures), and
// the medio-lateral block of the walkway with the personal notes typed at print time.
struct TWalkSynthesisView {
    TWalkReportView walk;
    std::array<TChartSource, 4> graphs; // curve kinds 0..3
    TFoot firstFoot = tfLeft;
    QString pepitesFolder; // where "MarchePG.png" and "MarchePD.png" are read, with its separator
    QString notes;
    TMedLatBlock medLat;
};
// A missing gait-cycle picture raises TReportError.
TReport BuildSynthMrvx(const TWalkSynthesisView& view, const TReportData& data,
                       const TReportOptions& options);

// The walkway report filled but not printed (PrintMrvxDetail).
TReport BuildMrvxDetail(const TWalkReportView& view, const TReportData& data, const TReportOptions& options);

// The view of the walkway screen as it stands (the host's current image).
TWalkReportView WalkReportViewOf(TfmAnaMrvx& screen, TfmAnalyse& host);
// The fill from the screens of the run (fmAnaMrvx, fmAnalyse) and the current rows.
TReport PrintMrvxDetail();
// The synthesis of the walkway screen: the draw mode becomes the normal one (and stays so), the
// personal notes are asked (SynthesisNotes, else the free-text dialog), then printed.
void PrintSynthMrvx();
// The edit step of the personal notes; unset: the shared free-text dialog.
extern std::function<QString(const QString& title)> SynthesisNotes;

// The view of the selected pass of the multiple-pass capture: its maximum image, the window's
// curves, the pass's own contact-time diagram, podometric results and spatio-temporal table.
TWalkReportView PassReportView(TfmMultitrack& window);
// Prints it (the window's print button).
void PrintMultitrackPass(TfmMultitrack& window);

#pragma once
// The walkway report "ppMrvxDetail": the pressure map of the pass, its contact-time diagram and
// curves, the podometric results of the first three footprints and the spatio-temporal table.
//
// Its view is computed from the open walkway measurement and the screens' view choices held by
// its owner (or from a pass of the multiple-pass capture), so the report is made with no window
// and shows what the walkway screen shows; the builder computes nothing.
#include "reports/fillpage.h"
#include "reports/medlatblock.h"
#include "reports/printreferto.h"
#include "results/openmeasurement.h"
#include "results/walkview.h"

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

// The view of a walkway measurement as the screens show it with `choices` (the image shown, the
// curve kind, the lines, the diagram's size, the picture's proportions); `poids` is the
// examination's weight (kg). The map is the analysis host's picture when there is one
// (ReportsPorts.HostPicture), else painted as the walkway screen paints it.
TWalkReportView WalkReportViewOf(const TAcqTrack& acq, const TViewChoices& choices, int poids);
// The fill from the open walkway measurement, its owner's view choices and the current rows.
// Throws TReportError without a walkway measurement.
TReport PrintMrvxDetail();
// The synthesis of the open walkway measurement: the draw mode becomes the normal one (and stays
// so), the personal notes are asked (SynthesisNotes, else the free-text dialog), then printed.
void PrintSynthMrvx();
// The edit step of the personal notes; unset: the shared free-text dialog (ReportsPorts.FreeText).
extern std::function<QString(const QString& title)> SynthesisNotes;

// A pass of the multiple-pass capture as its window holds it (the pictures are the window's).
struct TWalkPass {
    const TSampleList* images = nullptr; // null: no pass is selected
    const TSample* max = nullptr;
    TWalkResults results; // its per-image left and right results
    TCurveData curves;    // the window's curves
};
// The view of a pass: its maximum image, the window's curves, the pass's own contact-time
// diagram, podometric results and spatio-temporal table. Throws TReportError without a pass.
TWalkReportView PassReportView(const TWalkPass& pass);
// Prints it (the window's print button).
void PrintMultitrackPass(const TWalkPass& pass);

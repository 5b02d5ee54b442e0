#pragma once
// The reports of the dynamic analysis: the one-page dynamic report "ppDyn2" (mode 0 with the
// curves the screen shows, mode 1 the note variant without curves) and the dynamic synthesis
// "ppSynthDyn" (the step drawn in several modes, CPEI, calculations, gait phases, the four
// curve types on common axes, the two- and ten-zone analyses and the automatic text).
//
// Both are built from plain values that the dynamic screen hands over (what TDynView holds,
// the curves and panels of dynview.h), and its feet through a render function, so the builders
// compute nothing of the measurement and are tested without windows. The screen's side is in
// printdynscreen.h.
#include "reports/medlatblock.h"
#include "reports/ports.h"
#include "reports/printreferto.h"
#include "results/dynview.h"

#include <array>
#include <functional>
#include <optional>

// TDynFootRender: reports/ports.h.

// What the zone page of the synthesis takes from the two- and ten-zone screens, per foot.
struct TSynthZoneFoot {
    double division = 0.5; // the two-zone split line, a fraction of the picture's height from its top
    TCurveData zone2;      // the rear and fore zone curves
    bool interVisible = true;
    TChartData inter;  // where the rear zone meets the fore zone, three rows
    QString interText; // "Intersection à %d ms"
    QImage zone10Map;  // the zones of the maximum image, printer colours
    TCurveData zone10; // the ten zones' curves
};
struct TSynthZones {
    std::array<TSynthZoneFoot, 2> feet; // left, right
};

struct TDynReportView {
    TDynFootRender render;
    int posLeft = 1, posRight = 1; // the track bars' images (one-page report)
    int curImage = 1;              // the host's current image (synthesis)
    TDrawModes drawMode = DrawModeNormal;
    bool phases = false; // the phase box: donuts shown, feet drawn with their phases
    TChartData phasesLeft, phasesRight;
    // The captions of the calculation values (surface, maximum, mean pressure, duration) and
    // the bars of the current images.
    std::array<QString, 4> captions;
    TDynValueBars bars;
    bool cpeiVisible = true;
    TCpeiPanel cpeiLeft, cpeiRight;
    int curveChoice = dgForces;
    TCurveData grX, grY;                 // the two curves as shown (marks, cursor)
    std::array<TCurveData, 4> synthese2; // forces, surfaces, mean and maximum pressures
    // Synthesis: both feet's curves of types 0..3 on the same axes (left, right).
    std::array<TCurveData, 4> typeLeft, typeRight;
    bool isoMode = false;
    std::array<QColor, 3> isoColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    bool scaleVisible = false;
    QImage scale;
    // Synthesis: the automatic text's figures and the folder of the CPEI pictures
    // ("CPEIg_<class>.jpg", "CPEId_<class>.jpg"); the hints of "Durée x Pression" and
    // "Risque potentiel".
    TRefertoDynFigures figures;
    QString pepites;
    QString impulseHint = QStringLiteral("Durée x Pression"), riskHint = QStringLiteral("Risque potentiel");
    // The zone analyses when the zone page is available: the synthesis then has five pages
    // (page 4 the zones, page 5 the text), else three.
    std::optional<TSynthZones> zones;
    // The medio-lateral block of page 2 when the medio-lateral analysis is there; without it
    // page 2 ends with the text.
    std::optional<TMedLatBlock> medLat;
};

// The one-page report filled but not printed (PrintDyn2): mode 0 with the curves, 1 without.
TReport BuildDyn2(const TDynReportView& view, const TReportData& data, const TReportOptions& options,
                  int mode);

// The synthesis filled with `text` in its memos, not printed: three pages, or five with the
// zone analyses (view.zones). piedDiab 1 draws the third row in the risk mode with the ratio
// legend.
TReport BuildSynthDyn(const TDynReportView& view, const TReportData& data, const TReportOptions& options,
                      int piedDiab, const QString& text);

// What the automatic text report of the dynamic screen (PrintRefertoDyn) shows of it: the feet
// at the track bars' images in the screen's drawing mode and phases, the phase donuts when the
// screen shows them, the calculation texts and chart, the legends and the text's figures.
TDynamicReportView RefertoDynView(const TDynReportView& view);

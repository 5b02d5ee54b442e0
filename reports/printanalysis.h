#pragma once
// The reports of the static and posture analyses: the static report "ppStatic", the note
// report "ppStaNote" of a static or posture measurement, and the posture report "ppPosturo".
//
// Each is built from a view that the screen hands over (what it shows, as it shows it:
// texts, chart pictures through their look switch, the footprint through ImageSave), so the
// builders compute nothing and are tested without windows. The views come from the results
// layer (results/static.h, results/posture.h); the screens' side is in printmono.h.
#include "reports/printreferto.h"
#include "results/posture.h"
#include "results/static.h"

#include <map>

// --- Static report ----------------------------------------------------------------------------

// The static report filled but not printed (PrintStatic). With the 3-D option the view's
// 3-D picture is drawn into "ppImage1".
TReport BuildStatic(const TStaticReportView& view, const TReportData& data, const TReportOptions& options);

// The values of a colour scale whose top is the sensor value 255: five values from the top to
// the bottom (0), pressures in proportion to the image's maximum pressure `pmax` at its
// largest sensor value `maxRaw`, the top one with the pressure unit. Empty without pressure.
std::vector<std::pair<double, QString>> ColourScaleValues(double pmax, int maxRaw);

// --- Note report ------------------------------------------------------------------------------

struct TNoteReportView {
    TImageSave footprint; // both feet, printer colours
    double propSample = 1;
    bool scaleVisible = false;
    QImage scale;
    // The twelve cells by their name's end ("SurfAvG", ..., "DistriArD").
    std::map<QString, QString> cells;
};

// The cells of the static screen's charts: surfaces and loads per quadrant and per foot, the
// front/back distribution; the whole-foot load is the rounded sum of its quadrants.
std::map<QString, QString> StaticNoteCells(const TStaticView& v);
// The cells of the posture screen's labels, each with its unit.
std::map<QString, QString> PosturoNoteCells(const TPostureView& v);

TReport BuildStaNote(const TNoteReportView& view, const TReportData& data, const TReportOptions& options);

// --- Posture report ---------------------------------------------------------------------------

struct TPosturoReportView {
    TImageSave footprint; // the host's current image, both feet
    double propSample = 1;
    TPostureView labels;  // the screen's labels and trace results as shown
    TGlobalValues global; // the active image over the whole plate, display units
    // The extra rows of the light posture result: envelope, rectangle and RMS surfaces,
    // length / duration (empty: left as it was) and length / envelope surface.
    std::array<QString, 5> lightRows;
    int curveChoice = 0; // 0 "Déviations", else "Instabilité Post"
    TChartSource graph1; // grX
    TChartSource graph2; // grY (deviations only)
    bool isoMode = false;
    std::array<QColor, 3> isoColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    bool scaleVisible = false;
    QImage scale;
};

// The five light rows of a posture result and the measurement's duration (ms), in the length
// format: envelope, rectangle, RMS surfaces, "%3.2f " length per second (empty for a zero
// duration), length per envelope surface ("#" for a zero surface).
std::array<QString, 5> PosturoLightRows(const TResPost& r, int dureeMs);

TReport BuildPosturo(const TPosturoReportView& view, const TReportData& data, const TReportOptions& options);

#pragma once
// What a posture measurement shows: the pressure labels of the current image and its
// quadrants, the trace results of the stabilometry, the deviation and instability curves, and
// the picture of an image with the paths of the centres of pressure painted on any canvas.
// Computed from the measurement without widgets; the posture screen, its reports, the
// comparison page and the workbooks all take them from here.
#include "results/chartdata.h"
#include "results/picturevalues.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <array>

class Canvas;
class TAcqPosturo;
class TSample;
struct TResPost;

struct TPostureInputs {
    int Poids = 0; // EXAMEN.POIDS, display weight unit
    QString Pied;  // PATIENT.PIED
    double SplitFactor = 0.5;
    int CurImage = 1; // 1..N frames, N + 1 the maximum image
};

// Integer labels of one quadrant: surface (display unit), load share and front/back split (%).
struct TQuadrantLabels {
    int S = 0, P = 0, R = 0;
    friend bool operator==(const TQuadrantLabels&, const TQuadrantLabels&) = default;
};

struct TPostureView {
    QString T_Global;
    TQuadrants Quadrants;
    TQuadrantLabels GH, GB, DH, DB;
    int T_GTS = 0, T_DTS = 0, T_GTP = 0, T_DTP = 0;
    QString Poids_G, Poids_D;
    // Colour of the dominant foot's load-share label (invalid: the normal label colour).
    QColor colorGTP, colorDTP;
    // Trace results (length format of the display unit; "#" for L/S without surface).
    QString edLong, edSurf, edLS, edVitMoy, edLatVitMoy, edAntVitMoy, edLatType, edAntType, edMoyX, edMoyY,
        eEtdX, eEtdY;
    QString edCurX, edCurY; // "-" on the maximum image
};

// The image shown for image number k: frame k - 1, or the maximum image beyond the frames.
const TSample* PostureImage(const TAcqPosturo& acq, int k);
// Pressure labels and current position of image `in.CurImage`.
void ComputePostureLabels(TPostureView& v, const TAcqPosturo& acq, const TPostureInputs& in);
// The trace results of the whole-image path.
void ComputePostureTrace(TPostureView& v, const TAcqPosturo& acq);
TPostureView ComputePostureView(const TAcqPosturo& acq, const TPostureInputs& in);
// The trace result rows of one path, in the order of the calculation table (8 values).
std::array<QString, 8> PostureResultRow(const TResPost& r);

// Options of the posture charts (from the options dialog).
struct TPostureCurveOptions {
    bool Images = true;    // abscissa in images, else seconds
    bool Vertical = false; // "Sens Vertical": lateral deviation on the horizontal axis
    bool XAuto = true, YAuto = true;
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0, Pas = 0;
    QColor Color = QColor(0, 0, 200);
    int PenWidth = 2;
    int PlateMajor = 0; // configured plate's major type (13 and 16 share the scale)
};
struct TPostureCurves {
    TCurveData grX, grY;
    bool grYVisible = true;
};
// Deviation curves of the total centre of pressure from its first position, over the
// measurement's own frames.
TPostureCurves DeviationCurves(const TAcqPosturo& acq, const TPostureCurveOptions& o);
// Instability curve (speed of the centre of pressure) with its trend (mean of 2 points).
TPostureCurves InstabilityCurves(const TAcqPosturo& acq, const TPostureCurveOptions& o);

// Paints image numImg (1..N, N + 1 the maximum image) with its number, time, maximum marker
// and the paths up to it; in modes 4..6 the accumulated map. Returns the drawing context
// (empty without a maximum image).
SampleDrawContext PaintPosturePicture(Canvas& C, QSize size, const TAcqPosturo& acq, int numImg,
                                      const TPictureOptions& o);

#pragma once
// What a static measurement shows: the global surface and pressures, the split into four
// quadrants and the six charts of its values, the arch type with its pictures, and the
// pressure picture painted on any canvas. Computed from the measurement without widgets; the
// static screen, its reports, the comparison page and the exports all take them from here.
#include "results/chartdata.h"
#include "results/picturevalues.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>

class Canvas;
class TAcqStatique;

// The swatch colours of the quadrants and feet.
struct TStaticColors {
    QColor HG = DesignColor(983233), BG = DesignColor(6444031), HD = DesignColor(9264645),
           BD = DesignColor(16099606), G = DesignColor(6444031), D = DesignColor(16099606);
};

struct TStaticInputs {
    int Poids = 0; // EXAMEN.POIDS, display weight unit
    QString Pied;  // PATIENT.PIED
    double SplitFactor = 0.5;
    bool FootType = false; // options' foot type
};

struct TStaticView {
    std::uint32_t StaticSommeMax = 0;
    TGlobalValues Global;
    QString T_Surface, T_PMax, T_PMoy;
    TQuadrants Quadrants;
    TChartData chSurf, chThrust, chSurfGD, chThrustGD, chRepart, chPoids;
    QColor colorThrustPG, colorThrustPD;
    // Arch type: label and pictures (file names under the program folder).
    int TypePied = 0;
    QString lbl_Arch;
    QString ImgArch;
    std::array<QString, 3> imPied;
};

// Everything the screen shows of a static measurement (empty values without an image).
TStaticView ComputeStaticView(const TAcqStatique& acq, const TStaticInputs& in,
                              const TStaticColors& colors = {});
// Only the split-dependent part (quadrants and charts) of a view.
void ComputeStaticQuadrants(TStaticView& v, const TAcqStatique& acq, const TStaticInputs& in,
                            const TStaticColors& colors = {});
// The load-share bar colours of the left and right foot.
std::pair<QColor, QColor> CouleurPiedDominant(double valG, double valD, const QString& pied,
                                              const TStaticColors& colors = {});

// The charts of the static screen, in the order of the screen's grid.
enum class TStaticChart { Surf, Thrust, SurfGD, ThrustGD, Repart, Poids };
// The part of the picture (W x H pixels, split line at L pixels from the top) that point
// `point` of series `series` of a chart stands for: a quadrant (HG, BG, BD, HD for the
// quadrant charts; the back then the front parts for the distribution chart) or a foot's
// half; empty for a point that stands for none.
QRect StaticHoverRect(TStaticChart chart, int series, int point, QSize picture, int L);

// Paints the static picture into a canvas of `size` pixels; returns its drawing context
// (empty without an image).
SampleDrawContext PaintStaticPicture(Canvas& C, QSize size, const TAcqStatique& acq,
                                     const TPictureOptions& o);

#pragma once
// The static screen "fmAnaSta": the pressure picture of a static measurement with its
// overlays and annotations, the split line and the four quadrants, the global surface and
// pressures, six charts, the arch type, and re-centring and rotation of the stored image.
//
// What the screen shows is kept in TStaticView, computed from the model by ComputeStaticView;
// the picture is painted by PaintStaticPicture on any canvas. Reports and the comparison page
// use both without the window.
#include "analysis/charts.h"
#include "analysis/picturescreen.h"

#include <array>

class TAcqStatique;
class QCheckBox;
class QChartView;
class QLabel;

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

// The hatched mark over the picture of the part a chart point stands for.
class TShInfo : public QWidget {
    Q_OBJECT
public:
    explicit TShInfo(QWidget* parent = nullptr);
    QColor Color;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Paints the static picture into a canvas of `size` pixels; returns its drawing context
// (empty without an image).
SampleDrawContext PaintStaticPicture(Canvas& C, QSize size, const TAcqStatique& acq,
                                     const TPictureOptions& o);

class TfmAnaSta : public TPictureScreen {
    Q_OBJECT
public:
    explicit TfmAnaSta(TfmAnalyse& host, QWidget* parent = nullptr);
    ~TfmAnaSta() override;

    TTypeAcq Kind() const override { return taStatic; }
    bool HasMeasurement() const override;
    void Load() override { GereInfosAnaSta(); }
    void Draw(int curImage) override;
    void ImagePaint(QImage& target, int numImg) override;
    const TSample* MeasuredSample() const override;
    std::uint32_t MeasuredSommeMax() const override { return View.StaticSommeMax; }

    void GereInfosAnaSta();
    void MAJDonneesPression();

    TStaticView View;
    TStaticColors Colors;
    QLabel *T_Surface, *T_PMax, *T_PMoy;
    QLabel *lbl_Arch, *ImgArch;
    QWidget* P_Pieds;
    std::array<QLabel*, 3> imPied{};
    QCheckBox *cbGaitLine, *cbMaxLine;
    QChartView *chSurf, *chThrust, *chSurfGD, *chThrustGD, *chRepart, *chPoids;
    TShInfo* ShInfo;

    // The mouse over a chart: point `point` of series `series` (-1: none) shows or hides the
    // mark over its part of the picture.
    void ChartHover(TStaticChart chart, int series, int point);

protected:
    void SplitChanged() override { MAJDonneesPression(); }
    void BessouLines(TPictureOptions& o) const override;
    void MoveImage(int tag) override;
    const TSample* CursorSample() const override { return MeasuredSample(); }
    std::uint32_t CursorSommeMax() const override { return View.StaticSommeMax; }
    void Relayout() override;

private:
    TStaticInputs inputs() const;
    void showCharts();
    void showChart(TStaticChart which, QChartView* view, const TChartData& data);
    void showArch();
    QWidget* P_Info;
};

inline TfmAnaSta* fmAnaSta = nullptr;

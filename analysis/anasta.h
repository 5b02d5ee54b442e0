#pragma once
// The static screen "fmAnaSta": the pressure picture of a static measurement with its
// overlays and annotations, the split line and the four quadrants, the global surface and
// pressures, six charts, the arch type, and re-centring and rotation of the stored image.
//
// What the screen shows is kept in TStaticView, computed from the model by ComputeStaticView
// (results/static.h); the screen only draws it.
#include "analysis/picturescreen.h"
#include "charts/charts.h"
#include "results/static.h"

#include <array>

class QCheckBox;
class QChartView;
class QLabel;

// The hatched mark over the picture of the part a chart point stands for.
class TShInfo : public QWidget {
    Q_OBJECT
public:
    explicit TShInfo(QWidget* parent = nullptr);
    QColor Color;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TfmAnaSta : public TPictureScreen {
    Q_OBJECT
public:
    TfmAnaSta(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr);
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
    // The inputs of the values shown: the examination's weight, the patient's foot, the split
    // line and the options' foot type.
    TStaticInputs Inputs() const;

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
    // The split line's place into the owner's view choices (the reports read it there).
    void publishSplit();
    void showCharts();
    void showChart(TStaticChart which, QChartView* view, const TChartData& data);
    void showArch();
    QWidget* P_Info;
};

inline TfmAnaSta* fmAnaSta = nullptr;

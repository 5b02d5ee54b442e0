#pragma once
// The posture screen "fmAnaPost": the pressure picture of the current image of a posture
// recording (or its maximum image) with the paths of the centres of pressure, the quadrant
// labels, the trace results of the stabilometry, and the deviation or instability charts;
// and the posture calculation dialog "Calculs Posturo".
//
// What the screen shows is kept in TPostureView and TPostureCurves, computed from the model
// by the functions of results/posture.h; the screen only draws them.
#include "analysis/picturescreen.h"
#include "charts/charts.h"
#include "results/posture.h"

#include <QDialog>

#include <array>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

class TfmAnaPost : public TPictureScreen {
    Q_OBJECT
public:
    TfmAnaPost(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr);
    ~TfmAnaPost() override;

    TTypeAcq Kind() const override { return taPosturo; }
    bool HasMeasurement() const override;
    void Load() override;
    void Draw(int curImage) override;
    void DrawDynamicView() override;
    void ImagePaint(QImage& target, int numImg) override;
    const TSample* MeasuredSample() const override;
    std::uint32_t MeasuredSommeMax() const override;
    bool Calculs() override;

    void GereInfosAnaPost();
    void MAJDonneesPression();
    void cbGraphChange();
    TPostureCurveOptions CurveOptions() const;

    TPostureView View;
    TPostureCurves Curves;
    const TSample* SampleActif = nullptr;
    QComboBox* cbGraph = nullptr;
    QChartView *grX = nullptr, *grY = nullptr;
    QLabel* T_Global;
    // Quadrant labels by name ("T_GHS", ...), foot labels and weights.
    std::map<QString, QLabel*> Labels;
    std::map<QString, QLineEdit*> Results;

protected:
    void SplitChanged() override { MAJDonneesPression(); }
    void MoveImage(int tag) override;
    const TSample* CursorSample() const override { return SampleActif; }
    std::uint32_t CursorSommeMax() const override { return MeasuredSommeMax(); }
    void Relayout() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the split line to the open measurement's owner (the workbooks take the quadrants with
    // it) while this is the host's posture screen.
    void PublishSplit();
    TPostureInputs inputs() const;
    void showLabels();
    void showCurves();
};

inline TfmAnaPost* fmAnaPost = nullptr;

// "Calculs Posturo": the sway results of each foot of a posture measurement.
class TfmCalculsPost : public QDialog {
    Q_OBJECT
public:
    explicit TfmCalculsPost(QWidget* parent = nullptr); // FormCreate
    // Mode 1: sized to the first panel, grid 1 filled from the measurement, shown modally.
    int ShowModal(int ModeAffichage, const TAcqPosturo* acq);
    // Fills grid numGrid (1..4) from a posture measurement; null keeps the grid as it is.
    void updateGrid(int numGrid, const TAcqPosturo* acq);
    void SetLabels();
    std::array<QTableWidget*, 4> sg{};
    std::array<QLabel*, 4> Label{};
    std::array<QWidget*, 4> Panel{};
};

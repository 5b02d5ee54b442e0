#pragma once
// The posture screen "fmAnaPost": the pressure picture of the current image of a posture
// recording (or its maximum image) with the paths of the centres of pressure, the quadrant
// labels, the trace results of the stabilometry, and the deviation or instability charts;
// and the posture calculation dialog "Calculs Posturo".
//
// What the screen shows is kept in TPostureView and TPostureCurves, computed from the model
// by the free functions below, which reports and the comparison page call without the window;
// the picture is painted by PaintPosturePicture on any canvas.
#include "analysis/charts.h"
#include "analysis/picturescreen.h"

#include <QDialog>

#include <array>

class TAcqPosturo;
struct TResPost;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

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

class TfmAnaPost : public TPictureScreen {
    Q_OBJECT
public:
    explicit TfmAnaPost(TfmAnalyse& host, QWidget* parent = nullptr);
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

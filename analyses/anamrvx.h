#pragma once
// The walkway screen "fmAnaMrvx": the current image of a walkway pass with its gait overlays
// (centre-of-pressure path, line of maxima, step and stride constructions), the accumulated
// contact-time, load or risk view, the podometric results of the first three footprints, the
// cadence, the per-image curves of both feet with their sum, and the contact-time diagram.
//
// What the screen shows is kept in TWalkView (plain values computed by the functions of
// walkview.h); the reports, the multiple-pass capture and the exports call the same functions.
// The screen docks in the analysis host's detail page for walkway measurements ("T").
#include "analyses/ports.h"
#include "analysis/picturescreen.h"
#include "charts/charts.h"
#include "results/walkview.h"

#include <functional>

class QCheckBox;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TAcqTrack;

struct TWalkView {
    TWalkResults Results;
    std::array<std::array<QString, 3>, 3> Grid; // sgResults columns 1..3, rows 0..2
    std::array<TFoot, 3> Icons{tfLeft, tfRight, tfLeft};
    QString Cadence;
    int CurveKind = 0; // cbGraph item
    TCurveData Curves;
    QImage TimeDiagram; // ImgGraph
};

// The step-selection answer of a conversion: the chosen footprints (fewer than two when
// cancelled or fewer were chosen).
using TChooseFootprints = std::function<std::vector<int>(int nbFullFeet)>;

// Two full footprints of a walkway pass or of a treadmill's unrolled track (`res`, of the
// recording whose maximum image `max` gives the square side and the pitch, at `freq` images
// per second) chosen by `choose` (unset: the step-selection dialog on `parent`) become the two
// feet of a new dynamic measurement, stored through AnalysesPorts.SaveAsDynamic, which frees the
// current measurement. The same footprint twice, or two footprints of the same side (the sides
// alternate along the pass), is refused with a message given to `report`. False when nothing
// was converted.
bool ConvertFootprintsToDyn(QWidget* parent, const TResTrack& res, const TSample& max, int freq,
                            const TChooseFootprints& choose,
                            const std::function<void(const QString&)>& report);

// Messages of a refused choice of footprints.
inline constexpr const char* kMsgSameFootprintTwice =
    "Le même pas a été choisi deux fois : choisissez un pied gauche et un pied droit.";
inline constexpr const char* kMsgFootprintsSameSide =
    "Les deux pas choisis sont du même pied : choisissez un pied gauche et un pied droit.";

class QSpacerItem;

class TfmAnaMrvx : public TPictureScreen {
    Q_OBJECT
public:
    TfmAnaMrvx(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr); // FormCreate
    ~TfmAnaMrvx() override;

    TTypeAcq Kind() const override { return taMarvex; }
    bool HasMeasurement() const override;
    void Load() override;
    void Draw(int curImage) override;
    void DrawDynamicView() override;
    void ImagePaint(QImage& target, int numImg) override;
    const TSample* MeasuredSample() const override;
    std::uint32_t MeasuredSommeMax() const override;
    // The spatio-temporal window for the loaded pass.
    bool Calculs() override;
    bool CanConvertToDyn() const override { return HasMeasurement() && bool(AnalysesPorts.SaveAsDynamic); }
    bool ConvertToDynamic() override { return ConvertToDyn(); }

    void GereInfosAnaTrack();
    void cbGraphChange();
    void AddSeries(int kelserie);
    // Two full footprints chosen in the step-selection dialog become the two feet of a new
    // dynamic measurement; false when nothing was converted.
    bool ConvertToDyn();
    // The step-selection answer of ConvertToDyn (the dialog by default): the two footprints, or
    // fewer when cancelled or fewer were chosen.
    TChooseFootprints ChooseFootprints;
    TWalkPaintOptions PaintOptions(bool zoomed) const;
    TWalkCurveOptions CurveOptions() const;
    void UpdateHookButtons();

    TWalkView View;
    const TSample* SampleActif = nullptr;
    QTableWidget* sgResults = nullptr;
    QLabel* T_Cadence = nullptr;
    std::array<QLabel*, 3> Icons{};
    QCheckBox *cbGaitLine = nullptr, *cbMaxLine = nullptr, *cbCalculs = nullptr;
    QComboBox* cbGraph = nullptr;
    QLabel* ImgGraph = nullptr;
    QChartView* chart1 = nullptr;
    QPushButton *B_Butterfly = nullptr, *B_Mosaique = nullptr;

protected:
    void SplitChanged() override {}
    void MoveImage(int) override {}
    const TSample* CursorSample() const override { return SampleActif; }
    std::uint32_t CursorSommeMax() const override { return MeasuredSommeMax(); }
    void Relayout() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The results table's first column as wide as its captions in the table's font, the
    // three values sharing the rest; the icons above them follow.
    void FitResultsColumns();
    QSpacerItem* iconIndent_ = nullptr;
    // Gives the gait and maximum line switches to the open measurement's owner (the comparison
    // draws with them) while this is the screen of the run.
    void PublishLines();
    void showResults();
    void showCurves();
    void showTimeDiagram();
};

inline TfmAnaMrvx* fmAnaMrvx = nullptr;

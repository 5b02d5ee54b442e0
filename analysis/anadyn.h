#pragma once
// The dynamic screen "fmAnaDyn": one step of each foot side by side with their own track
// bars, per-image curves of both feet between them, the gait phases, the value bars of the
// current images, the CPEI of each foot with its class and scale, the blinking risk panel
// and the note; each foot picture with its own zoom rectangle, rotation and measuring.
//
// What the screen shows is kept in TDynView (plain values computed by the functions of
// dynview.h); the feet are painted by PaintDynFoot. Reports, exports, the zoom window and the
// comparison page read the view and call the same functions.
//
// When the feet are exchanged, each foot keeps its phases and its annotations: the halves of
// MESURE.PHASE and the columns ANALYSE_1 / ANALYSE_2 are exchanged with the recordings. A
// rotation keeps the phases (image numbers) and the annotations of the foot as they are.
#include "analysis/analyse.h"
#include "analysis/dynphases.h"
#include "charts/charts.h"
#include "results/dynview.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QChartView;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;

// Scale of the CPEI classes with the marker of the value.
class TCpeiScale : public QWidget {
    Q_OBJECT
public:
    explicit TCpeiScale(QWidget* parent = nullptr);
    TCpeiPanel Panel;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TfmAnaDyn : public QWidget, public TAnalysisScreen {
    Q_OBJECT
public:
    TfmAnaDyn(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr); // FormCreate
    ~TfmAnaDyn() override;                                                                 // FormDestroy

    // Screen interface.
    TTypeAcq Kind() const override { return taDynamic; }
    QWidget* Widget() override { return this; }
    bool HasMeasurement() const override;
    void Load() override;
    void Draw(int curImage) override;
    void DrawDynamicView() override;
    // Both feet side by side: the left foot in the left half, the right one in the right half.
    void ImagePaint(QImage& target, int numImg) override;
    TAnaImage* Image() override { return ImgLeft; }
    const TSample* MeasuredSample() const override;
    std::uint32_t MeasuredSommeMax() const override;
    void ShowNote(const QString& note) override;
    bool OwnsMouse() const override { return true; }
    std::vector<std::pair<TAnaImage*, TFoot>> OutputImages() override {
        return {{ImgLeft, tfLeft}, {ImgRight, tfRight}};
    }
    void ImagePaintFoot(QImage& target, int numImg, TFoot foot) override { ImagePaint(target, foot, numImg); }
    TAnaImage* ReferenceImage(TFoot foot) override { return foot == tfRight ? ImgRight : ImgLeft; }
    const TSample* MaximumImage() const override { return MeasuredSample(); }

    // One foot into any picture (zoom window, exports): image numImg, its annotations.
    void ImagePaint(QImage& target, TFoot theFoot, int numImg);
    void GereInfosAnaDyn();
    void MAJDonneesPression();
    void displayCPEI();
    void SetLabels();
    void SetIhmRisk(bool RiskOK);
    void TimerDangerTimer();
    void cbGraphChange();
    void UpdateTimes(bool redraw);
    // A phase boundary chosen at image numImage of a foot; false when the stored phases
    // could not be read or written (the error is reported).
    bool ClickPhases(TFoot foot, int numImage);
    void B_RAZClick(TFoot foot);
    void cbPhasesClick();
    void ImageRotate(TFoot theFoot, std::uint8_t theDir, bool fromVideo);
    void SwitchFoot();
    void ReadAnnotationFromDB();
    void B_MesClick(TFoot foot, bool down);
    void B_ZoomClick();
    // Paints a foot at its track bar's position on the screen.
    void PaintFoot(TFoot foot);
    TDynPaintOptions PaintOptions(TFoot foot, bool zoomed) const;
    TDynCurveOptions CurveOptions() const;
    SampleDrawContext GetSDC(Canvas* C, QSize size, TFoot foot, bool zoomed = true) const;

    TfmAnalyse& Host;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    TDynView& View;                // the open measurement's
    std::unique_ptr<TObjMan> ObjManRight;
    bool ButtonDown2 = false;
    TFoot RealSizeFoot = tfTwice; // foot of the last "Export 1:1" rectangle
    std::uint8_t cptTimer = 0;
    QString PhaseError; // the stored phases could not be read
    // The stored right-foot annotations could not be read (left alone, no palette over them).
    bool RightAnnotationsRefused = false;
    QString RightAnnotationError;

    QFrame *P_ImgLeft, *P_ImgRight;
    TAnaImage *ImgLeft, *ImgRight;
    QLabel *ImgNotLeft, *ImgNotRight;
    QLabel* imColor;
    QSlider *TrackBarLeft, *TrackBarRight;
    QWidget *pGraph, *P_2Graph, *P_Synth;
    QChartView *grX, *grY, *chForces, *chSurf, *chAvg, *chMax;
    QWidget* P_Calculs;
    QChartView* chCalculs;
    QLabel *L_Surface, *L_PMoy, *L_PMax, *L_Time;
    QWidget* P_Control;
    QComboBox* cbGraph;
    QCheckBox *cbGaitLine, *cbMaxLine, *cbPhases;
    QWidget* P_DataDyn;
    QPushButton *B_MesLeft, *B_MesRight, *B_RAZ_G, *B_RAZ_D;
    QPushButton *B_RotLeft, *B_RotRight, *BitBtn1, *BitBtn2, *B_Zoom;
    QChartView *chPhasesLeft, *chPhasesRight;
    QPlainTextEdit* ed_Note;
    std::array<QWidget*, 2> P_CPEI{};
    std::array<QLabel*, 2> lbl_Cpei{}, val_Cpei{};
    std::array<TCpeiScale*, 2> P_GraphCPEI{};
    QFrame* P_Danger;
    QLabel* L_Danger;
    QTimer* TimerDanger;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Sizes and places the CPEI panels; their height.
    int placeCpeiPanels();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the gait and maximum line switches to the open measurement's owner (the comparison
    // draws with them) while this is the screen of the run.
    void PublishLines();
    void FormResize();
    void showCurves();
    void showPhases();
    void trackBarChange(TFoot foot);
    void chartMouseDown(QChartView* view, TFoot foot, QPoint pos);
    void drawLegend();
    bool writeBack(); // the loaded measurement written back to its row
    QSlider* trackBar(TFoot foot) const { return foot == tfLeft ? TrackBarLeft : TrackBarRight; }
    TAnaImage* footImage(TFoot foot) const { return foot == tfLeft ? ImgLeft : ImgRight; }
    TObjMan& objMan(TFoot foot) const { return foot == tfLeft ? *Host.ObjMan : *ObjManRight; }
    int lastHostImage_ = -1;
    QPoint bandStart2_;
};

inline TfmAnaDyn* fmAnaDyn = nullptr;

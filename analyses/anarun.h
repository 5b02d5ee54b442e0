#pragma once
// The running screens of a treadmill measurement (kind taRunning):
// - TfmAnaRun, the raw view: the plate under the belt one image at a time, the trajectories,
//   the pressure under the pointer, the note, the stored belt speed and its correction, the
//   half turn of the recording;
// - TfmAnaRunGlob, the global view: the recording laid out as a virtual walkway at the belt
//   speed, its overview strip, contact-time strip, curves, cadence and result grid;
// - TfmAnaRunPas, the per-step view (the host's "Analyse des pas" page): step lists, per-step
//   curves, averages, best steps, means, step feet, gait lines and the running butterfly.
// The raw and global views share the host's detail page through TRunScreen (the screen the
// host knows for the kind), which shows one of them by the host's "Visu tapis" / "Visu piste"
// buttons.
//
// What each view shows is kept in plain values (results/runview.h), the open measurement's
// (TOpenMeasurement::Runs) with how the user left the views; reports read them and paint the
// pictures through the same functions, with or without the screens.
#include "analysis/analyse.h"
#include "model/hookstate.h"
#include "model/sample.h"
#include "results/runview.h"

#include <QStackedWidget>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QChartView;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;
class QToolButton;

// Message shown for a speed that is not a number (both speed entries).
inline constexpr const char* kMsgRunBadSpeed = QT_TRANSLATE_NOOP("TfmAnaRun", "Vitesse incorrecte : %1");

class TfmAnaRun : public QWidget {
    Q_OBJECT
public:
    TfmAnaRun(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr);

    // The note and the stored speed of the measurement just loaded.
    void GereInfosAnaRun(const QString& note, int vitesseMh);
    // Image n (past the frame count: the maximum image) into any picture.
    void ImagePaint(QImage& target, int n);
    // Image n on the screen.
    void Paint(int n);
    void PointerMoved(QPoint p);
    // "Force vitesse": the typed speed stored with the measurement; false (nothing stored)
    // for a text that is not a speed.
    bool B_InitClick();
    // Half turn of the recording, stored.
    void B_RotateClick();
    // The key "R": the speed and rotation buttons shown or hidden, the speed editable with them.
    void ToggleSpeedEntry();

    TfmAnalyse& Host;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    const TSample* SampleActif = nullptr;
    int cptPaint = 0;
    QFrame* pTrack;
    TAnaImage* Image1;
    QPushButton* B_Zoom;
    QWidget* gbControls;
    QLabel *labCurseur, *labVitesse;
    QLineEdit *edVal, *edVitesse;
    QCheckBox *cbGaitLine, *cbMaxLine;
    QPushButton *B_Init, *B_Rotate;
    QPlainTextEdit* ed_Note;
    QSlider* TrackBar;
    // Not a port: a per-instance callback its owner, the running screen, sets.
    // After the speed was stored: the global and per-step views recomputed.
    std::function<void()> SpeedStored;
    THookStates HookStates() const { return {HookState("SpeedStored", SpeedStored)}; }

protected:
    void resizeEvent(QResizeEvent* e) override;
};

class TfmAnaRunGlob : public QWidget {
    Q_OBJECT
public:
    TfmAnaRunGlob(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr);

    // Lays the track out for the current measurement: key K, the speed read from the row when
    // readSpeed. False, with a message and the view left as it was, for a speed that is not a
    // number or a frame rate of 0.
    bool InitRun(const QVariant& key, bool readSpeed);
    bool HasTrack() const;
    void ImagePaint(QImage& target, int n);
    void Paint(int n);
    void DrawOverview();
    void DrawGraph();
    void ShowCurves();
    void FillGrid();
    // "Intervertir PG/PD": the sides of the footprints exchanged (not stored).
    void popSwitchFootClick();
    // The speed button: a typed speed, not stored; false for a speed that is not a number.
    bool B_InitClick();
    void PointerMoved(QPoint p);
    bool Images() const; // abscissa in images (options)
    // The track's pictures, grid and curves drawn when they were laid out while the view was
    // behind another page.
    void DrawPending();

    TfmAnalyse& Host;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    TRunGlobView& View;            // the open measurement's
    QVariant CurID;
    bool initOK = false;
    QRect RectZoom;
    QSize GlobSize; // the full-height track picture
    const TSample* SampleActif = nullptr;
    std::unique_ptr<TSample> activeFrame_;
    int cptPaint = 0;

    QFrame* pTrack;
    TAnaImage* Image1;
    QSlider* TrackBar;
    QFrame* pTotal;
    QLabel* ImgTotal;
    QFrame* BevelZone;
    QLabel* ImgGraph;
    QChartView* chart1;
    QLabel *labCurseur, *labVitesse, *T_Vitesse, *T_Cadence;
    QLineEdit* edVal;
    QCheckBox *cbGaitLine, *cbMaxLine, *cbNum, *cbCalculs;
    QPushButton *B_Init, *B_Zoom;
    QPlainTextEdit* ed_Note;
    QComboBox* cbGraph;
    QTableWidget* sgResults;
    // Not a port: a test seam (the input box).
    // The speed input box; nullopt when cancelled. Unset: an input dialog.
    std::function<std::optional<QString>(const QString& prompt, const QString& value)> AskSpeed;
    // Not a port: a per-instance callback its owner, the running screen, sets.
    // After the track changed (swap, typed speed): the per-step view refilled.
    std::function<void()> TrackChanged;
    THookStates HookStates() const {
        return {OptionalHookState("AskSpeed", AskSpeed,
                                  QStringLiteral("a seam for the tests; empty: an input dialog")),
                HookState("TrackChanged", TrackChanged)};
    }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int zoomHeight() const;
    void drawAll();
    bool pending_ = false; // laid out, not drawn yet
};

class TfmAnaRunPas : public QWidget {
    Q_OBJECT
public:
    TfmAnaRunPas(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr);

    // Fills the view for the current measurement; false with fewer than 4 full footprints
    // (the message, and the host back on its detail page).
    bool InitRunPas(const QVariant& key);
    bool Filled() const;
    // Step foot of list entry `entry` of a side into any picture.
    void DrawFoot(QImage& target, int side, int entry);
    void DrawGaitLines(QImage& left, QImage& right);
    void DrawButterfly(QImage& target);
    // The steps' checks, the quantity or the chosen steps changed: everything shown again.
    void Refresh();
    void RedrawFeet();
    void ShowCharts();
    // The curves of a side's step chart for quantity q (the checked steps and their average),
    // of the superposed chart (the two chosen steps; with `averages` the averages chart), and
    // the means chart.
    TCurveData SideCurves(int side, int q) const;
    TCurveData SupCurves(bool averages) const;
    TChartData CalculsChart() const;
    // Navigation of the two step feet: 1 first, 2 previous, 3 next, 4 both maximum images.
    void Navigate(int tag);
    void TimerTick();
    // Image under abscissa v of the superposed chart.
    void ChartCursor(double v);
    // The pointer over a side's step chart at `pos` (viewport pixels): the step whose curve is
    // under it named in the chart's annotation and kept as iSelGraph (-1 when none).
    void StepChartHover(int side, QPoint pos);
    // A click on a side's step chart: the check of the step under the pointer inverted.
    void StepChartClick(int side);
    // The pointer over bar `row` of a side of the means chart (on false: off it).
    void CalculsHover(int side, int row, bool on);
    // The chosen step of each side (list entry) and the image counts of the two.
    int ChosenFoot(int side) const;
    int LongestChosen() const;
    bool Images() const;
    int Freq() const;

    TfmAnalyse& Host;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    TRunPasView& View;             // the open measurement's
    TRunButterfly& Butterfly;      // the open measurement's
    QVariant CurID;
    bool BtDown = false;
    int iSelGraph = -1;
    // The annotations of the two step charts and of the means chart.
    QLabel *annotLeft, *annotRight, *annotCalculs;

    QToolButton *B_Print, *B_Convert, *B_Butterfly, *B_Avg;
    QToolButton *B_Ana_First, *B_Ana_Prev, *B_Ana_Anime, *B_Ana_Next, *B_Ana_Last;
    QWidget* tbAnime;
    QListWidget *clbLeft, *clbRight;
    QComboBox *cbLeft, *cbRight, *cbGraph;
    TAnaImage *imgLeft, *imgRight, *imgGaitLineLeft, *imgGaitLineRight, *Image1;
    QChartView *chLeft, *chRight, *chSupLR, *chAvgLR, *chCalculs;
    QLabel *L_Surface, *L_PMoy, *L_PMax, *L_Time, *L_Appuis;
    QTimer* timerAnime;
    // Not a port: a per-instance callback its owner, the running screen, sets.
    // "Convertir en mesure 'D'": two steps become a dynamic measurement; unset: the button is
    // disabled.
    std::function<bool()> Convert;
    // Nothing of the measurement is shown or kept any more (it was freed).
    void Forget();
    // Not a port: a test seam (the message box).
    std::function<void(const QString&)> ShowMessage;
    THookStates HookStates() const {
        return {HookState("Convert", Convert), HookState("ShowMessage", ShowMessage)};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    // The two step feet at the current image.
    void drawStepFeet();
    // What moving through the images changes: the step feet and the superposed charts' cursor.
    void showImage();
    // The step values of View shown: lists, charts and pictures.
    void showValues();
    bool filling_ = false;
    QPoint pressedAt_; // where the left button went down on a step chart
};

// The screen of the kind on the detail page: the raw or the global view.
class TRunScreen : public QStackedWidget, public TAnalysisScreen {
    Q_OBJECT
public:
    TRunScreen(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr);

    TTypeAcq Kind() const override { return taRunning; }
    QWidget* Widget() override { return this; }
    bool HasMeasurement() const override;
    void Load() override;
    void Draw(int curImage) override;
    void DrawDynamicView() override { Draw(Host.CurImage); }
    void ImagePaint(QImage& target, int numImg) override;
    TAnaImage* Image() override;
    const TSample* MeasuredSample() const override;
    std::uint32_t MeasuredSommeMax() const override;
    void ShowNote(const QString& note) override;
    bool OwnsMouse() const override { return true; }
    bool CanConvertToDyn() const override;
    // Two footprints of the unrolled track (laid out first when it has none) become a dynamic
    // measurement; the running measurement is freed by it and the views forget it.
    bool ConvertToDynamic() override;
    // Not a port: a test seam (the step-selection dialog).
    // The step-selection answer of the conversion; unset: the dialog.
    std::function<std::vector<int>(int nbFullFeet)> ChooseFootprints;
    THookStates HookStates() const {
        return {OptionalHookState("ChooseFootprints", ChooseFootprints,
                                  QStringLiteral("a seam for the tests; empty: the step-selection dialog"))};
    }
    // The views forget the measurement (freed by a conversion).
    void Forget();

    // "Visu tapis" / "Visu piste".
    void ShowTrack(bool piste);
    bool Piste() const { return currentWidget() == glob; }

    TfmAnalyse& Host;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    TfmAnaRun* raw;
    TfmAnaRunGlob* glob;
    TfmAnaRunPas* pas = nullptr; // on the host's step page
};

// The running views of the run (null when not created).
inline TfmAnaRun* fmAnaRun = nullptr;
inline TfmAnaRunGlob* fmAnaRunGlob = nullptr;
inline TfmAnaRunPas* fmAnaRunPas = nullptr;

// Creates the running screens in the host (detail page and step page), wires the host's
// running buttons, its step page and the key "R"; returns the detail-page screen.
TRunScreen* AddRunningScreens(TfmAnalyse& host, TOpenMeasurement& measurement);

#pragma once
// The zone page of the analysis host ("Analyse par zones"): the panel fmAnaZone with its
// toolbar (2, 7, 10 or 12 zones, print, export, foot, view mode, curve kind, zone count) and
// the four zone analyses stacked below it. Each analysis is rebuilt only when the loaded
// measurement differs from the one it was built for, so the user's split lines, points and
// axes stay while the same measurement stays loaded.
//
// The screens compute nothing: they call the view functions (results/zoneviews.h), and the
// View each one shows is the open measurement's (TOpenMeasurement::Zones), which the zone
// reports and workbooks read.
//
// Ownership: the panel is a widget of the host's zone page; the four analyses are its
// children. fmAnaZone and the four analysis pointers point at the instances of the run.
#include "results/zoneviews.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QChartView;
class TOpenMeasurement;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TAnaImage;
class TfmAnalyse;

constexpr int C_ANA_2 = 0, C_ANA_7 = 1, C_ANA_10 = 2, C_ANA_12 = 3;

// The loaded measurement's key, and the patient weight and shoe size, the per-image results of
// the dynamic screen (its force reference) and the curve options of the run.
struct TZoneContext : TZoneInputs {
    QString key;
    static TZoneContext Current(const TOpenMeasurement& measurement);
};

// Image number (1 .. count) nearest to an abscissa of a curve whose points after the first are
// labelled `labels`.
int ImageAtAbscissa(const std::vector<int>& labels, double x);

class TfmAnaZone2 : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnaZone2(TOpenMeasurement& measurement, QWidget* parent = nullptr);
    void InitZone2(const QString& key);
    void updateCourbes(TFoot foot);
    void fillGraphTotal();
    void DisplayResults();
    void ImagePaint(TFoot foot);
    // The split line of a foot moved to `pos` pixels (as a drag does).
    void SetDivision(TFoot foot, int pos);
    // Current image of both feet (as the chart cursor sets it).
    void SetCurrentImage(int n);
    // The legend box of a foot's force curve on the total chart.
    void SetCurveShown(TFoot foot, bool shown);
    // The mouse over a bar of "Intensité des pics" (foot x 2 + peak), a row of "Temps de
    // charge" (0 left, 1 right) or a row of a foot's intersection chart (0..2); -1 when it
    // leaves them.
    void HoverPic(int bar);
    void HoverTime(int row);
    void HoverInterSec(TFoot foot, int row);
    // A marker of the force curves dropped at abscissa x of the total chart.
    void DropMarker(TFoot foot, zones::TShapeMark mark, double x);
    // The shown marker (index of Zone2Markers) within 4 pixels of a position of the total
    // chart's viewport, -1 for none.
    int MarkerAt(QPoint viewportPos) const;
    // Where the total chart draws curve point x, in its viewport's pixels.
    double MarkerX(double x) const;

    QString CurID;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    TZone2View& View;              // the open measurement's
    std::array<TAnaImage*, 2> img{};
    std::array<QChartView*, 2> ch{}, chSym{}, chInterSec{};
    std::array<QLabel*, 2> lTimeInterSec{}, lFoot{}, lMax{}, imMax{}, T_Surf{}, T_PMax{}, T_PMoy{}, T_Force{},
        L_Force{}, T_Charge{};
    QChartView *chTotal, *chPic, *chTime;
    std::array<QCheckBox*, 2> cbTotal{}; // legend boxes "Pied gauche", "Pied droit"
    QWidget* panLegende;                 // "Avant" and "Arrière" swatches
    QFrame* dragPanel;                   // the marker being dragged

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFoot(TFoot foot);
    void showTotal();
    void showTotalCurve();
    bool chartEvent(QObject* watched, QEvent* event);
    std::array<bool, 2> lock_{};
    bool btDown_ = false;
    int dragMarker_ = -1;
    TZoneContext ctx_;
};

class TfmAnaZone7 : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnaZone7(TOpenMeasurement& measurement, QWidget* parent = nullptr);
    void InitZone7(const QString& key);
    void SetNbZonesActives();
    void AfficheCourbe();
    void CalculZones(TFoot foot);
    void ImagePaint(TFoot foot);
    // The picture of a foot at the size shown, in the current colours.
    QImage FootPicture(TFoot foot) const;
    // A drag of point id of a foot to p; false when refused.
    bool MovePoint(TFoot foot, int id, QPoint p, bool release);
    void SetCurrentImage(int n);

    QString CurID;
    int NbZonesActives = 7;
    int CurveKind = 0;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    TZone7View& View;              // the open measurement's
    std::array<QColor, 7> CL_ZONES = Zone7DefaultColours();
    std::array<TAnaImage*, 2> img{};
    std::array<QChartView*, 2> ch{};
    std::array<QWidget*, 2> P_Charge{};
    std::array<std::array<QLabel*, 4>, 2> eCoef{}; // 1/2, 3/4, 1/3, 2/4

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<int, 2> idDot_{};
    bool btDown_ = false;
    // A point of a foot's zones moved by hand since the zones were last laid out by default:
    // the zones then follow the picture when it changes size, otherwise they are laid out
    // again on the picture's new size.
    bool pointsMoved_ = false;
    TZoneContext ctx_;
};

class TfmAnaZone10 : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnaZone10(TOpenMeasurement& measurement, QWidget* parent = nullptr);
    // Builds both feet, writes the results file and reads the curves back; with printing set
    // the screen's key is left as it was.
    void InitZone10(const QString& key, bool printing = false);
    void populateCurves();
    void manageButton(int drawMode);
    void ImagePaint(TFoot foot);
    // The results file of the run (Zone10ResultsFile).
    static QString ResultsFile();
    bool SaveResults();
    // Movable point i of a foot released at a picture position.
    void MovePoint(TFoot foot, int i, QPoint pixels);

    QString CurId;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    TZone10View& View;             // the open measurement's
    TZone10Options Options;
    TDrawModes localDrawMode = DrawModeISO;
    bool initialized = false;
    QString& Error; // the analysis refused for the measurement (shown in place of the map)
    std::array<TAnaImage*, 2> img{};
    std::array<QChartView*, 2> ch{};
    QComboBox* rgType;
    QCheckBox *cbCapteur, *cbAxe, *cbMax, *cbLog;
    QLabel* lError;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<int, 2> idDot_{-1, -1};
    std::array<bool, 2> lock_{};
    TZoneContext ctx_;
};

class TfmAnaZone12 : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnaZone12(TOpenMeasurement& measurement, QWidget* parent = nullptr);
    void InitZone12(const QString& key, zones::TZone12Event ev, TFoot foot);
    void ImagePaint();
    void UpdateGrid();
    void ToggleZone(int zone); // 1..12
    void SetCurrentImage(int n);
    // An axis end (1 or 2) of a sizable axis, or a movable axis's row, moved to sensors.
    void MoveAxisEnd(int axis, int end, QPoint sensor);
    void MoveBand(int axis, int row);

    QString CurId;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    TZone12View& View;             // the open measurement's
    TAnaImage* imgProtoc;
    QLabel* pbChiffre;
    QTableWidget* ResGrid;
    QChartView *chForce, *chSurface, *chPMax, *chPmoy;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showCharts();
    // The table's columns as wide as their texts, and the table as wide as its columns.
    void FitGrid();
    int dragAxis_ = 0, dragKind_ = 0;
    bool btDown_ = false;
    TZoneContext ctx_;
};

class TfmAnaZone : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnaZone(TOpenMeasurement& measurement, QWidget* parent = nullptr);
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    void InitZone();
    void ZoneButtonClick(int tag);
    void B_PrintClick();

    int QuelZone = C_ANA_2;
    void SetPrintAvailable(bool available);
    // Not a port: the analyses' own wiring (WireZoneExports, analyses/zonexls.cpp).
    // The export of the analysis shown (ten-zone workbook, twelve-zone dialog); returns the
    // file written. Unset: the export button stays disabled.
    std::function<QString()> ExportXL;

    QToolButton *B_2zones, *B_7zones, *B_10zones, *B_12zones, *B_Print, *B_Export, *B_LeftFoot, *B_RightFoot,
        *B_Visu;
    QWidget* tbVisu;
    QMenu* PopVisu;
    QGroupBox *gbGraph, *gbZones;
    QComboBox* cbGraph;
    QRadioButton *rbNbZones, *rb5, *rb7;
    QStackedWidget* Stack;
    TfmAnaZone2* Zone2;
    TfmAnaZone7* Zone7;
    TfmAnaZone10* Zone10;
    TfmAnaZone12* Zone12;
};

inline TfmAnaZone* fmAnaZone = nullptr;
inline TfmAnaZone2* fmAnaZone2 = nullptr;
inline TfmAnaZone7* fmAnaZone7 = nullptr;
inline TfmAnaZone10* fmAnaZone10 = nullptr;
inline TfmAnaZone12* fmAnaZone12 = nullptr;

// Docks the zone panel into the host's zone page, enables the page and re-initialises the
// chosen analysis each time the page becomes the active one.
TfmAnaZone* DockZonePage(TfmAnalyse& host, TOpenMeasurement& measurement);

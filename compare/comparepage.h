#pragma once
// The comparison page "TfmCompare" (page 4 of the main window): the measurements of the
// comparison set side by side as children (TfmCompChild) in a vertical or horizontal mosaic,
// navigation and animation of the active child, its draw mode, the curves of the dynamic
// children ("Graphes"), the medio-lateral analysis ("Médio-latéral"), the posture quotient
// panels, the numeric comparison and the comparison reports.
//
// The set is the ordered list Children: child i is measurement i + 1 everywhere. The active
// index always designates an existing child, or the set is empty and every control acts on
// nothing. A closed child is taken out of the set at once and released once its closing has
// finished.
//
// Ownership: the page owns its children (Qt parents) and the medio-lateral analysis; it
// refers to the database module without owning it. fmCompare points at the run's page.
#include "model/hookstate.h"
#include "results/chartdata.h"

#include <QWidget>

#include <functional>

#include <array>
#include <utility>
#include <vector>

class QAction;
class QChartView;
class QComboBox;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class TF_Data;
class TOpenMeasurement;
class TfmAnaLateral;
class TfmSpacioTemp;
class TfmCompChild;
class TQuotientPanel;

inline constexpr int kPageCompare = 4;

// Columns and rows of the vertical mosaic of n children.
std::pair<int, int> MosaicGrid(int n);
// Size of each child in the vertical and horizontal mosaics of n children in an area of
// `area` pixels.
QSize VerticalMosaicSize(int n, QSize area);
QSize HorizontalMosaicSize(int n, QSize area);

class TfmCompare : public QWidget {
    Q_OBJECT
public:
    // The page and its children follow the view choices of `measurement`, the open measurement.
    TfmCompare(TF_Data& data, TOpenMeasurement& measurement, QWidget* parent = nullptr);
    ~TfmCompare() override;

    TOpenMeasurement& Measurement; // the open measurement whose view choices the page follows

    // Adds the measurement that is current in the database module as the last child (the set
    // emptied first with `init`). A measurement that cannot be read adds nothing; false then.
    bool CreateChild(bool init, int theNbImg, int thePoids);
    // Takes the child out of the set; it is released once its closing has finished.
    void DeleteChild(TfmCompChild* theForm);
    void IsGraphVisible();
    void IsRombergVisible();
    void B_VerticalClick();
    void B_HorizontalClick();
    // The layout whose button is down.
    void Relayout();
    // B_FirstClick by Tag: 1 first, 2 previous, 3 next, 4 global image.
    void Navigate(int tag);
    void B_AnimeClick(bool down);
    void timerAnimeTimer();
    // The draw mode of the active child (popNormalClick).
    void popNormalClick(int mode);
    void cbGraphChange();
    // Activation by a click on a child's picture.
    void ChildActivated(TfmCompChild* child);
    // The report B_Print prints: "pp4imgs", "ppMrvxCompare" or "pp2imgs".
    QString PrintChoice() const;
    void B_PrintClick();
    void B_PrintGraphClick();
    void B_DataCompClick();
    void B_LoadClick();
    // The spatio-temporal window of the walkway children (mode 2), the active one chosen.
    void B_CalculsClick();
    // Not a port: a test seam.
    // Called with the spatio-temporal window before it is shown (tests answer it).
    std::function<void(TfmSpacioTemp&)> SpacioWindowShown;
    void TabChanged(int index);
    // B_Q21Click on one of the page's quotient panels (0..3: 2/1, 4/3, 3/1, 4/2).
    void QuotientClick(int panel);
    // The legend of grY: curve `index` shown or hidden in both charts.
    void ToggleSeries(int index);

    TfmCompChild* ActiveChild() const;
    const std::vector<TfmCompChild*>& Children() const { return children_; }

    int mesActive = 0;
    int CurIdMes = 0;
    bool ChangeConfig = false;
    // Every hook above with whether it is set.
    THookStates HookStates() const {
        return {
            OptionalHookState("SpacioWindowShown", SpacioWindowShown,
                              QStringLiteral("a seam for the tests; empty: the window is shown as it is"))};
    }

    QTabWidget* pcCompare;
    QWidget *TS_Compare, *TS_Graphes, *TS_MedLat;
    QWidget* FlowCompare;
    QToolButton *B_Load, *B_Print, *B_Visu, *B_Vertical, *B_Horizontal, *B_DataComp, *B_Calculs;
    QToolButton *B_First, *B_Prev, *B_Anime, *B_Next, *B_Last;
    QWidget* tbCompAnime;
    QTimer* timerAnime;
    QMenu* PopVisu;
    std::array<QAction*, 7> PopModes{}; // popNormal .. popRisque by draw mode
    QAction* popML;
    QWidget *P_Romberg1, *P_Romberg2;
    std::array<TQuotientPanel*, 4> Quotients{}; // P_Romberg21, P_Romberg43, P_Romberg31, P_Romberg42
    QToolButton* B_PrintGraph;
    QComboBox* cbGraph;
    QChartView *grX, *grY;
    TCurveData GraphX, GraphY;
    TfmAnaLateral* fmAnaLateral;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void InitNavigation(TfmCompChild* child);
    void placeChildren(QSize each, bool repaintAll);
    void registerMedLat();
    void centreQuotients();
    TF_Data& data_;
    std::vector<TfmCompChild*> children_;
};

inline TfmCompare* fmCompare = nullptr;

#pragma once
// The medio-lateral analysis "Analyse médio-latérale" (TfmAnaLateral): for up to two dynamic
// measurements, or up to two walkway measurements, of the comparison page, the current image
// of each foot split into its medial and lateral parts, the lateral-over-medial index of the
// chosen quantity, and two charts (left foot, right foot) of the lateral-minus-medial
// difference of that quantity over the images of every slot. It prints the medio-lateral
// report "ppMedial".
//
// The curves and indices are plain values computed by the free functions below from the
// step results (TResDyn) of each slot's own measurement, with that measurement's frame rate
// and phases. A slot refers to a comparison child's measurement without owning it; the
// comparison page frees both slots before any child goes.
#include "model/acquisition.h"
#include "model/medlat.h"
#include "reports/printcore.h"
#include "reports/printreferto.h"
#include "results/chartdata.h"
#include "results/dynphases.h"

#include <QWidget>

#include <array>
#include <functional>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QMenu;
class TCompImage;

// Quantities of the charts: 0 forces, 1 surfaces, 2 mean pressures, 3 maximum pressures.
inline const std::array<QString, 4> kMedLatQuantities{QStringLiteral("Forces"), QStringLiteral("Surfaces"),
                                                      QStringLiteral("P. moyennes"),
                                                      QStringLiteral("P. maximales")};

struct TMedLatSlot {
    int IdMesDyn = 0;               // position on the comparison page (1-based); 0 free
    TAcquisition* AcqDyn = nullptr; // not owned
    QString TitreDyn;
    int NbCapt = 1;
    TPhaseTimes PhaseLeft{}, PhaseRight{}; // the measurement's stored phases
    bool Used() const { return IdMesDyn != 0 && AcqDyn; }
};

// What the charts and the report show.
struct TMedLatView {
    TCurveData Left, Right;
    std::array<QString, 2> eL, eR;       // the indices, "%.03f"
    std::array<QString, 2> lMes, LabMes; // measurement texts and titles
};

// The medio-lateral report: both charts in print colours, the measurement lines and titles in
// the print colours of lines 1 and 2, each slot's foot pictures (black made white) and indices.
struct TMedialReportView {
    TMedLatView view;
    std::array<QImage, 2> imgLeft, imgRight; // empty for a free slot
    std::array<bool, 2> used{};
    std::array<QColor, 2> colours{QColor(0, 0, 200), QColor(200, 0, 0)};
};
TReport PrintMedial(const TMedialReportView& v, const TReportData& data, const TReportOptions& options);

class TfmAnaLateral : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnaLateral(QWidget* parent = nullptr);
    ~TfmAnaLateral() override;

    // Puts a measurement into the first free slot (slot 2 only for the class of slot 1) with
    // the examination weight `poids`, and shows it.
    void InitMedLat(int IdMes, TAcquisition* AcqMes, const QString& strMes, int poids,
                    const TPhaseTimes& phaseLeft = {}, const TPhaseTimes& phaseRight = {});
    // Frees both slots.
    void ClearSlots();
    // Repaints the images of both slots at CurImg.
    void ImagePaint();
    // The picture of slot `s` (0, 1), foot `side` (1 left, 2 right) at `size`, in the current colours.
    QImage SlotPicture(int s, int side, QSize size) const;
    // Computes the indices of slot idxMes (1, 2) at image idImg, written when idxEdit is 0.
    std::pair<double, double> AfficheQuotient(int idxMes, int idxEdit, int idImg);
    // The curves of the chosen quantity and the indices at CurImg.
    void cbGraphChange();
    // Curves of one slot's side with the footprint chosen for it.
    const TResDyn* StepOf(int slot, int side) const;
    // A footprint button (Tag: chart in the high nibble, footprint in the low one).
    void toolbarManage(int tag);
    void toolbarUpdate();
    // The view menu (draw mode): the iso-level window shows for "Isopression" and closes
    // again for the other modes.
    void popNormalClick(int mode);
    // The image under chart abscissa x (the first slot's frame rate converts time).
    void ChartMoveTo(double x);
    // The report of the page as it stands.
    TMedialReportView ReportView() const;
    void B_PrintClick();

    std::array<TMedLatSlot, 2> Slots;
    bool IsMarvex = false;
    std::array<int, 4> mrvxIdFoot{0, 1, 0, 1};
    int CurImg = 1;
    TDrawModes localDrawMode = DrawModeMedial;
    bool Images = true; // abscissa in images, else ms
    TMedLatView View;

    QComboBox* cbGraph;
    QToolButton *B_Print, *B_Export, *B_Visu;
    QMenu* PopVisu;
    std::array<QWidget*, 4> P_Mes{};   // P_MesLeft_1, P_MesRight_1, P_MesLeft_2, P_MesRight_2
    std::array<TCompImage*, 4> Img{};  // imgLeft1, imgRight1, imgLeft2, imgRight2
    std::array<QLineEdit*, 4> Edit{};  // eL1, eR1, eL2, eR2
    std::array<QWidget*, 4> Toolbar{}; // tb1 (slot 1 left), tb3 (slot 1 right), tb2, tb4
    std::array<std::array<QToolButton*, 3>, 4> FootButton{};
    QLabel *lMes1, *lMes2, *LabMes1, *LabMes2;
    QChartView *chLeft, *chRight;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The iso-level window this page opened goes with the page, and comes back with it.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCharts();
    int frameCount(int slot) const;
    void showIsoLevels(bool show);
    bool btDown_ = false;
    bool isoShown_ = false; // this page opened the iso-level window
};

#pragma once
// The numeric comparison "Comparaison des données numériques" (TfmDataComp): the figures of
// the first four measurements of the comparison set side by side (whole-footprint surface and
// pressures, the front/back and left/right load split of the maximum image, the posture
// parameters) and the posture quotients between pairs of measurements.
//
// The grids are plain values (TDataCompGrids) computed from the children's own measurement
// copies by ComputeDataComp; the quotient grids by ComputeQuotient. The comparison page's
// quotient panels and the comparison reports read the same values, so no report depends on
// this window being open.
#include "results/comparevalues.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QToolButton;
class TfmCompChild;

// The measures of the children, in their order.
std::vector<TCompMeasure> CompMeasures(const std::vector<TfmCompChild*>& children);
// ComputeDataComp and ComputeQuotient of the children's measures.
TDataCompGrids ComputeDataComp(const std::vector<TfmCompChild*>& children);

std::optional<TQuotient> ComputeQuotient(const std::vector<TfmCompChild*>& children, int num1, int num2);

// A quotient button's state by Tag: 1..4 the first pairs (2/1, 4/3, 3/1, 4/2), 10..40 the
// reversed ones.
struct TQuotientPair {
    int a = 0, b = 0; // children from 1
    QString suffix;   // " 2/1" ...
    int grid = 0;     // 1..4: sgQuotient1..4
};
TQuotientPair QuotientByTag(int tag);
// The Tag after a click: multiplied by 10 when 9 or less, else divided by 10.
int ReverseQuotientTag(int tag);

// One quotient panel: its button (Tag, caption) and its 2 x 2 grid.
class TQuotientPanel : public QWidget {
    Q_OBJECT
public:
    TQuotientPanel(int tag, QWidget* parent = nullptr);
    QToolButton* Button;
    QTableWidget* Grid;
    int Tag;
    // Refills the grid with the quotients of the pair of its Tag (emptied when there are none).
    void Update(const std::vector<TfmCompChild*>& children);
    // B_Q21Click: reverses the pair, sets the caption and refills.
    void Reverse(const std::vector<TfmCompChild*>& children);
    QString Length() const;
    QString Surface() const;
};

class TfmDataComp : public QDialog {
    Q_OBJECT
public:
    explicit TfmDataComp(std::vector<TfmCompChild*> children, QWidget* parent = nullptr);
    // Redoes the panel layout from the check boxes (cbPodoClick).
    void cbPodoClick();
    // Prints the posture or the podometric comparison report (2 or 4 columns).
    void B_PrintClick();
    // The report printed by B_PrintClick: "ppPostComp" or "ppPodoComp", and its column count.
    std::pair<QString, int> ReportChoice() const;

    TDataCompGrids Grids;
    QCheckBox *cbPodo, *cbPost;
    QWidget *P_Podo, *P_Post;
    QTableWidget *sgPodo, *sgPG_Div, *sgPD_Div, *sgPG, *sgPD, *sgPost;
    std::array<TQuotientPanel*, 4> Quotients{}; // B_Q21 / sgQuotient1, B_Q43, B_Q31, B_Q42
    QPushButton* B_Print;

private:
    std::vector<TfmCompChild*> children_;
};

// The window while it is open (null otherwise).
inline TfmDataComp* fmDataComp = nullptr;

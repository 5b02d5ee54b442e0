/*
 * Builds the comparison dialog from a list of children: their measures become text grids and
 * quotients, shown in two panels and handed to the print functions. The grids are computed once,
 * in the constructor, while a quotient panel recomputes its pair from the children at each click.
 * A tag number holds a panel's state and gives its pair, caption suffix and grid number. Two check
 * boxes decide which panels show, how wide the window is and which report is printed. The dialog
 * keeps plain pointers to the children, so they must outlive it.
 */
#include "compare/datacomp.h"

#include "compare/compchild.h"
#include "compare/printcomp.h"
#include "model/helpers.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "reports/printcore.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int C_WIDTH = 100;

// A grid widget showing a value grid, read-only and without selection (enabled, so that its
// values read in the text colour, not greyed as a disabled control's).
template <std::size_t R> QTableWidget* MakeGrid(QWidget* parent, const char* name, const TCompGrid<R>& g) {
    auto* t = new QTableWidget(int(R), 5, parent);
    t->setObjectName(QLatin1String(name));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setColumnWidth(0, C_WIDTH);
    for (int c = 1; c < 5; ++c)
        t->setColumnWidth(c, 70);
    for (std::size_t r = 0; r < R; ++r) {
        t->setRowHeight(int(r), 20);
        for (std::size_t c = 0; c < 5; ++c)
            t->setItem(int(r), int(c), new QTableWidgetItem(g[r][c]));
    }
    // The size is the sum of the column widths and row heights plus 4 pixels: a grid of 4 rows is
    // 100 + 280 + 4 = 384 wide and 84 high. With both scroll bars off, a cell beyond this size
    // could not be reached, so a change of a width or height above must be repeated here.
    t->setFixedSize(C_WIDTH + 4 * 70 + 4, int(R) * 20 + 4);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return t;
}

} // namespace

// Acq.get() leaves ownership of the acquisition with the child. The pointers are read without a
// test, so the list must hold no null.
std::vector<TCompMeasure> CompMeasures(const std::vector<TfmCompChild*>& children) {
    std::vector<TCompMeasure> m;
    m.reserve(children.size());
    for (const TfmCompChild* ch : children)
        m.push_back({ch->Kind(), ch->Acq.get(), ch->Poids, ch->SampleMax1, ch->SommeMax});
    return m;
}

// CompMeasures returns a vector of TCompMeasure, so the call picks the overload for measures and
// does not recurse.
TDataCompGrids ComputeDataComp(const std::vector<TfmCompChild*>& children) {
    return ComputeDataComp(CompMeasures(children));
}

std::optional<TQuotient> ComputeQuotient(const std::vector<TfmCompChild*>& children, int num1, int num2) {
    return ComputeQuotient(CompMeasures(children), num1, num2);
}

// A pair and its reverse share one grid number: tags 2 and 20 give (4, 3) and (3, 4), both with
// grid 2. An unknown tag gives the pair (0, 0), an empty suffix and grid 0.
TQuotientPair QuotientByTag(int tag) {
    switch (tag) {
    case 1:
        return {2, 1, QStringLiteral(" 2/1"), 1};
    case 2:
        return {4, 3, QStringLiteral(" 4/3"), 2};
    case 3:
        return {3, 1, QStringLiteral(" 3/1"), 3};
    case 4:
        return {4, 2, QStringLiteral(" 4/2"), 4};
    case 10:
        return {1, 2, QStringLiteral(" 1/2"), 1};
    case 20:
        return {3, 4, QStringLiteral(" 3/4"), 2};
    case 30:
        return {1, 3, QStringLiteral(" 1/3"), 3};
    case 40:
        return {2, 4, QStringLiteral(" 2/4"), 4};
    default:
        return {};
    }
}

// Applying it twice gives back the first tag: 3 becomes 30, then 30 / 10 = 3.
int ReverseQuotientTag(int tag) {
    return tag <= 9 ? tag * 10 : tag / 10;
}

// --- Quotient panel ---------------------------------------------------------------------------

TQuotientPanel::TQuotientPanel(int tag, QWidget* parent) : QWidget(parent), Tag(tag) {
    static const char* const names[4] = {"B_Q21", "B_Q43", "B_Q31", "B_Q42"};
    const TQuotientPair p = QuotientByTag(tag);
    // The object name is set from the starting pair, such as P_Romberg21 for tag 1, and stays the
    // same when the pair is reversed.
    setObjectName(QStringLiteral("P_Romberg%1%2").arg(p.a).arg(p.b));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 2);
    Button = new QToolButton(this);
    Button->setObjectName(QLatin1String(names[tag - 1]));
    Button->setText(tr("Quotient") + p.suffix);
    Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Grid = new QTableWidget(2, 2, this);
    Grid->setObjectName(QStringLiteral("sgQuotient%1").arg(p.grid));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setFocusPolicy(Qt::NoFocus);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    Grid->setItem(0, 0, new QTableWidgetItem(tr("Longueur")));
    Grid->setItem(0, 1, new QTableWidgetItem(tr("Surface")));
    // The value cells get empty items now because item() returns null for a cell without one, and
    // Update, Length and Surface use the result untested.
    Grid->setItem(1, 0, new QTableWidgetItem());
    Grid->setItem(1, 1, new QTableWidgetItem());
    for (int c = 0; c < 2; ++c)
        Grid->setColumnWidth(c, 80);
    for (int r = 0; r < 2; ++r)
        Grid->setRowHeight(r, 20);
    Grid->setFixedSize(164, 44);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    col->addWidget(Button, 0, Qt::AlignHCenter);
    col->addWidget(Grid, 0, Qt::AlignHCenter);
    adjustSize();
}

void TQuotientPanel::Update(const std::vector<TfmCompChild*>& children) {
    const TQuotientPair p = QuotientByTag(Tag);
    const std::optional<TQuotient> q = ComputeQuotient(children, p.a, p.b);
    if (!q) return; // nothing happens for a pair that is not there
    Grid->item(1, 0)->setText(q->length);
    Grid->item(1, 1)->setText(q->surface);
}

void TQuotientPanel::Reverse(const std::vector<TfmCompChild*>& children) {
    // The tag must change first, as the caption and Update both read the pair from it. From tag 2
    // it becomes 20, the caption ends in " 3/4" and the quotient is asked for children 3 and 4.
    Tag = ReverseQuotientTag(Tag);
    Button->setText(tr("Quotients") + QuotientByTag(Tag).suffix);
    Update(children);
}

QString TQuotientPanel::Length() const {
    return Grid->item(1, 0)->text();
}

QString TQuotientPanel::Surface() const {
    return Grid->item(1, 1)->text();
}

// --- Window -----------------------------------------------------------------------------------

TfmDataComp::TfmDataComp(std::vector<TfmCompChild*> children, QWidget* parent)
    : QDialog(parent), children_(std::move(children)) {
    setObjectName(QStringLiteral("fmDataComp"));
    setWindowTitle(tr("Comparaison des données numériques"));
    // These values fill the tables below and are later read by ReportChoice and the print
    // functions, so a change in the children after this point does not reach them.
    Grids = ComputeDataComp(children_);

    auto* top = new QVBoxLayout(this);
    auto* checks = new QHBoxLayout;
    cbPodo = new QCheckBox(tr("Podo"), this);
    cbPodo->setObjectName(QStringLiteral("cbPodo"));
    cbPodo->setChecked(true);
    cbPost = new QCheckBox(tr("Posturo"), this);
    cbPost->setObjectName(QStringLiteral("cbPost"));
    B_Print = new QPushButton(tr("Imprimer"), this);
    B_Print->setObjectName(QStringLiteral("B_Print"));
    checks->addWidget(cbPodo);
    checks->addWidget(cbPost);
    checks->addStretch(1);
    checks->addWidget(B_Print);
    top->addLayout(checks);
    // The area has no layout of its own: cbPodoClick places the two panels in it by hand, which is
    // why each panel is given its size with adjustSize.
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("P_Area"));
    top->addWidget(area, 1);

    P_Podo = new QWidget(area);
    P_Podo->setObjectName(QStringLiteral("P_Podo"));
    auto* podo = new QGridLayout(P_Podo);
    podo->setContentsMargins(0, 0, 0, 0);
    podo->addWidget(new QLabel(tr("GLOBAL"), P_Podo), 0, 0);
    sgPodo = MakeGrid<4>(P_Podo, "sgPodo", Grids.sgPodo);
    podo->addWidget(sgPodo, 1, 0, 1, 2);
    podo->addWidget(new QLabel(tr("PIED GAUCHE"), P_Podo), 2, 0);
    podo->addWidget(new QLabel(tr(" PIED  DROIT"), P_Podo), 2, 1);
    podo->addWidget(new QLabel(tr("Avant / Arrière"), P_Podo), 3, 0);
    sgPG_Div = MakeGrid<6>(P_Podo, "sgPG_Div", Grids.sgPG_Div);
    sgPD_Div = MakeGrid<6>(P_Podo, "sgPD_Div", Grids.sgPD_Div);
    podo->addWidget(sgPG_Div, 4, 0);
    podo->addWidget(sgPD_Div, 4, 1);
    podo->addWidget(new QLabel(tr("Global"), P_Podo), 5, 0);
    sgPG = MakeGrid<3>(P_Podo, "sgPG", Grids.sgPG);
    sgPD = MakeGrid<3>(P_Podo, "sgPD", Grids.sgPD);
    podo->addWidget(sgPG, 6, 0);
    podo->addWidget(sgPD, 6, 1);
    P_Podo->adjustSize();

    P_Post = new QWidget(area);
    P_Post->setObjectName(QStringLiteral("P_Post"));
    auto* post = new QGridLayout(P_Post);
    post->setContentsMargins(0, 0, 0, 0);
    sgPost = MakeGrid<13>(P_Post, "sgPost", Grids.sgPost);
    // The first column is wider here than MakeGrid makes it, so the fixed width must be set again:
    // 150 + 280 + 4 = 434. At the old 384 the last column would be cut off.
    sgPost->setColumnWidth(0, 150);
    sgPost->setFixedWidth(150 + 4 * 70 + 4);
    post->addWidget(sgPost, 0, 0, 1, 2);
    // First pairs (2, 1), (4, 3), (3, 1), (4, 2).
    for (int t = 1; t <= 4; ++t) {
        // The panel for tag t is stored at index t - 1, the order in which B_PrintClick hands the
        // quotients to the report.
        auto* q = new TQuotientPanel(t, P_Post);
        Quotients[std::size_t(t - 1)] = q;
        q->Update(children_);
        connect(q->Button, &QToolButton::clicked, this, [this, q] { q->Reverse(children_); });
    }
    post->addWidget(Quotients[0], 1, 0);
    post->addWidget(Quotients[1], 1, 1);
    post->addWidget(Quotients[2], 2, 0);
    post->addWidget(Quotients[3], 2, 1);
    P_Post->adjustSize();

    connect(cbPodo, &QCheckBox::toggled, this, [this] { cbPodoClick(); });
    connect(cbPost, &QCheckBox::toggled, this, [this] { cbPodoClick(); });
    connect(B_Print, &QPushButton::clicked, this, [this] { B_PrintClick(); });
    // Without a layout the area asks for no height of its own, so the taller panel sets the
    // minimum, whichever one is shown.
    area->setMinimumHeight(std::max(P_Podo->height(), P_Post->height()) + 16);
    P_Podo->move(16, 0);
    // The first box was checked before its signal was connected, so the first arrangement needs a
    // direct call.
    cbPodoClick();
    fmDataComp = this;
    // The signal comes from the QObject destructor, when the dialog's own members are already
    // gone, so the handler only compares the pointer. The comparison keeps the entry of a newer
    // window when an older one is destroyed.
    connect(this, &QObject::destroyed, [this] {
        if (fmDataComp == this) fmDataComp = nullptr;
    });
}

void TfmDataComp::cbPodoClick() {
    P_Podo->setVisible(cbPodo->isChecked());
    P_Post->setVisible(cbPost->isChecked());
    // A value of -1 means that no panel is shown, and the window then keeps its width.
    int right = -1;
    if (cbPodo->isChecked() && cbPost->isChecked()) {
        // P_Podo stays at x = 16, where the constructor put it. With a width of 600 it ends at
        // 616, and P_Post starts 16 pixels further on, at 632.
        P_Post->move(P_Podo->x() + P_Podo->width() + 16, 0);
        right = P_Post->x() + P_Post->width();
    } else if (cbPost->isChecked()) {
        P_Post->move(16, 0);
        right = P_Post->x() + P_Post->width();
    } else if (cbPodo->isChecked()) {
        right = P_Podo->x() + P_Podo->width();
    }
    // The right edge is measured inside the area, so the dialog's margins are added on both sides:
    // 616 + 16 + 2 x 9 = 650 for an edge at 616 and margins of 9.
    if (right >= 0) resize(right + 16 + 2 * layout()->contentsMargins().left(), height());
}

// The posture report goes first when both boxes are checked, and the podometric one is the choice
// when neither is. Text in column 3 or 4 of the grid's third row asks for 4 columns; otherwise
// there are 2.
std::pair<QString, int> TfmDataComp::ReportChoice() const {
    if (cbPost->isChecked())
        return {QStringLiteral("ppPostComp"),
                !Grids.sgPost[2][3].isEmpty() || !Grids.sgPost[2][4].isEmpty() ? 4 : 2};
    return {QStringLiteral("ppPodoComp"),
            !Grids.sgPodo[2][3].isEmpty() || !Grids.sgPodo[2][4].isEmpty() ? 4 : 2};
}

void TfmDataComp::B_PrintClick() {
    TWaitCursor wait;
    TDisableGuard guard(B_Print);
    for (TfmCompChild* c : children_)
        c->PaintPrint();
    const auto [name, nbMes] = ReportChoice();
    const std::vector<TCompReportChild> views = CompReportChildren(children_);
    if (name == QStringLiteral("ppPostComp")) {
        // Captions and values are read from the panels as they stand, so a pair the user has
        // reversed is printed reversed.
        std::array<TCompQuotient, 4> q;
        for (std::size_t i = 0; i < 4; ++i)
            q[i] = {Quotients[i]->Button->text(), Quotients[i]->Length(), Quotients[i]->Surface()};
        DoPrint(PrintPostComp(nbMes, views, Grids, q, CompReportData(), CurrentCompReportOptions()));
    } else {
        DoPrint(PrintPodoComp(nbMes, views, Grids, CompReportData(), CurrentCompReportOptions()));
    }
}

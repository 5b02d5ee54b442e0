/*
 * Shows the measurements of a set side by side and keeps the rest of the page in step with that
 * set. CreateChild and DeleteChild change children_, and a child's position in that vector decides
 * its number, its curve colour, its quotient panels and its medio-lateral slot. Navigation,
 * animation and draw mode act on the child at mesActive: they change its fields, then call
 * PaintScreen. The layout functions size the children from the area of FlowCompare. The
 * medio-lateral slots point into measurements held by the children, so they are emptied before a
 * child is released.
 */
#include "compare/comparepage.h"
#include "charts/charts.h"

#include "analyses/spaciotemp.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "compare/analateral.h"
#include "compare/compchild.h"
#include "compare/datacomp.h"
#include "compare/lateralxlsdialog.h"
#include "compare/printcomp.h"
#include "model/preferences.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "results/dynview.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>

#include <cmath>

namespace {

QToolButton* Tool(QWidget* parent, const char* name, const QString& hint, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(hint);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    return b;
}

// The position in this table is the draw mode value: the menu passes it to popNormalClick and
// InitNavigation indexes with localDrawMode, so the order must follow TDrawModes.
// QT_TRANSLATE_NOOP only marks the texts under the context "TfmCompare"; tr() translates them when
// they are shown.
const char* const kModeNames[7] = {QT_TRANSLATE_NOOP("TfmCompare", "Normal"),
                                   QT_TRANSLATE_NOOP("TfmCompare", "Isopression"),
                                   QT_TRANSLATE_NOOP("TfmCompare", "Centres de pression"),
                                   QT_TRANSLATE_NOOP("TfmCompare", "Pourcentages"),
                                   QT_TRANSLATE_NOOP("TfmCompare", "Durée x Pression"),
                                   QT_TRANSLATE_NOOP("TfmCompare", "Durée de contact"),
                                   QT_TRANSLATE_NOOP("TfmCompare", "Risque potentiel")};

} // namespace

// The column count is the rounded square root, with one more row when the square is too small. For
// 3 children, 1.73 rounds to 2 and the 2 by 2 grid keeps a free cell; for 5, 2.24 rounds to 2, 4
// cells are too few, and the grid gets 3 rows. One extra row is enough because n stays below (cols
// + 0.5) squared.
std::pair<int, int> MosaicGrid(int n) {
    if (n <= 0) return {0, 0};
    if (n <= 2) return {n, 1};
    const int cols = vantri::RoundHalfEvenInt(std::sqrt(double(n)));
    return {cols, cols * cols < n ? cols + 1 : cols};
}

// The 4 pixels taken off the width are the gap placeChildren leaves between neighbours. For 3
// children in 800 by 608, each gets 800 / 2 - 4 = 396 by (608 - 8) / 2 = 300. With no children the
// default QSize has negative sides, which placeChildren rejects.
QSize VerticalMosaicSize(int n, QSize area) {
    const auto [cols, rows] = MosaicGrid(n);
    if (cols == 0) return {};
    return {vantri::RoundHalfEvenInt(double(area.width()) / cols) - 4,
            vantri::RoundHalfEvenInt(double(area.height() - 8) / rows)};
}

// Taking almost the full width is what makes placeChildren give each child its own row. For 2
// children in 800 by 608, each gets 796 by (608 - 8) / 2 = 300; the second would start at x = 802
// and therefore wraps.
QSize HorizontalMosaicSize(int n, QSize area) {
    if (n <= 0) return {};
    return {area.width() - 4, vantri::RoundHalfEvenInt(double(area.height() - 4 * n) / n)};
}

// The page starts with an empty set. cbGraph and pcCompare are connected only after they are
// filled, so adding entries and tabs runs neither cbGraphChange nor TabChanged on a half-built
// page.
TfmCompare::TfmCompare(TF_Data& data, TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Measurement(measurement), data_(data) {
    setObjectName(QStringLiteral("fmCompare"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    pcCompare = new QTabWidget(this);
    pcCompare->setObjectName(QStringLiteral("pcCompare"));
    top->addWidget(pcCompare);

    // Tab 0: the children.
    TS_Compare = new QWidget;
    TS_Compare->setObjectName(QStringLiteral("TS_Compare"));
    auto* col = new QVBoxLayout(TS_Compare);
    col->setContentsMargins(2, 2, 2, 2);
    auto* tools = new QHBoxLayout;
    B_Load = Tool(TS_Compare, "B_Load", tr("Recherche"), true);
    B_Load->setEnabled(fmLoad != nullptr); // the measurement browser, made before the page
    B_Print = Tool(TS_Compare, "B_Print", tr("Imprimer"));
    B_Visu = Tool(TS_Compare, "B_Visu", tr("Visualisation"));
    B_Visu->setPopupMode(QToolButton::InstantPopup);
    PopVisu = new QMenu(B_Visu);
    for (int m = 0; m < 7; ++m) {
        PopModes[std::size_t(m)] = PopVisu->addAction(tr(kModeNames[m]));
        connect(PopModes[std::size_t(m)], &QAction::triggered, this, [this, m] { popNormalClick(m); });
    }
    popML = PopVisu->addAction(tr("Médio-latéral"));
    popML->setVisible(false);
    connect(popML, &QAction::triggered, this, [this] { popNormalClick(DrawModeMedial); });
    B_Visu->setMenu(PopVisu);
    B_Vertical = Tool(TS_Compare, "B_Vertical", tr("Mosaïque verticale"), true);
    B_Horizontal = Tool(TS_Compare, "B_Horizontal", tr("Mosaïque horizontale"), true);
    // Auto-exclusive buttons under the same parent release one another, so one mosaic button stays
    // down. Relayout reads that state to know which layout to repeat.
    B_Vertical->setAutoExclusive(true);
    B_Horizontal->setAutoExclusive(true);
    B_Vertical->setChecked(true);
    B_DataComp = Tool(TS_Compare, "B_DataComp", tr("Comparaison des données numériques"), true);
    B_Calculs = Tool(TS_Compare, "B_Calculs", tr("Calculs"));
    B_Calculs->hide();
    tbCompAnime = new QWidget(TS_Compare);
    tbCompAnime->setObjectName(QStringLiteral("tbCompAnime"));
    auto* anim = new QHBoxLayout(tbCompAnime);
    anim->setContentsMargins(0, 0, 0, 0);
    B_First = Tool(tbCompAnime, "B_First", tr("Première image"));
    B_Prev = Tool(tbCompAnime, "B_Prev", tr("Image précédente"));
    B_Anime = Tool(tbCompAnime, "B_Anime", tr("Animer"), true);
    B_Next = Tool(tbCompAnime, "B_Next", tr("Image suivante"));
    B_Last = Tool(tbCompAnime, "B_Last", tr("Image globale"));
    for (QToolButton* b : {B_First, B_Prev, B_Anime, B_Next, B_Last})
        anim->addWidget(b);
    // The player's pictures, as on the analysis window: the bar fits beside the page's other
    // tools on a small screen.
    ShowPlayerPictures(B_First, B_Prev, B_Anime, B_Next, B_Last);
    tbCompAnime->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{B_Load, B_Print, B_Visu, B_Vertical, B_Horizontal,
                                                      B_DataComp, B_Calculs, tbCompAnime})
        tools->addWidget(w);
    tools->addStretch(1);
    col->addLayout(tools);
    auto* area = new QGridLayout;
    area->setSpacing(0);
    FlowCompare = new QWidget(TS_Compare);
    FlowCompare->setObjectName(QStringLiteral("FlowCompare"));
    FlowCompare->setMinimumSize(100, 100);
    area->addWidget(FlowCompare, 0, 0);
    P_Romberg2 = new QWidget(TS_Compare);
    P_Romberg2->setObjectName(QStringLiteral("P_Romberg2"));
    P_Romberg2->setFixedWidth(190);
    P_Romberg1 = new QWidget(TS_Compare);
    P_Romberg1->setObjectName(QStringLiteral("P_Romberg1"));
    P_Romberg1->setFixedHeight(90);
    area->addWidget(P_Romberg2, 0, 1);
    area->addWidget(P_Romberg1, 1, 0);
    area->setRowStretch(0, 1);
    area->setColumnStretch(0, 1);
    col->addLayout(area, 1);
    for (int t = 1; t <= 4; ++t) {
        // Panels 1 and 2 go to the strip on the right, panels 3 and 4 to the strip below;
        // IsRombergVisible and centreQuotients rely on this split.
        auto* q = new TQuotientPanel(t, t == 1 || t == 2 ? P_Romberg2 : P_Romberg1);
        q->hide();
        Quotients[std::size_t(t - 1)] = q;
        connect(q->Button, &QToolButton::clicked, this, [this, t] { QuotientClick(t - 1); });
    }
    P_Romberg1->hide();
    P_Romberg2->hide();
    pcCompare->addTab(TS_Compare, tr("Comparaison"));

    // Tab 1: curves.
    TS_Graphes = new QWidget;
    TS_Graphes->setObjectName(QStringLiteral("TS_Graphes"));
    auto* gcol = new QVBoxLayout(TS_Graphes);
    auto* gtools = new QHBoxLayout;
    B_PrintGraph = Tool(TS_Graphes, "B_PrintGraph", tr("Imprimer"));
    cbGraph = new QComboBox(TS_Graphes);
    cbGraph->setObjectName(QStringLiteral("cbGraph"));
    cbGraph->setAccessibleName(tr("Courbe affichée"));
    cbGraph->addItems({tr("Forces"), tr("Surfaces"), tr("P. moyennes"), tr("P. maximales")});
    gtools->addWidget(B_PrintGraph);
    gtools->addWidget(cbGraph);
    gtools->addStretch(1);
    gcol->addLayout(gtools);
    grX = new QChartView(TS_Graphes);
    grX->setObjectName(QStringLiteral("grX"));
    grY = new QChartView(TS_Graphes);
    grY->setObjectName(QStringLiteral("grY"));
    gcol->addWidget(grX, 1);
    gcol->addWidget(grY, 1);
    pcCompare->addTab(TS_Graphes, tr("Graphes"));

    // Tab 2: the medio-lateral analysis.
    TS_MedLat = new QWidget;
    TS_MedLat->setObjectName(QStringLiteral("TS_MedLat"));
    auto* mcol = new QVBoxLayout(TS_MedLat);
    mcol->setContentsMargins(0, 0, 0, 0);
    fmAnaLateral = new TfmAnaLateral(TS_MedLat);
    mcol->addWidget(fmAnaLateral);
    // The export receives a function instead of a list, so that each call reads the set as it is
    // at that moment.
    WireLateralExport(*fmAnaLateral, data_, [this] { return Children(); });
    pcCompare->addTab(TS_MedLat, tr("Médio-latéral"));
    // Both analysis tabs stay hidden until IsGraphVisible finds children they can show.
    pcCompare->setTabVisible(1, false);
    pcCompare->setTabVisible(2, false);

    timerAnime = new QTimer(this);
    timerAnime->setInterval(50);
    connect(timerAnime, &QTimer::timeout, this, [this] { timerAnimeTimer(); });
    connect(B_Vertical, &QToolButton::clicked, this, [this] { B_VerticalClick(); });
    connect(B_Horizontal, &QToolButton::clicked, this, [this] { B_HorizontalClick(); });
    connect(B_First, &QToolButton::clicked, this, [this] { Navigate(1); });
    connect(B_Prev, &QToolButton::clicked, this, [this] { Navigate(2); });
    connect(B_Next, &QToolButton::clicked, this, [this] { Navigate(3); });
    connect(B_Last, &QToolButton::clicked, this, [this] { Navigate(4); });
    connect(B_Anime, &QToolButton::toggled, this, [this](bool down) { B_AnimeClick(down); });
    connect(B_Print, &QToolButton::clicked, this, [this] { B_PrintClick(); });
    connect(B_PrintGraph, &QToolButton::clicked, this, [this] { B_PrintGraphClick(); });
    connect(B_DataComp, &QToolButton::clicked, this, [this] { B_DataCompClick(); });
    connect(B_Load, &QToolButton::clicked, this, [this] { B_LoadClick(); });
    connect(B_Calculs, &QToolButton::clicked, this, [this] { B_CalculsClick(); });
    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this] { cbGraphChange(); });
    connect(pcCompare, &QTabWidget::currentChanged, this, [this](int i) { TabChanged(i); });
    // The combo box took its first entry before it was connected, so the empty charts have to be
    // drawn here once.
    cbGraphChange();
}

TfmCompare::~TfmCompare() {
    // The medio-lateral slots refer to the children's measurements: empty them first.
    fmAnaLateral->ClearSlots();
    // The global is reset only if it still designates this page, so that destroying one page
    // cannot unset another.
    if (fmCompare == this) fmCompare = nullptr;
}

// Gives null for an empty set, where mesActive is 0 but no element exists; callers test for that
// instead of testing the set.
TfmCompChild* TfmCompare::ActiveChild() const {
    if (mesActive < 0 || std::size_t(mesActive) >= children_.size()) return nullptr;
    return children_[std::size_t(mesActive)];
}

// The new child becomes the active one. Its geometry is not set here: B_LoadClick, for example,
// calls Relayout once the browser has closed.
bool TfmCompare::CreateChild(bool init, int theNbImg, int thePoids) {
    if (init && !children_.empty()) {
        fmAnaLateral->ClearSlots();
        for (TfmCompChild* c : children_) {
            c->hide();
            c->deleteLater();
        }
        children_.clear();
        mesActive = 0;
        CurIdMes = 0;
    }
    TfmCompChild* child = nullptr;
    try {
        child = new TfmCompChild(data_, Measurement, int(children_.size()), FlowCompare);
    } catch (const std::exception&) {
        IsGraphVisible();
        IsRombergVisible();
        return false;
    }
    // Taken before push_back, this is the zero-based index of the new child; its displayed number
    // is one more.
    const int already = int(children_.size());
    if (child->Kind() == taDynamic || child->Kind() == taMarvex)
        fmAnaLateral->InitMedLat(already + 1, child->Acq.get(), child->MedLatTitle(), child->Poids,
                                 child->PhaseLeft, child->PhaseRight);
    children_.push_back(child);
    connect(child, &TfmCompChild::activated, this, [this](TfmCompChild* c) { ChildActivated(c); });
    connect(child, &TfmCompChild::closeRequested, this, [this](TfmCompChild* c) { DeleteChild(c); });
    mesActive = already;
    CurIdMes = child->IdMes;
    child->MajInfo(int(children_.size()));
    child->NbImages = theNbImg;
    // Position NbImages + 1 stands for the global image. A measurement of 40 images therefore
    // opens at 41, while one with a single image opens at 1.
    child->CurImage = theNbImg == 1 ? 1 : theNbImg + 1;
    child->Poids = thePoids;
    for (TfmCompChild* c : children_)
        c->ShowFrame(c == child);
    child->show();
    InitNavigation(child);
    if (child->Kind() == taDynamic && already < 4) cbGraphChange();
    ChangeConfig = true;
    return true;
}

// The order matters: slots are emptied first, the child leaves the vector, tab visibility is
// recomputed, and only then are the slots filled again, because registerMedLat looks at whether
// the tab is visible. A child that is not in the set is ignored.
void TfmCompare::DeleteChild(TfmCompChild* theForm) {
    const auto it = std::find(children_.begin(), children_.end(), theForm);
    if (it == children_.end()) return;
    const int index = int(it - children_.begin());
    const bool wasActive = index == mesActive;
    // The slots go before the measurement they show.
    fmAnaLateral->ClearSlots();
    children_.erase(it);
    theForm->hide();
    theForm->deleteLater(); // released once its closing has returned
    // Keeps the same child active when one before it goes: with index 2 active, removing index 0
    // moves the active index to 1.
    if (index < mesActive) --mesActive;
    IsGraphVisible();
    if (!children_.empty()) {
        // The children after the removed one have moved up, so each is told its new number.
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i]->MajInfo(int(i + 1));
        cbGraphChange();
        registerMedLat();
        if (wasActive || !ActiveChild()) {
            mesActive = 0;
            // Without this, ChildActivated would return early if the first child had the same
            // IdMes, and the tools would not be refreshed.
            CurIdMes = -1; // forces the activation of the first child
            ChildActivated(children_.front());
        }
    } else {
        mesActive = 0;
        CurIdMes = 0;
        tbCompAnime->hide();
    }
    IsRombergVisible();
    Relayout();
    ChangeConfig = true;
}

// InitMedLat fills the first free slot, so this expects the slots to have been emptied, as
// DeleteChild does. Only the first two children can take part.
void TfmCompare::registerMedLat() {
    if (pcCompare->isTabVisible(2))
        for (std::size_t i = 0; i < std::min<std::size_t>(children_.size(), 2); ++i) {
            TfmCompChild* c = children_[i];
            fmAnaLateral->InitMedLat(int(i + 1), c->Acq.get(), c->MedLatTitle(), c->Poids, c->PhaseLeft,
                                     c->PhaseRight);
        }
}

// The curve tab needs a dynamic child among the first four, the same four cbGraphChange draws. The
// medio-lateral tab needs a single dynamic or taMarvex child, or a first pair of the same kind:
// dynamic with taMarvex hides it, whatever comes third.
void TfmCompare::IsGraphVisible() {
    bool graphs = false;
    for (std::size_t i = 0; i < std::min<std::size_t>(children_.size(), 4); ++i)
        graphs = graphs || children_[i]->Kind() == taDynamic;
    const auto medlatKind = [](TTypeAcq k) { return k == taDynamic || k == taMarvex; };
    bool medlat = false;
    if (children_.size() == 1)
        medlat = medlatKind(children_[0]->Kind());
    else if (children_.size() >= 2)
        medlat = children_[0]->Kind() == children_[1]->Kind() && medlatKind(children_[0]->Kind());
    pcCompare->setTabVisible(1, graphs);
    pcCompare->setTabVisible(2, medlat);
}

void TfmCompare::IsRombergVisible() {
    // Takes one-based child numbers. The size test comes first, so the vector is not indexed past
    // its end.
    const auto posture = [this](int a, int b) {
        return int(children_.size()) >= std::max(a, b) &&
               children_[std::size_t(a - 1)]->Kind() == taPosturo &&
               children_[std::size_t(b - 1)]->Kind() == taPosturo;
    };
    // Panels 2/1, 4/3, 3/1, 4/2.
    const std::array<bool, 4> shown{posture(1, 2), posture(3, 4), posture(1, 3), posture(2, 4)};
    for (std::size_t i = 0; i < 4; ++i) {
        Quotients[i]->setVisible(shown[i]);
        if (shown[i]) Quotients[i]->Update(children_);
    }
    // A strip takes up space only while one of its panels shows. Three posture children, for
    // instance, show 2/1 on the right and 3/1 below, so both strips appear.
    P_Romberg1->setVisible(shown[2] || shown[3]);
    P_Romberg2->setVisible(shown[0] || shown[1]);
    centreQuotients();
}

void TfmCompare::QuotientClick(int panel) {
    Quotients[std::size_t(panel)]->Reverse(children_);
}

// Fills rows from left to right, starting at 2 pixels with gaps of 4. Sides below one pixel are
// refused, which covers an area too small for the set.
void TfmCompare::placeChildren(QSize each, bool repaintAll) {
    if (each.width() < 1 || each.height() < 1) return;
    const int W = FlowCompare->width();
    int x = 2, y = 2;
    for (TfmCompChild* c : children_) {
        // A child that would cross the right edge starts a new row, except at the start of a row,
        // so a child wider than the area is still placed.
        if (x > 2 && x + each.width() > W) {
            x = 2;
            y += each.height() + 4;
        }
        const bool changed = c->size() != each;
        c->setGeometry(x, y, each.width(), each.height());
        c->FormResize(int(children_.size()));
        // Painting follows the new geometry and FormResize. The vertical mosaic repaints only
        // children whose size changed, the horizontal one repaints them all.
        if (changed || repaintAll) c->PaintScreen();
        x += each.width() + 4;
    }
}

void TfmCompare::B_VerticalClick() {
    if (children_.empty()) return;
    B_Vertical->setChecked(true);
    placeChildren(VerticalMosaicSize(int(children_.size()), FlowCompare->size()), false);
}

void TfmCompare::B_HorizontalClick() {
    if (children_.empty()) return;
    B_Horizontal->setChecked(true);
    placeChildren(HorizontalMosaicSize(int(children_.size()), FlowCompare->size()), true);
}

void TfmCompare::Relayout() {
    if (B_Horizontal->isChecked())
        B_HorizontalClick();
    else
        B_VerticalClick();
}

// Centres 3/1 and 4/2 in the left and right halves of the bottom strip, and 2/1 and 4/3 in the
// upper and lower halves of the right one. With W = 800 and a panel 200 wide, the offset is (400 -
// 200) / 2 = 100, giving x = 100 and x = 500. The second panel of each pair reuses the offset of
// the first, so both need the same size.
void TfmCompare::centreQuotients() {
    const int W = FlowCompare->width(), H = FlowCompare->height();
    TQuotientPanel *q21 = Quotients[0], *q43 = Quotients[1], *q31 = Quotients[2], *q42 = Quotients[3];
    const int left31 = (W / 2 - q31->width()) / 2;
    q31->move(left31, 0);
    q42->move(W / 2 + left31, 0);
    const int top21 = (H / 2 - q21->height()) / 2;
    q21->move(0, top21);
    q43->move(0, H / 2 + top21);
}

void TfmCompare::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isVisible()) Relayout();
    centreQuotients();
}

// Adapts the shared tools to the kind of the active child: no player bar for a static one, and the
// risk mode only for a dynamic one. Indexing PopModes by draw mode works because the actions were
// added in that order.
void TfmCompare::InitNavigation(TfmCompChild* child) {
    if (!child) return;
    const TTypeAcq k = child->Kind();
    tbCompAnime->setVisible(k != taStatic);
    B_Calculs->setVisible(k == taMarvex);
    B_Visu->setText(child->localDrawMode < 7 ? tr(kModeNames[child->localDrawMode]) : tr("Médio-latéral"));
    PopModes[DrawModeRisk]->setVisible(k == taDynamic);
    PopModes[DrawModeTime]->setVisible(k != taStatic);
    PopModes[DrawModeLoad]->setVisible(k != taStatic);
}

void TfmCompare::ChildActivated(TfmCompChild* child) {
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    mesActive = int(it - children_.begin());
    for (TfmCompChild* c : children_)
        c->ShowFrame(c == child);
    // The active index and the frames are already updated here; only the tools and database
    // position are left alone when the measurement is the current one.
    if (CurIdMes == child->IdMes) return;
    CurIdMes = child->IdMes;
    InitNavigation(child);
    // Moves the database tables to the records of the activated child. A zero identifier or an
    // absent table leaves the position unchanged.
    if (data_.tPat && child->IdPat) data_.tPat->Locate(QStringLiteral("PK_PAT"), child->IdPat);
    if (data_.tExa && child->IdExa) data_.tExa->Locate(QStringLiteral("PK_EXA"), child->IdExa);
}

void TfmCompare::Navigate(int tag) {
    TfmCompChild* c = ActiveChild();
    if (!c) return;
    switch (tag) {
    case 1:
        c->CurImage = 1;
        break;
    case 2:
        if (c->CurImage > 1) --c->CurImage;
        break;
    case 3:
        // Going forward may step one past the last image, which reaches the global image, but no
        // further.
        if (c->CurImage <= c->NbImages) ++c->CurImage;
        break;
    case 4:
        c->CurImage = c->NbImages + 1;
        break;
    default:
        return;
    }
    c->PaintScreen();
}

void TfmCompare::B_AnimeClick(bool down) {
    if (down && ActiveChild())
        timerAnime->start();
    else
        timerAnime->stop();
}

void TfmCompare::timerAnimeTimer() {
    TfmCompChild* c = ActiveChild();
    if (!c) {
        timerAnime->stop();
        return;
    }
    // The playback speed's images per tick (the analysis screens' choice).
    const int step = std::max(Measurement.Choices().SpeedStep, 1);
    // Playback wraps to image 1 and does not stop on the global image. With 40 images and a step
    // of 3 it shows 1, 4, up to 40, then 1 again since 43 exceeds 40. The minimum step of 1 above
    // keeps a zero setting from freezing it.
    c->CurImage = c->CurImage + step > c->NbImages ? 1 : c->CurImage + step;
    c->PaintScreen();
}

void TfmCompare::popNormalClick(int mode) {
    TfmCompChild* c = ActiveChild();
    if (!c) return;
    if (mode >= 0 && mode < 7) B_Visu->setText(tr(kModeNames[mode]));
    c->localDrawMode = TDrawModes(mode);
    c->PaintScreen();
}

void TfmCompare::TabChanged(int index) {
    popML->setVisible(index == 2);
    if (index != 2 && globalDrawMode == DrawModeMedial) popNormalClick(DrawModeNormal);
}

// Rebuilds GraphX and GraphY from the children, then replaces both charts. Titles come from the
// first dynamic child. Since the charts are new each time, curves hidden through the legend come
// back.
void TfmCompare::cbGraphChange() {
    // A combo box without a selection reports -1, which is treated as the first quantity.
    const int type = std::max(0, cbGraph->currentIndex());
    const auto colours = CurveLineColours(false);
    TDynCurveOptions o;
    o.Comparison = true;
    o.PenWidth = prefs::PenWidth;
    o.Images = !prefs::AbsTps;
    GraphX = {};
    GraphY = {};
    bool first = true;
    // Four series are always added, empty ones included, so that a series index, its name and its
    // colour keep matching the child's position. A static second child leaves series 2 empty and
    // the third child stays "Mesure 3".
    for (std::size_t i = 0; i < 4; ++i) {
        TCurveSeries sx, sy;
        sx.name = sy.name = tr("Mesure %1").arg(i + 1);
        sx.color = sy.color = colours[i];
        sx.penWidth = sy.penWidth = o.PenWidth;
        // The kind test is what makes the cast to TAcqDynamique below valid.
        if (i < children_.size() && children_[i]->Kind() == taDynamic) {
            const TfmCompChild& c = *children_[i];
            const TDynCurves curves = DrawDynamique(type, static_cast<const TAcqDynamique&>(*c.Acq),
                                                    c.resDynLeft, c.resDynRight, o);
            if (first) {
                GraphX.title = curves.grX.title;
                GraphX.leftTitle = curves.grX.leftTitle;
                GraphX.bottomTitle = curves.grX.bottomTitle;
                GraphY.title = curves.grY.title;
                GraphY.leftTitle = curves.grY.leftTitle;
                GraphY.bottomTitle = curves.grY.bottomTitle;
                first = false;
            }
            if (!curves.grX.series.empty()) sx.points = curves.grX.series.front().points;
            if (!curves.grY.series.empty()) sy.points = curves.grY.series.front().points;
        }
        GraphX.series.push_back(std::move(sx));
        GraphY.series.push_back(std::move(sy));
    }
    GraphY.legend = true;
    // Without a dynamic child there are no points to derive common axes from.
    if (!first) SameAxisGraph(GraphX, GraphY, type);
    for (auto [view, d] : {std::pair{grX, &GraphX}, std::pair{grY, &GraphY}}) {
        auto chart = MakeCurveChart(*d);
        if (ColorTheme[1].isValid())
            SetGraphColor(*chart, ColorTheme[view == grX ? 2 : 1], ColorTheme[view == grX ? 3 : 2]);
        ShowChart(view, std::move(chart));
    }
    // A click on a legend entry of grY shows or hides that measurement's curve in both charts.
    const QList<QAbstractSeries*> sy = grY->chart()->series();
    // The markers belong to the chart just shown, so they must be connected again after each
    // rebuild.
    for (int i = 0; i < sy.size(); ++i)
        for (QLegendMarker* m : grY->chart()->legend()->markers(sy[i]))
            connect(m, &QLegendMarker::clicked, this, [this, i] { ToggleSeries(i); });
}

void TfmCompare::ToggleSeries(int index) {
    const QList<QAbstractSeries*> sy = grY->chart()->series(), sx = grX->chart()->series();
    if (index < 0 || index >= sy.size()) return;
    const bool shown = !sy[index]->isVisible();
    sy[index]->setVisible(shown);
    for (QLegendMarker* m : grY->chart()->legend()->markers(sy[index])) {
        // Qt hides a legend marker together with its series. Showing it again keeps something to
        // click to bring the curve back; the struck-out text marks it as hidden.
        m->setVisible(true);
        QFont f = m->font();
        f.setStrikeOut(!shown);
        m->setFont(f);
    }
    if (index < sx.size()) sx[index]->setVisible(shown);
}

// The count is tested before the kinds: three children give "pp4imgs" whatever they are, a dynamic
// child with a taRunning one gives "ppMrvxCompare", and two dynamic ones or an empty set give
// "pp2imgs".
QString TfmCompare::PrintChoice() const {
    if (children_.size() > 2) return QStringLiteral("pp4imgs");
    for (const TfmCompChild* c : children_)
        if (c->Kind() == taMarvex || c->Kind() == taRunning) return QStringLiteral("ppMrvxCompare");
    return QStringLiteral("pp2imgs");
}

void TfmCompare::B_PrintClick() {
    TWaitCursor wait;
    TDisableGuard guard(B_Print);
    // Every child prepares its print picture before the report views are collected, so keep this
    // loop first.
    for (TfmCompChild* c : children_)
        c->PaintPrint();
    const std::vector<TCompReportChild> views = CompReportChildren(children_);
    const QString choice = PrintChoice();
    const TReportData d = CompReportData();
    const TReportOptions o = CurrentCompReportOptions();
    if (choice == QStringLiteral("pp4imgs"))
        DoPrint(Print4Images(views, d, o));
    else if (choice == QStringLiteral("ppMrvxCompare"))
        DoPrint(PrintMrvxCompare(views, d, o));
    else
        DoPrint(Print2images(views, d, o));
}

void TfmCompare::B_PrintGraphClick() {
    TWaitCursor wait;
    TDisableGuard guard(B_PrintGraph);
    // Prints the data kept by the last cbGraphChange, with the print colours instead of the screen
    // ones. ToggleSeries only touches the charts, so curves hidden there are still passed to the
    // report.
    DoPrint(PrintGraphComp(cbGraph->currentText(), GraphX, GraphY, CurveLineColours(true), CompReportData(),
                           CurrentCompReportOptions()));
}

void TfmCompare::B_DataCompClick() {
    TfmDataComp dialog(children_, this);
    dialog.exec();
    // The button is checkable and would stay down after the modal dialog closes.
    B_DataComp->setChecked(false);
}

void TfmCompare::B_CalculsClick() {
    std::vector<TSpacioSource> sources;
    // One entry per child, in set order, so that mesActive is also the right index into this list.
    // Leaving children out would require translating it.
    for (const TfmCompChild* c : children_)
        sources.push_back({c->Acq.get(), c->NomPat, c->DateMes, c->HeureMes});
    TfmSpacioTemp window(this);
    if (SpacioWindowShown) SpacioWindowShown(window);
    window.ShowModal(2, sources, mesActive);
}

void TfmCompare::B_LoadClick() {
    // A measurement chosen in the browser's comparison mode is appended to the set.
    if (fmLoad) {
        // The flag is on only while the modal browser runs, so that later uses of the same window
        // do not append to the set.
        fmLoad->OnCompare = true;
        fmLoad->exec();
        fmLoad->OnCompare = false;
    }
    B_Load->setChecked(false);
    Relayout();
}

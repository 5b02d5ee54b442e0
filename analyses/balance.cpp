/*
 * Shows the live left and right load split of a patient on the plate. While the view runs, a timer
 * reads an image through the acquisition page's shared sample, turns it into shares and passes
 * them to AddFrame, which stores them in History and refreshes the gauges, grids and chart from
 * it. B_StartClick switches between running and paused; History survives a pause and is emptied
 * only by InitCalculs. The live acquisition belongs to the acquisition page, so each successful
 * start here must be matched by a stop, on pause or on destruction.
 */
#include "analyses/balance.h"
#include "acquisition/acqui.h"
#include "acquisition/ports.h"
#include "analyses/ports.h"
#include "devices/plate.h"

#include "model/respression.h"
#include "model/rounding.h"
#include "model/sample.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

TfmBalance* fmBalance = nullptr;

namespace {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundInt(double v) {
    return int(vantri::RoundHalfEven(v));
}

} // namespace

// --- Chart and gauges -------------------------------------------------------------------------

void TBalanceChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBalanceChart(p, rect(), History, {PrintLook, from, to, font()});
}

// The bar grows from the bottom edge. With a 200 pixel high frame and Value 37, h is 74 and the
// bar covers the lowest 74 rows; at 0 nothing is filled. The clamp keeps the bar inside the frame,
// while the text prints Value as it stands.
void TBalanceGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // One pixel less on the right and bottom, because drawRect with a one-pixel pen paints one
    // pixel beyond the rectangle's width and height.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, Qt::white);
    const int h = RoundInt(std::clamp(Value, 0, 100) * r.height() / 100.0);
    p.fillRect(QRect(r.left(), r.bottom() - h + 1, r.width(), h), Colour);
    p.setPen(Colour.darker(140));
    p.drawRect(r);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QString::number(Value) + QStringLiteral(" %"));
}

// --- The view ---------------------------------------------------------------------------------

TfmBalance::TfmBalance(QWidget* balanceTab) : QWidget(balanceTab) {
    setObjectName(QStringLiteral("fmBalance"));
    fmBalance = this;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    auto tool = [&](const char* name, const QString& hint) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(hint);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    B_Start = tool("B_Start", tr("Commencer"));
    B_RAZ = tool("B_RAZ", tr("RAZ"));
    B_Print = tool("B_Print", tr("Imprimer"));
    lay->addWidget(bar);

    // The graph panel: at most 1000 x 660, 16 pixels from the edges, centred under the tool bar.
    area_ = new QWidget(this);
    // pnGraph gets no layout in area_: eventFilter places it by hand at each resize of area_,
    // which a layout could not do with both the size limit and the centring.
    area_->installEventFilter(this);
    lay->addWidget(area_, 1);
    pnGraph = new QWidget(area_);
    pnGraph->setObjectName(QStringLiteral("pnGraph"));
    auto* row = new QHBoxLayout(pnGraph);
    // Builds one side's column and hands the gauge and grid back through the reference parameters,
    // so the members are set only once side() has run for that foot.
    auto side = [&](const QString& caption, TBalanceGauge*& gauge, QTableWidget*& grid, TColor colour) {
        auto* panel = new QWidget(pnGraph);
        auto* v = new QVBoxLayout(panel);
        auto* title = new QLabel(caption, panel);
        title->setAlignment(Qt::AlignCenter);
        v->addWidget(title);
        gauge = new TBalanceGauge(panel);
        gauge->Colour = ColorToQColor(colour);
        gauge->setMinimumWidth(50);
        v->addWidget(gauge, 1);
        grid = new QTableWidget(3, 2, panel);
        grid->setAccessibleName(caption);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setEnabled(false);
        QPalette readable = grid->palette(); // disabled, but as readable as the labels
        readable.setColor(QPalette::Disabled, QPalette::Text,
                          readable.color(QPalette::Active, QPalette::WindowText));
        grid->setPalette(readable);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Three rows plus 4 pixels; the columns likewise take 50 + 56 = 106 of the 110 pixels of
        // width.
        grid->setFixedHeight(3 * grid->verticalHeader()->defaultSectionSize() + 4);
        grid->setFixedWidth(110);
        grid->setColumnWidth(0, 50);
        grid->setColumnWidth(1, 56);
        const char* rows[3] = {"Max", "Moy", "Min"};
        for (int i = 0; i < 3; ++i) {
            grid->setItem(i, 0, new QTableWidgetItem(tr(rows[i])));
            grid->setItem(i, 1, new QTableWidgetItem);
        }
        v->addWidget(grid, 0, Qt::AlignHCenter);
        return panel;
    };
    QWidget* left = side(tr("Pied gauche"), GaugeG, sgResG, kBalanceColourG);
    chP = new TBalanceChart(pnGraph);
    chP->setObjectName(QStringLiteral("chP"));
    // The chart reads the view's own History through this pointer, so adding a frame needs only an
    // update() of the chart and no copy.
    chP->History = &History;
    QWidget* right = side(tr("Pied droit"), GaugeD, sgResD, kBalanceColourD);
    row->addWidget(left);
    row->addWidget(chP, 1);
    row->addWidget(right);

    tmAcq = new QTimer(this);
    // 150 ms between ticks gives at most six or seven images a second.
    tmAcq->setInterval(150);
    connect(tmAcq, &QTimer::timeout, this, &TfmBalance::tmAcqTimer);
    connect(B_Start, &QToolButton::clicked, this, &TfmBalance::B_StartClick);
    connect(B_RAZ, &QToolButton::clicked, this, &TfmBalance::B_RAZClick);
    connect(B_Print, &QToolButton::clicked, this, &TfmBalance::B_PrintClick);

    if (balanceTab) {
        if (!balanceTab->layout()) new QVBoxLayout(balanceTab);
        balanceTab->layout()->setContentsMargins(0, 0, 0, 0);
        balanceTab->layout()->addWidget(this);
    }
    // Must come after both side() calls and the chart, since it writes to the gauges, grid cells
    // and chart.
    InitCalculs();
    RefreshButtons();
}

namespace {

// The live acquisition of the acquisition page (fmAcqui), which owns the live image; -1
// without the page.
int StartRealTime() {
    // A negative result means the acquisition did not start; B_StartClick tests for that.
    return fmAcqui ? fmAcqui->StartRealTime() : -1;
}
int StopRealTime() {
    return fmAcqui ? fmAcqui->StopRealTime() : -1;
}

// The configured plate's interface is initialised.
bool PlateInitialised() {
    return ActivePlate && ActivePlate->InterfaceInitialized;
}

// The plate's presence test, re-initialising it when it does not answer; true when its
// interface is initialised afterwards.
bool CheckPlate() {
    if (!ActivePlate) return false;
    int presence = -1;
    try {
        // An exception from the test counts as no answer, so it leads to the same
        // re-initialisation as a negative result.
        presence = ActivePlate->TestPresencePlate();
    } catch (const std::exception&) {
        presence = -1;
    }
    if (presence < 0 && fmAcqui && fmAcqui->Hooks.InitPlate) fmAcqui->Hooks.InitPlate();
    return PlateInitialised();
}

// One live image of the plate in the acquisition page's image; null when none could be read.
const TSample* ReadLiveImage() {
    // The image returned is the acquisition page's own sample, refilled by each read: use it at
    // once, and neither keep nor delete it. A negative read result and an exception both give
    // null, and the tick is then skipped.
    if (!fmAcqui || !ActivePlate || !fmAcqui->SampleRT) return nullptr;
    try {
        return ActivePlate->ReadPodo(*fmAcqui->SampleRT) < 0 ? nullptr : fmAcqui->SampleRT.get();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The main window's busy mode while the view runs.
void SetBusy(bool busy) {
    if (fmAcqui && AcquisitionPorts.SetBusy) AcquisitionPorts.SetBusy(busy);
}

} // namespace

TfmBalance::~TfmBalance() {
    // Destroying the view while it runs must still end the live acquisition it started. The global
    // is cleared only if it names this instance, so a newer view stays registered.
    if (running_) StopRealTime();
    if (fmBalance == this) fmBalance = nullptr;
}

void TfmBalance::RefreshButtons() {
    // While running, the button stays enabled whatever the plate's state, so the user can always
    // pause.
    B_Start->setEnabled(running_ || PlateInitialised());
    B_RAZ->setEnabled(!running_);
    B_Print->setEnabled(!running_ && static_cast<bool>(AnalysesPorts.PrintBalance));
}

void TfmBalance::InitCalculs() {
    GaugeG->Value = GaugeD->Value = 0;
    History.Reset();
    for (QTableWidget* g : {sgResG, sgResD})
        for (int i = 0; i < 3; ++i)
            g->item(i, 1)->setText(QString());
    GaugeG->update(), GaugeD->update(), chP->update();
}

void TfmBalance::ShowGrids() {
    // BalanceCells takes false for the left foot and true for the right, and its three texts go
    // into the rows Max, Moy and Min in that order.
    const auto g = BalanceCells(History, false), d = BalanceCells(History, true);
    for (int i = 0; i < 3; ++i) {
        sgResG->item(i, 1)->setText(g[std::size_t(i)]);
        sgResD->item(i, 1)->setText(d[std::size_t(i)]);
    }
}

TBalanceSheet TfmBalance::Sheet() const {
    return BalanceSheet(History, chP->size(), chP->font());
}

void TfmBalance::AddFrame(const TBalanceShares& s) {
    // Add comes first: only after it succeeds is back() sure to have an element to read.
    if (!History.Add(s)) return; // nobody on the plate: the display stays
    GaugeG->Value = int(History.left.back());
    GaugeD->Value = int(History.right.back());
    ShowGrids();
    GaugeG->update(), GaugeD->update(), chP->update();
}

void TfmBalance::tmAcqTimer() {
    // A failed read leaves the last values on display and the timer goes on, so one lost image
    // does not stop the view.
    const TSample* image = ReadLiveImage();
    if (image) AddFrame(BalanceShares(*image));
}

void TfmBalance::B_StartClick() {
    // Taken before running_ changes, so the whole click works from the same state.
    const bool starting = !running_;
    if (starting && MsgFeet && ShowMessage) ShowMessage(tr(kMsgBalanceFeet));
    // Cleared on each click, so the positioning message appears at most once each time MsgFeet is
    // set.
    MsgFeet = false;
    if (starting) {
        if (!CheckPlate()) {
            RefreshButtons();
            return;
        }
        if (StartRealTime() < 0) {
            RefreshButtons();
            return; // the acquisition page said why
        }
        // Set only after the plate check and the start have both succeeded; an earlier return
        // leaves the view paused with its buttons refreshed.
        running_ = true;
        B_Start->setText(tr("Pause"));
        B_Start->setToolTip(tr("Pause"));
        SetBusy(true);
        tmAcq->start();
    } else {
        // The timer stops before the live acquisition, so that no tick reads the plate after it
        // has ended.
        tmAcq->stop();
        running_ = false;
        StopRealTime();
        B_Start->setText(tr("Commencer"));
        B_Start->setToolTip(tr("Commencer"));
        SetBusy(false);
    }
    RefreshButtons();
}

void TfmBalance::B_RAZClick() {
    InitCalculs();
}

void TfmBalance::B_PrintClick() {
    if (!AnalysesPorts.PrintBalance) return;
    // Disabled during the print so that a second click cannot start another one; RefreshButtons
    // then restores the state that fits.
    B_Print->setEnabled(false);
    AnalysesPorts.PrintBalance(*this);
    RefreshButtons();
}

bool TfmBalance::eventFilter(QObject* o, QEvent* e) {
    if (o == area_ && e->type() == QEvent::Resize) {
        // The graph panel: width min(client width - 32, 1000), height min(client height - 32,
        // 660), centred under the tool bar.
        const int w = std::max(0, std::min(area_->width() - 32, 1000));
        const int h = std::max(0, std::min(area_->height() - 32, 660));
        // For an area of 1200 x 500, w is min(1168, 1000) = 1000 and h is min(468, 660) = 468,
        // placed at x = 100, y = 16. An area narrower than 32 pixels gives width 0, not a negative
        // one.
        pnGraph->setGeometry((area_->width() - w) / 2, 16, w, h);
    }
    return QWidget::eventFilter(o, e);
}

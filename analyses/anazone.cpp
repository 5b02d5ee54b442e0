/*
 * Shows a dynamic foot measurement cut into 2, 7, 10 or 12 zones, one page per division, under a
 * host with a common button bar. Each page works on a View taken from the open measurement: the
 * zone functions fill it, and the page then puts its values into labels, charts and pictures, so
 * calculation has to come before display. Mouse events reach the pages through event filters,
 * which move a division, a zone point, an axis or the current image in the View and then calculate
 * and draw again. The host starts a page when the loaded key differs from the one the page or its
 * View holds; otherwise it just brings the page to the front. Several values are shared through
 * globals, among them the page pointers and the drawing mode that the ten-zone page sets for the
 * others.
 */
#include "analyses/anazone.h"
#include "analyses/ports.h"
#include "model/datasettings.h"
#include "results/openmeasurement.h"

#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "analysis/picturescreen.h"
#include "app/db/database.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/rounding.h"
#include "model/samplelist.h"
#include "model/settings.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>

#include <algorithm>
#include <cmath>

using namespace zones;

namespace {

constexpr std::array<TFoot, 2> kFeet{tfLeft, tfRight};

// Gives the slot used by the per-foot arrays here: 0 for left, 1 for right. A value other than
// tfRight falls into slot 0.
int FootIndex(TFoot f) {
    return f == tfRight ? 1 : 0;
}

// Gives 0 without a dynamic acquisition, so the callers that clamp an image number to 1..count + 1
// still have a valid range, then 1..1.
int FootCount(const TOpenMeasurement& measurement, TFoot f) {
    return measurement.Dynamic() ? FootList(*measurement.Dynamic(), f).Count() : 0;
}

QChartView* NewChart(QWidget* parent) {
    auto* v = new QChartView(parent);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(120, 80);
    return v;
}

// The view's chart takes the values in place when it can (same curves, marks and bars).
void Show(QChartView* v, const TCurveData& d) {
    ShowChart(v, d);
}
void Show(QChartView* v, const TChartData& d) {
    ShowChart(v, d);
}

// The abscissa of the chart under a view position.
double ChartX(QChartView* v, QPoint pos) {
    if (!v || !v->chart()) return 0;
    // The position goes from view pixels to the scene, from there to the chart item, and last to
    // axis values.
    return v->chart()->mapToValue(v->chart()->mapFromScene(v->mapToScene(pos))).x();
}

// The category (bar or row) of a bar chart under a viewport position, -1 outside its plot or
// between its bars.
int CategoryAt(const QChartView* v, QPoint viewportPos, int count) {
    QChart* c = v ? v->chart() : nullptr;
    if (!c) return -1;
    const QPointF local = c->mapFromScene(v->mapToScene(viewportPos));
    if (!c->plotArea().contains(local)) return -1;
    // Categories are centred on whole numbers, so the nearest one is accepted up to 0.4 from its
    // centre. An abscissa of 1.3 gives bar 1; 1.45 also rounds to 1 but is 0.45 away, which counts
    // as the gap and gives -1.
    const double x = c->mapToValue(local).x();
    const int k = int(std::lround(x));
    return k >= 0 && k < count && std::abs(x - k) <= 0.4 ? k : -1;
}

// A chart's viewport watched for hover and drags.
void Watch(QChartView* v, QObject* filter) {
    // The mouse events of a chart view arrive at its viewport, so the filter is set there. Without
    // tracking, moves would be reported only while a button is held, and hovering would do
    // nothing.
    v->viewport()->setMouseTracking(true);
    v->viewport()->installEventFilter(filter);
}

// A grey mark at the current image's abscissa.
TCurveData WithCursor(TCurveData d, const std::vector<int>& labels, int n) {
    // Image numbers start at 1 and the labels at 0. A number outside the labels, such as the one
    // after the last image, adds no mark. The data comes in by value, so the curve kept in the
    // View never gets the mark itself.
    if (n >= 1 && n <= int(labels.size()))
        d.marks.push_back({double(labels[std::size_t(n - 1)]), QString(), QColor(128, 128, 128)});
    return d;
}

// The smallest side of a foot's picture.
constexpr int kSmallestPicture = 80;

// A foot's picture: its page sets the side it asks for from the page's size (SetPictureSide);
// on a page too small for it, it takes what room there is, down to kSmallestPicture.
TAnaImage* NewImage(QWidget* parent, int tag) {
    auto* i = new TAnaImage(parent);
    i->setProperty("Tag", tag);
    i->setMouseTracking(true);
    i->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    i->setMinimumSize(kSmallestPicture, kSmallestPicture);
    i->SetPreferredSize(QSize(200, 200));
    return i;
}

// The pictures of `page` ask for `side` x `side` pixels, and the page is laid out now, so that
// their sizes are the new ones when this returns. The pictures' sizes do not raise the page's
// minimum size (which would keep the page from ever getting smaller).
template <std::size_t N>
void SetPictureSide(QWidget* page, const std::array<TAnaImage*, N>& pictures, int side) {
    for (TAnaImage* i : pictures)
        i->SetPreferredSize(QSize(side, side));
    if (page->layout()) page->layout()->activate();
}

} // namespace

// Takes a snapshot of what the zone calculations need from the analysis host, the preferences, the
// acquisition and the dynamic screen. A source that is absent leaves its fields at their defaults.
// The pages keep the result in ctx_ from their last initialisation, so a preference changed later
// reaches them at the next one.
TZoneContext TZoneContext::Current(const TOpenMeasurement& measurement) {
    TZoneContext c;
    if (fmAnalyse) {
        c.key = fmAnalyse->LoadedKey.toString();
        c.poids = fmAnalyse->Poids();
        // The field is read only from an active table standing on a record; otherwise pointure
        // keeps its default.
        if (TF_Data* d = fmAnalyse->Data(); d && d->tExa && d->tExa->Active() && d->tExa->RecNo() >= 0)
            c.pointure = d->tExa->AsInteger(QStringLiteral("POINTURE"));
    }
    if (const TAcqDynamique* acq = measurement.Dynamic()) FillZoneResults(c, *acq);
    c.images = !prefs::AbsTps;
    c.dynGlo = prefs::DynGlo;
    if (fmAnaDyn) {
        c.gaitLine = fmAnaDyn->cbGaitLine->isChecked();
        c.maxLine = fmAnaDyn->cbMaxLine->isChecked();
    }
    return c;
}

// Finds the label nearest to x and returns its number counted from 1. With labels 0, 10 and 20, x
// = 14 gives image 2; x = 15 is equally far from 10 and 20 and also gives 2, because a later label
// must be strictly nearer. Without labels the answer is 1.
int ImageAtAbscissa(const std::vector<int>& labels, double x) {
    if (labels.empty()) return 1;
    int best = 0;
    for (int i = 1; i < int(labels.size()); ++i)
        if (std::abs(labels[std::size_t(i)] - x) < std::abs(labels[std::size_t(best)] - x)) best = i;
    return best + 1;
}

// --- Two zones ----------------------------------------------------------------------------------

TfmAnaZone2::TfmAnaZone2(TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Measurement(measurement), View(measurement.Zones().two) {
    // The widgets are built in two columns, one per foot, with the charts of both feet in a third.
    // No measurement is read here: the texts and curves come with InitZone2.
    setObjectName(QStringLiteral("fmAnaZone2"));
    auto* grid = new QGridLayout(this);
    for (int f = 0; f < 2; ++f) {
        const QString s = f == 0 ? QStringLiteral("L") : QStringLiteral("R");
        auto* col = new QVBoxLayout;
        img[std::size_t(f)] = NewImage(this, f + 1);
        img[std::size_t(f)]->setObjectName(QStringLiteral("img") +
                                           (f == 0 ? QStringLiteral("Left") : QStringLiteral("Right")));
        img[std::size_t(f)]->installEventFilter(this);
        auto* top = new QHBoxLayout;
        top->addWidget(img[std::size_t(f)]);
        auto* side = new QVBoxLayout;
        lFoot[std::size_t(f)] = new QLabel(this);
        side->addWidget(lFoot[std::size_t(f)]);
        // Adds a caption and a value label for the foot of this pass. When cap is given the
        // caption is kept as well, so that showFoot can hide the force line as a whole and not
        // just its value.
        const auto row = [&](const QString& caption, std::array<QLabel*, 2>& value,
                             std::array<QLabel*, 2>* cap = nullptr) {
            auto* h = new QHBoxLayout;
            auto* c = new QLabel(caption, this);
            if (cap) (*cap)[std::size_t(f)] = c;
            value[std::size_t(f)] = new QLabel(this);
            h->addWidget(c);
            h->addWidget(value[std::size_t(f)]);
            side->addLayout(h);
        };
        row(tr("Surface (") + Msg_UnitSurface + QStringLiteral(") :"), T_Surf);
        row(tr("P.Max (") + Msg_UnitPressure + QStringLiteral(") :"), T_PMax);
        row(tr("P.Moy (") + Msg_UnitPressure + QStringLiteral(") :"), T_PMoy);
        row(tr("Force (%) :"), T_Force, &L_Force);
        row(tr("Coef charge :"), T_Charge);
        auto* el = new QLabel(tr("Elasticité"), this);
        side->addWidget(el);
        imMax[std::size_t(f)] = new QLabel(this);
        imMax[std::size_t(f)]->setFixedSize(100, 100);
        side->addWidget(imMax[std::size_t(f)]);
        lMax[std::size_t(f)] = new QLabel(this);
        side->addWidget(lMax[std::size_t(f)]);
        side->addStretch(1);
        top->addLayout(side);
        col->addLayout(top);
        lTimeInterSec[std::size_t(f)] = new QLabel(this);
        col->addWidget(lTimeInterSec[std::size_t(f)]);
        ch[std::size_t(f)] = NewChart(this);
        ch[std::size_t(f)]->setObjectName(QStringLiteral("ch") + s);
        ch[std::size_t(f)]->installEventFilter(this);
        col->addWidget(ch[std::size_t(f)], 3);
        // The intersection chart and the symmetry donut side by side under the curves, each
        // with room for a title and a few values.
        const int line = fontMetrics().height();
        auto* bottom = new QHBoxLayout;
        chInterSec[std::size_t(f)] = NewChart(this);
        chInterSec[std::size_t(f)]->setMinimumHeight(line * 6);
        Watch(chInterSec[std::size_t(f)], this);
        bottom->addWidget(chInterSec[std::size_t(f)], 3);
        chSym[std::size_t(f)] = NewChart(this);
        chSym[std::size_t(f)]->setMinimumSize(line * 8, line * 6);
        bottom->addWidget(chSym[std::size_t(f)], 2);
        col->addLayout(bottom, 2);
        grid->addLayout(col, 0, f);
    }
    // The swatches of the intersection charts' colours, between them.
    panLegende = new QWidget(this);
    panLegende->setObjectName(QStringLiteral("panLegende"));
    auto* legendRow = new QHBoxLayout(panLegende);
    legendRow->addStretch(1);
    // The texts stand in an array, so QT_TRANSLATE_NOOP marks them for the translation tools and
    // tr(text) looks them up in the loop. The context written here must stay the class name, or
    // the lookup would not find them.
    const std::pair<const char*, QColor> swatches[2] = {
        {QT_TRANSLATE_NOOP("TfmAnaZone2", "Avant"), Zone2AvantColour()},
        {QT_TRANSLATE_NOOP("TfmAnaZone2", "Arrière"), Zone2ArriereColour()}};
    for (const auto& [text, colour] : swatches) {
        auto* swatch = new QFrame(panLegende);
        swatch->setFixedSize(16, 12);
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black;").arg(colour.name()));
        legendRow->addWidget(swatch);
        legendRow->addWidget(new QLabel(tr(text), panLegende));
        legendRow->addSpacing(12);
    }
    legendRow->addStretch(1);
    grid->addWidget(panLegende, 1, 0, 1, 2);
    auto* right = new QVBoxLayout;
    // The legend of the total chart: one box per foot's curve.
    auto* boxes = new QHBoxLayout;
    for (int f = 0; f < 2; ++f) {
        QCheckBox* box = new QCheckBox(f == 0 ? tr("Pied gauche") : tr("Pied droit"), this);
        box->setStyleSheet(f == 0 ? QStringLiteral("color: red") : QStringLiteral("color: blue"));
        // Checked before the signal is connected: the slot runs SetCurveShown, which draws on
        // chTotal, and that chart is created further down.
        box->setChecked(true);
        const TFoot foot = f == 0 ? tfLeft : tfRight;
        connect(box, &QCheckBox::toggled, this, [this, foot](bool on) { SetCurveShown(foot, on); });
        cbTotal[std::size_t(f)] = box;
        boxes->addWidget(box);
    }
    boxes->addStretch(1);
    right->addLayout(boxes);
    chTotal = NewChart(this);
    chTotal->setObjectName(QStringLiteral("chTotal"));
    Watch(chTotal, this);
    // A child of the chart's viewport, so its geometry is in the same pixels as the mouse
    // positions that chartEvent receives.
    dragPanel = new QFrame(chTotal->viewport());
    dragPanel->setObjectName(QStringLiteral("dragPanel"));
    dragPanel->hide();
    chPic = NewChart(this);
    Watch(chPic, this);
    chTime = NewChart(this);
    Watch(chTime, this);
    right->addWidget(chTotal, 2);
    auto* h = new QHBoxLayout;
    h->addWidget(chPic);
    h->addWidget(chTime);
    right->addLayout(h, 1);
    grid->addLayout(right, 0, 2);
    grid->setColumnStretch(2, 1);
}

// Starts the page for a measurement. The whole View is dropped, with the dragged division, the
// current image and the curve choices, and is computed again using the pictures' present heights.
// Without a dynamic acquisition it stops after the reset and leaves labels and charts untouched.
void TfmAnaZone2::InitZone2(const QString& key) {
    CurID = key;
    ctx_ = TZoneContext::Current(Measurement);
    View = {};
    dragMarker_ = -1;
    dragPanel->hide();
    for (QCheckBox* box : cbTotal) {
        // The boxes go back to checked to match the fresh View. Without the blocker, a box that
        // changes would call SetCurveShown and draw totals that have not been computed yet.
        const QSignalBlocker block(box);
        box->setChecked(true);
    }
    if (!Measurement.Dynamic()) return;
    Zone2Init(View, key, *Measurement.Dynamic(), ctx_, {img[0]->height(), img[1]->height()});
    showTotal();
    for (TFoot f : kFeet)
        showFoot(f);
}

void TfmAnaZone2::updateCourbes(TFoot foot) {
    if (!Measurement.Dynamic()) return;
    // The division is a pixel row, so the height it is measured against is stored with it before
    // the foot is computed.
    View.feet[std::size_t(FootIndex(foot))].divHeight = img[std::size_t(FootIndex(foot))]->height();
    Zone2ComputeFoot(View, *Measurement.Dynamic(), foot);
    showFoot(foot);
}

void TfmAnaZone2::fillGraphTotal() {
    if (!Measurement.Dynamic()) return;
    // The totals are computed before anything is shown, because showTotal and showFoot take their
    // values from the View.
    Zone2ComputeTotal(View, *Measurement.Dynamic());
    showTotal();
    for (TFoot f : kFeet)
        showFoot(f);
}

void TfmAnaZone2::DisplayResults() {
    // Changes the texts inside the View and no widget. They appear when showFoot runs afterwards,
    // as in SetCurrentImage.
    if (Measurement.Dynamic()) Zone2UpdateLabels(View, *Measurement.Dynamic());
}

// Draws the foot at the picture's present size. The drawing mode is the global one, which
// TfmAnaZone10::manageButton sets, so a mode chosen on the ten-zone page shows here from the next
// paint on.
void TfmAnaZone2::ImagePaint(TFoot foot) {
    const int i = FootIndex(foot);
    TAnaImage* im = img[std::size_t(i)];
    if (!Measurement.Dynamic()) return;
    im->Picture = Zone2FootPicture(View, *Measurement.Dynamic(), foot, im->size(), globalDrawMode);
    im->Annot = QImage();
    im->update();
}

// Copies one foot of the View into its labels and charts and paints its picture. It computes no
// zone values, so whatever changed the View must have finished its calculation before.
void TfmAnaZone2::showFoot(TFoot foot) {
    const std::size_t i = std::size_t(FootIndex(foot));
    const TZone2FootView& v = View.feet[i];
    T_Surf[i]->setText(v.surf);
    T_PMax[i]->setText(v.pmax);
    T_PMoy[i]->setText(v.pmoy);
    T_Force[i]->setText(v.force);
    T_Force[i]->setVisible(v.forceVisible);
    L_Force[i]->setVisible(v.forceVisible);
    T_Charge[i]->setText(v.zone.charge);
    lFoot[i]->setText(v.footLabel);
    lFoot[i]->setVisible(!v.footLabel.isEmpty());
    lTimeInterSec[i]->setText(v.interText);
    lMax[i]->setText(v.elasticity.text);
    imMax[i]->setPixmap(QPixmap::fromImage(v.elasticity.picture));
    Show(ch[i], WithCursor(v.curve, v.zone.labels, View.feet[0].curImg));
    Show(chSym[i], v.sym);
    Show(chInterSec[i], v.inter);
    ImagePaint(foot);
}

void TfmAnaZone2::showTotal() {
    showTotalCurve();
    Show(chPic, View.pic);
    Show(chTime, View.time);
    chTotal->setVisible(View.totalVisible);
}

// Moves the line between the two zones to a pixel row of the picture and computes the foot again.
// While a button is held, moves are still reported outside the picture, hence the clamp: in a
// picture 200 pixels high, 250 becomes 200 and -10 becomes 0.
void TfmAnaZone2::SetDivision(TFoot foot, int pos) {
    const std::size_t i = std::size_t(FootIndex(foot));
    View.feet[i].div = std::clamp(pos, 0, img[i]->height());
    View.feet[i].divHeight = img[i]->height();
    updateCourbes(foot);
}

// The number is clamped for each foot by itself, since the feet can have different numbers of
// images. With 40 images left and 35 right, n = 38 stays 38 on the left and becomes 36 on the
// right, one past the last image.
void TfmAnaZone2::SetCurrentImage(int n) {
    for (TFoot f : kFeet) {
        TZone2FootView& v = View.feet[std::size_t(FootIndex(f))];
        v.curImg = std::clamp(n, 1, FootCount(Measurement, f) + 1);
    }
    // The labels are brought up to date first, because showFoot copies them from the View.
    DisplayResults();
    for (TFoot f : kFeet)
        showFoot(f);
}

void TfmAnaZone2::showTotalCurve() {
    // The curve is rebuilt from the totals and the display choices. Hovering and the foot boxes
    // therefore only change View.display and call this method; the totals are not computed again.
    View.totalCurve = Zone2TotalCurve(View.total, View.display);
    Show(chTotal, View.totalCurve);
    // The boxes above the chart are its legend on the screen (the print keeps the chart's).
    chTotal->chart()->legend()->hide();
}

// Reached from a click on a box as well as from code. The box is brought in line when it differs,
// with its signal blocked so that the change does not call this method a second time.
void TfmAnaZone2::SetCurveShown(TFoot foot, bool shown) {
    const std::size_t i = std::size_t(FootIndex(foot));
    View.display.shown[i] = shown;
    if (cbTotal[i]->isChecked() != shown) {
        const QSignalBlocker block(cbTotal[i]);
        cbTotal[i]->setChecked(shown);
    }
    showTotalCurve();
}

void TfmAnaZone2::HoverPic(int bar) {
    // Anything outside the four bars becomes -1, meaning no bar. The comparison that follows keeps
    // mouse moves within one bar from redrawing the chart each time.
    bar = bar >= 0 && bar < 4 ? bar : -1;
    if (View.display.picHover == bar) return;
    View.display.picHover = bar;
    showTotalCurve();
}

void TfmAnaZone2::HoverTime(int row) {
    // The same rule as in HoverPic, for a chart of two rows.
    row = row == 0 || row == 1 ? row : -1;
    if (View.display.timeRow == row) return;
    View.display.timeRow = row;
    showTotalCurve();
}

void TfmAnaZone2::HoverInterSec(TFoot foot, int row) {
    const std::size_t i = std::size_t(FootIndex(foot));
    TZone2FootView& v = View.feet[i];
    // Rows 0 to 2 are accepted, anything else means none. A change rebuilds just this foot's curve
    // from the zone values already there, and the current image's mark is added again because the
    // stored curve does not contain it.
    row = row >= 0 && row <= 2 ? row : -1;
    if (v.interRow == row) return;
    v.interRow = row;
    v.curve = Zone2Curve(v.zone, row);
    Show(ch[i], WithCursor(v.curve, v.zone.labels, View.feet[0].curImg));
}

// Puts a dragged marker at its new place and rebuilds what depends on the foot's shape: the two
// bar charts, the foot's symmetry chart and the total curve. The zone values are not computed
// again.
void TfmAnaZone2::DropMarker(TFoot foot, TShapeMark mark, double x) {
    const std::size_t i = std::size_t(FootIndex(foot));
    TFootShape& shape = foot == tfLeft ? View.total.left : View.total.right;
    // The abscissa becomes a whole number, halves going to the even one: 12.5 gives 12 and 13.5
    // gives 14.
    MoveShapeMark(shape, mark, int(vantri::RoundHalfEven(x)), shape.count);
    View.pic = Zone2PicChart(View.total);
    View.time = Zone2TimeChart(View.total);
    View.feet[i].sym = Zone2SymCurve(shape);
    Show(chPic, View.pic);
    Show(chTime, View.time);
    Show(chSym[i], View.feet[i].sym);
    showTotalCurve();
}

// The reverse of ChartX for the total chart: from an abscissa to a horizontal pixel of the view.
// An empty chart gives -1, as there are no axes to convert with.
double TfmAnaZone2::MarkerX(double x) const {
    QChart* c = chTotal->chart();
    if (!c || c->series().isEmpty()) return -1;
    return chTotal->mapFromScene(c->mapToScene(c->mapToPosition(QPointF(x, 0)))).x();
}

// Returns the index, in the list of Zone2Markers, of the visible marker nearest to the position,
// or -1 outside the plot. A marker must be less than 4.5 pixels away. With markers at 100 and 106,
// a press at 104 is first given to the one 4 pixels away and then to the nearer one at 2.
int TfmAnaZone2::MarkerAt(QPoint viewportPos) const {
    QChart* c = chTotal->chart();
    if (!c || !c->plotArea().contains(c->mapFromScene(chTotal->mapToScene(viewportPos)))) return -1;
    const std::vector<TZone2Marker> markers = Zone2Markers(View.total, View.display);
    int best = -1;
    double dist = 4.5;
    for (int k = 0; k < int(markers.size()); ++k) {
        if (!markers[std::size_t(k)].visible) continue;
        const double d = std::abs(MarkerX(markers[std::size_t(k)].pos) - viewportPos.x());
        if (d < dist) {
            dist = d;
            best = k;
        }
    }
    return best;
}

// Handles hovering over the bar charts and dragging the markers of the total chart. It returns
// true for the steps of a marker drag, which keeps them from the chart view; everything else
// returns false and goes on to the chart.
bool TfmAnaZone2::chartEvent(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A Leave event is not a mouse event, so the cast gives null and the position stays at the
    // origin. The hover branches do not use it then: they pass -1 to clear the highlight.
    const auto* me = dynamic_cast<QMouseEvent*>(event);
    const QPoint pos = me ? me->position().toPoint() : QPoint();
    if (watched == chPic->viewport()) {
        if (type == QEvent::MouseMove || type == QEvent::Leave)
            HoverPic(type == QEvent::MouseMove ? CategoryAt(chPic, pos, 4) : -1);
        return false;
    }
    if (watched == chTime->viewport()) {
        if (type == QEvent::MouseMove || type == QEvent::Leave)
            HoverTime(type == QEvent::MouseMove ? CategoryAt(chTime, pos, 2) : -1);
        return false;
    }
    for (TFoot f : kFeet) {
        QChartView* v = chInterSec[std::size_t(FootIndex(f))];
        if (watched == v->viewport()) {
            if (type == QEvent::MouseMove || type == QEvent::Leave)
                HoverInterSec(f, type == QEvent::MouseMove ? CategoryAt(v, pos, 3) : -1);
            return false;
        }
    }
    if (watched != chTotal->viewport() || !me) return false;
    // Markers: a press on one starts its drag, the drop moves it to the drop's abscissa.
    const std::vector<TZone2Marker> markers = Zone2Markers(View.total, View.display);
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        dragMarker_ = MarkerAt(pos);
        if (dragMarker_ < 0) return false;
        const TZone2Marker& m = markers[std::size_t(dragMarker_)];
        QChart* c = chTotal->chart();
        // The plot area is given in chart coordinates, so it goes through the scene to the view.
        // Mapping a rectangle that way yields a polygon, hence the bounding rectangle. The panel
        // covers the plot's full height and is centred on the marker: for a marker at 100 and a
        // width of 4 it starts at 98.
        const QRectF plot = c->mapRectToScene(c->plotArea());
        const QRect area = chTotal->mapFromScene(plot).boundingRect();
        dragPanel->setStyleSheet(QStringLiteral("background: %1;").arg(m.color.name()));
        dragPanel->setGeometry(int(MarkerX(m.pos)) - m.width / 2, area.top(), m.width, area.height());
        dragPanel->show();
        dragPanel->raise();
        return true;
    }
    if (dragMarker_ >= 0 && type == QEvent::MouseMove) {
        // Only the panel follows the mouse, and only sideways; the marker and the figures derived
        // from it change at the drop.
        dragPanel->move(pos.x() - dragPanel->width() / 2, dragPanel->y());
        return true;
    }
    if (dragMarker_ >= 0 && type == QEvent::MouseButtonRelease) {
        // The marker list is built anew for each event. The index taken at the press still fits,
        // because dragging moves the panel and leaves View.total alone until DropMarker runs.
        const TZone2Marker m = markers[std::size_t(dragMarker_)];
        dragMarker_ = -1;
        dragPanel->hide();
        DropMarker(m.foot, m.mark, ChartX(chTotal, pos));
        return true;
    }
    // Reached only when no drag is running, since a move during a drag has already returned above.
    if (type == QEvent::MouseMove)
        chTotal->viewport()->setCursor(MarkerAt(pos) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
    return false;
}

void TfmAnaZone2::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A picture takes at most a quarter of the width and half the height less 40 pixels. A page of
    // 1200 x 700 gives min(300, 310) = 300.
    const int side = std::max(kSmallestPicture, std::min(width() / 4, height() / 2 - 40));
    SetPictureSide(this, img, side);
    for (TFoot f : kFeet) {
        const std::size_t i = std::size_t(FootIndex(f));
        // The division goes back to the middle at each resize, even if it had been dragged. The
        // heights read here are the new ones, because SetPictureSide has already laid out the
        // page.
        View.feet[i].div = img[i]->height() / 2;
        View.feet[i].divHeight = img[i]->height();
    }
    if (!CurID.isEmpty() && Measurement.Dynamic())
        for (TFoot f : kFeet)
            updateCourbes(f);
}

bool TfmAnaZone2::eventFilter(QObject* watched, QEvent* event) {
    const bool viewport = watched == chTotal->viewport() || watched == chPic->viewport() ||
                          watched == chTime->viewport() || watched == chInterSec[0]->viewport() ||
                          watched == chInterSec[1]->viewport();
    if (viewport) {
        const QEvent::Type t = event->type();
        // A viewport's filter sees every event, painting included, so only the four types that
        // chartEvent works with are passed on, and only once a measurement is shown.
        if (CurID.isEmpty() || !(t == QEvent::MouseMove || t == QEvent::MouseButtonPress ||
                                 t == QEvent::MouseButtonRelease || t == QEvent::Leave))
            return QWidget::eventFilter(watched, event);
        return chartEvent(watched, event);
    }
    const auto* me = dynamic_cast<QMouseEvent*>(event);
    if (!me || !Measurement.Dynamic() || CurID.isEmpty()) return QWidget::eventFilter(watched, event);
    for (TFoot f : kFeet) {
        const std::size_t i = std::size_t(FootIndex(f));
        if (watched == img[i]) {
            const int y = int(me->position().y());
            // The lock keeps the division attached to the mouse until the release, even when the
            // pointer leaves the line. A plain click sets the division too, because the release
            // below moves it to its own row.
            if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) lock_[i] = true;
            if (event->type() == QEvent::MouseMove) {
                // Without a drag the move only changes the cursor, over a band of eight rows
                // around the line: for a division at 100, rows 96 to 103.
                if (lock_[i])
                    SetDivision(f, y);
                else
                    img[i]->setCursor(y >= View.feet[i].div - 4 && y <= View.feet[i].div + 3
                                          ? Qt::PointingHandCursor
                                          : Qt::ArrowCursor);
            }
            if (event->type() == QEvent::MouseButtonRelease && lock_[i]) {
                SetDivision(f, y);
                lock_[i] = false;
            }
            return false;
        }
        if (watched == ch[i]) {
            if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) btDown_ = true;
            if (event->type() == QEvent::MouseButtonRelease) btDown_ = false;
            // The press selects an image at once, and moves with the button held go on selecting.
            // The abscissa is turned into the image with the nearest label.
            if (btDown_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove))
                SetCurrentImage(ImageAtAbscissa(View.feet[i].zone.labels, ChartX(ch[i], me->pos())));
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Seven zones --------------------------------------------------------------------------------

TfmAnaZone7::TfmAnaZone7(TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Measurement(measurement), View(measurement.Zones().seven) {
    setObjectName(QStringLiteral("fmAnaZone7"));
    // Settings count the zones from 1 and the array from 0. A stored colour of 0 leaves the colour
    // already in CL_ZONES, so that value cannot be used to choose a zone's colour.
    for (int z = 0; z < 7; ++z)
        if (const TColor c = TColor(*prefs::Colour(QStringLiteral("Zone") + QString::number(z + 1))); c != 0)
            CL_ZONES[std::size_t(z)] = ColorToQColor(c);
    auto* grid = new QGridLayout(this);
    // The captions are in the order of View.coef, because AfficheCourbe fills the labels by index.
    // Changing the order here would put values under the wrong caption.
    static const char* const names[4] = {"1/2", "3/4", "1/3", "2/4"};
    for (int f = 0; f < 2; ++f) {
        img[std::size_t(f)] = NewImage(this, f);
        img[std::size_t(f)]->installEventFilter(this);
        grid->addWidget(img[std::size_t(f)], f, 0);
        ch[std::size_t(f)] = NewChart(this);
        ch[std::size_t(f)]->installEventFilter(this);
        grid->addWidget(ch[std::size_t(f)], f, 1);
        P_Charge[std::size_t(f)] = new QWidget(this);
        auto* v = new QVBoxLayout(P_Charge[std::size_t(f)]);
        v->addWidget(new QLabel(tr("Coef charge :"), P_Charge[std::size_t(f)]));
        for (int k = 0; k < 4; ++k) {
            auto* h = new QHBoxLayout;
            h->addWidget(new QLabel(QString::fromLatin1(names[k]), P_Charge[std::size_t(f)]));
            eCoef[std::size_t(f)][std::size_t(k)] = new QLabel(P_Charge[std::size_t(f)]);
            eCoef[std::size_t(f)][std::size_t(k)]->setFrameShape(QFrame::StyledPanel);
            h->addWidget(eCoef[std::size_t(f)][std::size_t(k)]);
            v->addLayout(h);
        }
        grid->addWidget(P_Charge[std::size_t(f)], f, 2);
        P_Charge[std::size_t(f)]->setVisible(false);
    }
    grid->setColumnStretch(1, 1);
}

void TfmAnaZone7::InitZone7(const QString& key) {
    CurID = key;
    ctx_ = TZoneContext::Current(Measurement);
    // Both feet start one past their last image: with 40 images on the left, the number is 41.
    View.curImg = {FootCount(Measurement, tfLeft) + 1, FootCount(Measurement, tfRight) + 1};
    SetNbZonesActives();
}

// Lays out the zones for NbZonesActives, computes them and draws everything. Points moved by hand
// are given up, and clearing pointsMoved_ lets a later resize lay the zones out again.
void TfmAnaZone7::SetNbZonesActives() {
    pointsMoved_ = false;
    // Set before the zones are laid out, because the zone points are in pixels of these pictures.
    View.picture = {img[0]->size(), img[1]->size()};
    View.colours = CL_ZONES;
    View.kind = CurveKind;
    if (Measurement.Dynamic()) {
        Zone7SetZones(View, CurID, *Measurement.Dynamic(), ctx_, NbZonesActives);
    } else {
        // Without an acquisition there are no values to compute; the page still gets default lines
        // of the right number, and the charge coefficients are shown with four zones only.
        View.nbZones = NbZonesActives;
        View.coefVisible = NbZonesActives == 4;
        for (TFoot f : kFeet) {
            const std::size_t i = std::size_t(FootIndex(f));
            View.geometry[i] = DefaultZone7(img[i]->width(), img[i]->height(), f, NbZonesActives);
        }
    }
    for (QWidget* p : P_Charge)
        p->setVisible(View.coefVisible);
    AfficheCourbe();
}

// Computes one foot again from its present lines. It draws nothing, so MovePoint calls
// AfficheCourbe afterwards.
void TfmAnaZone7::CalculZones(TFoot foot) {
    if (!Measurement.Dynamic()) return;
    const std::size_t i = std::size_t(FootIndex(foot));
    View.picture[i] = img[i]->size();
    Zone7ComputeFoot(View, *Measurement.Dynamic(), foot);
}

void TfmAnaZone7::AfficheCourbe() {
    // The kind and the colours are taken over at each drawing. The host can therefore set
    // CurveKind and call this method without computing the zones again.
    View.kind = CurveKind;
    View.colours = CL_ZONES;
    Zone7Curves(View, CL_ZONES, ctx_.images);
    for (TFoot f : kFeet) {
        const std::size_t i = std::size_t(FootIndex(f));
        Show(ch[i], WithCursor(View.curves[i], View.feet[i].labels, View.curImg[0]));
        for (std::size_t k = 0; k < 4; ++k)
            eCoef[i][k]->setText(View.coef[i][k]);
        ImagePaint(f);
    }
}

QImage TfmAnaZone7::FootPicture(TFoot foot) const {
    if (!Measurement.Dynamic()) return {};
    return Zone7FootPicture(View, *Measurement.Dynamic(), foot, globalDrawMode);
}

void TfmAnaZone7::ImagePaint(TFoot foot) {
    if (!Measurement.Dynamic()) return;
    const std::size_t i = std::size_t(FootIndex(foot));
    img[i]->Picture = FootPicture(foot);
    img[i]->Annot = QImage();
    img[i]->update();
}

// Moves one point of a foot's zone lines, then computes and draws again. When MoveControl refuses
// the position it returns false before the lines are updated, and the last accepted lines stay.
bool TfmAnaZone7::MovePoint(TFoot foot, int id, QPoint p, bool release) {
    const std::size_t i = std::size_t(FootIndex(foot));
    if (!MoveControl(View.geometry[i], id, p)) return false;
    // On release the point goes to the sensor grid. A picture 200 pixels wide over 40 sensors has
    // 5 pixels per sensor, so x = 83 gives 16.6, rounded to 17, and becomes 85. A positive count
    // also guarantees that there is an acquisition and a first sample to read the sensor numbers
    // from.
    if (release && FootCount(Measurement, foot) > 0) {
        const TSample& s = FootList(*Measurement.Dynamic(), foot)[0];
        const double wc = double(img[i]->width()) / std::max<int>(s.NbrCptX, 1),
                     hc = double(img[i]->height()) / std::max<int>(s.NbrCptY, 1);
        p = QPoint(int(std::nearbyint(p.x() / wc) * wc), int(std::nearbyint(p.y() / hc) * hc));
    }
    UpdateMobilPoints(View.geometry[i], id, p);
    // From now on a resize scales the lines instead of replacing them with the default ones.
    pointsMoved_ = true;
    CalculZones(foot);
    AfficheCourbe();
    return true;
}

void TfmAnaZone7::SetCurrentImage(int n) {
    for (TFoot f : kFeet)
        View.curImg[std::size_t(FootIndex(f))] = std::clamp(n, 1, FootCount(Measurement, f) + 1);
    AfficheCourbe();
}

void TfmAnaZone7::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Two pictures stand one above the other, with 150 pixels left for the rest: a page 750 high
    // gives pictures of 300.
    const int a = std::max(kSmallestPicture, (height() - 150) / 2);
    // The old sizes must be read before SetPictureSide changes them, since the lines are scaled by
    // the ratio of new to old.
    const std::array<QSize, 2> before = {img[0]->size(), img[1]->size()};
    SetPictureSide(this, img, a);
    // The default zones (the page's first showing included, computed before the page was laid
    // out) are laid out again on the pictures' new size.
    if (!pointsMoved_ && !CurID.isEmpty() && Measurement.Dynamic() &&
        (img[0]->size() != View.picture[0] || img[1]->size() != View.picture[1])) {
        // This records the new picture sizes and paints everything, so the scaling below must not
        // follow; it would stretch lines that already fit.
        SetNbZonesActives();
        return;
    }
    for (TFoot f : kFeet) {
        const std::size_t i = std::size_t(FootIndex(f));
        const QSize now = img[i]->size();
        View.picture[i] = now;
        const QSize was = before[i];
        // Nothing to scale when the size is the same, and an empty old size would divide by zero.
        if (was == now || was.isEmpty()) continue;
        // The zone lines are in picture pixels: they follow the picture to its new size, and
        // the picture is painted again at that size (not stretched from the old one).
        zones::TZone7Geometry& g = View.geometry[i];
        // Each direction has its own ratio: a point at x = 50 in a picture 200 wide moves to 75
        // when the picture becomes 300 wide.
        const auto scaled = [&](QPoint p) {
            return QPoint(int(std::nearbyint(double(p.x()) * now.width() / was.width())),
                          int(std::nearbyint(double(p.y()) * now.height() / was.height())));
        };
        g.frame = QRect(scaled(g.frame.topLeft()), scaled(g.frame.bottomRight()));
        // The dots not in use with the present number of zones are scaled too, so that the whole
        // geometry stays in one pixel scale.
        for (QPoint& d : g.dots)
            d = scaled(d);
        if (!CurID.isEmpty()) ImagePaint(f);
    }
}

bool TfmAnaZone7::eventFilter(QObject* watched, QEvent* event) {
    const auto* me = dynamic_cast<QMouseEvent*>(event);
    if (!me || !Measurement.Dynamic() || CurID.isEmpty()) return QWidget::eventFilter(watched, event);
    for (TFoot f : kFeet) {
        const std::size_t i = std::size_t(FootIndex(f));
        if (watched == img[i]) {
            const QPoint p = me->position().toPoint();
            if (event->type() == QEvent::MouseMove && !(me->buttons() & Qt::LeftButton)) {
                // The point under the mouse is looked for only while the left button is up, within
                // 4 pixels each way. Points are numbered 1 to 5 and 0 means none. During a drag
                // the choice stays as it was, so a quick movement cannot lose the point or pass to
                // another.
                idDot_[i] = 0;
                for (int d = 1; d <= 5 && idDot_[i] == 0; ++d) {
                    const QPoint q = View.geometry[i].dots[std::size_t(d)];
                    if (View.geometry[i].active[std::size_t(d)] && std::abs(q.x() - p.x()) <= 4 &&
                        std::abs(q.y() - p.y()) <= 4)
                        idDot_[i] = d;
                }
                img[i]->setCursor(idDot_[i] ? Qt::PointingHandCursor : Qt::ArrowCursor);
            } else if (event->type() == QEvent::MouseMove && idDot_[i]) {
                // While dragging, the zones are computed at each move and the point follows the
                // mouse freely; only the release puts it on the sensor grid.
                MovePoint(f, idDot_[i], p, false);
            } else if (event->type() == QEvent::MouseButtonRelease && idDot_[i]) {
                MovePoint(f, idDot_[i], p, true);
            }
            return false;
        }
        if (watched == ch[i]) {
            if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) btDown_ = true;
            if (event->type() == QEvent::MouseButtonRelease) btDown_ = false;
            if (btDown_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove))
                SetCurrentImage(ImageAtAbscissa(View.feet[i].labels, ChartX(ch[i], me->pos())));
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Ten zones ----------------------------------------------------------------------------------

TfmAnaZone10::TfmAnaZone10(TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Measurement(measurement), View(measurement.Zones().ten), Error(View.error) {
    setObjectName(QStringLiteral("fmAnaZone10"));
    auto* grid = new QGridLayout(this);
    auto* options = new QGroupBox(this);
    auto* oh = new QHBoxLayout(options);
    cbCapteur = new QCheckBox(tr("Capteurs"), options);
    cbAxe = new QCheckBox(tr("Axes "), options);
    cbMax = new QCheckBox(tr("Max / Zone"), options);
    cbLog = new QCheckBox(tr("Echelle log"), options);
    for (QCheckBox* c : {cbCapteur, cbAxe, cbMax, cbLog})
        oh->addWidget(c);
    rgType = new QComboBox(this);
    rgType->addItems({Zone10KindText(0), Zone10KindText(1), Zone10KindText(2)});
    grid->addWidget(options, 0, 0);
    grid->addWidget(rgType, 0, 1);
    lError = new QLabel(this);
    lError->setStyleSheet(QStringLiteral("color: red"));
    grid->addWidget(lError, 1, 0, 1, 2);
    for (int f = 0; f < 2; ++f) {
        img[std::size_t(f)] = NewImage(this, f);
        img[std::size_t(f)]->installEventFilter(this);
        grid->addWidget(img[std::size_t(f)], 2 + f, 0);
        ch[std::size_t(f)] = NewChart(this);
        grid->addWidget(ch[std::size_t(f)], 2 + f, 1);
    }
    grid->setColumnStretch(1, 1);
    // The check boxes as stored, then "Capteurs" always on.
    if (!IniFileName.isEmpty()) {
        const TIniFile ini(ExePath + IniFileName);
        cbAxe->setChecked(datasettings::Max9Axe.ReadValue(ini));
        cbMax->setChecked(datasettings::Max9MaxZone.ReadValue(ini));
    }
    cbCapteur->setChecked(true);
    // The logarithmic scale belongs to the third kind of curve, so the box stays disabled until
    // the combo box selects index 2.
    cbLog->setEnabled(false);
    // Connects a box to its settings entry. The clicked signal is used because setChecked does not
    // emit it, so setting a box from code writes nothing. The entry is held by reference and must
    // outlive the page.
    const auto optionClick = [this](QCheckBox* box, const TSetting<bool>& entry) {
        connect(box, &QCheckBox::clicked, this, [this, box, &entry] {
            if (isVisible() && !IniFileName.isEmpty()) {
                try {
                    TIniFile ini(ExePath + IniFileName);
                    entry.WriteValue(ini, box->isChecked());
                } catch (const std::exception&) {
                    // The option applies to this run; the settings file stays as it was.
                }
            }
            // All three options are read again whatever happened to the settings file, and the
            // pictures are drawn with them.
            Options = {cbCapteur->isChecked(), cbAxe->isChecked(), cbMax->isChecked()};
            for (TFoot f : kFeet)
                ImagePaint(f);
        });
    };
    optionClick(cbCapteur, datasettings::Max9Sensor);
    optionClick(cbAxe, datasettings::Max9Axe);
    optionClick(cbMax, datasettings::Max9MaxZone);
    Options = {cbCapteur->isChecked(), cbAxe->isChecked(), cbMax->isChecked()};
    connect(rgType, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The kind is stored before the log box is cleared. Clearing a checked box emits toggled,
        // whose slot draws the curves itself and must already find the new kind. An index of -1,
        // given by a combo box without a selection, counts as kind 0.
        View.curVisu = std::max(i, 0);
        cbLog->setEnabled(i == 2);
        if (i != 2) cbLog->setChecked(false);
        populateCurves();
    });
    connect(cbLog, &QCheckBox::toggled, this, [this](bool on) {
        View.logScale = on;
        populateCurves();
    });
}

QString TfmAnaZone10::ResultsFile() {
    return Zone10ResultsFile();
}

bool TfmAnaZone10::SaveResults() {
    return Zone10SaveResults(View);
}

void TfmAnaZone10::InitZone10(const QString& key, bool printing) {
    if (!printing) CurId = key;
    ctx_ = TZoneContext::Current(Measurement);
    // Emptied before the calculation so that a message about the previous measurement cannot be
    // shown for this one. The label follows after Zone10Init.
    Error.clear();
    // What the user chose on this screen goes with the values it shows.
    View.options = Options;
    View.drawMode = localDrawMode;
    View.curVisu = std::max(rgType->currentIndex(), 0);
    View.logScale = cbLog->isChecked();
    if (!Measurement.Dynamic()) return;
    Zone10Init(View, key, *Measurement.Dynamic(), ctx_);
    lError->setText(Error);
    lError->setVisible(!Error.isEmpty());
    populateCurves();
    // From here on mouse and resize events are acted upon; before, there is no computed result to
    // draw or to move points in.
    initialized = true;
    for (TFoot f : kFeet)
        ImagePaint(f);
}

void TfmAnaZone10::populateCurves() {
    if (!Measurement.Dynamic()) return;
    Zone10Curves(View, FootCount(Measurement, tfLeft), FootCount(Measurement, tfRight), ctx_.images,
                 Measurement.Dynamic()->Freq);
    for (std::size_t i = 0; i < 2; ++i)
        Show(ch[i], View.curves[i]);
}

// Sets the drawing mode of this page and the global one. The two, seven and twelve-zone pages read
// the global mode and take the change at their next paint.
void TfmAnaZone10::manageButton(int drawMode) {
    localDrawMode = TDrawModes(drawMode);
    View.drawMode = localDrawMode;
    globalDrawMode = localDrawMode;
    for (TFoot f : kFeet)
        ImagePaint(f);
}

void TfmAnaZone10::ImagePaint(TFoot foot) {
    if (!Measurement.Dynamic()) return;
    const std::size_t i = std::size_t(FootIndex(foot));
    TAnaImage* im = img[i];
    // The options and the mode are copied into the View before each drawing, because
    // Zone10FootPicture receives them through it.
    View.options = Options;
    View.drawMode = localDrawMode;
    im->Picture = Zone10FootPicture(View, *Measurement.Dynamic(), foot, im->size(), false);
    im->Annot = QImage();
    im->update();
}

// Moves one of a foot's three points, stores it with the results, saves them and paints the foot.
// The points are held in sensor units, while the mouse position comes in pixels.
void TfmAnaZone10::MovePoint(TFoot foot, int i, QPoint pixels) {
    const std::size_t f = std::size_t(FootIndex(foot));
    // Refuses an index outside 0 to 2, and a foot without columns, whose scale below would be a
    // division by zero.
    if (i < 0 || i > 2 || View.feet[f].cols <= 0) return;
    const double r = double(img[f]->width()) / View.feet[f].cols,
                 rv = double(img[f]->height()) / View.feet[f].rows;
    // The column is cut off and the row is rounded. At 5 pixels per sensor both ways, the pixel
    // (83, 83) is 16.6 sensors each way and becomes column 16, row 17.
    QPoint s(int(pixels.x() / r), int(std::nearbyint(pixels.y() / rv)));
    // The mouse can be released outside the picture, so the point is brought back to the first or
    // last sensor.
    s.setX(std::clamp(s.x(), 0, View.feet[f].cols - 1));
    s.setY(std::clamp(s.y(), 0, View.feet[f].rows - 1));
    if (i == 0) s.setX(View.mobil[f][0].x()); // the front line moves only up and down
    View.mobil[f][std::size_t(i)] = s;
    // The point has to be in View.results before SaveResults runs, or the old position would be
    // saved.
    SaveMobilPoints(View.results, foot, View.mobil[f]);
    SaveResults();
    ImagePaint(foot);
}

void TfmAnaZone10::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The points are in sensor units, so they need no scaling here, unlike the pixel lines of the
    // seven-zone page; painting at the new size is enough.
    SetPictureSide(this, img, std::max(kSmallestPicture, (height() - 150) / 2));
    if (initialized)
        for (TFoot f : kFeet)
            ImagePaint(f);
}

bool TfmAnaZone10::eventFilter(QObject* watched, QEvent* event) {
    const auto* me = dynamic_cast<QMouseEvent*>(event);
    if (!me || !initialized) return QWidget::eventFilter(watched, event);
    for (TFoot f : kFeet) {
        const std::size_t i = std::size_t(FootIndex(f));
        // The scales below divide by the number of columns, so a foot without any is passed over.
        if (watched != img[i] || View.feet[i].cols <= 0) continue;
        const QPoint p = me->position().toPoint();
        const double a = double(img[i]->width()) / View.feet[i].cols,
                     b = double(img[i]->height()) / View.feet[i].rows;
        if (event->type() == QEvent::MouseMove && !lock_[i]) {
            // The search for a point runs while none is held, 10 pixels each way, after turning
            // its sensor position into pixels. The first match wins, and -1 means none. Holding a
            // point freezes the choice until the release.
            idDot_[i] = -1;
            for (int d = 0; d < 3 && idDot_[i] < 0; ++d) {
                const QPoint q = View.mobil[i][std::size_t(d)];
                if (std::abs(q.x() * a - p.x()) <= 10 && std::abs(q.y() * b - p.y()) <= 10) idDot_[i] = d;
            }
            img[i]->setCursor(idDot_[i] >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton &&
                   idDot_[i] >= 0) {
            lock_[i] = true;
        } else if (event->type() == QEvent::MouseButtonRelease && lock_[i]) {
            lock_[i] = false;
            // The point moves at the release only; nothing is drawn or saved during the drag.
            MovePoint(f, idDot_[i], p);
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Twelve zones -------------------------------------------------------------------------------

TfmAnaZone12::TfmAnaZone12(TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Measurement(measurement), View(measurement.Zones().twelve) {
    setObjectName(QStringLiteral("fmAnaZone12"));
    auto* grid = new QGridLayout(this);
    imgProtoc = NewImage(this, 0);
    imgProtoc->installEventFilter(this);
    grid->addWidget(imgProtoc, 0, 0);
    pbChiffre = new QLabel(this);
    pbChiffre->setFixedSize(90, 120);
    pbChiffre->installEventFilter(this);
    grid->addWidget(pbChiffre, 0, 1, Qt::AlignTop);
    // Row 0 is the heading and rows 1 to 12 are the zones, which is why the coloured cells of the
    // first column begin at row 1.
    ResGrid = new QTableWidget(13, 5, this);
    ResGrid->horizontalHeader()->setVisible(false);
    ResGrid->verticalHeader()->setVisible(false);
    ResGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (c == 0 && r > 0) {
                item->setBackground(Zone12Colour(r));
                item->setForeground(Qt::white);
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            ResGrid->setItem(r, c, item);
        }
    ResGrid->resizeRowsToContents();
    grid->addWidget(ResGrid, 1, 0, 1, 2);
    auto* charts = new QVBoxLayout;
    chForce = NewChart(this);
    chSurface = NewChart(this);
    chPMax = NewChart(this);
    chPmoy = NewChart(this);
    for (QChartView* v : {chForce, chSurface, chPMax, chPmoy}) {
        v->installEventFilter(this);
        charts->addWidget(v);
    }
    grid->addLayout(charts, 0, 2, 2, 1);
    grid->setColumnStretch(2, 1);
    // Filled from an empty result, so that the table has its texts and its column widths before a
    // measurement is shown.
    View.grid = Zone12Grid({}, 1, 0);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 5; ++c)
            ResGrid->item(r, c)->setText(View.grid[std::size_t(r)][std::size_t(c)]);
    FitGrid();
}

// Computes the twelve zones of one foot and shows them. The event tells the calculation what
// caused it: a measurement or foot chosen, an axis end moved or a band moved. The page shows a
// single foot at a time, so changing foot comes through here too.
void TfmAnaZone12::InitZone12(const QString& key, TZone12Event ev, TFoot foot) {
    CurId = key;
    ctx_ = TZoneContext::Current(Measurement);
    View.foot = foot;
    const TAcqDynamique* acq = Measurement.Dynamic();
    // The foot is already recorded at this point. Without an acquisition, left samples or a
    // maximum picture for the foot, the page leaves its display as it is.
    if (!acq || acq->SampleLeft.Count() == 0 || !FootMax(*acq, foot)) return;
    View.picture = imgProtoc->size();
    Zone12Init(View, key, *acq, ctx_, ev, foot);
    UpdateGrid();
    showCharts();
    ImagePaint();
}

void TfmAnaZone12::showCharts() {
    // The curves and the number map both use the View.shown flags, so they are renewed together
    // and a zone switched off changes in both.
    Zone12Curves(View);
    QChartView* views[4] = {chForce, chSurface, chPMax, chPmoy};
    for (std::size_t k = 0; k < 4; ++k)
        Show(views[k], WithCursor(View.curves[k], View.result.labels, View.curImg));
    pbChiffre->setPixmap(QPixmap::fromImage(Zone12NumberMap(pbChiffre->size(), View.foot, View.shown)));
}

void TfmAnaZone12::UpdateGrid() {
    Zone12UpdateGrid(View, FootCount(Measurement, View.foot));
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 5; ++c)
            ResGrid->item(r, c)->setText(View.grid[std::size_t(r)][std::size_t(c)]);
    FitGrid();
}

void TfmAnaZone12::FitGrid() {
    // Columns of one width, that of the widest text, sharing what room the table has.
    ResGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Fitting to the contents has no effect on columns in Stretch mode, so the mode is changed
    // before this call and set back at the end.
    ResGrid->resizeColumnsToContents();
    int widest = 0;
    for (int c = 0; c < ResGrid->columnCount(); ++c)
        widest = std::max(widest, ResGrid->columnWidth(c));
    // With five columns and a widest one of 70 pixels, the table may not get narrower than 350
    // plus its two frame edges. Stretching equal columns then never makes one too narrow for its
    // text.
    ResGrid->setMinimumWidth(ResGrid->columnCount() * widest + 2 * ResGrid->frameWidth());
    ResGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void TfmAnaZone12::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // (after the table itself took the new font)
    if (event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(
            this, [this] { FitGrid(); }, Qt::QueuedConnection);
}

void TfmAnaZone12::ImagePaint() {
    if (!Measurement.Dynamic()) return;
    View.picture = imgProtoc->size();
    imgProtoc->Picture = Zone12Picture(View, *Measurement.Dynamic(), globalDrawMode);
    imgProtoc->Annot = QImage();
    imgProtoc->update();
}

void TfmAnaZone12::ToggleZone(int zone) {
    // Zones are numbered from 1 and the flags from 0; a number outside 1 to 12 is ignored.
    if (zone < 1 || zone > 12) return;
    View.shown[std::size_t(zone - 1)] = !View.shown[std::size_t(zone - 1)];
    showCharts();
}

void TfmAnaZone12::SetCurrentImage(int n) {
    // One past the last image is allowed. The grid, the charts and the picture are then all
    // renewed for the new number.
    View.curImg = std::clamp(n, 1, FootCount(Measurement, View.foot) + 1);
    UpdateGrid();
    showCharts();
    ImagePaint();
}

// Puts one end of axis 1 or 2 on a sensor and computes the zones again. The end 1 is the first
// one; any other value means the second.
void TfmAnaZone12::MoveAxisEnd(int axis, int end, QPoint sensor) {
    if (axis < 1 || axis > 2) return;
    auto& x = View.axes.cc[std::size_t(axis)];
    (end == 1 ? x.x1 : x.x2) = sensor.x();
    (end == 1 ? x.y1 : x.y2) = sensor.y();
    InitZone12(CurId, changeTangente, View.foot);
}

void TfmAnaZone12::MoveBand(int axis, int row) {
    if (axis != 4 && axis != 5) return;
    auto& x = View.axes.cc[std::size_t(axis)];
    // Both ends get the same row, which keeps the band line horizontal.
    x.y1 = x.y2 = row;
    InitZone12(CurId, changeHorizon, View.foot);
}

void TfmAnaZone12::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A page 800 high gives a picture of 460. The axes are in sensor units, so painting again is
    // enough after a resize.
    SetPictureSide(this, std::array<TAnaImage*, 1>{imgProtoc}, std::max(100, height() - 340));
    if (!CurId.isEmpty()) ImagePaint();
}

bool TfmAnaZone12::eventFilter(QObject* watched, QEvent* event) {
    const auto* me = dynamic_cast<QMouseEvent*>(event);
    if (!me || !Measurement.Dynamic() || CurId.isEmpty()) return QWidget::eventFilter(watched, event);
    const TSample* max = FootMax(*Measurement.Dynamic(), View.foot);
    if (watched == pbChiffre && event->type() == QEvent::MouseButtonRelease) {
        const QPoint p = me->position().toPoint();
        // The number map has three columns and four rows; at 90 x 120 pixels a cell is 30 x 30.
        // Bands are counted from the bottom, and the columns are reversed for the right foot. A
        // click at (70, 10) is column 3 of band 4, which is zone 3 * 3 + 3 = 12 on the left foot;
        // on the right foot the column becomes 1 and the zone 10.
        const int w = std::max(pbChiffre->width() / 3, 1), h = std::max(pbChiffre->height() / 4, 1);
        int col = std::clamp(p.x() / w, 0, 2) + 1;
        if (View.foot == tfRight) col = 4 - col;
        const int band = 4 - std::clamp(p.y() / h, 0, 3);
        ToggleZone((band - 1) * 3 + col);
        return false;
    }
    if (watched == imgProtoc && max && max->NbrCptX > 0 && max->NbrCptY > 0) {
        const double tx = double(imgProtoc->width()) / max->NbrCptX,
                     ty = double(imgProtoc->height()) / max->NbrCptY;
        const QPoint p = me->position().toPoint();
        // Mouse pixels become sensor units here: with 400 pixels over 50 sensors, x = 83 falls on
        // sensor 10.
        const QPoint sensor(int(p.x() / tx), int(p.y() / ty));
        if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            // The ends of axes 1 and 2 are tried before bands 4 and 5, so an end lying on a band
            // can still be taken. The reach is 6 pixels. For an axis, dragKind_ is 1 or 2 for the
            // end held; dragAxis_ at 0 means that nothing is held.
            dragAxis_ = 0;
            for (int a = 1; a <= 2 && !dragAxis_; ++a) {
                const auto& x = View.axes.cc[std::size_t(a)];
                if (std::abs(x.x1 * tx - p.x()) <= 6 && std::abs(x.y1 * ty - p.y()) <= 6)
                    dragAxis_ = a, dragKind_ = 1;
                else if (std::abs(x.x2 * tx - p.x()) <= 6 && std::abs(x.y2 * ty - p.y()) <= 6)
                    dragAxis_ = a, dragKind_ = 2;
            }
            // A band is taken anywhere along its row, so only the vertical distance counts.
            for (int a = 4; a <= 5 && !dragAxis_; ++a)
                if (std::abs(View.axes.cc[std::size_t(a)].y1 * ty - p.y()) <= 6) dragAxis_ = a, dragKind_ = 0;
        } else if (event->type() == QEvent::MouseButtonRelease && dragAxis_) {
            // The calculation runs once, at the release, and the drag state is cleared before it.
            const int a = dragAxis_;
            dragAxis_ = 0;
            if (a <= 2)
                MoveAxisEnd(a, dragKind_, sensor);
            else
                MoveBand(a, sensor.y());
        }
        return false;
    }
    for (QChartView* v : {chForce, chSurface, chPMax, chPmoy})
        if (watched == v) {
            if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) btDown_ = true;
            if (event->type() == QEvent::MouseButtonRelease) btDown_ = false;
            if (btDown_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove))
                SetCurrentImage(ImageAtAbscissa(View.result.labels, ChartX(v, me->pos())));
            return false;
        }
    return QWidget::eventFilter(watched, event);
}

// --- Host ---------------------------------------------------------------------------------------

TfmAnaZone::TfmAnaZone(TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Measurement(measurement) {
    setObjectName(QStringLiteral("fmAnaZone"));
    fmAnaZone = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("TB_Analyse"));
    bar->setFixedHeight(73);
    auto* h = new QHBoxLayout(bar);
    // Makes a button of the bar and adds it to the row, so the order of the calls is the order on
    // the screen.
    const auto button = [&](const QString& text, const QString& hint, bool checkable) {
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setToolTip(hint);
        b->setAccessibleName(hint); // "2" or "12" alone says nothing to a screen reader
        b->setCheckable(checkable);
        h->addWidget(b);
        return b;
    };
    auto* group = new QButtonGroup(this);
    B_2zones = button(QStringLiteral("2"), tr("Analyse 2 zones"), true);
    B_7zones = button(QStringLiteral("7"), tr("Analyse 7 zones"), true);
    B_10zones = button(QStringLiteral("10"), tr("Analyse 10 zones"), true);
    B_12zones = button(QStringLiteral("12"), tr("Analyse 12 zones"), true);
    // The tags count up in the order of the list and must agree with the button array of
    // ZoneButtonClick. The lambda holds its own copy of the tag, so the increment after it does
    // not change the page it opens.
    int tag = 0;
    for (QToolButton* b : {B_2zones, B_7zones, B_10zones, B_12zones}) {
        group->addButton(b, tag);
        connect(b, &QToolButton::clicked, this, [this, tag] { ZoneButtonClick(tag); });
        ++tag;
    }
    B_2zones->setChecked(true);
    B_Print = button(tr("Imprimer"), tr("Imprimer"), false);
    connect(B_Print, &QToolButton::clicked, this, &TfmAnaZone::B_PrintClick);
    B_Print->setEnabled(false);
    B_Export = button(QStringLiteral("Excel"), tr("Exporter les séries dans Excel"), false);
    B_Export->setEnabled(false);
    connect(B_Export, &QToolButton::clicked, this, [this] {
        if (ExportXL) ExportXL();
    });
    auto* feet = new QButtonGroup(this);
    B_LeftFoot = button(QStringLiteral("G"), tr("Pied gauche"), true);
    B_RightFoot = button(QStringLiteral("D"), tr("Pied droit"), true);
    feet->addButton(B_LeftFoot);
    feet->addButton(B_RightFoot);
    B_LeftFoot->setChecked(true);
    for (QToolButton* b : {B_LeftFoot, B_RightFoot})
        connect(b, &QToolButton::clicked, this, [this] {
            // The same key is computed again for the other foot. Zone12 is read at the click, when
            // it exists, not here, where it is still to be created.
            Zone12->InitZone12(Zone12->CurId, changeMesure, B_LeftFoot->isChecked() ? tfLeft : tfRight);
        });
    tbVisu = new QWidget(bar);
    auto* vh = new QHBoxLayout(tbVisu);
    vh->setContentsMargins(0, 0, 0, 0);
    B_Visu = new QToolButton(tbVisu);
    B_Visu->setText(tr("Visualisation"));
    B_Visu->setToolTip(tr("Visualisation"));
    B_Visu->setPopupMode(QToolButton::InstantPopup);
    PopVisu = new QMenu(B_Visu);
    const std::pair<const char*, int> items[4] = {
        {QT_TRANSLATE_NOOP("TfmAnaZone", "Normal"), DrawModeNormal},
        {QT_TRANSLATE_NOOP("TfmAnaZone", "Isopression"), DrawModeISO},
        {QT_TRANSLATE_NOOP("TfmAnaZone", "Durée de contact"), DrawModeTime},
        {QT_TRANSLATE_NOOP("TfmAnaZone", "Durée x Pression"), DrawModeLoad}};
    for (const auto& [text, mode] : items) {
        QAction* a = PopVisu->addAction(tr(text));
        // A structured binding cannot be captured by a lambda before C++20, so the mode goes
        // through a plain variable.
        const int m = mode;
        connect(a, &QAction::triggered, this, [this, m] { Zone10->manageButton(m); });
    }
    B_Visu->setMenu(PopVisu);
    vh->addWidget(B_Visu);
    h->addWidget(tbVisu);
    gbGraph = new QGroupBox(tr("Graphes"), bar);
    auto* gh = new QHBoxLayout(gbGraph);
    cbGraph = new QComboBox(gbGraph);
    cbGraph->addItems({Zone7KindText(0), Zone7KindText(1), Zone7KindText(2), Zone7KindText(3)});
    gh->addWidget(cbGraph);
    h->addWidget(gbGraph);
    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The kind is kept for the page in any case and drawn at once only when the seven-zone
        // page is the one in front.
        Zone7->CurveKind = std::max(i, 0);
        if (QuelZone == C_ANA_7) Zone7->AfficheCourbe();
    });
    gbZones = new QGroupBox(tr("Nb de zones"), bar);
    auto* zh = new QHBoxLayout(gbZones);
    rbNbZones = new QRadioButton(QStringLiteral("4"), gbZones);
    rb5 = new QRadioButton(QStringLiteral("5"), gbZones);
    rb7 = new QRadioButton(QStringLiteral("7"), gbZones);
    rb7->setChecked(true);
    const std::pair<QRadioButton*, int> counts[3] = {{rbNbZones, 4}, {rb5, 5}, {rb7, 7}};
    for (const auto& [rb, n] : counts) {
        zh->addWidget(rb);
        const int count = n;
        connect(rb, &QRadioButton::clicked, this, [this, count] {
            // Set first, because SetNbZonesActives reads it. A click lays the zones out anew,
            // which gives up points moved by hand.
            Zone7->NbZonesActives = count;
            Zone7->SetNbZonesActives();
        });
    }
    h->addWidget(gbZones);
    h->addStretch(1);
    layout->addWidget(bar);
    Stack = new QStackedWidget(this);
    layout->addWidget(Stack, 1);
    Zone2 = new TfmAnaZone2(measurement, Stack);
    Zone7 = new TfmAnaZone7(measurement, Stack);
    Zone10 = new TfmAnaZone10(measurement, Stack);
    Zone12 = new TfmAnaZone12(measurement, Stack);
    for (QWidget* w : std::initializer_list<QWidget*>{Zone2, Zone7, Zone10, Zone12})
        Stack->addWidget(w);
    fmAnaZone2 = Zone2;
    fmAnaZone7 = Zone7;
    fmAnaZone10 = Zone10;
    fmAnaZone12 = Zone12;
    // The lambda captures nothing: destroyed is emitted when the TfmAnaZone part of the object is
    // already gone, so its members can no longer be read.
    connect(this, &QObject::destroyed, [] {
        fmAnaZone = nullptr;
        fmAnaZone2 = nullptr;
        fmAnaZone7 = nullptr;
        fmAnaZone10 = nullptr;
        fmAnaZone12 = nullptr;
    });
    // Has to come last, since it uses the buttons, the stack and the pages made above.
    ZoneButtonClick(C_ANA_2);
}

void TfmAnaZone::SetPrintAvailable(bool available) {
    // Printing needs both a measurement to print and a print function set in the ports.
    B_Print->setEnabled(available && AnalysesPorts.PrintZone);
}

// Opens a page, from its button or from code. A tag outside 0 to 3 is brought to the nearest one.
// Checking the button does not emit clicked, so this does not call itself. The controls belonging
// to a single division are shown or hidden before InitZone changes the page.
void TfmAnaZone::ZoneButtonClick(int tag) {
    QuelZone = std::clamp(tag, 0, 3);
    const std::array<QToolButton*, 4> buttons{B_2zones, B_7zones, B_10zones, B_12zones};
    buttons[std::size_t(QuelZone)]->setChecked(true);
    tbVisu->setVisible(QuelZone == C_ANA_10);
    B_LeftFoot->setVisible(QuelZone == C_ANA_12);
    B_RightFoot->setVisible(QuelZone == C_ANA_12);
    B_Export->setVisible(QuelZone == C_ANA_10 || QuelZone == C_ANA_12);
    gbGraph->setVisible(QuelZone == C_ANA_7);
    gbZones->setVisible(QuelZone == C_ANA_7);
    InitZone();
}

void TfmAnaZone::InitZone() {
    const QString key = fmAnalyse ? fmAnalyse->LoadedKey.toString() : QString();
    // Both feet must have samples and the host must have a key. Otherwise the page is still
    // brought to the front, but is not started and cannot be printed.
    const bool loaded = Measurement.Dynamic() && Measurement.Dynamic()->SampleLeft.Count() > 0 &&
                        Measurement.Dynamic()->SampleRight.Count() > 0 && !key.isEmpty();
    switch (QuelZone) {
    case C_ANA_2:
        // The page is computed when its own key or the key in its View is another one. When both
        // agree it is left as it is, so coming back to it keeps the division and the image chosen;
        // the other pages follow the same rule.
        if (loaded && (key != Zone2->CurID || Zone2->View.key != key)) Zone2->InitZone2(key);
        Stack->setCurrentWidget(Zone2);
        break;
    case C_ANA_7:
        if (loaded && (key != Zone7->CurID || Zone7->View.key != key)) Zone7->InitZone7(key);
        Stack->setCurrentWidget(Zone7);
        break;
    case C_ANA_10:
        if (loaded && (key != Zone10->CurId || Zone10->View.key != key)) Zone10->InitZone10(key);
        Stack->setCurrentWidget(Zone10);
        break;
    default:
        if (loaded && (key != Zone12->CurId || Zone12->View.key != key))
            Zone12->InitZone12(key, changeMesure, B_LeftFoot->isChecked() ? tfLeft : tfRight);
        Stack->setCurrentWidget(Zone12);
        break;
    }
    SetPrintAvailable(loaded);
    // Exporting is offered with ten or twelve zones only, and needs a loaded measurement and an
    // export function.
    B_Export->setEnabled(loaded && ExportXL && (QuelZone == C_ANA_10 || QuelZone == C_ANA_12));
}

void TfmAnaZone::B_PrintClick() {
    if (!AnalysesPorts.PrintZone) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabled during the print so that a second click cannot start another one.
    B_Print->setEnabled(false);
    try {
        AnalysesPorts.PrintZone(QuelZone);
    } catch (...) {
        // Override cursors are stacked, so the one set above must be taken off on this path too.
        // The exception then goes on to the caller, with the button usable again.
        B_Print->setEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    B_Print->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Puts the zone screen into the host's page, which becomes its parent and so deletes it. The
// caller gets the pointer without having to delete it.
TfmAnaZone* DockZonePage(TfmAnalyse& host, TOpenMeasurement& measurement) {
    constexpr int kZonePage = 5;
    auto* zone = new TfmAnaZone(measurement, host.TS_ZONE);
    auto* layout = new QVBoxLayout(host.TS_ZONE);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(zone);
    host.pcAnalyse->setTabEnabled(kZonePage, true);
    // Opening the tab calls InitZone, which picks up a measurement loaded while another tab was in
    // front. With zone as the context object, the connection ends when the zone screen is deleted.
    QObject::connect(host.pcAnalyse, &QTabWidget::currentChanged, zone, [zone](int index) {
        if (index == kZonePage) zone->InitZone();
    });
    return zone;
}

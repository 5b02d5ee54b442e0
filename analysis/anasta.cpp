/*
 * Builds and runs the static measurement screen: foot type pictures, six charts, surface and
 * pressure labels, and the pressure picture with its split line. GereInfosAnaSta recomputes the
 * whole View from the measurement and refreshes the labels and charts, while MAJDonneesPression
 * recomputes only the quadrant part for the current split. Painting takes a separate path: Draw
 * and ImagePaint hand a painter for the static measurement to the base screen. Hovering a chart
 * part shades the matching area of the picture through ShInfo. Moving the image changes the sample
 * itself, so the results are rebuilt before anything is drawn again.
 */
#include "analysis/anasta.h"

#include "analysis/layoutparts.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QStackedBarSeries>

namespace {

QChartView* staticChartView(QWidget* parent, const QString& name) {
    auto* v = new QChartView(parent);
    v->setObjectName(name);
    v->setRenderHint(QPainter::Antialiasing);
    // Room for a title and a ring whose numbers can be read.
    const int line = v->fontMetrics().height();
    v->setMinimumSize(line * 10, line * 7);
    return v;
}

} // namespace

TShInfo::TShInfo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ShInfo"));
    // The shading lies over the picture, so mouse events must pass through it to the widgets
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TShInfo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A pattern brush paints only its crossing lines, so the pressure picture stays visible
    // between them.
    p.fillRect(rect(), QBrush(Color, Qt::DiagCrossPattern));
}

// --- Window -------------------------------------------------------------------------------------

TfmAnaSta::TfmAnaSta(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : TPictureScreen(host, measurement, parent) {
    setObjectName(QStringLiteral("fmAnaSta"));
    SetPageHelp(this, tBESSOU); // F1: the legend of the Bessou lines drawn here
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);

    P_Info = new QWidget(this);
    auto* info = new QVBoxLayout(P_Info);
    info->setContentsMargins(0, 0, 0, 0);
    auto* arch = new QWidget(P_Info);
    arch->setObjectName(QStringLiteral("P_Arch"));
    auto* archLayout = new QVBoxLayout(arch);
    lbl_Arch = new QLabel(arch);
    lbl_Arch->setObjectName(QStringLiteral("lbl_Arch"));
    ImgArch = new QLabel(arch);
    ImgArch->setObjectName(QStringLiteral("ImgArch"));
    P_Pieds = new QWidget(arch);
    auto* pieds = new QHBoxLayout(P_Pieds);
    const QString captions[3] = {tr("Plat"), tr("Creux"), tr("Normal")};
    for (int k = 0; k < 3; ++k) {
        auto* box = new QVBoxLayout;
        imPied[std::size_t(k)] = new QLabel(P_Pieds);
        imPied[std::size_t(k)]->setObjectName(QStringLiteral("imPied%1").arg(k));
        box->addWidget(imPied[std::size_t(k)]);
        box->addWidget(new QLabel(captions[k], P_Pieds));
        pieds->addLayout(box);
    }
    archLayout->addWidget(lbl_Arch);
    archLayout->addWidget(ImgArch);
    archLayout->addWidget(P_Pieds);
    info->addWidget(arch);
    auto* calculs = new QWidget(P_Info);
    calculs->setObjectName(QStringLiteral("P_Calculs"));
    auto* grid = new QGridLayout(calculs);
    grid->setContentsMargins(0, 0, 0, 0);
    chSurf = staticChartView(calculs, QStringLiteral("chSurf"));
    chThrust = staticChartView(calculs, QStringLiteral("chThrust"));
    chSurfGD = staticChartView(calculs, QStringLiteral("chSurfGD"));
    chThrustGD = staticChartView(calculs, QStringLiteral("chThrustGD"));
    chRepart = staticChartView(calculs, QStringLiteral("chRepart"));
    chPoids = staticChartView(calculs, QStringLiteral("chPoids"));
    grid->addWidget(chSurf, 0, 0);
    grid->addWidget(chThrust, 0, 1);
    grid->addWidget(chSurfGD, 1, 0);
    grid->addWidget(chThrustGD, 1, 1);
    grid->addWidget(chRepart, 2, 0);
    grid->addWidget(chPoids, 2, 1);
    info->addWidget(calculs, 1);
    // Stretch 0 here against 1 for the picture side: extra window width goes to the picture, not
    // to the charts.
    row->addWidget(P_Info, 0);

    auto* ana = new QWidget(this);
    ana->setObjectName(QStringLiteral("P_Ana"));
    auto* anaLayout = new QVBoxLayout(ana);
    anaLayout->setContentsMargins(0, 0, 0, 0);
    auto* labels = new QHBoxLayout;
    T_Surface = new QLabel(ana);
    T_PMax = new QLabel(ana);
    T_PMoy = new QLabel(ana);
    T_Surface->setObjectName(QStringLiteral("T_Surface"));
    T_PMax->setObjectName(QStringLiteral("T_PMax"));
    T_PMoy->setObjectName(QStringLiteral("T_PMoy"));
    labels->addWidget(T_Surface);
    labels->addWidget(T_PMax);
    labels->addWidget(T_PMoy);
    cbGaitLine = new QCheckBox(QStringLiteral("G"), ana);
    cbMaxLine = new QCheckBox(QStringLiteral("M"), ana);
    NameGaitLineBoxes(cbGaitLine, cbMaxLine);
    labels->addWidget(cbGaitLine);
    labels->addWidget(cbMaxLine);
    labels->addStretch(1);
    anaLayout->addLayout(labels);
    auto* area = new QWidget(ana);
    area->setObjectName(QStringLiteral("area"));
    // pDessin, imColor and gbControls already exist in the base screen and are only rehoused here.
    // Relayout finds the available space through pDessin's parent, so pDessin must stay a direct
    // child of this area.
    pDessin->setParent(area);
    imColor->setParent(area);
    anaLayout->addWidget(area, 1);
    gbControls->setParent(ana);
    anaLayout->addWidget(gbControls);
    row->addWidget(ana, 1);

    // "G" and "M" exclude each other; either repaints the picture.
    connect(cbGaitLine, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the other box fires its own toggled(false), and that handler repaints.
        // Returning here avoids a second paint; both boxes already hold their final state by then.
        if (on && cbMaxLine->isChecked()) {
            cbMaxLine->setChecked(false);
            return;
        }
        Host.Draw();
    });
    connect(cbMaxLine, &QCheckBox::toggled, this, [this](bool on) {
        if (on && cbGaitLine->isChecked()) {
            cbGaitLine->setChecked(false);
            return;
        }
        Host.Draw();
    });
    area->installEventFilter(this);
    ShInfo = new TShInfo(pDessin);
    // Keeps the split line visible above the shading. stackUnder works only between siblings, so
    // both must be children of pDessin.
    ShInfo->stackUnder(pLigne);
    for (QChartView* v : {chSurf, chThrust, chSurfGD, chThrustGD, chRepart, chPoids})
        ShowChart(v, std::make_unique<QChart>());
    fmAnaSta = this;
}

TfmAnaSta::~TfmAnaSta() {
    // Clears the global only if it still points here, since a screen built later may have replaced
    // it.
    if (fmAnaSta == this) fmAnaSta = nullptr;
}

// True only when sample, non-empty sensor grid and computed results are all there. The painting
// methods dereference these without further tests and rely on this check.
bool TfmAnaSta::HasMeasurement() const {
    return Measurement.Static() && Measurement.Static()->sample &&
           Measurement.Static()->sample->NbrCptX > 0 && Measurement.Static()->sample->NbrCptY > 0 &&
           Measurement.Static()->Res;
}

const TSample* TfmAnaSta::MeasuredSample() const {
    return HasMeasurement() ? Measurement.Static()->sample.get() : nullptr;
}

TStaticInputs TfmAnaSta::Inputs() const {
    TStaticInputs in;
    in.Poids = Host.Poids();
    in.Pied = Host.Pied();
    in.SplitFactor = SplitFactor();
    in.FootType = prefs::FootType;
    return in;
}

// Stores the split in the shared choices only while this is the host's static screen, so another
// instance cannot overwrite it.
void TfmAnaSta::publishSplit() {
    if (Host.Screen(taStatic) == this) Measurement.Choices().StaticSplit = SplitFactor();
}

// Full refresh. A changed proportion is laid out first, because that can alter the picture
// geometry; Relayout may already redraw with the old View, which is then replaced below.
void TfmAnaSta::GereInfosAnaSta() {
    if (PropSample != Host.PropSample) {
        PropSample = Host.PropSample;
        Relayout();
    }
    publishSplit();
    if (!Measurement.Static()) {
        // Without a measurement an empty View blanks the labels and charts instead of leaving the
        // previous values.
        View = TStaticView{};
    } else {
        View = ComputeStaticView(*Measurement.Static(), Inputs(), Colors);
    }
    T_Surface->setText(View.T_Surface);
    T_PMax->setText(View.T_PMax);
    T_PMoy->setText(View.T_PMoy);
    showArch();
    showCharts();
}

// Lighter refresh for a changed split: it updates the quadrant values inside the existing View and
// leaves the surface and pressure labels and the foot type as they are.
void TfmAnaSta::MAJDonneesPression() {
    if (!Measurement.Static()) return;
    publishSplit();
    ComputeStaticQuadrants(View, *Measurement.Static(), Inputs(), Colors);
    showCharts();
}

void TfmAnaSta::showArch() {
    const bool footType = prefs::FootType;
    lbl_Arch->setVisible(footType);
    P_Pieds->setVisible(footType);
    lbl_Arch->setText(View.lbl_Arch);
    // An empty name clears the label, whereas a name whose file does not exist leaves the label's
    // present content.
    const auto load = [](QLabel* label, const QString& file) {
        if (file.isEmpty()) {
            label->clear();
            return;
        }
        const QString path = ProgramFile(file);
        if (QFile::exists(path)) label->setPixmap(QPixmap(path));
    };
    load(ImgArch, View.ImgArch);
    if (footType)
        for (int k = 0; k < 3; ++k)
            load(imPied[std::size_t(k)], View.imPied[std::size_t(k)]);
}

void TfmAnaSta::showCharts() {
    // The charts are about to be replaced, so shading tied to a part of an old chart must go
    // first.
    ShInfo->hide();
    showChart(TStaticChart::Surf, chSurf, View.chSurf);
    showChart(TStaticChart::Thrust, chThrust, View.chThrust);
    showChart(TStaticChart::SurfGD, chSurfGD, View.chSurfGD);
    showChart(TStaticChart::ThrustGD, chThrustGD, View.chThrustGD);
    showChart(TStaticChart::Repart, chRepart, View.chRepart);
    showChart(TStaticChart::Poids, chPoids, View.chPoids);
}

void TfmAnaSta::showChart(TStaticChart which, QChartView* view, const TChartData& data) {
    std::unique_ptr<QChart> chart = MakeChart(data);
    // A donut has a pie series per series of the data; bars have one set per point of every
    // series, series after series.
    const QList<QAbstractSeries*> series = chart->series();
    for (int k = 0; k < series.size(); ++k) {
        if (auto* pie = qobject_cast<QPieSeries*>(series[k])) {
            // When the pointer leaves a slice, series -1 is passed, which makes ChartHover hide
            // the shading.
            connect(pie, &QPieSeries::hovered, this, [this, which, k, pie](QPieSlice* slice, bool on) {
                ChartHover(which, on ? k : -1, int(pie->slices().indexOf(slice)));
            });
        } else if (auto* bars = qobject_cast<QStackedBarSeries*>(series[k])) {
            // Points per series, taken from the first series; the index arithmetic below needs
            // every series to have the same number.
            const int points = data.series.empty() ? 0 : int(data.series.front().size());
            connect(bars, &QStackedBarSeries::hovered, this,
                    [this, which, bars, points](bool on, int, QBarSet* set) {
                        // The flat set index is split back into series and point. With 3 points
                        // per series, set 4 gives series 4 / 3 = 1 and point 4 % 3 = 1. The zero
                        // test also protects the division.
                        const int index = int(bars->barSets().indexOf(set));
                        if (!on || points == 0 || index < 0)
                            ChartHover(which, -1, -1);
                        else
                            ChartHover(which, index / points, index % points);
                    });
        }
    }
    // Wide enough for its whole title.
    const QFontMetrics title(chart->titleFont());
    view->setMinimumWidth(std::max(view->fontMetrics().height() * 10,
                                   title.horizontalAdvance(chart->title()) + 2 * title.height()));
    // Ownership of the chart passes on here, so the signal connections and the title measurement
    // have to come before it.
    ShowChart(view, std::move(chart));
}

// Shades the picture area belonging to a chart part, in that part's colour, or hides the shading
// when the indices or the rectangle are not usable.
void TfmAnaSta::ChartHover(TStaticChart which, int series, int point) {
    // Indexed by the value of TStaticChart, so this order must match the enumeration.
    const TChartData* data[6] = {&View.chSurf,     &View.chThrust, &View.chSurfGD,
                                 &View.chThrustGD, &View.chRepart, &View.chPoids};
    const TChartData& d = *data[int(which)];
    // The split position is given relative to the picture's top edge. This call comes before the
    // index checks, so StaticHoverRect also receives -1 for series and point.
    const QRect r = StaticHoverRect(which, series, point, Image1->size(), pLigne->y() - Image1->y());
    if (series < 0 || std::size_t(series) >= d.series.size() || point < 0 ||
        std::size_t(point) >= d.series[std::size_t(series)].size() || r.isEmpty()) {
        ShInfo->hide();
        return;
    }
    ShInfo->Color = d.series[std::size_t(series)][std::size_t(point)].color;
    // The rectangle is in picture coordinates and is shifted by the picture's position: with
    // Image1 at (10, 20), a corner at (5, 5) lands at (15, 25).
    ShInfo->setGeometry(r.translated(Image1->pos()));
    ShInfo->show();
    ShInfo->update();
}

void TfmAnaSta::BessouLines(TPictureOptions& o) const {
    o.GaitLine = cbGaitLine->isChecked();
    o.MaxLine = cbMaxLine->isChecked();
}

namespace {
// The painter keeps a reference to the measurement and dereferences Static() unchecked, so it must
// not outlive the measurement and callers test HasMeasurement first.
TPicturePainter paintStatic(const TOpenMeasurement& measurement) {
    return [&measurement](Canvas& C, QSize size, const TPictureOptions& o) {
        return PaintStaticPicture(C, size, *measurement.Static(), o);
    };
}
} // namespace

// The image number is ignored, as the static measurement is painted as a single picture. The
// colour scale shows only in the normal and PCT draw modes.
void TfmAnaSta::Draw(int) {
    if (!HasMeasurement()) return;
    imColor->setVisible(globalDrawMode == DrawModeNormal || globalDrawMode == DrawModePCT);
    PaintPicture(paintStatic(Measurement));
}

void TfmAnaSta::ImagePaint(QImage& target, int) {
    if (HasMeasurement()) PaintWithAnnotations(target, paintStatic(Measurement));
}

// Tags 0 to 3 move the sample one step in the direction of that TDir value, 4 and 5 rotate it in
// opposite senses, and 6 centres it; other tags leave it untouched.
void TfmAnaSta::MoveImage(int tag) {
    if (!HasMeasurement()) return;
    // Checked before the sample is modified, so a refusal leaves the measurement unchanged.
    if (!Host.LocateLoaded()) return;
    TSample& s = *Measurement.Static()->sample;
    if (tag >= 0 && tag <= 3)
        s.Move(TDir(tag), 1, true);
    else if (tag == 4)
        s.Rotate(false);
    else if (tag == 5)
        s.Rotate(true);
    else if (tag == 6)
        s.Center(true, true);
    else
        return;
    // A failed save is reported but does not undo the move: the results and the screen below still
    // follow the sample in memory.
    try {
        Measurement.SaveToDB();
    } catch (const std::exception& e) {
        if (Host.ReportError) Host.ReportError(QString::fromUtf8(e.what()));
    }
    // The old results describe the sample before the move. They must be replaced before Draw and
    // MAJDonneesPression, which both read the measurement.
    Measurement.Static()->Res = std::make_unique<TResStat>(s, false);
    Draw(Host.CurImage);
    MAJDonneesPression();
}

void TfmAnaSta::Relayout() {
    QWidget* area = pDessin->parentWidget();
    // Leaves room for the colour scale and an 8 pixel gap: an 800 pixel area with a 40 pixel scale
    // gives 752 for the picture.
    const int wi = area->width() - imColor->width() - 8;
    const int he = area->height();
    // The lower bound of 1 keeps the size positive when the area is still smaller than the scale
    // and gap.
    const QSize s = FitToProportion(std::max(wi, 1), std::max(he, 1), PropSample);
    LayoutPicture(s.width(), s.height());
    // Resizing redraws only when this screen is the active one and has something to show;
    // otherwise only the geometry is updated.
    if (HasMeasurement() && Host.NbImages != -1 && Host.ActiveScreen() == this) {
        Draw(Host.CurImage);
        MAJDonneesPression();
    }
}

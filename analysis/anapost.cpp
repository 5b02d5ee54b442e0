/*
 * Shows a posture measurement: the picture and its colour scale on the left, two curve charts,
 * quadrant labels and trace results on the right. Load takes over the picture ratio, computes the
 * values into View and builds Curves; Draw then paints one image, recomputes the labels in View
 * and moves the charts' cursor to that image. Labels and Results map names to widgets, so the
 * constructor and showLabels must use the same names. The shared choices of the open measurement
 * are written only by the instance the host has registered for posture. A modal dialog lists the
 * left and right foot results side by side.
 */
#include "analysis/anapost.h"
#include "analysis/layoutparts.h"
#include "analysis/ports.h"
#include "results/curvenames.h"

#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Moves the vertical cursor stroke of a curve chart to abscissa x.
void moveCursor(QChart* chart, double x) {
    // The stroke is the series named "cursor", redrawn as two points from the bottom to the top of
    // its own vertical axis. The casts rely on that series being a QLineSeries on a QValueAxis.
    // Callers pass -1e9 to put it far outside the visible range, which hides it without removing
    // the series.
    if (!chart) return;
    for (QAbstractSeries* s : chart->series())
        if (s->name() == QLatin1String("cursor")) {
            auto* line = static_cast<QLineSeries*>(s);
            const auto axes = chart->axes(Qt::Vertical, s);
            if (axes.isEmpty()) return;
            auto* y = static_cast<QValueAxis*>(axes.first());
            line->replace(QList<QPointF>{{x, y->min()}, {x, y->max()}});
        }
}

} // namespace

// --- Window -------------------------------------------------------------------------------------

TfmAnaPost::TfmAnaPost(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : TPictureScreen(host, measurement, parent) {
    setObjectName(QStringLiteral("fmAnaPost"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QWidget(left);
    area->setObjectName(QStringLiteral("area"));
    // The picture and the colour scale get no layout inside area: Relayout sizes them by hand,
    // because the picture must keep its width-to-height ratio.
    pDessin->setParent(area);
    imColor->setParent(area);
    leftLayout->addWidget(area, 1);
    gbControls->setParent(left);
    leftLayout->addWidget(gbControls);
    row->addWidget(left, 1);
    area->installEventFilter(this);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    cbGraph = new QComboBox(right);
    cbGraph->addItems(PostureCurveNames());
    cbGraph->setAccessibleName(tr("Courbe affichée"));
    rightLayout->addWidget(cbGraph);
    grX = new QChartView(right);
    grY = new QChartView(right);
    grX->setObjectName(QStringLiteral("grX"));
    grY->setObjectName(QStringLiteral("grY"));
    for (QChartView* v : {grX, grY}) {
        v->setRenderHint(QPainter::Antialiasing);
        // Room for a title, a few values of each axis and the axes' titles.
        const int line = v->fontMetrics().height();
        v->setMinimumSize(line * 12, line * 7);
        // The filter goes on the viewport, not on the view: a QChartView is a scroll area, and Qt
        // delivers its mouse events to the viewport. eventFilter compares with the viewport for
        // the same reason.
        v->viewport()->installEventFilter(this);
        ShowChart(v, std::make_unique<QChart>());
        rightLayout->addWidget(v, 1);
    }

    // Quadrant and foot labels.
    auto* gbPodo = new QGroupBox(right);
    gbPodo->setObjectName(QStringLiteral("gbPodo"));
    auto* podo = new QGridLayout(gbPodo);
    T_Global = new QLabel(gbPodo);
    T_Global->setObjectName(QStringLiteral("T_Global"));
    podo->addWidget(T_Global, 0, 0, 1, 12);
    // Creates a value label starting at "0" and registers it under its name. showLabels finds it
    // again by that name, so a name changed here must be changed there too.
    const auto label = [&](const QString& name, int r, int c) {
        auto* l = new QLabel(QStringLiteral("0"), gbPodo);
        l->setObjectName(name);
        l->setMinimumWidth(28);
        podo->addWidget(l, r, c);
        Labels[name] = l;
    };
    const QString unitS = tr("S. (%1) :").arg(Msg_UnitSurface);
    const QString names[4] = {QStringLiteral("GH"), QStringLiteral("GB"), QStringLiteral("DH"),
                              QStringLiteral("DB")};
    const QString shown[4] = {tr("GH"), tr("GB"), tr("DH"), tr("DB")};
    for (int k = 0; k < 4; ++k) {
        // Each side takes six grid columns, three pairs of caption and value, and its two
        // quadrants lie one above the other. For k = 1 (GB) this gives row 2, column 0; for k = 2
        // (DH) row 1, column 6.
        const int r = 1 + (k % 2), c = (k / 2) * 6;
        podo->addWidget(new QLabel(shown[k] + QStringLiteral("  ") + unitS, gbPodo), r, c);
        label(QStringLiteral("T_%1S").arg(names[k]), r, c + 1);
        podo->addWidget(new QLabel(tr("P. (%) :"), gbPodo), r, c + 2);
        label(QStringLiteral("T_%1P").arg(names[k]), r, c + 3);
        podo->addWidget(new QLabel(tr("R. (%) :"), gbPodo), r, c + 4);
        label(QStringLiteral("T_%1R").arg(names[k]), r, c + 5);
    }
    const QString surf = tr("Surface (%1) :").arg(Msg_UnitSurface);
    const QString weight = tr("Poids (%1) :").arg(Msg_UnitPoids);
    // The totals of each side stand under its quadrants in the same six-column block. The side
    // letter goes into the names: side 0 gives T_GTS, T_GTP and Poids_G, side 1 gives T_DTS, T_DTP
    // and Poids_D.
    for (int side = 0; side < 2; ++side) {
        const QString f = side == 0 ? QStringLiteral("G") : QStringLiteral("D");
        const int c = side * 6;
        podo->addWidget(new QLabel(surf, gbPodo), 3, c);
        label(QStringLiteral("T_%1TS").arg(f), 3, c + 1);
        podo->addWidget(new QLabel(tr("Poussée (%) :"), gbPodo), 3, c + 2);
        label(QStringLiteral("T_%1TP").arg(f), 3, c + 3);
        podo->addWidget(new QLabel(weight, gbPodo), 4, c);
        label(QStringLiteral("Poids_%1").arg(f), 4, c + 1);
    }
    rightLayout->addWidget(gbPodo);

    auto* gbPost = new QGroupBox(tr("Analyse de la trace"), right);
    gbPost->setObjectName(QStringLiteral("gbPost"));
    auto* post = new QGridLayout(gbPost);
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("edLong"), tr("Longueur (%1)").arg(Msg_UnitPathLen)},
        {QStringLiteral("edSurf"), tr("Surface (%1)").arg(Msg_UnitPathSurf)},
        {QStringLiteral("edLS"), QStringLiteral("L/S (1/%1)").arg(Msg_UnitPathLen)},
        {QStringLiteral("edVitMoy"), tr("Vit.Moy. (%1)").arg(Msg_UnitPathSpeedVar)},
        {QStringLiteral("edLatVitMoy"), tr("Vit.Lat. (%1)").arg(Msg_UnitPathSpeedVar)},
        {QStringLiteral("edAntVitMoy"), tr("Vit.Ant. (%1)").arg(Msg_UnitPathSpeedVar)},
        {QStringLiteral("edLatType"), tr("Var.Lat. (%1)").arg(Msg_UnitPathLen)},
        {QStringLiteral("edAntType"), tr("Var.Ant. (%1)").arg(Msg_UnitPathLen)},
    };
    // The trace's results in two columns of four, the position's beside them.
    int r = 0;
    // Counter r fills the first column from top to bottom, then the second. With r = 5,
    // edAntVitMoy lands in row 1, its caption in column 2 and its field in column 3; column 4
    // stays empty as a gap before the position table.
    for (const auto& [name, caption] : rows) {
        auto* label = new QLabel(caption, gbPost);
        post->addWidget(label, r % 4, (r / 4) * 2);
        auto* e = new TValueField(7, gbPost);
        e->setObjectName(name);
        label->setBuddy(e); // its name to a screen reader
        post->addWidget(e, r % 4, (r / 4) * 2 + 1);
        Results[name] = e;
        ++r;
    }
    const std::pair<QString, QString> pos[] = {{tr("Courant"), QStringLiteral("edCur")},
                                               {tr("Moyen"), QStringLiteral("edMoy")},
                                               {tr("Etendue"), QStringLiteral("eEtd")}};
    post->setColumnMinimumWidth(4, gbPost->fontMetrics().averageCharWidth() * 2);
    const QString axes[2] = {QStringLiteral("X (mm)"), QStringLiteral("Y (mm)")};
    post->addWidget(new QLabel(axes[0], gbPost), 0, 6);
    post->addWidget(new QLabel(axes[1], gbPost), 0, 7);
    // Row 0 holds the axis headings, so the position rows start at 1. The field names are the
    // prefix plus X or Y, such as edCurX or eEtdY, as showLabels expects them.
    int pr = 1;
    for (const auto& [caption, prefix] : pos) {
        post->addWidget(new QLabel(caption, gbPost), pr, 5);
        for (int axis = 0; axis < 2; ++axis) {
            auto* e = new TValueField(7, gbPost);
            const QString name = prefix + (axis == 0 ? QStringLiteral("X") : QStringLiteral("Y"));
            e->setObjectName(name);
            // Named by its row and its column.
            e->setAccessibleName(caption + QLatin1Char(' ') + axes[axis]);
            post->addWidget(e, pr, 6 + axis);
            Results[name] = e;
        }
        ++pr;
    }
    rightLayout->addWidget(gbPost);
    row->addWidget(right, 1);

    // Connected only after the box has been filled and the charts exist: adding the items selects
    // the first one, which would otherwise call cbGraphChange in the middle of construction.
    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this] { cbGraphChange(); });
    fmAnaPost = this;
}

TfmAnaPost::~TfmAnaPost() {
    // The global pointer is cleared only if it still points here, so destroying an older instance
    // does not detach a newer one that has taken its place.
    if (fmAnaPost == this) fmAnaPost = nullptr;
}

// Stricter than a test for the posture object: the maximum image must exist and have a grid with
// cells in both directions. The drawing methods and MoveImage rely on this before they dereference
// the posture object.
bool TfmAnaPost::HasMeasurement() const {
    return Measurement.Posture() && Measurement.Posture()->SampleMax &&
           Measurement.Posture()->SampleMax->NbrCptX > 0 && Measurement.Posture()->SampleMax->NbrCptY > 0;
}

const TSample* TfmAnaPost::MeasuredSample() const {
    return HasMeasurement() ? Measurement.Posture()->SampleMax.get() : nullptr;
}

std::uint32_t TfmAnaPost::MeasuredSommeMax() const {
    // A negative sum is raised to 0 before the cast, since the conversion to unsigned would wrap:
    // -5 would become 4294967291.
    return Measurement.Posture() ? std::uint32_t(std::max(Measurement.Posture()->SommeMax, 0)) : 0;
}

void TfmAnaPost::PublishSplit() {
    // Other instances of this class, not registered with the host for posture, keep their split to
    // themselves and do not overwrite the shared one.
    if (Host.Screen(taPosturo) == this) Measurement.Choices().PostureSplit = SplitFactor();
}

TPostureInputs TfmAnaPost::inputs() const {
    TPostureInputs in;
    in.Poids = Host.Poids();
    in.Pied = Host.Pied();
    in.SplitFactor = SplitFactor();
    in.CurImage = Host.CurImage;
    return in;
}

void TfmAnaPost::Load() {
    // The layout is redone only when the ratio differs. Relayout may already draw with the values
    // of the previous View, so the values and the curves are computed after it.
    if (PropSample != Host.PropSample) {
        PropSample = Host.PropSample;
        Relayout();
    }
    GereInfosAnaPost();
    cbGraphChange();
}

void TfmAnaPost::GereInfosAnaPost() {
    // Starting from an empty View keeps values of the previous measurement from staying on screen;
    // without a posture object the labels simply show the defaults.
    View = TPostureView{};
    PublishSplit();
    SampleActif = MeasuredSample();
    if (Measurement.Posture()) {
        TPostureInputs in = inputs();
        // The view is computed for the maximum image, numbered one past the last: with 40 images,
        // 41. The labels are then computed for the image the host shows, so CurImage is set back
        // in between.
        in.CurImage = Measurement.Posture()->SampleList.Count() + 1;
        View = ComputePostureView(*Measurement.Posture(), in);
        in.CurImage = Host.CurImage;
        ComputePostureLabels(View, *Measurement.Posture(), in);
    }
    showLabels();
}

// The lighter refresh, run at each Draw of a single image: it updates the labels inside the View
// that GereInfosAnaPost built and does not run ComputePostureView again.
void TfmAnaPost::MAJDonneesPression() {
    if (!Measurement.Posture()) return;
    PublishSplit();
    ComputePostureLabels(View, *Measurement.Posture(), inputs());
    showLabels();
}

void TfmAnaPost::showLabels() {
    T_Global->setText(View.T_Global);
    const std::pair<QString, const TQuadrantLabels*> q[] = {{QStringLiteral("GH"), &View.GH},
                                                            {QStringLiteral("GB"), &View.GB},
                                                            {QStringLiteral("DH"), &View.DH},
                                                            {QStringLiteral("DB"), &View.DB}};
    for (const auto& [name, l] : q) {
        Labels[QStringLiteral("T_%1S").arg(name)]->setText(QString::number(l->S));
        Labels[QStringLiteral("T_%1P").arg(name)]->setText(QString::number(l->P));
        Labels[QStringLiteral("T_%1R").arg(name)]->setText(QString::number(l->R));
    }
    Labels[QStringLiteral("T_GTS")]->setText(QString::number(View.T_GTS));
    Labels[QStringLiteral("T_DTS")]->setText(QString::number(View.T_DTS));
    Labels[QStringLiteral("T_GTP")]->setText(QString::number(View.T_GTP));
    Labels[QStringLiteral("T_DTP")]->setText(QString::number(View.T_DTP));
    Labels[QStringLiteral("Poids_G")]->setText(View.Poids_G);
    Labels[QStringLiteral("Poids_D")]->setText(View.Poids_D);
    const auto colour = [](QLabel* l, const QColor& c) {
        // An invalid colour clears the style sheet, so a label coloured for an earlier image
        // returns to its normal text colour.
        l->setStyleSheet(c.isValid() ? QStringLiteral("color: %1;").arg(c.name()) : QString());
    };
    colour(Labels[QStringLiteral("T_GTP")], View.colorGTP);
    colour(Labels[QStringLiteral("T_DTP")], View.colorDTP);
    const std::pair<const char*, const QString*> results[] = {{"edLong", &View.edLong},
                                                              {"edSurf", &View.edSurf},
                                                              {"edLS", &View.edLS},
                                                              {"edVitMoy", &View.edVitMoy},
                                                              {"edLatVitMoy", &View.edLatVitMoy},
                                                              {"edAntVitMoy", &View.edAntVitMoy},
                                                              {"edLatType", &View.edLatType},
                                                              {"edAntType", &View.edAntType},
                                                              {"edMoyX", &View.edMoyX},
                                                              {"edMoyY", &View.edMoyY},
                                                              {"eEtdX", &View.eEtdX},
                                                              {"eEtdY", &View.eEtdY},
                                                              {"edCurX", &View.edCurX},
                                                              {"edCurY", &View.edCurY}};
    for (const auto& [name, value] : results)
        Results[QString::fromLatin1(name)]->setText(*value);
}

TPostureCurveOptions TfmAnaPost::CurveOptions() const {
    return PostureCurveOptionsOfRun(Host.PlateMajor());
}

// Index 1 selects the instability curves; every other index, including -1 for no selection, counts
// as 0 and gives the deviation curves. The registered screen also publishes the choice and the
// plate type in the shared choices.
void TfmAnaPost::cbGraphChange() {
    if (!Measurement.Posture()) return;
    if (Host.Screen(taPosturo) == this) {
        Measurement.Choices().PostureGraph = cbGraph->currentIndex() == 1 ? 1 : 0;
        Measurement.Choices().PlateMajor = CurveOptions().PlateMajor;
    }
    Curves = cbGraph->currentIndex() == 1 ? InstabilityCurves(*Measurement.Posture(), CurveOptions())
                                          : DeviationCurves(*Measurement.Posture(), CurveOptions());
    showCurves();
}

void TfmAnaPost::showCurves() {
    // Images count from 1 and curve points from 0, so image 1 marks point 0. A current image of 0
    // or -1 is also brought to point 0.
    const int marker = std::max(Host.CurImage - 1, 0);
    Curves.grX.marker = Curves.grY.marker = marker;
    // The theme's gradients: entries 2 to 3 behind the lateral chart, 1 to 2 behind the other.
    // The charts of the previous measurement take these curves in place when they can.
    ShowChart(grX, Curves.grX, [](QChart& chart) { SetGraphColor(chart, ColorTheme[2], ColorTheme[3]); });
    ShowChart(grY, Curves.grY, [](QChart& chart) { SetGraphColor(chart, ColorTheme[1], ColorTheme[2]); });
    grY->setVisible(Curves.grYVisible);
    // An image past the curve has no point to mark: with 40 points, the maximum image 41 gives
    // marker 40, which is not below 40, so the stroke of grX is moved out of view.
    if (Curves.grX.series.empty() || Curves.grX.series.front().points.empty() ||
        marker >= int(Curves.grX.series.front().points.size()))
        moveCursor(grX->chart(), -1e9);
}

namespace {
// The painter keeps a reference to the measurement and dereferences its posture object when it
// runs. It must therefore be used while the measurement lives, and after HasMeasurement has been
// checked.
TPicturePainter paintPosture(const TOpenMeasurement& measurement, int numImg) {
    return [&measurement, numImg](Canvas& C, QSize size, const TPictureOptions& o) {
        return PaintPosturePicture(C, size, *measurement.Posture(), numImg, o);
    };
}
} // namespace

void TfmAnaPost::Draw(int curImage) {
    if (!HasMeasurement()) return;
    // These three modes show one picture for the whole recording, so the image number plays no
    // part; the labels and the curve cursors are left as they are.
    if (globalDrawMode == DrawModeLoad || globalDrawMode == DrawModeTime || globalDrawMode == DrawModeRisk) {
        DrawDynamicView();
        return;
    }
    SampleActif = PostureImage(*Measurement.Posture(), curImage);
    // The colour scale is hidden in the iso and trace modes and comes back with the next mode that
    // uses it.
    imColor->setVisible(globalDrawMode != DrawModeISO && globalDrawMode != DrawModeTrace);
    PaintPicture(paintPosture(Measurement, curImage));
    MAJDonneesPression();
    // The cursor of the curves follows the image (beyond the curve: no cursor).
    const bool vertical = CurveOptions().Vertical;
    // Returns the abscissa for the stroke, or -1e9 when the image has no point. Image 3 reads
    // points[2]. With the Vertical option the lateral chart takes the point's y instead of its x,
    // so a point (3, 12) puts the stroke at 12.
    const auto cursorX = [&](const TCurveData& d, bool lateral) {
        if (d.series.empty() || curImage < 1 || curImage > int(d.series.front().points.size())) return -1e9;
        const QPointF p = d.series.front().points[std::size_t(curImage - 1)];
        return vertical && lateral ? p.y() : p.x();
    };
    moveCursor(grX->chart(), cursorX(Curves.grX, true));
    moveCursor(grY->chart(), cursorX(Curves.grY, false));
}

void TfmAnaPost::DrawDynamicView() {
    if (!HasMeasurement()) return;
    // An earlier iso or trace drawing may have hidden the scale, so it is shown again. Image
    // number 0, which no real image has, asks the painter for the accumulated picture.
    imColor->setVisible(true);
    PaintPicture(paintPosture(Measurement, 0));
}

void TfmAnaPost::ImagePaint(QImage& target, int numImg) {
    // Without a measurement the target picture is left untouched.
    if (HasMeasurement()) PaintWithAnnotations(target, paintPosture(Measurement, numImg));
}

bool TfmAnaPost::Calculs() {
    TfmCalculsPost dialog(this);
    // The posture object comes from the comparison port when that is connected, otherwise from the
    // open measurement. It may be null: updateGrid then leaves the result cells empty.
    dialog.ShowModal(1,
                     AnalysisPorts.ComparePosture ? AnalysisPorts.ComparePosture() : Measurement.Posture());
    return true;
}

void TfmAnaPost::MoveImage(int tag) {
    // The loaded row must be current before anything changes, because the save below writes to the
    // database. If it cannot be found, the images stay as they were.
    if (!HasMeasurement() || !Host.LocateLoaded()) return;
    TSampleList& list = Measurement.Posture()->SampleList;
    // Tags 0 to 3 are cast to the direction of a one-step move, 4 and 5 rotate with opposite
    // flags, and 6 centres using the maximum image. Any other tag leaves before the recalculation
    // and the save.
    if (tag >= 0 && tag <= 3)
        list.Move(TDir(tag), 1, true);
    else if (tag == 4)
        list.Rotate(false);
    else if (tag == 5)
        list.Rotate(true);
    else if (tag == 6)
        list.Center(true, true, Measurement.Posture()->SampleMax.get());
    else
        return;
    // The maximum image is rebuilt from the moved images before the save, so that both are stored
    // in the same position.
    Measurement.Posture()->RecalMax();
    try {
        Measurement.SaveToDB();
    } catch (const std::exception& e) {
        // A failed save is reported but does not undo the move: the results are still refreshed
        // and the picture redrawn from the images in memory.
        if (Host.ReportError) Host.ReportError(QString::fromUtf8(e.what()));
    }
    Measurement.Posture()->Res.Refresh(list);
    Draw(Host.CurImage);
}

void TfmAnaPost::Relayout() {
    QWidget* area = pDessin->parentWidget();
    // The scale's width and an 8 pixel gap are kept free beside the picture: an area 600 wide with
    // a scale of 40 leaves 552. The lower limit of 1 keeps the size positive while the area is
    // still very small.
    const QSize s = FitToProportion(std::max(area->width() - imColor->width() - 8, 1),
                                    std::max(area->height(), 1), PropSample);
    LayoutPicture(s.width(), s.height());
    // Redrawn only when a measurement is loaded and this screen is the active one; a resize of a
    // hidden screen changes just the layout.
    if (HasMeasurement() && Host.NbImages != -1 && Host.ActiveScreen() == this) Draw(Host.CurImage);
}

bool TfmAnaPost::eventFilter(QObject* watched, QEvent* event) {
    for (QChartView* v : {grX, grY}) {
        // The null test is needed because the constructor installs this filter on area before it
        // creates the charts.
        if (!v || watched != v->viewport()) continue;
        const bool time = prefs::AbsTps;
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Host.AnaGraphMouseDown(v, static_cast<QMouseEvent*>(event)->position().toPoint(), time);
            // Returning true keeps the event from the chart view, so its own mouse handling does
            // not compete with the cursor drag. A press of another button falls through to the
            // base class.
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            Host.AnaGraphMouseMove(v, static_cast<QMouseEvent*>(event)->position().toPoint(), time);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            Host.AnaGraphMouseUp();
            return true;
        }
    }
    return TPictureScreen::eventFilter(watched, event);
}

// --- Calculation dialog -------------------------------------------------------------------------

TfmCalculsPost::TfmCalculsPost(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Calculs Posturo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    for (int k = 0; k < 4; ++k) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(k + 1));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        Label[std::size_t(k)] = new QLabel(panel);
        Label[std::size_t(k)]->setObjectName(QStringLiteral("Label%1").arg(k + 1));
        auto* grid = new QTableWidget(9, 3, panel);
        grid->setObjectName(QStringLiteral("sg%1").arg(k + 1));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        // The scroll bars are off, so everything must fit: nine rows of 20 pixels plus 4 give a
        // height of 184, and the columns take 200 + 83 + 83 = 366 of the 372 pixels.
        grid->setFixedSize(372, 9 * 20 + 4);
        const int w = 372;
        grid->setColumnWidth(0, 200);
        grid->setColumnWidth(1, (w - 200 - 5) / 2);
        grid->setColumnWidth(2, (w - 200 - 5) / 2);
        grid->setEnabled(false);
        // QTableWidget returns null for a cell without an item. SetLabels and updateGrid write
        // through item() without a test, so every cell gets one first.
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 3; ++c)
                grid->setItem(r, c, new QTableWidgetItem);
        pl->addWidget(Label[std::size_t(k)]);
        pl->addWidget(grid);
        sg[std::size_t(k)] = grid;
        Panel[std::size_t(k)] = panel;
        layout->addWidget(panel);
        // All four panels are built, but only the first is shown.
        panel->setVisible(k == 0);
    }
    SetLabels();
}

void TfmCalculsPost::SetLabels() {
    const QString heads[8] = {QStringLiteral("%1 (%2)").arg(tr("Longueur"), Msg_UnitPathLen),
                              QStringLiteral("%1 (%2)").arg(tr("Surface"), Msg_UnitPathSurf),
                              QStringLiteral("L/S (1/%1)").arg(Msg_UnitPathLen),
                              tr("Vit.Moy. (%1)").arg(Msg_UnitPathSpeedVar),
                              tr("Vit.Lat. (%1)").arg(Msg_UnitPathSpeedVar),
                              tr("Vit.Ant. (%1)").arg(Msg_UnitPathSpeedVar),
                              tr("Var.Lat. (%1)").arg(Msg_UnitPathLen),
                              tr("Var.Ant. (%1)").arg(Msg_UnitPathLen)};
    // Row 0 holds the foot headings and rows 1 to 8 the captions. Their order must match the
    // values of PostureResultRow, which updateGrid writes by position alone.
    for (QTableWidget* g : sg) {
        g->item(0, 1)->setText(tr("Gauche"));
        g->item(0, 2)->setText(tr("Droit"));
        for (int r = 1; r <= 8; ++r)
            g->item(r, 0)->setText(QLatin1Char(' ') + heads[r - 1]);
    }
}

void TfmCalculsPost::updateGrid(int numGrid, const TAcqPosturo* acq) {
    // Grids are numbered from 1. A number outside 1 to 4 or a null measurement leaves the cells
    // unchanged.
    if (numGrid < 1 || numGrid > 4 || !acq) return;
    QTableWidget* g = sg[std::size_t(numGrid - 1)];
    const auto left = PostureResultRow(acq->ResLeft);
    const auto right = PostureResultRow(acq->ResRight);
    for (int r = 1; r <= 8; ++r) {
        g->item(r, 1)->setText(left[std::size_t(r - 1)]);
        g->item(r, 2)->setText(right[std::size_t(r - 1)]);
    }
}

int TfmCalculsPost::ShowModal(int ModeAffichage, const TAcqPosturo* acq) {
    // Mode 1 is the only one that sizes and fills the dialog. The 32 pixels are the layout's
    // margins of 16 on both sides, so a panel 372 wide gives a window 404 wide. All this comes
    // before exec, which blocks until the dialog closes.
    if (ModeAffichage == 1) {
        Panel[0]->adjustSize();
        setFixedSize(Panel[0]->sizeHint().width() + 32, Panel[0]->sizeHint().height() + 32);
        updateGrid(1, acq);
        Label[0]->clear();
    }
    return exec();
}

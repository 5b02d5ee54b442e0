/*
 * Runs the screen of a dynamic recording: a picture with its own slider for each foot, curves,
 * phases, values and CPEI panels, plus rotating, exchanging and measuring the feet. Load resets
 * the shared View and fills it from the loaded acquisition; the curve, phase and value methods
 * then derive their part of View and show it. PaintFoot renders one foot from its slider position
 * and the current options, and Draw repaints both for the image it is given. Phase edits go to the
 * measurement table and are read back from there. Only the screen registered in fmAnaDyn publishes
 * its choices to the measurement.
 */
#include "analysis/anadyn.h"
#include "results/curvenames.h"

#include "analysis/layoutparts.h"
#include "analysis/picturescreen.h"
#include "analysis/toolmesure.h"
#include "analysis/zoom.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>

#include <algorithm>
#include <cmath>

namespace {

// Slider height in pixels. FormResize keeps 32 pixels free under the pictures, so the 4 pixel gap
// and these 24 still fit.
constexpr int kTrackHeight = 24;

// Opaque black stands in while no palette is loaded, so the pictures can be filled at any time.
QRgb background() {
    return curPalette ? ColorToRgb(curPalette->Colors[clColorBack]) : 0xFF000000;
}

// The two fixed colours are used only without a palette; otherwise entry 0 of ColorFoot is the
// left foot and entry 1 the right.
QColor footColour(TFoot foot) {
    if (!curPalette) return foot == tfLeft ? QColor(255, 0, 0) : QColor(56, 198, 250);
    return ColorToQColor(curPalette->ColorFoot[foot == tfLeft ? 0 : 1]);
}

QChartView* chartView(QWidget* parent, const QString& name) {
    auto* v = new QChartView(parent);
    v->setObjectName(name);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(60, 60);
    ShowChart(v, std::make_unique<QChart>());
    return v;
}

// In these modes moving a slider does not repaint the picture: trackBarChange only refreshes the
// values, and Draw hands over to DrawDynamicView without moving the sliders.
bool accumulatedMode() {
    return globalDrawMode == DrawModeLoad || globalDrawMode == DrawModeTime || globalDrawMode == DrawModeRisk;
}

} // namespace

// --- CPEI scale ---------------------------------------------------------------------------------

TCpeiScale::TCpeiScale(QWidget* parent) : QWidget(parent) {
    // paintEvent takes 4 pixels off the height for the bands, so at least 10 pixels of band
    // remain.
    setMinimumHeight(14);
}

// Draws straight from Panel, whose positions are widget pixels and are not scaled here.
// displayCPEI therefore fixes the widget's width to the sum of the three bands.
void TCpeiScale::paintEvent(QPaintEvent*) {
    if (!Panel.ScaleVisible) return;
    QPainter p(this);
    static const QColor kBands[3] = {ColorToQColor(0x0295FF), ColorToQColor(0xA4A0A0),
                                     ColorToQColor(0xFFFF00)};
    for (int k = 0; k < 3; ++k) {
        const QRect r(Panel.BandLeft[std::size_t(k)], 2, Panel.BandWidth[std::size_t(k)], height() - 4);
        p.fillRect(r, kBands[k].lighter(130));
        p.setPen(Qt::black);
        // drawRect paints one pixel beyond the width and height of its rectangle; the adjustment
        // keeps the outline inside the filled band.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // The marker is five pixels wide, centred on MarkerLeft and as high as the widget, so it
    // sticks out of the bands: a MarkerLeft of 40 covers x = 38 to 42.
    p.fillRect(QRect(Panel.MarkerLeft - 2, 0, 5, height()), Panel.MarkerColor);
    p.setPen(Qt::black);
    p.drawRect(QRect(Panel.MarkerLeft - 2, 0, 5, height()).adjusted(0, 0, -1, -1));
}

// --- Window -------------------------------------------------------------------------------------

TfmAnaDyn::TfmAnaDyn(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Host(host), Measurement(measurement), View(measurement.DynView()) {
    // The widgets get no positions here: FormResize places them by hand on each resize. Signals
    // are connected after the initial values are set, so that building the screen does not trigger
    // the handlers.
    setObjectName(QStringLiteral("fmAnaDyn"));
    for (int f = 0; f < 2; ++f) {
        QFrame* panel = new QFrame(this);
        panel->setObjectName(f == 0 ? QStringLiteral("P_ImgLeft") : QStringLiteral("P_ImgRight"));
        panel->setStyleSheet(QStringLiteral("#%1 { background: black; }").arg(panel->objectName()));
        auto* img = new TAnaImage(panel);
        img->setObjectName(f == 0 ? QStringLiteral("ImgLeft") : QStringLiteral("ImgRight"));
        auto* mark = new QLabel(QStringLiteral("✕"), panel);
        mark->setObjectName(f == 0 ? QStringLiteral("ImgNotLeft") : QStringLiteral("ImgNotRight"));
        mark->setAlignment(Qt::AlignCenter);
        mark->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140); background: rgba(0,0,0,120); "
                                           "font-size: 96px;"));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->hide();
        auto* bar = new QSlider(Qt::Horizontal, this);
        bar->setObjectName(f == 0 ? QStringLiteral("TrackBarLeft") : QStringLiteral("TrackBarRight"));
        bar->setMinimum(1);
        bar->setMaximum(1);
        bar->setProperty("tag", f + 1);
        bar->setAccessibleName(f == 0 ? tr("Image du pied gauche") : tr("Image du pied droit"));
        const TFoot foot = f == 0 ? tfLeft : tfRight;
        // Each change of value reaches trackBarChange, including one made by code. Methods that
        // move a slider without wanting that repaint use a QSignalBlocker.
        connect(bar, &QSlider::valueChanged, this, [this, foot] { trackBarChange(foot); });
        // The measuring palette has priority over the zoom rectangle: while it is visible the
        // mouse edits the annotations of this foot. ViewSize is renewed at each mouse event
        // because the picture may have been resized since the last one.
        img->MouseDown = [this, foot](QMouseEvent* e) {
            TAnaImage* im = footImage(foot);
            const QPoint p = e->position().toPoint();
            if (Host.MeasuringPaletteVisible()) {
                objMan(foot).ViewSize = im->size();
                objMan(foot).HandleMouseDown(p.x(), p.y());
                im->update();
            } else if (e->button() == Qt::LeftButton) {
                // ButtonDown2 and bandStart2_ are shared by both feet. The "dragging" property
                // marks the image on which the drag began, so the other image ignores the moves
                // and the release.
                ButtonDown2 = true;
                bandStart2_ = p;
                im->RubberBand = QRect(p, QSize(0, 0));
                im->setProperty("dragging", true);
            }
        };
        img->MouseMove = [this, foot](QMouseEvent* e) {
            TAnaImage* im = footImage(foot);
            const QPoint p = e->position().toPoint();
            if (Host.MeasuringPaletteVisible()) {
                objMan(foot).ViewSize = im->size();
                objMan(foot).HandleMouseMove(p.x(), p.y());
                im->update();
            } else if (ButtonDown2 && im->property("dragging").toBool()) {
                im->RubberBand = QRect(bandStart2_, p).normalized();
                im->update();
            }
        };
        img->MouseUp = [this, foot](QMouseEvent* e) {
            TAnaImage* im = footImage(foot);
            const QPoint p = e->position().toPoint();
            if (Host.MeasuringPaletteVisible()) {
                objMan(foot).ViewSize = im->size();
                // The release also needs the drawing context of the current picture. It is
                // computed without a canvas, since only its geometry is wanted here.
                objMan(foot).HandleMouseUp(p.x(), p.y(), GetSDC(nullptr, im->Picture.size(), foot));
                im->update();
                return;
            }
            if (!ButtonDown2 || !im->property("dragging").toBool()) return;
            ButtonDown2 = false;
            im->setProperty("dragging", false);
            im->RubberBand = QRect();
            // The rectangle is normalised; a click or a line without area sets no zoom.
            const int l = std::min(bandStart2_.x(), p.x()), r = std::max(bandStart2_.x(), p.x());
            const int t = std::min(bandStart2_.y(), p.y()), b = std::max(bandStart2_.y(), p.y());
            // A press at (10, 20) and a release at (60, 90) give a rectangle at (10, 20) of 50 by
            // 70. A plain click gives the null rectangle, which is stored as well and so removes
            // an earlier zoom of this foot.
            const QRect zoom = (r > l && b > t) ? QRect(l, t, r - l, b - t) : QRect();
            if (Host.RealSizeExportMode()) {
                // "Export 1:1": the rectangle saves the foot at real size instead of zooming.
                RealSizeFoot = foot;
                Host.RealSizeExport(foot, zoom);
                im->Picture = QImage();
                im->Annot = QImage();
            } else {
                (foot == tfLeft ? Host.SaveRect : Host.SaveRect2) = zoom;
            }
            PaintFoot(foot);
        };
        // The annotation layer belongs to the old widget size; it is emptied so that it is not
        // laid over a picture of the new size.
        img->Resized = [img] { img->Annot = QImage(); };
        if (f == 0) {
            P_ImgLeft = panel;
            ImgLeft = img;
            ImgNotLeft = mark;
            TrackBarLeft = bar;
        } else {
            P_ImgRight = panel;
            ImgRight = img;
            ImgNotRight = mark;
            TrackBarRight = bar;
        }
    }
    imColor = new QLabel(this);
    imColor->setObjectName(QStringLiteral("imColor"));

    // Curves.
    pGraph = new QWidget(this);
    pGraph->setObjectName(QStringLiteral("pGraph"));
    auto* graphLayout = new QVBoxLayout(pGraph);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    P_2Graph = new QWidget(pGraph);
    P_2Graph->setObjectName(QStringLiteral("P_2Graph"));
    auto* two = new QVBoxLayout(P_2Graph);
    two->setContentsMargins(0, 0, 0, 0);
    // grX shows the left foot and grY the right one. The mouse handling relies on this:
    // eventFilter takes grY, and no other chart, for the right foot.
    grX = chartView(P_2Graph, QStringLiteral("grX"));
    grY = chartView(P_2Graph, QStringLiteral("grY"));
    two->addWidget(grX);
    two->addWidget(grY);
    graphLayout->addWidget(P_2Graph);
    P_Synth = new QWidget(pGraph);
    P_Synth->setObjectName(QStringLiteral("P_Synth"));
    auto* synth = new QGridLayout(P_Synth);
    synth->setContentsMargins(0, 0, 0, 0);
    chForces = chartView(P_Synth, QStringLiteral("chForces"));
    chSurf = chartView(P_Synth, QStringLiteral("chSurf"));
    chAvg = chartView(P_Synth, QStringLiteral("chAvg"));
    chMax = chartView(P_Synth, QStringLiteral("chMax"));
    synth->addWidget(chForces, 0, 0);
    synth->addWidget(chSurf, 0, 1);
    synth->addWidget(chAvg, 1, 0);
    synth->addWidget(chMax, 1, 1);
    graphLayout->addWidget(P_Synth);
    P_Synth->hide();
    // A QChartView receives its mouse events on its viewport, so the filter has to be installed
    // there and not on the view itself.
    for (QChartView* v : {grX, grY, chForces, chSurf, chAvg, chMax})
        v->viewport()->installEventFilter(this);

    // Control bar above the curves.
    P_Control = new QWidget(this);
    P_Control->setObjectName(QStringLiteral("P_Control"));
    auto* control = new QHBoxLayout(P_Control);
    control->setContentsMargins(0, 0, 0, 0);
    cbGraph = new QComboBox(P_Control);
    cbGraph->setObjectName(QStringLiteral("cbGraph"));
    // The index of an item is used directly as the graph number in cbGraphChange, so the order of
    // these names must match the dg constants.
    cbGraph->addItems(DynCurveNames());
    cbGraph->setAccessibleName(tr("Courbe affichée"));
    control->addWidget(cbGraph);
    cbGaitLine = new QCheckBox(QStringLiteral("G"), P_Control);
    cbGaitLine->setObjectName(QStringLiteral("cbGaitLine"));
    cbGaitLine->setChecked(true);
    cbMaxLine = new QCheckBox(QStringLiteral("M"), P_Control);
    cbMaxLine->setObjectName(QStringLiteral("cbMaxLine"));
    NameGaitLineBoxes(cbGaitLine, cbMaxLine);
    cbPhases = new QCheckBox(tr("Phases"), P_Control);
    cbPhases->setObjectName(QStringLiteral("cbPhases"));
    control->addWidget(cbGaitLine);
    control->addWidget(cbMaxLine);
    control->addWidget(cbPhases);
    // Connected after the items are added, because filling an empty combo box already changes its
    // index.
    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this] { cbGraphChange(); });
    // The gait and maximum lines appear in the foot pictures only, so the curves are not rebuilt;
    // the choice is published before the repaint.
    for (QCheckBox* c : {cbGaitLine, cbMaxLine})
        connect(c, &QCheckBox::toggled, this, [this] {
            PublishLines();
            PaintFoot(tfLeft);
            PaintFoot(tfRight);
        });
    connect(cbPhases, &QCheckBox::toggled, this, [this] { cbPhasesClick(); });

    // Values, phases, buttons and note under the curves.
    P_DataDyn = new QWidget(this);
    P_DataDyn->setObjectName(QStringLiteral("P_DataDyn"));
    auto* data = new QHBoxLayout(P_DataDyn);
    data->setContentsMargins(0, 0, 0, 0);
    auto* leftTools = new QWidget(P_DataDyn);
    auto* lt = new QGridLayout(leftTools);
    lt->setContentsMargins(0, 0, 0, 0);
    auto* rightTools = new QWidget(P_DataDyn);
    auto* rt = new QGridLayout(rightTools);
    rt->setContentsMargins(0, 0, 0, 0);
    B_MesLeft = new QPushButton(tr("Mesure"), leftTools);
    B_MesRight = new QPushButton(tr("Mesure"), rightTools);
    B_RAZ_G = new QPushButton(tr("RAZ"), leftTools);
    B_RAZ_D = new QPushButton(tr("RAZ"), rightTools);
    B_RotLeft = new QPushButton(QStringLiteral("↺"), leftTools);
    B_RotRight = new QPushButton(QStringLiteral("↻"), leftTools);
    BitBtn1 = new QPushButton(QStringLiteral("↺"), rightTools);
    BitBtn2 = new QPushButton(QStringLiteral("↻"), rightTools);
    // Object names and tags in one table. For the four rotation buttons the tag encodes the foot
    // and the direction, which the click handler below takes apart.
    const std::pair<QPushButton*, std::pair<const char*, int>> named[] = {
        {B_MesLeft, {"B_MesLeft", 1}}, {B_MesRight, {"B_MesRight", 2}}, {B_RAZ_G, {"B_RAZ_G", 1}},
        {B_RAZ_D, {"B_RAZ_D", 2}},     {B_RotLeft, {"B_RotLeft", 0}},   {B_RotRight, {"B_RotRight", 2}},
        {BitBtn1, {"BitBtn1", 10}},    {BitBtn2, {"BitBtn2", 12}}};
    for (const auto& [b, nt] : named) {
        b->setObjectName(QString::fromLatin1(nt.first));
        b->setProperty("tag", nt.second);
        // A click on these buttons leaves the keyboard focus where it was, for instance on a
        // slider.
        b->setFocusPolicy(Qt::NoFocus);
    }
    B_MesLeft->setToolTip(tr("Mesure"));
    B_MesRight->setToolTip(tr("Mesure"));
    // The buttons of each foot, named by their foot.
    const std::pair<QPushButton*, QString> names[] = {
        {B_MesLeft, tr("Mesure du pied gauche")},
        {B_MesRight, tr("Mesure du pied droit")},
        {B_RAZ_G, tr("Remise à zéro des phases du pied gauche")},
        {B_RAZ_D, tr("Remise à zéro des phases du pied droit")},
        {B_RotLeft, tr("Tourner le pied gauche à gauche")},
        {B_RotRight, tr("Tourner le pied gauche à droite")},
        {BitBtn1, tr("Tourner le pied droit à gauche")},
        {BitBtn2, tr("Tourner le pied droit à droite")}};
    for (const auto& [b, name] : names)
        b->setAccessibleName(name);
    B_MesLeft->setCheckable(true);
    B_MesRight->setCheckable(true);
    auto* group = new QButtonGroup(this);
    // Both measuring buttons may be up at once, which an exclusive group would not allow after the
    // first press. B_MesClick itself releases the other button when one goes down.
    group->setExclusive(false);
    group->addButton(B_MesLeft);
    group->addButton(B_MesRight);
    chPhasesLeft = chartView(leftTools, QStringLiteral("chPhasesLeft"));
    chPhasesRight = chartView(rightTools, QStringLiteral("chPhasesRight"));
    // The phase charts stay hidden until the "Phases" box is ticked; cbPhasesClick shows them.
    chPhasesLeft->hide();
    chPhasesRight->hide();
    lt->addWidget(B_MesLeft, 0, 0);
    lt->addWidget(B_RAZ_G, 0, 1);
    lt->addWidget(B_RotLeft, 1, 0);
    lt->addWidget(B_RotRight, 1, 1);
    lt->addWidget(chPhasesLeft, 0, 2, 3, 1);
    rt->addWidget(chPhasesRight, 0, 0, 3, 1);
    rt->addWidget(B_MesRight, 0, 1);
    rt->addWidget(B_RAZ_D, 0, 2);
    rt->addWidget(BitBtn1, 1, 1);
    rt->addWidget(BitBtn2, 1, 2);
    data->addWidget(leftTools);

    auto* middle = new QWidget(P_DataDyn);
    auto* ml = new QVBoxLayout(middle);
    ml->setContentsMargins(0, 0, 0, 0);
    P_Calculs = new QWidget(middle);
    P_Calculs->setObjectName(QStringLiteral("P_Calculs"));
    auto* calc = new QHBoxLayout(P_Calculs);
    calc->setContentsMargins(0, 0, 0, 0);
    auto* labels = new QVBoxLayout;
    L_Surface = new QLabel(P_Calculs);
    L_PMoy = new QLabel(P_Calculs);
    L_PMax = new QLabel(P_Calculs);
    L_Time = new QLabel(tr("Durée (ms) :"), P_Calculs);
    for (QLabel* l : {L_Surface, L_PMoy, L_PMax, L_Time})
        labels->addWidget(l);
    calc->addLayout(labels);
    chCalculs = chartView(P_Calculs, QStringLiteral("chCalculs"));
    chCalculs->setEnabled(false);
    chCalculs->setMinimumHeight(110);
    calc->addWidget(chCalculs, 1);
    ml->addWidget(P_Calculs);
    auto* noteRow = new QHBoxLayout;
    ed_Note = new QPlainTextEdit(middle);
    ed_Note->setObjectName(QStringLiteral("ed_Note"));
    ed_Note->setToolTip(tr("Notes de la mesure"));
    ed_Note->setAccessibleName(ed_Note->toolTip());
    ed_Note->setMaximumHeight(60);
    noteRow->addWidget(ed_Note, 1);
    ml->addLayout(noteRow);
    data->addWidget(middle, 1);
    data->addWidget(rightTools);
    Host.WireNote(ed_Note);

    // This button is a child of the left picture's panel, next to the picture and the cross.
    // FormResize must therefore leave it out when it stretches the panel's children, and raise it
    // above them.
    B_Zoom = new QPushButton(tr("Plein écran"), P_ImgLeft);
    B_Zoom->setObjectName(QStringLiteral("B_Zoom"));
    B_Zoom->setFocusPolicy(Qt::NoFocus);

    // CPEI panels.
    for (int f = 0; f < 2; ++f) {
        auto* panel = new QWidget(this);
        panel->setObjectName(f == 0 ? QStringLiteral("P_CPEI_Left") : QStringLiteral("P_CPEI_Right"));
        auto* pl = new QGridLayout(panel);
        pl->setContentsMargins(2, 2, 2, 2);
        pl->setVerticalSpacing(1);
        auto* caption = new QLabel(QStringLiteral("CPEI :"), panel);
        lbl_Cpei[std::size_t(f)] = new QLabel(panel);
        lbl_Cpei[std::size_t(f)]->setObjectName(f == 0 ? QStringLiteral("lbl_Cpei_Left")
                                                       : QStringLiteral("lbl_Cpei_Right"));
        val_Cpei[std::size_t(f)] = new QLabel(panel);
        val_Cpei[std::size_t(f)]->setObjectName(f == 0 ? QStringLiteral("val_Cpei_Left")
                                                       : QStringLiteral("val_Cpei_Right"));
        P_GraphCPEI[std::size_t(f)] = new TCpeiScale(panel);
        P_GraphCPEI[std::size_t(f)]->setObjectName(f == 0 ? QStringLiteral("P_GraphCPEI_L")
                                                          : QStringLiteral("P_GraphCPEI_R"));
        pl->addWidget(caption, 0, 0);
        pl->addWidget(lbl_Cpei[std::size_t(f)], 0, 1);
        pl->addWidget(val_Cpei[std::size_t(f)], 0, 2);
        pl->addWidget(P_GraphCPEI[std::size_t(f)], 1, 0, 1, 3);
        P_CPEI[std::size_t(f)] = panel;
        SetPageHelp(panel, tCPEI); // F1 on the screen that shows the index
    }

    // Risk panel.
    P_Danger = new QFrame(this);
    P_Danger->setObjectName(QStringLiteral("P_Danger"));
    auto* danger = new QHBoxLayout(P_Danger);
    danger->setContentsMargins(4, 2, 4, 2);
    auto* warning = new QLabel(QStringLiteral("⚠"), P_Danger);
    warning->setStyleSheet(QStringLiteral("font-size: 20px; color: orange;"));
    L_Danger = new QLabel(tr("Risque potentiel"), P_Danger);
    L_Danger->setObjectName(QStringLiteral("L_Danger"));
    danger->addWidget(warning);
    danger->addWidget(L_Danger);
    // The palette colours of the warning are read once, when the screen is built; without a
    // palette the default widget colours remain.
    if (curPalette) {
        P_Danger->setStyleSheet(
            QStringLiteral("#P_Danger { background: %1; }").arg(ColorToQColor(curPalette->Colors[0]).name()));
        L_Danger->setStyleSheet(
            QStringLiteral("color: %1;").arg(ColorToQColor(curPalette->Colors[101]).name()));
    }
    P_Danger->hide();
    TimerDanger = new QTimer(this);
    TimerDanger->setInterval(1000);
    connect(TimerDanger, &QTimer::timeout, this, &TfmAnaDyn::TimerDangerTimer);

    // Buttons.
    connect(B_MesLeft, &QPushButton::toggled, this, [this](bool down) { B_MesClick(tfLeft, down); });
    connect(B_MesRight, &QPushButton::toggled, this, [this](bool down) { B_MesClick(tfRight, down); });
    connect(B_RAZ_G, &QPushButton::clicked, this, [this] { B_RAZClick(tfLeft); });
    connect(B_RAZ_D, &QPushButton::clicked, this, [this] { B_RAZClick(tfRight); });
    for (QPushButton* b : {B_RotLeft, B_RotRight, BitBtn1, BitBtn2})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // Tags from 10 up mean the right foot, and the rest is the direction: 12 gives the
            // right foot with direction 2, 0 the left foot with direction 0.
            const int tag = b->property("tag").toInt();
            const TFoot foot = tag >= 10 ? tfRight : tfLeft;
            const auto dir = std::uint8_t(tag >= 10 ? tag - 10 : tag);
            ImageRotate(foot, dir, false);
            // The slider goes to the position after the last image. The explicit PaintFoot is
            // needed because setValue emits nothing if the slider already stands there, and
            // because trackBarChange does not paint in the accumulated modes.
            trackBar(foot)->setValue(Host.NbImages + 1);
            PaintFoot(foot);
        });
    // The host's image menu "Intervertir PG/PD" exchanges the feet.
    if (Host.popSwitchFoot) {
        Host.popSwitchFoot->setEnabled(true);
        // With this screen as the receiver, Qt drops the connection when the screen is destroyed,
        // although the action belongs to the host.
        connect(Host.popSwitchFoot, &QAction::triggered, this, &TfmAnaDyn::SwitchFoot);
    }
    connect(B_Zoom, &QPushButton::clicked, this, &TfmAnaDyn::B_ZoomClick);

    // Annotations of the right foot and the measuring palette.
    ObjManRight = std::make_unique<TObjMan>();
    ObjManRight->OnSelChanged = [] {
        if (fmToolMesure) fmToolMesure->SelectionUpdated();
    };
    ObjManRight->OnObjectCreated = [this](TForme* shape) {
        if (!fmToolMesure) return;
        fmToolMesure->SetCancel(false);
        // The new shape becomes the selection before the palette is told to update, so that it
        // shows this shape and not the previous one.
        ObjManRight->ObjSelected = shape;
        fmToolMesure->SelectionUpdated();
    };
    SetLabels();
    const bool cpei = prefs::Cpei;
    for (QWidget* p : P_CPEI)
        p->setVisible(cpei);
    // The registration has to come before PublishLines, which does nothing for a screen that is
    // not the registered one.
    fmAnaDyn = this;
    PublishLines();
}

TfmAnaDyn::~TfmAnaDyn() {
    // If another screen has registered itself in the meantime, the pointer and the published
    // choices belong to that one and must stay as they are.
    if (fmAnaDyn == this) {
        fmAnaDyn = nullptr;
        // Without the screen the comparison draws no gait or maximum line.
        Measurement.Choices().DynGaitLine = Measurement.Choices().DynMaxLine = false;
    }
}

// Copies the two line boxes into the measurement's view choices, where code outside this screen
// can read them. A screen that is no longer registered must not overwrite them.
void TfmAnaDyn::PublishLines() {
    if (fmAnaDyn != this) return;
    TViewChoices& c = Measurement.Choices();
    c.DynGaitLine = cbGaitLine->isChecked();
    c.DynMaxLine = cbMaxLine->isChecked();
}

// The captions come in the order surface, maximum, average, whereas the labels are laid out
// surface, average, maximum; the indexes below take care of that. The counter of the risk warning
// also starts again from zero here.
void TfmAnaDyn::SetLabels() {
    MsgTimeDyn = {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4")};
    cptTimer = 0;
    const std::array<QString, 4> captions = DynValueCaptions(CurLg);
    L_Surface->setText(captions[0]);
    L_PMax->setText(captions[1]);
    L_PMoy->setText(captions[2]);
}

// Tests the left maximum image only, for existence and for a size above zero. Code that needs the
// right maximum has to test it separately, as B_MesClick and ImageRotate do.
bool TfmAnaDyn::HasMeasurement() const {
    return Measurement.Dynamic() && Measurement.Dynamic()->SampleMaxLeft &&
           Measurement.Dynamic()->SampleMaxLeft->NbrCptX > 0 &&
           Measurement.Dynamic()->SampleMaxLeft->NbrCptY > 0;
}

const TSample* TfmAnaDyn::MeasuredSample() const {
    return HasMeasurement() ? Measurement.Dynamic()->SampleMaxLeft.get() : nullptr;
}

std::uint32_t TfmAnaDyn::MeasuredSommeMax() const {
    // A negative sum is raised to 0 before the conversion; -1 would otherwise turn into
    // 4294967295.
    return Measurement.Dynamic() ? std::uint32_t(std::max(Measurement.Dynamic()->SommeMax, 0)) : 0;
}

void TfmAnaDyn::ShowNote(const QString& note) {
    // The tag is 1 only while the text is set from here, which lets a change handler tell loading
    // a note from typing one.
    ed_Note->setProperty("tag", 1);
    ed_Note->setPlainText(note);
    ed_Note->setProperty("tag", 0);
}

SampleDrawContext TfmAnaDyn::GetSDC(Canvas* C, QSize size, TFoot foot, bool zoomed) const {
    // Without a recording the caller receives an empty context. The canvas may be null when only
    // the geometry is wanted, as the mouse and annotation code does.
    if (!Measurement.Dynamic()) return {};
    const TSample* max = foot == tfLeft ? Measurement.Dynamic()->SampleMaxLeft.get()
                                        : Measurement.Dynamic()->SampleMaxRight.get();
    // With `zoomed` the host's rectangle of this foot is applied, SaveRect for the left and
    // SaveRect2 for the right; a null rectangle means the whole foot.
    return DynDrawContext(C, size, zoomed ? (foot == tfLeft ? Host.SaveRect : Host.SaveRect2) : QRect(), max);
}

TDynCurveOptions TfmAnaDyn::CurveOptions() const {
    return DynCurveOptionsOfRun();
}

// Gathers the global draw mode, the host's display switches and this screen's boxes into one value
// at each paint, so nothing has to be kept in step between paints. The zoom is left out when
// `zoomed` is false, which ImagePaint uses to draw the whole foot.
TDynPaintOptions TfmAnaDyn::PaintOptions(TFoot foot, bool zoomed) const {
    TDynPaintOptions o;
    o.DrawMode = globalDrawMode;
    o.DisplayAxe = Host.DisplayAxe;
    o.DisplayHorPos = Host.DisplayHorPos;
    o.DisplayDiaPos = Host.DisplayDiaPos;
    o.GaitLine = cbGaitLine->isChecked();
    o.MaxLine = cbMaxLine->isChecked();
    o.Phases = cbPhases->isChecked();
    o.DynGlo = prefs::DynGlo;
    if (zoomed) o.Zoom = foot == tfLeft ? Host.SaveRect : Host.SaveRect2;
    o.Times = foot == tfLeft ? View.tabTime_G : View.tabTime_D;
    return o;
}

// --- Loading ------------------------------------------------------------------------------------

void TfmAnaDyn::Load() {
    // A fresh View drops the results, curves, phase times and force maximum of the previous
    // measurement before anything is derived for the new one.
    View = TDynView{};
    ButtonDown2 = false;
    for (QSlider* bar : {TrackBarLeft, TrackBarRight}) {
        // Without the blocker each slider change would run trackBarChange, which would paint and
        // compute values while View is still empty.
        const QSignalBlocker block(bar);
        // One position more than there are images: 25 images give 1 to 26. The lower bound covers
        // a host without images, where NbImages can be -1. The maximum is set before the value
        // because a QSlider cuts a value to its range.
        bar->setMaximum(std::max(Host.NbImages + 1, 1));
        bar->setValue(std::max(Host.CurImage, 1));
    }
    // Remembers the host's image so that the next Draw does not take the loading for a navigation
    // step.
    lastHostImage_ = Host.CurImage;
    if (Measurement.Dynamic() && Measurement.Dynamic()->SampleLeft.Count() > 0) {
        try {
            FillRes(Measurement.Dynamic(), Host.Poids(), View.resDynLeft, View.resDynRight);
        } catch (const std::exception& e) {
            // FillRes may have filled one foot before it failed, so both lists are emptied.
            // MAJDonneesPression then finds no results and leaves the bars alone.
            View.resDynLeft.clear();
            View.resDynRight.clear();
            if (Host.ReportError) Host.ReportError(QString::fromUtf8(e.what()));
        }
    }
    ReadAnnotationFromDB();
    GereInfosAnaDyn();
}

// Brings each panel up to date with the data that Load has just put in place. The pictures are not
// painted here: UpdateTimes is called without redraw, and Draw or a resize paints them.
void TfmAnaDyn::GereInfosAnaDyn() {
    if (fmAnaDyn == this) Measurement.Choices().DynPhases = cbPhases->isChecked();
    SetIhmRisk(false);
    displayCPEI();
    {
        // The signal is blocked and cbGraphChange called explicitly, so the curves are built
        // exactly once, even if the first entry was already selected and no signal would come.
        const QSignalBlocker block(cbGraph);
        cbGraph->setCurrentIndex(0);
    }
    cbGraphChange();
    UpdateTimes(false);
    MAJDonneesPression();
}

void TfmAnaDyn::ReadAnnotationFromDB() {
    TF_Data* data = Host.Data();
    // The manager works on the images of ImgRight through pointers, so they are handed over before
    // the stored annotations are read.
    ObjManRight->SetImages(&ImgRight->Annot, &ImgRight->Picture);
    // The refusal is remembered, not only reported: B_MesClick later uses the flag to keep the
    // palette away from annotations that could not be read. A missing table is passed as null.
    RightAnnotationsRefused = !ReadAnnotationColumn(
        data ? data->tAnnot.get() : nullptr, QStringLiteral("ANALYSE_2"), *ObjManRight, RightAnnotationError);
    if (RightAnnotationsRefused && Host.ReportError)
        Host.ReportError(tr("Annotations illisibles : ") + RightAnnotationError);
}

void TfmAnaDyn::displayCPEI() {
    // Both feet must have step results; otherwise the panels are left as they are.
    if (!Measurement.Dynamic() || !Measurement.Dynamic()->ResLeft || !Measurement.Dynamic()->ResRight) return;
    TF_Data* data = Host.Data();
    QString sexe;
    if (data && data->tPat && data->tPat->Active() && data->tPat->RecNo() >= 0)
        sexe = data->tPat->AsString(QStringLiteral("SEXE"));
    // The patient's sex goes into the computation of both panels. It is read from the current
    // patient record, and only when the table is open and stands on a row.
    const bool man = IsMan(sexe);
    View.CpeiLeft = ComputeCpeiPanel(Measurement.Dynamic()->ResLeft->Cpei, man, tfLeft);
    View.CpeiRight = ComputeCpeiPanel(Measurement.Dynamic()->ResRight->Cpei, man, tfRight);
    View.idxTypeG = View.CpeiLeft.Index;
    View.idxTypeD = View.CpeiRight.Index;
    for (int f = 0; f < 2; ++f) {
        const TCpeiPanel& p = f == 0 ? View.CpeiLeft : View.CpeiRight;
        lbl_Cpei[std::size_t(f)]->setText(p.Label);
        lbl_Cpei[std::size_t(f)]->setToolTip(p.Hint);
        lbl_Cpei[std::size_t(f)]->setStyleSheet(p.Red ? QStringLiteral("color: red;") : QString());
        val_Cpei[std::size_t(f)]->setText(p.Value);
        val_Cpei[std::size_t(f)]->setToolTip(p.Hint);
        P_GraphCPEI[std::size_t(f)]->Panel = p;
        P_GraphCPEI[std::size_t(f)]->setVisible(p.ScaleVisible);
        // The three band widths add up to the whole scale: 30, 40 and 30 pixels give a widget of
        // 100, which matches the unscaled drawing in TCpeiScale.
        P_GraphCPEI[std::size_t(f)]->setFixedWidth(p.BandWidth[0] + p.BandWidth[1] + p.BandWidth[2]);
        P_GraphCPEI[std::size_t(f)]->update();
    }
    // New label texts can change the width the panels need, so they are placed again.
    placeCpeiPanels();
}

void TfmAnaDyn::MAJDonneesPression() {
    if (fmAnaDyn == this) {
        // The images of the feet go with the values, for the reports.
        Measurement.Choices().DynImageLeft = TrackBarLeft->value();
        Measurement.Choices().DynImageRight = TrackBarRight->value();
    }
    // The slider positions are published above even without results; only the bars are skipped.
    if (View.resDynLeft.empty()) return;
    const TAcqDynamique* acq = Measurement.Dynamic();
    // The contact times belong to the whole recording and do not depend on the sliders. Without an
    // acquisition both are 0.
    const std::array<int, 2> contactMs =
        acq ? std::array<int, 2>{FootContactMs(*acq, tfLeft), FootContactMs(*acq, tfRight)}
            : std::array<int, 2>{};
    View.Bars = ComputeValueBars(View.resDynLeft, View.resDynRight, TrackBarLeft->value(),
                                 TrackBarRight->value(), contactMs, footColour(tfLeft), footColour(tfRight));
    ShowChart(chCalculs, View.Bars);
}

// Shows or hides the risk warning together with its timer, so a hidden panel is never brought back
// by a tick that is still due.
void TfmAnaDyn::SetIhmRisk(bool RiskOK) {
    TimerDanger->setInterval(1000);
    if (RiskOK)
        TimerDanger->start();
    else
        TimerDanger->stop();
    P_Danger->setVisible(RiskOK);
}

void TfmAnaDyn::TimerDangerTimer() {
    ++cptTimer;
    // The first five ticks toggle the panel and the sixth stops the timer. Starting visible with
    // one tick a second, the panel is hidden after 1, 3 and 5 seconds and stays shown from the
    // sixth.
    if (cptTimer <= 5) {
        P_Danger->setVisible(!P_Danger->isVisible());
    } else {
        TimerDanger->stop();
        P_Danger->setVisible(true);
    }
}

// --- Curves -------------------------------------------------------------------------------------

void TfmAnaDyn::cbGraphChange() {
    const int graph = cbGraph->currentIndex();
    // The four small charts and the pair of large ones share the same place, so one of the two
    // panels is always hidden. This is done even without a recording.
    P_Synth->setVisible(graph == dgSynthese2);
    P_2Graph->setVisible(graph != dgSynthese2);
    if (!Measurement.Dynamic()) return;
    View.Curves = BuildDynCurves(graph, *Measurement.Dynamic(), View.resDynLeft, View.resDynRight,
                                 CurveOptions(), View.ForceMax);
    // The force maximum is kept only when the force graph itself was built. It is passed to the
    // later calls of BuildDynCurves, so the other graphs receive the value last found there.
    if (graph == dgForces) View.ForceMax = View.Curves.ForceMax;
    showCurves();
}

// Shows View.Curves without rebuilding it, which makes it cheap enough for each slider step. Phase
// marks and cursors are added to copies, because adding them to View.Curves would pile them up at
// each call.
void TfmAnaDyn::showCurves() {
    if (!Measurement.Dynamic()) return;
    const bool images = CurveOptions().Images;
    const int freq = Measurement.Dynamic()->Freq;
    if (View.Curves.Graph == dgSynthese2) {
        QChartView* views[4] = {chForces, chSurf, chAvg, chMax};
        for (int g = 0; g < 4; ++g) {
            TCurveData d = View.Curves.Synthese2[std::size_t(g)];
            // The four synthesis charts take the phase times of the left foot; in the pair below
            // each foot has its own.
            AddPhaseMarks(d, View.tabTime_G, images, freq);
            ShowChart(views[g], d, [g](QChart& chart) {
                if (g == 0 || g == 1)
                    SetGraphColor(chart, ColorTheme[2], ColorTheme[3]);
                else
                    SetGraphColor(chart, ColorTheme[1], ColorTheme[2]);
            });
        }
        return;
    }
    TCurveData x = View.Curves.grX, y = View.Curves.grY;
    AddPhaseMarks(x, View.tabTime_G, images, freq);
    AddPhaseMarks(y, View.tabTime_D, images, freq);
    // Turns the slider position, counted from 1, into a point index counted from 0. With 25
    // points, position 25 gives index 24, while position 26, after the last image, gives -1 and so
    // no cursor.
    const auto cursor = [](const TCurveData& d, int pos) {
        return !d.series.empty() && pos >= 1 && pos <= int(d.series.front().points.size()) ? pos - 1 : -1;
    };
    // The speed graph gets no cursor, whatever the slider positions are.
    const bool centre = View.Curves.Graph == dgSpeed;
    x.marker = centre ? -1 : cursor(x, TrackBarLeft->value());
    y.marker = centre ? -1 : cursor(y, TrackBarRight->value());
    ShowChart(grX, x, [](QChart& chart) { SetGraphColor(chart, ColorTheme[2], ColorTheme[3]); });
    ShowChart(grY, y, [](QChart& chart) { SetGraphColor(chart, ColorTheme[1], ColorTheme[2]); });
}

// --- Phases -------------------------------------------------------------------------------------

void TfmAnaDyn::UpdateTimes(bool redraw) {
    // The times are emptied first, so that without a matching record, or after a read error, no
    // phases of another measurement stay on the screen.
    View.tabTime_G = View.tabTime_D = TPhaseTimes{};
    PhaseError.clear();
    TF_Data* data = Host.Data();
    // The table may stand on another row than the measurement on the screen. Its phases are read
    // only if the key of the current row equals the key that was loaded.
    if (data && data->tMes && Host.LoadedKey.isValid() && data->tMes->Active() && data->tMes->RecNo() >= 0 &&
        data->tMes->KeyValue() == Host.LoadedKey) {
        try {
            View.tabTime_G = GetTimeDyn(*data->tMes, tfLeft);
            View.tabTime_D = GetTimeDyn(*data->tMes, tfRight);
        } catch (const PhaseBlobError& e) {
            // The left foot may have been read before the right one failed; both are emptied so
            // that the screen never shows the phases of one foot alone after an error.
            View.tabTime_G = View.tabTime_D = TPhaseTimes{};
            PhaseError = QString::fromUtf8(e.what());
            if (Host.ReportError) Host.ReportError(tr("Phases illisibles : ") + PhaseError);
        }
    }
    if (fmAnaDyn == this) Measurement.Phases() = {View.tabTime_G, View.tabTime_D};
    showPhases();
    if (redraw) {
        showCurves();
        PaintFoot(tfLeft);
        PaintFoot(tfRight);
    }
}

void TfmAnaDyn::showPhases() {
    View.PhasesLeft = PhaseDonut(View.tabTime_G);
    View.PhasesRight = PhaseDonut(View.tabTime_D);
    for (int f = 0; f < 2; ++f) {
        auto chart = MakeChart(f == 0 ? View.PhasesLeft : View.PhasesRight);
        // The slice labels are replaced by whole percentages, rounded half to even: 12.5 becomes
        // 12 and 13.5 becomes 14. The slices keep their exact values.
        for (QAbstractSeries* s : chart->series())
            if (auto* pie = qobject_cast<QPieSeries*>(s))
                for (QPieSlice* slice : pie->slices())
                    slice->setLabel(QString::number(vantri::RoundHalfEven(slice->value())) +
                                    QStringLiteral(" %"));
        ShowChart(f == 0 ? chPhasesLeft : chPhasesRight, std::move(chart));
    }
}

// Places a phase limit at the clicked image. The stored times are read, changed by PhaseClick and
// written back; UpdateTimes then reads them again, so the screen shows what the table holds.
// Returns true only if something was stored.
bool TfmAnaDyn::ClickPhases(TFoot foot, int numImage) {
    if (numImage < 2 || !Measurement.Dynamic()) return false;
    // Puts the measurement table on the loaded record before its phases are touched; if that is
    // not possible nothing is written.
    if (!Host.LocateLoaded()) return false;
    TDataTable& mes = *Host.Data()->tMes;
    const TSampleList::TContact contact =
        (foot == tfLeft ? Measurement.Dynamic()->SampleLeft : Measurement.Dynamic()->SampleRight).Contact();
    try {
        const TPhaseTimes before = GetTimeDyn(mes, foot);
        // The contact range is counted from 0 and image numbers from 1, hence the + 1: a contact
        // from 0 to 24 is passed as 1 to 25.
        const TPhaseTimes after = PhaseClick(before, numImage, contact.first + 1, contact.last + 1);
        // A click that changes nothing ends here, without writing to the table or redrawing.
        if (after == before) return false;
        SetTimeDyn(mes, foot, after);
    } catch (const std::exception& e) {
        if (Host.ReportError) Host.ReportError(tr("Phases : ") + QString::fromUtf8(e.what()));
        return false;
    }
    UpdateTimes(true);
    return true;
}

void TfmAnaDyn::B_RAZClick(TFoot foot) {
    if (!Measurement.Dynamic() || !Host.LocateLoaded()) return;
    try {
        // Stores -1 for all four times of this foot; the other foot's times are not passed and the
        // display is refreshed from the table.
        SetTimeDyn(*Host.Data()->tMes, foot, {-1, -1, -1, -1});
    } catch (const std::exception& e) {
        if (Host.ReportError) Host.ReportError(tr("Phases : ") + QString::fromUtf8(e.what()));
        return;
    }
    UpdateTimes(true);
}

void TfmAnaDyn::cbPhasesClick() {
    if (fmAnaDyn == this) Measurement.Choices().DynPhases = cbPhases->isChecked();
    chPhasesLeft->setVisible(cbPhases->isChecked());
    chPhasesRight->setVisible(cbPhases->isChecked());
    // The accumulated modes repaint through DrawDynamicView, which also renews the legend and the
    // risk warning; the other modes need only the two pictures.
    if (accumulatedMode())
        DrawDynamicView();
    else {
        PaintFoot(tfLeft);
        PaintFoot(tfRight);
    }
}

void TfmAnaDyn::chartMouseDown(QChartView* view, TFoot foot, QPoint pos) {
    QChart* chart = view->chart();
    if (!chart || chart->series().isEmpty()) return;
    // The position goes from view to scene to chart before it becomes axis values, because
    // mapToValue expects chart coordinates. The first series supplies the axes.
    const QPointF v = chart->mapToValue(chart->mapFromScene(view->mapToScene(pos)), chart->series().first());
    const bool time = prefs::AbsTps;
    // The height of the click decides: from 2 upwards on the value axis the host handles it, below
    // that, close to the base line, it sets a phase limit.
    if (v.y() >= 2) {
        Host.AnaGraphMouseDown(view, pos, time);
        return;
    }
    double image = v.x();
    // On a time axis milliseconds are turned into an image number: 120 ms at 50 images a second
    // give 6.
    if (time && Measurement.Dynamic()) image = image * Measurement.Dynamic()->Freq / 1000.0;
    if (!std::isfinite(image)) return;
    // NaN and infinity were rejected above, and the clamp bounds what is left, since converting a
    // double that does not fit into an int is undefined.
    ClickPhases(foot, int(vantri::RoundHalfEven(std::clamp(image, -1e6, 1e6))));
}

bool TfmAnaDyn::eventFilter(QObject* watched, QEvent* event) {
    for (QChartView* v : {grX, grY, chForces, chSurf, chAvg, chMax}) {
        if (watched != v->viewport()) continue;
        const bool time = prefs::AbsTps;
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
                // Of the six charts only grY belongs to the right foot; the synthesis charts count
                // as left, matching the phase times drawn in them.
                chartMouseDown(v, v == grY ? tfRight : tfLeft, m->position().toPoint());
                // Returning true keeps the event from the chart view, so its own mouse handling
                // does not run as well. Presses of other buttons are passed on.
                return true;
            }
            if (type == QEvent::MouseMove) {
                Host.AnaGraphMouseMove(v, m->position().toPoint(), time);
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            Host.AnaGraphMouseUp();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Pictures -----------------------------------------------------------------------------------

void TfmAnaDyn::drawLegend() {
    ShowPaletteLegend(imColor, 2);
}

void TfmAnaDyn::PaintFoot(TFoot foot) {
    if (!HasMeasurement()) return;
    TAnaImage* img = footImage(foot);
    // The picture is rebuilt at the current widget size at each paint. The size is kept at 1 or
    // more because a QImage with a zero side would be null and could not be painted on.
    img->Picture = QImage(std::max(img->width(), 1), std::max(img->height(), 1), QImage::Format_RGB32);
    img->Picture.fill(background());
    QPainter painter(&img->Picture);
    Canvas C(painter);
    const SampleDrawContext sdc = PaintDynFoot(C, img->Picture.size(), *Measurement.Dynamic(), foot,
                                               trackBar(foot)->value(), PaintOptions(foot, true));
    // The painter must be finished before the annotation manager gets the image, since an image
    // can have only one active painter at a time.
    painter.end();
    TObjMan& man = objMan(foot);
    man.SetImages(&img->Annot, &img->Picture);
    // The annotations are recomputed with the context returned by the paint, so they follow the
    // zoom and the size of the picture just drawn, and only then drawn.
    man.RecalcFromSample(sdc);
    man.Draw();
    img->update();
}

// Draws one foot into an image of the caller's, whole and without the screen's zoom. The image
// keeps its size and the screen's picture is not touched.
void TfmAnaDyn::ImagePaint(QImage& target, TFoot theFoot, int numImg) {
    if (!HasMeasurement() || target.isNull()) return;
    target.fill(background());
    QPainter painter(&target);
    Canvas C(painter);
    const SampleDrawContext sdc =
        PaintDynFoot(C, target.size(), *Measurement.Dynamic(), theFoot, numImg, PaintOptions(theFoot, false));
    // The annotations need two contexts: that of the target and that of the screen picture, from
    // which their positions are carried over.
    objMan(theFoot).DrawOn(C, sdc, GetSDC(nullptr, footImage(theFoot)->Picture.size(), theFoot));
}

void TfmAnaDyn::ImagePaint(QImage& target, int numImg) {
    if (!HasMeasurement() || target.isNull()) return;
    target.fill(background());
    // With an odd width the middle column stays background: for 801 pixels each half is 400 wide
    // and the right one starts at 401.
    const int half = target.width() / 2;
    for (TFoot foot : {tfLeft, tfRight}) {
        QImage part(std::max(half, 1), target.height(), QImage::Format_RGB32);
        ImagePaint(part, foot, numImg);
        QPainter p(&target);
        p.drawImage(foot == tfLeft ? 0 : target.width() - half, 0, part);
    }
}

void TfmAnaDyn::Draw(int curImage) {
    if (!HasMeasurement()) return;
    // The warning is switched off first in any mode; DrawDynamicView switches it on again if the
    // risk mode is active.
    SetIhmRisk(false);
    if (accumulatedMode()) {
        DrawDynamicView();
        return;
    }
    // The colour legend says nothing of the iso classes nor of the centres of pressure.
    imColor->setVisible(globalDrawMode != DrawModeISO && globalDrawMode != DrawModeTrace);
    // The host's navigation moves both feet together.
    if (curImage != lastHostImage_) {
        lastHostImage_ = curImage;
        for (QSlider* bar : {TrackBarLeft, TrackBarRight}) {
            // The values and curves are refreshed once after the loop instead of once for each
            // slider.
            const QSignalBlocker block(bar);
            bar->setValue(curImage);
        }
        MAJDonneesPression();
        showCurves();
    }
    // isHidden tells whether the legend was hidden on purpose; isVisible would also be false while
    // the window itself is not shown yet.
    if (!imColor->isHidden()) drawLegend();
    PaintFoot(tfLeft);
    PaintFoot(tfRight);
}

void TfmAnaDyn::DrawDynamicView() {
    if (!HasMeasurement()) return;
    // Draw stops the timer just before it calls this; a direct call from cbPhasesClick in the risk
    // mode starts the running interval again.
    SetIhmRisk(globalDrawMode == DrawModeRisk);
    imColor->setVisible(true);
    drawLegend();
    PaintFoot(tfLeft);
    PaintFoot(tfRight);
}

void TfmAnaDyn::trackBarChange(TFoot foot) {
    if (!HasMeasurement()) return;
    // In the accumulated modes the picture and the curves stay as they are and only the values
    // follow the slider.
    if (!accumulatedMode()) {
        PaintFoot(foot);
        showCurves();
    }
    MAJDonneesPression();
}

// --- Rotation, exchange, measuring, zoom --------------------------------------------------------

bool TfmAnaDyn::writeBack() {
    // Turns a failed save into a message and the result false, so that an exception does not leave
    // a button's handler.
    try {
        Measurement.SaveToDB();
    } catch (const std::exception& e) {
        if (Host.ReportError) Host.ReportError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Turns one foot, or both with tfTwice, a quarter at a time as TSampleList::Rotate does, and
// rebuilds what depends on it. With `fromVideo` the record is neither located nor saved, so only
// the recording in memory changes.
void TfmAnaDyn::ImageRotate(TFoot theFoot, std::uint8_t theDir, bool fromVideo) {
    if (!Measurement.Dynamic()) return;
    if (!fromVideo && !Host.LocateLoaded()) return;
    TAcqDynamique& acq = *Measurement.Dynamic();
    for (TFoot foot : {tfLeft, tfRight}) {
        if (theFoot != tfTwice && theFoot != foot) continue;
        TSampleList& list = foot == tfLeft ? acq.SampleLeft : acq.SampleRight;
        if (!(foot == tfLeft ? acq.SampleMaxLeft : acq.SampleMaxRight)) continue;
        // The order matters: the samples are turned and centred, the maximum image is computed
        // from them, and the step results are built last because they take that maximum image. Any
        // direction other than tdRight turns the other way.
        list.Rotate(theDir == tdRight);
        list.Center(true, true, nullptr);
        acq.RecalMax(foot);
        // The step results follow the turned recording.
        (foot == tfLeft ? acq.ResLeft : acq.ResRight) = std::make_unique<TResDyn>(
            list, foot, foot == tfLeft ? acq.SampleMaxLeft.get() : acq.SampleMaxRight.get());
    }
    if (!fromVideo) writeBack();
    try {
        FillRes(Measurement.Dynamic(), Host.Poids(), View.resDynLeft, View.resDynRight);
    } catch (const std::exception&) {
    }
    // The panels, curves and values all read the results rebuilt above, so they are refreshed
    // last. The pictures are left to the caller.
    displayCPEI();
    cbGraphChange();
    MAJDonneesPression();
}

void TfmAnaDyn::SwitchFoot() {
    if (!Measurement.Dynamic() || !Host.LocateLoaded()) return;
    TF_Data* data = Host.Data();
    TDataTable& mes = *data->tMes;
    QByteArray phases;
    try {
        // The exchanged phases are prepared before anything is changed, so a blob that cannot be
        // read ends the operation with memory and tables untouched.
        phases = SwapPhaseBlob(mes.AsBytes(QStringLiteral("PHASE")));
    } catch (const PhaseBlobError& e) {
        // Nothing is exchanged while the stored phases cannot follow their foot.
        if (Host.ReportError) Host.ReportError(tr("Phases illisibles : ") + QString::fromUtf8(e.what()));
        return;
    }
    TAcqDynamique& acq = *Measurement.Dynamic();
    // Only the samples change sides here; the maximum images and step results still belong to the
    // old sides until they are recomputed or the measurement is loaded again.
    std::swap(acq.SampleLeft.Samples, acq.SampleRight.Samples);
    try {
        if (!mes.Editing()) mes.Edit();
        // An empty blob is stored as a null value, not as an empty byte array.
        mes.SetField(QStringLiteral("PHASE"), phases.isEmpty() ? QVariant() : QVariant(phases));
        Measurement.SaveToDB();
        TDataTable* annot = data->tAnnot.get();
        if (annot && annot->Active() && annot->RecNo() >= 0) {
            // Both columns are read before either is written; otherwise the second would receive a
            // copy of itself.
            const QVariant a1 = annot->FieldByName(QStringLiteral("ANALYSE_1"));
            const QVariant a2 = annot->FieldByName(QStringLiteral("ANALYSE_2"));
            annot->Edit();
            annot->SetField(QStringLiteral("ANALYSE_1"), a2);
            annot->SetField(QStringLiteral("ANALYSE_2"), a1);
            annot->Post();
        }
    } catch (const std::exception& e) {
        // A second swap puts the samples back on their sides, so memory does not keep an exchange
        // that was reported as failed. An edit still open on the table is cancelled.
        std::swap(acq.SampleLeft.Samples, acq.SampleRight.Samples);
        if (mes.Editing()) mes.Cancel();
        if (Host.ReportError) Host.ReportError(QString::fromUtf8(e.what()));
        return;
    }
    // With the loading screen present, a full reload brings everything up to date, and the steps
    // below would only repeat it.
    if (fmLoad) {
        fmLoad->ChangeMesure(true);
        return;
    }
    // The maximum images come first, because the step results of each foot are built from them.
    acq.RecalMax(tfTwice);
    acq.ResLeft = std::make_unique<TResDyn>(acq.SampleLeft, tfLeft, acq.SampleMaxLeft.get());
    acq.ResRight = std::make_unique<TResDyn>(acq.SampleRight, tfRight, acq.SampleMaxRight.get());
    // The host reads the left foot's annotations again and Load reads the right foot's, as both
    // columns have changed places.
    Host.ReadAnnotationFromDB();
    Load();
    Draw(Host.CurImage);
}

void TfmAnaDyn::B_MesClick(TFoot foot, bool down) {
    // The palette is closed in each case, also when changing from one foot to the other, before it
    // is tied to new annotations below.
    Host.CloseMeasuringPalette();
    QLabel* otherMark = foot == tfLeft ? ImgNotRight : ImgNotLeft;
    if (!down) {
        otherMark->hide();
        return;
    }
    QPushButton* other = foot == tfLeft ? B_MesRight : B_MesLeft;
    if (other->isChecked()) {
        // Releasing the other button with its signal on would call this method again for that
        // foot. Its only other effect needed here, hiding the cross on the foot now measured, is
        // done directly.
        const QSignalBlocker block(other);
        other->setChecked(false);
        (foot == tfLeft ? ImgNotLeft : ImgNotRight)->hide();
    }
    // The cross covers the whole panel of the foot that is not being measured. It lets the mouse
    // through, so it is a sign and not a lock.
    otherMark->setGeometry(otherMark->parentWidget()->rect());
    otherMark->show();
    otherMark->raise();
    if (!fmToolMesure || !HasMeasurement()) return;
    // Stored annotations that could not be read are left alone: no palette over them.
    if (foot == tfLeft ? Host.AnnotationsRefused : RightAnnotationsRefused) {
        if (Host.ReportError)
            Host.ReportError(tr("Annotations illisibles : ") +
                             (foot == tfLeft ? Host.AnnotationError : RightAnnotationError));
        return;
    }
    const TSample* max = foot == tfLeft ? Measurement.Dynamic()->SampleMaxLeft.get()
                                        : Measurement.Dynamic()->SampleMaxRight.get();
    if (!max) return;
    // The left foot is announced as tAnalyse, because its annotations are the host's, and the
    // right one as tAnaDyn. Type and manager are set before InitSample hands over the sample.
    fmToolMesure->typeActif = foot == tfLeft ? tAnalyse : tAnaDyn;
    fmToolMesure->ObjMan = &objMan(foot);
    fmToolMesure->InitSample(max, GetSDC(nullptr, footImage(foot)->Picture.size(), foot), MeasuredSommeMax(),
                             Host.Poids());
    fmToolMesure->show();
    fmToolMesure->raise();
}

void TfmAnaDyn::B_ZoomClick() {
    if (!HasMeasurement()) return;
    // The zoom window is created at the first use, as a child of the top-level window, and reused
    // afterwards.
    if (!fmZoom) fmZoom = new TfmZoom(window());
    // The maxima come before the values, as in Load, so that the last position, NbImages + 1, can
    // be taken over from this screen's sliders.
    fmZoom->TrackBar1->setMaximum(Host.NbImages + 1);
    fmZoom->TrackBar2->setMaximum(Host.NbImages + 1);
    fmZoom->TrackBar1->setValue(TrackBarLeft->value());
    fmZoom->TrackBar2->setValue(TrackBarRight->value());
    fmZoom->ShowFor(taDynamic);
}

// --- Layout -------------------------------------------------------------------------------------

void TfmAnaDyn::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FormResize();
}

// Places both CPEI panels and returns the height of that top row, which FormResize uses for the
// pictures below. displayCPEI calls it too, as the texts affect the width.
int TfmAnaDyn::placeCpeiPanels() {
    // The class labels have room for the longest class name, the panels for their scale: the
    // left panel at the left edge, the right one at the right edge.
    int longest = 0;
    for (int k = 0; k < 5; ++k)
        longest = std::max(longest, lbl_Cpei[0]->fontMetrics().horizontalAdvance(LabelCpei(k).toUpper()));
    for (QLabel* l : lbl_Cpei)
        l->setMinimumWidth(longest);
    // Both panels get the larger of the two widths, so they stay symmetrical. The minimum widths
    // set above must be in place before this is measured.
    const int cpeiW = std::max(P_CPEI[0]->minimumSizeHint().width(), P_CPEI[1]->minimumSizeHint().width());
    // The control bar stands in the same row between the panels, so the row is at least as high as
    // the bar.
    const int cpeiH = std::max(P_CPEI[0]->sizeHint().height(), P_Control->sizeHint().height());
    P_CPEI[0]->setGeometry(0, 0, cpeiW, cpeiH);
    P_CPEI[1]->setGeometry(width() - cpeiW, 0, cpeiW, cpeiH);
    return cpeiH;
}

void TfmAnaDyn::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Another font changes the size hints from which the whole layout is derived.
    if (e->type() == QEvent::FontChange) FormResize();
}

// Worked example for 1200 by 800 with a top row of 44: top is 60, H is 708 and each picture is 354
// wide. The right picture starts at 830, the curves take 444 from x = 370 to 814, and the sliders
// run from y = 772 to 796.
void TfmAnaDyn::FormResize() {
    const int W = width();
    const int cpeiH = placeCpeiPanels();
    const int top = cpeiH + 16;
    const int H = std::max(height() - top - 32, 20);
    const int L = H / 2;
    P_ImgLeft->setGeometry(0, top, L, H);
    P_ImgRight->setGeometry(W - L - 16, top, L, H);
    // The picture and the cross fill their panel entirely; the zoom button is excluded and keeps
    // its own size in the lower left corner.
    for (QFrame* p : {P_ImgLeft, P_ImgRight})
        for (QObject* o : p->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w != B_Zoom) w->setGeometry(0, 0, L, H);
    B_Zoom->adjustSize();
    B_Zoom->move(4, H - B_Zoom->height() - 4);
    B_Zoom->raise();
    const int graphW = std::max(W - 2 * L - 48, 40);
    // 200 pixels of the height go to the values under the curves; with little room the curves keep
    // at least 40.
    const int graphH = std::max(H - 200, 40);
    pGraph->setGeometry(L + 16, top, graphW, graphH);
    P_DataDyn->setGeometry(L + 16, top + graphH, graphW, H - graphH);
    P_Control->adjustSize();
    P_Control->move(L + 16 + (graphW - P_Control->width()) / 2, (cpeiH - P_Control->height()) / 2);
    TrackBarLeft->setGeometry(0, top + H + 4, L, kTrackHeight);
    TrackBarRight->setGeometry(W - L - 16, top + H + 4, L, kTrackHeight);
    // The legend takes the 16 pixels left free to the right of the right picture.
    imColor->setGeometry(W - 16, top, 16, H);
    drawLegend();
    P_Danger->adjustSize();
    P_Danger->move(W - 16 - P_Danger->width(), top + 20);
    P_Danger->raise();
    // The pictures are repainted at the new size only if this screen is the active one and has
    // images; otherwise the work would be done for a screen nobody sees.
    if (HasMeasurement() && Host.NbImages != -1 && Host.ActiveScreen() == this) {
        PaintFoot(tfLeft);
        PaintFoot(tfRight);
    }
}

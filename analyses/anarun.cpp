/*
 * Shows a running measurement in three views: its raw frames, the track laid out from them, and
 * the single steps of each foot. A stacked screen holds the first two and the step page sits in a
 * tab of the host. Laying out the track fills the running values kept with the measurement; the
 * step page is built from these, so the track must be laid out first and the steps refilled after
 * it changes. Images count from 1, and the number after the last frame means the maximum. Global
 * pointers let the views reach one another and are cleared when a view is destroyed.
 */
#include "analyses/anarun.h"

#include "analyses/anamrvx.h"
#include "analysis/layoutparts.h"
#include "analysis/picturescreen.h"
#include "analysis/zoom.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>

#include <algorithm>
#include <cmath>

namespace {

QColor leftColour() {
    return QColor(255, 0, 0);
}
QColor rightColour() {
    return ColorToQColor(16434744);
}

int penWidth() {
    return prefs::PenWidth;
}

// The curves run over image numbers unless the preference asks for absolute time; the mouse
// handlers use the same switch to read a chart position back.
bool imagesAbscissa() {
    return !prefs::AbsTps;
}

QColor background() {
    // Without a palette the pictures fall back to black.
    return curPalette ? ColorToQColor(curPalette->Colors[clColorBack]) : QColor(Qt::black);
}

// Collects the settings common to the raw and the track view. The callers add what is theirs
// afterwards: the raw view its zoom rectangle, the track view its step numbers and constructions.
TRunPaintOptions paintOptions(const TfmAnalyse& host, bool gait, bool max) {
    TRunPaintOptions o;
    o.DrawMode = globalDrawMode;
    o.DisplayAxe = host.DisplayAxe;
    o.DisplayHorPos = host.DisplayHorPos;
    o.DisplayDiaPos = host.DisplayDiaPos;
    o.GaitLine = gait;
    o.MaxLine = max;
    o.DynGlo = prefs::DynGlo;
    return o;
}

TRunLook look(bool images, int freq) {
    TRunLook l;
    l.images = images;
    l.freq = freq;
    l.left = leftColour();
    l.right = rightColour();
    l.penWidth = penWidth();
    return l;
}

// How the views stand, kept with the running values for the prints.
void keepDisplay(TOpenMeasurement& measurement, const TfmAnalyse& host) {
    TRunDisplay& d = measurement.Runs().display;
    d.curImage = host.CurImage;
    d.displayAxe = host.DisplayAxe;
    d.displayHorPos = host.DisplayHorPos;
    d.displayDiaPos = host.DisplayDiaPos;
    // A view that is gone leaves its last known values in place, as the three views are registered
    // and destroyed independently.
    if (fmAnaRun) {
        d.rawGaitLine = fmAnaRun->cbGaitLine->isChecked();
        d.rawMaxLine = fmAnaRun->cbMaxLine->isChecked();
    }
    if (fmAnaRunGlob) {
        d.trackGaitLine = fmAnaRunGlob->cbGaitLine->isChecked();
        d.trackMaxLine = fmAnaRunGlob->cbMaxLine->isChecked();
        d.trackNum = fmAnaRunGlob->cbNum->isChecked();
        d.trackCalculs = fmAnaRunGlob->cbCalculs->isChecked();
        d.graphSize = fmAnaRunGlob->ImgGraph->size();
    }
    if (fmAnaRunPas) d.butterfly = fmAnaRunPas->B_Butterfly->isChecked();
}

// A curve chart shown in a view: the view's chart updated in place when it can be, else made.
void showCurves(QChartView* view, const TCurveData& data) {
    QChart* shown = view->chart();
    // An updated chart keeps its object, and with it the signal connections made to its series; a
    // chart that cannot be updated is made anew and coloured before it is handed over, since the
    // pointer is moved away.
    if (shown && UpdateCurveChart(*shown, data)) {
        SetGraphColor(*shown, ColorTheme[1], ColorTheme[2]);
        return;
    }
    auto chart = MakeCurveChart(data);
    SetGraphColor(*chart, ColorTheme[1], ColorTheme[2]);
    ShowChart(view, std::move(chart));
}

// The size is raised to at least 1 by 1, because a painter cannot open an empty image and a widget
// may still have no size.
QImage blankPicture(QSize s) {
    QImage img(std::max(s.width(), 1), std::max(s.height(), 1), QImage::Format_RGB32);
    img.fill(background());
    return img;
}

// The tag is 1 while setPlainText emits textChanged, which lets a handler tell a note set by the
// program from one that was typed.
void setNote(QPlainTextEdit* memo, const QString& note) {
    memo->setProperty("tag", 1);
    memo->setPlainText(note);
    memo->setProperty("tag", 0);
}

// Copies a check box's state to its mirror without the mirror's handler.
void mirror(QCheckBox* from, QCheckBox* to) {
    const QSignalBlocker block(to);
    to->setChecked(from->isChecked());
}

QCheckBox* checkBox(const QString& name, const QString& text, bool checked, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Clicking such a button leaves the keyboard focus where it was, so key handling goes on
    // undisturbed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* toolButton(const QString& name, const QString& text, QWidget* parent, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    // The button joins its parent's layout by itself, so the parent must have been given its
    // layout before the button is made.
    if (parent->layout()) parent->layout()->addWidget(b);
    return b;
}

void reportError(TfmAnalyse& host, const QString& text) {
    if (host.ReportError) host.ReportError(text);
}

int currentVitesse(TfmAnalyse& host) {
    TF_Data* data = host.Data();
    // Four things can be absent: the data module, its table, an open table, or a current row. The
    // speed is then 0, which the caller turns into text like a stored one.
    if (!data || !data->tMes || !data->tMes->Active() || data->tMes->RecNo() < 0) return 0;
    return data->tMes->AsInteger(QStringLiteral("VITESSE"));
}

QVariant currentKey(TfmAnalyse& host) {
    TF_Data* data = host.Data();
    // Without a readable row the key remembered by the host stands in. This value decides whether
    // a laid-out track or step page belongs to the measurement shown.
    if (!data || !data->tMes || !data->tMes->Active() || data->tMes->RecNo() < 0) return host.LoadedKey;
    return data->tMes->KeyValue();
}

QString currentNote(TfmAnalyse& host) {
    TF_Data* data = host.Data();
    // The note follows the same pattern and falls back to the text the host loaded.
    if (!data || !data->tMes || !data->tMes->Active() || data->tMes->RecNo() < 0) return host.NoteMes;
    return data->tMes->AsString(QStringLiteral("NOTE"));
}

// The guard in front of nearly each access to the running data: after it, the recording, its
// maximum image and its results may be dereferenced. It does not say that a track was laid out;
// HasTrack tests that.
bool hasRunning(const TOpenMeasurement& measurement) {
    return measurement.Running() && measurement.Running()->SampleMax && measurement.Running()->Res;
}

// A view's track bar paints its image; each line box repaints and puts the same box of the
// other view in step (`others`: that view's gait and maximum boxes, null when it is gone).
void wireImageControls(QWidget* owner, TfmAnalyse& host, QSlider* bar, QCheckBox* gait, QCheckBox* max,
                       const std::function<void(int)>& paint,
                       const std::function<std::pair<QCheckBox*, QCheckBox*>()>& others) {
    // The view is the context object of these connections, so they end with it. The callbacks are
    // copied into the lambdas, because the arguments are temporaries of the constructors.
    QObject::connect(bar, &QSlider::valueChanged, owner, [&host, bar, paint](int v) {
        // A tag of 1 means that setImageRange is adjusting the bar, and that must neither change
        // the current image nor paint.
        if (bar->property("tag").toInt() == 1) return;
        // The current image is stored before painting, since the painting code reads it back from
        // the host for the curves' marker and the kept display.
        host.CurImage = v;
        paint(v);
    });
    for (QCheckBox* box : {gait, max})
        QObject::connect(box, &QCheckBox::toggled, owner, [&host, box, gait, paint, others] {
            paint(host.CurImage);
            // The other view is looked up at each toggle and not once, because it may be created
            // later or destroyed earlier than this one. Null pointers then skip the mirroring.
            const auto [g, m] = others();
            if (QCheckBox* to = box == gait ? g : m) mirror(box, to);
        });
}

// The full-screen window of the host on the treadmill screen, its track bar up to `maximum`
// at image `position`.
void showZoom(QWidget* from, int maximum, int position) {
    // The window is made at its first use and kept for the next ones.
    if (!fmZoom) fmZoom = new TfmZoom(from->window());
    // The maximum is set before the value; a slider clamps its value to the range it has at that
    // moment, so the other order could cut the position down.
    fmZoom->TrackBar1->setMaximum(maximum);
    fmZoom->TrackBar1->setValue(position);
    fmZoom->ShowFor(taRunning);
}

// The track bar's range for the frames and the maximum image, its position on the image
// shown, without painting.
void setImageRange(QSlider* bar, int frames, int current) {
    bar->setProperty("tag", 1);
    // For 40 frames the bar runs from 1 to 41, where 41 is the maximum image, and a current image
    // of 60 is brought back to 41. Lowering the maximum can itself move the slider, so the tag
    // covers both calls.
    bar->setMaximum(frames + 1);
    bar->setValue(std::clamp(current, 1, frames + 1));
    bar->setProperty("tag", 0);
}

} // namespace

// --- Raw view -----------------------------------------------------------------------------------

TfmAnaRun::TfmAnaRun(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Host(host), Measurement(measurement) {
    setObjectName(QStringLiteral("fmAnaRun"));
    gbControls = new QWidget(this);
    gbControls->setObjectName(QStringLiteral("gbControls"));
    gbControls->setFixedWidth(200);
    auto* g = new QVBoxLayout(gbControls);
    labCurseur = new QLabel(QStringLiteral("%1 (%2)").arg(tr("Curseur"), Msg_UnitPressure), gbControls);
    edVal = new QLineEdit(gbControls);
    edVal->setReadOnly(true);
    labCurseur->setBuddy(edVal);
    labVitesse = new QLabel(tr("Vitesse (%1)").arg(Msg_UnitPathSpeed), gbControls);
    edVitesse = new QLineEdit(QStringLiteral("3"), gbControls);
    edVitesse->setObjectName(QStringLiteral("edVitesse"));
    edVitesse->setReadOnly(true);
    labVitesse->setBuddy(edVitesse);
    auto* boxes = new QHBoxLayout;
    cbGaitLine = checkBox(QStringLiteral("cbGaitLine"), QStringLiteral("G"), true, gbControls);
    cbMaxLine = checkBox(QStringLiteral("cbMaxLine"), QStringLiteral("M"), false, gbControls);
    NameGaitLineBoxes(cbGaitLine, cbMaxLine);
    boxes->addWidget(cbGaitLine);
    boxes->addWidget(cbMaxLine);
    B_Init = button(QStringLiteral("B_Init"), tr("Force vitesse"), gbControls);
    B_Init->setToolTip(tr("Force vitesse"));
    // Both buttons stay hidden until ToggleSpeedEntry shows them and makes the speed field
    // editable.
    B_Init->setVisible(false);
    B_Rotate = button(QStringLiteral("B_Rotate"), tr("Rotation"), gbControls);
    B_Rotate->setVisible(false);
    ed_Note = new QPlainTextEdit(gbControls);
    ed_Note->setObjectName(QStringLiteral("ed_Note"));
    for (QWidget* w : std::initializer_list<QWidget*>{labCurseur, edVal, labVitesse, edVitesse})
        g->addWidget(w);
    g->addLayout(boxes);
    g->addWidget(B_Init);
    g->addWidget(B_Rotate);
    auto* noteLabel = new QLabel(tr("Notes de la mesure"), gbControls);
    noteLabel->setBuddy(ed_Note);
    g->addWidget(noteLabel);
    g->addWidget(ed_Note, 1);
    gbControls->move(4, 4);

    pTrack = new QFrame(this);
    pTrack->setObjectName(QStringLiteral("pTrack"));
    pTrack->setStyleSheet(QStringLiteral("background:black"));
    Image1 = new TAnaImage(pTrack);
    Image1->setObjectName(QStringLiteral("Image1"));
    B_Zoom = button(QStringLiteral("B_Zoom"), tr("Plein écran"), pTrack);
    B_Zoom->setToolTip(tr("Plein écran"));
    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setAccessibleName(tr("Image de la mesure"));
    TrackBar->setMinimum(1);
    TrackBar->setTickPosition(QSlider::NoTicks);
    Host.WireNote(ed_Note);

    // The other view may not exist when this one is wired, so it is reached through its global
    // pointer and a pair of nulls answers for its absence.
    wireImageControls(
        this, Host, TrackBar, cbGaitLine, cbMaxLine, [this](int n) { Paint(n); },
        [] {
            return fmAnaRunGlob ? std::pair{fmAnaRunGlob->cbGaitLine, fmAnaRunGlob->cbMaxLine}
                                : std::pair<QCheckBox*, QCheckBox*>{};
        });
    connect(B_Init, &QPushButton::clicked, this, [this] { B_InitClick(); });
    connect(B_Rotate, &QPushButton::clicked, this, [this] { B_RotateClick(); });
    connect(B_Zoom, &QPushButton::clicked, this, [this] {
        if (hasRunning(Measurement))
            showZoom(this, Measurement.Running()->SampleList.Count() + 1, Host.CurImage);
    });
    Image1->MouseMove = [this](QMouseEvent* e) { PointerMoved(e->position().toPoint()); };
    // A hidden view is not painted on a resize; TRunScreen paints it when it is brought forward.
    Image1->Resized = [this] {
        if (isVisible() && hasRunning(Measurement)) Paint(Host.CurImage);
    };
}

void TfmAnaRun::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    gbControls->resize(gbControls->width(), std::max(height() - 8, 1));
    const int W = width() - (gbControls->width() + 32);
    const int H = height() - (TrackBar->sizeHint().height() + 48);
    // The picture is twice as wide as high, as large as the free space allows. In a 1000 by 600
    // window with a slider 20 pixels high, W is 768 and H 532; half of W fits, so it is 768 by
    // 384. With H at 300 the height would decide and give 600 by 300.
    const int pw = std::max(W / 2 < H ? W : 2 * H, 2);
    // Centres the picture between the right edge of the controls and that of the window. With the
    // controls ending at 204 in the same window, (1000 + 204 - 768) / 2 puts it at 218.
    const int left = (width() + gbControls->x() + gbControls->width() - pw) / 2;
    pTrack->setGeometry(left, 8, pw, pw / 2);
    Image1->setGeometry(0, 0, pw, pw / 2);
    B_Zoom->move(pw - B_Zoom->sizeHint().width() - 2, 2);
    B_Zoom->resize(B_Zoom->sizeHint());
    TrackBar->setGeometry(left, pTrack->y() + pTrack->height() + 5, pw, TrackBar->sizeHint().height());
}

// Text, speed and slider range are set without painting. Without a recording the range shrinks to
// the single position 1.
void TfmAnaRun::GereInfosAnaRun(const QString& note, int vitesseMh) {
    setNote(ed_Note, note);
    edVitesse->setText(RunSpeedText(vitesseMh));
    setImageRange(TrackBar, Measurement.Running() ? Measurement.Running()->SampleList.Count() : 0,
                  Host.CurImage);
}

// Paints into a picture of the caller's size, whole and without the host's zoom rectangle, and
// leaves the slider alone; Paint is the counterpart for the screen. Both leave the painted sample
// in SampleActif.
void TfmAnaRun::ImagePaint(QImage& target, int n) {
    ++cptPaint;
    if (!hasRunning(Measurement) || target.isNull()) return;
    keepDisplay(Measurement, Host);
    target.fill(background());
    QPainter painter(&target);
    Canvas C(painter);
    TRunPaintOptions o = paintOptions(Host, cbGaitLine->isChecked(), cbMaxLine->isChecked());
    PaintRunRaw(C, target.size(), *Measurement.Running(), n, o, &SampleActif);
}

void TfmAnaRun::Paint(int n) {
    if (!hasRunning(Measurement)) return;
    keepDisplay(Measurement, Host);
    Image1->Picture = blankPicture(Image1->size());
    {
        // The inner block ends the painter before the picture is copied to Annot and shown; an
        // image should not be shared while it is still being painted.
        QPainter painter(&Image1->Picture);
        Canvas C(painter);
        TRunPaintOptions o = paintOptions(Host, cbGaitLine->isChecked(), cbMaxLine->isChecked());
        // The screen picture honours the rectangle the host has zoomed to.
        o.Zoom = Host.SaveRect;
        ++cptPaint;
        PaintRunRaw(C, Image1->Picture.size(), *Measurement.Running(), n, o, &SampleActif);
    }
    Image1->Annot = Image1->Picture;
    Image1->update();
    // Paint is also called for images not chosen with the slider, which has to follow. Its signal
    // is blocked, as the handler would paint a second time.
    const QSignalBlocker block(TrackBar);
    TrackBar->setValue(n);
}

// The value is read in the sample the last painting left in SampleActif, while the geometry comes
// from the maximum image. Before the first painting there is no sample and nothing is shown.
void TfmAnaRun::PointerMoved(QPoint p) {
    if (!hasRunning(Measurement) || !SampleActif) return;
    const SampleDrawContext sdc =
        Host.GetSDC(nullptr, Image1->size(), Measurement.Running()->SampleMax.get());
    edVal->setText(QString::number(PressureUnderCursor(*SampleActif, sdc, p, Host.Poids(),
                                                       std::uint32_t(Measurement.Running()->SommeMax))));
}

bool TfmAnaRun::B_InitClick() {
    // The text is checked before the row is touched: a bad speed stores nothing.
    const auto kmh = ParseRunSpeed(edVitesse->text());
    if (!kmh) {
        reportError(Host, QCoreApplication::translate("TfmAnaRun", kMsgRunBadSpeed).arg(edVitesse->text()));
        return false;
    }
    TF_Data* data = Host.Data();
    // The table's cursor may stand on another row than the measurement on screen. The loaded row
    // is located first, otherwise the speed would be written to a different measurement.
    if (!data || !data->tMes || !Host.LocateLoaded()) return false;
    try {
        data->tMes->Edit();
        data->tMes->SetField(QStringLiteral("VITESSE"), RunSpeedToMh(*kmh));
        data->tMes->Post();
    } catch (const std::exception& e) {
        // A failed write leaves the row in edit mode, so the edit is cancelled before the error is
        // reported.
        data->tMes->Cancel();
        reportError(Host, QString::fromUtf8(e.what()));
        return false;
    }
    // Called once the row is posted, since the listener lays the track out again with the speed
    // read back from the table.
    if (SpeedStored) SpeedStored();
    return true;
}

void TfmAnaRun::B_RotateClick() {
    if (!hasRunning(Measurement) || !Host.LocateLoaded()) return;
    try {
        Measurement.Running()->SampleList.Rotate(false);
        Measurement.Running()->SampleList.Rotate(false);
        // The maximum image is derived from the frames and has to be rebuilt after they turn; the
        // results are refreshed next, and the save comes last so that it stores a consistent
        // measurement.
        Measurement.Running()->RecalMax();
        // The results follow the turned frames even when the save below fails.
        Measurement.Running()->Res->Refresh(Measurement.Running()->SampleList);
        Measurement.SaveToDB();
    } catch (const std::exception& e) {
        reportError(Host, QString::fromUtf8(e.what()));
    }
    // The track and the steps were laid out from the frames before the turn.
    if (fmAnaRunGlob) fmAnaRunGlob->CurID = QVariant();
    if (fmAnaRunPas) fmAnaRunPas->CurID = QVariant();
    // Painted after a failure too, as the frames in memory may already have turned.
    Paint(Host.CurImage);
}

void TfmAnaRun::ToggleSpeedEntry() {
    const bool show = !B_Init->isVisible();
    B_Init->setVisible(show);
    B_Rotate->setVisible(show);
    // The field can be typed into just while the buttons that use its content are shown; the track
    // view's speed button follows the same state.
    edVitesse->setReadOnly(!show);
    if (fmAnaRunGlob) fmAnaRunGlob->B_Init->setVisible(show);
}

// --- Global view --------------------------------------------------------------------------------

TfmAnaRunGlob::TfmAnaRunGlob(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Host(host), Measurement(measurement), View(measurement.Runs().glob) {
    setObjectName(QStringLiteral("fmAnaRunGlob"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    auto* controls = new QWidget(this);
    controls->setFixedWidth(220);
    auto* g = new QVBoxLayout(controls);
    g->setContentsMargins(0, 0, 0, 0);
    labCurseur = new QLabel(QStringLiteral("%1 (%2)").arg(tr("Curseur"), Msg_UnitPressure), controls);
    edVal = new QLineEdit(controls);
    edVal->setReadOnly(true);
    labCurseur->setBuddy(edVal);
    labVitesse = new QLabel(tr("Vitesse (%1)").arg(Msg_UnitPathSpeed), controls);
    T_Vitesse = new QLabel(QStringLiteral("0"), controls);
    T_Vitesse->setObjectName(QStringLiteral("T_Vitesse"));
    T_Cadence = new QLabel(controls);
    T_Cadence->setObjectName(QStringLiteral("T_Cadence"));
    auto* boxes = new QHBoxLayout;
    cbGaitLine = checkBox(QStringLiteral("cbGaitLine"), QStringLiteral("G"), true, controls);
    cbMaxLine = checkBox(QStringLiteral("cbMaxLine"), QStringLiteral("M"), false, controls);
    cbNum = checkBox(QStringLiteral("cbNum"), tr("N°"), true, controls);
    cbCalculs = checkBox(QStringLiteral("cbCalculs"), tr("Calculs"), false, controls);
    NameGaitLineBoxes(cbGaitLine, cbMaxLine);
    cbNum->setAccessibleName(tr("Numéros des pas"));
    for (QCheckBox* c : {cbGaitLine, cbMaxLine, cbNum, cbCalculs})
        boxes->addWidget(c);
    B_Init = button(QStringLiteral("B_Init"), tr("Force vitesse"), controls);
    B_Init->setVisible(false);
    ed_Note = new QPlainTextEdit(controls);
    ed_Note->setObjectName(QStringLiteral("ed_Note"));
    cbGraph = new QComboBox(controls);
    cbGraph->setObjectName(QStringLiteral("cbGraph"));
    cbGraph->addItems({tr("Forces"), tr("Surfaces"), tr("P. moyennes"), tr("P. maximales")});
    sgResults = new QTableWidget(0, 4, controls);
    sgResults->setObjectName(QStringLiteral("sgResults"));
    sgResults->setAccessibleName(tr("Résultats"));
    sgResults->setHorizontalHeaderLabels({QString(), tr("Surface"), tr("P.Moy"), tr("P.Max")});
    sgResults->verticalHeader()->setVisible(false);
    sgResults->verticalHeader()->setDefaultSectionSize(20);
    sgResults->setSelectionMode(QAbstractItemView::NoSelection);
    sgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 4; ++c)
        sgResults->setColumnWidth(c, c == 0 ? 58 : 50);
    g->addWidget(labCurseur);
    g->addWidget(edVal);
    g->addWidget(labVitesse);
    g->addWidget(T_Vitesse);
    g->addWidget(new QLabel(tr("Cadence (pas/mn) :"), controls));
    g->addWidget(T_Cadence);
    g->addLayout(boxes);
    g->addWidget(B_Init);
    auto* noteLabel = new QLabel(tr("Notes de la mesure"), controls);
    noteLabel->setBuddy(ed_Note);
    g->addWidget(noteLabel);
    g->addWidget(ed_Note);
    auto* graphLabel = new QLabel(tr("Graphes"), controls);
    graphLabel->setBuddy(cbGraph);
    g->addWidget(graphLabel);
    g->addWidget(cbGraph);
    g->addWidget(sgResults, 1);
    row->addWidget(controls);

    auto* right = new QWidget(this);
    auto* r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(5);
    pTrack = new QFrame(right);
    pTrack->setObjectName(QStringLiteral("pTrack"));
    pTrack->setStyleSheet(QStringLiteral("background:black"));
    Image1 = new TAnaImage(pTrack);
    Image1->setObjectName(QStringLiteral("Image1"));
    auto* pt = new QVBoxLayout(pTrack);
    pt->setContentsMargins(0, 0, 0, 0);
    pt->addWidget(Image1);
    TrackBar = new QSlider(Qt::Horizontal, right);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setAccessibleName(tr("Image de la mesure"));
    TrackBar->setMinimum(1);
    pTotal = new QFrame(right);
    pTotal->setObjectName(QStringLiteral("pTotal"));
    pTotal->setStyleSheet(QStringLiteral("QFrame#pTotal{background:%1}").arg(background().name()));
    ImgTotal = new QLabel(pTotal);
    ImgTotal->setObjectName(QStringLiteral("ImgTotal"));
    BevelZone = new QFrame(pTotal);
    BevelZone->setObjectName(QStringLiteral("BevelZone"));
    BevelZone->setStyleSheet(
        QStringLiteral("QFrame#BevelZone{border:1px solid white;background:transparent}"));
    B_Zoom = button(QStringLiteral("B_Zoom"), tr("Plein écran"), pTotal);
    B_Zoom->setToolTip(tr("Plein écran"));
    ImgGraph = new QLabel(right);
    ImgGraph->setObjectName(QStringLiteral("ImgGraph"));
    ImgGraph->setFixedHeight(3 * (HAUT_BAR + INTER_BAR) + 4);
    // The diagram is drawn at the label's width: its picture does not make the view wider.
    ImgGraph->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ImgGraph->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* swap = new QAction(tr("Intervertir PG/PD"), ImgGraph);
    ImgGraph->addAction(swap);
    chart1 = new QChartView(right);
    chart1->setObjectName(QStringLiteral("chart1"));
    chart1->setFixedHeight(200);
    chart1->setRenderHint(QPainter::Antialiasing);
    r->addWidget(pTrack, 1);
    r->addWidget(TrackBar);
    r->addWidget(pTotal);
    r->addWidget(ImgGraph);
    r->addWidget(chart1);
    row->addWidget(right, 1);
    Host.WireNote(ed_Note);

    connect(swap, &QAction::triggered, this, &TfmAnaRunGlob::popSwitchFootClick);
    // Wired like the raw view, with the roles exchanged: here the raw view's boxes are the
    // mirrors.
    wireImageControls(
        this, Host, TrackBar, cbGaitLine, cbMaxLine, [this](int n) { Paint(n); },
        [] {
            return fmAnaRun ? std::pair{fmAnaRun->cbGaitLine, fmAnaRun->cbMaxLine}
                            : std::pair<QCheckBox*, QCheckBox*>{};
        });
    // The constructions appear in the large picture alone, so a repaint is enough; the step
    // numbers below also stand on the overview strip, which therefore has to be drawn again.
    connect(cbCalculs, &QCheckBox::toggled, this, [this] { Paint(Host.CurImage); });
    connect(cbNum, &QCheckBox::toggled, this, [this] {
        DrawOverview();
        Paint(Host.CurImage);
    });
    // Connected after the items were added, so that filling the combo box does not ask for curves.
    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this](int q) {
        View.graph = q;
        ShowCurves();
    });
    connect(B_Init, &QPushButton::clicked, this, [this] { B_InitClick(); });
    // The full-screen window on the track's first image.
    connect(B_Zoom, &QPushButton::clicked, this, [this] {
        if (HasTrack()) showZoom(this, 1, 1);
    });
    Image1->MouseMove = [this](QMouseEvent* e) { PointerMoved(e->position().toPoint()); };
    // The track's scale depends on the height of the picture, so the full size is worked out again
    // before the strip and the window on it are drawn.
    Image1->Resized = [this] {
        if (isVisible() && HasTrack()) {
            GlobSize = RunTrackPictureSize(*Measurement.Running()->Res, zoomHeight());
            DrawOverview();
            Paint(Host.CurImage);
        }
    };
    chart1->viewport()->installEventFilter(this);
}

bool TfmAnaRunGlob::Images() const {
    return imagesAbscissa();
}

// Besides the running data this needs both sample sets of the track and a layout that succeeded.
// initOK is cleared when a layout fails midway or another measurement is loaded, so leftovers in
// the results are not painted.
bool TfmAnaRunGlob::HasTrack() const {
    return hasRunning(Measurement) && Measurement.Running()->Res->SamplePasMax &&
           Measurement.Running()->Res->SamplePasList && initOK;
}

int TfmAnaRunGlob::zoomHeight() const {
    // Never below one pixel, whatever the window's size.
    return std::max(Image1->height(), 1);
}

void TfmAnaRunGlob::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The overview strip and the contact diagram are as wide as their widgets and are redrawn
    // here; the large picture has its own resize handler.
    if (HasTrack()) {
        DrawOverview();
        DrawGraph();
    }
}

// Lays out the track of the measurement with this key. With readSpeed the speed comes from the
// current table row, otherwise from the text already in T_Vitesse. False means that nothing new is
// shown; key, texts and ranges are taken over after the layout has succeeded.
bool TfmAnaRunGlob::InitRun(const QVariant& key, bool readSpeed) {
    if (!hasRunning(Measurement)) return false;
    QString speed = T_Vitesse->text();
    if (readSpeed) speed = RunSpeedText(currentVitesse(Host));
    const auto kmh = ParseRunSpeed(speed);
    if (!kmh) {
        reportError(Host, QCoreApplication::translate("TfmAnaRun", kMsgRunBadSpeed).arg(speed));
        return false;
    }
    // Override cursors are stacked, so each way out of the layout below has to restore exactly
    // one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RunLayOut(Measurement.Runs(), key.toString(), *Measurement.Running(), *kmh, Host.Poids(),
                  cbGraph->currentIndex(), look(Images(), Measurement.Running()->Freq));
    } catch (const RunTrackError& e) {
        // Nothing was laid out: the track shown before stays.
        QApplication::restoreOverrideCursor();
        reportError(Host, QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        // This failure can have struck midway, so the track counts as absent from here on; the
        // case above leaves initOK and the old key untouched.
        initOK = false;
        reportError(Host, QString::fromUtf8(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    CurID = key;
    setNote(ed_Note, currentNote(Host));
    // An empty text that passed the parser is shown as "0".
    T_Vitesse->setText(speed.trimmed().isEmpty() ? QStringLiteral("0") : speed.trimmed());
    T_Cadence->setText(View.cadenceText);
    // Has to be set before anything is drawn, as the drawing methods return while HasTrack is
    // false.
    initOK = true;
    setImageRange(TrackBar, Measurement.Running()->SampleList.Count(), Host.CurImage);
    GlobSize = RunTrackPictureSize(*Measurement.Running()->Res, zoomHeight());
    // Behind another page (the raw view, the step page) the view is drawn when it is shown.
    pending_ = true;
    // Asks whether the view would be visible with its window, and not whether it is on screen now.
    // A view on the front page of a window not yet shown is thus drawn at once, while one behind
    // another page keeps pending_ set.
    if (isVisibleTo(window())) drawAll();
    return true;
}

// The overview comes before Paint, which places the zoom frame from the size of the strip's label.
// The flag is cleared first, so a second request finds nothing left to do.
void TfmAnaRunGlob::drawAll() {
    pending_ = false;
    DrawOverview();
    FillGrid();
    ShowCurves();
    DrawGraph();
    Paint(Host.CurImage);
}

void TfmAnaRunGlob::DrawPending() {
    // Reached both from the show event and from ShowTrack; whichever comes first draws and the
    // other does nothing.
    if (pending_ && HasTrack()) drawAll();
}

void TfmAnaRunGlob::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    DrawPending();
}

void TfmAnaRunGlob::FillGrid() {
    // The row count follows the grid, and each cell gets a new item; the table deletes the items
    // they replace.
    sgResults->setRowCount(int(View.grid.size()));
    for (int r = 0; r < int(View.grid.size()); ++r)
        for (int c = 0; c < 4; ++c)
            sgResults->setItem(r, c, new QTableWidgetItem(View.grid[std::size_t(r)][std::size_t(c)]));
}

void TfmAnaRunGlob::ShowCurves() {
    if (!hasRunning(Measurement)) return;
    View.curves = RunGlobCurves(View, View.graph, Images(), Measurement.Running()->Freq, leftColour(),
                                rightColour(), penWidth());
    // Curve points count from 0 and images from 1: image 1 marks point 0, and an image number of 0
    // is kept at 0 as well. The marker is set after the curves, because assigning them replaces
    // it.
    View.curves.marker = std::max(Host.CurImage - 1, 0);
    showCurves(chart1, View.curves);
}

void TfmAnaRunGlob::DrawOverview() {
    if (!HasTrack()) return;
    const QSize s = RunOverviewSize(*Measurement.Running()->Res, std::max(pTrack->width(), 1), 75);
    // The strip's height depends on the length of the track, so the frame around it is resized
    // with each drawing, with 2 pixels kept free above and below.
    pTotal->setFixedHeight(s.height() + 4);
    QImage img = blankPicture(s);
    {
        QPainter painter(&img);
        Canvas C(painter);
        TRunPaintOptions o;
        // The gait and maximum lines are left off the strip whatever the boxes say; the step
        // numbers follow their box.
        o.GaitLine = o.MaxLine = false;
        o.Num = cbNum->isChecked();
        PaintRunTrackWhole(C, s, *Measurement.Running(), o, 1);
    }
    ImgTotal->setPixmap(QPixmap::fromImage(img));
    ImgTotal->setGeometry(0, 2, s.width(), s.height());
    B_Zoom->adjustSize();
    B_Zoom->move(std::max(pTotal->width() - B_Zoom->width() - 2, 0), 2);
    // The button lies over the picture label in the same frame and has to be lifted above it to
    // stay clickable.
    B_Zoom->raise();
}

void TfmAnaRunGlob::DrawGraph() {
    if (!HasTrack() || !Measurement.Running()->Res->ResPas) return;
    // A label not yet laid out can be very narrow, so the diagram is drawn at least 100 pixels
    // wide.
    const QSize s(std::max(ImgGraph->width(), 100), ImgGraph->height());
    QImage img(s, QImage::Format_RGB32);
    img.fill(palette().color(QPalette::Window));
    {
        QPainter painter(&img);
        Canvas C(painter);
        Measurement.Running()->Res->ResPas->DrawTime(C, TRect{0, 0, s.width(), s.height()}, 0,
                                                     ColorFromRgb(palette().color(QPalette::Window).rgb()));
    }
    ImgGraph->setPixmap(QPixmap::fromImage(img));
    // Notes the diagram's new size among the kept display values.
    keepDisplay(Measurement, Host);
}

void TfmAnaRunGlob::ImagePaint(QImage& target, int n) {
    ++cptPaint;
    if (!HasTrack() || target.isNull()) return;
    keepDisplay(Measurement, Host);
    target.fill(background());
    QPainter painter(&target);
    Canvas C(painter);
    TRunPaintOptions o = paintOptions(Host, cbGaitLine->isChecked(), cbMaxLine->isChecked());
    o.Calculs = cbCalculs->isChecked();
    o.Num = cbNum->isChecked();
    // The scale comes from the height of the target and not from the screen, so a larger target
    // shows the track larger. GlobSize and RectZoom stay untouched, as they describe the picture
    // on screen.
    const QSize track = RunTrackPictureSize(*Measurement.Running()->Res, target.height());
    const int left =
        RunWindowLeft(track.width(), target.width(), n, Measurement.Running()->SampleList.Count());
    PaintRunTrack(C, target.size(), *Measurement.Running(), n, track, left, o);
}

// Shows a window of the track: the track is scaled to the picture's height, and the part around
// image n, as wide as the picture, is painted.
void TfmAnaRunGlob::Paint(int n) {
    if (!HasTrack()) return;
    keepDisplay(Measurement, Host);
    ++cptPaint;
    Image1->Picture = blankPicture(Image1->size());
    GlobSize = RunTrackPictureSize(*Measurement.Running()->Res, zoomHeight());
    const int left =
        RunWindowLeft(GlobSize.width(), Image1->width(), n, Measurement.Running()->SampleList.Count());
    // Kept for PointerMoved, which needs the left edge of the window to turn a pointer position
    // into a place on the track.
    RectZoom = QRect(left, 0, Image1->width(), Image1->height());
    {
        QPainter painter(&Image1->Picture);
        Canvas C(painter);
        TRunPaintOptions o = paintOptions(Host, cbGaitLine->isChecked(), cbMaxLine->isChecked());
        o.Calculs = cbCalculs->isChecked();
        o.Num = cbNum->isChecked();
        PaintRunTrack(C, Image1->Picture.size(), *Measurement.Running(), n, GlobSize, left, o, &SampleActif);
    }
    Image1->Annot = Image1->Picture;
    Image1->update();
    // The zoom frame follows the window on the overview strip.
    const int tw = ImgTotal->width(), th = ImgTotal->height();
    // The frame is scaled from the track to the strip. With a track 3000 by 300, a strip 600 by 60
    // and a picture 900 by 300 starting at 500, it begins at 600 * 500 / 3000 = 100 and is 900 *
    // 60 / 300 = 180 wide. The test keeps both divisions from a zero divisor.
    if (GlobSize.width() > 0 && Image1->height() > 0)
        BevelZone->setGeometry(tw * left / GlobSize.width(), 2,
                               std::max(Image1->width() * th / Image1->height(), 2), std::max(th, 2));
    {
        // The slider follows without its handler, which would call Paint again.
        const QSignalBlocker block(TrackBar);
        TrackBar->setValue(n);
    }
    View.curves.marker = std::max(n - 1, 0);
    if (chart1->chart()) ShowCurves();
}

// Reads the pressure in the track frame of the current image, or in the track's maximum for a
// number outside the frames.
void TfmAnaRunGlob::PointerMoved(QPoint p) {
    if (!HasTrack()) return;
    const int N = Measurement.Running()->Res->SamplePasList->Count();
    const int n = Host.CurImage;
    if (n >= 1 && n <= N)
        activeFrame_ = Measurement.Running()->Res->SamplePasList->Frame(n - 1);
    else
        activeFrame_.reset();
    const TSample* s = activeFrame_ ? activeFrame_.get() : Measurement.Running()->Res->SamplePasMax.get();
    // The scale is that of the whole track, and the window's corner is passed along so that a
    // pointer in the visible part lands on the right place of the track.
    const SampleDrawContext sdc = SampleDrawContext::Create(
        nullptr, GlobSize, Measurement.Running()->Res->SamplePasMax.get(), 100, RectZoom.topLeft());
    edVal->setText(QString::number(
        PressureUnderCursor(*s, sdc, p, Host.Poids(), std::uint32_t(Measurement.Running()->SommeMax))));
}

void TfmAnaRunGlob::popSwitchFootClick() {
    if (!HasTrack() || !Measurement.Running()->Res->ResPas) return;
    TResTrack& t = *Measurement.Running()->Res->ResPas;
    // Sides alternate from the first foot, so changing that one value exchanges left and right for
    // the whole pass. The results derived from it are computed again before curves and diagram are
    // shown.
    t.firstFoot = t.firstFoot == tfRight ? tfLeft : tfRight;
    FillRunRes(*Measurement.Running()->Res, Host.Poids(), std::uint32_t(Measurement.Running()->SommeMax),
               View);
    ShowCurves();
    DrawGraph();
    // The step page sorts its steps by side, so its owner is told to refill it.
    if (TrackChanged) TrackChanged();
}

bool TfmAnaRunGlob::B_InitClick() {
    const QString prompt = tr("Vitesse (%1)").arg(Msg_UnitPathSpeed);
    // An empty optional means that the entry was cancelled. That differs from an empty text, which
    // goes to the parser like any other.
    std::optional<QString> typed;
    if (AskSpeed) {
        typed = AskSpeed(prompt, QStringLiteral("0"));
    } else {
        bool ok = false;
        const QString t =
            QInputDialog::getText(this, tr("Vitesse"), prompt, QLineEdit::Normal, QStringLiteral("0"), &ok);
        if (ok) typed = t;
    }
    if (!typed) return false;
    // The same rule as the raw view's entry: a text that is not a speed changes nothing.
    if (!ParseRunSpeed(*typed)) {
        reportError(Host, QCoreApplication::translate("TfmAnaRun", kMsgRunBadSpeed).arg(*typed));
        return false;
    }
    const QString before = T_Vitesse->text();
    // InitRun without readSpeed takes the speed from this label, so the typed text is put there
    // first and the former one is put back on failure. Nothing is written to the table; the speed
    // holds for this layout.
    T_Vitesse->setText(*typed);
    if (!InitRun(CurID, false)) {
        T_Vitesse->setText(before);
        return false;
    }
    if (TrackChanged) TrackChanged();
    return true;
}

bool TfmAnaRunGlob::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse events are read as mouse events.
    auto* me = dynamic_cast<QMouseEvent*>(event);
    if (me && watched == chart1->viewport() && chart1->chart() && !chart1->chart()->series().isEmpty()) {
        const bool time = !Images();
        if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            Host.AnaGraphMouseDown(chart1, me->position().toPoint(), time);
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            Host.AnaGraphMouseMove(chart1, me->position().toPoint(), time);
            // A plain hover goes on to the chart; the move is swallowed just while the host is
            // dragging its cursor.
            return Host.btDown;
        }
        if (event->type() == QEvent::MouseButtonRelease) Host.AnaGraphMouseUp();
    }
    return QWidget::eventFilter(watched, event);
}

// --- Per-step view ------------------------------------------------------------------------------

TfmAnaRunPas::TfmAnaRunPas(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Host(host), Measurement(measurement), View(measurement.Runs().pas),
      Butterfly(measurement.Runs().butterfly) {
    setObjectName(QStringLiteral("fmAnaRunPas"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    B_Print = toolButton(QStringLiteral("B_Print"), tr("Imprimer"), bar);
    B_Print->setEnabled(false);
    B_Convert = toolButton(QStringLiteral("B_Convert"), tr("Convertir en mesure 'D'"), bar);
    B_Convert->setEnabled(false); // until a measurement is shown and the conversion is there
    B_Butterfly = toolButton(QStringLiteral("B_Butterfly"), tr("Papillon"), bar, true);
    B_Avg = toolButton(QStringLiteral("B_Avg"), tr("Courbes moyennes"), bar, true);
    tbAnime = new QWidget(bar);
    tbAnime->setObjectName(QStringLiteral("tbAnime"));
    // The group needs its layout before the next lines, since toolButton adds each button to the
    // layout its parent already has.
    new QHBoxLayout(tbAnime);
    tbAnime->layout()->setContentsMargins(0, 0, 0, 0);
    B_Ana_First = toolButton(QStringLiteral("B_Ana_First"), tr("Première image"), tbAnime);
    B_Ana_Prev = toolButton(QStringLiteral("B_Ana_Prev"), tr("Image précédente"), tbAnime);
    B_Ana_Anime = toolButton(QStringLiteral("B_Ana_Anime"), tr("Animer"), tbAnime, true);
    B_Ana_Next = toolButton(QStringLiteral("B_Ana_Next"), tr("Image suivante"), tbAnime);
    B_Ana_Last = toolButton(QStringLiteral("B_Ana_Last"), tr("Image globale"), tbAnime);
    barLayout->addWidget(tbAnime);
    barLayout->addStretch(1);
    col->addWidget(bar);

    auto* body = new QHBoxLayout;
    col->addLayout(body, 1);
    // Builds one side's column and hands the widgets back through the reference parameters, so
    // both sides are made alike and differ just in their object names.
    const auto sidePanel = [this](TAnaImage*& gait, QChartView*& chart, QListWidget*& list,
                                  const QString& side) {
        auto* p = new QWidget(this);
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        gait = new TAnaImage(p);
        gait->setObjectName(QStringLiteral("imgGaitLine") + side);
        gait->setMinimumHeight(160);
        list = new QListWidget(p);
        list->setObjectName(QStringLiteral("clb") + side);
        list->setMaximumHeight(90);
        // Every row is one step number: laid out from the first row's size, not row by row.
        list->setUniformItemSizes(true);
        chart = new QChartView(p);
        chart->setObjectName(QStringLiteral("ch") + side);
        chart->setRenderHint(QPainter::Antialiasing);
        chart->setRubberBand(QChartView::RectangleRubberBand); // a dragged rectangle zooms
        // "1/1": the chart back to its whole curves.
        auto* oneToOne = new QToolButton(chart);
        oneToOne->setObjectName(QStringLiteral("B_") + side + QStringLiteral("Zoom"));
        oneToOne->setText(QStringLiteral("1/1"));
        oneToOne->setToolTip(tr("Echelle graphe 1:1"));
        oneToOne->setFocusPolicy(Qt::NoFocus);
        oneToOne->move(2, 2);
        // The chart view is the context object, so the connection goes away with the chart it
        // resets.
        connect(oneToOne, &QToolButton::clicked, chart, [chart] {
            if (chart->chart()) chart->chart()->zoomReset();
        });
        l->addWidget(gait, 2);
        l->addWidget(list);
        l->addWidget(chart, 3);
        return p;
    };
    QWidget* panLeft = sidePanel(imgGaitLineLeft, chLeft, clbLeft, QStringLiteral("Left"));
    QWidget* panRight = sidePanel(imgGaitLineRight, chRight, clbRight, QStringLiteral("Right"));

    auto* centre = new QWidget(this);
    auto* c = new QVBoxLayout(centre);
    c->setContentsMargins(0, 0, 0, 0);
    auto* feet = new QHBoxLayout;
    const auto footPanel = [centre](TAnaImage*& img, QComboBox*& combo, const QString& side) {
        auto* p = new QWidget(centre);
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        img = new TAnaImage(p);
        img->setObjectName(QStringLiteral("img") + side);
        img->setMinimumHeight(200);
        combo = new QComboBox(p);
        combo->setObjectName(QStringLiteral("cb") + side);
        l->addWidget(img, 1);
        l->addWidget(combo);
        return p;
    };
    feet->addWidget(footPanel(imgLeft, cbLeft, QStringLiteral("Left")));
    feet->addWidget(footPanel(imgRight, cbRight, QStringLiteral("Right")));
    c->addLayout(feet, 3);
    chSupLR = new QChartView(centre);
    chSupLR->setObjectName(QStringLiteral("chSupLR"));
    chSupLR->setRenderHint(QPainter::Antialiasing);
    chAvgLR = new QChartView(centre);
    chAvgLR->setObjectName(QStringLiteral("chAvgLR"));
    chAvgLR->setVisible(false);
    Image1 = new TAnaImage(centre);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setVisible(false);
    c->addWidget(chSupLR, 3);
    c->addWidget(chAvgLR, 3);
    c->addWidget(Image1, 3);
    cbGraph = new QComboBox(centre);
    cbGraph->setObjectName(QStringLiteral("cbGraph"));
    cbGraph->addItems({tr("Forces"), tr("Surfaces"), tr("P. moyennes"), tr("P. maximales")});
    c->addWidget(cbGraph);
    auto* means = new QWidget(centre);
    auto* m = new QHBoxLayout(means);
    m->setContentsMargins(0, 0, 0, 0);
    auto* labels = new QVBoxLayout;
    L_Surface = new QLabel(tr("Surface") + QStringLiteral(" (") + Msg_UnitSurface + QStringLiteral(")"));
    L_PMoy = new QLabel(tr("P.Moy") + QStringLiteral(" (") + Msg_UnitPressure + QStringLiteral(")"));
    L_PMax = new QLabel(tr("P.Max") + QStringLiteral(" (") + Msg_UnitPressure + QStringLiteral(")"));
    L_Time = new QLabel(tr("Durée (ms)"));
    L_Appuis = new QLabel(tr("Double / Simple appuis (ms)"));
    labels->addWidget(new QLabel(tr("MOYENNES")));
    for (QLabel* l : {L_Surface, L_PMoy, L_PMax, L_Time, L_Appuis})
        labels->addWidget(l);
    m->addLayout(labels);
    chCalculs = new QChartView(means);
    chCalculs->setObjectName(QStringLiteral("chCalculs"));
    const auto annotation = [](QChartView* chart, const QString& name) {
        auto* l = new QLabel(chart->viewport());
        l->setObjectName(name);
        l->setStyleSheet(QStringLiteral("background:#ffffe1;color:black;border:1px solid gray"));
        // The hint lies inside the chart's viewport. If it took mouse events, moving over it would
        // end the hover that had shown it.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->hide();
        return l;
    };
    annotLeft = annotation(chLeft, QStringLiteral("annotLeft"));
    annotRight = annotation(chRight, QStringLiteral("annotRight"));
    annotCalculs = annotation(chCalculs, QStringLiteral("annotCalculs"));
    m->addWidget(chCalculs, 1);
    c->addWidget(means, 2);

    body->addWidget(panLeft, 1);
    body->addWidget(centre, 4);
    body->addWidget(panRight, 1);

    timerAnime = new QTimer(this);
    timerAnime->setInterval(50);

    for (QListWidget* l : {clbLeft, clbRight})
        connect(l, &QListWidget::itemChanged, this, [this] {
            // While filling_ is set the program itself is changing the rows, and each change would
            // otherwise start a full refresh.
            if (filling_) return;
            // The signal does not need to say which row changed: the check states of both lists
            // are copied again. The double bound protects the copy if list and steps differ in
            // length for a moment.
            for (std::size_t s = 0; s < 2; ++s) {
                QListWidget* list = s == 0 ? clbLeft : clbRight;
                for (int i = 0; i < list->count() && i < int(View.steps[s].size()); ++i)
                    View.steps[s][std::size_t(i)].checked = list->item(i)->checkState() == Qt::Checked;
            }
            Refresh();
        });
    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this](int q) {
        if (filling_) return;
        View.graph = q;
        // Choosing a quantity leads back from the butterfly to the curves; the button's own
        // handler swaps the widgets.
        B_Butterfly->setChecked(false);
        Refresh();
    });
    for (QComboBox* cb : {cbLeft, cbRight})
        connect(cb, &QComboBox::currentIndexChanged, this, [this] {
            if (filling_) return;
            // Another foot needs its picture and the charts that mark the chosen steps, but no new
            // averages, so Refresh is not called.
            View.chosen = {cbLeft->currentIndex(), cbRight->currentIndex()};
            RedrawFeet();
            ShowCharts();
        });
    connect(B_Ana_First, &QToolButton::clicked, this, [this] { Navigate(1); });
    connect(B_Ana_Prev, &QToolButton::clicked, this, [this] { Navigate(2); });
    connect(B_Ana_Next, &QToolButton::clicked, this, [this] { Navigate(3); });
    connect(B_Ana_Last, &QToolButton::clicked, this, [this] { Navigate(4); });
    connect(B_Ana_Anime, &QToolButton::toggled, this, [this](bool down) {
        if (down) {
            timerAnime->setInterval(std::max(Host.timerAnime->interval(), 1)); // the playback speed's
            timerAnime->start();
        } else {
            timerAnime->stop();
        }
    });
    connect(timerAnime, &QTimer::timeout, this, &TfmAnaRunPas::TimerTick);
    // The butterfly is the largest square of the picture, centred.
    const auto paintButterfly = [this] {
        QImage img = blankPicture(Image1->size());
        const int side = std::max(std::min(img.width(), img.height()), 1);
        QImage square = blankPicture(QSize(side, side));
        DrawButterfly(square);
        QPainter(&img).drawImage((img.width() - side) / 2, (img.height() - side) / 2, square);
        Image1->Picture = img;
        Image1->Annot = img;
        Image1->update();
    };
    connect(B_Butterfly, &QToolButton::toggled, this, [this, paintButterfly](bool down) {
        Image1->setVisible(down);
        chSupLR->setVisible(!down && !B_Avg->isChecked());
        chAvgLR->setVisible(false);
        tbAnime->setVisible(chSupLR->isVisible());
        keepDisplay(Measurement, Host);
        if (down) paintButterfly();
    });
    Image1->Resized = [this, paintButterfly] {
        if (B_Butterfly->isChecked()) paintButterfly();
    };
    connect(B_Avg, &QToolButton::toggled, this, [this](bool down) {
        // The averages are brought up to date before the chart appears, because ShowCharts skips
        // them while the button is up.
        if (down && Filled() && fmAnaRunGlob) showCurves(chAvgLR, SupCurves(true));
        chAvgLR->setVisible(down);
        chSupLR->setVisible(!down);
        tbAnime->setVisible(!down);
        Image1->setVisible(false);
        if (B_Butterfly->isChecked()) {
            // The butterfly's handler would hide the averages chart just shown, so its button is
            // released silently.
            const QSignalBlocker block(B_Butterfly);
            B_Butterfly->setChecked(false);
        }
        keepDisplay(Measurement, Host);
    });
    connect(B_Convert, &QToolButton::clicked, this, [this] {
        if (Filled() && Convert) Convert();
    });
    connect(B_Print, &QToolButton::clicked, this, [this] {
        if (!AnalysesPorts.PrintRunSteps) return;
        // Disabled for the duration of the print, so that a second click cannot start another one.
        // Cursor and button are restored after the handler, hence after a failure too.
        B_Print->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            AnalysesPorts.PrintRunSteps();
        } catch (const std::exception& e) {
            if (ShowMessage) ShowMessage(QString::fromUtf8(e.what()));
        }
        QApplication::restoreOverrideCursor();
        B_Print->setEnabled(true);
    });
    for (TAnaImage* img : {imgLeft, imgRight, imgGaitLineLeft, imgGaitLineRight})
        img->Resized = [this] {
            if (Filled() && isVisible()) RedrawFeet();
        };
    chSupLR->viewport()->installEventFilter(this);
    for (QChartView* chart : {chLeft, chRight}) {
        chart->viewport()->installEventFilter(this);
        // Without tracking, a widget gets move events just while a button is held, and the step
        // hints need plain hovering.
        chart->viewport()->setMouseTracking(true);
    }
    // The default shows a message box; AddRunningScreens replaces it with the host's error
    // reporting.
    ShowMessage = [this](const QString& t) { QMessageBox::information(this, tr("Analyse"), t); };
}

bool TfmAnaRunPas::Images() const {
    return imagesAbscissa();
}

int TfmAnaRunPas::Freq() const {
    return Measurement.Running() ? Measurement.Running()->Freq : 0;
}

// Requires steps on both sides and a valid key. Forget and the refusal in InitRunPas reset the key
// and the steps, and with this test the drawing methods then do nothing.
bool TfmAnaRunPas::Filled() const {
    return hasRunning(Measurement) && Measurement.Running()->Res->ResPas && CurID.isValid() &&
           !View.steps[0].empty() && !View.steps[1].empty();
}

bool TfmAnaRunPas::InitRunPas(const QVariant& key) {
    if (!hasRunning(Measurement) || !fmAnaRunGlob) return false;
    // The track is laid out just when it belongs to another measurement or is absent. After a
    // change of speed the track view already carries this key, so its new layout is used as it is.
    if (fmAnaRunGlob->CurID != key || !fmAnaRunGlob->HasTrack() || !Measurement.Running()->Res->ResPas) {
        if (!fmAnaRunGlob->InitRun(key, true)) return false;
    }
    const TResTrack* track = Measurement.Running()->Res->ResPas.get();
    // Four full footprints are the least the page accepts. With three the page is emptied, the
    // message is given and the host goes back to its first tab.
    if (!track || track->nbFullFeet < 4) {
        CurID = QVariant();
        View = TRunPasView{};
        if (ShowMessage)
            ShowMessage(QStringLiteral("%1 %2 / %3")
                            .arg(tr("Il faut au moins un passage"), tr("Pied gauche"), tr("Pied droit")));
        Host.pcAnalyse->setCurrentIndex(0);
        return false;
    }
    CurID = key;
    RunFillSteps(Measurement.Runs(), key.toString(), *Measurement.Running(), cbGraph->currentIndex(),
                 Measurement.Running()->SampleList.Count(), look(Images(), Freq()));
    // The lists come before showValues, which selects combo entries and marks rows and therefore
    // needs them to exist.
    fillLists();
    // RunFillSteps has just worked the step values out from the same inputs.
    showValues();
    return true;
}

void TfmAnaRunPas::fillLists() {
    filling_ = true;
    for (std::size_t s = 0; s < 2; ++s) {
        QListWidget* list = s == 0 ? clbLeft : clbRight;
        QComboBox* combo = s == 0 ? cbLeft : cbRight;
        list->clear();
        combo->clear();
        QStringList numbers, names;
        for (const TRunStep& st : View.steps[s]) {
            // Footprints count from 0 inside and from 1 on screen: foot 4 appears as "5". The row
            // number is something else, the position within one side's steps.
            numbers << QString::number(st.foot + 1);
            names << QStringLiteral("%1 %2").arg(tr("Pied")).arg(st.foot + 1);
        }
        // The rows come in at once; their look is set before the view lays them out.
        list->addItems(numbers);
        {
            // The model stays silent during the formatting, so the view is not told of the
            // changes; the viewport update after the loop repaints the rows.
            const QSignalBlocker quiet(list->model());
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                item->setTextAlignment(Qt::AlignCenter);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(View.steps[s][std::size_t(i)].checked ? Qt::Checked : Qt::Unchecked);
            }
        }
        list->viewport()->update();
        combo->addItems(names);
    }
    filling_ = false;
}

int TfmAnaRunPas::ChosenFoot(int side) const {
    return RunChosenFoot(View, side);
}

int TfmAnaRunPas::LongestChosen() const {
    if (!hasRunning(Measurement) || !Measurement.Running()->Res->ResPas) return 0;
    // The two chosen steps can last differently long; stepping through the images goes by the
    // longer one.
    return std::max(RunFootImages(*Measurement.Running()->Res->ResPas, ChosenFoot(0)),
                    RunFootImages(*Measurement.Running()->Res->ResPas, ChosenFoot(1)));
}

// Used after a change of the ticked steps or the quantity: the values are recomputed from the same
// steps, and the lists keep their rows.
void TfmAnaRunPas::Refresh() {
    if (!Filled() || !fmAnaRunGlob) return;
    RefreshRunPas(View, *Measurement.Running()->Res->ResPas, fmAnaRunGlob->View, Images(), Freq());
    showValues();
}

// Marks the best step of each side, selects it in the combo box and redraws feet and charts. A
// step chosen by hand is therefore replaced by the best one after each refresh.
void TfmAnaRunPas::showValues() {
    if (!Filled() || !fmAnaRunGlob) return;
    filling_ = true;
    for (std::size_t s = 0; s < 2; ++s) {
        QListWidget* list = s == 0 ? clbLeft : clbRight;
        const QBrush bestInk(QColor(0, 128, 0)), otherInk(palette().color(QPalette::Text));
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            // best counts from 1: a value of 3 marks row 2 and selects combo entry 2, while 0
            // marks no row and leaves the combo box without a selection.
            const bool best = i == View.best[s] - 1;
            // Only the rows whose look changes: each change is a repaint and a notice.
            QFont f = item->font();
            if (f.bold() != best) {
                f.setBold(best);
                item->setFont(f);
            }
            const QBrush& ink = best ? bestInk : otherInk;
            if (item->foreground() != ink) item->setForeground(ink);
        }
        (s == 0 ? cbLeft : cbRight)->setCurrentIndex(View.best[s] - 1);
    }
    // Read back from the combo boxes after both are set, because their handler did nothing while
    // filling_ was on.
    View.chosen = {cbLeft->currentIndex(), cbRight->currentIndex()};
    filling_ = false;
    keepDisplay(Measurement, Host);
    L_Appuis->setText(View.calculs.supportLabel);
    // The conversion needs the callback of the owning screen and the storing port; either can be
    // absent.
    B_Convert->setEnabled(bool(Convert) && bool(AnalysesPorts.SaveAsDynamic));
    RedrawFeet();
    ShowCharts();
}

// Leaves nothing that could read the freed measurement: the timer stops first, then key, steps and
// butterfly are reset, and pictures and charts are replaced by empty ones.
void TfmAnaRunPas::Forget() {
    timerAnime->stop();
    {
        // The button goes up without its handler, as the timer has already been stopped.
        const QSignalBlocker block(B_Ana_Anime);
        B_Ana_Anime->setChecked(false);
    }
    BtDown = false;
    CurID = QVariant();
    View = TRunPasView{};
    Butterfly = TRunButterfly{};
    filling_ = true;
    for (QListWidget* l : {clbLeft, clbRight})
        l->clear();
    for (QComboBox* c : {cbLeft, cbRight})
        c->clear();
    filling_ = false;
    for (TAnaImage* img : {imgLeft, imgRight, imgGaitLineLeft, imgGaitLineRight, Image1}) {
        img->Picture = QImage();
        img->Annot = QImage();
        img->update();
    }
    for (QChartView* chart : {chLeft, chRight, chSupLR, chAvgLR, chCalculs})
        ShowChart(chart, MakeCurveChart(TCurveData{}));
    B_Convert->setEnabled(false);
}

void TfmAnaRunPas::DrawFoot(QImage& target, int side, int entry) {
    if (!Filled() || target.isNull()) return;
    const auto& steps = View.steps[std::size_t(side)];
    // The entry is a position in the side's list, and the footprint number is looked up in it. A
    // combo box without a selection gives -1, and the target stays as the caller filled it.
    if (entry < 0 || entry >= int(steps.size())) return;
    QPainter painter(&target);
    Canvas C(painter);
    // The page has no box of its own for the maximum line and follows the track view's.
    const bool maxLine = fmAnaRunGlob && fmAnaRunGlob->cbMaxLine->isChecked();
    PaintRunFoot(C, target.size(), *Measurement.Running()->Res->ResPas, steps[std::size_t(entry)].foot,
                 View.curImgFoot, maxLine);
}

void TfmAnaRunPas::DrawGaitLines(QImage& left, QImage& right) {
    if (!Filled() || left.isNull() || right.isNull()) return;
    QPainter pl(&left), pr(&right);
    Canvas L(pl), R(pr);
    // A single size serves both sides, so the two pictures passed in should be equally large.
    PaintRunGaitLines(L, R, left.size(), *Measurement.Running()->Res->ResPas, View, leftColour(),
                      rightColour());
}

void TfmAnaRunPas::DrawButterfly(QImage& target) {
    // Filled is not required here, as the butterfly has its own data and does not read the steps.
    if (!hasRunning(Measurement) || target.isNull()) return;
    QPainter painter(&target);
    Canvas C(painter);
    PaintRunButterfly(C, target.size(), Butterfly);
}

namespace {

void showPicture(TAnaImage* img, const QImage& pic) {
    img->Picture = pic;
    img->Annot = pic;
    img->update();
}

} // namespace

// The part of the page that changes with the image number; playback calls it without redrawing the
// gait lines.
void TfmAnaRunPas::drawStepFeet() {
    QImage l = blankPicture(imgLeft->size()), r = blankPicture(imgRight->size());
    DrawFoot(l, 0, cbLeft->currentIndex());
    DrawFoot(r, 1, cbRight->currentIndex());
    showPicture(imgLeft, l);
    showPicture(imgRight, r);
}

void TfmAnaRunPas::RedrawFeet() {
    if (!Filled()) return;
    drawStepFeet();
    // Both pictures take the left widget's size, in keeping with the one size that DrawGaitLines
    // passes on.
    QImage gl = blankPicture(imgGaitLineLeft->size()), gr = blankPicture(imgGaitLineLeft->size());
    DrawGaitLines(gl, gr);
    showPicture(imgGaitLineLeft, gl);
    showPicture(imgGaitLineRight, gr);
}

void TfmAnaRunPas::showImage() {
    if (!Filled()) return;
    // The gait lines, the step charts and the means do not depend on the image.
    drawStepFeet();
    if (!fmAnaRunGlob) return;
    showCurves(chSupLR, SupCurves(false));
    if (B_Avg->isChecked()) showCurves(chAvgLR, SupCurves(true));
    // The hint is taken away when the image changes, until the pointer next enters a bar.
    annotCalculs->hide();
}

TCurveData TfmAnaRunPas::SideCurves(int side, int q) const {
    // Without steps the chart stays empty but keeps the title of the chosen quantity.
    if (!Filled() || !fmAnaRunGlob) {
        TCurveData d;
        d.title = RunGraphTitle(q);
        return d;
    }
    return RunSideCurves(View, fmAnaRunGlob->View, side, q, look(Images(), Freq()));
}

TCurveData TfmAnaRunPas::SupCurves(bool averages) const {
    if (!Filled() || !fmAnaRunGlob) {
        TCurveData d;
        const QString title = RunGraphTitle(View.graph);
        d.title = averages ? QStringLiteral("MOYENNES - ") + title : title;
        return d;
    }
    return RunSupCurves(View, fmAnaRunGlob->View, *Measurement.Running()->Res->ResPas, averages,
                        look(Images(), Freq()));
}

void TfmAnaRunPas::ShowCharts() {
    if (!Filled() || !fmAnaRunGlob) return;
    showCurves(chLeft, SideCurves(0, View.graph));
    showCurves(chRight, SideCurves(1, View.graph));
    showCurves(chSupLR, SupCurves(false));
    // The averages chart only while it is shown.
    if (B_Avg->isChecked()) showCurves(chAvgLR, SupCurves(true));
    // The means bars take the new values in place; a chart made anew gets its hover hints.
    QChart* const before = chCalculs->chart();
    ShowChart(chCalculs, CalculsChart());
    annotCalculs->hide();
    if (chCalculs->chart() == before) return;
    // The left side's five bars come first, one set per row, then the right side's.
    constexpr int leftRows = 5;
    for (QAbstractSeries* series : chCalculs->chart()->series())
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
            connect(bars, &QAbstractBarSeries::hovered, this, [this, bars](bool on, int, QBarSet* set) {
                // The set's position tells side and row: sets 0 to 4 are the left rows and 5 to 9
                // the right ones, so set 7 is row 2 of the right side.
                const int i = int(bars->barSets().indexOf(set));
                if (i >= 0) CalculsHover(i < leftRows ? 0 : 1, i < leftRows ? i : i - leftRows, on);
            });
}

void TfmAnaRunPas::CalculsHover(int side, int row, bool on) {
    // Leaving a bar and having no data both give an empty text, which hides the hint.
    const QString text = on && Filled() ? RunCalculsHint(View.calculs, side, row) : QString();
    annotCalculs->setText(text);
    annotCalculs->setVisible(!text.isEmpty());
    if (text.isEmpty()) return;
    annotCalculs->adjustSize();
    const QPoint p = chCalculs->viewport()->mapFromGlobal(QCursor::pos());
    // The hint sits 12 pixels off the pointer and is held inside the viewport. The inner max keeps
    // the upper bound from going below 0 when the hint is larger than the chart, as clamp needs
    // ordered bounds.
    annotCalculs->move(
        std::clamp(p.x() + 12, 0, std::max(chCalculs->viewport()->width() - annotCalculs->width(), 0)),
        std::clamp(p.y() + 12, 0, std::max(chCalculs->viewport()->height() - annotCalculs->height(), 0)));
}

void TfmAnaRunPas::StepChartHover(int side, QPoint pos) {
    QChartView* view = side == 0 ? chLeft : chRight;
    QLabel* annot = side == 0 ? annotLeft : annotRight;
    // The selection is dropped at each move and set again just when a curve is hit, so a click
    // acts on what is under the pointer now.
    iSelGraph = -1;
    annot->hide();
    if (!Filled() || !view->chart()) return;
    // The shown series: the checked steps in list order, then the average.
    std::vector<int> entries;
    const auto& steps = View.steps[std::size_t(side)];
    // Maps a curve's position to its list row. With rows 0, 2 and 5 ticked, curve 1 is row 2;
    // curve 3 is the average, lies beyond the table and gets no hint.
    for (int e = 0; e < int(steps.size()); ++e)
        if (steps[std::size_t(e)].checked) entries.push_back(e);
    QChart* chart = view->chart();
    std::vector<std::vector<QPointF>> lines;
    for (const TShownCurve& curve : ShownCurves(*chart)) {
        std::vector<QPointF> pixels;
        // The points go from chart values over the chart and the scene to view pixels, so that the
        // distance to the pointer is measured on the screen whatever the zoom.
        for (const QPointF& v : curve.points)
            pixels.push_back(view->mapFromScene(chart->mapToScene(CurvePosition(*chart, v))));
        lines.push_back(std::move(pixels));
    }
    const int i = RunCurveUnderPointer(lines, pos, 4);
    if (i < 0 || i >= int(entries.size())) return;
    iSelGraph = entries[std::size_t(i)];
    annot->setText(QStringLiteral("%1 %2").arg(tr("Pied")).arg(steps[std::size_t(iSelGraph)].foot + 1));
    annot->adjustSize();
    annot->move(std::clamp(pos.x() + 12, 0, std::max(view->viewport()->width() - annot->width(), 0)),
                std::clamp(pos.y() - annot->height() - 4, 0,
                           std::max(view->viewport()->height() - annot->height(), 0)));
    annot->show();
}

void TfmAnaRunPas::StepChartClick(int side) {
    if (!Filled() || iSelGraph < 0) return;
    QListWidget* list = side == 0 ? clbLeft : clbRight;
    if (iSelGraph >= list->count()) return;
    QListWidgetItem* item = list->item(iSelGraph);
    // The selection is cleared before the check state changes, because that change redraws the
    // curves and the remembered row would no longer match what is under the pointer.
    iSelGraph = -1;
    (side == 0 ? annotLeft : annotRight)->hide();
    // The list's change handler takes the step in or out of everything shown.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

TChartData TfmAnaRunPas::CalculsChart() const {
    return RunCalculsChart(View.calculs, leftColour(), rightColour());
}

void TfmAnaRunPas::Navigate(int tag) {
    if (!Filled()) return;
    const int longest = LongestChosen();
    // The four tags are first, previous, next and last. With 30 images in the longer step, image
    // 31 is the global picture: tag 4 goes there, and tag 3 passes from 30 to 31 and then back to
    // 1.
    switch (tag) {
    case 1:
        View.curImgFoot = 1;
        break;
    case 2:
        if (View.curImgFoot > 1) --View.curImgFoot;
        break;
    case 3:
        ++View.curImgFoot;
        if (View.curImgFoot >= longest + 2) View.curImgFoot = 1;
        break;
    case 4:
        View.curImgFoot = longest + 1;
        break;
    default:
        return;
    }
    showImage();
}

void TfmAnaRunPas::TimerTick() {
    if (!Filled()) return;
    // A speed step below 1 counts as 1, so the playback moves on. Returning to 1 on reaching the
    // longest step's length, it stays off the global picture.
    View.curImgFoot += std::max(Host.SpeedStep, 1);
    if (View.curImgFoot >= LongestChosen()) View.curImgFoot = 1;
    showImage();
}

void TfmAnaRunPas::ChartCursor(double v) {
    if (!Filled() || !std::isfinite(v)) return;
    // On a time axis the value is in milliseconds: 250 ms at 100 images per second is image 25. A
    // frequency of 0 is taken as 1.
    const double image = Images() ? v : v * std::max(Freq(), 1) / 1000.0;
    // The value is limited before the cast, since converting a double outside the range of int is
    // undefined; positions left of the first image give 1. NaN and infinity were refused above.
    View.curImgFoot = std::max(1, int(std::nearbyint(std::clamp(image, -1e6, 1e6))));
    showImage();
}

bool TfmAnaRunPas::eventFilter(QObject* watched, QEvent* event) {
    auto* me = dynamic_cast<QMouseEvent*>(event);
    for (int side = 0; side < 2; ++side) {
        QChartView* chart = side == 0 ? chLeft : chRight;
        if (watched != chart->viewport()) continue;
        // These events are watched but not swallowed, so the chart still gets them for its zoom
        // rectangle.
        if (me && event->type() == QEvent::MouseMove) StepChartHover(side, me->position().toPoint());
        if (me && event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
            pressedAt_ = me->position().toPoint();
        // A click, not the end of a dragged zoom rectangle.
        if (me && event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
            (me->position().toPoint() - pressedAt_).manhattanLength() <= 3)
            StepChartClick(side);
        if (event->type() == QEvent::Leave) {
            iSelGraph = -1;
            (side == 0 ? annotLeft : annotRight)->hide();
        }
    }
    // The series test matters because valueAt converts with the first series, which an empty chart
    // does not have.
    if (me && watched == chSupLR->viewport() && chSupLR->chart() && !chSupLR->chart()->series().isEmpty()) {
        const auto valueAt = [this](QPoint pos) {
            QChart* chart = chSupLR->chart();
            // The position goes from viewport to scene to chart and from there to the axis value,
            // image number or milliseconds, which ChartCursor then interprets.
            return chart->mapToValue(chart->mapFromScene(chSupLR->mapToScene(pos)), chart->series().first())
                .x();
        };
        if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            // Press and moves are swallowed, so the chart does nothing else with the drag; the
            // release ends it and is passed on.
            BtDown = true;
            ChartCursor(valueAt(me->position().toPoint()));
            return true;
        }
        if (event->type() == QEvent::MouseMove && BtDown) {
            ChartCursor(valueAt(me->position().toPoint()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) BtDown = false;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Screen of the detail page ------------------------------------------------------------------

TRunScreen::TRunScreen(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : QStackedWidget(parent), Host(host), Measurement(measurement) {
    setObjectName(QStringLiteral("RunScreen"));
    raw = new TfmAnaRun(host, measurement, this);
    glob = new TfmAnaRunGlob(host, measurement, this);
    addWidget(raw);
    addWidget(glob);
    // Registered here and not in the views' constructors, so a view finds its counterpart once
    // both exist.
    fmAnaRun = raw;
    fmAnaRunGlob = glob;
    // The two views show the same note.
    for (const auto& views :
         {std::pair{raw->ed_Note, glob->ed_Note}, std::pair{glob->ed_Note, raw->ed_Note}}) {
        QPlainTextEdit* const from = views.first;
        QPlainTextEdit* const to = views.second;
        connect(from, &QPlainTextEdit::textChanged, this, [from, to] {
            // The comparison ends the exchange: the copied text raises the other editor's signal,
            // which then finds both texts equal.
            if (to->toPlainText() != from->toPlainText()) setNote(to, from->toPlainText());
        });
    }
    // The pointer is compared because another view may have registered itself in the meantime. The
    // lambda keeps a copy of it and does not read the view, which is already being destroyed.
    connect(raw, &QObject::destroyed, [r = raw] {
        if (fmAnaRun == r) fmAnaRun = nullptr;
    });
    connect(glob, &QObject::destroyed, [g = glob] {
        if (fmAnaRunGlob == g) fmAnaRunGlob = nullptr;
    });
}

bool TRunScreen::HasMeasurement() const {
    return hasRunning(Measurement);
}

// Drops what belongs to the former measurement before anything is painted, then fills the raw
// view. The track is laid out now just if its page is in front; otherwise ShowTrack does it later.
void TRunScreen::Load() {
    // Nothing of the previous measurement is read again.
    raw->SampleActif = nullptr;
    glob->SampleActif = nullptr;
    glob->activeFrame_.reset();
    raw->GereInfosAnaRun(Host.NoteMes, currentVitesse(Host));
    // The track and the steps of another measurement are not shown again.
    glob->CurID = QVariant();
    // Marks the former layout as absent even if the new results already hold track samples.
    glob->initOK = false;
    if (pas) pas->CurID = QVariant();
    setCurrentWidget(Host.B_RunPiste->isChecked() ? static_cast<QWidget*>(glob) : raw);
    if (Piste()) glob->InitRun(currentKey(Host), true);
}

void TRunScreen::ShowTrack(bool piste) {
    setCurrentWidget(piste ? static_cast<QWidget*>(glob) : raw);
    if (piste && hasRunning(Measurement)) {
        const QVariant key = currentKey(Host);
        // Switching back to a track already laid out for this measurement costs no new layout.
        if (glob->CurID != key || !glob->HasTrack()) glob->InitRun(key, true);
        // Draws a layout that was made while the raw page was in front; after a fresh one there is
        // nothing pending.
        glob->DrawPending();
    }
    Draw(Host.CurImage);
}

void TRunScreen::Draw(int curImage) {
    if (!hasRunning(Measurement)) return;
    if (Piste())
        glob->Paint(curImage);
    else
        raw->Paint(curImage);
}

void TRunScreen::ImagePaint(QImage& target, int numImg) {
    if (Piste())
        glob->ImagePaint(target, numImg);
    else
        raw->ImagePaint(target, numImg);
}

TAnaImage* TRunScreen::Image() {
    return Piste() ? glob->Image1 : raw->Image1;
}

const TSample* TRunScreen::MeasuredSample() const {
    if (!hasRunning(Measurement)) return nullptr;
    // The track page answers with the track's maximum. The raw page answers with the sample
    // painted last, or with the maximum image before the first painting.
    if (currentWidget() == glob) return Measurement.Running()->Res->SamplePasMax.get();
    return raw->SampleActif ? raw->SampleActif : Measurement.Running()->SampleMax.get();
}

std::uint32_t TRunScreen::MeasuredSommeMax() const {
    // Negative sums become 0 before the conversion to unsigned.
    return Measurement.Running() ? std::uint32_t(std::max(Measurement.Running()->SommeMax, 0)) : 0;
}

bool TRunScreen::CanConvertToDyn() const {
    return hasRunning(Measurement) && bool(AnalysesPorts.SaveAsDynamic);
}

bool TRunScreen::ConvertToDynamic() {
    if (!CanConvertToDyn()) return false;
    // A conversion can be asked for from the raw page before any track exists; the footprints come
    // from the track, so it is laid out here first.
    if (!Measurement.Running()->Res->ResPas || Measurement.Running()->Res->ResPas->nbFullFeet == 0 ||
        !glob->HasTrack()) {
        if (!glob->InitRun(currentKey(Host), true) || !Measurement.Running()->Res->ResPas) return false;
    }
    bool done = false;
    try {
        // The footprints are passed by reference into data that the storing may free, so nothing
        // of the recording is read after this call until hasRunning has been asked again.
        done = ConvertFootprintsToDyn(this, *Measurement.Running()->Res->ResPas,
                                      *Measurement.Running()->SampleMax, Measurement.Running()->Freq,
                                      ChooseFootprints,
                                      [this](const QString& text) { reportError(Host, text); });
    } catch (const std::exception& e) {
        reportError(Host, QString::fromUtf8(e.what()));
    }
    // The save replaces the current measurement: the views never read the freed one.
    if (!hasRunning(Measurement)) Forget();
    return done;
}

void TRunScreen::Forget() {
    raw->SampleActif = nullptr;
    glob->SampleActif = nullptr;
    glob->activeFrame_.reset();
    glob->CurID = QVariant();
    glob->initOK = false;
    // The running values are emptied together with the pointers, and the pictures, diagram and
    // table after them, so the screen shows no trace of the freed measurement.
    glob->View = TRunGlobView{};
    for (TAnaImage* img : {raw->Image1, glob->Image1}) {
        img->Picture = QImage();
        img->Annot = QImage();
        img->update();
    }
    glob->ImgTotal->clear();
    glob->ImgGraph->clear();
    glob->sgResults->setRowCount(0);
    // The step page lives in the host's tab and not in this stack, so it has to be told
    // separately; it is null until AddRunningScreens has set it.
    if (pas) pas->Forget();
}

void TRunScreen::ShowNote(const QString& note) {
    setNote(raw->ed_Note, note);
    setNote(glob->ed_Note, note);
}

namespace {

// The key "R" of the host while a running measurement is loaded.
class TRunKeyFilter : public QObject {
public:
    // The host is also the filter's QObject parent and deletes it, which keeps the reference to
    // the host valid as long as the filter exists.
    TRunKeyFilter(TfmAnalyse& host, TfmAnaRun& raw) : QObject(&host), host_(host), raw_(raw) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && host_.CurAcq == taRunning) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            if (t.compare(QStringLiteral("r"), Qt::CaseInsensitive) == 0 &&
                !qobject_cast<QLineEdit*>(watched) && !qobject_cast<QPlainTextEdit*>(watched)) {
                raw_.ToggleSpeedEntry();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfmAnalyse& host_;
    TfmAnaRun& raw_;
};

} // namespace

// Builds the stacked screen and the step page and joins them: storing a speed lays the track out
// again, a changed track refills the steps, and the host's two buttons switch between raw frames
// and track.
TRunScreen* AddRunningScreens(TfmAnalyse& host, TOpenMeasurement& measurement) {
    auto* screen = new TRunScreen(host, measurement, host.Screens);
    host.AddScreen(screen);
    auto* pas = new TfmAnaRunPas(host, measurement, host.TS_RunPas);
    // The tab may already have a layout, and a widget can have just one, so an existing layout is
    // used.
    auto* l = host.TS_RunPas->layout() ? host.TS_RunPas->layout() : new QVBoxLayout(host.TS_RunPas);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pas);
    screen->pas = pas;
    fmAnaRunPas = pas;
    QObject::connect(pas, &QObject::destroyed, [pas] {
        if (fmAnaRunPas == pas) fmAnaRunPas = nullptr;
    });
    pas->ShowMessage = [&host](const QString& t) { reportError(host, t); };
    // The page delegates the conversion to the screen, which knows how to lay out a missing track
    // and to clear the three views afterwards.
    pas->Convert = [screen] { return screen->ConvertToDynamic(); };
    host.pcAnalyse->setTabEnabled(7, true);

    // The speed stored from the raw view: the track laid out again with it, the steps refilled.
    const auto refillSteps = [&host, pas] {
        // A step page that is empty or holds another measurement is left alone; it fills itself
        // when its tab is opened.
        if (pas->CurID.isValid() && pas->CurID == currentKey(host)) pas->InitRunPas(currentKey(host));
    };
    screen->raw->SpeedStored = [&host, screen, refillSteps] {
        // The track comes first, as the steps are taken from it; the speed is read back from the
        // row just stored.
        screen->glob->InitRun(currentKey(host), true);
        refillSteps();
    };
    screen->glob->TrackChanged = refillSteps;

    // "Visu tapis" / "Visu piste": one of the two down.
    host.B_RunTapis->setEnabled(true);
    host.B_RunPiste->setEnabled(true);
    QObject::connect(host.B_RunTapis, &QToolButton::clicked, screen, [&host, screen] {
        // A click toggles a checkable button, so both states are set outright; a second click on
        // the pressed button would otherwise release it.
        host.B_RunTapis->setChecked(true);
        host.B_RunPiste->setChecked(false);
        screen->ShowTrack(false);
        // The navigation is set up after the switch, when the screen already answers for the page
        // now in front.
        host.InitNavigation(taRunning);
    });
    QObject::connect(host.B_RunPiste, &QToolButton::clicked, screen, [&host, screen] {
        host.B_RunPiste->setChecked(true);
        host.B_RunTapis->setChecked(false);
        screen->ShowTrack(true);
        host.InitNavigation(taRunning);
    });
    // The step page fills itself for another measurement, else redraws its feet.
    QObject::connect(host.pcAnalyse, &QTabWidget::currentChanged, pas, [&host, &measurement, pas](int index) {
        // Index 7 is the tab enabled above. Other tabs, other kinds of measurement and a missing
        // recording are ignored.
        if (index != 7 || host.CurAcq != taRunning || !hasRunning(measurement)) return;
        const QVariant key = currentKey(host);
        if (pas->CurID != key || !pas->Filled())
            pas->InitRunPas(key);
        else
            pas->RedrawFeet();
    });
    host.installEventFilter(new TRunKeyFilter(host, *screen->raw));
    return screen;
}

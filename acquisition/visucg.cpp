/*
 * Draws the centre of pressure live into an off-screen picture and warns when it leaves a target
 * rectangle. B_StartClick checks the plate, starts the page's continuous acquisition and then a
 * 150 ms timer, whose tick RunLive reads one frame into the page's SampleRT, converts the centres
 * to pixels through SDC_visu and draws them into Trace. The surface widget paints Trace and passes
 * the mouse back, and press, move and release define SaveRect. InitCalculs must have built both
 * Trace and SDC_visu before a point is drawn, so the start and each tick check for that. Stop
 * undoes the start in reverse: timer, button state, page acquisition, busy flag.
 */
#include "acquisition/visucg.h"

#include "acquisition/acqui.h"
#include "acquisition/ports.h"
#include "devices/plate.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

TfmVisuCG* fmVisuCG = nullptr;

namespace {

// Consecutive failed reads after which the plate counts as gone (about 3 s).
constexpr int kFailLimit = 20;
constexpr int kSurfaceTop = 8;

// Without a palette the background index gives opaque black and the other indexes opaque white, so
// the trace stays visible against its ground.
QRgb PaletteColour(int index) {
    if (!curPalette) return index == clColorBack ? 0xFF000000u : 0xFFFFFFFFu;
    return ColorToQColor(curPalette->Colors[std::size_t(index)]).rgb();
}

QString SoundFile(const char* name) {
    return ProgramFile(QString::fromLatin1(name));
}

// The trace surface: shows the trace picture and the rectangle being dragged, and hands
// the mouse to the screen.
class TTraceSurface : public QWidget {
public:
    explicit TTraceSurface(TfmVisuCG& form, QWidget* parent) : QWidget(parent), form_(form) {
        setObjectName("panTrace");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The picture is stretched to the widget, so a surface resized during a run still shows
        // the whole trace although Trace keeps its old size.
        if (!form_.Trace.isNull()) p.drawImage(rect(), form_.Trace);
        // DragRect() is a null rectangle unless the button is down, so nothing is drawn over the
        // trace between drags.
        const QRect drag = form_.DragRect();
        if (!drag.isNull()) {
            p.setPen(QColor::fromRgb(PaletteColour(clColorLine)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(drag);
        }
    }
    void mousePressEvent(QMouseEvent* e) override { form_.SurfacePress(e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override { form_.SurfaceMove(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override { form_.SurfaceRelease(e->position().toPoint()); }

private:
    TfmVisuCG& form_;
};

QLabel* WarningPicture(const char* name, const QString& arrow, QWidget* parent) {
    auto* l = new QLabel(arrow, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(40, 40);
    l->setStyleSheet("color: white; background: #d00000; font-size: 24px; font-weight: bold;");
    l->hide();
    return l;
}

} // namespace

// The sides are tested one after the other, so a point beyond a corner raises a single warning.
// With a target spanning 10 to 50 both ways, (5, 100) gives Left, not Down, and (50, 50) gives
// None because QRect::right() and bottom() are still inside.
TCgWarning CgWarning(QPoint p, const QRect& target, bool defined) {
    if (!defined) return TCgWarning::None;
    if (p.x() < target.left()) return TCgWarning::Left;
    if (p.x() > target.right()) return TCgWarning::Right;
    if (p.y() < target.top()) return TCgWarning::Up;
    if (p.y() > target.bottom()) return TCgWarning::Down;
    return TCgWarning::None;
}

QRect NormalisedTarget(QPoint a, QPoint b) {
    // The two-point QRect includes both corners: (50, 10) and (20, 40) give left 20, top 10, right
    // 50, bottom 40, hence a width of 31.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Fits the largest surface of the plate's shape into the space left. For a 630 x 448 panel with
// top 8 the space is 600 x 400: a 64 x 32 plate keeps the width and gets height 300 at left 19,
// while a 32 x 64 plate would need height 1200, so it keeps the height and gets width 200 at left
// 219.
std::optional<TVisuCGLayout> VisuCGLayout(QSize panel, int top, int cols, int rows) {
    int w = panel.width() - 30;
    int h = panel.height() - top - 40;
    if (w < 0 || h < 0) return std::nullopt;
    // Unknown plate dimensions arrive as 0 and take the square branch, which also avoids a
    // division by zero.
    if (cols > 0 && rows > 0 && cols != rows) {
        const float ratio = float(cols) / float(rows);
        const int hr = int(vantri::RoundHalfEven(double(w / ratio)));
        if (hr < h)
            h = hr;
        else
            w = int(vantri::RoundHalfEven(double(ratio * float(h))));
    } else {
        w = h = std::min(w, h);
    }
    return TVisuCGLayout{(panel.width() - w) / 2 + 4, w, h};
}

TfmVisuCG::TfmVisuCG(TfmAcqui& page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName("fmVisuCG");
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    // Left panel: warnings, options, limits reset.
    auto* left = new QWidget(this);
    left->setObjectName("pnlLeft");
    left->setFixedWidth(170);
    auto* leftLay = new QVBoxLayout(left);
    auto* warnBox = new QWidget(left);
    auto* warnGrid = new QGridLayout(warnBox);
    WarnU = WarningPicture("WarnU", QStringLiteral("↑"), warnBox);
    WarnL = WarningPicture("WarnL", QStringLiteral("←"), warnBox);
    WarnR = WarningPicture("WarnR", QStringLiteral("→"), warnBox);
    WarnD = WarningPicture("WarnD", QStringLiteral("↓"), warnBox);
    warnGrid->addWidget(WarnU, 0, 1);
    warnGrid->addWidget(WarnL, 1, 0);
    warnGrid->addWidget(WarnR, 1, 2);
    warnGrid->addWidget(WarnD, 2, 1);
    // Hidden widgets take no room in a Qt layout, so the minimum cell sizes keep the cross of
    // arrows from collapsing and shifting as warnings come and go.
    for (int i = 0; i < 3; ++i) {
        warnGrid->setRowMinimumHeight(i, 40);
        warnGrid->setColumnMinimumWidth(i, 40);
    }
    leftLay->addWidget(warnBox);
    cbLine = new QCheckBox(tr("Lignes"), left);
    cbLine->setObjectName("cbLine");
    cbLine->setChecked(true);
    cbLR = new QCheckBox(tr("CG gauche/droite"), left);
    cbLR->setObjectName("cbLR");
    cbSound = new QCheckBox(tr("Alarme sonore"), left);
    cbSound->setObjectName("cbSound");
    B_RAZlimits = new QPushButton(tr("RAZ limites"), left);
    B_RAZlimits->setObjectName("B_RAZlimits");
    leftLay->addWidget(cbLine);
    leftLay->addWidget(cbLR);
    leftLay->addWidget(cbSound);
    leftLay->addWidget(B_RAZlimits);
    leftLay->addStretch();
    root->addWidget(left);

    // Toolbar and trace surface.
    auto* area = new QWidget(this);
    area->setObjectName("pnlTrace");
    auto* areaLay = new QVBoxLayout(area);
    areaLay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(area);
    bar->setObjectName("TB_Visu");
    auto* barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(4, 4, 4, 4);
    B_Start = new QToolButton(bar);
    B_Start->setObjectName("B_Start");
    B_Start->setToolTip(tr("Commencer"));
    B_Start->setText(tr("Commencer"));
    B_Start->setProperty("ImageIndex", 9);
    B_RAZ = new QToolButton(bar);
    B_RAZ->setObjectName("B_RAZ");
    B_RAZ->setToolTip(tr("RAZ"));
    B_RAZ->setText(tr("RAZ"));
    barLay->addWidget(B_Start);
    barLay->addWidget(B_RAZ);
    barLay->addStretch();
    areaLay->addWidget(bar);
    auto* host = new QWidget(area);
    host->setObjectName("pnlSurface");
    areaLay->addWidget(host, 1);
    panTrace = new TTraceSurface(*this, host);
    panTrace->move(4, kSurfaceTop);
    // The surface is placed by hand, not by a layout; the filter lets Relayout follow each resize
    // of the host panel.
    host->installEventFilter(this);
    root->addWidget(area, 1);

    tmAcq = new QTimer(this);
    tmAcq->setInterval(150);
    connect(tmAcq, &QTimer::timeout, this, &TfmVisuCG::RunLive);
    connect(B_Start, &QToolButton::clicked, this, &TfmVisuCG::B_StartClick);
    connect(B_RAZ, &QToolButton::clicked, this, &TfmVisuCG::B_RAZClick);
    connect(B_RAZlimits, &QPushButton::clicked, this, &TfmVisuCG::B_RAZlimitsClick);

    B_Start->setEnabled(ActivePlate && ActivePlate->InterfaceInitialized);
    fmVisuCG = this;
}

TfmVisuCG::~TfmVisuCG() {
    tmAcq->stop();
    // The pointer is cleared only when it still names this screen, so that destroying an older
    // instance does not unhook a newer one.
    if (fmVisuCG == this) fmVisuCG = nullptr;
}

void TfmVisuCG::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    OpenSounds();
}

void TfmVisuCG::OpenSounds() {
    if (soundsOpened_) return;
    // Set before the attempt, so a failed opening is not repeated at the next show.
    soundsOpened_ = true;
    const QString ant = SoundFile("AlarmAnt.wav"), lat = SoundFile("AlarmLat.wav");
    bool ok = QFile::exists(ant) && QFile::exists(lat);
    if (ok) {
        const auto make = [] { return AlarmSoundFactory ? AlarmSoundFactory() : MakeAlarmSound(); };
        MediaAnt = make();
        MediaLat = make();
        // OnFailed is attached only after opening, so a failure that happened meanwhile has to be
        // asked for with Failed(); later ones arrive through the callback.
        ok = MediaAnt && MediaLat && MediaAnt->Open(ant) && MediaLat->Open(lat) && !MediaAnt->Failed() &&
             !MediaLat->Failed();
        for (TAlarmSound* m : {MediaAnt.get(), MediaLat.get()})
            if (m) m->OnFailed = [this] { SoundFailed(); };
    }
    if (!ok) SoundFailed();
}

void TfmVisuCG::SoundFailed() {
    cbSound->setChecked(false);
    cbSound->setEnabled(false);
}

// The running state has no field of its own: it is the button's ImageIndex, 3 while running and 9
// when stopped. Changing the picture number elsewhere would change what the start button and
// Relayout do.
bool TfmVisuCG::Running() const {
    return B_Start->property("ImageIndex").toInt() == 3;
}

// Starts a blank picture at the surface's present size and rebuilds the scale from SampleRT. The
// old trace is lost, a defined target is drawn again, and FirstDraw makes the next point begin a
// new line.
void TfmVisuCG::InitCalculs() {
    FirstDraw = true;
    // A QImage with a zero side is null and cannot be painted on, hence at least 1 x 1.
    const QSize size = panTrace->size().expandedTo(QSize(1, 1));
    Trace = QImage(size, QImage::Format_RGB32);
    Trace.fill(PaletteColour(clColorBack));
    SDC_visu = SampleDrawContext::Create(nullptr, size, page_.SampleRT.get());
    if (DefRectCG) {
        QPainter painter(&Trace);
        Canvas canvas(painter);
        canvas.Pen = {PaletteColour(clColorLine), 1, PenStyle::Solid};
        canvas.Brush = {PaletteColour(clColorBack), BrushStyle::Solid};
        // QRect::right() is the last column inside, so the +1 passes the edge just past it: a
        // target from 20 to 50 is drawn with 20 and 51.
        canvas.Rectangle(SaveRect.left(), SaveRect.top(), SaveRect.right() + 1, SaveRect.bottom() + 1);
    }
    panTrace->update();
}

// Flag is true while the screen runs. RAZ is blocked then, whereas the limits can still be reset.
void TfmVisuCG::Maj(bool Flag) {
    if (AcquisitionPorts.SetBusy) AcquisitionPorts.SetBusy(Flag);
    B_RAZ->setEnabled(!Flag);
}

void TfmVisuCG::B_StartClick() {
    if (Running()) {
        Stop();
        return;
    }
    // The plate answers and its continuous acquisition starts before the screen runs.
    bool present = false;
    try {
        present = ActivePlate && ActivePlate->TestPresencePlate() >= 0;
    } catch (const std::exception&) {
        present = false;
    }
    // A plate that does not answer gets one re-initialisation; after that InterfaceInitialized
    // alone decides whether to go on.
    if (!present && page_.Hooks.InitPlate) page_.Hooks.InitPlate();
    if (!(ActivePlate && ActivePlate->InterfaceInitialized)) {
        B_Start->setEnabled(false);
        if (page_.Prompt) page_.Prompt(TfmAcqui::tr(kMsgPlateSilent), TPromptKind::Message, [](bool) {});
        return;
    }
    // The samples must exist before InitCalculs, which takes its scale from SampleRT.
    if (!page_.SampleRT) page_.CreateSamples();
    if (Trace.isNull()) InitCalculs();
    // Started before the busy flag and the button change, so a refusal leaves nothing to undo.
    if (page_.StartRealTime() < 0) return; // the page said why
    if (SDC_visu.TailleX == 0) InitCalculs();
    Maj(true);
    if (MsgFeet) {
        if (page_.Prompt)
            page_.Prompt(tr("Positionnez le patient en appui bi-podal !"), TPromptKind::Message, [](bool) {});
        MsgFeet = false;
    }
    failures_ = 0;
    B_Start->setProperty("ImageIndex", 3);
    B_Start->setToolTip(tr("Pause"));
    B_Start->setText(tr("Pause"));
    tmAcq->start();
}

void TfmVisuCG::Stop() {
    // The timer goes first, so no tick reads the plate once the page has stopped its acquisition.
    tmAcq->stop();
    B_Start->setProperty("ImageIndex", 9);
    B_Start->setToolTip(tr("Commencer"));
    B_Start->setText(tr("Commencer"));
    page_.StopRealTime();
    Maj(false);
}

void TfmVisuCG::B_RAZClick() {
    InitCalculs();
}

void TfmVisuCG::B_RAZlimitsClick() {
    // Cleared before InitCalculs, which would otherwise draw the old target again. It also lets
    // SurfacePress accept a new drag.
    DefRectCG = false;
    InitCalculs();
}

// A tick ends early without drawing when the read fails, the frame has no cells or there is no
// overall centre. Only the overall centre is compared with the target; the left and right centres
// are just drawn in the same colour.
void TfmVisuCG::RunLive() {
    TSample* frame = page_.SampleRT.get();
    if (!frame || !ActivePlate) return;
    int r;
    try {
        r = ActivePlate->ReadPodo(*frame);
    } catch (const std::exception&) {
        r = -1;
        // An exception skips the tolerance for single failed reads: the counter is put at the
        // limit, so the increment below passes it and stops the run at once.
        failures_ = kFailLimit;
    }
    if (r < 0) {
        if (++failures_ >= kFailLimit) {
            Stop();
            if (page_.Prompt) page_.Prompt(TfmAcqui::tr(kMsgPlateSilent), TPromptKind::Message, [](bool) {});
        }
        return;
    }
    failures_ = 0;
    if (frame->NbrCptX == 0 || frame->NbrCptY == 0) return;
    const TPointF cl = frame->CalculeCdp(tfLeft);
    const TPointF cr = frame->CalculeCdp(tfRight);
    const TPointF ct = frame->CalculeCdp(tfTwice);
    if (!HasCdp(ct)) return; // nobody on the plate
    if (SDC_visu.TailleX == 0 || Trace.isNull()) InitCalculs();
    auto pixel = [this](TPointF c) {
        return QPoint(std::int16_t(SDC_visu.ScaleX(c.X)), std::int16_t(SDC_visu.ScaleY(c.Y)));
    };
    const QPoint p = pixel(ct);
    QRgb colour = PaletteColour(clGaitLine);
    // All arrows are hidden first, so at most one shows and it goes out when the centre is back
    // inside.
    for (QLabel* w : {WarnU, WarnR, WarnD, WarnL})
        w->hide();
    const TCgWarning warning = CgWarning(p, SaveRect, DefRectCG);
    if (warning != TCgWarning::None) {
        colour = 0xFFFF0000u;
        const bool lateral = warning == TCgWarning::Left || warning == TCgWarning::Right;
        QLabel* w = warning == TCgWarning::Left    ? WarnL
                    : warning == TCgWarning::Right ? WarnR
                    : warning == TCgWarning::Up    ? WarnU
                                                   : WarnD;
        w->show();
        TAlarmSound* sound = lateral ? MediaLat.get() : MediaAnt.get();
        if (cbSound->isChecked() && sound) sound->Play();
    }
    {
        QPainter painter(&Trace);
        Canvas canvas(painter);
        // The first point after a reset becomes the pen position, so the line does not start from
        // a place in the erased trace.
        if (FirstDraw) {
            pen_ = p;
            FirstDraw = false;
        }
        canvas.SetPixel(p.x(), p.y(), colour);
        // pen_ moves only while lines are on; ticking the box again joins the new point to the
        // last one that was drawn with lines.
        if (cbLine->isChecked()) {
            canvas.Pen = {colour, 1, PenStyle::Solid};
            canvas.MoveTo(pen_.x(), pen_.y());
            canvas.LineTo(p.x(), p.y());
            pen_ = p;
        }
        if (cbLR->isChecked()) {
            if (!(cl == TPointF{})) {
                const QPoint q = pixel(cl);
                canvas.SetPixel(q.x(), q.y(), colour);
            }
            if (!(cr == TPointF{})) {
                const QPoint q = pixel(cr);
                canvas.SetPixel(q.x(), q.y(), colour);
            }
        }
    }
    LastPoint = p;
    LastColour = colour;
    ++Points;
    panTrace->update();
}

void TfmVisuCG::SurfacePress(QPoint p) {
    // An existing target is not replaced by a new drag; it has to be removed with B_RAZlimits
    // first.
    if (DefRectCG) return;
    pressed_ = p;
    dragRect_ = QRect(p, p);
    ButtonDown = true;
    panTrace->update();
}

void TfmVisuCG::SurfaceMove(QPoint p) {
    if (!ButtonDown) return;
    // The pressed corner stays the anchor, so the drag may cross it in either direction.
    dragRect_ = NormalisedTarget(pressed_, p);
    panTrace->update();
}

void TfmVisuCG::SurfaceRelease(QPoint p) {
    if (!ButtonDown) return;
    ButtonDown = false;
    SaveRect = NormalisedTarget(pressed_, p);
    DefRectCG = true;
    QPainter painter(&Trace);
    Canvas canvas(painter);
    canvas.Pen = {PaletteColour(clColorLine), 1, PenStyle::Solid};
    // A clear brush keeps the trace already drawn inside the rectangle; InitCalculs can use a
    // solid one because its picture is still blank.
    canvas.Brush = {PaletteColour(clColorBack), BrushStyle::Clear};
    canvas.Rectangle(SaveRect.left(), SaveRect.top(), SaveRect.right() + 1, SaveRect.bottom() + 1);
    painter.end();
    panTrace->update();
}

bool TfmVisuCG::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize && o == panTrace->parentWidget()) Relayout();
    return QWidget::eventFilter(o, e);
}

void TfmVisuCG::Relayout() {
    QWidget* host = panTrace->parentWidget();
    // Without an initialised plate the dimensions are passed as 0, which gives a square surface.
    const bool ready = ActivePlate && ActivePlate->InterfaceInitialized;
    const auto l = VisuCGLayout(host->size(), kSurfaceTop, ready ? ActivePlate->GetNbCapX() : 0,
                                ready ? ActivePlate->GetNbCapY() : 0);
    if (!l) return;
    const QSize before = panTrace->size();
    panTrace->setGeometry(l->left, kSurfaceTop, l->width, l->height);
    // A rebuild erases the trace, so it is done only for a real change of size and not during a
    // run, when paintEvent stretches the existing picture instead.
    if (panTrace->size() != before && !Running()) InitCalculs();
}

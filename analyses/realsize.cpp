/*
 * Lets the user place a paper-sized frame over the plate and prints what it covers at true scale.
 * OpenRealSize takes a source from the analysis host and runs the dialog on it modally; the source
 * carries a render function that draws the plate at a requested size. The dialog and its panel
 * share one frame in plate millimetres: the format buttons reset it, the spin boxes resize it and
 * dragging on the panel moves it, each ending in a repaint. Printing turns that same frame into a
 * cut-out picture with its millimetre size and hands it to the report port.
 */
#include "analyses/realsize.h"
#include "analyses/ports.h"

#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "model/acquisition.h"
#include "model/color.h"
#include "model/globals.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sample.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

int RoundMm(double mm) {
    return int(vantri::RoundHalfEven(mm));
}

// The drawing panel's width; its height follows the plate's proportions.
constexpr int kPanelWidth = 420;

} // namespace

// --- Dialog -------------------------------------------------------------------------------------

TfmRealSize::TfmRealSize(const TRealSizeSource& source, QWidget* parent) : QDialog(parent), Source(source) {
    setObjectName(QStringLiteral("fmRealSize"));
    setWindowTitle(tr("Cadrage de l'impression taille réelle"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    // As wide as its texts need (the papers' names whole with the desktop's font), no wider.
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* l = new QVBoxLayout(left);
    auto* group = new QGroupBox(tr("Format papier"), left);
    auto* g = new QVBoxLayout(group);
    rgFormats = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(RealSizeFormats()[std::size_t(i)].caption), group);
        rgFormats->addButton(b, i);
        g->addWidget(b);
    }
    l->addWidget(group);
    const auto spin = [&](const char* name, const char* caption) {
        auto* label = new QLabel(QString::fromUtf8(caption), left);
        l->addWidget(label);
        auto* s = new QSpinBox(left);
        s->setObjectName(QString::fromLatin1(name));
        label->setBuddy(s); // its name to a screen reader
        s->setMinimum(1);
        l->addWidget(s);
        return s;
    };
    DimX = spin("DimX", "Largeur page (mm)");
    DimY = spin("DimY", "Hauteur page (mm)");
    l->addWidget(new QLabel(tr("Taille plate-forme"), left));
    Label1 = new QLabel(left);
    Label1->setObjectName(QStringLiteral("Label1"));
    l->addWidget(Label1);
    const auto tool = [&](const char* name, const char* caption) {
        auto* b = new QToolButton(left);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        l->addWidget(b);
        return b;
    };
    B_Print = tool("B_Print", "Imprimer");
    B_LeftFoot = tool("B_LeftFoot", "Pied gauche");
    B_RightFoot = tool("B_RightFoot", "Pied droit");
    for (QToolButton* b : {B_LeftFoot, B_RightFoot}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setVisible(Source.dynamic);
    }
    // Auto-exclusive buttons keep exactly one of the two checked, so Foot() needs to test only the
    // right one.
    B_LeftFoot->setChecked(true);
    B_Print->setEnabled(bool(AnalysesPorts.PrintRealSize));
    l->addStretch();
    layout->addWidget(left);
    pbDessin = new TRealSizePanel(*this, this);
    pbDessin->setObjectName(QStringLiteral("pbDessin"));
    const double r = Source.plateMm.width() / Source.plateMm.height();
    // A 400 x 200 mm plate gives r = 2 and a panel of 420 x 210 pixels; the height never falls
    // below one pixel.
    pbDessin->setFixedSize(kPanelWidth, std::max(1, RoundMm(kPanelWidth / r)));
    layout->addWidget(pbDessin);

    // Preparation: a plate that is not square starts on A4 landscape.
    Label1->setText(QStringLiteral("%1 mm / %2 mm")
                        .arg(RoundMm(Source.plateMm.width()))
                        .arg(RoundMm(Source.plateMm.height())));
    // setChecked does not emit idClicked, and nothing is connected yet, so the format has to be
    // applied by the direct call that follows.
    rgFormats->button(r != 1 ? kRealSizeA4L : kRealSizeA4P)->setChecked(true);
    rgFormatsClick(r != 1 ? kRealSizeA4L : kRealSizeA4P);

    connect(rgFormats, &QButtonGroup::idClicked, this, &TfmRealSize::rgFormatsClick);
    connect(DimX, &QSpinBox::valueChanged, this, &TfmRealSize::DimXChange);
    connect(DimY, &QSpinBox::valueChanged, this, &TfmRealSize::DimYChange);
    connect(B_Print, &QToolButton::clicked, this, &TfmRealSize::B_PrintClick);
    for (QToolButton* b : {B_LeftFoot, B_RightFoot})
        connect(b, &QToolButton::toggled, pbDessin, [this] { pbDessin->update(); });
}

// Choosing a format drops any earlier move or reduction: the frame returns to the full printable
// area at its computed start.
void TfmRealSize::rgFormatsClick(int format) {
    if (format < 0 || format > 3) return;
    Format = format;
    const QSizeF area = RealSizeFormats()[std::size_t(format)].areaMm;
    FrameMm = QRectF(RealSizeFrameStart(Source.plateMm, Source.pressed, area), area);
    for (auto [spin, mm] : {std::pair{DimX, area.width()}, std::pair{DimY, area.height()}}) {
        // Unblocked, the boxes would call DimXChange and DimYChange and write rounded values into
        // the frame. An area 185.2 mm wide shows as 185 while the frame keeps 185.2.
        const QSignalBlocker block(spin);
        // The maximum goes first, since setValue would clamp the new size to the previous limit.
        spin->setMaximum(RoundMm(mm));
        spin->setValue(RoundMm(mm));
    }
    pbDessin->update();
}

// Only the right edge moves; the top-left corner stays. The limit is the rounded width of the
// chosen format, so the frame can shrink but not outgrow the paper.
void TfmRealSize::DimXChange(int mm) {
    FrameMm.setWidth(std::clamp(mm, 1, DimX->maximum()));
    pbDessin->update();
}

void TfmRealSize::DimYChange(int mm) {
    FrameMm.setHeight(std::clamp(mm, 1, DimY->maximum()));
    pbDessin->update();
}

void TfmRealSize::MoveFrame(QPointF topLeftMm) {
    // Moving keeps the frame's size. A drag to (-5, 30) leaves the corner at (0, 30); the right
    // and bottom edges are not limited here.
    FrameMm.moveTopLeft(QPointF(std::max(0.0, topLeftMm.x()), std::max(0.0, topLeftMm.y())));
    pbDessin->update();
}

TFoot TfmRealSize::Foot() const {
    if (!Source.dynamic) return tfTwice;
    return B_RightFoot->isChecked() ? tfRight : tfLeft;
}

TRealSizeRequest TfmRealSize::Request() const {
    // The picture areas of the reports: A4 185.2 x 269.9, A3 269.9 x 389.7, custom 320 mm.
    static const QSizeF pictures[4] = {{185.2, 269.9}, {269.9, 185.2}, {269.9, 389.7}, {320, 320}};
    TRealSizeRequest q;
    q.format = Format;
    // The picture table is indexed by the format button's id, so its order must follow the ids;
    // rgFormatsClick keeps Format within 0 to 3.
    const QRectF cut = RealSizeCut(Source.plateMm, FrameMm, pictures[Format]);
    q.picture = RealSizePicture(Source, Foot(), cut, kPictureDpi);
    // The size comes from the cut in millimetres, not from the pixel count, so rounding to whole
    // pixels cannot alter the printed scale.
    q.sizeMm = q.picture.isNull() ? QSizeF() : cut.size();
    return q;
}

void TfmRealSize::B_PrintClick() {
    if (!AnalysesPorts.PrintRealSize) return;
    B_Print->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives back the cursor and the button on every way out, exceptions included.
    // Request() runs inside this scope too, so drawing the cut-out also shows the wait cursor.
    struct TRestore {
        QToolButton* b;
        ~TRestore() {
            QApplication::restoreOverrideCursor();
            b->setEnabled(true);
        }
    } restore{B_Print};
    AnalysesPorts.PrintRealSize(Request());
}

// --- Panel --------------------------------------------------------------------------------------

TRealSizePanel::TRealSizePanel(TfmRealSize& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    // Without tracking, move events arrive only while a button is held and the cursor could not
    // change on hovering.
    setMouseTracking(true);
}

// One factor serves both axes because the panel has the plate's proportions: 400 mm over 420
// pixels is 1.05 pixels per mm.
double TRealSizePanel::PixelsPerMm() const {
    return width() / dialog_.Source.plateMm.width();
}

void TRealSizePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), curPalette ? ColorToQColor(curPalette->Colors[clColorBack]) : QColor(Qt::black));
    if (dialog_.Source.render) {
        const QImage picture = dialog_.Source.render(size(), dialog_.Foot());
        if (!picture.isNull()) p.drawImage(rect(), picture);
    }
    const double k = PixelsPerMm();
    const QRectF frame(dialog_.FrameMm.x() * k, dialog_.FrameMm.y() * k, dialog_.FrameMm.width() * k,
                       dialog_.FrameMm.height() * k);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawRect(frame);
    // The 10 mm margin around the frame, where it fits.
    const double marge = 10 * k;
    // At 1.05 pixels per mm the margin is 10.5 pixels; a frame 8 mm from the left edge starts at
    // 8.4, so no margin is drawn.
    if (marge < frame.x() && marge < frame.y()) {
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(frame.adjusted(-marge, -marge, marge, marge));
    }
}

void TRealSizePanel::mousePressEvent(QMouseEvent* e) {
    const double k = PixelsPerMm();
    const QPointF mm = e->position() / k;
    // 1 / k is one screen pixel in millimetres, so a press on the frame's outline does not start a
    // drag.
    const QRectF inner = dialog_.FrameMm.adjusted(1 / k, 1 / k, -1 / k, -1 / k);
    if (e->button() == Qt::LeftButton && inner.contains(mm)) {
        dragging_ = true;
        // Keeping the grab offset stops the corner from jumping to the pointer. Pressing at (60,
        // 50) in a frame at (40, 20) stores (20, 30); moving to (70, 50) then puts the corner at
        // (50, 20).
        grabMm_ = mm - dialog_.FrameMm.topLeft();
    }
}

void TRealSizePanel::mouseMoveEvent(QMouseEvent* e) {
    const QPointF mm = e->position() / PixelsPerMm();
    if (dragging_) {
        dialog_.MoveFrame(mm - grabMm_);
        return;
    }
    setCursor(dialog_.FrameMm.contains(mm) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TRealSizePanel::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

// --- Host source --------------------------------------------------------------------------------

TRealSizeSource HostRealSizeSource(TfmAnalyse& host) {
    TRealSizeSource s;
    TAnalysisScreen* screen = host.ActiveScreen();
    // A source returned here has no render function, which is how OpenRealSize knows there is
    // nothing to show.
    if (!screen || !screen->HasMeasurement() || !screen->MaximumImage()) return s;
    const TSample& max = *screen->MaximumImage();
    s.plateMm = PlateSizeMm(max.NbrCptX, max.NbrCptY, max.DimCptX, max.DimCptY);
    s.pressed = PressedSensors(max);
    s.dynamic = host.CurAcq == taDynamic;
    // The host is captured by reference and must outlive the source. The active screen is looked
    // up again on each call instead of being kept, and a call without a measurement gives a null
    // picture.
    s.render = [&host, dynamic = s.dynamic](QSize size, TFoot foot) -> QImage {
        TAnalysisScreen* sc = host.ActiveScreen();
        if (!sc || !sc->HasMeasurement() || size.isEmpty()) return {};
        int image = host.CurImage;
        if (dynamic && fmAnaDyn)
            image = (foot == tfRight ? fmAnaDyn->TrackBarRight : fmAnaDyn->TrackBarLeft)->value();
        std::unique_ptr<PaletteSaveGuard> colours;
        if (curPalette) colours = std::make_unique<PaletteSaveGuard>(*curPalette, true);
        // At 1:1 every pressed sensor prints as its whole cell, a filled square of the sensor's
        // size, whatever size the screen's resolution gives its dots.
        struct WholeCells {
            // The member initialisers save both global switches before the constructor body sets
            // them; the destructor puts them back once the picture is drawn, so other drawing
            // keeps its own dots.
            bool carre = swCarre, dimMax = swDimMax;
            WholeCells() { swCarre = swDimMax = true; }
            ~WholeCells() { swCarre = carre, swDimMax = dimMax; }
        } wholeCells;
        QImage picture(size, QImage::Format_RGB32);
        sc->ImagePaintFoot(picture, image, dynamic ? foot : tfTwice);
        return picture;
    };
    return s;
}

void OpenRealSize(TfmAnalyse& host) {
    const TRealSizeSource source = HostRealSizeSource(host);
    if (!source.render) return;
    auto* dialog = new TfmRealSize(source, &host);
    dialog->setWindowModality(Qt::ApplicationModal);
    // With WA_DeleteOnClose set, exec() frees the dialog before returning, so the pointer must not
    // be used afterwards.
    dialog->exec();
}

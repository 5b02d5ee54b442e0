/*
 * Builds and runs the common part of a picture screen: the picture with its draggable split line,
 * the palette legend, the move and zoom buttons, the pressure readout and the note. A caller hands
 * PaintPicture() a painter function; the picture is drawn first, then the host's annotation
 * manager is given the images and the drawing context and draws its objects. Mouse events on the
 * split line and its label come through eventFilter(), which ends a drag in DropSplitLine().
 * Layout runs the other way, from LayoutPicture() down to the line, the label and the legend.
 */
#include "analysis/picturescreen.h"

#include "analysis/layoutparts.h"
#include "analysis/zoom.h"

#include "app/db/database.h"
#include "model/canvas.h"
#include "model/palette.h"
#include "model/respression.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/settings.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <QtCharts/QChartView>
#include <tuple>

#include <algorithm>

// --- Screen -------------------------------------------------------------------------------------

TPictureScreen::TPictureScreen(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Host(host), Measurement(measurement) {
    pDessin = new QFrame(this);
    pDessin->setObjectName(QStringLiteral("pDessin"));
    pDessin->setStyleSheet(QStringLiteral("#pDessin { background: black; }"));
    Image1 = new TAnaImage(pDessin);
    Image1->setObjectName(QStringLiteral("Image1"));
    pLigne = new QFrame(pDessin);
    pLigne->setObjectName(QStringLiteral("pLigne"));
    pLigne->setFixedHeight(4);
    pLigne->setStyleSheet(QStringLiteral("background: white;"));
    pLigne->setCursor(Qt::PointingHandCursor);
    // A QFrame has no signals for mouse events, so the drag is followed in eventFilter().
    pLigne->installEventFilter(this);
    pHauteur = new QLabel(QStringLiteral("50"), pDessin);
    pHauteur->setObjectName(QStringLiteral("pHauteur"));
    pHauteur->setStyleSheet(QStringLiteral("background: white; color: black;"));
    pHauteur->setAlignment(Qt::AlignCenter);
    pHauteur->setFixedSize(26, 16);
    pHauteur->installEventFilter(this);
    imColor = new QLabel(this);
    imColor->setObjectName(QStringLiteral("imColor"));
    imColor->setFixedWidth(24);

    // The buttons and the pressure under the cursor wrap onto as many rows as the width
    // needs; the note takes the whole width under them.
    gbControls = new QWidget(this);
    gbControls->setObjectName(QStringLiteral("gbControls"));
    auto* controls = new QVBoxLayout(gbControls);
    controls->setContentsMargins(0, 0, 0, 0);
    // Made without a parent because gbControls already has its layout; addLayout() then takes this
    // one over.
    auto* tools = new TFlowLayout(nullptr, 4);
    controls->addLayout(tools);
    // The arrows are named by what they do.
    const std::tuple<int, QString, QString> moves[] = {
        {0, QStringLiteral("←"), tr("Déplacer l'image à gauche")},
        {1, QStringLiteral("↑"), tr("Déplacer l'image vers le haut")},
        {2, QStringLiteral("→"), tr("Déplacer l'image à droite")},
        {3, QStringLiteral("↓"), tr("Déplacer l'image vers le bas")},
        {4, QStringLiteral("↺"), tr("Tourner l'image à gauche")},
        {5, QStringLiteral("↻"), tr("Tourner l'image à droite")},
        {6, tr("Centrer"), QString()}};
    for (const auto& [tag, text, name] : moves) {
        auto* b = new QToolButton(gbControls);
        b->setText(text);
        b->setAccessibleName(name);
        b->setProperty("tag", tag);
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
        // The init-capture copies the tag, as a structured binding cannot be captured by its plain
        // name before C++20 and the loop variable is gone when the button is clicked.
        connect(b, &QToolButton::clicked, this, [this, tag = tag] { MoveImage(tag); });
        MoveButtons.push_back(b);
    }
    B_Zoom = new QPushButton(tr("Plein écran"), gbControls);
    connect(B_Zoom, &QPushButton::clicked, this, [this] {
        if (!HasMeasurement()) return;
        if (!fmZoom) fmZoom = new TfmZoom(window());
        // The range is set before the value, since a slider cuts a value above its maximum. The
        // window is made at the first click and kept, so both are refreshed each time it is shown.
        fmZoom->TrackBar1->setMaximum(Host.NbImages + 1);
        fmZoom->TrackBar1->setValue(Host.CurImage);
        fmZoom->ShowFor(Kind());
    });
    tools->addWidget(B_Zoom);
    // The caption and its value stay together.
    auto* cursor = new QWidget(gbControls);
    auto* cursorRow = new QHBoxLayout(cursor);
    cursorRow->setContentsMargins(0, 0, 0, 0);
    labCurseur = new QLabel(tr("Curseur (%1)").arg(Msg_UnitPressure), cursor);
    cursorRow->addWidget(labCurseur);
    edVal = new TValueField(6, cursor);
    edVal->setObjectName(QStringLiteral("edVal"));
    labCurseur->setBuddy(edVal);
    cursorRow->addWidget(edVal);
    tools->addWidget(cursor);
    ed_Note = new QPlainTextEdit(gbControls);
    ed_Note->setObjectName(QStringLiteral("ed_Note"));
    ed_Note->setToolTip(tr("Notes de la mesure"));
    ed_Note->setAccessibleName(ed_Note->toolTip());
    // Room for the note's lines, at most four.
    ed_Note->setMaximumHeight(ed_Note->fontMetrics().lineSpacing() * 4 + 12);
    controls->addWidget(ed_Note);
    Host.WireNote(ed_Note);

    Image1->MouseMove = nullptr; // set by the host when the screen is added
    // The annotation image was made for the old size, so a resize drops it until the annotations
    // are drawn again.
    Image1->Resized = [this] { Image1->Annot = QImage(); };
}

void TPictureScreen::ShowNote(const QString& note) {
    // setPlainText() emits textChanged before it returns, so the tag is 1 just while the program
    // fills the note; a handler can read it to tell this from typing.
    ed_Note->setProperty("tag", 1);
    ed_Note->setPlainText(note);
    ed_Note->setProperty("tag", 0);
}

double TPictureScreen::SplitFactor() const {
    // A picture area without height would divide by zero; it counts as not split, with a factor of
    // 1.
    if (pDessin->height() < 1) return 1.0;
    return double(pLigne->y()) / double(pDessin->height());
}

void TPictureScreen::DropSplitLine(int y) {
    // The inner max keeps the upper bound from falling below 0 when the area is lower than the
    // line, as std::clamp needs ordered bounds.
    y = std::clamp(y, 0, std::max(pDessin->height() - pLigne->height(), 0));
    pLigne->move(0, y);
    pHauteur->move(std::max(pDessin->width() - pHauteur->width(), 0), y - pHauteur->height() / 2);
    // The label shows the line's top as a percentage of the height: at a height of 300, y = 75
    // gives 25, and the lowest place, 296, gives 99.
    if (pDessin->height() != 0)
        pHauteur->setText(QString::number(vantri::RoundHalfEven(y * 100.0 / pDessin->height())));
    // Comes last, so that what it calls reads the new position through SplitFactor().
    SplitChanged();
}

// Centres the line without calling SplitChanged(); a caller that needs the redraw asks for it. The
// text is set outright because the line is centred by its middle: in a height of 300 its top is at
// 148, which the calculation in DropSplitLine() would show as 49.
void TPictureScreen::ResetSplitLine() {
    const int y = std::max((pDessin->height() - pLigne->height()) / 2, 0);
    pLigne->move(0, y);
    pHauteur->move(std::max(pDessin->width() - pHauteur->width(), 0), y - pHauteur->height() / 2);
    pHauteur->setText(QStringLiteral("50"));
}

// Shrinks one side so that width / height equals prop. In 400 x 300, prop 2 needs a height of 200
// and gives 400 x 200; prop 0.5 would need 800, so the height stays and the width becomes 150. A
// prop of zero or less counts as 1, and neither side falls below 1.
QSize TPictureScreen::FitToProportion(int wi, int he, double prop) {
    if (prop <= 0) prop = 1;
    if (int(vantri::RoundHalfEven(wi / prop)) < he)
        he = int(vantri::RoundHalfEven(wi / prop));
    else
        wi = int(vantri::RoundHalfEven(he * prop));
    return {std::max(wi, 1), std::max(he, 1)};
}

void TPictureScreen::LayoutPicture(int wi, int he) {
    wi = std::max(wi, 1);
    he = std::max(he, 1);
    pDessin->resize(wi, he);
    Image1->setGeometry(0, 0, wi, he);
    pLigne->setGeometry(0, pLigne->y(), wi, pLigne->height());
    // Needs the new size of pDessin, set above, and replaces the y just carried over, so a new
    // layout puts the split back in the middle.
    ResetSplitLine();
    pLigne->raise();
    pHauteur->raise();
    imColor->setGeometry(pDessin->x() + wi, pDessin->y(), imColor->width(), he);
    DrawLegend();
}

void ShowPaletteLegend(QLabel* label, int margin) {
    const QImage legend = PaletteLegend(label->size(), margin, globalDrawMode);
    // With a null legend the label keeps the pixmap it had.
    if (!legend.isNull()) label->setPixmap(QPixmap::fromImage(legend));
}

void TPictureScreen::DrawLegend() {
    ShowPaletteLegend(imColor);
}

TPictureOptions TPictureScreen::PictureOptions(bool zoomed) const {
    TPictureOptions o;
    o.DrawMode = globalDrawMode;
    o.DisplayAxe = Host.DisplayAxe;
    o.DisplayHorPos = Host.DisplayHorPos;
    o.DisplayDiaPos = Host.DisplayDiaPos;
    // The zoom rectangle goes to the screen's picture; PaintWithAnnotations() passes false and so
    // leaves the option at its default.
    if (zoomed) o.Zoom = Host.SaveRect;
    BessouLines(o);
    return o;
}

namespace {
QRgb screenBackground() {
    return PictureBackground();
}
} // namespace

SampleDrawContext TPictureScreen::PaintPicture(const TPicturePainter& paint) {
    Image1->Picture =
        QImage(std::max(pDessin->width(), 1), std::max(pDessin->height(), 1), QImage::Format_RGB32);
    Image1->Picture.fill(screenBackground());
    QPainter painter(&Image1->Picture);
    Canvas C(painter);
    const SampleDrawContext sdc = paint(C, Image1->Picture.size(), PictureOptions(true));
    // Ended by hand, before the manager receives the image: a QImage takes one active painter at a
    // time.
    painter.end();
    DrawLegend();
    TObjMan& man = *Host.ObjMan;
    man.SetImages(&Image1->Annot, &Image1->Picture);
    // The objects are recalculated with the context the painter function returned, so they follow
    // the picture just drawn; drawing them before this would use the previous context.
    man.RecalcFromSample(sdc);
    man.Draw();
    Image1->update();
    return sdc;
}

void TPictureScreen::PaintWithAnnotations(QImage& target, const TPicturePainter& paint) {
    if (target.isNull()) return;
    target.fill(screenBackground());
    QPainter painter(&target);
    Canvas C(painter);
    const SampleDrawContext sdc = paint(C, target.size(), PictureOptions(false));
    // Two contexts are passed, the target's and one for the screen picture's size, because the
    // target may have other dimensions than the picture on screen.
    Host.ObjMan->DrawOn(C, sdc, Host.GetSDC(nullptr, Image1->Picture.size(), MeasuredSample()));
}

void TPictureScreen::cursorReadout(QPoint p) {
    const TSample* s = CursorSample();
    if (!s) return;
    // The context is built for the size of Image1, so p must be in that widget's coordinates.
    // Without a sample the field keeps its last value.
    const SampleDrawContext sdc = Host.GetSDC(nullptr, Image1->size(), s);
    edVal->setText(QString::number(PressureUnderCursor(*s, sdc, p, Host.Poids(), CursorSommeMax())));
}

bool TPictureScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pLigne) {
        if (event->type() == QEvent::MouseButtonPress) {
            lineDrag_ = true;
            return true;
        }
        if (event->type() == QEvent::MouseMove && lineDrag_) {
            const auto* m = static_cast<QMouseEvent*>(event);
            // The event's position is relative to the line, which itself moves, so it is mapped to
            // pDessin: with the line at 100 and the cursor 5 below its top, y is 105.
            const int y = pLigne->mapTo(pDessin, m->position().toPoint()).y();
            // While dragging, just the line moves; the label and SplitChanged() wait for the
            // release.
            pLigne->move(0, std::clamp(y, 0, std::max(pDessin->height() - pLigne->height(), 0)));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && lineDrag_) {
            lineDrag_ = false;
            const auto* m = static_cast<QMouseEvent*>(event);
            DropSplitLine(pLigne->mapTo(pDessin, m->position().toPoint()).y());
            return true;
        }
    } else if (watched == pDessin->parentWidget() && event->type() == QEvent::Resize) {
        // The event is passed on below rather than consumed, so the parent still handles its own
        // resize.
        Relayout();
    } else if (watched == pHauteur && event->type() == QEvent::MouseButtonDblClick) {
        ResetSplitLine();
        // ResetSplitLine() does not report the move itself.
        SplitChanged();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

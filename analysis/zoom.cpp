/*
 * Shows pressure images enlarged in two dialogs, a full-screen view with one or two images and a
 * pass view with a single picture. In the full-screen view every resize goes through FormResize,
 * which has ZoomGeometry compute the boxes, places the widgets and repaints through the analysis
 * screens, while slider moves repaint without a new layout. The pass view draws the pass maximum
 * with a line over it and corrects its own window size through ZoomDynSize to keep the image
 * ratio. While it is open it may change the global DrawRes, which must be put back exactly once.
 */
#include "analysis/zoom.h"

#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "model/canvas.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/resdyn.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/samplelist.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

namespace {

// Opaque black stands in while no palette is loaded.
QRgb zoomBackground() {
    return curPalette ? ColorToRgb(curPalette->Colors[clColorBack]) : 0xFF000000;
}

} // namespace

// prop is width over height. With a 1032 x 832 client, no slider and prop 2, the free area is 1000
// x 800; 1000 / 2 = 500 fits, so the image becomes 1000 x 500.
TZoomLayout ZoomGeometry(QSize client, int trackHe, double prop, bool dynamic, QSize footPanel) {
    TZoomLayout z;
    int wi = client.width() - 32, he = client.height() - trackHe - 32;
    if (wi >= 0 && he >= 0) {
        if (prop <= 0) prop = 1;
        if (vantri::RoundHalfEvenInt(wi / prop) < he)
            he = vantri::RoundHalfEvenInt(wi / prop);
        else
            wi = vantri::RoundHalfEvenInt(he * prop);
    }
    // Two feet take their ratio from the foot panel instead of prop, keeping the height just
    // found: a 300 x 600 panel and he = 800 give wi = 400. Without a panel height the width from
    // prop stays.
    if (dynamic && footPanel.height() > 0) wi = footPanel.width() * he / footPanel.height();
    // A client smaller than the margins skips the fit above and can leave negative sizes; callers
    // still get at least one pixel each way.
    wi = std::max(wi, 1);
    he = std::max(he, 1);
    z.wi = wi;
    z.he = he;
    // Image and slider are centred as one block.
    const int top = (client.height() - he - trackHe) / 2;
    if (dynamic) {
        // The width left over is split into three gaps. For a 1032 client and wi = 400, the images
        // start at 77 and 554, with gaps of 77, 77 and 78.
        z.Zoom1 = QRect((client.width() - 2 * wi) / 3, top, wi, he);
        z.Zoom2 = QRect((2 * client.width() - 4 * wi) / 3 + wi, top, wi, he);
    } else {
        z.Zoom1 = QRect((client.width() - wi) / 2, top, wi, he);
    }
    return z;
}

// r is width over height of the image, and 66 pixels of window height stay outside the ratio. For
// 400 x 466, r = 0.5 narrows the window to 200 x 466, and r = 2 lowers it to 400 x 266.
QSize ZoomDynSize(QSize current, double r) {
    if (r <= 0) return current;
    const int h = current.height() - 66;
    if (h < vantri::RoundHalfEvenInt(current.width() / r))
        return {vantri::RoundHalfEvenInt(r * h), current.height()};
    return {current.width(), vantri::RoundHalfEvenInt(current.width() / r) + 66};
}

// --- Full-screen view ---------------------------------------------------------------------------

TfmZoom::TfmZoom(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmZoom"));
    setWindowTitle(tr("Zoom"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("#fmZoom { background: black; }"));
    pZoom1 = new QWidget(this);
    pZoom1->setObjectName(QStringLiteral("pZoom1"));
    ImgZoom1 = new QLabel(pZoom1);
    ImgZoom1->setObjectName(QStringLiteral("ImgZoom1"));
    ImgZoom1->setScaledContents(true);
    B_Close = new QPushButton(QStringLiteral("✕"), pZoom1);
    B_Close->setObjectName(QStringLiteral("B_Close"));
    B_Close->setToolTip(tr("Quitter le plein écran"));
    B_Close->setAccessibleName(B_Close->toolTip());
    B_Close->setFocusPolicy(Qt::NoFocus);
    ImgZoom2 = new QLabel(this);
    ImgZoom2->setObjectName(QStringLiteral("ImgZoom2"));
    ImgZoom2->setScaledContents(true);
    for (int tag = 1; tag <= 2; ++tag) {
        auto* bar = new QSlider(Qt::Horizontal, this);
        bar->setObjectName(QStringLiteral("TrackBar%1").arg(tag));
        bar->setMinimum(1);
        bar->setProperty("tag", tag);
        connect(bar, &QSlider::valueChanged, this, [this, tag] { TrackBar1Change(tag); });
        (tag == 1 ? TrackBar1 : TrackBar2) = bar;
    }
    B_Synchro = new QPushButton(tr("Synchro"), this);
    B_Synchro->setObjectName(QStringLiteral("B_Synchro"));
    B_Synchro->setCheckable(true);
    B_Synchro->setChecked(true);
    B_Synchro->setFocusPolicy(Qt::NoFocus);
    // Set by hand because the button was checked before its toggled signal is connected.
    TrackBar2->setEnabled(false);
    connect(B_Synchro, &QPushButton::toggled, this, &TfmZoom::B_SynchroClick);
    connect(B_Close, &QPushButton::clicked, this, &QDialog::close);
    fmZoom = this;
}

TfmZoom::~TfmZoom() {
    // A newer instance may have registered itself meanwhile and must stay reachable.
    if (fmZoom == this) fmZoom = nullptr;
}

void TfmZoom::ShowFor(TTypeAcq kind, QSize size) {
    // Must precede showing, since the resize event already lays out by Kind.
    Kind = kind;
    if (size.isValid()) {
        resize(size);
        show();
    } else {
        showMaximized();
    }
    // A view already open at this size gets no resize event, yet its kind may have changed.
    FormResize();
}

void TfmZoom::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    FormResize();
}

void TfmZoom::B_SynchroClick() {
    TrackBar2->setEnabled(!B_Synchro->isChecked());
}

void TfmZoom::FormResize() {
    const bool dynamic = Kind == taDynamic;
    ImgZoom2->setVisible(dynamic);
    TrackBar2->setVisible(dynamic);
    B_Synchro->setVisible(dynamic);
    TrackBar1->setVisible(Kind != taStatic);
    // The image shown; of each foot for a dynamic measurement.
    TrackBar1->setAccessibleName(dynamic ? tr("Image du pied gauche") : tr("Image affichée"));
    TrackBar2->setAccessibleName(tr("Image du pied droit"));
    // Asks whether the slider would show with the dialog, so the height is right even while the
    // dialog is still hidden.
    const int trackHe = TrackBar1->isVisibleTo(this) ? TrackBar1->sizeHint().height() : 0;
    QSize foot;
    if (dynamic && fmAnaDyn) foot = fmAnaDyn->P_ImgLeft->size();
    const double prop = fmAnalyse ? fmAnalyse->PropSample : 1.0;
    Layout = ZoomGeometry(size(), trackHe, prop, dynamic, foot);
    // The first image and the close button are children of pZoom1 and use its coordinates; the
    // second image sits directly in the dialog and takes Zoom2 as it is.
    pZoom1->setGeometry(Layout.Zoom1);
    ImgZoom1->setGeometry(0, 0, Layout.wi, Layout.he);
    B_Close->adjustSize();
    B_Close->move(Layout.wi - B_Close->width() - 4, Layout.he - B_Close->height() - 4);
    B_Close->raise();
    TrackBar1->setGeometry(Layout.Zoom1.left(), Layout.Zoom1.bottom() + 1, Layout.wi, trackHe);
    if (dynamic) {
        ImgZoom2->setGeometry(Layout.Zoom2);
        TrackBar2->setGeometry(Layout.Zoom2.left(), Layout.Zoom2.bottom() + 1, Layout.wi, trackHe);
        B_Synchro->adjustSize();
        B_Synchro->move((width() - B_Synchro->width()) / 2, TrackBar2->y() - 10 - B_Synchro->height());
    }
    // Drops the second picture of an earlier dynamic view when the kind now shows one image.
    Picture1 = QImage();
    Picture2 = QImage();
    paintImage(1);
    if (dynamic) paintImage(2);
}

void TfmZoom::paintImage(int tag) {
    QImage& target = tag == 1 ? Picture1 : Picture2;
    target = QImage(std::max(Layout.wi, 1), std::max(Layout.he, 1), QImage::Format_RGB32);
    // New image memory is undefined, and this fill is all that shows when no screen or measurement
    // paints over it.
    target.fill(zoomBackground());
    if (Kind == taDynamic) {
        if (fmAnaDyn)
            fmAnaDyn->ImagePaint(target, tag == 1 ? tfLeft : tfRight,
                                 (tag == 1 ? TrackBar1 : TrackBar2)->value());
    } else if (fmAnalyse) {
        // A kind without its screen paints nothing.
        if (TAnalysisScreen* s = fmAnalyse->Screen(Kind); s && s->HasMeasurement())
            s->ImagePaint(target, TrackBar1->value());
    }
    (tag == 1 ? ImgZoom1 : ImgZoom2)->setPixmap(QPixmap::fromImage(target));
}

void TfmZoom::TrackBar1Change(int tag) {
    // Values set before the view is shown need no painting; ShowFor paints with the current slider
    // positions.
    if (!isVisible()) return;
    // setValue re-enters this method with tag 2, which paints the right foot before the left is
    // painted below. If the second slider ends at 40 and the first moves to 45, the nested call
    // sets 40 again, which emits nothing, so the recursion ends.
    if (B_Synchro->isChecked() && TrackBar1->value() != TrackBar2->value())
        TrackBar2->setValue(TrackBar1->value());
    if (Kind == taDynamic)
        paintImage(tag);
    else if (tag == 1)
        paintImage(1);
}

// --- Pass view ----------------------------------------------------------------------------------

TfmZoomDyn::TfmZoomDyn(const TSampleList& pass, const TSample* max, QWidget* parent)
    : QDialog(parent), pass_(pass), max_(max), drawResBefore_(DrawRes) {
    setObjectName(QStringLiteral("fmZoomDyn"));
    setWindowTitle(tr("Zoom"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A maximum passed in is only borrowed and must outlive the dialog; one computed here is held
    // by ownMax_.
    if (!max_) {
        ownMax_ = pass_.ComputeMax();
        max_ = ownMax_.get();
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("pDessin1"));
    frame->setStyleSheet(QStringLiteral("#pDessin1 { border: 2px solid black; }"));
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(2, 2, 2, 2);
    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    fl->addWidget(Image1);
    layout->addWidget(frame, 1);
    pBottom = new QWidget(this);
    pBottom->setFixedHeight(66);
    pBottom->hide();
    layout->addWidget(pBottom);
    // Global to all drawing, hence the earlier value saved in the initialiser list.
    if (prefs::DrawMode == 8) DrawRes = 8;
}

TfmZoomDyn::~TfmZoomDyn() {
    restoreDrawRes();
}

// Runs from both the close event and the destructor; the flag keeps the later call from
// overwriting a DrawRes set in between.
void TfmZoomDyn::restoreDrawRes() {
    if (restored_) return;
    restored_ = true;
    DrawRes = drawResBefore_;
}

int TfmZoomDyn::ShowModal(std::uint8_t, std::uint8_t numImg, TTypeAcq typAcqui) {
    // Must be set before the resize, whose event picks the ratio by typAcq.
    typAcq = typAcqui;
    curImg = numImg;
    if (typAcq == taMarvex) resize(1024, height());
    // Painted once before the modal loop; later resizes only stretch the label's pixmap.
    ImagePaint();
    exec();
    return 0;
}

void TfmZoomDyn::ImagePaint() {
    const QSize size =
        Image1->size().isValid() && !Image1->size().isEmpty() ? Image1->size() : QSize(400, 400);
    Picture = QImage(size, QImage::Format_RGB32);
    Picture.fill(zoomBackground());
    if (max_ && max_->NbrCptX > 0 && max_->NbrCptY > 0) {
        TResDyn res(pass_, tfLeft, max_);
        QPainter p(&Picture);
        Canvas C(p);
        const SampleDrawContext sdc = SampleDrawContext::Create(&C, size, max_, 100, QPoint());
        // A failed draw of the maximum is dropped, and the line is still drawn over whatever is
        // there.
        try {
            max_->Draw(sdc, DrawModeNormal, false);
        } catch (const DrawError&) {
        }
        res.DrawLine(sdc, pass_.Count(), true, curPalette ? curPalette->Colors[clGaitLine] : clWhiteColor,
                     tcCdp);
    }
    Image1->setPixmap(QPixmap::fromImage(Picture));
}

void TfmZoomDyn::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // A maximum without cells has no ratio and would divide by zero.
    if (!max_ || max_->NbrCptX == 0 || max_->NbrCptY == 0) return;
    // The axes swap with the kind: 64 by 32 cells give r = 2 for taMarvex and 0.5 otherwise.
    const double r =
        typAcq == taMarvex ? double(max_->NbrCptX) / max_->NbrCptY : double(max_->NbrCptY) / max_->NbrCptX;
    const QSize want = ZoomDynSize(size(), r);
    // Resizing triggers this event again; the comparison stops it once the size fits the ratio.
    if (want != size()) resize(want);
}

void TfmZoomDyn::closeEvent(QCloseEvent* e) {
    restoreDrawRes();
    QDialog::closeEvent(e);
}

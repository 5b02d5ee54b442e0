/*
 * Plays a butterfly picture image by image, built from a dynamic measurement, a walkway
 * measurement or a set of captures. Each Init method builds Butterfly, chooses the first image and
 * ends in Shown, which sets the buttons and goes through FormResize to ImagePaint. The buttons and
 * the animation timer only change theNumImage and repaint. Images count from 1 to theNbImages, and
 * theNbImages + 1 stands for the global image. DockButterfly ties a view to the host's page and
 * rebuilds it when the loaded measurement changes, while ShowCaptureButterfly runs a separate view
 * in a modal dialog.
 */
#include "analyses/butterfly.h"
#include "analyses/ports.h"
#include "results/openmeasurement.h"

#include "analyses/screenparts.h"
#include "analyses/speed.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/sampledraw.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

bool DynGloOption() {
    // The options' "Image globale" (checked by default).
    return prefs::DynGlo;
}

TButterflyPanel::TButterflyPanel(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background of an opaque widget, so paintEvent must go on covering the
    // whole rectangle, as its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TButterflyPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!Picture.isNull()) p.drawImage(rect(), Picture);
}

TfmButterfly::TfmButterfly(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmButterfly"));
    setWindowTitle(tr("Papillon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(4, 2, 4, 2);
    B_Ana_First = AddToolButton(bar, "B_Ana_First", tr("Première image"));
    B_Ana_Prev = AddToolButton(bar, "B_Ana_Prev", tr("Image précédente"));
    B_Ana_Anime = AddToolButton(bar, "B_Ana_Anime", tr("Animer"), true);
    B_Ana_Next = AddToolButton(bar, "B_Ana_Next", tr("Image suivante"));
    B_Ana_Last = AddToolButton(bar, "B_Ana_Last", tr("Image globale"));
    B_Print = AddToolButton(bar, "B_Print", tr("Imprimer"));
    bl->addStretch(1);
    layout->addWidget(bar);
    area = new QWidget(this);
    area->setObjectName(QStringLiteral("pArea"));
    layout->addWidget(area, 1);
    pDessinBut = new TButterflyPanel(area);
    pDessinBut->setObjectName(QStringLiteral("pDessinBut"));
    timerAnime = new QTimer(this);
    timerAnime->setInterval(50);
    connect(timerAnime, &QTimer::timeout, this, &TfmButterfly::timerAnimeTimer);
    connect(B_Ana_First, &QToolButton::clicked, this, &TfmButterfly::FirstClick);
    connect(B_Ana_Prev, &QToolButton::clicked, this, &TfmButterfly::PrevClick);
    connect(B_Ana_Next, &QToolButton::clicked, this, &TfmButterfly::NextClick);
    connect(B_Ana_Last, &QToolButton::clicked, this, &TfmButterfly::LastClick);
    // Connected to toggled, not clicked, so that setChecked(false) from code, as in Shown and on
    // leaving the page, stops the timer too.
    connect(B_Ana_Anime, &QToolButton::toggled, this, &TfmButterfly::AnimeClick);
    connect(B_Print, &QToolButton::clicked, this, &TfmButterfly::B_PrintClick);
    B_Print->setEnabled(false);
}

TfmButterfly::~TfmButterfly() {
    // The constructor does not set fmButterfly, so the capture dialog's own instance comes and
    // goes without touching the pointer to another view.
    if (fmButterfly == this) fmButterfly = nullptr;
}

void TfmButterfly::InitButterflyDyn(const QVariant& IdMes, const TAcqDynamique* acq) {
    CurID = IdMes;
    curFrom = bsDynamic;
    DrawModeGlob = DrawModeGray;
    // ImageGlobale is assigned inside the call, so it keeps the option as it was at the build, and
    // later painting and printing use that same value. Without a measurement it keeps its former
    // value and the butterfly is empty.
    Butterfly = acq ? BuildButterflyAnaDyn(*acq, ImageGlobale = DynGloOption()) : TButterfly{};
    theNbImages = Butterfly.NbImages;
    // Opens on the global image: with 40 images this is 41.
    theNumImage = theNbImages + 1;
    Shown();
}

void TfmButterfly::InitButterflyTrack(const QVariant& IdMes, const TAcqTrack* walk) {
    CurID = IdMes;
    curFrom = bsWalkway;
    DrawModeGlob = DrawModeGray;
    // A walkway without results counts as no data and gives an empty butterfly, as its results are
    // dereferenced for the build.
    Butterfly = walk && walk->Res
                    ? BuildButterflyAnaTrack(walk->SampleList, *walk->Res, ImageGlobale = DynGloOption())
                    : TButterfly{};
    theNbImages = Butterfly.NbImages;
    theNumImage = 1;
    Shown();
}

void TfmButterfly::InitButterflyAcq(const std::vector<const TSampleList*>& left,
                                    const std::vector<const TSampleList*>& right) {
    // Captures have no measurement key, so the view holds an invalid one.
    CurID = QVariant();
    curFrom = bsMultiCapture;
    DrawModeGlob = DrawModeGray;
    Butterfly = BuildButterflyAcqDyn(left, right, ImageGlobale = DynGloOption());
    theNbImages = Butterfly.NbImages;
    theNumImage = 1;
    Shown();
}

void TfmButterfly::Shown() {
    // Only the dynamic source offers the global image; the two others open on image 1.
    B_Ana_Last->setVisible(curFrom == bsDynamic);
    const bool frames = !Butterfly.Empty();
    for (QToolButton* b : {B_Ana_First, B_Ana_Prev, B_Ana_Anime, B_Ana_Next, B_Ana_Last})
        b->setEnabled(frames);
    B_Print->setEnabled(frames && bool(AnalysesPorts.PrintButterfly));
    // Unchecking fires AnimeClick(false), which stops the timer; otherwise it would go on ticking
    // over an empty butterfly.
    if (!frames && B_Ana_Anime->isChecked()) B_Ana_Anime->setChecked(false);
    FormResize();
}

void TfmButterfly::FirstClick() {
    theNumImage = 1;
    ImagePaint();
}

void TfmButterfly::PrevClick() {
    // From the global image 41 of 40 this goes to 40, and at image 1 it stays there. The inner max
    // keeps the upper bound at 1 or more, since std::clamp needs its bounds in order when there
    // are no images.
    theNumImage = std::clamp(theNumImage - 1, 1, std::max(theNbImages, 1));
    ImagePaint();
}

void TfmButterfly::NextClick() {
    ++theNumImage;
    // Wraps to the first image, from the last one as well as from the global one, so Next never
    // lands on the global image.
    if (theNumImage > theNbImages) theNumImage = 1;
    ImagePaint();
}

void TfmButterfly::LastClick() {
    theNumImage = theNbImages + 1;
    ImagePaint();
}

void TfmButterfly::AnimeClick(bool down) {
    if (down)
        timerAnime->start();
    else
        timerAnime->stop();
    B_Ana_Anime->setText(down ? tr("Stop") : tr("Animer"));
}

void TfmButterfly::timerAnimeTimer() {
    // A step may jump past the end, and the animation then restarts at 1 without carrying the
    // excess: step 3 from image 39 of 40 gives 42, hence 1.
    theNumImage += std::max(nbIncTimer, 1);
    if (theNumImage > theNbImages) theNumImage = 1;
    ImagePaint();
}

void TfmButterfly::SetSpeed(int intervalMs, int step) {
    // An interval of 0 would make the timer fire whenever the event loop is idle, and a step of 0
    // would hold the animation on one image; both are kept at 1 or more.
    timerAnime->setInterval(std::max(intervalMs, 1));
    nbIncTimer = std::max(step, 1);
}

void TfmButterfly::ImagePaint() {
    // FormResize keeps the panel square, so its width alone gives the picture's size. An empty
    // butterfly gives a null picture, which the panel shows as plain black.
    const int side = pDessinBut->width();
    pDessinBut->Picture = Butterfly.Empty() ? QImage()
                                            : ButterflyPicture(Butterfly, theNumImage, side, ImageGlobale,
                                                               globalDrawMode, false);
    pDessinBut->update();
}

QImage TfmButterfly::PrintPicture(int side) const {
    return ButterflyPicture(Butterfly, theNumImage, side, ImageGlobale, globalDrawMode, true);
}

void TfmButterfly::B_PrintClick() {
    if (!AnalysesPorts.PrintButterfly || Butterfly.Empty()) return;
    TBusyButton busy(B_Print);
    AnalysesPorts.PrintButterfly(TButterflyPrint{Butterfly, theNumImage, ImageGlobale});
}

// Fits the largest square with 16 pixels of margin and repaints at that size. An 800 x 600 area
// gives a = 768 and h = 568, so a 568 square at x = 116, y = 16; a 400 x 600 area gives a 368
// square at 16, 16. Too small an area leaves panel and picture as they are until the next resize
// or show.
void TfmButterfly::FormResize() {
    const int a = area->width() - 32, h = area->height() - 32;
    if (a < 1 || h < 1) return;
    if (a < h)
        pDessinBut->setGeometry(16, 16, a, a);
    else
        pDessinBut->setGeometry((area->width() - h) / 2, 16, h, h);
    ImagePaint();
}

void TfmButterfly::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Deferred to the event loop, by when the layout has given area its new size. With this as
    // context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { FormResize(); });
}

void TfmButterfly::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormResize();
}

// --- Host and callers ---------------------------------------------------------------------------

namespace {
// Must match the index of the TS_Butterfly tab in pcAnalyse: it both enables the tab and
// recognises its activation.
constexpr int kButterflyPage = 6;
} // namespace

// Call it once per host, as a widget takes only one layout. The connection ends with the
// butterfly, but host and measurement are held by address and must live as long as it does.
void DockButterfly(TfmAnalyse& host, TfmButterfly& butterfly, TOpenMeasurement& measurement) {
    auto* layout = new QVBoxLayout(host.TS_Butterfly);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&butterfly);
    host.pcAnalyse->setTabEnabled(kButterflyPage, true);
    TfmAnalyse* h = &host;
    QObject::connect(host.pcAnalyse, &QTabWidget::currentChanged, &butterfly,
                     [h, &butterfly, &measurement](int index) {
                         if (index != kButterflyPage) {
                             butterfly.B_Ana_Anime->setChecked(false);
                             return;
                         }
                         const QVariant key = h->LoadedKey;
                         // Returning to the page with the same measurement keeps the current image
                         // and only refits it. An empty butterfly is built again even for an
                         // unchanged key.
                         if (key.isValid() && key == butterfly.CurID && !butterfly.Butterfly.Empty()) {
                             butterfly.FormResize();
                             return;
                         }
                         // Any other kind of measurement leaves the view as it was.
                         if (h->CurAcq == taDynamic)
                             butterfly.InitButterflyDyn(key, measurement.Dynamic());
                         else if (h->CurAcq == taMarvex)
                             butterfly.InitButterflyTrack(key, measurement.Walkway());
                     });
}

void ShowWalkwayButterfly(const QVariant& IdMes, const TAcqTrack& walk) {
    // Stores the key as well, so opening the page later with the same measurement loaded keeps
    // this butterfly.
    if (fmButterfly) fmButterfly->InitButterflyTrack(IdMes, &walk);
}

void ShowCaptureButterfly(const std::vector<const TSampleList*>& left,
                          const std::vector<const TSampleList*>& right, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("fmButterflyAcq"));
    dialog.setWindowTitle(TfmButterfly::tr("Papillon"));
    auto* l = new QVBoxLayout(&dialog);
    l->setContentsMargins(0, 0, 0, 0);
    auto* b = new TfmButterfly(&dialog);
    l->addWidget(b);
    dialog.resize(720, 780);
    b->InitButterflyAcq(left, right);
    // The dynamic kind's speed at the captures' frame rate.
    const int freq = !left.empty() && left[0] ? left[0]->Freq : 0;
    // The rate comes from the first left capture alone, 0 without one; the speed position is also
    // 0 when there is no speed window.
    const int position = fmSpeed ? fmSpeed->tabSpeed[std::size_t(taDynamic)] : 0;
    const TSpeedTick t = SpeedTick(freq, position);
    b->SetSpeed(t.intervalMs, t.nbIncTimer);
    dialog.exec();
}

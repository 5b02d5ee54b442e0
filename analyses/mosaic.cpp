/*
 * Shows the frames of a recording as a grid that can be paged and zoomed, where clicks choose up
 * to nine images or, for a dynamic measurement, set the phase times of the shown foot. InitMos
 * fetches the recording and its first page; navigation then changes Range, picks the drawing
 * resolution and repaints. Painting leaves the cell layout in grid_, which later clicks are
 * resolved against. Choices are published to the measurement after each change, while phase times
 * are stored in the host's data table. DockMosaic builds the mosaic when its page is entered and
 * refreshes the dynamic screen's times when it is left.
 */
#include "analyses/mosaic.h"
#include "analyses/ports.h"
#include "results/openmeasurement.h"

#include "analyses/screenparts.h"

#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "analysis/dynphases.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Index of the mosaic tab in the host's pcAnalyse; it must follow the tab order there, since
// DockMosaic enables and recognises the page by it.
constexpr int kMosaicPage = 1;

} // namespace

// --- Picture ------------------------------------------------------------------------------------

TMosaicPicture::TMosaicPicture(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background of an opaque widget, so paintEvent has to cover the whole
    // rectangle itself, hence its black fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMosaicPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!Picture.isNull()) p.drawImage(QPoint(0, 0), Picture);
}

void TMosaicPicture::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && Clicked) Clicked(e->position().toPoint(), false);
}

// Qt sends the first press of a double click to mousePressEvent, so Clicked runs with false before
// it runs with true.
void TMosaicPicture::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && Clicked) Clicked(e->position().toPoint(), true);
}

// --- Screen -------------------------------------------------------------------------------------

TfmMosaiq::TfmMosaiq(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Measurement(measurement), host_(host) {
    setObjectName(QStringLiteral("fmMosaiq"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(4, 2, 4, 2);
    B_Print = AddToolButton(bar, "B_Print", tr("Imprimer"));
    B_GoPrev = AddToolButton(bar, "B_GoPrev", tr("Image précédente"));
    B_ZoomOut = AddToolButton(bar, "B_ZoomOut", tr("Zoom arrière"));
    B_ZoomIn = AddToolButton(bar, "B_ZoomIn", tr("Zoom avant"));
    B_GoNext = AddToolButton(bar, "B_GoNext", tr("Image suivante"));
    B_LeftFoot = AddToolButton(bar, "B_LeftFoot", tr("Pied gauche"), true);
    B_RightFoot = AddToolButton(bar, "B_RightFoot", tr("Pied droit"), true);
    // The group is exclusive by default: checking one foot unchecks the other, so ShownFoot needs
    // to look at one button only.
    auto* feet = new QButtonGroup(this);
    feet->addButton(B_LeftFoot);
    feet->addButton(B_RightFoot);
    B_LeftFoot->setChecked(true);
    bl->addStretch(1);
    layout->addWidget(bar);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    pMos = new QWidget(this);
    pMos->setObjectName(QStringLiteral("pMos"));
    imgMos = new TMosaicPicture(pMos);
    imgMos->setObjectName(QStringLiteral("imgMos"));
    body->addWidget(pMos, 1);
    auto* side = new QVBoxLayout;
    body->addLayout(side);

    gbSelection = new QGroupBox(tr("Sélection"), this);
    gbSelection->setObjectName(QStringLiteral("gbSelection"));
    auto* sl = new QVBoxLayout(gbSelection);
    rbImg = new QRadioButton(tr("des images"), gbSelection);
    rbImg->setObjectName(QStringLiteral("rbImg"));
    rbPh = new QRadioButton(tr("des phases"), gbSelection);
    rbPh->setObjectName(QStringLiteral("rbPh"));
    rbImg->setChecked(true);
    sl->addWidget(rbImg);
    sl->addWidget(rbPh);
    side->addWidget(gbSelection);

    gbImages = new QGroupBox(tr("Images"), this);
    gbImages->setObjectName(QStringLiteral("gbImages"));
    auto* il = new QGridLayout(gbImages);
    for (int i = 0; i < 9; ++i) {
        auto* t = new QLabel(QStringLiteral("%1 :").arg(i + 1), gbImages);
        StaticText[std::size_t(i)] = new QLabel(gbImages);
        StaticText[std::size_t(i)]->setObjectName(QStringLiteral("StaticText%1").arg(i + 1));
        StaticText[std::size_t(i)]->setMinimumWidth(40);
        il->addWidget(t, i, 0);
        il->addWidget(StaticText[std::size_t(i)], i, 1);
    }
    B_Auto = new QPushButton(tr("&Automatique"), gbImages);
    B_Auto->setObjectName(QStringLiteral("B_Auto"));
    B_Erase = new QPushButton(tr("&Effacer"), gbImages);
    B_Erase->setObjectName(QStringLiteral("B_Erase"));
    B_EraseAll = new QPushButton(tr("Effacer &tout"), gbImages);
    B_EraseAll->setObjectName(QStringLiteral("B_EraseAll"));
    il->addWidget(B_Auto, 9, 0, 1, 2);
    il->addWidget(B_Erase, 10, 0, 1, 2);
    il->addWidget(B_EraseAll, 11, 0, 1, 2);
    side->addWidget(gbImages);

    gbPhases = new QGroupBox(tr("Phases"), this);
    gbPhases->setObjectName(QStringLiteral("gbPhases"));
    auto* pl = new QGridLayout(gbPhases);
    pl->addWidget(new QLabel(QStringLiteral("ms"), gbPhases), 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("%"), gbPhases), 0, 2);
    // The caption serves both as the visible text and in the object names: "T1" gives stT1 for the
    // milliseconds and stT1PC for the percentage. The label pointers are passed by reference so
    // that the members get filled.
    const auto row = [this, pl](int r, const QString& caption, QLabel*& ms, QLabel*& pc) {
        pl->addWidget(new QLabel(caption, gbPhases), r, 0);
        ms = new QLabel(gbPhases);
        pc = new QLabel(gbPhases);
        ms->setObjectName(QStringLiteral("st") + caption);
        pc->setObjectName(QStringLiteral("st") + caption + QStringLiteral("PC"));
        pl->addWidget(ms, r, 1);
        pl->addWidget(pc, r, 2);
    };
    for (int k = 0; k < 4; ++k)
        row(1 + k, QStringLiteral("T%1").arg(k + 1), stT[std::size_t(k)], stTPC[std::size_t(k)]);
    for (int k = 0; k < 3; ++k)
        row(5 + k, QStringLiteral("Ph%1").arg(k + 1), stPH[std::size_t(k)], stPHPC[std::size_t(k)]);
    B_RazPhases = new QPushButton(tr("RAZ Phases"), gbPhases);
    B_RazPhases->setObjectName(QStringLiteral("B_RazPhases"));
    pl->addWidget(B_RazPhases, 8, 0, 1, 3);
    side->addWidget(gbPhases);
    side->addStretch(1);

    ImagePrint = QImage(700, 700, QImage::Format_RGB32);
    ImagePrint.fill(Qt::white);
    ReportError = [this](const QString& text) { QMessageBox::warning(this, tr("Mosaïque"), text); };

    imgMos->Clicked = [this](QPoint p, bool dbl) { MosaicClick(p, dbl); };
    connect(B_ZoomIn, &QToolButton::clicked, this, &TfmMosaiq::ZoomInClick);
    connect(B_ZoomOut, &QToolButton::clicked, this, &TfmMosaiq::ZoomOutClick);
    connect(B_GoPrev, &QToolButton::clicked, this, &TfmMosaiq::PrevClick);
    connect(B_GoNext, &QToolButton::clicked, this, &TfmMosaiq::NextClick);
    connect(B_Print, &QToolButton::clicked, this, &TfmMosaiq::B_PrintClick);
    // Connected to clicked, not toggled: the setChecked calls in InitMos and FootClick then do not
    // start FootClick again.
    connect(B_LeftFoot, &QToolButton::clicked, this, [this] { FootClick(tfLeft); });
    connect(B_RightFoot, &QToolButton::clicked, this, [this] { FootClick(tfRight); });
    connect(B_Auto, &QPushButton::clicked, this, &TfmMosaiq::AutomaticClick);
    connect(B_Erase, &QPushButton::clicked, this, &TfmMosaiq::EraseClick);
    connect(B_EraseAll, &QPushButton::clicked, this, &TfmMosaiq::EraseAllClick);
    connect(B_RazPhases, &QPushButton::clicked, this, &TfmMosaiq::RazPhasesClick);
    // The two radio buttons exclude each other, so rbImg toggles whichever one is picked and this
    // one connection covers both.
    connect(rbImg, &QRadioButton::toggled, this, [this] {
        gbImages->setVisible(rbImg->isChecked());
        gbPhases->setVisible(Dynamic() && rbPh->isChecked());
    });
    UpdateButtons();
}

TfmMosaiq::~TfmMosaiq() {
    if (fmMosaiq == this) fmMosaiq = nullptr;
}

// The foot whose recording and times are in use. List lookup, phase reading and the published
// choices all ask here, so they agree; outside a dynamic measurement the answer is tfTwice.
TFoot TfmMosaiq::ShownFoot() const {
    if (!Dynamic()) return tfTwice;
    return B_RightFoot->isChecked() ? tfRight : tfLeft;
}

// Starts afresh on the host's current measurement, with no images chosen, the left foot and the
// first page. The order matters: the foot button is set before ShownFoot picks the list, the list
// gives Range its count, and Range decides the resolution the painting uses.
void TfmMosaiq::InitMos(const QVariant& IdMes) {
    CurID = IdMes;
    timeChanged = false;
    Img_Sel = {};
    nbImg = 0;
    kind_ = host_.CurAcq;
    const bool dyn = Dynamic();
    B_LeftFoot->setVisible(dyn);
    B_RightFoot->setVisible(dyn);
    gbSelection->setVisible(dyn);
    B_LeftFoot->setChecked(true);
    // The selection group is hidden here, so a phase mode left over from an earlier measurement
    // could not be switched off and would keep gbImages hidden.
    if (!dyn) rbImg->setChecked(true);
    gbImages->setVisible(rbImg->isChecked());
    gbPhases->setVisible(dyn && rbPh->isChecked());
    MosList = MosaicList(Measurement, kind_, ShownFoot());
    // A missing recording is treated as one with no images.
    Range = MosaicFirstPage(MosList ? MosList->Count() : 0);
    UpdateChoice();
    UpdateTimes();
    SetResolution(false);
    Repaint();
}

// Has to follow every change of Range and come before painting, because paintInto draws with the
// stored DrawResMos.
void TfmMosaiq::SetResolution(bool forceHigh) {
    DrawResMos = MosaicDrawRes(Range, forceHigh);
}

void TfmMosaiq::UpdateButtons() {
    B_ZoomOut->setEnabled(Range.ZoomOutEnabled);
    B_ZoomIn->setEnabled(Range.ZoomInEnabled);
    // Images are numbered from 1. With 10 to 18 of 30 shown both arrows work; with 1 to 9 only the
    // next one does, and with 22 to 30 only the previous one.
    B_GoPrev->setEnabled(Range.Start >= 2);
    B_GoNext->setEnabled(Range.End < Range.Count);
    B_Print->setEnabled(bool(AnalysesPorts.PrintMosaic) && MosList && !MosaicRangeInvalid(Range));
}

void TfmMosaiq::UpdateChoice() {
    for (int i = 0; i < 9; ++i)
        StaticText[std::size_t(i)]->setText(i < nbImg ? QString::number(Img_Sel[std::size_t(i)]) : QString());
    // Matches the test in AutomaticClick, which fills an empty selection only.
    B_Auto->setEnabled(nbImg == 0);
    PublishChoices();
}

TMosaicChoices TfmMosaiq::Choices() const {
    TMosaicChoices c;
    c.Kind = kind_;
    c.Foot = ShownFoot();
    c.Range = Range;
    c.Img_Sel = Img_Sel;
    c.nbImg = nbImg;
    c.tabTime = tabTime;
    return c;
}

// Call it after changing the foot, Range, the chosen images or tabTime; otherwise the measurement
// keeps the earlier choices.
void TfmMosaiq::PublishChoices() {
    Measurement.Choices().Mosaic = Choices();
}

void TfmMosaiq::Repaint() {
    PublishChoices();
    UpdateButtons();
    ImagePaint(false);
}

// Also replaces grid_ with the layout just painted, which ImageAt needs to turn a click into an
// image number.
void TfmMosaiq::paintInto(QImage& target) {
    grid_ = PaintMosaic(target, Measurement, Choices(), DrawResMos);
}

bool TfmMosaiq::CheckList() {
    // The recording belongs to the current measurement: one loaded since leaves the mosaic
    // empty until it is built again.
    const TSampleList* current = MosaicList(Measurement, kind_, ShownFoot());
    // The pointers are compared first, so MosList is dereferenced only while the measurement still
    // holds that list. The count catches the same list with a new length: built with 40 images and
    // now holding 55, it no longer matches. No list before and none now counts as a match, so
    // callers must still test MosList.
    if (current == MosList && (!MosList || MosList->Count() == Range.Count)) return true;
    // A null list also makes DockMosaic call InitMos the next time the page is entered.
    MosList = nullptr;
    Range = MosaicFirstPage(0);
    CurID = QVariant();
    PublishChoices();
    return false;
}

// Returns -5 and empties the screen picture when there is no valid range, otherwise 1, even if the
// panel is too small to draw. In print mode the result goes to ImagePrint and the screen picture
// stays as it is.
int TfmMosaiq::ImagePaint(bool modePrint) {
    CheckList();
    if (MosaicRangeInvalid(Range)) {
        imgMos->Picture = QImage();
        imgMos->update();
        return -5;
    }
    if (modePrint) {
        // Held by a pointer so that it exists only when there is a palette, yet lasts until the
        // return and so spans the painting.
        std::unique_ptr<PaletteSaveGuard> colours;
        if (curPalette) colours = std::make_unique<PaletteSaveGuard>(*curPalette, true);
        ImagePrint = QImage(700, 700, QImage::Format_RGB32);
        // Clicks refer to the screen's layout, not the print's. If both were split into three
        // equal columns, x = 400 would lie in the third column of a 500 pixel panel but in the
        // second of the 700 pixel print.
        const TMosaicGrid screenGrid = grid_;
        paintInto(ImagePrint);
        grid_ = screenGrid;
        return 1;
    }
    // A panel not yet laid out keeps its former picture; FormResize paints again once it has a
    // size.
    if (imgMos->width() < 2 || imgMos->height() < 2) return 1;
    QImage picture(imgMos->size(), QImage::Format_RGB32);
    paintInto(picture);
    imgMos->Picture = picture;
    imgMos->update();
    return 1;
}

int TfmMosaiq::ImageAt(QPoint p) const {
    return MosaicImageAt(grid_, Range.Start, Range.End, p);
}

void TfmMosaiq::UpdateTimes() {
    // Cleared first, so that a missing record or a failed read shows unset times instead of those
    // of the foot shown before.
    tabTime = {-1, -1, -1, -1};
    Times = TMosaicTimes{};
    if (Dynamic() && MosList && MosList->Count() > 0 && Measurement.Dynamic()) {
        TF_Data* data = host_.Data();
        // The table may stand on another record; times are read only when its key is that of the
        // loaded measurement.
        if (data && data->tMes && host_.LoadedKey.isValid() && data->tMes->Active() &&
            data->tMes->RecNo() >= 0 && data->tMes->KeyValue() == host_.LoadedKey) {
            try {
                const TPhaseTimes t = GetTimeDyn(*data->tMes, ShownFoot());
                tabTime = {t[0], t[1], t[2], t[3]};
            } catch (const PhaseBlobError& e) {
                if (ReportError) ReportError(tr("Phases illisibles : ") + QString::fromUtf8(e.what()));
            }
        }
    }
    PublishChoices();
    Times = MosaicTimesOf(Measurement, Choices());
    for (std::size_t k = 0; k < 4; ++k) {
        stT[k]->setText(Times.T[k]);
        stTPC[k]->setText(Times.TPC[k]);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        stPH[k]->setText(Times.PH[k]);
        stPHPC[k]->setText(Times.PHPC[k]);
    }
}

void TfmMosaiq::ZoomInClick() {
    MosaicZoomIn(Range);
    SetResolution(false);
    Repaint();
}

void TfmMosaiq::ZoomOutClick() {
    MosaicZoomOut(Range);
    SetResolution(false);
    Repaint();
}

void TfmMosaiq::PrevClick() {
    MosaicPrevious(Range);
    SetResolution(false);
    Repaint();
}

void TfmMosaiq::NextClick() {
    MosaicNext(Range);
    SetResolution(false);
    Repaint();
}

void TfmMosaiq::FootClick(TFoot foot) {
    if (!Dynamic()) return;
    (foot == tfRight ? B_RightFoot : B_LeftFoot)->setChecked(true);
    // The button is already checked, so ShownFoot returns the same foot. If it still gave the
    // other one, UpdateTimes would read the wrong times and CheckList could reject this list.
    MosList = MosaicList(Measurement, kind_, foot);
    Range = MosaicFirstPage(MosList ? MosList->Count() : 0);
    UpdateTimes();
    // Image numbers chosen in one foot's recording do not carry over to the other's.
    Img_Sel = {};
    nbImg = 0;
    UpdateChoice();
    SetResolution(false);
    Repaint();
}

void TfmMosaiq::MosaicClick(QPoint p, bool doubleClick) {
    if (!CheckList()) return;
    const int n = ImageAt(p);
    if (n < 1) return;
    if (doubleClick) {
        // Set before the page changes and Draw runs, so that the host shows the image that was
        // double-clicked.
        host_.CurImage = n;
        host_.pcAnalyse->setCurrentIndex(0);
        host_.Draw();
        return;
    }
    if (rbImg->isChecked() || !Dynamic()) {
        if (nbImg >= 9) return;
        // Fills the next free slot: with two images chosen, the click goes to slot index 2 and
        // nbImg becomes 3. The same image may be chosen twice; a tenth choice is ignored by the
        // test above.
        Img_Sel[std::size_t(nbImg++)] = n;
        UpdateChoice();
        return;
    }
    // Phase mode: the key times of the shown foot, once T4 is set nothing changes.
    if (tabTime[3] > 0 || !MosList) return;
    // Contact counts frames from 0 while n counts from 1, hence the + 1 on both ends: a contact
    // from 2 to 41 is passed as 3 to 42.
    const TSampleList::TContact contact = MosList->Contact();
    EditPhases(
        [n, contact](const TPhaseTimes& t) { return PhaseClick(t, n, contact.first + 1, contact.last + 1); });
}

// Reads the shown foot's times, lets `change` compute new ones and stores them. LocateLoaded has
// to succeed first, as it is the check that the table can be used for the loaded measurement.
// Unchanged times cause no write and no repaint; an exception is reported and leaves timeChanged
// as it was.
void TfmMosaiq::EditPhases(const std::function<TPhaseTimes(const TPhaseTimes&)>& change) {
    if (!Dynamic() || !host_.LocateLoaded()) return;
    TDataTable& mes = *host_.Data()->tMes;
    try {
        const TPhaseTimes before = GetTimeDyn(mes, ShownFoot());
        const TPhaseTimes after = change(before);
        if (after == before) return;
        SetTimeDyn(mes, ShownFoot(), after);
    } catch (const std::exception& e) {
        if (ReportError) ReportError(tr("Phases : ") + QString::fromUtf8(e.what()));
        return;
    }
    timeChanged = true;
    UpdateTimes();
    Repaint();
}

void TfmMosaiq::AutomaticClick() {
    if (nbImg != 0 || !MosList) return;
    Img_Sel = MosaicAutomatic(MosList->Count());
    // The selection now counts as full, so clicks add nothing until an image is erased.
    nbImg = 9;
    UpdateChoice();
}

void TfmMosaiq::EraseClick() {
    // Removes the last choice: with three chosen, slot index 2 is cleared and two remain. On an
    // empty selection nothing is removed.
    if (nbImg > 0) Img_Sel[std::size_t(--nbImg)] = 0;
    UpdateChoice();
}

void TfmMosaiq::EraseAllClick() {
    Img_Sel = {};
    nbImg = 0;
    UpdateChoice();
}

void TfmMosaiq::RazPhasesClick() {
    // Clears the four times of the shown foot only. With T4 back at -1, MosaicClick accepts phase
    // clicks again.
    EditPhases([](const TPhaseTimes&) { return TPhaseTimes{-1, -1, -1, -1}; });
}

void TfmMosaiq::B_PrintClick() {
    if (!AnalysesPorts.PrintMosaic) return;
    TBusyButton busy(B_Print);
    // The destructor puts the screen resolution back on every way out, including an exception from
    // the print port.
    struct Resolution {
        TfmMosaiq* w;
        ~Resolution() { w->SetResolution(false); }
    } resolution{this};
    if (nbImg > 0) SetResolution(true);
    PublishChoices();
    // ImagePrint must be painted before the port receives this screen.
    ImagePaint(true);
    AnalysesPorts.PrintMosaic(*this);
}

void TfmMosaiq::FormResize() {
    const int side = std::max(std::min(pMos->width(), pMos->height()), 1);
    // The picture is a square, centred across and aligned to the top: a 900 by 600 area gives a
    // side of 600 at x = 150, y = 0.
    imgMos->setGeometry((pMos->width() - side) / 2, 0, side, side);
    ImagePaint(false);
}

void TfmMosaiq::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Deferred to the event loop so that the layouts have given pMos its new size. With `this` as
    // context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { FormResize(); });
}

void DockMosaic(TfmAnalyse& host, TfmMosaiq& mosaic) {
    auto* layout = new QVBoxLayout(host.TS_Mosaique);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&mosaic);
    host.pcAnalyse->setTabEnabled(kMosaicPage, true);
    // currentChanged reports only the new page, so the previous one is remembered here; the shared
    // pointer keeps it alive as long as the connection.
    auto last = std::make_shared<int>(host.pcAnalyse->currentIndex());
    TfmAnalyse* h = &host;
    QObject::connect(host.pcAnalyse, &QTabWidget::currentChanged, &mosaic, [h, &mosaic, last](int index) {
        if (*last == kMosaicPage && index != kMosaicPage && mosaic.timeChanged) {
            // Reset before the refresh, so one edit leads to one update, not one at each later
            // departure from the page.
            mosaic.timeChanged = false;
            if (h->CurAcq == taDynamic && fmAnaDyn) fmAnaDyn->UpdateTimes(true);
        }
        // Coming back to the same measurement keeps the page and the chosen images; another key or
        // a dropped list builds the mosaic again.
        if (index == kMosaicPage && (h->LoadedKey != mosaic.CurID || !mosaic.MosList))
            mosaic.InitMos(h->LoadedKey);
        *last = index;
    });
}

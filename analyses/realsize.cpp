#include "analyses/realsize.h"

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

std::function<void(const TRealSizeRequest&)> TfmRealSize::PrintReport;

namespace {

int RoundMm(double mm) {
    return int(vantri::RoundHalfEven(mm));
}

// The drawing panel's width; its height follows the plate's proportions.
constexpr int kPanelWidth = 420;

} // namespace

const std::array<TRealSizeFormat, 4>& RealSizeFormats() {
    static const std::array<TRealSizeFormat, 4> formats{{{{190, 277}, "210 mm / 297 mm - A4 Portrait"},
                                                         {{277, 190}, "297 mm / 210 mm - A4 Paysage"},
                                                         {{277, 400}, "297 mm / 420 mm - A3 Portrait"},
                                                         {{320, 320}, "340 mm / 340 mm - Personnalisé"}}};
    return formats;
}

QSizeF PlateSizeMm(int cols, int rows, float dimX, float dimY) {
    return {std::max(1.0, cols * double(dimX)), std::max(1.0, rows * double(dimY))};
}

QRectF RealSizeCut(QSizeF plateMm, const QRectF& frameMm, QSizeF pictureMm) {
    QRectF cut = frameMm.intersected(QRectF(QPointF(0, 0), plateMm));
    if (cut.isEmpty()) return {};
    cut.setWidth(std::min(cut.width(), pictureMm.width()));
    cut.setHeight(std::min(cut.height(), pictureMm.height()));
    return cut;
}

QImage RealSizePicture(const TRealSizeSource& source, TFoot foot, const QRectF& cutMm, double dpi) {
    if (!source.render || cutMm.isEmpty() || dpi <= 0) return {};
    const double perMm = dpi / 25.4;
    const QSize whole(std::max(1, RoundMm(source.plateMm.width() * perMm)),
                      std::max(1, RoundMm(source.plateMm.height() * perMm)));
    const QImage plate = source.render(whole, foot);
    if (plate.isNull()) return {};
    const QRect cut(RoundMm(cutMm.x() * perMm), RoundMm(cutMm.y() * perMm),
                    std::max(1, RoundMm(cutMm.width() * perMm)),
                    std::max(1, RoundMm(cutMm.height() * perMm)));
    return plate.copy(cut.intersected(plate.rect()));
}

// --- Dialog -------------------------------------------------------------------------------------

TfmRealSize::TfmRealSize(const TRealSizeSource& source, QWidget* parent) : QDialog(parent), Source(source) {
    setObjectName(QStringLiteral("fmRealSize"));
    setWindowTitle(tr("Cadrage de l'impression taille réelle"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    left->setFixedWidth(230);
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
        l->addWidget(new QLabel(QString::fromUtf8(caption), left));
        auto* s = new QSpinBox(left);
        s->setObjectName(QString::fromLatin1(name));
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
    B_LeftFoot->setChecked(true);
    B_Print->setEnabled(bool(PrintReport));
    l->addStretch();
    layout->addWidget(left);
    pbDessin = new TRealSizePanel(*this, this);
    pbDessin->setObjectName(QStringLiteral("pbDessin"));
    const double r = Source.plateMm.width() / Source.plateMm.height();
    pbDessin->setFixedSize(kPanelWidth, std::max(1, RoundMm(kPanelWidth / r)));
    layout->addWidget(pbDessin);

    // Preparation: a plate that is not square starts on A4 landscape.
    Label1->setText(QStringLiteral("%1 mm / %2 mm")
                        .arg(RoundMm(Source.plateMm.width()))
                        .arg(RoundMm(Source.plateMm.height())));
    rgFormats->button(r != 1 ? kRealSizeA4L : kRealSizeA4P)->setChecked(true);
    rgFormatsClick(r != 1 ? kRealSizeA4L : kRealSizeA4P);

    connect(rgFormats, &QButtonGroup::idClicked, this, &TfmRealSize::rgFormatsClick);
    connect(DimX, &QSpinBox::valueChanged, this, &TfmRealSize::DimXChange);
    connect(DimY, &QSpinBox::valueChanged, this, &TfmRealSize::DimYChange);
    connect(B_Print, &QToolButton::clicked, this, &TfmRealSize::B_PrintClick);
    for (QToolButton* b : {B_LeftFoot, B_RightFoot})
        connect(b, &QToolButton::toggled, pbDessin, [this] { pbDessin->update(); });
}

QRectF TPressedSensors::BoundsMm() const {
    int left = cols, right = -1, top = rows, bottom = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (!pressed[std::size_t(x) + std::size_t(y) * std::size_t(cols)]) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    return QRectF(QPointF(left * pitchX, top * pitchY), QPointF((right + 1) * pitchX, (bottom + 1) * pitchY));
}

namespace {

// The cells [x0, x1) x [y0, y1) of a grid that lie wholly inside `mm` (a hundredth of a
// millimetre of slack).
QRect CellsInside(const TPressedSensors& p, const QRectF& mm) {
    if (p.pitchX <= 0 || p.pitchY <= 0) return {};
    const double eps = 0.01;
    const int x0 = std::max(0, int(std::ceil((mm.left() - eps) / p.pitchX)));
    const int y0 = std::max(0, int(std::ceil((mm.top() - eps) / p.pitchY)));
    const int x1 = std::min(p.cols, int(std::floor((mm.right() + eps) / p.pitchX)));
    const int y1 = std::min(p.rows, int(std::floor((mm.bottom() + eps) / p.pitchY)));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Running sums of the pressed sensors: cell (x, y) holds those of [0, x) x [0, y).
struct TPressedSums {
    explicit TPressedSums(const TPressedSensors& p) : cols(p.cols + 1), sums(std::size_t(cols) * (p.rows + 1), 0) {
        for (int y = 0; y < p.rows; ++y)
            for (int x = 0; x < p.cols; ++x)
                At(x + 1, y + 1) = At(x, y + 1) + At(x + 1, y) - At(x, y) +
                                   (p.pressed[std::size_t(x) + std::size_t(y) * std::size_t(p.cols)] ? 1 : 0);
    }
    int Count(const QRect& cells) const {
        if (cells.width() <= 0 || cells.height() <= 0) return 0;
        const int x0 = cells.left(), y0 = cells.top(), x1 = cells.right() + 1, y1 = cells.bottom() + 1;
        return At(x1, y1) - At(x0, y1) - At(x1, y0) + At(x0, y0);
    }
    int cols;
    std::vector<int> sums;
    int& At(int x, int y) { return sums[std::size_t(x) + std::size_t(y) * std::size_t(cols)]; }
    int At(int x, int y) const { return sums[std::size_t(x) + std::size_t(y) * std::size_t(cols)]; }
};

} // namespace

int TPressedSensors::CountIn(const QRectF& mm) const {
    const QRect cells = CellsInside(*this, mm);
    int n = 0;
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x)
            if (pressed[std::size_t(x) + std::size_t(y) * std::size_t(cols)]) ++n;
    return n;
}

TPressedSensors PressedSensors(const TSample& image) {
    TPressedSensors p;
    p.cols = image.NbrCptX;
    p.rows = image.NbrCptY;
    p.pitchX = image.DimCptX;
    p.pitchY = image.DimCptY;
    p.pressed.assign(std::size_t(p.cols) * std::size_t(p.rows), false);
    for (std::size_t i = 0; i < p.pressed.size() && i < image.Buffer.size(); ++i)
        p.pressed[i] = AtOrAboveFilter(image.Buffer[i]);
    return p;
}

QPointF RealSizeFrameStart(QSizeF plateMm, const TPressedSensors& pressed, QSizeF areaMm) {
    const QRectF bounds = pressed.BoundsMm();
    if (bounds.isEmpty()) return {0, 0};
    // Centred on a box, kept on the plate.
    const auto centredOn = [&](const QRectF& box) {
        const auto axis = [](double c, double area, double plate) {
            double start = c - area / 2;
            start = std::min(start, plate - area); // no blank past the plate's far edge
            return std::max(start, 0.0);
        };
        return QPointF(axis(box.center().x(), areaMm.width(), plateMm.width()),
                       axis(box.center().y(), areaMm.height(), plateMm.height()));
    };
    const QPointF centred = centredOn(bounds);
    const int heldCentred = pressed.CountIn(QRectF(centred, areaMm));
    // The frame that holds the most pressed sensors: it starts on a sensor's edge or ends on
    // one (kept on the plate); the first in reading order among equals.
    const auto starts = [](int cells, double pitch, double area, double plate) {
        std::vector<double> s;
        const double last = std::max(0.0, plate - area);
        for (int k = 0; k <= cells; ++k)
            for (double v : {k * pitch, k * pitch - area})
                s.push_back(std::clamp(v, 0.0, last));
        std::sort(s.begin(), s.end());
        s.erase(std::unique(s.begin(), s.end()), s.end());
        return s;
    };
    const std::vector<double> xs = starts(pressed.cols, pressed.pitchX, areaMm.width(), plateMm.width());
    const std::vector<double> ys = starts(pressed.rows, pressed.pitchY, areaMm.height(), plateMm.height());
    const TPressedSums sums(pressed);
    int best = -1;
    QPointF bestStart;
    for (double y : ys)
        for (double x : xs) {
            const int n = sums.Count(CellsInside(pressed, QRectF(QPointF(x, y), areaMm)));
            if (n > best) best = n, bestStart = QPointF(x, y);
        }
    if (heldCentred * 4 >= best) return centred;
    // Centred on the sensors that frame holds, when it then holds as many.
    const QRectF frame(bestStart, areaMm);
    TPressedSensors held = pressed;
    for (int y = 0; y < held.rows; ++y)
        for (int x = 0; x < held.cols; ++x) {
            const QRectF cell(x * held.pitchX, y * held.pitchY, held.pitchX, held.pitchY);
            if (!frame.contains(cell.adjusted(0.01, 0.01, -0.01, -0.01)))
                held.pressed[std::size_t(x) + std::size_t(y) * std::size_t(held.cols)] = false;
        }
    const QPointF recentred = centredOn(held.BoundsMm());
    return pressed.CountIn(QRectF(recentred, areaMm)) >= best ? recentred : bestStart;
}

QRectF PressedAreaMm(const TSample& image) {
    return PressedSensors(image).BoundsMm();
}

void TfmRealSize::rgFormatsClick(int format) {
    if (format < 0 || format > 3) return;
    Format = format;
    const QSizeF area = RealSizeFormats()[std::size_t(format)].areaMm;
    FrameMm = QRectF(RealSizeFrameStart(Source.plateMm, Source.pressed, area), area);
    for (auto [spin, mm] : {std::pair{DimX, area.width()}, std::pair{DimY, area.height()}}) {
        const QSignalBlocker block(spin);
        spin->setMaximum(RoundMm(mm));
        spin->setValue(RoundMm(mm));
    }
    pbDessin->update();
}

void TfmRealSize::DimXChange(int mm) {
    FrameMm.setWidth(std::clamp(mm, 1, DimX->maximum()));
    pbDessin->update();
}

void TfmRealSize::DimYChange(int mm) {
    FrameMm.setHeight(std::clamp(mm, 1, DimY->maximum()));
    pbDessin->update();
}

void TfmRealSize::MoveFrame(QPointF topLeftMm) {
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
    const QRectF cut = RealSizeCut(Source.plateMm, FrameMm, pictures[Format]);
    q.picture = RealSizePicture(Source, Foot(), cut, kPictureDpi);
    q.sizeMm = q.picture.isNull() ? QSizeF() : cut.size();
    return q;
}

void TfmRealSize::B_PrintClick() {
    if (!PrintReport) return;
    B_Print->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore {
        QToolButton* b;
        ~TRestore() {
            QApplication::restoreOverrideCursor();
            b->setEnabled(true);
        }
    } restore{B_Print};
    PrintReport(Request());
}

// --- Panel --------------------------------------------------------------------------------------

TRealSizePanel::TRealSizePanel(TfmRealSize& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setMouseTracking(true);
}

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
    if (marge < frame.x() && marge < frame.y()) {
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(frame.adjusted(-marge, -marge, marge, marge));
    }
}

void TRealSizePanel::mousePressEvent(QMouseEvent* e) {
    const double k = PixelsPerMm();
    const QPointF mm = e->position() / k;
    const QRectF inner = dialog_.FrameMm.adjusted(1 / k, 1 / k, -1 / k, -1 / k);
    if (e->button() == Qt::LeftButton && inner.contains(mm)) {
        dragging_ = true;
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
    if (!screen || !screen->HasMeasurement() || !screen->MaximumImage()) return s;
    const TSample& max = *screen->MaximumImage();
    s.plateMm = PlateSizeMm(max.NbrCptX, max.NbrCptY, max.DimCptX, max.DimCptY);
    s.pressed = PressedSensors(max);
    s.dynamic = host.CurAcq == taDynamic;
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
    dialog->exec();
}

/*
 * Places a paper frame over a pressure plate and cuts out the picture beneath it. Positions are in
 * millimetres from the plate's top left corner and become pixels only in RealSizePicture.
 * PressedSensors reduces an image to a grid of flags, from which RealSizeFrameStart chooses where
 * the frame begins. RealSizeCut then trims a frame to plate and paper, and RealSizePicture renders
 * that cut.
 */
#include "results/realsize.h"

#include "model/rounding.h"
#include "model/sample.h"
#include "model/sampledraw.h"

#include <algorithm>
#include <cmath>

namespace {

int RoundMm(double mm) {
    return int(vantri::RoundHalfEven(mm));
}

} // namespace

// The order must match the kRealSize constants, which number the formats from 0. Each area is 20
// mm smaller than its sheet in both directions, such as 190 x 277 for 210 x 297.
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
    // Trimming keeps the top left corner, so an excess is lost on the right and at the bottom.
    cut.setWidth(std::min(cut.width(), pictureMm.width()));
    cut.setHeight(std::min(cut.height(), pictureMm.height()));
    return cut;
}

QImage RealSizePicture(const TRealSizeSource& source, TFoot foot, const QRectF& cutMm, double dpi) {
    if (!source.render || cutMm.isEmpty() || dpi <= 0) return {};
    // An inch is 25.4 mm, so 254 dpi gives 10 pixels per millimetre and a 190 mm cut becomes 1900
    // pixels wide.
    const double perMm = dpi / 25.4;
    const QSize whole(std::max(1, RoundMm(source.plateMm.width() * perMm)),
                      std::max(1, RoundMm(source.plateMm.height() * perMm)));
    const QImage plate = source.render(whole, foot);
    if (plate.isNull()) return {};
    const QRect cut(RoundMm(cutMm.x() * perMm), RoundMm(cutMm.y() * perMm),
                    std::max(1, RoundMm(cutMm.width() * perMm)),
                    std::max(1, RoundMm(cutMm.height() * perMm)));
    // Position and size are rounded separately and may pass the edge by a pixel. At 1 pixel per
    // mm, a cut from 1.5 to 9 on a 9 mm plate starts at 2 with width 8 and ends at 10; the
    // intersection removes the excess.
    return plate.copy(cut.intersected(plate.rect()));
}

QRectF TPressedSensors::BoundsMm() const {
    // The limits start inverted, so the first pressed sensor sets all four, and a right of -1
    // afterwards means that none was found.
    int left = cols, right = -1, top = rows, bottom = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (!pressed[std::size_t(x) + std::size_t(y) * std::size_t(cols)]) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    // The far edge is that of the last cell, hence the + 1: columns 2 to 4 at a pitch of 10 span
    // 20 to 50 mm.
    return QRectF(QPointF(left * pitchX, top * pitchY), QPointF((right + 1) * pitchX, (bottom + 1) * pitchY));
}

namespace {

// The cells [x0, x1) x [y0, y1) of a grid that lie wholly inside `mm` (a hundredth of a
// millimetre of slack).
QRect CellsInside(const TPressedSensors& p, const QRectF& mm) {
    // A default QRect has no cells, so both ways of counting return 0 for it.
    if (p.pitchX <= 0 || p.pitchY <= 0) return {};
    const double eps = 0.01;
    const int x0 = std::max(0, int(std::ceil((mm.left() - eps) / p.pitchX)));
    const int y0 = std::max(0, int(std::ceil((mm.top() - eps) / p.pitchY)));
    const int x1 = std::min(p.cols, int(std::floor((mm.right() + eps) / p.pitchX)));
    const int y1 = std::min(p.rows, int(std::floor((mm.bottom() + eps) / p.pitchY)));
    // QRect corners are inclusive, hence the - 1. At a pitch of 10, a span of 5 to 35 mm gives
    // cells 1 and 2, while 12 to 18 mm gives left 2 and right 0, an empty range.
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Running sums of the pressed sensors: cell (x, y) holds those of [0, x) x [0, y).
struct TPressedSums {
    // The additional first row and column stay 0, so the recurrence needs no special case at the
    // edges.
    explicit TPressedSums(const TPressedSensors& p)
        : cols(p.cols + 1), sums(std::size_t(cols) * (p.rows + 1), 0) {
        for (int y = 0; y < p.rows; ++y)
            for (int x = 0; x < p.cols; ++x)
                At(x + 1, y + 1) = At(x, y + 1) + At(x + 1, y) - At(x, y) +
                                   (p.pressed[std::size_t(x) + std::size_t(y) * std::size_t(p.cols)] ? 1 : 0);
    }
    // Takes the sum up to the far corner, removes the strips to the left and above, and adds back
    // the corner removed twice. Four lookups replace a walk over the cells, which matters when
    // many frames are tried.
    int Count(const QRect& cells) const {
        if (cells.width() <= 0 || cells.height() <= 0) return 0;
        const int x0 = cells.left(), y0 = cells.top(), x1 = cells.right() + 1, y1 = cells.bottom() + 1;
        return At(x1, y1) - At(x0, y1) - At(x1, y0) + At(x0, y0);
    }
    // Must stay declared before sums, whose initialiser uses it; members are initialised in order
    // of declaration.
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
    // Bounded by both sizes, so cells beyond a shorter buffer stay unpressed.
    for (std::size_t i = 0; i < p.pressed.size() && i < image.Buffer.size(); ++i)
        p.pressed[i] = AtOrAboveFilter(image.Buffer[i]);
    return p;
}

// Tries the frame centred on the whole pressed area first, then searches for the fullest frame,
// and finally tries to centre that one on the sensors it holds.
QPointF RealSizeFrameStart(QSizeF plateMm, const TPressedSensors& pressed, QSizeF areaMm) {
    const QRectF bounds = pressed.BoundsMm();
    if (bounds.isEmpty()) return {0, 0};
    // Centred on a box, kept on the plate.
    const auto centredOn = [&](const QRectF& box) {
        const auto axis = [](double c, double area, double plate) {
            double start = c - area / 2;
            start = std::min(start, plate - area); // no blank past the plate's far edge
            // Applied last, so that a plate smaller than the paper starts at 0: a plate of 100 and
            // an area of 190 give -90 above.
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
        // Clamping to this range makes many candidates equal, which is why they are sorted and
        // made unique. At a pitch of 10 and an area of 25, edge 3 offers the starts 30 and 5.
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
    // Below any possible count, so the first candidate is accepted; later ones must hold strictly
    // more.
    int best = -1;
    QPointF bestStart;
    for (double y : ys)
        for (double x : xs) {
            const int n = sums.Count(CellsInside(pressed, QRectF(QPointF(x, y), areaMm)));
            if (n > best) best = n, bestStart = QPointF(x, y);
        }
    // With a best of 100, a centred frame holding 25 is kept and one holding 24 is not. A best of
    // 0 also returns here, so at least one sensor is held from here on.
    if (heldCentred * 4 >= best) return centred;
    // Centred on the sensors that frame holds, when it then holds as many.
    const QRectF frame(bestStart, areaMm);
    TPressedSensors held = pressed;
    for (int y = 0; y < held.rows; ++y)
        for (int x = 0; x < held.cols; ++x) {
            const QRectF cell(x * held.pitchX, y * held.pitchY, held.pitchX, held.pitchY);
            // The cell is shrunk by the same hundredth of a millimetre that CellsInside allows, so
            // rounding does not drop a sensor on the frame's edge.
            if (!frame.contains(cell.adjusted(0.01, 0.01, -0.01, -0.01)))
                held.pressed[std::size_t(x) + std::size_t(y) * std::size_t(held.cols)] = false;
        }
    const QPointF recentred = centredOn(held.BoundsMm());
    // Centring can push a sensor over the edge, so the new start is counted again on the full grid
    // and given up if it holds fewer.
    return pressed.CountIn(QRectF(recentred, areaMm)) >= best ? recentred : bestStart;
}

QRectF PressedAreaMm(const TSample& image) {
    return PressedSensors(image).BoundsMm();
}

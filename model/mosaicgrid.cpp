/*
 * Computes which images a page of thumbnails shows, how they are laid out and the texts of a
 * step's key times. A TMosaicRange comes from MosaicFirstPage and is then changed in place by
 * zooming and paging, which count a page as Racine x Racine images. MosaicGridOf lays out the
 * range from the images' shape and the target size instead, and MosaicImageAt needs that same grid
 * and range to turn a point back into an image number.
 */
#include "model/mosaicgrid.h"

#include "model/rounding.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

namespace {
int Sq(int r) {
    return r * r;
}
} // namespace

int MosaicRacine(int start, int end) {
    return int(std::sqrt(double(std::max(end - start, 0)))) + 1;
}

TMosaicRange MosaicFirstPage(int count) {
    TMosaicRange r;
    r.Count = std::max(count, 0);
    // An empty recording gives 0 .. 0, which MosaicRangeInvalid rejects.
    r.Start = r.Count > 0 ? 1 : 0;
    r.End = std::min(r.Count, 25);
    r.Racine = MosaicRacine(r.Start, r.End);
    r.ZoomOutEnabled = r.End < r.Count;
    r.ZoomInEnabled = r.Racine > 2;
    return r;
}

void MosaicZoomIn(TMosaicRange& r) {
    if (r.Racine <= 2) return;
    --r.Racine;
    r.End = r.Start + Sq(r.Racine) - 1;
    r.ZoomOutEnabled = true;
    r.ZoomInEnabled = r.Racine > 2;
}

void MosaicZoomOut(TMosaicRange& r) {
    if (Sq(r.Racine) >= r.Count) return;
    ++r.Racine;
    // With 30 images, 1 .. 25 grows to side 6 and shows 1 .. 30. With 40 images, 10 .. 34 would
    // reach 45, so the page slides back to 5 .. 40.
    if (r.Start + Sq(r.Racine) - 1 < r.Count) {
        r.End = r.Start + Sq(r.Racine) - 1;
    } else if (r.Count < Sq(r.Racine)) {
        r.Start = 1;
        r.End = r.Count;
        r.ZoomOutEnabled = false;
    } else {
        r.Start = r.Count - Sq(r.Racine) + 1;
        r.End = r.Count;
    }
    r.ZoomInEnabled = true;
}

void MosaicPrevious(TMosaicRange& r) {
    if (r.Start < 2) return;
    const int page = Sq(r.Racine);
    // Pages overlap by one image: at side 5, 25 .. 49 goes back by 24 to 1 .. 25. A smaller Start
    // would fall below 1, so it is set to 1.
    if (r.Start < page) {
        r.Start = 1;
        r.End = std::min(r.End, page);
    } else {
        r.Start -= page - 1;
        r.End -= page - 1;
    }
}

void MosaicNext(TMosaicRange& r) {
    if (r.End >= r.Count) return;
    // Of 60 images, 1 .. 25 goes to 25 .. 49, then to 36 .. 60: Start follows from the limited
    // End, which keeps the last page full.
    r.End = std::min(r.Count, r.End + Sq(r.Racine) - 1);
    r.Start = std::max(r.End - Sq(r.Racine) + 1, 1);
}

bool MosaicRangeInvalid(const TMosaicRange& r) {
    return r.Start == 0 || r.End == 0 || r.Start >= r.End || r.Start > r.Count || r.End > r.Count;
}

TMosaicGrid MosaicGridOf(double ratio, int start, int end, QSize target) {
    if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
    const double d = std::max(end - start, 0);
    const double v = d * ratio + 1;
    int rows = int(std::sqrt(v));
    if (double(rows) * rows < v) ++rows;
    TMosaicGrid g;
    g.Rows = std::max(rows, 1);
    g.Cols = std::max(int(vantri::RoundHalfEven(g.Rows / ratio)), 1);
    // Every image of the page gets a cell: while some are left over, one more row or one more
    // column, whichever gives cells closer to the images' shape.
    const int images = int(d) + 1;
    const bool overflow = g.Rows * g.Cols < images;
    // Six images of ratio 3 in 400 x 400 start as 4 rows by 1 column; a second column fits the
    // shape better than a fifth row, and the step after the loop cuts the 4 rows to 3.
    while (g.Rows * g.Cols < images) {
        const auto misfit = [&](int rows, int cols) {
            if (target.width() <= 0 || target.height() <= 0) return double(rows * cols);
            const double cellRatio = (double(target.width()) / cols) / (double(target.height()) / rows);
            // The logarithm weighs a cell twice too wide the same as one twice too narrow.
            return std::abs(std::log(cellRatio / ratio));
        };
        if (misfit(g.Rows + 1, g.Cols) <= misfit(g.Rows, g.Cols + 1))
            ++g.Rows;
        else
            ++g.Cols;
    }
    if (overflow) g.Rows = (images + g.Cols - 1) / g.Cols; // no row left empty
    g.Cell = QSize(target.width() / g.Cols, target.height() / g.Rows);
    return g;
}

int MosaicImageAt(const TMosaicGrid& g, int start, int end, QPoint p) {
    // Negative coordinates must be refused before dividing: integer division would put -3 in
    // column 0.
    if (g.Cell.width() < 1 || g.Cell.height() < 1 || p.x() < 0 || p.y() < 0) return 0;
    const int col = p.x() / g.Cell.width(), row = p.y() / g.Cell.height();
    if (col >= g.Cols || row >= g.Rows) return 0;
    const int n = start + row * g.Cols + col;
    return n >= start && n <= end ? n : 0;
}

std::array<int, 9> MosaicAutomatic(int count) {
    std::array<int, 9> a{};
    a[0] = 1;
    for (int k = 1; k <= 7; ++k)
        a[std::size_t(k)] = count * k / 8;
    a[8] = count;
    return a;
}

TMosaicTimes MosaicTimes(const std::array<int, 4>& t, int freq, int count, int first) {
    TMosaicTimes m;
    if (freq <= 0 || count <= 0) return m;
    const double duration = 1000.0 / freq;
    const auto ms = [duration](int images) {
        return QString::number(vantri::RoundHalfEven(images * duration));
    };
    const auto pc = [count](int images) {
        return QString::asprintf("%3.1f", double(images) / count * 100.0);
    };
    // Times set on images outside the contact (older rows marked the recording's first and
    // last images) are taken at the contact's ends.
    std::array<int, 4> c{};
    // With first 11 and count 50, image 5 becomes 1 and image 70 becomes 50; 0 stays 0, meaning
    // not set.
    for (std::size_t k = 0; k < 4; ++k)
        if (t[k] > 0) c[k] = std::clamp(t[k], first, first + count - 1) - first + 1;
    for (std::size_t k = 0; k < 4; ++k)
        if (c[k] > 0) {
            m.T[k] = ms(c[k]);
            m.TPC[k] = pc(c[k]);
        }
    for (std::size_t k = 0; k < 3; ++k)
        if (c[k] > 0 && c[k + 1] > 0) {
            m.PH[k] = ms(c[k + 1] - c[k]);
            m.PHPC[k] = pc(c[k + 1] - c[k]);
        }
    return m;
}

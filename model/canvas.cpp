/*
 * Paints shapes, text and pictures through a QPainter, or writes shapes straight into the
 * painter's image when its state allows that. The constructor records the image's buffer once, and
 * DirectPixels then checks the painter's current state as shapes are drawn. Shapes are broken down
 * into opaque row spans and boxes, so both routes share one geometry. Ellipse rows are computed
 * once per size and cached, and the pen position carries over from one MoveTo or LineTo to the
 * next.
 */
#include "model/canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// In these three formats an opaque colour is the same 32-bit word, premultiplied or not, so one
// write suits them all.
bool directFormat(QImage::Format f) {
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

Canvas::Canvas(QPainter& p, bool allowDirectPixels) : painter(p) {
    Font.setFamily(QStringLiteral("Sans Serif"));
    Font.setPixelSize(11);
    QPaintDevice* dev = painter.device();
    if (!allowDirectPixels || !dev || dev->devType() != QInternal::Image) return;
    auto* img = static_cast<QImage*>(dev);
    // The painter detached the image when it began; writing through bits() then reaches the
    // very buffer the painter draws into.
    if (!directFormat(img->format()) || img->devicePixelRatio() != 1.0 || !img->isDetached()) return;
    // Pointer, stride and size are read once, so the image must keep this buffer for as long as
    // the canvas draws.
    image = img;
    bits = img->bits();
    bytesPerLine = img->bytesPerLine();
    width = img->width();
    height = img->height();
}

// Asked again for each shape, since the caller can change the painter in between through
// Painter().
bool Canvas::DirectPixels() const {
    return image && painter.worldTransform().isIdentity() && !painter.hasClipping() &&
           painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// The pen position is not part of the state, so a MoveTo or LineTo made under a StateGuard stays
// in effect.
void Canvas::RestoreState(const State& s) {
    Pen = s.Pen;
    Brush = s.Brush;
    Font = s.Font;
    FontColor = s.FontColor;
    TextBackground = s.TextBackground;
}

void Canvas::hspan(int y, int x0, int x1, QRgb color) {
    if (x1 < x0) return;
    if (DirectPixels()) {
        if (y < 0 || y >= height) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width - 1);
        if (x1 < x0) return;
        auto* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        // The alpha is forced to opaque because QColor::fromRgb on the other route ignores it as
        // well.
        std::fill(row + x0, row + x1 + 1, color | 0xFF000000u);
        return;
    }
    painter.fillRect(QRect(x0, y, x1 - x0 + 1, 1), QColor::fromRgb(color));
}

void Canvas::fillBox(int x1, int y1, int x2, int y2, QRgb color) {
    if (x2 <= x1 || y2 <= y1) return;
    if (DirectPixels()) {
        // The rows written at once: the painter's state is the same for all of them.
        const int x0 = std::max(x1, 0), x1Last = std::min(x2 - 1, width - 1);
        if (x1Last < x0) return;
        for (int y = std::max(y1, 0), last = std::min(y2, height); y < last; ++y) {
            auto* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            std::fill(row + x0, row + x1Last + 1, color | 0xFF000000u);
        }
        return;
    }
    painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), QColor::fromRgb(color));
}

void Canvas::SetPixel(int x, int y, QRgb color) {
    hspan(y, x, x, color);
}

// Corners are not swapped here: unlike Rectangle, a reversed rectangle paints nothing.
void Canvas::FillRect(int x1, int y1, int x2, int y2) {
    if (Brush.Style == BrushStyle::Clear) return;
    fillBox(x1, y1, x2, y2, Brush.Color);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 <= x1 || y2 <= y1) return;
    const bool brush = Brush.Style == BrushStyle::Solid;
    const bool pen = Pen.Style != PenStyle::Clear;
    if (!pen) {
        if (brush) fillBox(x1, y1, x2, y2, Brush.Color);
        return;
    }
    if (brush && Brush.Color == Pen.Color) {
        fillBox(x1, y1, x2, y2, Pen.Color);
        return;
    }
    // The inside shrinks by one pixel on each side and the side bars skip the corner rows, so no
    // pixel is painted twice in boxes at least two pixels wide and high. For (0, 0, 5, 4) the
    // brush gets columns 1 to 3 of rows 1 and 2.
    if (brush) fillBox(x1 + 1, y1 + 1, x2 - 1, y2 - 1, Brush.Color);
    fillBox(x1, y1, x2, y1 + 1, Pen.Color);
    fillBox(x1, y2 - 1, x2, y2, Pen.Color);
    fillBox(x1, y1 + 1, x1 + 1, y2 - 1, Pen.Color);
    fillBox(x2 - 1, y1 + 1, x2, y2 - 1, Pen.Color);
}

Canvas::EllipseShape Canvas::MakeEllipse(int w, int h) {
    EllipseShape shape;
    if (w <= 0 || h <= 0) return shape;
    // Pixel (i, j) is inside when ((2i+1-w)/w)^2 + ((2j+1-h)/h)^2 <= 1, in integers.
    const std::int64_t W = w, H = h, WH2 = W * W * H * H;
    // Rows start as the empty span 1..0, which stays in place where no pixel centre falls inside,
    // as in row 0 of a 2 x 10 ellipse.
    std::vector<Span> byRow(std::size_t(h), Span{0, 1, 0});
    for (int j = 0; j < h; ++j) {
        const std::int64_t ty = 2 * j + 1 - H;
        const std::int64_t rest = WH2 - ty * ty * W * W;
        if (rest < 0) continue;
        auto inside = [&](int i) {
            const std::int64_t tx = 2 * std::int64_t(i) + 1 - W;
            return tx * tx * H * H <= rest;
        };
        const double s = std::sqrt(double(rest)) / double(H);
        // The square root only gives a first guess; the two loops then move it to the exact first
        // column with the integer test. For row 0 of an 11 x 11 circle the guess is 3, and
        // symmetry gives columns 3 to 7.
        int i = std::clamp(int(std::ceil((double(W) - 1.0 - s) / 2.0)), 0, w - 1);
        while (i > 0 && inside(i - 1))
            --i;
        while (i < w && !inside(i))
            ++i;
        const int x1 = w - 1 - i;
        if (i > x1) continue;
        byRow[std::size_t(j)] = Span{j, i, x1};
    }
    for (int j = 0; j < h; ++j) {
        const Span& r = byRow[std::size_t(j)];
        if (r.x0 > r.x1) continue;
        shape.fill.push_back(r);
        // An inner pixel needs all four neighbours in the shape, so the row loses one pixel at
        // each end and is cut to the rows above and below. The first and last rows have no inside.
        // In the 11 x 11 circle, row 1 covers 2 to 8 and its inside is 3 to 7.
        Span in{j, r.x0 + 1, r.x1 - 1};
        for (int n : {j - 1, j + 1}) {
            if (n < 0 || n >= h) {
                in.x1 = in.x0 - 1;
                break;
            }
            const Span& o = byRow[std::size_t(n)];
            in.x0 = std::max(in.x0, o.x0);
            in.x1 = std::min(in.x1, o.x1);
        }
        // Pushed together with fill, even when empty, because Ellipse reads both lists with the
        // same index.
        shape.inner.push_back(in);
    }
    return shape;
}

// The last shape is remembered to skip the lookup when one size repeats. Its pointer survives
// later insertions, as unordered_map does not move its elements when it grows. The initial lastKey
// would mean a size of -1 x -1, which Ellipse never asks for.
const Canvas::EllipseShape& Canvas::ellipse(int w, int h) {
    const std::uint64_t key = (std::uint64_t(std::uint32_t(w)) << 32) | std::uint32_t(h);
    if (key == lastKey) return *lastShape;
    auto it = ellipses.find(key);
    if (it == ellipses.end()) it = ellipses.emplace(key, MakeEllipse(w, h)).first;
    lastKey = key;
    lastShape = &it->second;
    return it->second;
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 <= x1 || y2 <= y1) return;
    const bool brush = Brush.Style == BrushStyle::Solid;
    const bool pen = Pen.Style != PenStyle::Clear;
    if (!brush && !pen) return;
    const EllipseShape& e = ellipse(x2 - x1, y2 - y1);
    if (brush && (!pen || Brush.Color == Pen.Color)) {
        for (const Span& s : e.fill)
            hspan(y1 + s.dy, x1 + s.x0, x1 + s.x1, Brush.Color);
        return;
    }
    for (std::size_t k = 0; k < e.fill.size(); ++k) {
        const Span& s = e.fill[k];
        const Span& in = e.inner[k];
        const int y = y1 + s.dy;
        // Without an inside, the whole row belongs to the outline.
        if (in.x0 > in.x1) {
            hspan(y, x1 + s.x0, x1 + s.x1, Pen.Color);
            continue;
        }
        hspan(y, x1 + s.x0, x1 + in.x0 - 1, Pen.Color);
        if (brush) hspan(y, x1 + in.x0, x1 + in.x1, Brush.Color);
        hspan(y, x1 + in.x1 + 1, x1 + s.x1, Pen.Color);
    }
}

void Canvas::LineTo(int x, int y) {
    const int x0 = penX, y0 = penY;
    // The pen moves before the style is checked, so a clear pen still advances the position.
    penX = x;
    penY = y;
    if (Pen.Style == PenStyle::Clear) return;
    const int dx = std::abs(x - x0), dy = std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int w = std::max(1, Pen.Width);
    // Width 3 gives offsets -1 to 1; an even width leans to the lower side, so width 2 gives -1
    // and 0.
    const int from = -(w / 2), to = w - 1 - w / 2;
    const QRgb color = Pen.Color;
    // The painter's state holds for the whole line: whether pixels are written directly is
    // asked once.
    const bool direct = DirectPixels();
    const auto box = [&](int bx1, int by1, int bx2, int by2) {
        if (!direct) {
            fillBox(bx1, by1, bx2, by2, color);
            return;
        }
        const int left = std::max(bx1, 0), right = std::min(bx2 - 1, width - 1);
        if (right < left) return;
        for (int row = std::max(by1, 0), last = std::min(by2, height); row < last; ++row) {
            auto* line = reinterpret_cast<QRgb*>(bits + row * bytesPerLine);
            std::fill(line + left, line + right + 1, color | 0xFF000000u);
        }
    };
    // Runs of pixels along the major axis are painted together.
    int runA = 0, runB = 0, runFixed = 0;
    bool inRun = false;
    auto flush = [&] {
        if (!inRun) return;
        inRun = false;
        // A line drawn leftwards or upwards builds its run backwards, so the ends are put in order
        // first. The pen width is added here, across the minor axis.
        const int a = std::min(runA, runB), b = std::max(runA, runB);
        if (xMajor)
            box(a, runFixed + from, b + 1, runFixed + to + 1);
        else
            box(runFixed + from, a, runFixed + to + 1, b + 1);
    };
    auto plot = [&](int px, int py, bool on) {
        const int along = xMajor ? px : py, fixed = xMajor ? py : px;
        if (!on) {
            flush();
            return;
        }
        if (inRun && fixed == runFixed && std::abs(along - runB) == 1) {
            runB = along;
            return;
        }
        flush();
        inRun = true;
        runA = runB = along;
        runFixed = fixed;
    };
    // From (0, 0) to (5, 2) this plots (0,0), (1,0), (2,1), (3,1) and (4,2), painted as three
    // runs. The loop stops before the end point, so a line of zero length paints nothing. The dot
    // pattern counts k from the start of each call and does not continue from the previous line.
    int cx = x0, cy = y0, err = dx - dy;
    for (int k = 0; cx != x || cy != y; ++k) {
        plot(cx, cy, Pen.Style == PenStyle::Solid || (k % 6) < 3);
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            cx += sx;
        }
        if (e2 < dx) {
            err += dx;
            cy += sy;
        }
    }
    // The last run is still pending when the loop ends.
    flush();
}

void Canvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    const QFontMetrics fm(Font, painter.device());
    if (TextBackground)
        painter.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()),
                         QColor::fromRgb(*TextBackground));
    painter.save();
    painter.setFont(Font);
    painter.setPen(QColor::fromRgb(FontColor));
    // drawText expects the baseline, so the ascent is added to make y the top of the text.
    painter.drawText(QPoint(x, y + fm.ascent()), text);
    painter.restore();
}

void Canvas::TextCentered(int x1, int y1, int x2, int y2, const QString& text) {
    if (text.isEmpty()) return;
    const QRect box(x1, y1, x2 - x1, y2 - y1);
    if (TextBackground) {
        const QFontMetrics fm(Font, painter.device());
        // The background covers the text's own size around the centre, not the whole rectangle.
        QRect r(0, 0, fm.horizontalAdvance(text), fm.height());
        r.moveCenter(box.center());
        painter.fillRect(r, QColor::fromRgb(*TextBackground));
    }
    painter.save();
    painter.setFont(Font);
    painter.setPen(QColor::fromRgb(FontColor));
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, text);
    painter.restore();
}

int Canvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font, painter.device()).horizontalAdvance(text);
}

int Canvas::TextHeight(const QString&) const {
    return QFontMetrics(Font, painter.device()).height();
}

void Canvas::Draw(int x, int y, const QImage& picture) {
    if (picture.isNull()) return;
    painter.drawImage(QPoint(x, y), picture);
}

QRect Canvas::ClipRect() const {
    // Rounded outwards to whole pixels, so a fractional clip loses no partly covered edge.
    if (painter.hasClipping()) return painter.clipBoundingRect().toAlignedRect();
    const QPaintDevice* dev = painter.device();
    return dev ? QRect(0, 0, dev->width(), dev->height()) : QRect();
}

#include "results/picture3d.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/sampledraw.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// --- Surface ----------------------------------------------------------------------------------

T3DSurface Load3DSurface(const TSample& image) {
    T3DSurface s;
    const int X = image.NbrCptX, Y = image.NbrCptY;
    if (X < 1 || Y < 1 || image.Buffer.size() < std::size_t(X) * std::size_t(Y)) return s;
    std::vector<std::uint8_t> twice(std::size_t(4) * X * Y, 0), four(std::size_t(16) * X * Y, 0);
    DoubleImage(image.Buffer.data(), twice.data(), std::uint16_t(X), std::uint16_t(Y));
    DoubleImage(twice.data(), four.data(), std::uint16_t(2 * X), std::uint16_t(2 * Y));
    twice.clear();
    MemFilter(four.data(), int(four.size()), CurFilter);
    s.nx = 4 * X - 1;
    s.nz = 4 * Y - 1;
    s.pitchX = image.DimCptX > 0 ? image.DimCptX / 4.0 : 1;
    s.pitchZ = image.DimCptY > 0 ? image.DimCptY / 4.0 : 1;
    s.values.resize(std::size_t(s.nx) * std::size_t(s.nz));
    for (int z = 0; z < s.nz; ++z)
        for (int x = 0; x < s.nx; ++x) {
            const std::uint8_t v = four[std::size_t(x) + std::size_t(z) * std::size_t(4 * X)];
            s.values[std::size_t(x) + std::size_t(z) * std::size_t(s.nx)] = AboveFilter(v) ? v : 0;
        }
    return s;
}

QColor T3DPalette::ColourOf(int value) const {
    for (const auto& [upTo, colour] : levels)
        if (value <= upTo) return colour;
    return levels.empty() ? QColor(Qt::black) : levels.back().second;
}

T3DPalette Make3DPalette(const TPalette& palette, const QColor& background) {
    T3DPalette p;
    p.levels.emplace_back(1, background);
    for (int i = 2; i <= 100; ++i)
        p.levels.emplace_back(int(vantri::RoundHalfEven(i * 2.55)),
                              ColorToQColor(palette.Colors[std::size_t(i)]));
    return p;
}

// --- Renderer ---------------------------------------------------------------------------------

// The run's palette, or the default colours without one.
const TPalette& PaletteOrDefault() {
    if (curPalette) return *curPalette;
    static const TPalette fallback = [] {
        TPalette p;
        p.InitColors();
        return p;
    }();
    return fallback;
}

namespace {

constexpr double kPerspective = 39; // percent
constexpr double kTilt = 60;        // degrees above the plate
constexpr double kTurn = -15;       // degrees about the vertical axis

struct Projected {
    double x, y, depth;
};

} // namespace

namespace {

// The surface drawn into a picture of `size`: the frame of the whole surface (floor corners
// and its highest relief) fitted with a small margin, or with `fitRelief` the cells with
// relief alone filling the picture, centred.
QImage RenderSurface(const T3DSurface& s, const T3DPalette& palette, QSize size, const QColor& background,
                     bool fitRelief, const QImage& floor = {}) {
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(background);
    if (s.nx < 2 || s.nz < 2) return img;
    const double width = (s.nx - 1) * s.pitchX, depth = (s.nz - 1) * s.pitchZ;
    const double extent = std::max(width, depth);
    const double heightScale = 0.35 * extent / 255.0;
    const double turn = kTurn * M_PI / 180, tilt = kTilt * M_PI / 180;
    const double ct = std::cos(turn), st = std::sin(turn), cl = std::cos(tilt), sl = std::sin(tilt);
    // The camera stands further away the less perspective is asked.
    const double distance = extent * 100.0 / kPerspective;
    const auto project = [&](double x, double z, double v) {
        const double X = x * s.pitchX - width / 2, Z = z * s.pitchZ - depth / 2, Yv = v * heightScale;
        const double X1 = X * ct + Z * st, Z1 = -X * st + Z * ct;
        const double up = Yv * cl - Z1 * sl, near = Z1 * cl + Yv * sl;
        const double f = distance / (distance - near);
        return Projected{X1 * f, -up * f, near};
    };
    std::vector<Projected> pts(std::size_t(s.nx) * std::size_t(s.nz));
    for (int z = 0; z < s.nz; ++z)
        for (int x = 0; x < s.nx; ++x)
            pts[std::size_t(x) + std::size_t(z) * std::size_t(s.nx)] = project(x, z, s.At(x, z));
    const auto hasRelief = [&](int x, int z) {
        return std::max({s.At(x, z), s.At(x + 1, z), s.At(x, z + 1), s.At(x + 1, z + 1)}) > 1;
    };
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    const auto extend = [&](const Projected& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    double margin = 0.04;
    if (fitRelief) {
        margin = 0;
        for (int z = 0; z + 1 < s.nz; ++z)
            for (int x = 0; x + 1 < s.nx; ++x)
                if (hasRelief(x, z))
                    for (int d = 0; d < 4; ++d)
                        extend(pts[std::size_t(x + d % 2) + std::size_t(z + d / 2) * std::size_t(s.nx)]);
        if (maxX < minX) return img; // nothing pressed: the background alone
    } else {
        // The frame of the whole surface (floor corners and its highest relief) fits the picture.
        const double top = std::max<double>(*std::max_element(s.values.begin(), s.values.end()), 64);
        for (double x : {0.0, double(s.nx - 1)})
            for (double z : {0.0, double(s.nz - 1)})
                for (double v : {0.0, top})
                    extend(project(x, z, v));
    }
    const double scale = std::min(img.width() * (1 - 2 * margin) / std::max(maxX - minX, 1e-9),
                                  img.height() * (1 - 2 * margin) / std::max(maxY - minY, 1e-9));
    const double ox = img.width() / 2.0 - (minX + maxX) / 2 * scale,
                 oy = img.height() / 2.0 - (minY + maxY) / 2 * scale;
    for (Projected& p : pts) {
        p.x = ox + p.x * scale;
        p.y = oy + p.y * scale;
    }
    // Cells with relief, far ones first; the flat floor is the background itself.
    struct Cell {
        int x, z;
        double depth;
    };
    std::vector<Cell> cells;
    for (int z = 0; z + 1 < s.nz; ++z)
        for (int x = 0; x + 1 < s.nx; ++x) {
            const int top = std::max({s.At(x, z), s.At(x + 1, z), s.At(x, z + 1), s.At(x + 1, z + 1)});
            if (top <= 1) continue;
            const double d = (pts[std::size_t(x) + std::size_t(z) * s.nx].depth +
                              pts[std::size_t(x + 1) + std::size_t(z + 1) * s.nx].depth) /
                             2;
            cells.push_back({x, z, d});
        }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.depth < b.depth; });
    QPainter painter(&img);
    if (!floor.isNull()) {
        // The floor under everything: its corners on the grid's corners at height 0, the plane
        // between them as the perspective shows it (a plane's projection is a projective map).
        const auto corner = [&](double x, double z) {
            const Projected p = project(x, z, 0);
            return QPointF(ox + p.x * scale, oy + p.y * scale);
        };
        const double fw = floor.width(), fh = floor.height();
        const QPolygonF from{QPointF(0, 0), QPointF(fw, 0), QPointF(fw, fh), QPointF(0, fh)};
        const QPolygonF to{corner(0, 0), corner(s.nx - 1, 0), corner(s.nx - 1, s.nz - 1),
                           corner(0, s.nz - 1)};
        QTransform onFloor;
        if (QTransform::quadToQuad(from, to, onFloor)) {
            // Sampled, not smoothed: the floor's thin lines keep their colour.
            painter.save();
            painter.setTransform(onFloor);
            painter.drawImage(0, 0, floor);
            painter.restore();
        }
    }
    // Each cell's colour: its level's colour lit by its slope, worked out once for each level
    // and shade met; the pen and brush changed only when the colour does.
    constexpr int kShades = 125 - 70 + 1;
    std::vector<QColor> lit(std::size_t(256) * kShades);
    std::vector<std::uint8_t> known(lit.size(), 0);
    QColor current;
    bool painting = false;
    for (const Cell& c : cells) {
        const auto at = [&](int dx, int dz) {
            const Projected& p = pts[std::size_t(c.x + dx) + std::size_t(c.z + dz) * std::size_t(s.nx)];
            return QPointF(p.x, p.y);
        };
        const int a = s.At(c.x, c.z), b = s.At(c.x + 1, c.z), d = s.At(c.x, c.z + 1),
                  e = s.At(c.x + 1, c.z + 1);
        const int level = (a + b + d + e + 2) / 4;
        // Light from the viewer's upper left: slopes facing it lighter, the others darker.
        const double slope = ((b + e) - (a + d)) * 0.5 * s.pitchZ - ((d + e) - (a + b)) * 0.5 * s.pitchX;
        const int shade = std::clamp(100 + int(slope * 0.6), 70, 125);
        const std::size_t k = std::size_t(std::clamp(level, 0, 255)) * kShades + std::size_t(shade - 70);
        if (!known[k]) {
            const QColor colour = palette.ColourOf(level);
            lit[k] = shade >= 100 ? colour.lighter(shade) : colour.darker(100 * 100 / shade);
            known[k] = 1;
        }
        const QColor& colour = lit[k];
        if (!painting || colour != current) {
            painter.setPen(QPen(colour, 0));
            painter.setBrush(colour);
            current = colour;
            painting = true;
        }
        const QPointF quad[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
        painter.drawPolygon(quad, 4);
    }
    return img;
}

} // namespace

QImage Render3D(const T3DSurface& s, const T3DPalette& palette, QSize size, const QColor& background,
                const QImage& floor) {
    return RenderSurface(s, palette, size, background, false, floor);
}

QImage PostureFloor3D(const TAcqPosturo& acq, int numImg) {
    const TSample* max = acq.SampleMax.get();
    if (!max || max->NbrCptX < 1 || max->NbrCptY < 1) return {};
    const TPalette& pal = PaletteOrDefault();
    const QSize size(500, std::max(1, 500 * max->NbrCptY / max->NbrCptX));
    QImage floor(size, QImage::Format_RGB32);
    floor.fill(ColorToQColor(pal.Colors[clColorBack]));
    const int n = acq.SampleList.Count();
    QPainter painter(&floor);
    Canvas C(painter);
    const SampleDrawContext sdc = SampleDrawContext::Create(&C, size, max, 100);
    acq.Res.DrawCG(sdc, numImg < 1 || numImg > n ? n : numImg, pal.Colors[clGaitLine]);
    return floor;
}

QImage Picture3D(const TSample& image, QSize size) {
    if (size.width() < 1 || size.height() < 1 || image.NbrCptX < 1 || image.NbrCptY < 1) return {};
    // Drawn once at the size asked: the feet fill the picture, centred, on white (a white
    // picture when nothing is pressed).
    return RenderSurface(Load3DSurface(image), Make3DPalette(PaletteOrDefault(), Qt::white), size, Qt::white,
                         true);
}

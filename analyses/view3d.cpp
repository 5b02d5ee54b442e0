#include "analyses/view3d.h"

#include "analysis/analyse.h"
#include "model/imageoutput.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/sampledraw.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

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

namespace {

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

constexpr double kPerspective = 39; // percent
constexpr double kTilt = 60;        // degrees above the plate
constexpr double kTurn = -15;       // degrees about the vertical axis

struct Projected {
    double x, y, depth;
};

} // namespace

QImage Render3D(const T3DSurface& s, const T3DPalette& palette, QSize size, const QColor& background) {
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
    // The frame of the whole surface (floor corners and its highest relief) fits the picture.
    const double top = std::max<double>(*std::max_element(s.values.begin(), s.values.end()), 64);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (double x : {0.0, double(s.nx - 1)})
        for (double z : {0.0, double(s.nz - 1)})
            for (double v : {0.0, top}) {
                const Projected p = project(x, z, v);
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
    const double margin = 0.04;
    const double scale = std::min(img.width() * (1 - 2 * margin) / std::max(maxX - minX, 1e-9),
                                  img.height() * (1 - 2 * margin) / std::max(maxY - minY, 1e-9));
    const double ox = img.width() / 2.0 - (minX + maxX) / 2 * scale,
                 oy = img.height() / 2.0 - (minY + maxY) / 2 * scale;

    std::vector<Projected> pts(std::size_t(s.nx) * std::size_t(s.nz));
    for (int z = 0; z < s.nz; ++z)
        for (int x = 0; x < s.nx; ++x) {
            Projected p = project(x, z, s.At(x, z));
            p.x = ox + p.x * scale;
            p.y = oy + p.y * scale;
            pts[std::size_t(x) + std::size_t(z) * std::size_t(s.nx)] = p;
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
    for (const Cell& c : cells) {
        const auto at = [&](int dx, int dz) {
            const Projected& p = pts[std::size_t(c.x + dx) + std::size_t(c.z + dz) * std::size_t(s.nx)];
            return QPointF(p.x, p.y);
        };
        const int a = s.At(c.x, c.z), b = s.At(c.x + 1, c.z), d = s.At(c.x, c.z + 1),
                  e = s.At(c.x + 1, c.z + 1);
        QColor colour = palette.ColourOf((a + b + d + e + 2) / 4);
        // Light from the viewer's upper left: slopes facing it lighter, the others darker.
        const double slope = ((b + e) - (a + d)) * 0.5 * s.pitchZ - ((d + e) - (a + b)) * 0.5 * s.pitchX;
        const int shade = std::clamp(100 + int(slope * 0.6), 70, 125);
        colour = shade >= 100 ? colour.lighter(shade) : colour.darker(100 * 100 / shade);
        const QPolygonF quad{at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
        painter.setPen(QPen(colour, 0));
        painter.setBrush(colour);
        painter.drawPolygon(quad);
    }
    return img;
}

// --- Charts -----------------------------------------------------------------------------------

T3DChart::T3DChart(QWidget* parent) : QWidget(parent) {
    L_nbImg = new QLabel(this);
    L_nbImg->setObjectName(QStringLiteral("L_nbImg"));
    L_Time = new QLabel(this);
    L_Time->setObjectName(QStringLiteral("L_Time"));
    for (QLabel* l : {L_nbImg, L_Time})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    L_nbImg->move(8, 8);
}

QImage T3DChart::Render(QSize size) const {
    if (Zoom == 100) return Render3D(Surface, Palette, size, Background);
    // Zoomed: drawn larger (or smaller) about the centre.
    const QSize big(std::max(1, size.width() * Zoom / 100), std::max(1, size.height() * Zoom / 100));
    const QImage drawn = Render3D(Surface, Palette, big, Background);
    QImage out(size, QImage::Format_RGB32);
    out.fill(Background);
    QPainter p(&out);
    p.drawImage(QPoint((size.width() - big.width()) / 2, (size.height() - big.height()) / 2), drawn);
    return out;
}

void T3DChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render(size()));
}

void T3DChart::resizeEvent(QResizeEvent*) {
    // The time label 60 pixels from the right edge.
    L_Time->move(std::max(0, width() - 60 - L_Time->sizeHint().width() / 2), 8);
}

Tfm3D::Tfm3D(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fm3D"));
    setWindowTitle(QStringLiteral("3D"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Ch3d = new T3DChart(this);
    Ch3d->setObjectName(QStringLiteral("Ch3d"));
    Ch3d_2 = new T3DChart(this);
    Ch3d_2->setObjectName(QStringLiteral("Ch3d_2"));
    layout->addWidget(Ch3d, 1);
    layout->addWidget(Ch3d_2, 1);
    Ch3d_2->hide();
}

int Tfm3D::_3dInitialize(const TSample& Sample, const QString& textNumImg, TFoot Foot,
                         const QString& textTime) {
    T3DChart* chart = Foot == tfRight ? Ch3d_2 : Ch3d;
    chart->Surface = Load3DSurface(Sample);
    chart->L_nbImg->setText(textNumImg);
    chart->L_Time->setText(textTime);
    chart->L_nbImg->adjustSize();
    chart->L_Time->adjustSize();
    Redraw(Qt::black, Foot);
    chart->update();
    return 1;
}

int Tfm3D::Redraw(const QColor& colorBack, TFoot Foot) {
    const TPalette& pal = PaletteOrDefault();
    for (T3DChart* c : {Ch3d, Ch3d_2}) {
        if (c == Ch3d_2 && Foot != tfRight) continue;
        c->Background = colorBack;
        c->Palette = Make3DPalette(pal, colorBack);
        c->update();
    }
    return 1;
}

QImage Tfm3D::Picture(const QRect& R, TFoot theFoot) const {
    const T3DChart* chart = theFoot == tfRight ? Ch3d_2 : Ch3d;
    const int w = std::max(1, R.width());
    // Without a height, the chart's own proportions (square when it has no size).
    int h = R.height();
    if (h <= 0)
        h = chart->width() > 0 && chart->height() > 0
                ? std::max(1, int(vantri::RoundHalfEven(double(w) * chart->height() / chart->width())))
                : w;
    // The printer look: the surface on white (its own black cells are kept).
    return Render3D(chart->Surface, Make3DPalette(PaletteOrDefault(), Qt::white), QSize(w, h), Qt::white);
}

QImage Picture3D(const TSample& image, QSize size) {
    if (size.width() < 1 || size.height() < 1 || image.NbrCptX < 1 || image.NbrCptY < 1) return {};
    // The plate is drawn larger than asked, the white around the feet cut off, and the feet
    // scaled to fill the picture, centred.
    constexpr int kOversize = 3;
    const QImage whole = Render3D(Load3DSurface(image), Make3DPalette(PaletteOrDefault(), Qt::white),
                                  size * kOversize, Qt::white);
    const QRgb paper = QColor(Qt::white).rgb();
    int left = whole.width(), right = -1, top = whole.height(), bottom = -1;
    for (int y = 0; y < whole.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
        for (int x = 0; x < whole.width(); ++x)
            if ((line[x] | 0xff000000u) != paper) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    if (right < 0) return out; // nothing pressed: a white picture
    const QImage feet = whole.copy(QRect(QPoint(left, top), QPoint(right, bottom)))
                            .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&out);
    p.drawImage(QPoint((size.width() - feet.width()) / 2, (size.height() - feet.height()) / 2), feet);
    return out;
}

bool Tfm3D::ImageSave(const QRect& R, const QString& strFileName, TFoot theFoot, QString* error) const {
    return SavePictureFile(Picture(R, theFoot), strFileName, error);
}

void Tfm3D::SetDynamic(bool dynamic) {
    Ch3d_2->setVisible(dynamic);
}

void Connect3DView(TfmAnalyse& host, Tfm3D& view) {
    TfmAnalyse* h = &host;
    QPointer<Tfm3D> v = &view; // the view may go before the host
    host.View3D.show = [h, v](bool show) {
        if (!v) return;
        if (!show) {
            v->hide();
            return;
        }
        TAnalysisScreen* screen = h->ActiveScreen();
        if (!screen) return;
        // Over the screen's pictures: both feet of a dynamic measurement, whose pictures sit in
        // panels of their own, with everything between them (the two surfaces side by side).
        QRect area;
        QWidget* parent = nullptr;
        bool oneParent = true;
        for (const auto& [img, foot] : screen->OutputImages()) {
            if (!img) continue;
            if (!parent) parent = img->parentWidget();
            oneParent = oneParent && img->parentWidget() == parent;
        }
        if (!parent) return;
        if (!oneParent) parent = screen->Widget();
        for (const auto& [img, foot] : screen->OutputImages())
            if (img && (img->parentWidget() == parent || parent->isAncestorOf(img)))
                area = area.united(QRect(img->mapTo(parent, QPoint(0, 0)), img->size()));
        if (v->parentWidget() != parent) v->setParent(parent);
        v->SetDynamic(h->CurAcq == taDynamic);
        v->setGeometry(area);
        v->raise();
        if (v->FirstShow) v->FirstShow = false;
        v->show();
    };
    host.View3D.initialize = [v](const TSample& image, const QString& text, TFoot foot, const QString& time) {
        if (v) v->_3dInitialize(image, text, foot, time);
    };
    host.View3D.render = [v](QSize size, TFoot foot) {
        return v ? v->Picture(QRect(QPoint(0, 0), size), foot) : QImage();
    };
    host.View3D.resetZoom = [v] {
        if (!v) return;
        for (T3DChart* chart : {v->Ch3d, v->Ch3d_2}) {
            chart->Zoom = 100;
            chart->update();
        }
    };
    host.pop3D->setEnabled(true);
}

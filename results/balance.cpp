/*
 * Turns pressure images into left and right load shares and presents their history. BalanceShares
 * measures one image, TBalanceHistory::Add keeps the rounded pair with the running extremes, and
 * the table cells and the chart are both derived from that history. BalanceSheet gathers them into
 * the plain structure that the printed report is built from.
 */
#include "results/balance.h"

#include "model/respression.h"
#include "model/rounding.h"
#include "model/sample.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace {

int RoundInt(double v) {
    return int(vantri::RoundHalfEven(v));
}

// Up to ten significant digits without trailing zeros, so 45.0 reads "45".
QString Number(double v) {
    return QString::number(v, 'g', 10);
}

} // namespace

// --- Shares and histories ---------------------------------------------------------------------

TBalanceShares BalanceShares(const TSample& image) {
    TBalanceShares s;
    // Two columns are the least that can be split into a left and a right half. The default shares
    // are returned here and also when the zone computation fails.
    if (image.NbrCptX < 2 || image.NbrCptY < 1) return s;
    TResPression hg, hd, bg, bd;
    hg.Create(&image), hd.Create(&image), bg.Create(&image), bd.Create(&image);
    try {
        // The row limit is the full height, so the image is divided by columns alone; just the
        // first two zones are read afterwards.
        TResPression::ComputeCadrans(image, image.NbrCptX / 2, image.NbrCptY, hg, hd, bg, bd);
    } catch (const ZoneSummaryError&) {
        return s;
    }
    s.left = hg.Thrust;
    s.right = hd.Thrust;
    return s;
}

bool TBalanceHistory::Add(const TBalanceShares& s) {
    // A reading without load on either side is dropped and reported as false. The test comes
    // before rounding. Each side is rounded separately with halves going to the even number: 62.5
    // and 37.5 become 62 and 38.
    if (s.left == 0 && s.right == 0) return false;
    const double g = RoundInt(s.left), d = RoundInt(s.right);
    left.push_back(g);
    right.push_back(d);
    minG = std::min(minG, g), maxG = std::max(maxG, g);
    minD = std::min(minD, d), maxD = std::max(maxD, d);
    return true;
}

int TBalanceHistory::Mean(const std::vector<double>& values) {
    // Avoids dividing by zero. A mean of 44.5 gives 44, one of 45.5 gives 46.
    if (values.empty()) return 0;
    return RoundInt(std::accumulate(values.begin(), values.end(), 0.0) / double(values.size()));
}

std::array<QString, 3> BalanceCells(const TBalanceHistory& h, bool right) {
    const std::vector<double>& values = right ? h.right : h.left;
    // Three empty texts tell the printed sheet to leave out the percent signs. The order is
    // maximum, mean, minimum, and BalanceSheet relies on it.
    if (values.empty()) return {};
    return {Number(right ? h.maxD : h.maxG), QString::number(TBalanceHistory::Mean(values)),
            Number(right ? h.minD : h.minG)};
}

// --- Chart --------------------------------------------------------------------------------------

void PaintBalanceChart(QPainter& p, const QRect& r, const TBalanceHistory* History,
                       const TBalanceChartLook& look) {
    p.setRenderHint(QPainter::Antialiasing);
    if (look.PrintLook) {
        p.fillRect(r, Qt::white);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, look.from);
        g.setColorAt(1, look.to);
        p.fillRect(r, g);
    }
    const QFontMetrics fm(look.font);
    p.setFont(look.font);
    // The margin follows the font, measured on "120", the widest label of the axis.
    const int left = r.left() + fm.horizontalAdvance(QStringLiteral("120")) + 14;
    const QRectF plot(left, r.top() + 22, r.right() - left - 8, r.height() - 30);
    // Left axis up to 120 "%", a grid line every 20.
    p.setPen(QColor(160, 160, 160));
    for (int v = 0; v <= 120; v += 20) {
        const double y = plot.bottom() - v * plot.height() / 120.0;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(r.left(), y - 8, left - r.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v));
        p.setPen(QColor(160, 160, 160));
    }
    p.setPen(Qt::black);
    p.drawText(QRectF(r.left(), r.top(), 20, 16), Qt::AlignLeft, QStringLiteral("%"));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    // Without readings the axes are drawn alone, and the extremes are not used before Add has set
    // them.
    if (!History || History->left.empty()) return;
    // The bottom axis runs from -15 to 15: the bars at -10.0 and +9.0, a fifth of the range wide.
    auto bar = [&](double x, double lo, double hi, const QColor& c) {
        // Maps -15..15 onto the plot width: -10 falls at 5/30 of it and 9 at 24/30. The bar is a
        // sixth of the width and reaches from the lowest to the highest share, not from zero;
        // equal extremes still give a height of 2.
        const double cx = plot.left() + (x + 15.0) * plot.width() / 30.0;
        const double w = plot.width() / 6.0;
        const double top = plot.bottom() - hi * plot.height() / 120.0;
        const double bottom = plot.bottom() - lo * plot.height() / 120.0;
        QRectF b(cx - w / 2, top, w, std::max(2.0, bottom - top));
        p.fillRect(b, c);
        p.setPen(c.darker(150));
        p.drawRect(b);
    };
    bar(-10.0, History->minG, History->maxG, ColorToQColor(kBalanceColourG));
    bar(9.0, History->minD, History->maxD, ColorToQColor(kBalanceColourD));
}

QImage BalanceChartPicture(const TBalanceHistory* h, QSize size, const TBalanceChartLook& look) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintBalanceChart(p, img.rect(), h, look);
    return img;
}

// --- Sheet --------------------------------------------------------------------------------------

TBalanceSheet BalanceSheet(const TBalanceHistory& h, QSize chartSize, const QFont& font) {
    TBalanceSheet s;
    const auto g = BalanceCells(h, false), d = BalanceCells(h, true);
    s.maxG = g[0], s.moyG = g[1], s.minG = g[2];
    s.maxD = d[0], s.moyD = d[1], s.minD = d[2];
    TBalanceChartLook look;
    look.PrintLook = true;
    look.font = font;
    // A size with a side of zero or less cannot hold a picture, so 600 x 400 is used instead.
    s.chart = BalanceChartPicture(&h, chartSize.isEmpty() ? QSize(600, 400) : chartSize, look);
    s.colourG = ColorToQColor(kBalanceColourG);
    s.colourD = ColorToQColor(kBalanceColourD);
    s.loadG = h.left;
    s.loadD = h.right;
    return s;
}

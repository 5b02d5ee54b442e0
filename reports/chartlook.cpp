/*
 * Restyles Qt charts for paper or screen and turns them into pixel images or vector pictures for
 * reports. DonutPicture and CurvePicture build a temporary chart from plain values, give it the
 * print look and pass it to ChartDrawing, except that large sets of curves go straight to
 * CurveOutlines. ChartImage paints pixels instead, and SaveChartHighRes writes them to a file. A
 * live chart carries its own state between FormatGraph calls: the print look stores the screen
 * background on the chart and the screen look takes it back, so the calls belong in pairs.
 */
#include "reports/chartlook.h"

#include "app/core/style.h"
#include "charts/charts.h"
#include "model/color.h"
#include "model/preferences.h"
#include "reports/reportrender.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QXYSeries>

namespace {

// The options' colour of the texts: print swatch "si21" or screen swatch "Shape21".
QColor TextColour(bool modePrint) {
    return ColorToQColor(
        TColor(*prefs::Colour(modePrint ? QStringLiteral("si21") : QStringLiteral("Shape21"))));
}

// Dynamic property that holds the screen background while a chart is in the print look; its
// presence also marks that look.
constexpr const char* kScreenBrush = "vantriScreenBrush";

// Touches only the front series, and only XY and area types; others keep their colour. The pen is
// copied and recoloured so that its width and style survive.
void ColourFirstSeries(QChart& chart, const QColor& c) {
    const QList<QAbstractSeries*> series = chart.series();
    if (series.isEmpty() || !c.isValid()) return;
    if (auto* xy = qobject_cast<QXYSeries*>(series.front())) {
        QPen pen = xy->pen();
        pen.setColor(c);
        xy->setPen(pen);
        xy->setColor(c);
    } else if (auto* area = qobject_cast<QAreaSeries*>(series.front())) {
        area->setColor(c);
    }
}

} // namespace

void FormatGraph(QChart& chart, bool modePrint, const QColor& colorSerie1) {
    const QColor text = TextColour(modePrint);
    if (modePrint) {
        // Saved on the first print call only: a second one in a row would store the white brush
        // and lose the screen background.
        if (!chart.property(kScreenBrush).isValid())
            chart.setProperty(kScreenBrush, QVariant::fromValue(chart.backgroundBrush()));
        chart.setBackgroundBrush(Qt::white);
    } else if (chart.property(kScreenBrush).isValid()) {
        chart.setBackgroundBrush(chart.property(kScreenBrush).value<QBrush>());
        // Setting an invalid QVariant removes the property, so the next print call saves afresh
        // and a repeated screen call leaves the background alone.
        chart.setProperty(kScreenBrush, QVariant());
    }
    chart.setTitleBrush(text);
    for (QAbstractAxis* axis : chart.axes()) {
        if (axis->alignment() == Qt::AlignTop) continue; // left, bottom and right axes
        axis->setTitleBrush(text);
        axis->setLabelsColor(text);
        axis->setLinePenColor(text);
    }
    ColourFirstSeries(chart, colorSerie1);
}

void FormatGraph(QChartView& view, bool modePrint, const QColor& colorSerie1) {
    // Updates stop before the restyling and resume only after pending events have run. A print
    // call without its screen call leaves the view frozen.
    if (modePrint) view.setUpdatesEnabled(false);
    if (view.chart()) FormatGraph(*view.chart(), modePrint, colorSerie1);
    QApplication::processEvents();
    if (!modePrint) view.setUpdatesEnabled(true);
}

void FormatDonutGraph(QChart& chart, bool modePrint) {
    if (modePrint) {
        chart.setBackgroundBrush(Qt::white);
        chart.setTitleBrush(QColor(Qt::black));
    } else {
        chart.setBackgroundBrush(LStyle.windowColor.isValid()
                                     ? LStyle.windowColor
                                     : QApplication::palette().color(QPalette::Window));
        chart.setTitleBrush(LStyle.labelTextColor.isValid()
                                ? LStyle.labelTextColor
                                : QApplication::palette().color(QPalette::WindowText));
    }
}

// The layout stays at the logical size and only the painting grows: 400 x 300 at scale 2 gives an
// 800 x 600 image with the same proportions. An empty size or a scale of zero or less gives a null
// image.
QImage ChartImage(QChart& chart, QSize logical, double scale) {
    if (logical.isEmpty() || scale <= 0) return {};
    QImage img((QSizeF(logical) * scale).toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintChartAt(p, chart, QSizeF(logical), QRectF(QPointF(0, 0), QSizeF(img.size())));
    p.end();
    return img;
}

void SaveChartHighRes(QChart& chart, const QString& fileName, int w, int h) {
    const QImage img = ChartImage(chart, QSize(w, h), 1);
    QSaveFile file(fileName);
    const QByteArray format = QFileInfo(fileName).suffix().toLower() == QLatin1String("png") ? "PNG" : "BMP";
    // The tests run in order and stop at the first failure. QSaveFile replaces the target only in
    // commit, so a failed write leaves an existing file as it was.
    if (img.isNull() || !file.open(QIODevice::WriteOnly) || !img.save(&file, format.constData()) ||
        !file.commit())
        throw TReportError(
            QCoreApplication::translate("TReport", "Écriture de l'image du graphique %1 impossible")
                .arg(fileName)
                .toStdString());
}

TReportPicture ChartDrawing(QChart& chart, QSize logical, double scale) {
    if (logical.isEmpty() || scale <= 0) return {};
    // Set before the outlines are taken, since it governs how much curve detail they keep: 400
    // logical pixels at scale 3 make 1200 columns.
    SetCurveColumnsPerPixel(chart, scale);
    return TReportPicture(ChartOutlines(chart, logical), logical, (QSizeF(logical) * scale).toSize());
}

TReportPicture DonutPicture(const TChartData& data, QSize logical) {
    std::unique_ptr<QChart> chart = MakeChart(data);
    FormatDonutGraph(*chart, true);
    // The values are read on paper: upright inside the ring, as large as the ring's thickness
    // lets them, black on light slices and white on dark ones.
    for (QAbstractSeries* s : chart->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            for (QPieSlice* slice : pie->slices()) {
                QFont f = slice->labelFont();
                f.setBold(false);
                // A height of 220 gives 20-pixel labels; below 110 the minimum of 9 applies.
                f.setPixelSize(std::max(9, logical.height() / 11));
                slice->setLabelFont(f);
                slice->setLabelColor(qGray(slice->color().rgb()) < 110 ? Qt::white : Qt::black);
            }
    return ChartDrawing(*chart, logical, 3);
}

TReportPicture CurvePicture(const TCurveData& data, QSize logical, const QColor& colorSerie1) {
    // Many curves of one look (a treadmill's steps): drawn onto the chart's frame, not as one
    // chart series each.
    constexpr std::size_t kManyCurves = 8;
    // From nine series on. An empty size skips this branch and gets its empty picture from
    // ChartDrawing.
    if (data.series.size() > kManyCurves && CurvesDrawnDirectly(data) && !logical.isEmpty()) {
        TCurveData d = data;
        // Does here what FormatGraph's colorSerie1 does on the chart path; the caller's data is
        // const, hence the copy.
        if (colorSerie1.isValid()) d.series.front().color = colorSerie1;
        const double scale = 3;
        return TReportPicture(CurveOutlines(d, logical, scale, [](QChart& c) { FormatGraph(c, true); }),
                              logical, (QSizeF(logical) * scale).toSize());
    }
    std::unique_ptr<QChart> chart = MakeCurveChart(data);
    FormatGraph(*chart, true, colorSerie1);
    return ChartDrawing(*chart, logical, 3);
}

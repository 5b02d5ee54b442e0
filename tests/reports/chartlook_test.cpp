// The print and screen looks of the charts that reports copy, and charts drawn at a
// resolution of their own.
#include "app/options/options.h"
#include "charts/charts.h"
#include "reports/chartlook.h"
#include "reports/pdf_util.h"
#include "reports/reportrender.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TCurveData Curve() {
    TCurveData c;
    c.title = "Déviation Latéro-latéral";
    c.series.push_back({"x", QColor(0, 0, 200), 2, {{1, 0}, {2, 3}, {3, -2}, {4, 1}}});
    return c;
}

TEST(ChartLook, PrintLookIsWhiteAndTheScreenLookComesBack) {
    std::unique_ptr<QChart> chart = MakeCurveChart(Curve());
    QLinearGradient screen(0, 0, 0, 1);
    screen.setColorAt(0, QColor(10, 20, 30));
    screen.setColorAt(1, QColor(40, 50, 60));
    chart->setBackgroundBrush(screen);
    // Without the options dialog the texts are black in both looks.
    FormatGraph(*chart, true, QColor(255, 0, 0));
    EXPECT_EQ(chart->backgroundBrush().color(), QColor(Qt::white));
    EXPECT_EQ(chart->backgroundBrush().gradient(), nullptr);
    EXPECT_EQ(chart->titleBrush().color(), QColor(Qt::black));
    for (QAbstractAxis* axis : chart->axes()) {
        EXPECT_EQ(axis->labelsColor(), QColor(Qt::black));
        EXPECT_EQ(axis->linePenColor(), QColor(Qt::black));
    }
    auto* line = qobject_cast<QLineSeries*>(chart->series().front());
    EXPECT_EQ(line->pen().color(), QColor(255, 0, 0));
    FormatGraph(*chart, false, QColor(0, 0, 200));
    ASSERT_NE(chart->backgroundBrush().gradient(), nullptr);
    EXPECT_EQ(chart->backgroundBrush().gradient()->stops(), screen.stops());
    EXPECT_EQ(line->pen().color(), QColor(0, 0, 200));

    // A chart view does not repaint while its chart is in the print look.
    QChartView view(MakeCurveChart(Curve()).release());
    FormatGraph(view, true);
    EXPECT_FALSE(view.updatesEnabled());
    FormatGraph(view, false);
    EXPECT_TRUE(view.updatesEnabled());

    TChartData donut{
        TChartData::Donut, "Poussée par cadran (%)", {{{"HG", 30, Qt::red}, {"BD", 70, Qt::blue}}}, 90};
    std::unique_ptr<QChart> d = MakeChart(donut);
    FormatDonutGraph(*d, true);
    EXPECT_EQ(d->backgroundBrush().color(), QColor(Qt::white));
    EXPECT_EQ(d->titleBrush().color(), QColor(Qt::black));
}

TEST(ChartLook, ChartsDrawnAtTheirOwnResolution) {
    QTemporaryDir dir;
    std::unique_ptr<QChart> chart = MakeCurveChart(Curve());
    const struct {
        const char* file;
        int w, h;
    } cases[] = {{"chart.png", 1200, 400}, {"chart.bmp", 640, 480}};
    for (const auto& c : cases) {
        SaveChartHighRes(*chart, dir.filePath(c.file), c.w, c.h);
        const QImage read(dir.filePath(c.file));
        ASSERT_FALSE(read.isNull()) << c.file;
        EXPECT_EQ(read.size(), QSize(c.w, c.h)) << c.file;
    }
    EXPECT_THROW(SaveChartHighRes(*chart, dir.filePath("no/such/folder/chart.png"), 100, 100), TReportError);
    // A picture for a report: laid out at its size, drawn three times larger, curve inked.
    const QImage pic = CurvePicture(Curve(), QSize(300, 120), QColor(200, 0, 0)).toImage();
    EXPECT_EQ(pic.size(), QSize(900, 360));
    int red = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (pic.pixelColor(x, y) == QColor(200, 0, 0)) ++red;
    EXPECT_GT(red, 200);
}

} // namespace

namespace {

// The quadrant donut's values are printed inside its ring: every dark (text) pixel lies
// between the ring's inner and outer circles.
TEST(ChartLook, DonutValuesStayInsideTheRing) {
    TChartData d;
    d.kind = TChartData::Donut;
    d.rotation = 90;
    d.series.push_back({{"HG", 18, QColor(255, 200, 200)},
                        {"BG", 32, QColor(200, 255, 200)},
                        {"BD", 27, QColor(200, 200, 255)},
                        {"HD", 23, QColor(255, 255, 180)}});
    for (const QSize logical : {QSize(290, 210), QSize(120, 120)}) {
        const QImage img = DonutPicture(d, logical).toImage();
        ASSERT_FALSE(img.isNull());
        const auto coloured = [&](int x, int y) {
            const QColor c = img.pixelColor(x, y);
            return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 30;
        };
        QRect ring;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (coloured(x, y)) ring |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ring.isEmpty());
        const QPointF centre = QRectF(ring).center();
        double inner = 1e9, outer = 0;
        for (int y = ring.top(); y <= ring.bottom(); ++y)
            for (int x = ring.left(); x <= ring.right(); ++x)
                if (coloured(x, y)) {
                    const double r = std::hypot(x - centre.x(), y - centre.y());
                    inner = std::min(inner, r), outer = std::max(outer, r);
                }
        int dark = 0, outside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (qGray(img.pixel(x, y)) >= 60) continue;
                ++dark;
                const double r = std::hypot(x - centre.x(), y - centre.y());
                if (r < inner - 1 || r > outer + 1) ++outside;
            }
        EXPECT_GT(dark, 50) << logical.width(); // the values are there
        EXPECT_EQ(outside, 0) << logical.width();
    }
}

} // namespace

namespace {

// Curves of wide values drawn at the sizes of the reports' curves keep every axis label and
// title whole: no "…" in the text of the page, the extreme labels readable.
TEST(ChartLook, AxisLabelsAreNeverElided) {
    TCurveData c;
    c.title = "Forces (%)";
    c.bottomTitle = "Images";
    c.leftTitle = "mm";
    c.series.push_back({"x", QColor(0, 0, 200), 2, {{1, -1234.56}, {2400, 9876.54}, {4800, 120.5}}});
    QTemporaryDir dir;
    for (const QSizeF size : {QSizeF(470, 230), QSizeF(940, 262), QSizeF(488, 131)}) {
        const QString pdf = dir.filePath(QStringLiteral("chart%1.pdf").arg(size.width()));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(96);
            QPainter p(&writer);
            auto chart = MakeCurveChart(c);
            RenderChart(p, QRectF(QPointF(20, 20), size), *chart);
        }
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString t = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_FALSE(t.contains(QChar(0x2026)) || t.contains("...")) << size.width() << "\n"
                                                                     << t.toStdString();
        for (const char* label : {"Images", "9877", "-1235"})
            EXPECT_TRUE(t.contains(label)) << label << " " << size.width() << "\n" << t.toStdString();
    }
}

} // namespace

namespace {

// A report's chart goes on the page as strokes, not as a bitmap: the PDF holds no picture and
// no text of it (the page's text is the report's own), and the page shows the chart as the
// bitmap of the same chart does.
TEST(ChartLook, ReportChartsArePrintedAsVectors) {
    TCurveData c = Curve();
    c.bottomTitle = "Images";
    c.leftTitle = "mm";
    c.series.front().points.clear();
    for (int i = 0; i < 30000; ++i) // 300 s at 100 Hz, a one-frame spike at frame 7000
        c.series.front().points.emplace_back(i, 10 * std::sin(i / 900.0) + (i == 7000 ? 25 : 0));
    const QSize logical(470, 230);
    const TReportPicture pic = CurvePicture(c, logical, QColor(200, 0, 0));
    ASSERT_TRUE(pic.IsDrawing());
    EXPECT_EQ(pic.size(), logical * 3);

    TReport r(QStringLiteral("ppChart"), QPageSize::A4, QPageLayout::Portrait, 1);
    r.Detail().height = 600;
    r.Detail().Add(TextItem(QStringLiteral("ppTitre"), {0, 0, 400, 20}, QStringLiteral("Déviations")));
    r.Detail().Add(PictureItem(QStringLiteral("ppGraph"), {0, 40, 470, 230}, pic)).keepAspect = false;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    WriteReportPdf(r, pdf);

    EXPECT_EQ(pdftest::Text(pdf).simplified(), QStringLiteral("Déviations"));
    const QString images = pdftest::Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_EQ(images.split('\n', Qt::SkipEmptyParts).size(), 2) << "only the list's header\n"
                                                                << images.toStdString();

    // The page at three times the report's resolution against the chart's bitmap at that size.
    const QImage page = pdftest::Render(pdf, 1, 3 * 96, dir.path());
    ASSERT_FALSE(page.isNull());
    const double margin = MmToUnits(r.marginMm) * 3;
    const QImage shown =
        page.copy(QRect(QPoint(int(std::lround(margin)), int(std::lround(margin + 40 * 3))), logical * 3))
            .convertToFormat(QImage::Format_RGB32);
    std::unique_ptr<QChart> chart = MakeCurveChart(c);
    FormatGraph(*chart, true, QColor(200, 0, 0));
    const QImage bitmap = ChartImage(*chart, logical, 3);
    ASSERT_EQ(shown.size(), bitmap.size());
    int differ = 0, redShown = 0, redBitmap = 0, spikeTop = shown.height(), spikeBitmapTop = bitmap.height();
    const auto red = [](QColor q) { return q.red() > 150 && q.green() < 90 && q.blue() < 90; };
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y), b = bitmap.pixelColor(x, y);
            if (std::abs(qGray(a.rgb()) - qGray(b.rgb())) > 96) ++differ;
            if (red(a)) ++redShown, spikeTop = std::min(spikeTop, y);
            if (red(b)) ++redBitmap, spikeBitmapTop = std::min(spikeBitmapTop, y);
        }
    EXPECT_LT(differ, shown.width() * shown.height() / 50) << "the same chart, but for font rendering";
    EXPECT_NEAR(redShown, redBitmap, redBitmap / 5) << "the curve inked alike";
    EXPECT_NEAR(spikeTop, spikeBitmapTop, 4) << "the one-frame spike reaches as high";
    shown.save(QDir(pdftest::GoldenFolder()).filePath(QStringLiteral("chart_vector_page.png")));
}

// Many curves of one look (a treadmill's steps, each of its own length, and their average over
// them): drawn onto the chart's frame, they print as the chart itself prints them, square by
// square of the page, at a cost that does not grow with one chart series per curve.
TEST(ChartLook, ManyCurvesPrintAsTheChartDrawsThem) {
    TCurveData c;
    c.title = QStringLiteral("Pressions moyennes (g/cm²)");
    c.bottomTitle = QStringLiteral("Images");
    for (int k = 0; k < 40; ++k) {
        TCurveSeries s{QStringLiteral("Pied %1").arg(k + 1), QColor(220, 60, 60), 1, {}};
        const int n = 120 + (k * 7) % 30;
        for (int i = 0; i <= n; ++i)
            s.points.emplace_back(i, 400 + 300 * std::sin(3.14159 * i / n) + 40 * std::sin(k + i / 9.0));
        c.series.push_back(std::move(s));
    }
    TCurveSeries average{QStringLiteral("Moy"), Qt::black, 2, {}};
    for (int i = 0; i <= 135; ++i)
        average.points.emplace_back(i, 400 + 300 * std::sin(3.14159 * i / 135));
    c.series.push_back(std::move(average));
    ASSERT_TRUE(CurvesDrawnDirectly(c));
    const QSize logical(335, 184);
    const TReportPicture pic = CurvePicture(c, logical);
    ASSERT_TRUE(pic.IsDrawing());
    EXPECT_EQ(pic.size(), logical * 3);
    std::unique_ptr<QChart> chart = MakeCurveChart(c);
    FormatGraph(*chart, true);
    const QImage drawn = pic.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage charted = ChartDrawing(*chart, logical, 3).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), charted.size());
    // Grey squares of 8 pixels at the page's scale (three times the logical size).
    const auto squares = [](const QImage& img) {
        const QImage g = img.convertToFormat(QImage::Format_Grayscale8);
        std::vector<int> means;
        for (int by = 0; by + 8 <= g.height(); by += 8)
            for (int bx = 0; bx + 8 <= g.width(); bx += 8) {
                int sum = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x)
                        sum += g.constScanLine(y)[x];
                means.push_back(sum / 64);
            }
        return means;
    };
    const std::vector<int> a = squares(drawn), b = squares(charted);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0, worst = 0, inked = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(a[i] - b[i]));
        if (std::abs(a[i] - b[i]) > 24) ++differing;
        if (b[i] < 200) ++inked;
    }
    EXPECT_GT(inked, 300); // the curves are there to compare
    EXPECT_LE(differing, int(a.size()) / 500) << "worst " << worst;
    // The red steps and the black average both show, where the chart shows them.
    int red = 0, redChart = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor p = drawn.pixelColor(x, y), q = charted.pixelColor(x, y);
            red += p.red() > 180 && p.green() < 120;
            redChart += q.red() > 180 && q.green() < 120;
        }
    EXPECT_NEAR(red, redChart, redChart / 10 + 10);
}

} // namespace

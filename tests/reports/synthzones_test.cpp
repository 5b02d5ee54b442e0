// The dynamic synthesis with its zone pages: with the zone page of the analysis host shown,
// "Synthèse des résultats" prints five pages, page 4 the two- and ten-zone analyses as the
// zone screens show them (built first for the loaded measurement when they were built for
// another one) and page 5 the text; without the zone page three. Read back with pdfinfo,
// pdftotext and pdftoppm; pictures of pages 4 and 5 are left under the build folder.
#include "analyses/zone_fixture.h"
#include "program/reportforms.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "reports/printdynscreen.h"
#include "reports/printmono.h"
#include "reports/reportrender.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace zone_fixture;

namespace {

class SynthZones : public ZoneDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid());
        keepExpert = modeExpert;
        keepLanguage = CurLg;
        CurLg = 5; // French: the automatic text is composed
        ZoneDb::SetUp();
        PrintRedirect = {out.path(), {}};
        RefertoEditor = [](const QString&, const QString& text) {
            return text + "\nContrôle dans six mois.";
        };
    }
    void TearDown() override {
        PrintRedirect = {};
        RefertoEditor = nullptr;
        ZoneDb::TearDown();
        modeExpert = keepExpert;
        CurLg = keepLanguage;
    }
    void Wire(TfmAnalyse&) override { ConnectPrintToAnalysis(); }
    // The synthesis printed from the host's menu: its PDF file.
    QString PrintSynthesis() {
        EXPECT_TRUE(host->popPrintSynthDyn->isEnabled());
        host->popPrintSynthDyn->trigger();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(PrintRedirect.files.size(), 1u);
        if (PrintRedirect.files.empty()) return {};
        const QString pdf = PrintRedirect.files.back();
        PrintRedirect.files.clear();
        return pdf;
    }
    // The rows of a page picture crossed, over its left or right half, by a silver line at
    // least `length` pixels long (the split lines of the two-zone pictures).
    static std::vector<int> SilverRows(const QImage& page, bool rightHalf, int length) {
        std::vector<int> rows;
        const int x0 = rightHalf ? page.width() / 2 : 0, x1 = rightHalf ? page.width() : page.width() / 2;
        for (int y = 0; y < page.height(); ++y) {
            int run = 0, best = 0;
            for (int x = x0; x < x1; ++x) {
                const QColor c = page.pixelColor(x, y);
                const bool silver =
                    std::abs(c.red() - 192) <= 16 && c.red() == c.green() && c.green() == c.blue();
                run = silver ? run + 1 : 0;
                best = std::max(best, run);
            }
            if (best >= length) rows.push_back(y);
        }
        return rows;
    }
    QTemporaryDir out;
    bool keepExpert = false;
    int keepLanguage = 0;
};

// Page 4 follows the zone screens: the intersection texts of both feet, the split lines where
// the user left them, the screens rebuilt for the measurement loaded since.
TEST_F(SynthZones, ZonePageFollowsTheZoneScreens) {
    modeExpert = true;
    SaveDynamic(30, 26);
    Open();
    ShowZones(C_ANA_2);
    // Another measurement loaded while the zone screens stay built for the first one.
    const QVariant second = SaveDynamic(36, 32);
    Open();
    host->pcAnalyse->setCurrentWidget(host->TS_Detail);
    QApplication::processEvents();
    ASSERT_NE(zone->Zone2->CurID, second.toString());
    ASSERT_TRUE(host->pcAnalyse->isTabVisible(5));

    const QString pdf = PrintSynthesis();
    EXPECT_EQ(pdftest::Pages(pdf), 5);
    TfmAnaZone2& two = *zone->Zone2;
    EXPECT_EQ(two.CurID, second.toString());
    EXPECT_EQ(two.View.feet[0].zone.fore.size(), 37u); // built for the second measurement
    // The ten-zone screen keeps its key (a print build), but its results are the second's.
    EXPECT_EQ(zone->Zone10->View.results.measurement, second.toString());
    EXPECT_TRUE(zone->Zone10->initialized);
    const QString text = pdftest::Text(pdf);
    for (const QString& wanted :
         {QStringLiteral("Analyse 2 zones"), QStringLiteral("Analyse 10 zones"), two.lTimeInterSec[0]->text(),
          two.lTimeInterSec[1]->text(), QStringLiteral("Contrôle dans six mois."), QStringLiteral("MARTIN")})
        EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString();
    EXPECT_TRUE(two.View.feet[0].interText.startsWith(QStringLiteral("Intersection à ")));
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s*/\\s*5").arg(n)))) << n;
    // The text on page 5 (after the zone titles), the zone titles on page 4 only.
    const qsizetype zones10 = text.indexOf(QStringLiteral("Analyse 10 zones"));
    EXPECT_GT(text.lastIndexOf(QStringLiteral("Contrôle dans six mois.")), zones10);
    EXPECT_EQ(text.count(QStringLiteral("Analyse 2 zones")), 1);

    // Split lines moved on the screen: a third and two thirds down the pictures.
    const int h = two.img[0]->height();
    two.SetDivision(tfLeft, h / 3);
    two.SetDivision(tfRight, 2 * h / 3);
    const QString moved = PrintSynthesis();
    const QImage page4 = pdftest::Render(moved, 4, 96, out.path());
    EXPECT_TRUE(page4.save(pdftest::GoldenFolder() + "/report_dynamic_synthesis_zones_4.png"));
    EXPECT_TRUE(pdftest::Render(moved, 5, 60, out.path())
                    .save(pdftest::GoldenFolder() + "/report_dynamic_synthesis_zones_5.png"));
    const std::vector<int> left = SilverRows(page4, false, 120), right = SilverRows(page4, true, 120);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    // Pictures 150 units high at 96 dpi: the lines a third of the picture apart.
    const double expected = (double(2 * h / 3) - h / 3) / h * 150;
    EXPECT_NEAR(right.front() - left.front(), expected, 3);
}

// Without the zone page (not the expert mode) the synthesis keeps its three pages.
TEST_F(SynthZones, WithoutTheZonePageThreePages) {
    modeExpert = false;
    SaveDynamic(24, 24);
    Open();
    ASSERT_FALSE(host->pcAnalyse->isTabVisible(5));
    const QString pdf = PrintSynthesis();
    EXPECT_EQ(pdftest::Pages(pdf), 3);
    const QString text = pdftest::Text(pdf);
    EXPECT_FALSE(text.contains(QStringLiteral("Analyse 2 zones")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("3\\s*/\\s*3"))));
    EXPECT_TRUE(zone->Zone2->CurID.isEmpty()); // no zone screen built for it
}

// The builder alone: the zone pages exist exactly with the zone values, the split line at
// the given fraction of its picture, the intersection row hidden with its chart.
TEST_F(SynthZones, BuilderPlacesTheZoneItems) {
    TDynReportView v;
    v.render = [](TFoot, int, TDrawModes, bool, QSize size) {
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    };
    EXPECT_EQ(BuildSynthDyn(v, {}, {}, 0, QStringLiteral("x")).PageCount(), 3);
    TSynthZones z;
    z.feet[0].division = 0.25;
    z.feet[0].interText = QStringLiteral("Intersection à 120 ms");
    z.feet[1].division = 1.7; // beyond the picture: on its bottom edge
    z.feet[1].interVisible = false;
    v.zones = z;
    const TReport r = BuildSynthDyn(v, {}, {}, 0, QStringLiteral("Texte libre"));
    EXPECT_EQ(r.PageCount(), 5);
    const QRectF picL = r.Item(QStringLiteral("ppSynth2zoneImL")).rect,
                 picR = r.Item(QStringLiteral("ppSynth2zoneImR")).rect;
    EXPECT_DOUBLE_EQ(r.Item(QStringLiteral("ppSynthLineL")).rect.top(), picL.top() + picL.height() / 4);
    EXPECT_DOUBLE_EQ(r.Item(QStringLiteral("ppSynthLineR")).rect.top(), picR.bottom());
    EXPECT_EQ(r.Item(QStringLiteral("ppSynthTimeInterL")).text, QStringLiteral("Intersection à 120 ms"));
    EXPECT_FALSE(r.Item(QStringLiteral("ppSynthInterSecR")).visible);
    EXPECT_FALSE(r.Item(QStringLiteral("ppSynthTimeInterR")).visible);
    EXPECT_EQ(r.Item(QStringLiteral("ppSynthMemo")).text, QStringLiteral("Texte libre"));
    EXPECT_EQ(r.Item(QStringLiteral("ppSynthMemoTP")).text, QStringLiteral("Texte libre"));
}

// The two-zone footprints keep their proportions on the page (the screen's feet are narrower
// than their square boxes): a round mark of the footprint prints round, its texts unstretched.
TEST_F(SynthZones, TwoZoneFootprintsPrintUndistorted) {
    TDynReportView v;
    v.render = [](TFoot, int, TDrawModes, bool, QSize size) {
        // As the screen renders: its own tall proportions fitted into the size asked.
        const QSize at = QSize(2, 5).scaled(size, Qt::KeepAspectRatio).expandedTo({1, 1});
        QImage i(at, QImage::Format_RGB32);
        i.fill(Qt::white);
        QPainter p(&i);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(QRect(0, 0, at.width(), at.width()));
        return i;
    };
    v.zones = TSynthZones{};
    const TReport r = BuildSynthDyn(v, {}, {}, 0, QString());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("synthesis.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        RenderReport(r, writer);
    }
    const QImage page = pdftest::Render(pdf, 4, 96, dir.path());
    ASSERT_FALSE(page.isNull());
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width() / 2; ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, 0) << "the left footprint is printed";
    const int w = right - left + 1, h = bottom - top + 1;
    EXPECT_NEAR(double(w) / h, 1.0, 0.1) << w << " x " << h;
}

} // namespace

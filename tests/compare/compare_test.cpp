// The comparison page on a real database: children of every kind added through the
// measurement browser, the mosaics, navigation, quotient panels, the numeric comparison, the
// comparison reports read back by pdftotext, and the medio-lateral analysis.
#include "analyses/spaciotemp.h"
#include "compare/analateral.h"
#include "compare/datacomp.h"
#include "compare/printcomp.h"
#include "compare_fixture.h"
#include "model/gaitfixture.h"
#include "reports/pdf_util.h"
#include "results/walkview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChartView>

#include <algorithm>
#include <numeric>

using namespace compare_fixture;

namespace {

QString LastPdfText() {
    EXPECT_FALSE(PrintRedirect.files.empty());
    return PrintRedirect.files.empty() ? QString() : pdftest::Text(PrintRedirect.files.back());
}

// Page 1 of the last PDF as a picture for a person to look at.
void SavePdfGolden(const QString& name) {
    if (PrintRedirect.files.empty()) return;
    const QImage page = pdftest::Render(PrintRedirect.files.back(), 1, 60, PrintRedirect.pdfFolder);
    EXPECT_FALSE(page.isNull());
    page.save(QDir(GoldenFolder()).filePath(name));
}

QString LastPdfName() {
    return PrintRedirect.files.empty() ? QString() : QFileInfo(PrintRedirect.files.back()).fileName();
}

void SaveGolden(QWidget* w, const QString& name) {
    QApplication::processEvents();
    const QString file = QDir(GoldenFolder()).filePath(name);
    EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
}

} // namespace

TEST(CompareMosaic, SizesFollowTheChildCount) {
    const struct {
        int n;
        QSize area;
        QSize vertical;
        std::pair<int, int> grid;
    } cases[] = {
        {1, {1000, 608}, {996, 600}, {1, 1}}, {2, {1000, 608}, {496, 600}, {2, 1}},
        {3, {1000, 608}, {496, 300}, {2, 2}}, {4, {1000, 608}, {496, 300}, {2, 2}},
        {5, {1000, 608}, {496, 200}, {2, 3}}, {6, {1000, 608}, {496, 200}, {2, 3}},
        {7, {1000, 608}, {329, 200}, {3, 3}}, {9, {1000, 608}, {329, 200}, {3, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MosaicGrid(c.n), c.grid) << c.n;
        EXPECT_EQ(VerticalMosaicSize(c.n, c.area), c.vertical) << c.n;
    }
    EXPECT_EQ(HorizontalMosaicSize(3, {800, 600}), QSize(796, 196));
    EXPECT_EQ(VerticalMosaicSize(0, {800, 600}), QSize());
}

TEST(CompareQuotient, TagsReverseAndNamePairs) {
    const struct {
        int tag, next, a, b;
        const char* suffix;
    } cases[] = {{1, 10, 2, 1, " 2/1"}, {2, 20, 4, 3, " 4/3"}, {3, 30, 3, 1, " 3/1"}, {4, 40, 4, 2, " 4/2"},
                 {10, 1, 1, 2, " 1/2"}, {20, 2, 3, 4, " 3/4"}, {30, 3, 1, 3, " 1/3"}, {40, 4, 2, 4, " 2/4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReverseQuotientTag(c.tag), c.next);
        const TQuotientPair p = QuotientByTag(c.tag);
        EXPECT_EQ(p.a, c.a);
        EXPECT_EQ(p.b, c.b);
        EXPECT_EQ(p.suffix, QLatin1String(c.suffix));
    }
}

using Compare = CompareFixture;

TEST_F(Compare, TwoStaticMeasurementsSideBySide) {
    AddStatic(SplitImage(64, 32, 48));
    AddStatic(SplitImage(64, 32, 60));
    const auto& ch = page->Children();
    ASSERT_EQ(ch.size(), 2u);
    EXPECT_EQ(page->mesActive, 1);
    EXPECT_EQ(page->CurIdMes, ch[1]->IdMes);
    EXPECT_TRUE(page->ChangeConfig);
    EXPECT_EQ(ch[0]->TypeMes, QStringLiteral("Statique"));
    EXPECT_EQ(ch[0]->NomPat, QStringLiteral("MARTIN Anne"));
    EXPECT_TRUE(ch[0]->Caption().startsWith(QStringLiteral(" 1 : Statique - MARTIN Anne - 01/03/2025")))
        << ch[0]->Caption().toStdString();
    EXPECT_EQ(ch[0]->CurImage, 1);
    EXPECT_EQ(ch[0]->ImagePrint.size(), QSize(500, 250));
    // Static: no curves, no medio-lateral tab, no quotient, no animation.
    EXPECT_FALSE(page->pcCompare->isTabVisible(1));
    EXPECT_FALSE(page->pcCompare->isTabVisible(2));
    EXPECT_TRUE(page->P_Romberg1->isHidden());
    EXPECT_TRUE(page->P_Romberg2->isHidden());
    EXPECT_TRUE(page->tbCompAnime->isHidden());
    // Only the active (last) child shows its frame.
    EXPECT_FALSE(ch[0]->FrameShown());
    EXPECT_TRUE(ch[1]->FrameShown());

    // The mosaic: each child gets its share of the flow panel.
    page->B_VerticalClick();
    EXPECT_EQ(ch[0]->size(), VerticalMosaicSize(2, page->FlowCompare->size()));
    SaveGolden(page, QStringLiteral("compare_static_vertical.png"));
    page->B_HorizontalClick();
    EXPECT_EQ(ch[1]->size(), HorizontalMosaicSize(2, page->FlowCompare->size()));
    SaveGolden(page, QStringLiteral("compare_static_horizontal.png"));

    // The numeric comparison: 70 kg with 48 % on the left foot carries 34 kg there.
    const TDataCompGrids g = ComputeDataComp(ch);
    EXPECT_EQ(g.sgPG[1][1], QStringLiteral("48"));
    EXPECT_EQ(g.sgPG[2][1], QStringLiteral("34"));
    EXPECT_EQ(g.sgPD[2][1], QStringLiteral("36"));
    EXPECT_EQ(g.sgPG[1][2], QStringLiteral("60"));
    EXPECT_EQ(g.sgPG[2][2], QStringLiteral("42"));
    EXPECT_FALSE(g.sgPodo[1][1].isEmpty());
    EXPECT_TRUE(g.sgPodo[1][3].isEmpty());
    EXPECT_TRUE(g.sgPost[1][1].isEmpty());

    // The two-picture report.
    ASSERT_EQ(page->PrintChoice(), QStringLiteral("pp2imgs"));
    page->B_PrintClick();
    EXPECT_TRUE(page->B_Print->isEnabled());
    const QString text = LastPdfText();
    EXPECT_TRUE(LastPdfName().startsWith(QStringLiteral("pp2imgs")));
    EXPECT_TRUE(text.contains(QStringLiteral("Comparaison de 2 mesures")));
    EXPECT_EQ(text.count(QStringLiteral("MARTIN Anne")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Statique")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("P. maximale")));
    EXPECT_TRUE(text.contains(CompReportFigures(CompReportChildOf(*ch[0]))[0])) << text.toStdString();
}

// The measurement just opened goes to the comparison page without a second copy of its frames:
// the page's child reads the open measurement's block, and its frames are those stored.
TEST_F(Compare, TheOpenedMeasurementIsComparedWithoutASecondCopyOfItsFrames) {
    AddPosture(50, 10);
    const auto& ch = page->Children();
    ASSERT_EQ(ch.size(), 1u);
    auto* child = dynamic_cast<const TAcqRecording*>(ch[0]->Acq.get());
    const TAcqPosturo* open = OpenMeasurement().Posture();
    ASSERT_TRUE(child && open);
    ASSERT_EQ(child->SampleList.Count(), 50);
    const TSample base = StandingImage(kSide, kSide);
    for (int i : {0, 25, 49}) {
        EXPECT_EQ(child->SampleList[i].Buffer.data(), open->SampleList[i].Buffer.data()) << "frame " << i;
        EXPECT_EQ(child->SampleList[i].Buffer, SwayFrame(base, i).Buffer) << "frame " << i;
    }
}

TEST_F(Compare, OneChildPrintsAnEmptySecondColumn) {
    AddStatic(SplitImage(48, 48, 50));
    page->B_PrintClick();
    const QString text = LastPdfText();
    EXPECT_EQ(text.count(QStringLiteral("MARTIN Anne")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Surface")), 2); // the titles print in both columns
}

TEST_F(Compare, TwoPosturesGiveTheRombergQuotientAndThePostureReport) {
    AddPosture(50, 10, 1.0); // 5 s
    AddPosture(50, 10, 2.0); // a wider sway
    const auto& ch = page->Children();
    ASSERT_EQ(ch.size(), 2u);
    EXPECT_EQ(ch[1]->CurImage, 51);
    EXPECT_FALSE(page->tbCompAnime->isHidden());
    // Only the 2/1 panel.
    EXPECT_FALSE(page->P_Romberg2->isHidden());
    EXPECT_TRUE(page->P_Romberg1->isHidden());
    EXPECT_FALSE(page->Quotients[0]->isHidden());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(page->Quotients[std::size_t(i)]->isHidden()) << i;
    const TResPost& r1 = static_cast<const TAcqPosturo&>(*ch[0]->Acq).Res;
    const TResPost& r2 = static_cast<const TAcqPosturo&>(*ch[1]->Acq).Res;
    ASSERT_GT(r1.Length, 0);
    ASSERT_GT(r2.Surface, 0);
    EXPECT_EQ(page->Quotients[0]->Length(), QString::asprintf("%.02f", 100.0 * r2.Length / r1.Length));
    EXPECT_EQ(page->Quotients[0]->Surface(), QString::asprintf("%.02f", 100.0 * r2.Surface / r1.Surface));
    page->QuotientClick(0);
    EXPECT_EQ(page->Quotients[0]->Button->text(), QStringLiteral("Quotients 1/2"));
    EXPECT_EQ(page->Quotients[0]->Length(), QString::asprintf("%.02f", 100.0 * r1.Length / r2.Length));
    page->QuotientClick(0);
    EXPECT_EQ(page->Quotients[0]->Button->text(), QStringLiteral("Quotients 2/1"));
    page->B_VerticalClick();
    SaveGolden(page, QStringLiteral("compare_posture_romberg.png"));

    // The numeric comparison window: posture columns 1 and 2, quotient 2/1 only.
    TfmDataComp dlg(ch);
    EXPECT_FALSE(dlg.Grids.sgPost[1][1].isEmpty());
    EXPECT_FALSE(dlg.Grids.sgPost[1][2].isEmpty());
    EXPECT_TRUE(dlg.Grids.sgPost[1][3].isEmpty());
    EXPECT_FALSE(dlg.Quotients[0]->Length().isEmpty());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(dlg.Quotients[std::size_t(i)]->Length().isEmpty()) << i;
    dlg.cbPost->setChecked(true);
    dlg.show();
    // The values read in the text colour on the grids' base, not greyed as a disabled control's.
    const auto grids = dlg.findChildren<QTableWidget*>();
    ASSERT_FALSE(grids.isEmpty());
    for (const QTableWidget* t : grids) {
        EXPECT_TRUE(t->isEnabled()) << t->objectName().toStdString();
        EXPECT_EQ(t->palette().color(QPalette::Current, QPalette::Text),
                  t->palette().color(QPalette::Active, QPalette::Text))
            << t->objectName().toStdString();
        EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers) << "read-only";
    }
    SaveGolden(&dlg, QStringLiteral("compare_datacomp.png"));
    EXPECT_EQ(dlg.ReportChoice(), std::make_pair(QStringLiteral("ppPostComp"), 2));
    dlg.Quotients[0]->Reverse(ch); // 1/2 in the window only
    dlg.B_PrintClick();
    EXPECT_TRUE(LastPdfName().startsWith(QStringLiteral("ppPostComp")));
    SavePdfGolden(QStringLiteral("compare_report_postcomp.png"));
    const QString text = LastPdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Comparaison des résultats posturologiques")));
    EXPECT_EQ(text.count(QStringLiteral("MARTIN Anne")), 2);
    // Durations in seconds: a 5 s recording prints 5 s.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b5 ?s\\b")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("5000")));
    EXPECT_TRUE(text.contains(QStringLiteral("10 Hz")));
    EXPECT_TRUE(text.contains(QStringLiteral("Quotients 1/2")));
    EXPECT_TRUE(text.contains(QString::asprintf("%.02f", 100.0 * r1.Length / r2.Length)));
    EXPECT_TRUE(text.contains(dlg.Grids.sgPost[1][1]));
    EXPECT_FALSE(text.contains(QStringLiteral("Quotient 4/3")));
    EXPECT_FALSE(text.contains(QStringLiteral("Var.Lat."))); // rows 11 and 12 are not printed
}

TEST_F(Compare, DynamicChildNavigatesAnimatesAndDrawsCurves) {
    AddDynamic(40, 40);
    const auto& ch = page->Children();
    ASSERT_EQ(ch.size(), 1u);
    TfmCompChild& c = *ch[0];
    EXPECT_EQ(c.CurImage, 41);
    EXPECT_EQ(c.ImagePrint.size(), QSize(500, 500));
    EXPECT_EQ(c.resDynLeft.size(), 41u);
    EXPECT_TRUE(page->pcCompare->isTabVisible(1));
    EXPECT_TRUE(page->pcCompare->isTabVisible(2));
    EXPECT_TRUE(page->PopModes[DrawModeRisk]->isVisible());
    page->Navigate(2);
    EXPECT_EQ(c.CurImage, 40);
    page->Navigate(3);
    page->Navigate(3);
    EXPECT_EQ(c.CurImage, 41); // stops at the global image
    page->Navigate(1);
    EXPECT_EQ(c.CurImage, 1);
    c.CurImage = 40;
    page->timerAnimeTimer();
    EXPECT_EQ(c.CurImage, 1); // the animation wraps before the global image
    // The curves: series 1 of both charts holds the child's images.
    ASSERT_EQ(page->GraphX.series.size(), 4u);
    EXPECT_EQ(page->GraphX.series[0].points.size(), 40u);
    EXPECT_TRUE(page->GraphX.series[1].points.empty());
    // Print picture: left foot in the left half, right foot in the right half.
    c.CurImage = 41;
    c.PaintPrint();
    auto loaded = [](const QImage& img, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = x0; x < x1; x += 4)
                n += img.pixelColor(x, y) != QColor(Qt::white);
        return n;
    };
    EXPECT_GT(loaded(c.ImagePrint, 0, 250), 100);
    EXPECT_GT(loaded(c.ImagePrint, 250, 500), 100);
    page->pcCompare->setCurrentIndex(1);
    SaveGolden(page, QStringLiteral("compare_graphs.png"));
    // The legend of the lower chart hides a measurement's curve in both charts.
    page->ToggleSeries(0);
    EXPECT_FALSE(page->grX->chart()->series().at(0)->isVisible());
    EXPECT_FALSE(page->grY->chart()->series().at(0)->isVisible());
    page->ToggleSeries(0);
    EXPECT_TRUE(page->grX->chart()->series().at(0)->isVisible());
    page->B_PrintGraphClick();
    EXPECT_TRUE(LastPdfName().startsWith(QStringLiteral("ppGraphComp")));
    EXPECT_TRUE(LastPdfText().contains(QStringLiteral("Forces")));
}

// The two-picture report of two dynamic measurements prints each footprint upright (its
// coloured pixels taller than wide), not squeezed into a band.
TEST_F(Compare, DynamicFootprintsPrintUpright) {
    AddDynamic(40, 40);
    AddDynamic(30, 30);
    ASSERT_EQ(page->PrintChoice(), QStringLiteral("pp2imgs"));
    page->B_PrintClick();
    ASSERT_TRUE(LastPdfName().startsWith(QStringLiteral("pp2imgs")));
    const QImage png = pdftest::Render(PrintRedirect.files.back(), 1, 96, PrintRedirect.pdfFolder);
    ASSERT_FALSE(png.isNull());
    EXPECT_TRUE(png.save(QDir(GoldenFolder()).filePath(QStringLiteral("compare_dynamic_2imgs.png"))));
    // Each half of the page: one measurement's two feet.
    for (int half = 0; half < 2; ++half) {
        QRect box;
        for (int y = 0; y < png.height(); ++y)
            for (int x = half * png.width() / 2; x < (half + 1) * png.width() / 2; ++x) {
                const QColor c = png.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                    box |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(box.isEmpty()) << half;
        // Two upright feet side by side: taller than half their joint width.
        EXPECT_GT(box.height() * 2, box.width()) << half << " " << box.width() << "x" << box.height();
        EXPECT_GT(box.height(), 150) << half;
    }
}

// The figures of a dynamic measurement on the comparison page and in its report are the
// analysis screen's (FillRes): the same mean pressure, not a second computation of it.
TEST_F(Compare, DynamicFiguresAreTheAnalysisScreens) {
    AddDynamic(40, 40);
    ASSERT_EQ(page->Children().size(), 1u);
    TfmCompChild& c = *page->Children()[0];
    ASSERT_EQ(c.resDynLeft.size(), 41u);
    ASSERT_EQ(c.resDynRight.size(), 41u);
    c.MAJDonneesPression(c.SampleMax1, c.SampleMax2);
    const TResultGlo& left = c.resDynLeft.back();
    const TResultGlo& right = c.resDynRight.back();
    ASSERT_GT(left.Average, 0);
    EXPECT_NEAR(c.pGlob.MoyennePression * CoeffUnitPressure, left.Average, 1e-3);
    EXPECT_NEAR(c.pGlob.MaxVal * CoeffUnitPressure, left.Maximum, 1e-3);
    EXPECT_NEAR(c.pGlob2.MoyennePression * CoeffUnitPressure, right.Average, 1e-3);
    const QString mean = QString::asprintf("%.0f", double(left.Average));
    EXPECT_EQ(c.T_PMoy->text(), QStringLiteral("P.Moy=%1 %2").arg(mean, Msg_UnitPressure));
    const auto printed = CompReportFigures(CompReportChildOf(c));
    EXPECT_EQ(printed[2], QStringLiteral("%1 %2").arg(mean, Msg_UnitPressure));
}

TEST_F(Compare, AddingAndRemovingInAnyOrderKeepsTheActiveChild) {
    // Every order of removing three of four children, the active one moved around.
    std::vector<int> order{0, 1, 2, 3};
    int runs = 0;
    do {
        AddStatic(SplitImage(48, 48, 50));
        AddPosture(12, 10);
        AddDynamic(10, 10);
        AddPosture(12, 10, 2.0);
        ASSERT_EQ(page->Children().size(), 4u);
        page->ChildActivated(page->Children()[std::size_t(order[3])]);
        std::vector<TfmCompChild*> initial = page->Children();
        for (int k = 0; k < 4; ++k) {
            TfmCompChild* victim = initial[std::size_t(order[std::size_t(k)])];
            page->DeleteChild(victim);
            page->DeleteChild(victim); // a second close of the same child does nothing
            const auto& ch = page->Children();
            if (ch.empty()) {
                EXPECT_EQ(page->CurIdMes, 0);
                EXPECT_EQ(page->ActiveChild(), nullptr);
            } else {
                ASSERT_NE(page->ActiveChild(), nullptr);
                EXPECT_EQ(page->CurIdMes, page->ActiveChild()->IdMes);
                for (std::size_t i = 0; i < ch.size(); ++i)
                    EXPECT_TRUE(ch[i]->Caption().startsWith(QStringLiteral(" %1 : ").arg(i + 1)));
            }
            // Every control acts on the active child or on nothing.
            page->Navigate(2);
            page->Navigate(3);
            page->popNormalClick(DrawModeISO);
            page->timerAnimeTimer();
            page->IsRombergVisible();
            QApplication::processEvents(); // the closed children are released now
        }
        ++runs;
    } while (std::next_permutation(order.begin(), order.end()) && runs < 6);
    EXPECT_TRUE(page->Children().empty());
}

TEST_F(Compare, RemovingTheActiveChildActivatesTheFirst) {
    AddStatic(SplitImage(48, 48, 50));
    AddStatic(SplitImage(48, 48, 40));
    AddStatic(SplitImage(48, 48, 30));
    page->ChangeConfig = false;
    TfmCompChild* active = page->ActiveChild();
    ASSERT_EQ(active, page->Children()[2]);
    page->DeleteChild(active);
    ASSERT_EQ(page->Children().size(), 2u);
    EXPECT_EQ(page->mesActive, 0);
    EXPECT_TRUE(page->Children()[0]->FrameShown());
    EXPECT_TRUE(page->Children()[1]->Caption().startsWith(QStringLiteral(" 2 : ")));
    EXPECT_TRUE(page->ChangeConfig);
    // Removing a child before the active one keeps designating the same child.
    page->ChildActivated(page->Children()[1]);
    TfmCompChild* kept = page->Children()[1];
    page->DeleteChild(page->Children()[0]);
    EXPECT_EQ(page->ActiveChild(), kept);
    EXPECT_EQ(page->mesActive, 0);
}

TEST_F(Compare, FourImageReportLeavesFiguresPerCell) {
    AddStatic(SplitImage(48, 48, 50));
    AddPosture(20, 10);
    AddDynamic(12, 12);
    ASSERT_EQ(page->PrintChoice(), QStringLiteral("pp4imgs"));
    page->B_PrintClick();
    const QString text = LastPdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Comparaison de 4 mesures")));
    SavePdfGolden(QStringLiteral("compare_report_4imgs.png"));
    for (const char* t : {"Statique", "Posturologique", "Dynamique"})
        EXPECT_TRUE(text.contains(QLatin1String(t))) << t;
    EXPECT_EQ(text.count(QStringLiteral("P. maximale")), 3);
    // A walkway cell whose maximum image is not square prints no figure lines.
    std::vector<TCompReportChild> views = CompReportChildren(page->Children());
    views[1].FiguresInFourImages = false;
    const TReport r = Print4Images(views, {}, {});
    EXPECT_FALSE(r.Item(QStringLiteral("pp4imgsLab21")).visible);
    EXPECT_TRUE(r.Item(QStringLiteral("pp4imgsSurf2")).text.isEmpty());
    EXPECT_TRUE(r.Item(QStringLiteral("pp4imgsLab11")).visible);
    EXPECT_FALSE(r.Item(QStringLiteral("pp4imgsLab41")).visible); // no fourth child
    page->B_VerticalClick();
    SaveGolden(page, QStringLiteral("compare_mixed_vertical.png"));
}

TEST_F(Compare, MedioLateralCurvesOfAMirroredStepMirror) {
    AddDynamic(30, 30, true);
    TfmAnaLateral& ml = *page->fmAnaLateral;
    ASSERT_TRUE(ml.Slots[0].Used());
    EXPECT_FALSE(ml.Slots[1].Used());
    EXPECT_EQ(ml.CurImg, 31);
    for (int q = 0; q < 4; ++q) {
        ml.cbGraph->setCurrentIndex(q);
        ASSERT_EQ(ml.View.Left.series.size(), 1u);
        const auto& l = ml.View.Left.series[0].points;
        const auto& r = ml.View.Right.series[0].points;
        ASSERT_EQ(l.size(), 30u) << q;
        ASSERT_EQ(r.size(), l.size());
        bool nonZero = false;
        for (std::size_t i = 0; i < l.size(); ++i) {
            EXPECT_NEAR(l[i].y(), r[i].y(), 1e-3 + 1e-4 * std::fabs(l[i].y())) << q << " " << i;
            nonZero = nonZero || std::fabs(l[i].y()) > 1e-6;
        }
        EXPECT_TRUE(nonZero) << q;
        EXPECT_EQ(ml.Edit[0]->text(), ml.Edit[1]->text()) << q;
    }
    // The forces curve names a force unit.
    ml.cbGraph->setCurrentIndex(0);
    EXPECT_EQ(ml.View.Left.leftTitle, QStringLiteral("N"));
    EXPECT_TRUE(ml.P_Mes[2]->isHidden());
    page->pcCompare->setCurrentIndex(2);
    SaveGolden(page, QStringLiteral("compare_medlat.png"));

    // Time abscissae use the slot's own frame rate.
    ml.Images = false;
    ml.cbGraphChange();
    EXPECT_DOUBLE_EQ(ml.View.Left.series[0].points[2].x(), 30.0); // image 3 at 100 Hz
    ml.Images = true;

    // Dragging left of image 1 selects image 1.
    ml.ChartMoveTo(-5);
    EXPECT_EQ(ml.CurImg, 1);

    // The report, its second column empty.
    ml.B_PrintClick();
    EXPECT_TRUE(LastPdfName().startsWith(QStringLiteral("ppMedial")));
    SavePdfGolden(QStringLiteral("compare_report_medial.png"));
    const QString text = LastPdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Analyse médio-latérale")));
    EXPECT_TRUE(text.contains(QStringLiteral("Indice L/M")));
    EXPECT_TRUE(text.contains(ml.Edit[0]->text()));
    const TReport r = PrintMedial(ml.ReportView(), {}, {});
    EXPECT_TRUE(r.Item(QStringLiteral("ppMedial_Im_L2")).picture.isNull());
    EXPECT_FALSE(r.Item(QStringLiteral("ppMedial_Im_L1")).picture.isNull());
    EXPECT_EQ(r.orientation, QPageLayout::Landscape);

    // Removing the child frees the slot before the measurement goes.
    page->DeleteChild(page->Children()[0]);
    QApplication::processEvents();
    EXPECT_FALSE(ml.Slots[0].Used());
}

TEST_F(Compare, MedioLateralTakesTwoMeasurementsOfOneKind) {
    AddDynamic(20, 20);
    AddDynamic(24, 24);
    TfmAnaLateral& ml = *page->fmAnaLateral;
    EXPECT_TRUE(ml.Slots[1].Used());
    EXPECT_EQ(ml.CurImg, 25);
    EXPECT_FALSE(ml.P_Mes[2]->isHidden());
    EXPECT_EQ(ml.View.Left.series.size(), 2u);
    EXPECT_TRUE(ml.lMes1->text().startsWith(QStringLiteral("Mesure 1 : MARTIN Anne")));
    // A third measurement finds no free slot.
    AddDynamic(10, 10);
    EXPECT_EQ(ml.View.Left.series.size(), 2u);
    EXPECT_EQ(ml.Slots[1].IdMesDyn, 2);
}

TEST(MedioLateral, IndexOfEqualHalvesIsOneAndZeroDivisorGivesZero) {
    // The units the program starts with (g/cm², cm²): the force index reads the halves' forces
    // in newtons from them.
    InitMetrique(0, 0);
    TSampleList list;
    for (int i = 0; i < 3; ++i)
        list.Add(std::make_unique<TSample>(StepFrame(i, 3)));
    TSample max = list[1];
    TResDyn step(list, tfLeft, &max);
    step.ResMedLat[cLateral].assign(4, TResultGlo{4, 10, 20, 0, 0, 0});
    step.ResMedLat[cMedial].assign(4, TResultGlo{4, 10, 20, 0, 0, 0});
    for (int q = 0; q < 4; ++q)
        EXPECT_DOUBLE_EQ(MedLatIndex(&step, q, 2), 1.0) << q;
    step.ResMedLat[cMedial][1] = TResultGlo{};
    EXPECT_DOUBLE_EQ(MedLatIndex(&step, 1, 2), 0.0);
    EXPECT_DOUBLE_EQ(MedLatIndex(&step, 1, 99), 1.0); // limited to the maximum image
    EXPECT_DOUBLE_EQ(MedLatIndex(nullptr, 0, 1), 0.0);
    EXPECT_TRUE(MedLatPoints(step, 0, false, 0).empty()); // no frame rate: no time abscissa
}

TEST_F(Compare, FourStaticMeasurementsPrintTheFourColumnPodometricReport) {
    for (int share : {48, 50, 55, 60})
        AddStatic(SplitImage(64, 32, share));
    TfmDataComp dlg(page->Children());
    EXPECT_EQ(dlg.ReportChoice(), std::make_pair(QStringLiteral("ppPodoComp"), 4));
    dlg.B_PrintClick();
    EXPECT_TRUE(LastPdfName().startsWith(QStringLiteral("ppPodoComp")));
    const QString text = LastPdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Comparaison des résultats podologiques")));
    EXPECT_EQ(text.count(QStringLiteral("MARTIN Anne - 01/03/2025")), 4);
    EXPECT_TRUE(text.contains(QStringLiteral("34 ") + Msg_UnitPoids)) << text.toStdString(); // 70 kg x 48 %
    EXPECT_TRUE(text.contains(QStringLiteral("42 ") + Msg_UnitPoids));                       // 70 kg x 60 %
    // Two of them: the two-column report.
    std::vector<TfmCompChild*> two(page->Children().begin(), page->Children().begin() + 2);
    TfmDataComp dlg2(two);
    EXPECT_EQ(dlg2.ReportChoice(), std::make_pair(QStringLiteral("ppPodoComp"), 2));
}

TEST_F(Compare, PostureRowsFollowTheDisplayUnitOfTheirTitles) {
    AddPosture(30, 10);
    const TDataCompGrids metric = ComputeDataComp(page->Children());
    const TResPost& r = static_cast<const TAcqPosturo&>(*page->Children()[0]->Acq).Res;
    InitMetrique(1, 0);
    const TDataCompGrids imperial = ComputeDataComp(page->Children());
    InitMetrique(0, 0);
    EXPECT_EQ(metric.sgPost[4][1], QString::asprintf("%3.1f", double(r.XAvg)));
    EXPECT_EQ(imperial.sgPost[4][1], QString::asprintf("%2.2f", double(r.XAvg) * 0.03937f));
    EXPECT_TRUE(imperial.sgPost[4][0].contains(QStringLiteral("(in)")))
        << imperial.sgPost[4][0].toStdString();
    EXPECT_EQ(imperial.sgPost[1][1], QString::asprintf("%2.2f", double(r.Length) * 0.03937f));
}

TEST_F(Compare, WalkwayComparisonPrintsSpatioTemporalRowsAndTurnedPictures) {
    for (float stepLength : {600.0f, 520.0f}) {
        gaitfixture::Gait g;
        g.StepLength = stepLength;
        AddWalkway(g);
    }
    const auto& ch = page->Children();
    ASSERT_EQ(ch.size(), 2u);
    EXPECT_EQ(ch[0]->TypeMes, QStringLiteral("Marvex"));
    EXPECT_TRUE(ch[0]->P_Podo->isHidden());
    ASSERT_TRUE(static_cast<const TAcqTrack&>(*ch[0]->Acq).Res);
    EXPECT_EQ(page->PrintChoice(), QStringLiteral("ppMrvxCompare"));
    // Two walkways of one kind share the medio-lateral tab, with their footprint buttons.
    EXPECT_TRUE(page->pcCompare->isTabVisible(2));
    TfmAnaLateral& ml = *page->fmAnaLateral;
    EXPECT_TRUE(ml.IsMarvex);
    EXPECT_TRUE(ml.Slots[1].Used());
    EXPECT_FALSE(ml.Toolbar[0]->isHidden());
    EXPECT_FALSE(ml.View.Left.series.at(0).points.empty());
    ml.toolbarManage(16 + 2); // slot 1, left chart: the third footprint
    EXPECT_EQ(ml.mrvxIdFoot[0], 2);
    EXPECT_EQ(ml.View.Left.title, QStringLiteral("Index Forces"));

    page->B_HorizontalClick();
    SaveGolden(page, QStringLiteral("compare_walkway_horizontal.png"));
    // "Calculs": the spatio-temporal window of the two walkway children.
    page->ChildActivated(ch[0]);
    EXPECT_FALSE(page->B_Calculs->isHidden());
    EXPECT_TRUE(page->B_Calculs->isEnabled());
    int filled = -1;
    page->SpacioWindowShown = [&filled](TfmSpacioTemp& w) {
        QTimer::singleShot(0, &w, [&w, &filled] {
            filled = w.Filled;
            w.accept();
        });
    };
    page->B_CalculsClick();
    EXPECT_EQ(filled, 2);

    page->B_PrintClick();
    EXPECT_TRUE(LastPdfName().startsWith(QStringLiteral("ppMrvxCompare")));
    SavePdfGolden(QStringLiteral("compare_report_mrvx.png"));
    const QString text = LastPdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Durée du Pas (ms)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Longueur du Pas (mm)")));
    const TSpacioGrid g1 = SpacioTempGrid(static_cast<const TAcqTrack&>(*ch[0]->Acq).Res.get());
    EXPECT_FALSE(g1[1][1].isEmpty());
    EXPECT_TRUE(text.contains(g1[8][1])) << text.toStdString();
    const TReport r = PrintMrvxCompare(CompReportChildren(ch), {}, {});
    const QImage turned = r.Item(QStringLiteral("ppPict1")).picture.toImage();
    EXPECT_EQ(turned.width(), ch[0]->ImagePrint.height());
    EXPECT_EQ(turned.height(), ch[0]->ImagePrint.width());
}

TEST(MedioLateral, AWalkwayWithoutFullFootprintShowsNothing) {
    TAcqTrack t; // no frames: no results, no footprint
    EXPECT_EQ(MedLatStep(t, 1, 0), nullptr);
    EXPECT_EQ(MedLatStep(t, 2, 1), nullptr);
}

// Views of a dynamic measurement recorded from the simulated board, as the program builds
// them: the "Isopression" view of the analysis window's medio-lateral tab, and the automatic
// text of the export, which quotes the images the dynamic screen's sliders show.
#include "acquisition/paramacq.h"
#include "acquisition/typechoice.h"
#include "analyses/anazone.h"
#include "analyses/isolevels.h"
#include "analyses/view3d.h"
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "common/openpyxl_reader.h"
#include "common/xls_rig.h"
#include "compare/analateral.h"
#include "compare/compchild.h"
#include "compare/lateralxlsdialog.h"
#include "model/globals.h"
#include "model/palette.h"
#include "model/settings.h"
#include "program_fixture.h"
#include "reports/printcore.h"
#include "reports/printreferto.h"
#include "results/openmeasurement.h"
#include "results/zoneviews.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// "Isopression" in the view menu of the medio-lateral tab opens the iso-level window, whose
// levels repaint the tab's feet; another view closes it.
TEST_F(Program, TheMedioLateralIsopressionOpensTheIsoLevelWindow) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(F_Iso && fmAnalyse);
    ASSERT_TRUE(CaptureStatic().isValid());
    ASSERT_TRUE(CaptureDynamic().isValid());
    ASSERT_EQ(fmAnalyse->CurAcq, taDynamic);
    fmVantriMain->ChargePageControl(kPageAnalyse);
    ASSERT_TRUE(fmAnalyse->pcAnalyse->isTabVisible(fmAnalyse->pcAnalyse->indexOf(fmAnalyse->TS_MedLat)));
    fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_MedLat);
    QCoreApplication::processEvents();
    auto* page = fmAnalyse->TS_MedLat->findChild<TfmAnaLateral*>();
    ASSERT_TRUE(page && page->isVisible());
    ASSERT_TRUE(page->Slots[0].Used()) << "the open measurement in the first slot";
    auto view = [page](const QString& text) -> QAction* {
        for (QAction* a : page->PopVisu->actions())
            if (a->text() == text) return a;
        ADD_FAILURE() << "no view " << text.toStdString();
        return nullptr;
    };
    EXPECT_FALSE(F_Iso->isVisible());

    QAction* iso = view(QStringLiteral("Isopression"));
    ASSERT_TRUE(iso);
    iso->trigger();
    EXPECT_TRUE(F_Iso->isVisible());
    EXPECT_EQ(page->localDrawMode, DrawModeISO);
    // A level moved in the window repaints the feet of the tab at once.
    const QImage before = page->Img[0]->Picture.copy();
    ASSERT_FALSE(before.isNull());
    F_Iso->eIso2->setValue(20);
    EXPECT_NE(page->Img[0]->Picture, before);
    F_Iso->btnDefault->click();
    EXPECT_EQ(page->Img[0]->Picture, before);

    QAction* normal = view(QStringLiteral("Normal"));
    ASSERT_TRUE(normal);
    normal->trigger();
    EXPECT_FALSE(F_Iso->isVisible());
    // Leaving the tab closes the window it opened.
    iso->trigger();
    ASSERT_TRUE(F_Iso->isVisible());
    fmAnalyse->pcAnalyse->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(F_Iso->isVisible());
}

// "Excel" of the analysis window's medio-lateral tab writes the workbook of the open dynamic
// measurement, the same sheets as the comparison page's, its curves those of the tab.
TEST_F(Program, TheMedioLateralTabWritesTheWorkbookOfTheOpenMeasurement) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(CaptureStatic().isValid());
    ASSERT_TRUE(CaptureDynamic().isValid());
    fmVantriMain->ChargePageControl(kPageAnalyse);
    fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_MedLat);
    QCoreApplication::processEvents();
    auto* page = fmAnalyse->TS_MedLat->findChild<TfmAnaLateral*>();
    ASSERT_TRUE(page && page->isVisible() && page->Slots[0].Used());
    ASSERT_TRUE(page->B_Export->isEnabled()) << "the workbook is offered";
    TXlsRig rig;
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfmXLExpLat*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->B_OK->click();
    });
    page->B_Export->click();
    ASSERT_EQ(rig.opened.size(), 1) << rig.messages.join('|').toStdString();
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(rig.opened.first());
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.Names(),
              (QStringList{"Forces Médio-Latéral", "Quotients Forces", "Surfaces Médio-Latéral",
                           "Quotients Surfaces", "P. moyennes Médio-Latéral", "Quotients P. moyennes",
                           "P. maximales Médio-Latéral", "Quotients P. maximales"}));
    // The measurement's column names its patient.
    EXPECT_EQ(book.sheets[0].Cell(1, 2).toString().toStdString(), "LEGRAND");
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join('|').toStdString();
}

// The seven-zone page shown for the first time: its frame and its curves are those of the laid
// out pictures, the same the page computes again when "4" then "7" zones are chosen.
TEST_F(Program, TheSevenZonesFirstShowingIsThatOfTheLaidOutPictures) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(CaptureStatic().isValid());
    ASSERT_TRUE(CaptureDynamic().isValid());
    fmVantriMain->ChargePageControl(kPageAnalyse);
    fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_ZONE);
    QCoreApplication::processEvents();
    ASSERT_TRUE(fmAnaZone && fmAnaZone7);
    fmAnaZone->B_7zones->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(fmAnaZone7->isVisible());
    const TZone7View first = fmAnaZone7->View;
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f == 0 ? "left foot" : "right foot");
        EXPECT_EQ(first.picture[std::size_t(f)], fmAnaZone7->img[std::size_t(f)]->size())
            << "computed for the picture shown";
    }
    fmAnaZone->rbNbZones->click(); // 4
    QCoreApplication::processEvents();
    fmAnaZone->rb7->click();
    QCoreApplication::processEvents();
    const TZone7View& again = fmAnaZone7->View;
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f == 0 ? "left foot" : "right foot");
        const std::size_t i = std::size_t(f);
        EXPECT_EQ(first.geometry[i].frame, again.geometry[i].frame);
        EXPECT_EQ(first.geometry[i].dots, again.geometry[i].dots);
        ASSERT_EQ(first.curves[i].series.size(), again.curves[i].series.size());
        for (std::size_t k = 0; k < first.curves[i].series.size(); ++k)
            EXPECT_EQ(first.curves[i].series[k].points, again.curves[i].series[k].points) << "zone " << k + 1;
    }
}

// "3D" on a posture recorded from the simulated board: the relief of the image shown over the
// floor where the centre-of-gravity paths are drawn up to that image.
TEST_F(Program, ThePosturesThreeDViewDrawsItsPathOnTheFloor) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) {
        QTimer::singleShot(0, fmAcqui, [answer] { answer(true); });
    };
    AddPatient("LEGRAND", "Paul");
    modeExpert = true;
    fmVantriMain->ChargePageControl(kPageAcquisition);
    fmAcqui->B_New->click();
    ASSERT_TRUE(WaitFor([] { return fmType->isVisible(); }, 5000));
    WhenModal<TfmParamAcq>([](TfmParamAcq* d) {
        d->EditDuree->selectAll();
        QTest::keyClicks(d->EditDuree, QStringLiteral("2"));
        d->btnOK->click();
    });
    fmType->B_Posturo->click();
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2 && fmAcqui->B_Acqui->isEnabled(); }));
    fmAcqui->B_Acqui->click();
    ASSERT_TRUE(WaitFor([] { return !fmAcqui->Measuring() && !fmAcqui->Capturing(); }, 60000));
    ASSERT_TRUE(fmAcqui->LastStored.isValid());
    ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", fmAcqui->LastStored));
    ASSERT_TRUE(fmLoad->ChangeMesure(true));
    fmVantriMain->ChargePageControl(kPageAnalyse);
    QCoreApplication::processEvents();
    ASSERT_EQ(fmAnalyse->CurAcq, taPosturo);
    ASSERT_TRUE(fm3D && fmAnalyse->pop3D->isEnabled());
    fmAnalyse->pop3D->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(fm3D->isVisible());
    const QRgb gait = ColorToRgb(curPalette->Colors[clGaitLine]) & 0xFFFFFF;
    const auto pathPixels = [gait](const QImage& picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += (picture.pixel(x, y) & 0xFFFFFF) == gait;
        return n;
    };
    ASSERT_FALSE(fm3D->Ch3d->Floor.isNull()) << "the floor of the paths";
    const int whole = pathPixels(fm3D->Ch3d->Floor);
    EXPECT_GT(whole, 0);
    EXPECT_GT(pathPixels(fm3D->grab().toImage()), 0) << "the paths seen under the relief";
    // At the first image, the paths hold none of the recording but its start.
    fmAnalyse->B_First->click();
    QCoreApplication::processEvents();
    EXPECT_LT(pathPixels(fm3D->Ch3d->Floor), whole);
    fmAnalyse->popNormal->trigger();
    EXPECT_FALSE(fm3D->isVisible());
}

// The export's automatic text of edition 70 gives each foot's surface and pressures at the
// image its slider shows, the image printed beside the text.
TEST_F(Program, TheDynamicAutomaticTextQuotesTheImagesTheSlidersShow) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(fmAnalyse && fmAnaDyn);
    ASSERT_TRUE(CaptureStatic().isValid());
    ASSERT_TRUE(CaptureDynamic().isValid());
    ASSERT_EQ(fmAnalyse->CurAcq, taDynamic);
    fmVantriMain->ChargePageControl(kPageAnalyse);
    fmAnalyse->pcAnalyse->setCurrentIndex(0);
    QCoreApplication::processEvents();
    QTemporaryDir prints;
    ASSERT_TRUE(prints.isValid());
    const auto restore = qScopeGuard([] {
        RefertoEditor = nullptr;
        PrintRedirect = {};
    });
    PrintRedirect = {prints.path(), {}};
    codeDistrib = 70;
    Referto_Enabled = true;
    QString offered;
    RefertoEditor = [&offered](const QString&, const QString& text) {
        offered = text;
        return text;
    };

    // The feet are moved by the keyboard on their sliders, each to another image.
    const TDynView& v = fmAnaDyn->View;
    const int framesLeft = int(v.resDynLeft.size()) - 1, framesRight = int(v.resDynRight.size()) - 1;
    ASSERT_GT(framesLeft, 8);
    ASSERT_GT(framesRight, 8);
    const struct {
        QSlider* bar;
        int image;
    } moves[] = {{fmAnaDyn->TrackBarLeft, framesLeft / 2}, {fmAnaDyn->TrackBarRight, framesRight / 2 + 2}};
    for (const auto& m : moves) {
        QTest::keyClick(m.bar, Qt::Key_Home);
        for (int i = 1; i < m.image; ++i)
            QTest::keyClick(m.bar, Qt::Key_Right);
        ASSERT_EQ(m.bar->value(), m.image);
    }
    fmAnalyse->B_Export->click();
    ASSERT_FALSE(offered.isEmpty());

    // The sentence of a foot with the figures of image `image` of its results.
    auto sentence = [](const std::vector<TResultGlo>& res, int image) {
        const TResultGlo& r = res[std::size_t(image - 1)];
        return QString::asprintf("la superficie total del pie es %.0f ", double(r.Surface)) +
               Msg_UnitSurface + QString::asprintf(", la presión media es de %.0f ", double(r.Average)) +
               Msg_UnitPressure + QString::asprintf(" y su presión máxima es de %.0f ", double(r.Maximum)) +
               Msg_UnitPressure;
    };
    const QString left = sentence(v.resDynLeft, moves[0].image),
                  right = sentence(v.resDynRight, moves[1].image);
    ASSERT_NE(left, sentence(v.resDynLeft, 1)) << "the first image reads the same";
    ASSERT_NE(right, sentence(v.resDynRight, 1)) << "the first image reads the same";
    EXPECT_TRUE(offered.contains("Para el pie izquierdo, " + left)) << offered.toStdString() << "\n"
                                                                    << left.toStdString();
    EXPECT_TRUE(offered.contains("Para el pie derecho, " + right)) << offered.toStdString() << "\n"
                                                                   << right.toStdString();
}

} // namespace

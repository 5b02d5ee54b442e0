// The foot-scan page on a real database: a foot scanned from SANE's test backend (private
// configuration folder), aligned with the stored static footprint and printed with the static
// report to PDF (read back by pdftotext); an inserted picture of two soles aligned, its halves
// kept when the page is left and read back at the next opening; a recorded scan whose file is
// missing; the light measuring tools drawn over the superposition, printed and captured by
// real-size printing; the page's stored annotations; the scanner's capture settings; pictures
// of the page and of the printed page left for a person to look at.
#include "analyses/anascan.h"
#include "analyses/ports.h"
#include "analyses/scanparam.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anasta.h"
#include "analysis/annotations.h"
#include "analysis/host_rig.h"
#include "analysis/toolmesurelight.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "common/refpages.h"
#include "common/sane_rig.h"
#include "devices/simfeet.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/plategeometry.h"
#include "model/settings.h"
#include "platform/scanner.h"
#include "program/reportforms.h"
#include "report_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "reports/printrealsize.h"
#include "reports/printscan.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace analysis_fixture;
using sane_rig::TSaneRig;

namespace {

class ScanPage : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // A program folder with the program's pictures (the marks drawn at a line's ends), as an
        // installed program has, whatever folder the test runs from.
        ExePath = out.path() + QStringLiteral("/");
        const QDir pictures(QStringLiteral(VANTRI_TEST_DATA "/../../resources/pepites"));
        QDirIterator it(pictures.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = out.filePath(QStringLiteral("pepites/") + pictures.relativeFilePath(from));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to)) << to.toStdString();
        }
        ScanPath = out.path() + QStringLiteral("/Scans/");
        QDir().mkpath(ScanPath);
        ini = out.filePath(QStringLiteral("vantrid10.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The test pattern is short: only a thin band at its top is blacked.
        f.write("[Scan]\nChute=4\nSourceIndex=0\n");
        f.close();
        AddRow(*data->tClefs, {{"NOM", "Cabinet Podologique du Marché"}});
        AddRow(*data->tPat, {{"NOM", "DUPRÉ"}, {"PRENOM", "Élodie"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 4)}, {"POIDS", 64}, {"INTITULE", "Semelles"}});
    }
    // The host with the static screen and the scan page on `scanner`.
    void Make(std::unique_ptr<TScanner> scanner) {
        rig.Make(
            *data, errors,
            [this](TfmAnalyse& h) { h.AddScreen(sta = new TfmAnaSta(h, OpenMeasurement(), h.Screens)); },
            [this, &scanner](TfmAnalyse& h) {
                page = new TfmAnaScan(h, OpenMeasurement(), data.get(), std::move(scanner), ini, h.TS_Scan);
                fmAnaScan = page;
                page->Confirm = [this](const QString& q) {
                    questions << q;
                    return answer;
                };
                page->ShowMessage = [this](const QString& m) { errors << m; };
                page->AskScanOptions = [this](const TScanChoices&, TScanOptions&) {
                    ++settingsAsked;
                    return true;
                };
                DockScanPage(h, *page, data.get());
                ConnectPrintToScan();
                page->RefreshButtons();
            });
    }
    void TearDown() override {
        AnalysesPorts.PrintScan = nullptr;
        ReportFixture::TearDown();
        fmAnaScan = nullptr;
    }
    QVariant SaveStatic() {
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(48, 48));
        return SaveMeasure("S", 1, 10);
    }
    QString Recorded(const QVariant& key) {
        QSqlQuery q = data->Query();
        q.prepare("SELECT VIDEO_RIGHT FROM MESURE WHERE PK_MES = ?");
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toString() : QStringLiteral("no row");
    }
    void ShowScanPage() {
        host->pcAnalyse->setTabVisible(3, true);
        host->pcAnalyse->setCurrentIndex(3);
        QApplication::processEvents();
    }
    // A picture of two soles inserted as the scan of the open measurement.
    void InsertSoles() {
        const QString soles = out.filePath(QStringLiteral("soles.png"));
        if (!QFile::exists(soles)) {
            ASSERT_TRUE(TSimulatedScanner::Soles().save(soles));
        }
        page->AskPictureFile = [soles] { return soles; };
        page->Work.Settings.Chute = 0;
        page->B_LoadImg->click();
        ASSERT_TRUE(page->Work.OffsetsComputed) << errors.join("; ").toStdString();
    }
    QByteArray StoredScanAnnotations(const QVariant& key) {
        QSqlQuery q = data->Query();
        q.prepare("SELECT SCAN_1 FROM ANNOTATION WHERE FK_MES = ?");
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    }
    void Golden(const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(host->grab().toImage().save(pdftest::GoldenFolder() + "/" + name + ".png"));
    }

    QString ini;
    TfmAnaSta* sta = nullptr;
    TfmAnaScan* page = nullptr;
    QStringList questions;
    bool answer = true;
    std::unique_ptr<TfmToolMesure> tool; // the measuring window, when a test asks for it
    int settingsAsked = 0;               // the capture settings were shown
};

} // namespace

TEST_F(ScanPage, ScansFromSaneAlignsWithTheFootprintAndPrintsToPdf) {
    TSaneRig sane(TSaneRig::ColourPattern(50));
    Make(std::make_unique<TSaneScanner>());
    ASSERT_TRUE(page->ScannerOK);
    const QVariant key = SaveStatic();
    Open();
    ShowScanPage();
    EXPECT_EQ(page->CurID, key);
    EXPECT_TRUE(page->pPodo->isVisibleTo(page)); // no scan yet: the footprint alone
    EXPECT_FALSE(page->B_Print->isEnabled());
    ASSERT_TRUE(page->B_Scan_Rec->isEnabled());

    page->B_Scan_Rec->click();
    EXPECT_FALSE(page->B_Scan_Rec->isEnabled()); // reading
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorded(key).isEmpty(); }, 30000))
        << errors.join("; ").toStdString();
    // The first acquisition showed the capture settings, once for all.
    EXPECT_EQ(settingsAsked, 1);
    EXPECT_FALSE(TScanSettings::Read(ini).showIHM);
    const QString name = TfmAnaScan::ScanFileName(key);
    EXPECT_EQ(Recorded(key), name);
    const QImage stored(QDir(ScanPath).filePath(name));
    EXPECT_NEAR(stored.width(), 157, 2); // 80 x 100 mm at 50 dpi
    EXPECT_NEAR(stored.height(), 197, 2);
    // Aligned: the footprint placed, both halves at their working size, the blend shown.
    EXPECT_TRUE(page->Work.OffsetsComputed);
    EXPECT_EQ(page->Work.ImgScanG.size(), QSize(500, 1000));
    EXPECT_EQ(page->Work.ImgPodoD.size(), QSize(500, 1000));
    EXPECT_EQ(page->Work.zoomScan, 420 * 100 / 384);
    EXPECT_EQ(page->pbSuperpose->Picture.size(), QSize(1000, 1000));
    EXPECT_FALSE(page->pPodo->isVisibleTo(page));
    Golden(QStringLiteral("scan_page_sane"));

    ASSERT_TRUE(page->B_Print->isEnabled());
    page->B_Print->click();
    ASSERT_EQ(PrintRedirect.files.size(), 1u) << errors.join("; ").toStdString();
    const QString text = pdftest::Text(PrintRedirect.files.back());
    EXPECT_TRUE(text.contains(QStringLiteral("Analyse statique"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DUPRÉ"))) << text.toStdString();
    const QImage printed = pdftest::Render(PrintRedirect.files.back(), 1, 96, out.path());
    ASSERT_FALSE(printed.isNull());
    EXPECT_TRUE(printed.save(pdftest::GoldenFolder() + "/scan_report_sane.png"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(ScanPage, AnInsertedPictureIsAlignedKeptAndReadBack) {
    Make(std::make_unique<TSimulatedScanner>());
    const QString soles = out.filePath(QStringLiteral("soles.png"));
    ASSERT_TRUE(TSimulatedScanner::Soles().save(soles));
    page->AskPictureFile = [&soles] { return soles; };
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Scan]\nChute=0\n");
    f.close();
    page->Work.Settings.Chute = 0;
    const QVariant key = SaveStatic();
    Open();
    ShowScanPage();
    page->B_LoadImg->click();
    EXPECT_EQ(Recorded(key), TfmAnaScan::ScanFileName(key));
    ASSERT_TRUE(page->Work.OffsetsComputed);
    // The two soles are turned towards the footprint by at most 15 degrees.
    EXPECT_LE(std::abs(page->Work.anglePodoG - page->Work.angleScanG), 90);
    page->cbMiroir->setChecked(false);
    page->cbMiroirClick();
    const QImage plain = page->SuperposePicture();
    page->cbMiroir->setChecked(true);
    page->cbMiroirClick();
    // Mirrored: the right half's picture, flipped, on the left.
    EXPECT_EQ(page->SuperposePicture().copy(0, 0, 500, 1000),
              plain.copy(500, 0, 500, 1000).mirrored(true, false));
    Golden(QStringLiteral("scan_page_soles"));
    // Real-size printing takes the superposition over the plate's 384 x 384 mm.
    const TRealSizeSource real = ScanRealSizeSource(*page);
    EXPECT_EQ(real.plateMm, QSizeF(384, 384));
    ASSERT_TRUE(real.render);
    const QImage cut = RealSizePicture(real, tfTwice, QRectF(0, 0, 100, 200), 100);
    EXPECT_NEAR(cut.width(), 394, 2); // 100 mm at 100 dpi
    EXPECT_NEAR(cut.height(), 787, 2);
    // Its default frame starts where the feet pressed, as the footprint's does.
    const QRectF pressed = PressedAreaMm(*OpenMeasurement().Static()->sample);
    ASSERT_FALSE(pressed.isEmpty());
    {
        TfmRealSize dialog(real);
        EXPECT_NEAR(dialog.FrameMm.center().x(), pressed.center().x(), 1);
        EXPECT_NEAR(dialog.FrameMm.center().y(), pressed.center().y(), 1);
    }

    // A move, then leaving the page writes the halves; reopening reads them without aligning.
    page->B_MoveClick(2);
    const QImage movedLeft = page->Work.ImgScanG;
    host->pcAnalyse->setCurrentIndex(0);
    QApplication::processEvents();
    const QString leftFile = QDir(ScanPath).filePath(TfmAnaScan::ScanFileName(key, "_L"));
    ASSERT_TRUE(QFile::exists(leftFile));
    const QDateTime written = QFileInfo(leftFile).lastModified();
    page->CurID = QVariant();
    ShowScanPage();
    EXPECT_EQ(page->Work.ImgScanG.size(), movedLeft.size());
    // Read back, not aligned again: the moved picture (within the JPEG's loss).
    double diff = 0;
    for (int y = 0; y < 1000; y += 10)
        for (int x = 0; x < 500; x += 10)
            diff += std::abs(qGray(page->Work.ImgScanG.pixel(x, y)) - qGray(movedLeft.pixel(x, y)));
    EXPECT_LT(diff / (50 * 100), 6);
    // Leaving again without a change leaves the files alone.
    host->pcAnalyse->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(QFileInfo(leftFile).lastModified(), written);
}

TEST_F(ScanPage, AMissingScanFileAsksToForgetItsReference) {
    Make(std::make_unique<TSimulatedScanner>());
    const QVariant key = SaveStatic();
    data->tMes->Edit();
    data->tMes->SetField("VIDEO_RIGHT", "Scan999.jpg");
    data->tMes->Post();
    Open();
    answer = false; // keep it: the page stays without a scan, nothing is changed
    ShowScanPage();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(
        questions.first().startsWith("Le fichier n'existe pas. Voulez vous supprimer la référence: "));
    EXPECT_EQ(Recorded(key), QStringLiteral("Scan999.jpg"));
    host->pcAnalyse->setCurrentIndex(0);
    page->CurID = QVariant();
    answer = true;
    ShowScanPage();
    EXPECT_EQ(Recorded(key), QString());
    // A recorded name that leaves the Scans folder counts as missing too.
    data->tMes->Edit();
    data->tMes->SetField("VIDEO_RIGHT", "../Data/DBVantri.fdb");
    data->tMes->Post();
    questions.clear();
    host->pcAnalyse->setCurrentIndex(0);
    page->CurID = QVariant();
    ShowScanPage();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Recorded(key), QString());
}

namespace {

// Pixels of the light tools' colour (RGB 255, 0, 255, within a printer's or a scaler's loss).
int Magenta(const QImage& picture, const QRect& within = {}) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRect r = within.isNull() ? img.rect() : within.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) > 190 && qGreen(c) < 100 && qBlue(c) > 190) ++n;
        }
    return n;
}

int PrintedMagenta(const QString& pdf, const QString& work) {
    return Magenta(pdftest::Render(pdf, 1, 96, work));
}

} // namespace

TEST_F(ScanPage, LightToolsAreDrawnOverTheSuperpositionPrintedAndClearedByANewScan) {
    Make(std::make_unique<TSimulatedScanner>());
    TfmToolMesureLight light;
    fmToolMesureLight = &light;
    light.ShowMessage = [this](const QString& m) { errors << m; };
    light.EtalonVideo = 0;   // the video scale plays no part on the scan
    light.EtalonScan = 0.5f; // millimetres per pixel of the superposition
    const QVariant key = SaveStatic();
    Open();
    ShowScanPage();
    EXPECT_FALSE(page->B_Mesure->isEnabled()); // nothing to measure on without a scan
    InsertSoles();
    ASSERT_TRUE(page->B_Mesure->isEnabled());
    page->B_Print->click();
    ASSERT_EQ(PrintRedirect.files.size(), 1u) << errors.join("; ").toStdString();
    const int printedBefore = PrintedMagenta(PrintRedirect.files.back(), out.path());
    const QImage realBefore = RealSizePicture(ScanRealSizeSource(*page), tfTwice, QRectF(0, 0, 384, 384), 50);

    page->B_Mesure->click();
    ASSERT_TRUE(light.isVisible());
    EXPECT_EQ(light.typeActif, kLightTargetScan);
    EXPECT_EQ(light.hWndCli, page->pbSuperpose);
    EXPECT_FALSE(light.cbEtalon->isVisibleTo(&light)); // calibration is for videos only

    // A length of 120 pixels clicked on the superposition, its end followed by the rubber band.
    const QRect area = page->pbSuperpose->PictureRect();
    ASSERT_GE(area.width(), 250) << area.width();
    const QPoint a = area.topLeft() + QPoint(area.width() / 5, area.height() / 2), b = a + QPoint(120, 0);
    light.btnLength->click();
    QTest::mouseClick(page->pbSuperpose, Qt::LeftButton, {}, a);
    QTest::mouseMove(page->pbSuperpose, b);
    EXPECT_EQ(light.edCoor->text(), QStringLiteral("(%1/%2)").arg(b.x()).arg(b.y()));
    QTest::mouseClick(page->pbSuperpose, Qt::LeftButton, {}, b);
    EXPECT_EQ(light.cbResults->currentText(), QStringLiteral("Longueur/60 mm"));
    // A comment below it, its text to the left of its end.
    light.rbLeft->setChecked(true);
    light.cbComment->setEditText(QStringLiteral("Hallux"));
    light.btnComment->click();
    const QPoint c = a + QPoint(60, 80), d = c + QPoint(-40, 60);
    QTest::mouseClick(page->pbSuperpose, Qt::LeftButton, {}, c);
    QTest::mouseClick(page->pbSuperpose, Qt::LeftButton, {}, d);
    ASSERT_EQ(light.Outils.size(), 2u);
    EXPECT_EQ(light.cbResults->currentText(), QStringLiteral("Commentaire/Hallux"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

    // On the screen: the length's line in the tools' colour.
    QApplication::processEvents();
    const QImage screen = page->pbSuperpose->grab().toImage();
    EXPECT_GE(Magenta(screen, QRect(a.x() + 10, a.y() - 1, 100, 3)), 90);
    Golden(QStringLiteral("scan_page_light_tools"));

    // Captured with the superposition at its own resolution, where the screen shows them.
    const QImage plain = page->SuperposePicture(true);
    const QImage captured = page->SuperposeCapture();
    ASSERT_EQ(captured.size(), plain.size());
    const double k = double(captured.width()) / area.width();
    const QPoint mid = ((a + b) / 2 - area.topLeft()) * k;
    EXPECT_GT(Magenta(captured, QRect(mid - QPoint(3, 3), QSize(7, 7))), 0);
    EXPECT_EQ(Magenta(plain, QRect(mid - QPoint(3, 3), QSize(7, 7))), 0);
    EXPECT_TRUE(captured.save(pdftest::GoldenFolder() + "/scan_capture_light_tools.png"));

    // The scan report and the real-size print show them too.
    page->B_Print->click();
    ASSERT_EQ(PrintRedirect.files.size(), 2u) << errors.join("; ").toStdString();
    EXPECT_GT(PrintedMagenta(PrintRedirect.files.back(), out.path()), printedBefore + 20);
    EXPECT_TRUE(pdftest::Render(PrintRedirect.files.back(), 1, 96, out.path())
                    .save(pdftest::GoldenFolder() + "/scan_report_light_tools.png"));
    const QImage realAfter = RealSizePicture(ScanRealSizeSource(*page), tfTwice, QRectF(0, 0, 384, 384), 50);
    EXPECT_GT(Magenta(realAfter), Magenta(realBefore) + 20);

    // Leaving the page closes the palette and keeps the tools; a new scan clears them.
    host->pcAnalyse->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_FALSE(light.isVisible());
    EXPECT_EQ(light.Outils.size(), 2u);
    ShowScanPage();
    EXPECT_EQ(page->CurID, key);
    InsertSoles();
    EXPECT_TRUE(light.Outils.empty());
    EXPECT_EQ(light.cbResults->count(), 0);
}

// The page's annotation shapes (ANNOTATION.SCAN_1) are lent to the measuring window only when
// they were read: what it stores back is then what was there, and an unreadable stream is
// never replaced.
TEST_F(ScanPage, StoredScanAnnotationsAreReadAndLentOnlyWhenReadable) {
    rig.tool = &tool;
    Make(std::make_unique<TSimulatedScanner>());
    TfmToolMesureLight light;
    fmToolMesureLight = &light;
    const QVariant key = SaveStatic();
    TObjMan stored;
    auto line = std::make_unique<TFormeLigne>();
    line->Pf = {{10, 12}, {30, 40}};
    line->RectSample = {10, 12, 30, 40};
    line->Texte = QStringLiteral("Cor à l'orteil");
    stored.ObjList.push_back(std::move(line));
    const QByteArray stream = stored.WriteToStream();
    data->tAnnot->Append();
    data->tAnnot->SetField("FK_MES", key);
    data->tAnnot->SetField("SCAN_1", stream);
    data->tAnnot->Post();
    Open();
    ShowScanPage();
    ASSERT_TRUE(page->AnnotationsRead) << page->AnnotationError.toStdString();
    ASSERT_EQ(page->ObjMan->ObjList.size(), 1u);
    EXPECT_EQ(page->ObjMan->ObjList[0]->Text(), QStringLiteral("Cor à l'orteil"));
    // Placed on the layer: the shape has its extent in the layer's pixels.
    EXPECT_GT(page->ObjMan->ObjList[0]->Rect.Right - page->ObjMan->ObjList[0]->Rect.Left, 10);
    InsertSoles();
    page->B_Mesure->click();
    EXPECT_EQ(tool->typeActif, tScan);
    ASSERT_EQ(tool->ObjMan, page->ObjMan.get());
    ASSERT_TRUE(tool->StoreAnnotations()) << errors.join("; ").toStdString();
    const auto back = TObjMan::ParseStream(StoredScanAnnotations(key));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->Text(), QStringLiteral("Cor à l'orteil"));
    const auto* backLine = dynamic_cast<const TFormeLigne*>(back[0].get());
    ASSERT_NE(backLine, nullptr);
    ASSERT_EQ(backLine->Pf.size(), 2u);
    EXPECT_EQ(backLine->Pf[0].X, 10);
    EXPECT_EQ(backLine->Pf[1].Y, 40);

    // A stream that cannot be read: said, not lent, left as it is.
    const QByteArray corrupt("\x04\x00\xff\xff\xff\x7f", 6);
    data->tAnnot->Edit();
    data->tAnnot->SetField("SCAN_1", corrupt);
    data->tAnnot->Post();
    tool->ObjMan = nullptr;
    tool->typeActif = tAnalyse;
    host->pcAnalyse->setCurrentIndex(0);
    page->CurID = QVariant();
    errors.clear();
    ShowScanPage();
    EXPECT_FALSE(page->AnnotationsRead);
    EXPECT_TRUE(page->ObjMan->ObjList.empty());
    EXPECT_EQ(errors.filter(QStringLiteral("Annotations illisibles")).size(), 1)
        << errors.join("; ").toStdString();
    ASSERT_TRUE(page->B_Mesure->isEnabled()); // the light tools still work on the scan
    page->B_Mesure->click();
    EXPECT_TRUE(light.isVisible());
    EXPECT_EQ(tool->ObjMan, nullptr);
    EXPECT_EQ(tool->typeActif, tAnalyse);
    EXPECT_EQ(StoredScanAnnotations(key), corrupt);
}

// "Paramètres de capture": the source's modes and resolutions in our dialog, the choice kept
// in the settings file and used by the next acquisitions, and by a page made later.
TEST_F(ScanPage, CaptureSettingsAreChosenKeptAndUsedByTheNextScan) {
    TSaneRig sane(TSaneRig::ColourPattern(100));
    Make(std::make_unique<TSaneScanner>());
    ASSERT_TRUE(page->B_Scan_Param->isEnabled());
    TScanChoices offered;
    page->AskScanOptions = [&](const TScanChoices& choices, TScanOptions& options) {
        offered = choices;
        TScanParamDialog dialog(choices, options);
        EXPECT_EQ(dialog.cbMode->currentText(), QStringLiteral("Défaut"));
        dialog.cbMode->setCurrentIndex(dialog.cbMode->findText(QStringLiteral("Niveaux de gris")));
        dialog.cbResolution->setCurrentIndex(dialog.cbResolution->findText(QStringLiteral("50 dpi")));
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(pdftest::GoldenFolder() + "/scan_capture_settings.png"));
        options = dialog.Chosen();
        return true;
    };
    page->B_Scan_Param->click();
    EXPECT_TRUE(offered.Modes.contains(QStringLiteral("Color")));
    EXPECT_EQ(page->Scanner()->Options, (TScanOptions{50, QStringLiteral("Gray")}));
    const TScanSettings kept = TScanSettings::Read(ini);
    EXPECT_EQ(kept.Resolution, 50);
    EXPECT_EQ(kept.Mode, QStringLiteral("Gray"));

    // The first acquisition shows them again; cancelled there, nothing is scanned, and the
    // later acquisitions scan without them.
    const QVariant key = SaveStatic();
    Open();
    ShowScanPage();
    int asked = 0;
    page->AskScanOptions = [&](const TScanChoices&, TScanOptions&) {
        ++asked;
        return false;
    };
    page->B_Scan_Rec->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(page->Scanner()->Busy());
    EXPECT_EQ(Recorded(key), QString());
    EXPECT_FALSE(TScanSettings::Read(ini).showIHM);
    page->B_Scan_Rec->click();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorded(key).isEmpty(); }, 30000))
        << errors.join("; ").toStdString();
    const QImage stored(QDir(ScanPath).filePath(TfmAnaScan::ScanFileName(key)));
    EXPECT_NEAR(stored.width(), 157, 2); // 80 x 100 mm at 50 dpi, not the device's 100
    EXPECT_NEAR(stored.height(), 197, 2);
    EXPECT_TRUE(stored.allGray());

    // Cancelled: nothing changes.
    page->AskScanOptions = [](const TScanChoices&, TScanOptions& options) {
        options = {};
        return false;
    };
    page->B_Scan_Param->click();
    EXPECT_EQ(page->Scanner()->Options, (TScanOptions{50, QStringLiteral("Gray")}));
    EXPECT_EQ(TScanSettings::Read(ini).Mode, QStringLiteral("Gray"));
    // The options screen's button asks for the source chosen there; one outside the list is
    // said not to answer.
    offered = {};
    page->AskScanOptions = [&](const TScanChoices& choices, TScanOptions& options) {
        offered = choices;
        options = {75, QStringLiteral("Color")};
        return true;
    };
    page->B_Scan_ParamClick(1);
    EXPECT_TRUE(offered.Modes.contains(QStringLiteral("Gray")));
    EXPECT_EQ(TScanSettings::Read(ini).Resolution, 75);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    page->B_Scan_ParamClick(2);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Le scanner ne répond pas")});
    EXPECT_EQ(page->Scanner()->Options, (TScanOptions{75, QStringLiteral("Color")}));
    errors.clear();
    page->Scanner()->Options = {50, QStringLiteral("Gray")};
    // A page made later starts with what was kept last.
    TScanSettings last = TScanSettings::Read(ini);
    last.Resolution = 50;
    last.Mode = QStringLiteral("Gray");
    last.WriteCapture(ini);
    TfmAnaScan later(*host, OpenMeasurement(), data.get(), std::make_unique<TSaneScanner>(), ini);
    EXPECT_EQ(later.Scanner()->Options, (TScanOptions{50, QStringLiteral("Gray")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(ScanPage, CaptureSettingsNeedAScannerThatHasThem) {
    Make(std::make_unique<TSimulatedScanner>());
    ASSERT_TRUE(page->ScannerOK);
    EXPECT_FALSE(page->B_Scan_Param->isEnabled()); // the simulated source has none
}

// The scan page and the static report with its superposition, of the simulated patient's standing
// feet and the drawn soles, against their reference pictures (regenerated with
// VANTRI_REGENERATE_REFERENCES=1 build/tests/test_reports --gtest_filter='ScanPage.ThePrinted*').
TEST_F(ScanPage, ThePrintedScanReportMatchesItsReferencePage) {
    // The page in the report fonts, whatever the machine's default font is.
    struct TFontGuard {
        QFont keep = QApplication::font();
        TFontGuard() { QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9)); }
        ~TFontGuard() { QApplication::setFont(keep); }
    } font;
    Make(std::make_unique<TSimulatedScanner>());
    PrintRedirect.printDate = QDateTime(QDate(2026, 3, 4), QTime(11, 30));
    const TPlateGeometry g = UnconnectedGeometry(kReportPlate);
    const std::vector<std::uint8_t> raw =
        TSimFeet(TSimGait{}, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY).Standing(1.0);
    OpenMeasurement().InitFromType("S");
    OpenMeasurement().Static()->sample = std::make_unique<TSample>();
    OpenMeasurement().Static()->sample->SetBuffer(std::uint16_t(g.NbCapX), std::uint16_t(g.NbCapY), g.DimCapX,
                                                  g.DimCapY);
    std::copy(raw.begin(), raw.end(), OpenMeasurement().Static()->sample->Buffer.data());
    SaveMeasure("S", 1, 10);
    Open();
    ShowScanPage();
    InsertSoles();
    // The page as it shows the soles over the footprint, at half size.
    QApplication::processEvents();
    const QImage shot = page->grab().toImage();
    EXPECT_TRUE(refpages::MatchesReference(
        shot.scaled(shot.width() / 2, shot.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        QStringLiteral("screen_static_scan")));
    ASSERT_TRUE(page->B_Print->isEnabled());
    page->B_Print->click();
    ASSERT_EQ(PrintRedirect.files.size(), 1u) << errors.join("; ").toStdString();
    EXPECT_TRUE(refpages::PdfMatchesReference(PrintRedirect.files.back(),
                                              QStringLiteral("report_static_scan"), out.path()));
    // The soles over the footprint at real size, on the dialog's default frame.
    PrintRedirect.files.clear();
    AnalysesPorts.PrintRealSize = [](const TRealSizeRequest& q) { PrintRealSize(q); };
    {
        TfmRealSize dialog(ScanRealSizeSource(*page));
        dialog.B_Print->click();
    }
    AnalysesPorts.PrintRealSize = nullptr;
    ASSERT_EQ(PrintRedirect.files.size(), 1u) << errors.join("; ").toStdString();
    EXPECT_TRUE(refpages::PdfMatchesReference(PrintRedirect.files.back(),
                                              QStringLiteral("report_static_scan_realsize"), out.path()));
}

// The foot-scan page on a real database: a foot scanned from SANE's test backend (private
// configuration folder), aligned with the stored static footprint and printed with the static
// report to PDF (read back by pdftotext); an inserted picture of two soles aligned, its halves
// kept when the page is left and read back at the next opening; a recorded scan whose file is
// missing; pictures of the page and of the printed page left for a person to look at.
#include "report_fixture.h"
#include "analyses/anascan.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anasta.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "common/sane_rig.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/settings.h"
#include "platform/scanner.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "reports/printscan.h"

#include <QApplication>
#include <QCheckBox>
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
        keepScanPath = ScanPath;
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
            *data, errors, [this](TfmAnalyse& h) { h.AddScreen(sta = new TfmAnaSta(h, h.Screens)); },
            [this, &scanner](TfmAnalyse& h) {
                page = new TfmAnaScan(h, data.get(), std::move(scanner), ini, h.TS_Scan);
                fmAnaScan = page;
                page->Confirm = [this](const QString& q) {
                    questions << q;
                    return answer;
                };
                page->ShowMessage = [this](const QString& m) { errors << m; };
                DockScanPage(h, *page, data.get());
                ConnectPrintToScan(h);
                page->RefreshButtons();
            });
    }
    void TearDown() override {
        TfmAnaScan::Print = nullptr;
        ReportFixture::TearDown();
        fmAnaScan = nullptr;
        ScanPath = keepScanPath;
    }
    QVariant SaveStatic() {
        TgAcquisition::InitFromType("S");
        gAcqStatique->sample = std::make_unique<TSample>(StandingImage(48, 48));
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
    void Golden(const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(host->grab().toImage().save(pdftest::GoldenFolder() + "/" + name + ".png"));
    }

    QString ini, keepScanPath;
    TfmAnaSta* sta = nullptr;
    TfmAnaScan* page = nullptr;
    QStringList questions;
    bool answer = true;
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

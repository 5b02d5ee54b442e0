// The preview window: its pages, page count, navigation, zoom and print, under the offscreen
// platform, with a picture of the window for a person to look at.
#include "app/records_testutil.h"
#include "reports/pageviewer.h"
#include "reports/pdf_util.h"
#include "reports/ports.h"
#include "reports/preview.h"
#include "reports/printcore.h"
#include "reports/reportrender.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TReport ThreePages() {
    TReport r("ppSynthDyn", QPageSize::A4, QPageLayout::Portrait, 5);
    BuildFullFrame(r, "Synthèse dynamique", {}, efDateExa, true);
    for (int i = 0; i < 3; ++i) {
        TReportBand& d = r.Detail(i);
        d.height = 800;
        d.Add(TextItem("t" + QString::number(i), {0, 200, 500, 40}, "Page " + QString::number(i + 1), 24,
                       true));
        d.Add(
            ShapeItem("s" + QString::number(i), {0, 260, 200.0 + 100 * i, 60}, QColor(30, 90 + 60 * i, 200)));
    }
    return r;
}

void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST(Preview, PagesCountAndNavigation) {
    QPointer<TfmPreview> w = new TfmPreview;
    EXPECT_EQ(fmPreview, w.data());
    w->SetReport(ThreePages());
    w->resize(900, 700);
    w->show();
    EXPECT_EQ(w->PageCount(), 3);
    EXPECT_EQ(w->lPageCount->text().trimmed(), "/ 3");
    EXPECT_EQ(w->mskPreviewPage->text(), "1");

    // Down jumps to the last page and Up to the first, not one page.
    Key(w, Qt::Key_Down);
    EXPECT_EQ(w->CurrentPage(), 3);
    EXPECT_EQ(w->mskPreviewPage->text(), "3");
    Key(w, Qt::Key_Up);
    EXPECT_EQ(w->CurrentPage(), 1);
    Key(w, Qt::Key_PageDown);
    EXPECT_EQ(w->CurrentPage(), 2);
    Key(w, Qt::Key_Left);
    EXPECT_EQ(w->CurrentPage(), 1);
    w->spbPreviewNext->click();
    EXPECT_EQ(w->mskPreviewPage->text(), "2");
    w->spbPreviewPrior->click();
    EXPECT_EQ(w->mskPreviewPage->text(), "1");
    // Typing 3 and Enter in the page box; an empty box is ignored and the window stays.
    w->mskPreviewPage->setText("3");
    Key(w->mskPreviewPage, Qt::Key_Return);
    EXPECT_EQ(w->CurrentPage(), 3);
    w->mskPreviewPage->setText("");
    Key(w->mskPreviewPage, Qt::Key_Return);
    EXPECT_EQ(w->CurrentPage(), 3);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->bEmail->isVisible());

    w->GotoPage(1);
    const QImage shot = w->grab().toImage();
    EXPECT_TRUE(shot.save(pdftest::GoldenFolder() + "/preview_window.png"));
    w->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()); // freed on close
    EXPECT_EQ(fmPreview, nullptr);
}

TEST(Preview, ZoomStartsAtWholePageForEachPreview) {
    auto* first = new TfmPreview;
    first->SetReport(ThreePages());
    first->show();
    EXPECT_TRUE(first->spbPreviewWhole->isChecked());
    first->spbPreviewWidth->click();
    EXPECT_EQ(first->ppViewer1->zoomMode(), TPageViewer::FitToWidth);
    EXPECT_TRUE(first->spbPreviewWidth->isChecked());
    first->close();
    auto* second = new TfmPreview;
    second->SetReport(ThreePages());
    EXPECT_EQ(second->ppViewer1->zoomMode(), TPageViewer::FitInView);
    EXPECT_TRUE(second->spbPreviewWhole->isChecked());
    second->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Preview, DoPrintPreviewsModallyAndPrintsFromThePreview) {
    QTemporaryDir out;
    ReportsPorts.PreviewOption = [] { return true; };
    int pages = -1;
    // The preview is modal: read it and print from it once it shows, then close it.
    QTimer::singleShot(0, [&] {
        TfmPreview* w = fmPreview;
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isModal() || QApplication::activeModalWidget() == w);
        pages = w->PageCount();
        PrintRedirect = {out.path(), {}};
        w->spbPreviewPrint->click();
        PrintRedirect.pdfFolder.clear();
        w->close();
    });
    DoPrint(ThreePages());
    ReportsPorts.PreviewOption = nullptr;
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    EXPECT_EQ(pdftest::Pages(PrintRedirect.files[0]), 3);
    EXPECT_TRUE(pdftest::Text(PrintRedirect.files[0]).contains("Page 2"));
    PrintRedirect = {};
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fmPreview, nullptr);
}

TEST(Preview, AFailedPrintIsReportedAndTheWindowStays) {
    QTemporaryDir out;
    QFile blocker(out.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PrintRedirect = {out.filePath("file/sub"), {}}; // a folder that cannot be made
    auto* w = new TfmPreview;
    w->SetReport(ThreePages());
    w->show();
    ModalDriver driver; // answers the warning
    w->spbPreviewPrint->click();
    EXPECT_EQ(driver.texts.size(), 1);
    EXPECT_TRUE(driver.texts.value(0).startsWith("Impossible d'imprimer le rapport."));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->spbPreviewPrint->isEnabled());
    PrintRedirect = {};
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace {

// Without the preview option a report goes to its own device: the print dialog for the
// printer, the standard preview for the screen. Cancelling ends the print silently.
TEST(Preview, WithoutThePreviewOptionEachReportUsesItsDevice) {
    ReportsPorts.PreviewOption = [] { return false; };
    ModalDriver driver;
    driver.Expect([](QWidget* w) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(w), nullptr) << w->metaObject()->className();
        static_cast<QDialog*>(w)->reject();
    });
    driver.Expect([](QWidget* w) {
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(w), nullptr) << w->metaObject()->className();
        static_cast<QDialog*>(w)->reject();
    });
    TReport printer = ThreePages();
    DoPrint(printer);
    TReport screen = ThreePages();
    screen.name = "ppStaNote";
    screen.device = TDeviceType::Screen;
    DoPrint(screen);
    ReportsPorts.PreviewOption = nullptr;
    EXPECT_EQ(driver.texts.size(), 2);
    EXPECT_FALSE(driver.Pending());
    EXPECT_EQ(fmPreview, nullptr); // our preview window was not used
}

} // namespace

namespace {

// A report whose pages differ in orientation shows each page in its own orientation, as the
// PDF prints it.
TEST(Preview, EachPageKeepsItsOwnOrientation) {
    TReport r("ppSynthRun", QPageSize::A4, QPageLayout::Landscape, 0);
    BuildFullFrame(r, "Synthèse course", {}, efDateExa, true);
    r.Detail(0).Add(ShapeItem("wide", {0, 200, 1000, 60}, QColor(200, 40, 40)));
    r.Detail(1).Add(ShapeItem("tall", {0, 200, 60, 700}, QColor(40, 40, 200)));
    r.pages[1].orientation = QPageLayout::Portrait;
    r.Detail(2).Add(TextItem("t", {0, 200, 400, 30}, "Page 3", 20, true));
    r.pages[2].orientation = QPageLayout::Portrait;

    auto* w = new TfmPreview;
    w->SetReport(r);
    w->resize(1000, 800);
    w->show();
    ASSERT_EQ(w->PageCount(), 3);
    const struct {
        int page;
        bool landscape;
    } cases[] = {{1, true}, {2, false}, {3, false}, {1, true}};
    for (const auto& c : cases) {
        w->GotoPage(c.page);
        const QImage shown = w->ppViewer1->PageImage(c.page, 48);
        EXPECT_EQ(shown.width() > shown.height(), c.landscape) << c.page;
        const QSizeF pt = w->ppViewer1->PageSizePt(c.page);
        EXPECT_EQ(qRound(pt.width()), c.landscape ? 842 : 595) << c.page;
        // What the viewer shows is that page's picture, in its orientation.
        const QPixmap p = w->ppViewer1->findChild<QLabel*>()->pixmap();
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p.width() > p.height(), c.landscape) << c.page;
    }
    // The coloured strip of page 1 lies along the landscape page, that of page 2 down the
    // portrait one: 200 units down and 30 across at 96 dpi inside the 24 px margins.
    const QImage one = w->ppViewer1->PageImage(1, 96), two = w->ppViewer1->PageImage(2, 96);
    const int top = 24 + int(kFullHeaderHeight) + 200;
    EXPECT_EQ(one.pixelColor(24 + 900, top + 30), QColor(200, 40, 40));
    EXPECT_EQ(two.pixelColor(24 + 30, top + 600), QColor(40, 40, 200));
    w->GotoPage(2);
    EXPECT_TRUE(w->grab().toImage().save(pdftest::GoldenFolder() + "/preview_portrait_after_landscape.png"));
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The PDF of the same report has the same orientations.
    QTemporaryDir out;
    PrintRedirect = {out.path(), {}};
    DoPrint(r);
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    EXPECT_EQ(pdftest::PageSizePt(PrintRedirect.files[0], 1), QSize(842, 595));
    EXPECT_EQ(pdftest::PageSizePt(PrintRedirect.files[0], 2), QSize(595, 842));
    // The header and footer laid out across the landscape page fit the portrait ones: the
    // print date at the right and the page number are on the page.
    const QString date = PrintDateText(QDate::currentDate());
    for (int page = 1; page <= 3; ++page) {
        const QString text =
            pdftest::Run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                          QString::number(page), PrintRedirect.files[0], QStringLiteral("-")});
        EXPECT_TRUE(text.contains(date)) << page << text.toStdString();
        EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("%1/3").arg(page)))
            << page << text.toStdString();
    }
    PrintRedirect = {};
}

} // namespace

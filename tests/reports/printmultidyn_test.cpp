// The comparison sheet of the multiple dynamic capture: the window's selected captures and
// charts printed in memory to PDF and read back.
#include "acquisition/ports.h"
#include "acquisition/xacqdyn.h"
#include "common/simpass.h"
#include "model/palette.h"
#include "model/settings.h"
#include "reports/pdf_util.h"
#include "reports/printmultidyn.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Feeds simulated passes of both feet to the capture window, clicks print and checks the single
// page by its text and its coloured pixels. The click reaches the handler set in AcquisitionPorts,
// which turns the window's sheet into a report and prints it to the redirected folder. Port,
// redirect and unit coefficients are globals, put back before the PDF is examined.
TEST(PrintMultiDyn, SheetOfTheSelectedCapturesAndBothCharts) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    PaletteOwner palette;
    PrintRedirect = {out.path(), {}};
    // Taken before InitMetrique so that the values found at the start can be restored for other
    // tests.
    const std::pair<float, float> units{CoeffUnitSurface, CoeffUnitPressure};
    InitMetrique(0, 0);
    const QStringList before = QDir(ExePath).entryList(QDir::Files);
    TReportData data;
    data.patNom = "MARTIN";
    data.patPrenom = "Jeanne";
    data.cabNom = "Cabinet Podologique";
    int prints = 0;
    // Holds references to locals of this test, so the port must be cleared before they go.
    AcquisitionPorts.PrintMultiDyn = [&](const TMultiDynSheet& sheet) {
        ++prints;
        TReportOptions options;
        options.showDate = false;
        DoPrint(MultiDynReport(sheet, data, options));
    };
    {
        TfmXAcqDyn w;
        w.Poids = 70;
        // The answer is 1 for all three of these passes and 2 for the other kind: it tells the
        // foot, not a running count.
        for (int n : {30, 40, 35})
            ASSERT_EQ(w.AddCapture(SimulatedPass(false, n)), 1);
        EXPECT_FALSE(w.btnPrint->isEnabled()); // one foot only
        ASSERT_EQ(w.AddCapture(SimulatedPass(true, 30)), 2);
        ASSERT_EQ(w.AddCapture(SimulatedPass(true, 45)), 2);
        w.cbGraph->setCurrentIndex(1); // surfaces
        ASSERT_TRUE(w.btnPrint->isEnabled());
        w.btnPrint->click(); // no capture loop runs: printed at once
    }
    AcquisitionPorts.PrintMultiDyn = nullptr;
    CoeffUnitSurface = units.first;
    CoeffUnitPressure = units.second;
    // The list is copied out first, since the reset on the next line empties it.
    const auto files = PrintRedirect.files;
    PrintRedirect = {};
    EXPECT_EQ(prints, 1);
    ASSERT_EQ(files.size(), 1u);
    const QString pdf = files.front();
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("ppMultiDyn"));
    EXPECT_EQ(pdftest::Pages(pdf), 1);
    const QString text = pdftest::Text(pdf).simplified();
    for (const char* s : {"MARTIN", "Pied gauche", "Pied droit", "Cabinet Podologique"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    const QImage page = pdftest::Render(pdf, 1, 96, out.path());
    ASSERT_FALSE(page.isNull());
    // The footprints are drawn in colour on the left and right halves.
    auto coloured = [&page](int x0, int x1, int y0, int y1) {
        // Looks at every second pixel both ways. Black, grey and white have equal channels and do
        // not count, so plain text and rules add nothing; (200, 30, 40) differs by 170 and does.
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const QColor c = page.pixelColor(x, y);
                if (std::abs(c.red() - c.green()) > 60 || std::abs(c.blue() - c.green()) > 60) ++n;
            }
        return n;
    };
    // The regions span x 24 to 394 and 414 to 784, leaving a gap of 20 pixels between the feet.
    const int top = 24 + int(kCompactDetailTop) + 52;
    EXPECT_GT(coloured(24, 24 + 370, top, top + 340), 100);
    EXPECT_GT(coloured(24 + 390, 24 + 760, top, top + 340), 100);
    page.save(pdftest::GoldenFolder() + "/ppMultiDyn.png");
    // Rendered in memory: no scratch file beside the program.
    EXPECT_EQ(QDir(ExePath).entryList(QDir::Files), before);
}

} // namespace

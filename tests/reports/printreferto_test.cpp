// The printed automatic text report: filled from the screens' view structs, edited in the
// shared free-text dialog, printed to PDF and read back.
#include "app/dialogs/shareddialogs.h"
#include "app/records_testutil.h"
#include "model/settings.h"
#include "reports/pdf_util.h"
#include "reports/ports.h"
#include "reports/printreferto.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Prints the static and dynamic text reports from hand-built views and checks the text offered for
// editing, the report items and the PDF. A test fills a view with callbacks and labels, chooses
// the editor (the shared dialog, or its own RefertoEditor function), calls PrintRefertoSta or
// PrintRefertoDyn and reads the first redirected file. The redirect, the editor, the note hook and
// the dialog port are globals, so TearDown clears them after each test.
class PrintReferto : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid());
        PrintRedirect = {out.path(), {}};
        fSettings = QLocale(QLocale::French);
        InitMetrique(0, 0);
        data.patNom = "LEFÈVRE";
        data.patPrenom = "Anaïs";
        data.cabNom = "Cabinet Podologique";
        // In milliseconds: the static report is expected to show 5000 as "5 s", and the frequency
        // as "100 Hz".
        data.duree = 5000;
        data.frequence = 100;
        // The text is edited in the shared dialog, as the program wires it (program/reportforms.cpp).
        ReportsPorts.FreeText = &AskFreeText;
    }
    void TearDown() override {
        PrintRedirect = {};
        RefertoEditor = nullptr;
        RefertoStoreNote = nullptr;
        ReportsPorts.FreeText = nullptr;
    }
    // One flat colour per picture lets a single pixel of the printed page tell which picture
    // landed there.
    static QImage Solid(QSize size, QColor c) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(c);
        return img;
    }
    // The chart callbacks write into looks by reference, so the caller's vector must outlive the
    // view. Each callback holds its own copy of the index i.
    static TStaticReportView StaticView(std::vector<std::pair<int, bool>>& looks) {
        TStaticReportView v;
        // The report passes the wanted size in r and gets the picture through target; the return
        // value tells whether rendering succeeded.
        v.footprint = [](const QRect& r, QImage& target) {
            target = Solid(r.size(), QColor(200, 30, 40));
            return true;
        };
        // Width over height, about 1.333, the same as the 64 x 48 grid below; the static test
        // expects a picture of 460 x 345.
        v.propSample = 460.0 / 345.0;
        for (int i = 0; i < 6; ++i)
            v.charts[std::size_t(i)] = {[&looks, i](bool p) {
                                            looks.push_back({i, p});
                                        },
                                        [] {
                                            return Solid({146, 112}, QColor(20, 120, 220));
                                        }};
        v.footTypes = {Solid({20, 20}, Qt::black), Solid({20, 20}, Qt::gray), Solid({20, 20}, Qt::darkGray)};
        v.surfaceText = "Surface : 181 cm²";
        v.pmaxText = "P. max : 1234";
        v.pmoyText = "P. moy : 456";
        v.figures.nbrCptX = 64, v.figures.nbrCptY = 48;
        // Both sides are made equal, with a 50 % left share, four thrusts of 25 and surfaces of 70
        // and 70, which leads to the "équilibrée" sentence the static test looks for.
        v.figures.leftShare = 50;
        v.figures.thrust = {25, 25, 25, 25};
        v.figures.surf = {40, 30, 30, 40};
        v.figures.surfGD = {70, 70};
        return v;
    }
    QTemporaryDir out;
    TReportData data;
};

TEST_F(PrintReferto, StaticReportPrintsTheEditedTextAndTheFigures) {
    std::vector<std::pair<int, bool>> looks;
    const TStaticReportView view = StaticView(looks);
    TReportOptions options;
    options.footType = true;
    options.lang = 5;
    // The shared free-text dialog opens with the composed text; the user adds a sentence.
    QString shown;
    ModalDriver driver;
    // The handler is registered before printing because the dialog is modal: PrintRefertoSta does
    // not return until the dialog closes. The text is read before the sentence is added, so shown
    // holds only what was composed.
    driver.Expect([&](QWidget* w) {
        auto* d = qobject_cast<TfmInputPhrase*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Synthèse des résultats");
        shown = d->Memo1->toPlainText();
        d->Memo1->appendPlainText("Semelles conseillées à réévaluer.");
        d->accept();
    });
    const TReport r = PrintRefertoSta(view, data, options);
    EXPECT_TRUE(shown.startsWith("La répartition de pression latérale gauche / droite est équilibrée"));
    // Each chart was switched to its print look and back, in order.
    ASSERT_EQ(looks.size(), 12u);
    // Six charts with two calls each give 12 entries; chart 2 owns entries 4 (print look on) and 5
    // (off).
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(looks[std::size_t(2 * i)], std::make_pair(i, true));
        EXPECT_EQ(looks[std::size_t(2 * i + 1)], std::make_pair(i, false));
    }
    EXPECT_EQ(r.Item("ppStaticImage").picture.size(), QSize(460, 345));
    EXPECT_FALSE(r.Item("ppQRCode").visible);

    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    const QString pdf = PrintRedirect.files[0];
    EXPECT_EQ(pdftest::Pages(pdf), 1);
    // simplified() turns line breaks and runs of spaces into single spaces, so a phrase that wraps
    // on the page still matches.
    const QString text = pdftest::Text(pdf).simplified();
    for (const char* s : {"LEFÈVRE Anaïs", "Analyse statique", "Cabinet Podologique", "Surface : 181 cm²",
                          "Semelles conseillées à réévaluer.", "Plat", "Creux", "Normal", "5 s", "100 Hz"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // The composed text wraps inside its box: its first words are there.
    EXPECT_TRUE(text.contains("La répartition de pression"));
    const QImage page = pdftest::Render(pdf, 1, 96, out.path());
    // At 96 dpi one report unit is one pixel, so the 24 pixel margin, the header height and the
    // detail offset simply add up. The first probe, at 230, 170, is close to the middle of the 460
    // x 345 footprint.
    const int top = 24 + int(kFullHeaderHeight) + int(kFullDetailTop);
    EXPECT_EQ(page.pixelColor(24 + 230, top + 170), QColor(200, 30, 40)); // the footprint
    EXPECT_EQ(page.pixelColor(24 + 660, top + 50), QColor(20, 120, 220)); // the first chart
    page.save(pdftest::GoldenFolder() + "/referto_static.png");
}

// A failed footprint must not stop the report: the picture item stays null while the text is still
// composed, stored and printed.
TEST_F(PrintReferto, SpanishEditionStoresTheTextAsTheNote) {
    std::vector<std::pair<int, bool>> looks;
    TStaticReportView view = StaticView(looks);
    view.footprint = [](const QRect&, QImage&) { return false; }; // rendering fails: picture left empty
    TReportOptions options;
    options.edition = 70;
    options.lang = 4;
    QString stored;
    RefertoStoreNote = [&](const QString& note) { stored = note; };
    // Hands the text back unchanged and opens no dialog, so the stored note is the composed text
    // itself.
    RefertoEditor = [](const QString&, const QString& text) { return text; };
    const TReport r = PrintRefertoSta(view, data, options);
    EXPECT_TRUE(stored.startsWith("La superficie total de los dos pies es")) << stored.toStdString();
    EXPECT_TRUE(r.Item("ppStaticImage").picture.isNull());
    EXPECT_FALSE(r.Item("ppStaticLab0").visible); // foot types off
    EXPECT_TRUE(pdftest::Text(PrintRedirect.files[0]).simplified().contains("La superficie total"));
}

// lang is 4 as in the Spanish test, but edition keeps its default and the report is the dynamic
// one: the editor is offered a single space.
TEST_F(PrintReferto, OtherLanguagesPrintASpaceAndTheDynamicReportPrints) {
    TDynamicReportView view;
    view.leftFootprint = [](const QRect& r, QImage& t) {
        t = Solid(r.size(), QColor(250, 0, 0));
        return true;
    };
    view.rightFootprint = view.leftFootprint;
    view.surfaceText = "Surface";
    view.durationText = "Durée : 620 ms";
    view.isoMode = true;
    bool resultsLook = false;
    // The first callback records the last look asked for, the second supplies the picture to
    // print.
    view.results = {[&](bool p) { resultsLook = p; }, [] { return Solid({300, 100}, Qt::white); }};
    TReportOptions options;
    options.lang = 4;
    // A start value no report composes, so an editor that was never called cannot pass for one
    // given a blank text.
    QString shown = "unset";
    RefertoEditor = [&](const QString&, const QString& text) {
        shown = text;
        return text;
    };
    const TReport r = PrintRefertoDyn(view, data, options);
    EXPECT_EQ(shown, " ");
    EXPECT_FALSE(resultsLook); // given back its screen look
    EXPECT_FALSE(r.Item("ppPhaseLeft").visible);
    EXPECT_FALSE(r.Item("ppSubDynRisk1").visible);
    EXPECT_FALSE(r.Item("ppGaitLabel").visible);
    EXPECT_EQ(r.Item("ppIsoText1").text, "1 : 75 %");
    const QString text = pdftest::Text(PrintRedirect.files[0]);
    EXPECT_TRUE(text.contains("Analyse dynamique"));
    EXPECT_TRUE(text.contains("Durée : 620 ms"));
    EXPECT_TRUE(text.contains("1 : 75 %"));
    // The picture is only kept for viewing; the result of saving it does not decide the test.
    pdftest::Render(PrintRedirect.files[0], 1, 96, out.path())
        .save(pdftest::GoldenFolder() + "/referto_dynamic.png");
}

} // namespace

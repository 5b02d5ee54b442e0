// A step captured on a simulated plate, on the dynamic page and on paper: the feet of the
// dynamic report, of the synthesis and of the comparison page's print in the proportions the
// screens show them; the time each foot's picture gives, the foot's contact duration as the
// value bars say it, on the screen and in print; the synthesis' CPEI box as the screen's CPEI
// panels say it, in the language of the run, and no picture in the first row that shows next to
// nothing. Everything printed through the window's own commands and read back with poppler.
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "app/dialogs/shareddialogs.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "plate_choices.h"
#include "printedpage.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// The resolution the printed pages are read at.
constexpr int kDpi = 300;
// How far a printed foot's length over width may be from the screen's.
constexpr double kProportion = 0.02;

// A plate of the platform configuration in a language of the interface.
struct TPrintCase {
    const char* name;
    TPlateChoice plate;
    int language; // [Main] Language: 5 French, 2 English
    // The CPEI classes from over-pronation to over-supination as the catalogue names them.
    const char* classes[5];
};

std::ostream& operator<<(std::ostream& os, const TPrintCase& c) {
    return os << c.name;
}

// The plate the configuration offers under that name.
const TPlateChoice& Plate(std::string_view name) {
    for (const TPlateChoice& c : kPlateChoices)
        if (name == c.name) return c;
    throw std::invalid_argument("no plate " + std::string(name));
}

const TPrintCase kCases[] = {
    {"Torvo48_French",
     Plate("Torvo48_1515"),
     5,
     {"OverPronation", "Pronation", "Normal", "Supination", "OverSupination"}},
    {"Z91_English",
     Plate("Z91_1688"),
     2,
     {"Overpronation", "Pronation", "Normal", "Supination", "Oversupination"}},
    {"Trivano60x40_French",
     Plate("Trivano60x40_1699"),
     5,
     {"OverPronation", "Pronation", "Normal", "Supination", "OverSupination"}},
};

// One print of the window: its file and the report it holds.
struct TPrint {
    QString pdf;
    TReport report;
};

// The one report a command prints.
TPrint Printed(const std::function<void()>& command) {
    PrintRedirect.files.clear();
    PrintRedirect.reports.clear();
    command();
    QCoreApplication::processEvents();
    EXPECT_EQ(PrintRedirect.files.size(), 1u);
    if (PrintRedirect.files.empty() || PrintRedirect.reports.empty()) return {};
    return {PrintRedirect.files.back(), PrintRedirect.reports.back()};
}

// What the time caption at the top right of a footprint picture says, read against a text: the
// text written there as the pictures' frame texts are (a sans-serif font 11 pixels high, eight
// pixels a character from the right edge, on the picture's background in the caption's ink),
// and the share of the caption's inked pixels that the written text does not ink alike, within
// the text's own box.
double CaptionMismatch(const QImage& picture, const QString& text) {
    if (picture.isNull() || text.isEmpty()) return 1;
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(11);
    const QFontMetrics fm(font, &shown);
    // The caption's place, its background laid under it: nothing else shows there.
    const int x = shown.width() - 8 * int(text.size());
    const QRect band = QRect(x, 1, fm.horizontalAdvance(text), fm.height()) & shown.rect();
    const QColor paper = shown.pixelColor(shown.width() - 1, 0);
    const auto grey = [](const QColor& c) { return qGray(c.rgb()); };
    QColor ink = paper;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int xx = band.left(); xx <= band.right(); ++xx)
            if (std::abs(grey(shown.pixelColor(xx, y)) - grey(paper)) > std::abs(grey(ink) - grey(paper)))
                ink = shown.pixelColor(xx, y);
    const int contrast = std::abs(grey(ink) - grey(paper));
    if (contrast < 60) return 1; // no caption there
    QImage written(shown.size(), QImage::Format_RGB32);
    written.fill(paper);
    {
        QPainter p(&written);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QPoint(x, 1 + fm.ascent()), text);
    }
    int inked = 0, unlike = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int xx = band.left(); xx <= band.right(); ++xx) {
            const bool a = std::abs(grey(shown.pixelColor(xx, y)) - grey(paper)) * 2 > contrast;
            const bool b = std::abs(grey(written.pixelColor(xx, y)) - grey(paper)) * 2 > contrast;
            inked += a;
            unlike += a != b;
        }
    return inked ? double(unlike) / inked : 1;
}

class PrintedFeet : public ::testing::TestWithParam<TPrintCase>, protected TProgramFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(prints.isValid());
        OpenInLanguage(GetParam().plate.carte, GetParam().plate.matrice, GetParam().language);
        st->CreateSettingsFiles();
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        PrintRedirect = {prints.path(), {}};
        AddPatient("MARCHE", "Lucie");
        ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered());
        ASSERT_EQ(fmVantriMain->Pages->currentIndex(), kPageAnalyse);
        screen = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
        ASSERT_TRUE(screen && screen->HasMeasurement());
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        PrintRedirect = {};
        Close();
    }

    // A foot's picture on the dynamic page, as the screen shows it.
    QImage Shown(TFoot foot) const { return screen->ReferenceImage(foot)->grab().toImage(); }
    // The one foot of a picture, its length over its width.
    static double FootProportion(const QImage& picture, const std::string& where) {
        const printedpage::TFootprints f = printedpage::FootprintsIn(picture, picture.rect());
        EXPECT_EQ(f.feet.size(), 1u) << where;
        return printedpage::LengthOverWidth(f.ink);
    }
    // The page `page` of a print as a reader renders it.
    QImage Page(const TPrint& p, int page = 1) {
        const QImage png = pdftest::Render(p.pdf, page, kDpi, prints.path());
        EXPECT_FALSE(png.isNull()) << p.pdf.toStdString();
        return png;
    }
    // The feet printed in the picture `name` of the first page, left to right.
    static std::vector<QRect> PrintedFeetIn(const QImage& page, const TPrint& p, const QString& name) {
        const QRectF box = printedpage::PictureBoxPt(p.report, 0, name);
        EXPECT_FALSE(box.isNull()) << name.toStdString();
        const printedpage::TFootprints f = printedpage::ReadFootprints(page, box, kDpi);
        EXPECT_TRUE(f.Whole()) << name.toStdString() << ": a foot cut by its box";
        return f.feet;
    }
    // Where a person can look at a page the test read.
    std::string Kept(const QImage& page, const QString& what) const {
        const QString file =
            QDir(pdftest::GoldenFolder())
                .filePath(QStringLiteral("printedfeet_%1_%2.png").arg(GetParam().name, what));
        return page.save(file) ? " (the page: " + file.toStdString() + ")" : std::string();
    }
    // The value bars' durations of the left and right foot, as the dynamic page shows them.
    std::array<int, 2> ShownDurations() const {
        std::array<int, 2> ms{-1, -1};
        int row = -1;
        for (QAbstractAxis* axis : screen->chCalculs->chart()->axes(Qt::Vertical))
            if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
                row = int(categories->categories().indexOf(QCoreApplication::translate("Charts", "Durée")));
        for (QAbstractSeries* series : screen->chCalculs->chart()->series())
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
                for (QBarSet* set : bars->barSets()) {
                    const bool left = set->label() == QCoreApplication::translate("Charts", "Pied gauche");
                    if (row >= 0 && row < set->count()) ms[left ? 0 : 1] = int(std::lround(set->at(row)));
                }
        return ms;
    }

    QTemporaryDir prints;
    TfmAnaDyn* screen = nullptr;
};

// Each foot on paper has the length over width the screen shows it with: the dynamic report
// ("Imprimer"), the synthesis' feet drawn normally, and the comparison page's print.
TEST_P(PrintedFeet, KeepTheProportionsTheScreenShows) {
    const std::map<TFoot, double> shown = {
        {tfLeft, FootProportion(Shown(tfLeft), "left foot on the screen")},
        {tfRight, FootProportion(Shown(tfRight), "right foot on the screen")}};
    for (const auto& [foot, proportion] : shown)
        ASSERT_GT(proportion, 1.5) << "an upright foot on the screen";

    const auto expectAsShown = [](const std::vector<QRect>& feet, const std::vector<double>& screen,
                                  const std::string& where) {
        ASSERT_EQ(feet.size(), screen.size()) << where;
        for (std::size_t i = 0; i < feet.size(); ++i) {
            const double printed = printedpage::LengthOverWidth(feet[i]);
            EXPECT_NEAR(printed / screen[i], 1.0, kProportion)
                << where << ", foot " << i + 1 << ": " << printed << " on paper (" << feet[i].width() << " x "
                << feet[i].height() << " pixels at " << kDpi << " dpi), " << screen[i] << " on the screen";
        }
    };

    const TPrint report = Printed([] { fmAnalyse->B_Print->click(); });
    ASSERT_FALSE(report.pdf.isEmpty());
    const QImage reportPage = Page(report);
    const std::string keptReport = Kept(reportPage, QStringLiteral("report"));
    expectAsShown(PrintedFeetIn(reportPage, report, QStringLiteral("ppDyn2Image1")), {shown.at(tfLeft)},
                  "dynamic report, left foot" + keptReport);
    expectAsShown(PrintedFeetIn(reportPage, report, QStringLiteral("ppDyn2Image3")), {shown.at(tfRight)},
                  "dynamic report, right foot" + keptReport);

    WhenModal<TfmInputPhrase>([](TfmInputPhrase* d) { d->accept(); });
    const TPrint synthesis = Printed([] { fmAnalyse->popPrintSynthDyn->trigger(); });
    ASSERT_FALSE(synthesis.pdf.isEmpty());
    const QImage synthesisPage = Page(synthesis);
    const std::string keptSynthesis = Kept(synthesisPage, QStringLiteral("synthesis"));
    expectAsShown(PrintedFeetIn(synthesisPage, synthesis, QStringLiteral("ppSynthDynImage1")),
                  {shown.at(tfLeft)}, "synthesis, left foot" + keptSynthesis);
    expectAsShown(PrintedFeetIn(synthesisPage, synthesis, QStringLiteral("ppSynthDynImage2")),
                  {shown.at(tfRight)}, "synthesis, right foot" + keptSynthesis);

    // The comparison page with the step: its two pictures, and their print side by side.
    fmVantriMain->ChargePageControl(kPageCompare);
    QCoreApplication::processEvents();
    ASSERT_TRUE(fmCompare);
    ASSERT_EQ(fmCompare->Children().size(), 1u);
    const TfmCompChild& child = *fmCompare->Children().front();
    const std::vector<double> compared = {
        FootProportion(child.Image1->grab().toImage(), "left foot on the comparison page"),
        FootProportion(child.Image2->grab().toImage(), "right foot on the comparison page")};
    const TPrint comparison = Printed([] { fmCompare->B_Print->click(); });
    ASSERT_FALSE(comparison.pdf.isEmpty());
    const QImage comparisonPage = Page(comparison);
    expectAsShown(PrintedFeetIn(comparisonPage, comparison, QStringLiteral("pp2imgsImg1")), compared,
                  "comparison" + Kept(comparisonPage, QStringLiteral("comparison")));
}

// The time the picture of each foot gives at its maximum image (the screen's default) is the
// foot's contact duration that the value bars give, not the length of the recording: on the
// dynamic page and in the dynamic report.
TEST_P(PrintedFeet, CaptionsGiveEachFootsContactDuration) {
    const std::array<int, 2> durations = ShownDurations();
    const TAcqDynamique& step = *OpenMeasurement().Dynamic();
    ASSERT_GT(step.Freq, 0);
    const int recording = step.SampleLeft.Count() * 1000 / step.Freq;
    for (const int ms : durations) {
        ASSERT_GT(ms, 0) << "a duration on the value bars";
        ASSERT_LT(ms, recording) << "the step is shorter than the recording";
    }
    const auto ms = [](int value) { return QStringLiteral("%1 ms").arg(value); };

    const TPrint report = Printed([] { fmAnalyse->B_Print->click(); });
    ASSERT_FALSE(report.pdf.isEmpty());
    // The report's pictures of the feet as the file holds them: the first two of the page.
    const std::vector<QImage> pictures = pdftest::Pictures(report.pdf, 1, prints.path());
    ASSERT_GE(pictures.size(), 2u);
    const std::map<TFoot, QImage> printed = {{tfLeft, pictures[0]}, {tfRight, pictures[1]}};

    for (const TFoot foot : {tfLeft, tfRight}) {
        const int contact = durations[foot == tfLeft ? 0 : 1];
        for (const auto& [where, picture] :
             {std::pair{"on the screen", Shown(foot)}, std::pair{"in the report", printed.at(foot)}}) {
            SCOPED_TRACE(std::string(foot == tfLeft ? "left foot " : "right foot ") + where);
            EXPECT_LT(CaptionMismatch(picture, ms(contact)), 0.1)
                << "the caption does not read " << contact << " ms";
            EXPECT_GT(CaptionMismatch(picture, ms(recording)), 0.25)
                << "the caption reads the recording's length";
        }
    }
}

// The synthesis' CPEI box: the legend names the classes as the catalogue of the run does, the
// screen's CPEI panels show the same names, and each foot's index and class are printed as the
// panels show them. The first row's pictures show feet, each over a third of its box's height
// (no picture that shows next to nothing beside the feet).
TEST_P(PrintedFeet, SynthesisCpeiBoxAsTheScreenSaysIt) {
    WhenModal<TfmInputPhrase>([](TfmInputPhrase* d) { d->accept(); });
    const TPrint synthesis = Printed([] { fmAnalyse->popPrintSynthDyn->trigger(); });
    ASSERT_FALSE(synthesis.pdf.isEmpty());
    const std::vector<pdftest::TWordPage> pages = pdftest::Words(synthesis.pdf);
    ASSERT_FALSE(pages.empty());
    const std::vector<QStringList> lines = printedpage::Lines(pages[0]);
    QStringList all;
    for (const QStringList& l : lines)
        all << l.join(QLatin1Char(' '));
    const std::string page = all.join('\n').toStdString();

    // The legend, over-pronation first, one class a line.
    const QStringList classes = [] {
        QStringList c;
        for (const char* name : GetParam().classes)
            c << QString::fromUtf8(name);
        return c;
    }();
    for (const QString& name : classes)
        EXPECT_TRUE(printedpage::Shows(lines, name)) << name.toStdString() << " not on the page:\n" << page;
    int order = -1;
    for (const QString& name : classes) {
        int at = -1;
        for (int i = 0; i < int(lines.size()); ++i)
            if (lines[std::size_t(i)].contains(name)) at = i;
        EXPECT_GT(at, order) << name.toStdString() << " out of the legend's order:\n" << page;
        order = at;
    }
    // Each foot's panel on the screen: its class among the legend's names, and its index and
    // class on the page.
    for (int f = 0; f < 2; ++f) {
        const QString shownClass = screen->lbl_Cpei[std::size_t(f)]->text();
        const QString shownIndex = screen->val_Cpei[std::size_t(f)]->text().simplified();
        ASSERT_FALSE(shownIndex.isEmpty());
        bool named = false;
        for (const QString& name : classes)
            named = named || name.toUpper() == shownClass;
        EXPECT_TRUE(named) << shownClass.toStdString() << " on the screen is none of the legend's classes";
        EXPECT_TRUE(printedpage::Shows(lines, shownIndex + QStringLiteral(" - ") + shownClass))
            << (f == 0 ? "left" : "right") << " foot's " << shownIndex.toStdString() << " - "
            << shownClass.toStdString() << " not on the page:\n"
            << page;
    }

    // The first row: the feet drawn normally and in 3-D.
    const QImage png = pdftest::Render(synthesis.pdf, 1, kDpi, prints.path());
    ASSERT_FALSE(png.isNull());
    for (const char* name :
         {"ppSynthDynImage1", "ppSynthDynImage2", "ppSynthDynImage5", "ppSynthDynImage6"}) {
        const QRectF box = printedpage::PictureBoxPt(synthesis.report, 0, QLatin1String(name));
        ASSERT_FALSE(box.isNull()) << name;
        const QRect inner = printedpage::PixelBox(box, kDpi);
        const printedpage::TFootprints f = printedpage::ReadFootprints(png, box, kDpi);
        EXPECT_GT(f.ink.height(), inner.height() / 3)
            << name << ": a foot " << f.ink.width() << " x " << f.ink.height() << " pixels in a box "
            << inner.width() << " x " << inner.height() << Kept(png, QStringLiteral("synthesis_cpei"));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PrintedFeet, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TPrintCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

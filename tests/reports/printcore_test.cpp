// The print core: text handlers, report frames on the current rows, the scratch picture and
// the output of DoPrint, read back from the PDF files with the poppler tools.
#include "app/records_testutil.h"
#include "app/shell/hooks.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "program/reportforms.h"
#include "reports/pdf_util.h"
#include "reports/ports.h"
#include "reports/printcore.h"
#include "reports/printdyn.h"
#include "reports/reportrender.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Redirects every print into a temporary folder.
struct PrintState {
    PrintState() {
        PrintRedirect = {out.path(), {}};
        InitMetrique(0, 0);
    }
    ~PrintState() {
        PrintRedirect = {};
        ReportsPorts.PreviewOption = nullptr;
    }
    QString LastPdf() const { return PrintRedirect.files.empty() ? QString() : PrintRedirect.files.back(); }

    QTemporaryDir out;
};

class PrintFixture : public ::testing::Test {
protected:
    QString LastPdf() const { return state.LastPdf(); }
    PrintState state;
    QTemporaryDir& out = state.out;
};

// Report dates are in the program's format whatever the locale of the run.
TEST(PrintHandlers, DatesInTheProgramsFormatUnderEveryLocale) {
    for (const QLocale& l : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::French), QLocale(QLocale::German)}) {
        fSettings = l;
        EXPECT_EQ(PrintDateText(QDate(2026, 12, 14)), "14/12/2026") << l.name().toStdString();
        EXPECT_EQ(PrintDateText(QDate(2026, 1, 5)), "05/01/2026") << l.name().toStdString();
    }
    EXPECT_EQ(PrintDateText(QDate()), "");
}

TEST(PrintHandlers, AgeText) {
    const QDate today(2026, 6, 15);
    struct Case {
        QDate birth;
        const char* text;
    } cases[] = {
        {QDate(1900, 1, 1), ""},         // birth date not given
        {QDate(), ""},                   // none stored
        {QDate(1980, 6, 15), "46 ans"},  // birthday today
        {QDate(1980, 6, 16), "45 ans"},  // birthday tomorrow: one year less
        {QDate(1980, 7, 1), "45 ans"},   // later month
        {QDate(2022, 1, 1), "# ans"},    // 4 years
        {QDate(2021, 6, 15), "5 ans"},   // 5 years
        {QDate(1926, 6, 15), "100 ans"}, // 100 years
        {QDate(1925, 6, 15), "# ans"},   // 101 years
        {QDate(2030, 1, 1), "# ans"},    // in the future: a very large unsigned age
    };
    for (const Case& c : cases)
        EXPECT_EQ(ppStaticAgeGetText(c.birth, today), QString::fromUtf8(c.text))
            << c.birth.toString().toStdString();
}

TEST(PrintHandlers, FieldTexts) {
    InitMetrique(0, 0);
    EXPECT_EQ(ppStaticNomGetText("DUPRÉ", "Hélène"), "DUPRÉ Hélène");
    EXPECT_EQ(ppDureeGetText(12345), "12 s");
    EXPECT_EQ(ppDureeGetText(12500), "12 s"); // exact half to even
    EXPECT_EQ(ppDureeGetText(13500), "14 s");
    EXPECT_EQ(ppFreqGetText(100), "100 Hz");
    EXPECT_EQ(ppPoidsGetText("72"), "72 " + Msg_UnitPoids);
    EXPECT_EQ(ppTailleGetText("180"), "180 " + Msg_UnitLong);
    // A value not given prints nothing, not a lone unit.
    EXPECT_EQ(ppPoidsGetText(""), "");
    EXPECT_EQ(ppTailleGetText(" "), "");
    EXPECT_EQ(ppRunTitreGetText(6000), "Analyse de la course");
    EXPECT_EQ(ppRunTitreGetText(5999), "Analyse de la marche");
    const QLocale keep = fSettings;
    fSettings = QLocale(QLocale::French);
    EXPECT_EQ(ppVitesseGetText(6500), "6,5 " + Msg_UnitPathSpeed);
    EXPECT_EQ(ppVitesseGetText(6000), "6 " + Msg_UnitPathSpeed);
    fSettings = keep;
    // A reference of key 0 prints empty even when the pipeline's row has a name.
    EXPECT_EQ(ppDBPathGetText(0, "Arthrose"), "");
    EXPECT_EQ(ppDBPathGetText(3, "Arthrose"), "Arthrose");
    EXPECT_EQ(ppDBPresGetText(0, "Dr Martin"), "");
    EXPECT_EQ(ppDBProfGetText(0, "Boulanger"), "");
    EXPECT_EQ(ppDBProfGetText(2, "Boulanger"), "Boulanger");
    EXPECT_EQ(ppDBAdresseCabGetText("12 rue des Lilas\r\nBâtiment B\r\n75011 Paris"),
              "12 rue des Lilas Bâtiment B 75011 Paris");
    EXPECT_EQ(SetFooter(58), "KRB Products - Netherlands");
    EXPECT_EQ(SetFooter(35), "Varonel Software");
    EXPECT_EQ(SetFooter(12), " ");
    EXPECT_EQ(ppRealSizeTitleGetText("DUPRÉ Hélène", "Pointure", "38"), "DUPRÉ Hélène Pointure 38");
}

// A report with the full frame over the current rows of a real database, printed to PDF.
class FramePrint : public DatabaseFixture {
protected:
    QString LastPdf() const { return state.LastPdf(); }
    PrintState state;
    QTemporaryDir& out = state.out;
};

TEST_F(FramePrint, FullFrameReadsTheCurrentRowsAndPrintsThemWithAccents) {
    TF_Data& tables = *data;
    tables.tClefs->Edit();
    tables.tClefs->SetField("NOM", "Cabinet de Podologie Éloïse");
    tables.tClefs->SetField("ADRESSE", "12 rue des Lilas\r\n75011 Paris");
    tables.tClefs->SetField("TEL", "01 23 45 67 89");
    tables.tClefs->Post();
    const int path = DatabaseFixture::AddRow(*tables.tPath, {{"NOM", "Hallux valgus"}}).toInt();
    DatabaseFixture::AddRow(*tables.tPat,
                            {{"NOM", "DUPRÉ"}, {"PRENOM", "Hélène"}, {"BIRTHDT", QDate(1980, 1, 2)}});
    DatabaseFixture::AddRow(*tables.tExa, {{"INTITULE", "Bilan de contrôle"},
                                           {"POIDS", 64},
                                           {"TAILLE", 168},
                                           {"POINTURE", 39},
                                           {"FK_PTH", path},
                                           {"DATE_EXA", QDate(2026, 3, 4)}});
    DatabaseFixture::AddRow(*tables.tMes,
                            {{"TYPE", "S"}, {"DUREE", 12345}, {"FREQUENCE", 100}, {"NOTE", "Pieds nus"}});

    codeDistrib = 58;
    const TReportData d = ReadReportData(tables);
    EXPECT_EQ(d.pathNom, "Hallux valgus");
    TReport r("ppStatic", QPageSize::A4, QPageLayout::Portrait, 1);
    BuildFullFrame(r, "Analyse statique", d, efAll);
    // A red square at a known place of the detail band: 96 units from the left, 400 down.
    r.Detail(0).Add(ShapeItem("probe", {96, 400, 96, 96}, QColor(255, 0, 0), 0));
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 255));
    SetLogoAndDate(r, logo, true);
    r.printDate = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
    DoPrint(r);

    const QString pdf = LastPdf();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(pdftest::Pages(pdf), 1);
    EXPECT_EQ(pdftest::PageSizePt(pdf, 1), QSize(595, 842)); // A4 portrait
    const QString text = pdftest::Text(pdf);
    for (const QString& s :
         {QStringLiteral("DUPRÉ Hélène"), QStringLiteral("Analyse statique"),
          QStringLiteral("Cabinet de Podologie Éloïse"), QStringLiteral("12 rue des Lilas 75011 Paris"),
          QStringLiteral("Examen du :"), QStringLiteral("Bilan de contrôle"),
          QStringLiteral("64 ") + Msg_UnitPoids, QStringLiteral("Hallux valgus"), QStringLiteral("12 s"),
          QStringLiteral("100 Hz"), QStringLiteral("Pieds nus"), QStringLiteral("KRB Products - Netherlands"),
          QStringLiteral("14/12/2026")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

    // The page at 96 dpi: report units are pixels inside the 6.35 mm (24 px) margins.
    const QImage page = pdftest::Render(pdf, 1, 96, out.path());
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(794, 1123));
    const int top = 24 + int(kFullHeaderHeight);
    EXPECT_EQ(page.pixelColor(24 + 96 + 48, top + 400 + 48), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(24 + 96 + 48, top + 400 + 120), QColor(255, 255, 255));
    EXPECT_EQ(page.pixelColor(24 + 53, 24 + 53), QColor(0, 0, 255)); // the logo, stretched to its square
    page.save(pdftest::GoldenFolder() + "/full_frame.png");
}

TEST_F(FramePrint, CompactFrameAndNoDateWhenTheOptionIsOff) {
    TF_Data& tables = *data;
    DatabaseFixture::AddRow(*tables.tProf, {{"NOM", "Boulanger"}});
    DatabaseFixture::AddRow(*tables.tPat, {{"NOM", "GARÇON"}, {"PRENOM", "Zoé"}, {"FK_PRO", 0}});
    DatabaseFixture::AddRow(*tables.tExa, {{"INTITULE", "Première visite"}});
    codeDistrib = 1;
    TReport r("ppStaNote", QPageSize::A4, QPageLayout::Portrait, 1);
    BuildCompactFrame(r, ReadReportData(tables));
    SetLogoAndDate(r, {}, false);
    r.printDate = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
    DoPrint(r);
    const QString text = pdftest::Text(LastPdf());
    EXPECT_TRUE(text.contains("GARÇON Zoé")) << text.toStdString();
    EXPECT_TRUE(text.contains("Première visite"));
    EXPECT_TRUE(text.contains("Correspondant :"));
    EXPECT_FALSE(text.contains("Boulanger")); // no profession key
    EXPECT_FALSE(text.contains(PrintDateText(QDate(2026, 12, 14))));
}

// Weight and height print with their units in both frames.
TEST_F(FramePrint, WeightAndHeightCarryTheirUnitsInEveryFrame) {
    TF_Data& tables = *data;
    DatabaseFixture::AddRow(*tables.tPat, {{"NOM", "GARÇON"}, {"PRENOM", "Zoé"}});
    DatabaseFixture::AddRow(*tables.tExa, {{"POIDS", 72}, {"TAILLE", 168}});
    for (bool compact : {false, true}) {
        TReport r(compact ? "ppStaNote" : "ppStatic", QPageSize::A4, QPageLayout::Portrait, 1);
        if (compact)
            BuildCompactFrame(r, ReadReportData(tables));
        else
            BuildFullFrame(r, "Analyse statique", ReadReportData(tables), efAll);
        DoPrint(r);
        const QString text = pdftest::Text(LastPdf()).simplified();
        EXPECT_TRUE(text.contains("Poids : 72 " + Msg_UnitPoids)) << compact << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains("Taille : 168 " + Msg_UnitLong)) << compact << "\n" << text.toStdString();
    }
}

TEST_F(PrintFixture, PagesLimitOrientationAndPageNumbers) {
    TReport r("ppSynthDyn", QPageSize::A4, QPageLayout::Portrait, 3);
    BuildFullFrame(r, "Synthèse", {}, efDateExa, true);
    for (int i = 1; i < 5; ++i)
        r.Detail(i).Add(
            TextItem("page" + QString::number(i), {0, 0, 300, 20}, "Page numéro " + QString::number(i + 1)));
    r.pages[1].orientation = QPageLayout::Landscape;
    EXPECT_EQ(r.PageCount(), 3);
    DoPrint(r);
    const QString pdf = LastPdf();
    EXPECT_EQ(pdftest::Pages(pdf), 3);
    EXPECT_EQ(pdftest::PageSizePt(pdf, 1), QSize(595, 842));
    EXPECT_EQ(pdftest::PageSizePt(pdf, 2), QSize(842, 595));
    EXPECT_EQ(pdftest::PageSizePt(pdf, 3), QSize(595, 842));
    const QString text = pdftest::Text(pdf);
    EXPECT_TRUE(text.contains(QRegularExpression("2 ?/ ?3"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Page numéro 3"));
    EXPECT_FALSE(text.contains("Page numéro 4")); // cut by the page limit

    TReport letter("letter", QPageSize::Letter, QPageLayout::Portrait, 0);
    letter.Detail(0).Add(TextItem("t", {0, 0, 200, 20}, "Lettre"));
    DoPrint(letter);
    EXPECT_EQ(pdftest::PageSizePt(LastPdf(), 1), QSize(612, 792));
}

TEST_F(PrintFixture, PicturesAreStoredLosslessAtTheirColours) {
    // A footprint-like picture with neighbouring colours that a lossy encoding would blur.
    QImage pic(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pic.setPixelColor(x, y, (x + y) % 2 ? QColor(12, 200, 37) : QColor(250, 3, 99));
    TReport r("ppStatic", QPageSize::A4, QPageLayout::Portrait, 1);
    TReportItem& item = r.Detail(0).Add(PictureItem("ppStaticImage", {0, 0, 160, 160}, pic));
    item.keepAspect = false;
    DoPrint(r);
    const QImage page = pdftest::Render(LastPdf(), 1, 96, out.path());
    // Cell (0, 0) covers pixels 24..43 of the page: its middle is exactly the first colour.
    EXPECT_EQ(page.pixelColor(24 + 10, 24 + 10), QColor(250, 3, 99));
    EXPECT_EQ(page.pixelColor(24 + 30, 24 + 10), QColor(12, 200, 37));
    QFile f(LastPdf());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("/DCTDecode")); // no JPEG image in the file
}

TEST_F(PrintFixture, FileDeviceWritesItsPdfAndAFailedWriteKeepsTheOldFile) {
    PrintRedirect = {};
    TReport r("ppStatic", QPageSize::A4, QPageLayout::Portrait, 1);
    r.device = TDeviceType::File;
    r.TextFileName = out.filePath("REPORT_1.pdf");
    r.Detail(0).Add(TextItem("t", {0, 0, 300, 20}, "Pièce jointe"));
    DoPrint(r);
    EXPECT_TRUE(pdftest::Text(r.TextFileName).contains("Pièce jointe"));

    // A folder that does not exist: a clear error, nothing written.
    r.TextFileName = out.filePath("missing/REPORT_2.pdf");
    EXPECT_THROW(DoPrint(r), TReportError);
    EXPECT_FALSE(QFile::exists(r.TextFileName));
}

TEST_F(PrintFixture, IsoLegendAndColourScale) {
    TReport r("ppStatic", QPageSize::A4, QPageLayout::Portrait, 1);
    AddIsoLegend(r.Detail(0), "ppIso", {10, 10});
    const std::array<QColor, 3> colours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    datasettings::IsoPC1 = 80, datasettings::IsoPC2 = 40, datasettings::IsoPC3 = 10;
    FillIsoLegend(r, "ppIso", true, colours);
    EXPECT_EQ(r.Item("ppIsoText1").text, "1 : 80 %");
    EXPECT_EQ(r.Item("ppIsoText3").text, "3 : 10 %");
    EXPECT_EQ(r.Item("ppIsoSquare2").brushColor, QColor(0, 255, 0));
    // Another draw mode empties them again.
    FillIsoLegend(r, "ppIso", false, colours);
    EXPECT_EQ(r.Item("ppIsoText1").text, "");
    EXPECT_EQ(r.Item("ppIsoSquare2").brushColor.alpha(), 0);
    datasettings::IsoPC1 = 75, datasettings::IsoPC2 = 50, datasettings::IsoPC3 = 0;

    TReportItem scale = PictureItem("ppColor", {0, 0, 20, 100}, QImage(2, 2, QImage::Format_RGB32));
    QImage screen(4, 40, QImage::Format_RGB32);
    FillColorScale(scale, false, screen);
    EXPECT_FALSE(scale.visible);
    FillColorScale(scale, true, screen);
    EXPECT_TRUE(scale.visible);
    EXPECT_EQ(scale.picture.size(), QSize(4, 40));
}

// The examination block of the dynamic report, in both its variants: rows and notes each in
// their own place inside the block, none over another.
TEST_F(PrintFixture, ExaminationBlockOfTheDynamicReportKeepsItsNotesApart) {
    TReportData data;
    data.dateExa = QDate(2026, 3, 4);
    data.intitule = QStringLiteral("Bilan annuel");
    data.poids = QStringLiteral("70");
    data.taille = QStringLiteral("168");
    data.pointure = QStringLiteral("39");
    data.frequence = 100;
    data.noteExa = QStringLiteral("Douleurs plantaires à droite");
    data.noteMes = QStringLiteral("Marche pieds nus");
    for (const int mode : {0, 1}) {
        const TReport r = BuildDyn2(TDynReportView{}, data, TReportOptions{}, mode);
        const TReportItem& block = r.Item(QStringLiteral("ppExamBlock"));
        std::vector<const TReportItem*> inside;
        for (const TReportItem& item : r.pages.at(0).detail.items)
            if (item.visible && item.kind != TItemKind::Shape && block.rect.intersects(item.rect))
                inside.push_back(&item);
        ASSERT_GE(inside.size(), 10u) << mode;
        for (std::size_t i = 0; i < inside.size(); ++i) {
            const TReportItem& a = *inside[i];
            EXPECT_TRUE(block.rect.contains(a.rect)) << mode << " " << a.name.toStdString();
            EXPECT_GT(a.rect.height(), 10) << mode << " " << a.name.toStdString();
            for (std::size_t j = i + 1; j < inside.size(); ++j)
                EXPECT_FALSE(a.rect.intersects(inside[j]->rect))
                    << mode << " " << a.name.toStdString() << " over " << inside[j]->name.toStdString();
        }
        EXPECT_EQ(r.Item(QStringLiteral("ppNoteExa")).text, data.noteExa);
        EXPECT_EQ(r.Item(QStringLiteral("ppNoteMes")).text, data.noteMes);
    }
}

TEST(PrintScratch, PressurePictureSizeAndFailure) {
    TF_Print print;
    TReportFill fill(print);
    TReportItem pic = PictureItem("ppStaticImage", {0, 0, 200.4, 300.6});
    QRect asked;
    auto render = [&](const QRect& r, QImage& target) {
        asked = r;
        target = QImage(r.size(), QImage::Format_RGB32);
        target.fill(Qt::red);
        return true;
    };
    EXPECT_TRUE(print.PressureToPicture(pic, render));
    EXPECT_EQ(asked, QRect(0, 0, 200, 301));
    EXPECT_TRUE(print.PressureToPicture(pic, render, true, 0.8)); // proportional: 200 / 0.8
    EXPECT_EQ(asked, QRect(0, 0, 200, 250));
    EXPECT_EQ(pic.picture.size(), QSize(200, 250));
    // A rendering that fails leaves the picture as it was.
    EXPECT_FALSE(print.PressureToPicture(pic, [](const QRect&, QImage&) { return false; }));
    EXPECT_EQ(pic.picture.size(), QSize(200, 250));
}

TEST(PrintScratch, ChartLookComesBackAndOneFillAtATime) {
    TF_Print print;
    std::vector<bool> looks;
    auto setLook = [&](bool printLook) { looks.push_back(printLook); };
    {
        TReportFill fill(print);
        EXPECT_THROW(TReportFill second(print), TReportBusy);
        TReportItem pic = PictureItem("ppStaticSurf", {0, 0, 100, 100});
        print.ChartToPicture(pic, setLook, [] { return QImage(10, 10, QImage::Format_RGB32); });
        EXPECT_EQ(looks, (std::vector<bool>{true, false}));
        EXPECT_FALSE(print.Scratch.isNull());
        // A chart that fails to draw is switched back all the same.
        EXPECT_THROW(
            print.ChartToPicture(pic, setLook, []() -> QImage { throw std::runtime_error("chart"); }),
            std::runtime_error);
        EXPECT_EQ(looks.back(), false);
    }
    EXPECT_TRUE(print.Scratch.isNull()); // the scratch picture goes with the fill
    EXPECT_FALSE(print.Filling());
    TReportFill again(print);
}

TEST(PrintScratch, ScreenCaptureWithAWhiteBackground) {
    TF_Print print;
    QWidget panel;
    panel.resize(40, 30);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, Qt::black);
    panel.setPalette(pal);
    panel.setAutoFillBackground(true);
    QWidget spot(&panel);
    spot.setGeometry(10, 10, 10, 10);
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    spot.setPalette(pal);
    spot.setAutoFillBackground(true);
    TReportItem pic = PictureItem("ppFPI_Img", {0, 0, 400, 300});
    print.ScreenToPicture(pic, &panel);
    ASSERT_EQ(pic.picture.size(), QSize(40, 30));
    EXPECT_EQ(pic.picture.pixelColor(2, 2), QColor(255, 255, 255));
    EXPECT_EQ(pic.picture.pixelColor(15, 15), QColor(0, 128, 0));
}

TEST(PrintScratch, AButtonComesBackAfterAFailedReport) {
    QPushButton button;
    try {
        TDisableGuard g(&button);
        EXPECT_FALSE(button.isEnabled());
        throw TReportError("failed");
    } catch (const TReportError&) {
    }
    EXPECT_TRUE(button.isEnabled());
}

} // namespace

namespace {

// The print module is created by the start-up in the printing group, and lives with the main
// window; the preview follows the options dialog (none: no preview).
TEST(PrintForms, PrintModuleRegisteredInThePrintingGroup) {
    ClearFormCreations();
    RegisterReportForms();
    const auto& forms = FormCreations();
    // The print module and the record sheets' module in the printing group; the record sheets'
    // prints also with the main window (the patient page) and after the examination page.
    const std::vector<std::pair<int, QString>> expected = {
        {8, "F_Print"}, {0, "RecordSheetPrints"}, {3, "RecordSheetPrints"}, {8, "F_Print2"}};
    ASSERT_EQ(forms.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(forms[i].group, expected[i].first) << i;
        EXPECT_EQ(forms[i].name, expected[i].second) << i;
    }
    ASSERT_TRUE(ReportsPorts.PreviewOption);
    EXPECT_FALSE(ReportsPorts.PreviewOption());
    // What a print asks of the shell's windows goes through the ports the registration sets.
    EXPECT_TRUE(ReportsPorts.FreeText && ReportsPorts.PracticeLogo && ReportsPorts.MainWindowTitle);
    ClearFormCreations();
    ReportsPorts.PreviewOption = nullptr;
    ReportsPorts.FreeText = nullptr;
    ReportsPorts.PracticeLogo = nullptr;
    ReportsPorts.MainWindowTitle = nullptr;
}

} // namespace

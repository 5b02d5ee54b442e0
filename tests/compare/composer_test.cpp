// The report composer on a real database: thumbnails made from the comparison set, each with
// its own measurement copy, the placement rules of the six cells, the composed page read back
// by pdftotext and pdftoppm, and its attachment to the examination.
#include "analyses/running_fixture.h"
#include "analysis/anapost.h"
#include "app/records/docs.h"
#include "compare/composer.h"
#include "compare/composerpage.h"
#include "compare/printcomp.h"
#include "compare_fixture.h"
#include "model/gaitfixture.h"
#include "reports/pdf_util.h"
#include "results/openmeasurement.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <QTreeWidget>

using namespace compare_fixture;

namespace {

// A composer with one thumbnail without measurement, enough for the placement rules.
TComposer WithOneThumbnail() {
    // The tests below add cells straight after this without setting mesureActive, so they count on
    // the first AddVignette selecting its thumbnail. With none selected, AddPrintList places
    // nothing and the placement checks would see an empty page.
    TComposer c;
    auto v = std::make_unique<TVignette>();
    v->Titre = QStringLiteral("Statique 01/03/2025 10:00:00");
    c.AddVignette(std::move(v));
    return c;
}

// Each row lists the cells already taken by one-cell items, the size of the item to place and the
// cell expected for it. NB_CADRES means there is no room. A two-cell item needs a whole left-right
// pair: with cell 0 taken it goes to 2, although cell 1 is free. A four-cell item needs two
// adjoining pairs: with cell 1 taken it goes to cells 2 to 5, and with 0, 1 and 3 taken it fits
// nowhere.
TEST(ComposerCells, PlacesItemsOfOneTwoAndFourCells) {
    const struct {
        std::vector<int> filled;
        int cases;
        int expected;
    } rows[] = {
        {{}, 1, 0},
        {{0, 1}, 4, 2},
        {{0, 1, 3}, 4, NB_CADRES},
        {{0}, 2, 2},
        {{0, 2, 4}, 2, NB_CADRES},
        {{0, 1, 2, 3, 4}, 1, 5},
        {{1}, 4, 2},
        {{0, 1, 2, 3, 4, 5}, 1, NB_CADRES},
    };
    for (const auto& row : rows) {
        // A fresh composer per row keeps the cells filled by one row from influencing the next.
        TComposer c = WithOneThumbnail();
        // Without a third argument the item takes a single cell, so the list of filled cells is
        // exactly what the search sees as occupied.
        for (int i : row.filled)
            c.AddPrintList(i, tpNoteMes);
        EXPECT_EQ(c.FindFirstLibre(row.cases), row.expected)
            << row.cases << " cells after " << row.filled.size();
    }
}

// The four-cell item lands on cells 0 to 3 and the two-cell item on 4 and 5, which fills the page.
// Deleting, swapping and resetting are then checked on that same composer, so the order of the
// steps matters.
TEST(ComposerCells, WideItemsCoverCellsAndDeletingThemFreesThem) {
    TComposer c = WithOneThumbnail();
    c.AddPrintList(c.FindFirstLibre(4), tpCarto, 4);
    c.AddPrintList(c.FindFirstLibre(2), tpPerso2, 2);
    EXPECT_EQ(c.lstCadre[4].PrintType, tpPerso2);
    EXPECT_EQ(c.FindFirstLibre(1), NB_CADRES);
    // Only one-cell items are exchanged.
    EXPECT_FALSE(c.SwapCadres(0, 4));
    // Deleting through the item's first cell must release the three cells it covers as well. Cell
    // 5, covered by the item placed at 4, has to stay taken.
    c.DeleteCadre(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(c.lstCadre[std::size_t(i)].Filled) << i;
    EXPECT_TRUE(c.lstCadre[5].Filled);
    c.AddPrintList(0, tpNotePat);
    // Swapping with an empty cell is allowed and amounts to a move: the note goes to cell 3 and
    // cell 0 becomes free.
    EXPECT_TRUE(c.SwapCadres(0, 3));
    EXPECT_EQ(c.lstCadre[3].PrintType, tpNotePat);
    EXPECT_FALSE(c.lstCadre[0].Filled);
    // The note now in cell 3 and the wide item on 4 and 5 leave no room for four cells, so finding
    // cell 0 afterwards shows that the reset emptied them.
    c.RAZ();
    EXPECT_EQ(c.FindFirstLibre(4), 0);
}

// The selection follows the thumbnail, not the index. Deleting one after it changes nothing (0
// stays 0), deleting one before it shifts the index down (2 becomes 1), and deleting the selected
// one moves to its predecessor (1 becomes 0).
TEST(ComposerCells, DeletingAThumbnailKeepsTheSelection) {
    const struct { int selected, deleted, expected; } rows[] = {{0, 1, 0}, {2, 0, 1}, {1, 1, 0}, {0, 2, 0}};
    for (const auto& row : rows) {
        TComposer c;
        for (int i = 0; i < 3; ++i)
            c.AddVignette(std::make_unique<TVignette>());
        c.mesureActive = row.selected;
        c.DeleteVignette(row.deleted);
        EXPECT_EQ(c.mesureActive, row.expected) << row.selected << " " << row.deleted;
    }
    TComposer c;
    c.AddVignette(std::make_unique<TVignette>());
    // Removing the last thumbnail leaves -1, the value for no selection, which AddPrintList has to
    // recognise before it indexes the list.
    c.DeleteVignette(0);
    EXPECT_EQ(c.mesureActive, -1);
    c.AddPrintList(0, tpCarto); // no thumbnail selected: ignored
    EXPECT_FALSE(c.lstCadre[0].Filled);
}

// Visibility needs both conditions: exactly one thumbnail, and that one a coupling measurement.
// Two coupling thumbnails hide the caption just as a single static one does.
TEST(ComposerCells, TheProtocolCaptionHeadsACouplingMeasurementOnly) {
    const struct {
        TTypeAcq kind;
        int thumbnails;
        bool visible;
    } rows[] = {{taCouplage, 1, true}, {taStatic, 1, false}, {taPosturo, 1, false}, {taCouplage, 2, false}};
    for (const auto& row : rows) {
        TComposer c;
        for (int i = 0; i < row.thumbnails; ++i) {
            auto v = std::make_unique<TVignette>();
            v->TypeAcq = row.kind;
            c.AddVignette(std::move(v));
        }
        // No cell is filled, and the thumbnails carry a kind but no measurement, so the layout has
        // to work from the number and kind of the thumbnails alone.
        const TReport r = MiseEnPlaceCadres(c, TReportData{}, TReportOptions{});
        const TReportItem* caption = r.Find(QStringLiteral("lProtocole"));
        // A caption left out of the report counts as hidden, so the layout may either omit the
        // item or mark it invisible.
        EXPECT_EQ(caption && caption->visible, row.visible) << row.kind << " " << row.thumbnails;
    }
}

// Adds an attachment folder to the comparison fixture, along with helpers that fill a composer
// from the comparison page's children. Tests address thumbnails by index, in the order in which
// the measurements were added.
class Composer : public CompareFixture {
protected:
    void SetUp() override {
        CompareFixture::SetUp();
        // AttachPath is shared by the whole program and is joined directly to file names, hence
        // the trailing slash. It points into the temporary folder for the length of a test.
        AttachPath = tmp.filePath("attached") + "/";
        QDir().mkpath(AttachPath);
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that the shared path does not go on naming
        // this test's folder.
        AttachPath.clear();
        CompareFixture::TearDown();
    }
    // Two static and two dynamic measurements in the comparison set, the thumbnails made
    // from it.
    void FourMeasurements(TComposer& c) {
        // The order is part of the contract: thumbnails 0 and 1 are static, 2 and 3 dynamic. The
        // composer comes in by reference because ASSERT macros need a function returning void.
        AddStatic(SplitImage(kSide, kSide, 60));
        AddStatic(StandingImage(kSide, kSide));
        AddDynamic(12, 12);
        AddDynamic(10, 14);
        ASSERT_EQ(page->Children().size(), 4u);
        InitRapport(c, page->Children(), *data);
        ASSERT_EQ(c.lstMes.size(), 4u);
    }
    // Decides which measurement the next AddPrintList ties to its cell. Cells placed earlier keep
    // theirs, so one page can mix several measurements.
    void Select(TComposer& c, int i) { c.mesureActive = i; }
};

TEST_F(Composer, ThumbnailsHoldTheirOwnMeasurementsWithoutMovingTheCurrentRows) {
    TComposer c;
    AddStatic(SplitImage(kSide, kSide, 60));
    AddDynamic(12, 12);
    // The keys of the three current rows are noted first, because making thumbnails reads
    // measurements from the database and could leave other rows current behind the user's back.
    const QVariant mes = data->tMes->KeyValue(), exa = data->tExa->KeyValue(), pat = data->tPat->KeyValue();
    InitRapport(c, page->Children(), *data);
    ASSERT_EQ(c.lstMes.size(), 2u);
    EXPECT_EQ(c.mesureActive, 0);
    EXPECT_EQ(data->tMes->KeyValue(), mes);
    EXPECT_EQ(data->tExa->KeyValue(), exa);
    EXPECT_EQ(data->tPat->KeyValue(), pat);
    for (std::size_t i = 0; i < 2; ++i) {
        const TVignette& v = *c.lstMes[i];
        ASSERT_TRUE(v.Acq);
        EXPECT_NE(v.Acq.get(), page->Children()[i]->Acq.get()) << "a copy of its own";
        EXPECT_EQ(v.IdMes, page->Children()[i]->IdMes);
        EXPECT_FALSE(v.Picture.isNull());
        // The larger side is what is limited to 140 pixels, so tall and wide pictures are both
        // covered.
        EXPECT_LE(std::max(v.Picture.width(), v.Picture.height()), 140);
    }
    EXPECT_EQ(c.lstMes[0]->TypeAcq, taStatic);
    EXPECT_EQ(c.lstMes[1]->TypeAcq, taDynamic);
    // Just the start of the title is compared, which leaves the time open. The next check covers
    // the complete format, kind then date then time, with fixed values.
    EXPECT_TRUE(c.lstMes[1]->Titre.startsWith(QStringLiteral("Dynamique 01/03/2025 ")));
    EXPECT_EQ(VignetteTitle(kTypePosturo, "01/03/2025", "10:00:00"), "Posturo 01/03/2025 10:00:00");
}

TEST_F(Composer, SixCellsOfFourMeasurementsPrintAndAttachToTheExamination) {
    TComposer c;
    FourMeasurements(c);
    // The note is written to the row of thumbnail 1, the second static. Cell 2 has to bring back
    // this text through its own measurement, whichever row is current.
    ASSERT_TRUE(data->tMes->Locate("PK_MES", c.lstMes[1]->IdMes));
    data->tMes->Edit();
    data->tMes->SetField("NOTE", "Appui plus marque a gauche");
    data->tMes->Post();

    // Cell 0: the first static's footprint; 1: a dynamic's results; 2: the second static's
    // measurement note; 3: a dynamic's isopressure view; 4-5: a long personal note.
    Select(c, 0);
    c.AddPrintList(c.FindFirstLibre(1), tpCarto);
    Select(c, 2);
    c.AddPrintList(c.FindFirstLibre(1), tpResPodo);
    Select(c, 1);
    c.AddPrintList(c.FindFirstLibre(1), tpNoteMes);
    // AddPrintList leaves the note text to its caller. The stored note is fetched here with
    // CellStoredNote, while the personal note further down is assigned as free text.
    c.lstCadre[2].Note = CellStoredNote(*data, c.lstCadre[2]);
    Select(c, 3);
    c.AddPrintList(c.FindFirstLibre(1), tpIso);
    // Cells 0 to 3 are taken by now, so the pair 4 and 5 is the one place left for a two-cell
    // item.
    const int longAt = c.FindFirstLibre(2);
    ASSERT_EQ(longAt, 4);
    c.AddPrintList(longAt, tpPerso2, 2);
    c.lstCadre[4].Note = QStringLiteral("Semelles a revoir dans trois mois");
    EXPECT_EQ(c.lstCadre[2].Note, QStringLiteral("Appui plus marque a gauche"));

    // Computed before the page is composed, so the printed figures can later be compared with
    // values obtained independently of the printing.
    const TCellResults results = CellPodoResults(c.lstCadre[1]);
    ASSERT_TRUE(results.dynamic);
    ASSERT_EQ(results.values.size(), 6u);

    // Kept for two later uses: selecting the DOCS rows of this examination, and checking that
    // attaching the report leaves the same examination current.
    const QVariant exa = data->tExa->KeyValue();
    TReport r = MiseEnPlaceCadres(c, CompReportData(), CurrentCompReportOptions());
    EXPECT_EQ(r.PageCount(), 1);
    // Titles 235 units below their blocks, at the cells' places; the long note has none.
    const TReportItem& t1 = r.Item(QStringLiteral("ppTitre1"));
    // Title items are numbered from 1 and the picture and note items from 0, so ppTitre1 goes with
    // ppImg0, and the missing ppTitre5 is that of the long note in cell 4.
    const TReportItem& img0 = r.Item(QStringLiteral("ppImg0"));
    EXPECT_DOUBLE_EQ(t1.rect.top() - img0.rect.top(), 235);
    // Cell 3 is in the right column, so its picture starts at the column's 370 plus an inset of
    // 53. The crop further down applies the same 53 to the left column.
    EXPECT_DOUBLE_EQ(r.Item(QStringLiteral("ppImg3")).rect.left(), 370 + 53);
    EXPECT_DOUBLE_EQ(r.Item(QStringLiteral("ppNoteShape4")).rect.width(), 707);
    EXPECT_EQ(r.Find(QStringLiteral("ppTitre5")), nullptr);
    // The test does not call PreparePrint here: composing the page is what draws the cell's
    // picture and stores it in the composer.
    EXPECT_FALSE(c.lstCadre[0].Picture.isNull());
    EXPECT_EQ(c.lstCadre[0].Picture.width(), 500);
    DoPrint(r);
    // Printing is redirected to files that are appended to this list. A single entry means the
    // page went out once, and back() is the latest one.
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    const QString text = pdftest::Text(PrintRedirect.files.back());
    EXPECT_TRUE(text.contains(c.lstMes[0]->Titre)) << text.toStdString();
    EXPECT_TRUE(text.contains(c.lstMes[3]->Titre)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Appui plus marque a gauche")));
    EXPECT_TRUE(text.contains(QStringLiteral("Semelles a revoir dans trois mois")));
    EXPECT_TRUE(text.contains(QStringLiteral("Résultats Podo")));
    // The patient of the four measurements is named on the page.
    EXPECT_TRUE(text.contains(QStringLiteral("MARTIN Anne"))) << text.toStdString();
    // The figures of the results cell as they were computed.
    for (const auto& [key, value] : results.values)
        EXPECT_TRUE(text.contains(value)) << key.toStdString() << " " << value.toStdString();
    EXPECT_TRUE(results.values.at("SurfPG").endsWith(Msg_UnitSurface));
    EXPECT_TRUE(results.values.at("PmaxPD").endsWith(Msg_UnitPressure));
    // The footprint blocks' surface and pressure labels stay hidden.
    for (const char* name : {"ppSurf0", "ppPmoyCap0", "ppPmax3"})
        EXPECT_FALSE(r.Item(QString::fromLatin1(name)).visible) << name;
    // The titles sit in the order of the cells: left column then right, row by row.
    EXPECT_LT(text.indexOf(c.lstMes[0]->Titre), text.indexOf(QStringLiteral("Semelles")));
    const QImage png = pdftest::Render(PrintRedirect.files.back(), 1, 60, PrintRedirect.pdfFolder);
    ASSERT_FALSE(png.isNull());
    png.save(QDir(GoldenFolder()).filePath(QStringLiteral("composer_report.png")));
    // The footprint cell is not blank where its picture is.
    const QImage cell = png.copy(int((15 + 53 + 6.35 / 25.4 * 96) * 60 / 96), int(250 * 60 / 96.0), 150, 100);
    // The crop follows from the layout: 6.35 mm is 24 units at 96 per inch, so its left edge is
    // (15 + 53 + 24) * 60 / 96, cut to 57, and its top is 250 * 60 / 96, cut to 156. White, black
    // and grey have no saturation, so one pixel above 60 proves that the coloured footprint was
    // printed there.
    bool coloured = false;
    for (int y = 0; y < cell.height() && !coloured; ++y)
        for (int x = 0; x < cell.width() && !coloured; ++x)
            coloured = QColor(cell.pixel(x, y)).saturation() > 60;
    EXPECT_TRUE(coloured);

    // Attached twice in the same second: two files, two DOCS rows, never one over the other.
    TfmLoadDocs docs;
    // A fixed time makes the file names predictable: 1 March 2025 at 14:05:09 becomes
    // 01032025140509. Using it for both calls forces the name collision.
    const QDateTime now(QDate(2025, 3, 1), QTime(14, 5, 9));
    const QString name = AttachComposedReport(c, CompReportData(), CurrentCompReportOptions(), docs, now);
    EXPECT_EQ(name, QStringLiteral("REPORT_01032025140509.pdf"));
    const QString again = AttachComposedReport(c, CompReportData(), CurrentCompReportOptions(), docs, now);
    EXPECT_EQ(again, QStringLiteral("REPORT_01032025140509_1.pdf"));
    EXPECT_TRUE(pdftest::Text(AttachPath + name).contains(QStringLiteral("Semelles")));
    QSqlQuery q = data->Query();
    // Sorting by name puts the unsuffixed file first, as the dot of ".pdf" comes before the
    // underscore of "_1" in byte order. The expected list below relies on that.
    q.prepare("SELECT NOM, TYPE FROM DOCS WHERE FK_EXA = ? ORDER BY NOM");
    q.addBindValue(exa);
    ASSERT_TRUE(q.exec());
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
        EXPECT_EQ(q.value(1).toInt(), T_PDF);
    }
    EXPECT_EQ(names, QStringList({name, again}));
    EXPECT_EQ(data->tExa->KeyValue(), exa);
}

TEST_F(Composer, OneThumbnailPrintsItsOwnHeaderAndNoTitles) {
    TComposer c;
    data->tPat->Edit();
    data->tPat->SetField("BIRTHDT", QDate(1980, 5, 1));
    data->tPat->Post();
    data->tExa->Edit();
    // Height and shoe size are set to recognisable values here because they are looked for in the
    // printed header at the end of the test.
    data->tExa->SetField("TAILLE", 172);
    data->tExa->SetField("POINTURE", 39);
    data->tExa->Post();
    AddDynamic(12, 12);
    InitRapport(c, page->Children(), *data);
    c.AddPrintList(0, tpCarto);
    c.AddPrintList(2, tpRisk);
    // Another patient is current when printing: the header still names the measurement's.
    AddRow(*data->tPat, {{"NOM", "DUPONT"}, {"PRENOM", "Paul"}});
    TReport r = MiseEnPlaceCadres(c, CompReportData(), CurrentCompReportOptions());
    // With a single thumbnail the page header identifies the measurement, so the cells carry no
    // titles.
    EXPECT_EQ(r.Find(QStringLiteral("ppTitre1")), nullptr);
    DoPrint(r);
    const QString text = pdftest::Text(PrintRedirect.files.back());
    EXPECT_TRUE(text.contains(QStringLiteral("MARTIN"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("DUPONT")));
    // The duration comes from the frames: 12 frames printed as 0.120 s means 10 ms per frame.
    EXPECT_TRUE(text.contains(QStringLiteral("Durée (s) : 0.120"))) << text.toStdString();
    // The patient and examination texts of the measurement's own rows.
    const QString flat = text.simplified();
    // Matching is done on the simplified text, so line breaks and runs of spaces left by the
    // extraction do not matter. The expected age comes from the program's own function instead of
    // a written number, which would go out of date.
    for (const QString& t :
         {QStringLiteral("Anne"), QStringLiteral("Age : ") + ppStaticAgeGetText(QDate(1980, 5, 1)),
          QStringLiteral("Poids : 70"), QStringLiteral("Taille : 172"), QStringLiteral("Pointure : 39")})
        EXPECT_TRUE(flat.contains(t)) << t.toStdString() << "\n" << text.toStdString();
}

TEST_F(Composer, ACellKeepsPrintingAfterItsThumbnailIsDeleted) {
    TComposer c;
    AddStatic(SplitImage(kSide, kSide, 60));
    AddDynamic(12, 12);
    InitRapport(c, page->Children(), *data);
    Select(c, 1);
    c.AddPrintList(0, tpTime);
    c.AddPrintList(1, tpResPodo);
    // Taken while the thumbnail still exists, as the reference for the same computation after its
    // deletion.
    const TCellResults before = CellPodoResults(c.lstCadre[1]);
    ASSERT_FALSE(before.values.empty());
    // Thumbnail and cells share ownership of the measurement. Deleting the thumbnail gives up one
    // share, and the two left are those of cells 0 and 1, which keep the data alive for drawing
    // and printing.
    c.DeleteVignette(1);
    // The two cells hold the measurement now that its thumbnail is gone.
    EXPECT_EQ(c.lstCadre[0].Acq.use_count(), 2);
    TReport r = MiseEnPlaceCadres(c, CompReportData(), CurrentCompReportOptions());
    EXPECT_FALSE(c.lstCadre[0].Picture.isNull());
    // Recomputing from the cell must give the same values, which shows that the results depend on
    // the cell's own measurement and not on the list of thumbnails.
    EXPECT_EQ(CellPodoResults(c.lstCadre[1]).values, before.values);
    DoPrint(r);
    EXPECT_TRUE(pdftest::Text(PrintRedirect.files.back()).contains(QStringLiteral("Résultats Podo")));
}

TEST_F(Composer, APostureResultsCellPrintsThePostureScreensValues) {
    TComposer c;
    AddPosture(40, 20, 1.5);
    AddStatic(SplitImage(kSide, kSide, 50));
    InitRapport(c, page->Children(), *data);
    ASSERT_EQ(c.lstMes[0]->TypeAcq, taPosturo);
    c.AddPrintList(0, tpResPost);
    c.AddPrintList(1, tpCarto);
    const std::vector<QString> lines = CellPosturoLines(c.lstCadre[0]);
    ASSERT_EQ(lines.size(), 10u);
    // The cast is valid because the thumbnail's kind was asserted to be taPosturo and cell 0 was
    // filled while that thumbnail was selected.
    const TResPost& res = static_cast<const TAcqPosturo&>(*c.lstCadre[0].Acq).Res;
    // The expected line is built with the program's own format, coefficient and unit, so the cell
    // has to show the mean converted for display, not the raw value.
    EXPECT_EQ(lines[9], QStringLiteral("Y moy. : ") +
                            QString::asprintf(qPrintable(lFieldFormat), res.YAvg * CoeffPathLen) +
                            QLatin1Char(' ') + Msg_UnitPathLen);
    // Makes the comparison above meaningful: with a mean of zero, a line that ignored the
    // measurement or the coefficient could match as well.
    EXPECT_NE(res.YAvg, 0.0f);
    const auto row = PostureResultRow(static_cast<const TAcqPosturo&>(*c.lstCadre[0].Acq).Res);
    EXPECT_EQ(lines[0], QStringLiteral("Longueur : ") + row[0] + QLatin1Char(' ') + Msg_UnitPathLen);
    // A posture cell of a 48 x 48 image gives a 500 x 500 picture.
    PreparePrint(c.lstCadre[1]);
    // Cell 1 was filled while the posture thumbnail was still selected, so this picture is the
    // posture footprint. The static measurement is selected only afterwards.
    EXPECT_EQ(c.lstCadre[1].Picture.size(), QSize(500, 500));
    Select(c, 1);
    c.AddPrintList(2, tpResPost);
    EXPECT_TRUE(CellPosturoLines(c.lstCadre[2]).empty()) << "a static measurement has no posture results";
    DoPrint(MiseEnPlaceCadres(c, CompReportData(), CurrentCompReportOptions()));
    const QString text = pdftest::Text(PrintRedirect.files.back());
    EXPECT_TRUE(text.contains(QStringLiteral("Résultats Posturo")));
    EXPECT_TRUE(text.contains(QStringLiteral("Longueur : ") + row[0])) << text.toStdString();
}

// Each graph is drawn through PreparePrint on its cell, without composing a page. Besides the
// size, the test counts coloured pixels, since an empty chart would have the right size too.
TEST_F(Composer, DynamicGraphCellsDrawTheDynamicScreensCurves) {
    TComposer c;
    AddDynamic(12, 12);
    InitRapport(c, page->Children(), *data);
    const struct {
        int type;
        QSize size;
    } rows[] = {{tpForce, {500, 352}}, {tpRotat, {500, 352}}, {tpSuper2, {1000, 352}}};
    int cell = 0;
    for (const auto& row : rows) {
        c.AddPrintList(cell, row.type);
        PreparePrint(c.lstCadre[std::size_t(cell)]);
        const QImage& img = c.lstCadre[std::size_t(cell)].Picture;
        EXPECT_EQ(img.size(), row.size) << row.type;
        // Sampling every second pixel both ways is enough to detect curves. Axes and text in black
        // or grey do not count because of the saturation limit.
        int coloured = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                coloured += QColor(img.pixel(x, y)).saturation() > 80;
        EXPECT_GT(coloured, 20) << "curves drawn for " << row.type;
        if (row.type == tpSuper2)
            img.save(QDir(GoldenFolder()).filePath(QStringLiteral("composer_synthese2.png")));
        ++cell;
    }
    // A static measurement has no graphs: the picture stays as placed.
    AddStatic(SplitImage(kSide, kSide, 50));
    // Running InitRapport again has to rebuild the list, not extend it: index 1 must now be the
    // new static measurement. Had the thumbnails been appended, it would be the dynamic one and
    // the force graph would be drawn.
    InitRapport(c, page->Children(), *data);
    Select(c, 1);
    // Cell 0 held a drawn force graph before, so a null picture at the end also shows that the old
    // one was not carried over.
    c.AddPrintList(0, tpForce);
    PreparePrint(c.lstCadre[0]);
    EXPECT_TRUE(c.lstCadre[0].Picture.isNull());
}

TEST_F(Composer, AStaticResultsCellPrintsItsQuadrantTable) {
    TComposer c;
    // The left half carries 60 % of the load, each half split evenly front and back; each
    // quadrant holds 10 x 12 cells of 8 x 8 mm (76.8 cm²); the examination weighs 70 kg.
    AddStatic(SplitImage(kSide, kSide, 60));
    InitRapport(c, page->Children(), *data);
    c.AddPrintList(0, tpResPodo);
    const TCellResults res = CellPodoResults(c.lstCadre[0]);
    EXPECT_FALSE(res.dynamic);
    // Thrust is a share of the whole load: 60 % on the left, split in two, gives 30 per quadrant.
    // Repart is the share within the foot, hence 50. A foot's surface is 2 * 76.8 = 153.6, shown
    // as 154, and its weight is its share of 70 kg: 42 on the left, 28 on the right.
    const std::pair<const char*, const char*> expected[] = {
        {"SurfAvPG", "77"},   {"ThrustAvPG", "30"}, {"RepartAvPG", "50"}, {"SurfArPG", "77"},
        {"ThrustArPG", "30"}, {"RepartArPG", "50"}, {"SurfPG", "154"},    {"ThrustPG", "60"},
        {"PoidsPG", "42"},    {"SurfAvPD", "77"},   {"ThrustAvPD", "20"}, {"RepartAvPD", "50"},
        {"ThrustPD", "40"},   {"PoidsPD", "28"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(res.values.at(key), QString::fromLatin1(value)) << key;
    // The total is rounded once, from 4 * 76.8 = 307.2. Adding the four displayed 77s would give
    // 308.
    EXPECT_TRUE(res.values.at("Glob").startsWith(QStringLiteral("S=307 cm²  P.Max=")))
        << res.values.at("Glob").toStdString();
    TReport r = MiseEnPlaceCadres(c, CompReportData(), CurrentCompReportOptions());
    EXPECT_EQ(r.Item(QStringLiteral("ppThrustPD_R22S0")).text, QStringLiteral("40"));
    DoPrint(r);
    const QString text = pdftest::Text(PrintRedirect.files.back());
    // Returns the first printed line holding the caption, with its spacing collapsed. An absent
    // caption gives an empty string, so the comparison fails with a readable message.
    const auto line = [&text](const QString& caption) {
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (l.contains(caption)) return l.simplified();
        return QString();
    };
    EXPECT_EQ(line(QStringLiteral("Avant G")), QStringLiteral("Avant G 77 30 50"));
    // Read across, the row of a foot is surface, thrust and weight, whereas the third figure in a
    // quadrant's row is its share within the foot.
    EXPECT_EQ(line(QStringLiteral("Pied D")), QStringLiteral("Pied D 154 40 28"));
    EXPECT_EQ(line(QStringLiteral("S=")), res.values.at("Glob").simplified());
    // A running measurement has no podometric block.
    TPrintBox none = c.lstCadre[0];
    // Changing the kind on a copy leaves the real cell alone. The measurement behind the copy is
    // still the static one, so the empty result comes from the kind recorded in the cell.
    none.TypeAcq = taRunning;
    EXPECT_TRUE(CellPodoResults(none).values.empty());
}

TEST_F(Composer, PostureAndWalkwayGraphCellsDrawTheirScreensCurves) {
    TComposer c;
    AddPosture(40, 20, 1.5);
    gaitfixture::Gait g;
    g.Steps = 4;
    AddWalkway(g);
    InitRapport(c, page->Children(), *data);
    ASSERT_EQ(c.lstMes.size(), 2u);
    ASSERT_EQ(c.lstMes[1]->TypeAcq, taMarvex);
    const struct {
        int thumbnail, type;
        bool lowerHalfDrawn;
    } rows[] = {{0, tpDev, true}, {0, tpInsta, true}, {1, tpSurface, true}, {1, tpSuper1, true}};
    int cell = 0;
    for (const auto& row : rows) {
        c.mesureActive = row.thumbnail;
        c.AddPrintList(cell, row.type);
        TPrintBox& b = c.lstCadre[std::size_t(cell)];
        PreparePrint(b);
        ASSERT_EQ(b.Picture.size(), QSize(500, 352)) << row.type;
        // Curves in both halves of the picture (two charts, or one chart across it).
        for (int half = 0; half < 2; ++half) {
            // The picture is 352 high, so each half is 176 rows. Counting them separately catches
            // a second chart left blank, which a count over the whole picture would miss.
            int coloured = 0;
            for (int y = half * 176; y < (half + 1) * 176; y += 2)
                for (int x = 0; x < 500; x += 2)
                    coloured += QColor(b.Picture.pixel(x, y)).saturation() > 80;
            EXPECT_GT(coloured, 10) << row.type << " half " << half;
        }
        ++cell;
    }
    // The walkway's footprint picture keeps its maximum image's proportions.
    c.AddPrintList(4, tpCarto);
    // The loop ended with the walkway thumbnail selected, so cell 4 belongs to it and the cast
    // below to TAcqTrack holds.
    PreparePrint(c.lstCadre[4]);
    const TSample& wmax = *static_cast<const TAcqTrack&>(*c.lstMes[1]->Acq).SampleMax;
    // The width is fixed at 500 and the height follows the sensor counts: a maximum image of 100
    // by 40 would give 500 by 200.
    EXPECT_EQ(c.lstCadre[4].Picture.size(),
              QSize(500, int(std::nearbyint(500.0 * wmax.NbrCptY / wmax.NbrCptX))));
    c.lstCadre[4].Picture.save(
        QDir(GoldenFolder()).filePath(QStringLiteral("composer_walkway_footprint.png")));
    // Frees the cell so that the footprint is not printed with the graphs, and so that its picture
    // cannot be mistaken for a result when the cell is used again at the end.
    c.DeleteCadre(4);
    // Deviations are two charts: a frame line runs across the middle.
    int frame = 0;
    // The middle of 352 rows lies between 175 and 176, so a dark pixel on either row counts. More
    // than 450 of the 500 columns must have one, which a few curves crossing the middle would not
    // reach.
    for (int x = 0; x < 500; ++x)
        frame += qGray(c.lstCadre[0].Picture.pixel(x, 175)) < 60 ||
                 qGray(c.lstCadre[0].Picture.pixel(x, 176)) < 60;
    EXPECT_GT(frame, 450);
    c.lstCadre[0].Picture.save(QDir(GoldenFolder()).filePath(QStringLiteral("composer_deviations.png")));
    c.lstCadre[2].Picture.save(QDir(GoldenFolder()).filePath(QStringLiteral("composer_walkway_graph.png")));
    // Printed: both graph pictures in their blocks.
    TReport r = MiseEnPlaceCadres(c, CompReportData(), CurrentCompReportOptions());
    EXPECT_FALSE(r.Item(QStringLiteral("ppPict0")).picture.isNull());
    EXPECT_FALSE(r.Item(QStringLiteral("ppPict3")).picture.isNull());
    // A posture graph on a walkway cell keeps the picture placed.
    c.mesureActive = 1;
    c.AddPrintList(4, tpDev);
    // Cell 4 starts without a picture, so null afterwards means that nothing was drawn for a kind
    // of graph the walkway does not have.
    PreparePrint(c.lstCadre[4]);
    EXPECT_TRUE(c.lstCadre[4].Picture.isNull());
}

TEST_F(Composer, DynamicDurationFeetShareTheLargerMaximumAndRunningNormalIsCentresOfPressure) {
    // The same right foot (6 frames) beside a left foot of 12 frames, then of 6.
    AddDynamic(12, 6);
    AddDynamic(6, 6);
    TComposer c;
    InitRapport(c, page->Children(), *data);
    // Draws a thumbnail's footprint and keeps columns 250 to 499, the right foot's half, so two
    // measurements that differ in their left foot can be compared on the right foot alone.
    const auto rightHalf = [&](int thumbnail, int type) {
        const QImage img = CellFootprint(*c.lstMes[std::size_t(thumbnail)]->Acq, taDynamic, type);
        EXPECT_EQ(img.size(), QSize(500, 500));
        return img.copy(250, 0, 250, 500);
    };
    // Contact duration: the longer left contact rescales the right foot's colours.
    EXPECT_NE(rightHalf(0, tpTime), rightHalf(1, tpTime));
    // The plain maximum image of the right foot does not depend on the left one.
    EXPECT_EQ(rightHalf(0, tpCarto), rightHalf(1, tpCarto));

    // A running cell: half as high as wide, the normal view drawn as centres of pressure.
    runfixture::InstallRunning(gaitfixture::record(runfixture::Treadmill(10, 170, 14, 4)), 100);
    const QImage normal = CellFootprint(*OpenMeasurement().Running(), taRunning, tpCarto);
    EXPECT_EQ(normal.size(), QSize(500, 250));
    EXPECT_EQ(normal, CellFootprint(*OpenMeasurement().Running(), taRunning, tpTrace));
    // The isopressure view has to differ. Otherwise the equality above could hold simply because
    // the drawing ignored the requested view.
    EXPECT_NE(normal, CellFootprint(*OpenMeasurement().Running(), taRunning, tpIso));
}

// Works on the real composer page: the enabled state of its tree items is checked for each
// thumbnail, then items are placed by double click as a user would do.
TEST_F(Composer, ItemsAreEnabledByTheSelectedThumbnailsKind) {
    AddPosture(40, 20, 1.5);
    AddStatic(SplitImage(kSide, kSide, 50));
    AddDynamic(12, 12);
    TfmRapport w(*data);
    w.resize(1280, 800);
    w.show();
    w.InitRapport(page->Children());
    ASSERT_EQ(w.Composer.lstMes.size(), 3u);
    // Per kind: posture, static, dynamic.
    const struct {
        bool footprint;
        int type;
        std::array<bool, 3> enabled;
    } rows[] = {{true, tpCarto, {true, true, true}},       {true, tpTime, {true, false, true}},
                {true, tpRisk, {false, false, true}},      {false, tpResult, {true, true, true}},
                {false, tpResPost, {true, false, false}},  {false, tpResTemp, {false, false, false}},
                {false, tpGraphDyn, {false, false, true}}, {false, tpForce, {false, false, true}},
                {false, tpSuper2, {false, false, true}},   {false, tpGraphPost, {true, false, false}},
                {false, tpDev, {true, false, false}},      {false, tpInsta, {true, false, false}},
                {false, tpPerso2, {true, true, true}}};
    for (int k = 0; k < 3; ++k) {
        // Selecting a thumbnail is what refreshes the enabled states, so it has to come before the
        // items are read.
        w.SelectVignette(k);
        for (const auto& row : rows) {
            // The footprint views and the other items are looked up by separate functions, and the
            // first column of the table says which one applies.
            QTreeWidgetItem* item = row.footprint ? w.FootprintItem(row.type) : w.GlobalItem(row.type);
            ASSERT_NE(item, nullptr) << row.type;
            EXPECT_EQ(!item->isDisabled(), row.enabled[std::size_t(k)])
                << "kind " << k << " type " << row.type;
        }
    }
    // The posture thumbnail's graphs are placed and drawn in the mock-up.
    w.SelectVignette(0);
    // A double click places the item in the first free cell for the selected thumbnail, so the two
    // graphs end up in cells 0 and 1 in the order of the clicks.
    w.ItemDoubleClicked(w.GlobalItem(tpDev));
    w.ItemDoubleClicked(w.GlobalItem(tpInsta));
    EXPECT_EQ(w.Composer.lstCadre[0].PrintType, tpDev);
    EXPECT_EQ(w.Composer.lstCadre[1].PrintType, tpInsta);
    // A disabled item does nothing.
    w.ItemDoubleClicked(w.GlobalItem(tpForce));
    EXPECT_FALSE(w.Composer.lstCadre[2].Filled);
    w.SelectVignette(1);
    w.ItemDoubleClicked(w.GlobalItem(tpResPodo));
    w.SelectVignette(2);
    w.ItemDoubleClicked(w.GlobalItem(tpResPodo));
    w.ItemDoubleClicked(w.FootprintItem(tpRisk));
    // Lets pending layout and paint events run before the page is captured, so that the image
    // shows the cells just placed.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(GoldenFolder()).filePath(QStringLiteral("composer_kinds.png"))));
    DoPrint(MiseEnPlaceCadres(w.Composer, CompReportData(), CurrentCompReportOptions()));
    const QImage png = pdftest::Render(PrintRedirect.files.back(), 1, 72, PrintRedirect.pdfFolder);
    EXPECT_TRUE(png.save(QDir(GoldenFolder()).filePath(QStringLiteral("composer_kinds_report.png"))));
    const QString text = pdftest::Text(PrintRedirect.files.back());
    for (const char* s : {"Avant G", "Pied D", "Gauche", "Droit", "P.Moy"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

} // namespace

namespace {

// The composed page printed from the composer page heads with the practice's identity (name,
// address, telephone, e-mail, web) and prints the patient's note in a "Patient" notes cell.
TEST_F(Composer, ThePrintedPageHeadsWithThePracticeAndPrintsThePatientsNote) {
    AddRow(*data->tClefs, {{"NOM", "Cabinet Podologique du Marché"},
                           {"ADRESSE", "12 rue des Lilas 75011 Paris"},
                           {"TEL", "01 02 03 04 05"},
                           {"MAIL", "cabinet@example.org"},
                           {"WEB", "www.example.org"}});
    data->tPat->Edit();
    data->tPat->SetField("NOTE", "Diabète de type 2, semelles depuis 2024");
    data->tPat->Post();
    AddStatic(SplitImage(kSide, kSide, 55));
    AddDynamic(12, 12);
    // The practice's row, the patient's note and the measurements are in place before the page is
    // created and filled.
    TfmRapport w(*data);
    w.resize(1280, 800);
    w.show();
    w.InitRapport(page->Children());
    ASSERT_EQ(w.Composer.lstMes.size(), 2u);
    w.SelectVignette(0);
    w.ItemDoubleClicked(w.FootprintItem(tpCarto));
    w.ItemDoubleClicked(w.GlobalItem(tpNotePat));
    ASSERT_EQ(w.Composer.lstCadre[1].PrintType, tpNotePat);
    // Empties the list of redirected files so that the count after the click concerns this print
    // alone.
    PrintRedirect.files.clear();
    // Going through the button covers the page's own path from click to printed file, where the
    // other tests call MiseEnPlaceCadres and DoPrint themselves.
    w.B_Print->click();
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    const QString flat = pdftest::Text(PrintRedirect.files.back()).simplified();
    // The texts contain accented letters, so they are converted as UTF-8. The simplified page text
    // lets an address or a note match even if it was wrapped over two lines.
    for (const char* s :
         {"Cabinet Podologique du Marché", "12 rue des Lilas 75011 Paris", "01 02 03 04 05",
          "cabinet@example.org", "www.example.org", "Diabète de type 2, semelles depuis 2024", "MARTIN Anne"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(s))) << s << "\n" << flat.toStdString();
}

} // namespace

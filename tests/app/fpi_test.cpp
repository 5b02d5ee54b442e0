/*
 * Tests scoring from the bare functions up to the window. FpiTotal and FpiTotalColour are called
 * directly; WriteFpiWorkbook writes a real file, which is unzipped and parsed back as XML; and
 * TfmFPI is driven through its buttons and cells, with the tFPI table checked after OK. The window
 * tests share the fixture's database and temporary folder, and some redirect process-wide state
 * such as ExportFolder, KXdocPath and the document opener. Editing has to be opened with B_Modif
 * or B_New before B_OK can store anything.
 */
#include "app/records/fpi.h"

#include "clinicaltest_util.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/settings.h"
#include "platform/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

namespace {

// ---- Totals and colours --------------------------------------------------------------------

TEST(FpiScores, TotalsAndTheirColours) {
    // A colour that no band uses, so a result equal to it can only be the fallback passed in.
    const QColor empty(1, 2, 3);
    const QColor green(0, 128, 0), orange(255, 147, 30), red(255, 0, 0);
    // The cases sit on the edges of the bands: 5 is green and 6 orange, 9 is orange and 10 red, -4
    // is orange and -5 red. Blank scores add nothing, so 2, 2, 1 and three blanks give 5, and six
    // blanks give 0.
    const struct {
        QStringList scores;
        int total;
        QColor colour;
    } cases[] = {
        {{"-2", "-1", "0", "1", "2", "2"}, 2, green},     {{"2", "2", "2", "2", "1", "1"}, 10, red},
        {{"-1", "-1", "-1", "-1", "0", "0"}, -4, orange}, {{"-2", "-1", "-1", "-1", "0", "0"}, -5, red},
        {{"2", "2", "1", "", "", ""}, 5, green},          {{"2", "2", "2", "", "", ""}, 6, orange},
        {{"2", "2", "2", "2", "1", ""}, 9, orange},       {{"", "", "", "", "", ""}, 0, green},
    };
    for (const auto& c : cases) {
        const int total = FpiTotal(c.scores);
        EXPECT_EQ(total, c.total) << c.scores.join(",").toStdString();
        EXPECT_EQ(FpiTotalColour(QString::number(total), empty), c.colour) << total;
    }
    // Empty text is not the same as a total of 0: it returns the fallback colour, while "0" is
    // green.
    EXPECT_EQ(FpiTotalColour("", empty), empty);
    // A lone "-" throws here, although the window accepts it in a cell as a half-typed score and
    // leaves the total alone.
    for (const char* bad : {"1.5", "--", "-"})
        EXPECT_THROW(FpiTotal({"1", bad}), EConvertError) << bad;
}

// ---- Workbook ------------------------------------------------------------------------------

QByteArray Unzip(const QString& file, const QString& member) {
    // Needs the unzip program on the path; -p sends the member's bytes to standard output, so
    // nothing is extracted to disk. The expectations do not stop the test, so after a failure the
    // caller parses whatever output there was.
    QProcess p;
    p.start("unzip", {"-p", file, member});
    EXPECT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << member.toStdString();
    return p.readAllStandardOutput();
}

// Cell reference -> text of the first worksheet, with shared strings resolved; the style
// index of each cell in `styles`.
QMap<QString, QString> ReadWorkbook(const QString& file, QMap<QString, int>* styles = nullptr,
                                    QMap<int, double>* widths = nullptr) {
    // Shared strings are collected in file order because a cell refers to them by position. One si
    // element may hold several t runs, so the text is cleared at its start, joined run by run, and
    // stored only at its end tag.
    QStringList shared;
    QXmlStreamReader ss(Unzip(file, "xl/sharedStrings.xml"));
    QString current;
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == u"si") current.clear();
        if (ss.isStartElement() && ss.name() == u"t") current += ss.readElementText();
        if (ss.isEndElement() && ss.name() == u"si") shared << current;
    }
    QMap<QString, QString> cells;
    QXmlStreamReader ws(Unzip(file, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!ws.atEnd()) {
        ws.readNext();
        if (!ws.isStartElement()) continue;
        // One col element can cover a run of columns, so its width is copied to each number from
        // min to max, counted from 1 for column A.
        if (ws.name() == u"col" && widths) {
            const auto a = ws.attributes();
            for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                (*widths)[c] = a.value("width").toDouble();
        }
        // The reference and type are kept until the v element nested in this cell comes up. A cell
        // without a style attribute is recorded as style 0.
        if (ws.name() == u"c") {
            ref = ws.attributes().value("r").toString();
            type = ws.attributes().value("t").toString();
            if (styles) (*styles)[ref] = ws.attributes().value("s").toInt();
        }
        if (ws.name() == u"v") {
            const QString v = ws.readElementText();
            // Type "s" means v is an index into the shared strings; otherwise v is the value
            // itself. Cells without a v never enter the map, which lets callers tell an empty cell
            // from a filled one with contains().
            cells[ref] = type == "s" ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}

TEST(FpiWorkbook, CellsOfTwoAssessments) {
    QTemporaryDir dir;
    // The sheet is given column by column, heading first and total last. The two label columns
    // land in B and C, and the assessments in the pairs D/E and F/G. Entry 0 goes to row 4, so the
    // total, entry 7, goes to row 11.
    TFpiSheet sheet;
    sheet.columns << QStringList{" Facteur", " Palpation", " b", " c", " d", " e", " f", " Total"}
                  << QStringList{" Plan", " Transverse", "", "", "", "", "", ""};
    // The six scores add up to 2, yet the first assessment is given "3" as its total. D11 is
    // expected to read 3, which shows that the writer copies the total's text and does not add up
    // the scores.
    for (int k = 0; k < 2; ++k)
        for (int side = 0; side < 2; ++side)
            sheet.columns << QStringList{
                side ? " Droite -2 à +2" : " Gauche -2 à +2", "-2", "1", "", "0", "2", "1", k ? "2" : "3"};
    sheet.dates << "01/03/2026"
                << "05/04/2026";
    sheet.notes << "Pied d'appui"
                << "";
    const QString file = dir.filePath("fpi.xlsx");
    WriteFpiWorkbook(file, sheet);

    QMap<QString, int> styles;
    QMap<int, double> widths;
    const auto cells = ReadWorkbook(file, &styles, &widths);
    const std::pair<const char*, const char*> expected[] = {
        {"A5", "Arrière-pied"},
        {"A8", "Avant-pied"},
        {"C2", "Date"},
        {"C3", "Notes"},
        {"D1", "Score 1"},
        {"F1", "Score 2"},
        {"D2", "01/03/2026"},
        {"F2", "05/04/2026"},
        {"D3", "Pied d'appui"},
        {"B4", " Facteur"},
        {"B5", " Palpation"},
        {"B10", " f"},
        {"B11", " Total"},
        {"C5", " Transverse"},
        {"D4", " Gauche -2 à +2"},
        {"E4", " Droite -2 à +2"},
        {"D5", "-2"},
        {"D11", "3"},
        {"F11", "2"},
        {"G11", "2"},
    };
    for (const auto& [ref, text] : expected)
        EXPECT_EQ(cells.value(ref), QString::fromUtf8(text)) << ref;
    // The blank is entry 3 of its column, hence row 7. contains() is needed because value() would
    // return an empty string for a missing cell too.
    EXPECT_FALSE(cells.contains("D7")) << "an empty score stays an empty cell";
    EXPECT_FALSE(cells.contains("F3"));
    EXPECT_NE(styles.value("D2"), 0) << "the date cell has the text format";
    EXPECT_EQ(widths.value(1), 15 + 0.7109375);
    EXPECT_NEAR(widths.value(2), 52.71, 0.01);
    EXPECT_NEAR(widths.value(3), 19.71, 0.01);

    EXPECT_THROW(WriteFpiWorkbook(dir.filePath("missing/folder/x.xlsx"), sheet), TFpiWorkbookError);
}

// ---- Window --------------------------------------------------------------------------------

class FpiWindowTest : public ClinicalDbFixture {
protected:
    void SetUp() override {
        ClinicalDbFixture::SetUp();
        AddRow(*data->tPat, {{"NOM", "DUPONT"}});
    }
    // Enters scores from row 1 down, below the heading, for assessment k counted from 1. Left
    // comes before right in each pair: with two fixed columns, k = 2 and "D" give 2 + 2 + 1 =
    // column 5. A list shorter than six leaves the remaining rows as they were.
    static void Type(TfmFPI& w, int k, const char* side, const QStringList& scores) {
        const int col = FPI_FIXED_COLS + 2 * (k - 1) + (QString(side) == "D" ? 1 : 0);
        for (int r = 0; r < scores.size(); ++r)
            w.SetScore(col, r + 1, scores[r]);
    }
    static QString Total(TfmFPI& w, int col) { return w.sgRes->item(FPI_TOTAL_ROW, col)->text(); }
};

// A patient with no stored assessment still gets one blank pair, so there are two fixed columns
// plus two. The grid and B_OK stay disabled until editing is opened.
TEST_F(FpiWindowTest, FixedTextsAndAnEmptyAssessmentForANewPatient) {
    TfmFPI w;
    EXPECT_EQ(w.sgRes->rowCount(), 8);
    EXPECT_EQ(w.sgRes->columnCount(), 4);
    EXPECT_EQ(w.sgRes->item(2, 0)->text(), " Courbures sur et sous la malléole latérale");
    EXPECT_EQ(w.sgRes->item(2, 1)->text(), " Frontal / Transverse");
    EXPECT_EQ(w.sgRes->item(0, 3)->text(), " Droite -2 à +2");
    EXPECT_EQ(w.eDate[0]->text(), TfmFPI::DateText(QDate::currentDate()));
    EXPECT_FALSE(w.B_OK->isEnabled());
    EXPECT_FALSE(w.sgRes->isEnabled());
    EXPECT_TRUE(Total(w, 2).isEmpty());
}

TEST_F(FpiWindowTest, ModifyTypeValidateStoresOneRowAndReadsItBack) {
    {
        TfmFPI w;
        w.B_Modif->click();
        EXPECT_TRUE(w.sgRes->isEnabled());
        // One score typed through the grid's editor, the others set as edits of their cells.
        w.show();
        w.sgRes->setCurrentCell(1, 2);
        w.sgRes->editItem(w.sgRes->item(1, 2));
        // The line edit exists only while a cell is being edited, so it has to be looked up after
        // editItem.
        auto* editor = w.sgRes->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "-x2");
        EXPECT_EQ(editor->text(), "-2") << "only 0, 1, 2, '-' and '.' are typed";
        w.sgRes->setCurrentCell(2, 2); // leaving the cell ends its edit
        EXPECT_EQ(Total(w, 2), "-2");
        Type(w, 1, "G", {"-2", "-1", "0", "1", "2", "2"});
        Type(w, 1, "D", {"2", "2", "2", "2", "1", "1"});
        EXPECT_EQ(Total(w, 2), "2");
        EXPECT_EQ(Total(w, 3), "10");
        EXPECT_EQ(w.ColorResult(3), QColor(255, 0, 0));
        // The sixth right score was 1. With "-" in its place the total stays at 10, and once it
        // reads -1 the sum is 9 - 1 = 8.
        w.SetScore(3, 6, "-");
        EXPECT_EQ(Total(w, 3), "10") << "a lone minus waits for its digit";
        w.SetScore(3, 6, "-1");
        EXPECT_EQ(Total(w, 3), "8");
        QTest::keyClicks(w.eNotes[0], "Pied d'appui");
        w.B_OK->click();
        EXPECT_FALSE(w.B_OK->isEnabled());
    }
    ASSERT_EQ(Count("FPI"), 1);
    data->tFPI->Refresh();
    EXPECT_EQ(data->tFPI->AsInteger("PARAMG_1"), -2);
    EXPECT_EQ(data->tFPI->AsInteger("PARAMD_6"), -1);
    EXPECT_EQ(data->tFPI->AsString("NOTE"), "Pied d'appui");
    EXPECT_EQ(data->tFPI->FieldByName("DATE_FPI").toDate(), QDate::currentDate());

    // The first window is gone by now, so these values can only come from the stored row.
    TfmFPI again;
    EXPECT_EQ(again.Assessments(), 1);
    EXPECT_EQ(Total(again, 2), "2");
    EXPECT_EQ(Total(again, 3), "8");
    EXPECT_EQ(again.eNotes[0]->text(), "Pied d'appui");
}

// The three stored assessments occupy columns 2-3, 4-5 and 6-7, and the new one 8-9. On OK, those
// whose two totals are blank are dropped: the second loses its row and the fourth never gets one.
TEST_F(FpiWindowTest, AnAssessmentWithoutScoresIsRemovedAndTheOthersKeepTheirRows) {
    QList<QVariant> keys;
    for (int i = 1; i <= 3; ++i)
        keys << AddRow(*data->tFPI,
                       {{"DATE_FPI", QDate(2026, 1, i)}, {"PARAMG_1", i}, {"PARAMD_1", -i}, {"NOTE", "n"}});
    TfmFPI w;
    ASSERT_EQ(w.Assessments(), 3);
    EXPECT_EQ(w.eDate[2]->text(), "03/01/2026");
    w.B_New->click();
    EXPECT_EQ(w.Assessments(), 4);
    EXPECT_EQ(w.eDate[3]->text(), TfmFPI::DateText(QDate::currentDate()));
    // Assessment 2 loses its totals; the new fourth one left untouched has none either.
    for (int col : {4, 5}) {
        w.SetScore(col, 1, "");
        // The total is blanked by hand, so the test does not depend on what SetScore leaves there
        // once the last score is gone.
        w.sgRes->item(FPI_TOTAL_ROW, col)->setText("");
    }
    w.SetScore(6, 2, "2");
    w.B_OK->click();

    ASSERT_EQ(Count("FPI"), 2);
    data->tFPI->Refresh();
    struct Row {
        QVariant key;
        int left1;
        QVariant left2;
        QDate date;
    };
    const Row expected[] = {{keys[0], 1, QVariant(), QDate(2026, 1, 1)}, {keys[2], 3, 2, QDate(2026, 1, 3)}};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(data->tFPI->ValueAt(r, data->tFPI->Def().key), expected[r].key) << "each keeps its own row";
        EXPECT_EQ(data->tFPI->ValueAt(r, "PARAMG_1").toInt(), expected[r].left1);
        // An invalid variant also converts to 0, so validity is compared first to tell a missing
        // score from a stored 0.
        EXPECT_EQ(data->tFPI->ValueAt(r, "PARAMG_2").isValid(), expected[r].left2.isValid());
        EXPECT_EQ(data->tFPI->ValueAt(r, "PARAMG_2").toInt(), expected[r].left2.toInt());
        EXPECT_EQ(data->tFPI->ValueAt(r, "DATE_FPI").toDate(), expected[r].date);
    }
    // The sheet shows what is stored.
    EXPECT_EQ(w.Assessments(), 2);
    EXPECT_EQ(w.eDate[1]->text(), "03/01/2026");
    // The third assessment has moved up to columns 4-5, and its left total is 3 + 2 = 5.
    EXPECT_EQ(Total(w, 4), "5");
}

// B_New adds a second assessment beside the blank first one, which is then dropped on OK. The
// note's apostrophe must survive storage.
TEST_F(FpiWindowTest, NewOnAnEmptySheetStoresOnlyTheTypedAssessment) {
    TfmFPI w;
    w.B_New->click();
    Type(w, 2, "D", {"1", "1"});
    QTest::keyClicks(w.eNotes[1], "Controle d'Anne");
    w.B_OK->click();
    ASSERT_EQ(Count("FPI"), 1);
    data->tFPI->Refresh();
    EXPECT_EQ(data->tFPI->AsInteger("PARAMD_2"), 1);
    EXPECT_TRUE(data->tFPI->IsNull("PARAMG_1"));
    EXPECT_EQ(data->tFPI->AsString("NOTE"), "Controle d'Anne");
}

TEST_F(FpiWindowTest, CancelDropsNewAssessmentsAndABadScoreKeepsTheSheetEditing) {
    TfmFPI w;
    w.B_New->click();
    EXPECT_EQ(w.Assessments(), 2);
    w.B_Cancel->click();
    EXPECT_EQ(w.Assessments(), 1);
    EXPECT_EQ(w.sgRes->columnCount(), 4);
    EXPECT_EQ(Count("FPI"), 0);

    w.B_Modif->click();
    Type(w, 1, "G", {"1", "2"});
    QString message;
    // The handler is set up before the call because the message box is modal and would otherwise
    // hold up SetScore.
    WhenModal<QMessageBox>([&](QMessageBox* m) {
        message = m->text();
        m->accept();
    });
    w.SetScore(2, 3, "1.5");
    EXPECT_EQ(message, "'1.5' is not a valid integer value");
    EXPECT_EQ(w.sgRes->item(3, 2)->text(), "1.5") << "the cell keeps its text";
    // The total remains 1 + 2 = 3, the last sum before the invalid score.
    EXPECT_EQ(Total(w, 2), "3");
    WhenModal<QMessageBox>([&](QMessageBox* m) { m->accept(); });
    w.B_OK->click();
    EXPECT_TRUE(w.B_OK->isEnabled()) << "nothing stored, still editing";
    EXPECT_EQ(Count("FPI"), 0);
    w.SetScore(2, 3, "0");
    w.B_OK->click();
    EXPECT_EQ(Count("FPI"), 1);
}

TEST_F(FpiWindowTest, ExportWritesTheGridIntoAWorkbookAndOpensIt) {
    TfmFPI::ExportFolder = tmp.path();
    QString opened;
    const auto opener = SetDocumentOpener([&](const QString& p) {
        opened = p;
        return true;
    });
    TfmFPI w;
    w.B_New->click();
    Type(w, 1, "G", {"2", "2", "2", "2", "1", "1"});
    Type(w, 2, "D", {"-1"});
    w.B_OK->click();
    w.B_Excel->click();
    // The previous opener is put back before the assertion, since a failed ASSERT returns at once
    // and would leave behind a lambda that refers to a local variable.
    SetDocumentOpener(opener);
    TfmFPI::ExportFolder.clear();
    ASSERT_FALSE(opened.isEmpty());
    const auto cells = ReadWorkbook(opened);
    EXPECT_EQ(cells.value("D1"), "Score 1");
    EXPECT_EQ(cells.value("F1"), "Score 2");
    EXPECT_EQ(cells.value("B5"), " Palpation de la tête du talus");
    EXPECT_EQ(cells.value("B10"), " Abd-Adduction de l'avant-pied");
    EXPECT_EQ(cells.value("D11"), "10");
    // Grid column 5 becomes G and the total row becomes row 11, the same layout as in the direct
    // workbook test.
    EXPECT_EQ(cells.value("G11"), "-1");
    EXPECT_EQ(cells.value("D2"), TfmFPI::DateText(QDate::currentDate()));
}

TEST_F(FpiWindowTest, ManualAndIllustrations) {
    // The manual is offered only while the documents folder holds it.
    KXdocPath = tmp.filePath("docs") + "/";
    // Built while the folder is still missing, so the button starts disabled; showing the window
    // checks for the file again.
    TfmFPI w;
    EXPECT_FALSE(w.B_Aide->isEnabled()) << "no FPI-manual.pdf";
    ASSERT_TRUE(QDir().mkpath(KXdocPath));
    const QString manual = KXdocPath + "FPI-manual.pdf";
    {
        QFile f(manual);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    QStringList opened;
    const auto opener = SetDocumentOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    w.show();
    EXPECT_TRUE(w.B_Aide->isEnabled()) << "put there before the sheet showed";
    w.B_Aide->click();
    EXPECT_EQ(opened, QStringList{manual});
    // Removed while offered: the click says so and withdraws the button.
    QString message;
    WhenModal<QMessageBox>([&](QMessageBox* m) {
        message = m->text();
        m->accept();
    });
    ASSERT_TRUE(QFile::remove(manual));
    w.B_Aide->click();
    EXPECT_EQ(message, "Le fichier n'existe pas.");
    EXPECT_FALSE(w.B_Aide->isEnabled());
    EXPECT_EQ(opened.size(), 1);
    SetDocumentOpener(opener);
    w.hide();
    KXdocPath.clear();

    ExePath = tmp.path() + "/";
    QDir().mkpath(tmp.filePath("pepites"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(tmp.filePath("pepites/FPI_3.bmp")));
    // The window must be on screen, because a child widget's isVisible() is false while its parent
    // is hidden.
    w.show();
    w.AfficheAide(2);
    EXPECT_FALSE(w.pAide->isVisible()) << "no picture, nothing shown";
    w.AfficheAide(3);
    EXPECT_TRUE(w.pAide->isVisible());
    EXPECT_EQ(w.labAide->text(), " Inversion / éversion du calcaneus");
    // The panel takes the width of the 40-pixel picture saved above.
    EXPECT_EQ(w.pAide->width(), 40);
}

} // namespace

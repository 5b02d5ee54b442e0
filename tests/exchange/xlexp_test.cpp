// The measurement workbook ("Exporter dans Excel") of stored dynamic, posture and walkway
// measurements shown by a real analysis host: every workbook read back by openpyxl with its
// sheets, captions and the numbers the screens show; appending to our own workbook; a foreign
// workbook and an unwritable folder refused with nothing written; the dialog's offers per kind
// and its golden picture; the host's context-menu entry.
#include "analyses/anamrvx.h"
#include "analyses/walkway_fixture.h"
#include "analysis/anadyn.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anapost.h"
#include "analysis/host_rig.h"
#include "app/dbtest_util.h"
#include "common/openpyxl_reader.h"
#include "exchange/ports.h"
#include "exchange/xlexp.h"
#include "model/acquisition.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/resdyn.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "results/dynview.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

using namespace analysis_fixture;

namespace {

using analysis_fixture::kPlate;
constexpr int kWalkway192 = 1484; // walkway plate

// A file that cannot be opened reads as empty. Used to compare a workbook's exact content before
// and after an export.
QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows and columns count from 1. A cell that is missing or holds text records a failure showing
// its content, then reads as 0, so a number stored as text does not pass unnoticed.
double Num(const TReadSheet& s, int row, int col) {
    const QJsonValue v = s.Cell(row, col);
    EXPECT_TRUE(v.isDouble()) << "cell (" << row << ", " << col << ") of " << s.name.toStdString() << " is "
                              << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
    return v.toDouble();
}
// Gives an empty string for a missing cell and also for a number, so use it only for cells
// expected to hold text.
QString Str(const TReadSheet& s, int row, int col) {
    return s.Cell(row, col).toString();
}

// One practitioner, one patient and one examination in a database, an analysis host with its three
// real screens, and the export dialog writing to a temporary folder. A test stores a measurement,
// which is loaded again through the host, then exports it and compares the workbook with the
// results in memory.
class XLExport : public DatabaseFixture {
protected:
    void SetUp() override {
        // These globals outlive a test, so each one starts from known values. The last test of the
        // file changes the two workbook flags.
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        CheckXL = true;
        XL_OK = true;
        DatabaseFixture::SetUp();
        F_Data = data.get();
        palette = std::make_unique<PaletteOwner>();
        const QVariant prof = AddRow(*data->tProf, {{"NOM", "Boulanger"}});
        data->tProf->Refresh();
        AddRow(*data->tPat, {{"NOM", "MARTIN"},
                             {"PRENOM", "Léa"},
                             {"SEXE", "F"},
                             {"PIED", "Droit"},
                             {"BIRTHDT", QDate(1980, 2, 29)},
                             {"BIRTHPLACE", "Lyon"},
                             {"TAILLE", 168},
                             {"POINTURE", 42.5},
                             {"POIDS", 61},
                             {"ADRESSE", "3 rue B"},
                             {"CP", "69003"},
                             {"VILLE", "Lyon"},
                             {"TELPRV", "0401"},
                             {"TELOFF", "0402"},
                             {"FK_PRO", prof},
                             {"NOTE", "ligne 1\r\nligne 2\r\nligne 3"}});
        // Weight, height and shoe size differ from the patient's (72, 170 and 42 against 61, 168
        // and 42.5), so a cell filled from the wrong table shows up.
        AddRow(*data->tExa,
               {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 72}, {"TAILLE", 170}, {"POINTURE", 42}});
        gTblAcquisition = data->tMes.get();
        // The three screens are added while the rig builds the host. The walkway one is also kept
        // by pointer because its tests read the grid and results of its view.
        rig.Make(*data, errors, [this](TfmAnalyse& h) {
            h.AddScreen(new TfmAnaPost(h, OpenMeasurement(), h.Screens));
            h.AddScreen(new TfmAnaDyn(h, OpenMeasurement(), h.Screens));
            walk = new TfmAnaMrvx(h, OpenMeasurement(), h.Screens);
            h.AddScreen(walk);
        });
        host->ShowMessage = [this](const QString& t) { messages << t; };
        dlg = std::make_unique<TfmXLExp>();
        // The dialog's messages join the host's in one list, and each must be raised over the
        // workbook dialog.
        ExchangePorts.DialogMessage = [this](QWidget& over, const QString& t) {
            EXPECT_EQ(&over, dlg.get()) << "over the workbook dialog";
            messages << t;
        };
        out = tmp.filePath("out");
        QDir().mkpath(out);
        dlg->OutputFolder = out;
        // Records the path in place of opening the workbook in another program, and reports
        // success.
        SetDocumentOpener([this](const QString& p) {
            opened << p;
            return true;
        });
    }
    void TearDown() override {
        // The opener and the ports hold functions that capture this fixture, so they go first,
        // then the dialog, then the host. The open measurement is shared by the process and must
        // be emptied for the next test.
        SetDocumentOpener({});
        ExchangePorts = {};
        dlg.reset();
        rig.Release();
        F_Data = nullptr;
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
    }
    // Stores the samples the caller has put in the open measurement, then loads them back.
    // InitFromType must have been called with the same code before.
    void Post(const QString& code, int frames, int freq, const QString& note = {}) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("HEURE", QTime(14, 30, 52));
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        // In milliseconds, by whole division: 12 frames at 50 Hz give 12 × 1000 / 50 = 240.
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", kPlate);
        data->tMes->SetField("NOTE", note);
        OpenMeasurement().SaveToDB();
        Open();
    }
    // Loads the stored row as the host does, so the screens and results tested come from the
    // database and not from the samples just built.
    void Open() {
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }
    void SaveDynamic(int frames) {
        OpenMeasurement().InitFromType("D");
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i) {
            OpenMeasurement().Dynamic()->SampleLeft.Add(std::make_unique<TSample>(SwayFrame(base, i)));
            // The right foot runs three frames ahead of the left, so that the two feet's curves
            // and coordinates are not the same and a swap is visible.
            OpenMeasurement().Dynamic()->SampleRight.Add(std::make_unique<TSample>(SwayFrame(base, i + 3)));
        }
        Post("D", frames, 50, "pas\r\nrapide");
    }
    void SavePosture(int frames) {
        OpenMeasurement().InitFromType("P");
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        Post("P", frames, 20);
    }
    // A generated gait of five steps starting on the left foot, stored and loaded like the other
    // kinds.
    void SaveWalk() {
        gaitfixture::Gait g;
        g.X = 192;
        g.Steps = 5;
        g.FirstLeft = true;
        g.StepLength = 380;
        g.Cadence = 110;
        walkway_fixture::SaveWalkway(*data, g, kWalkway192, "Marche");
        Open();
    }
    // Runs the dialog's export as its Ok button does; the workbook read back.
    TReadWorkbook Export() {
        // Prepares the dialog for the loaded kind. Tests that clear the acquisition box beforehand
        // rely on this call leaving that box as they set it.
        dlg->FormShow();
        dlg->B_OKClick();
        EXPECT_FALSE(dlg->WrittenFile.isEmpty()) << messages.join('\n').toStdString();
        const TReadWorkbook book = ReadWorkbookWithOpenpyxl(dlg->WrittenFile);
        EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        return book;
    }
    // Leaves exactly the given items ticked. The dialog is prepared first; boxes outside the item
    // list, such as the one for an existing workbook, must be set after this call.
    void ChooseOnly(std::initializer_list<QCheckBox*> boxes) {
        dlg->FormShow();
        dlg->B_SelectClick(0);
        for (QCheckBox* c : boxes)
            c->setChecked(true);
    }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    // Built from the two pointers above, so declared after them; members are destroyed in reverse
    // order and the rig goes first.
    THostRig rig{host, load};
    TfmAnaMrvx* walk = nullptr;
    std::unique_ptr<TfmXLExp> dlg;
    QString out;
    QStringList errors, messages, opened;
};

} // namespace

TEST_F(XLExport, DynamicWorkbookHoldsThePatientCoordinatesAndTheScreensCurves) {
    SaveDynamic(12);
    auto* screen = dynamic_cast<TfmAnaDyn*>(host->Screen(taDynamic));
    ASSERT_NE(screen, nullptr);
    const TReadWorkbook book = Export();
    EXPECT_EQ(opened, QStringList{dlg->WrittenFile});
    EXPECT_TRUE(dlg->WrittenFile.startsWith(out));
    // patient, coordinates, the first five curves; no parameters for a dynamic measurement
    EXPECT_EQ(book.Names(), (QStringList{"Patient", "Centres de pression", "Forces", "Surfaces",
                                         "P. moyennes", "P. maximales", "Vitesses"}));

    const TReadSheet& pat = book.sheets[0];
    EXPECT_EQ(Str(pat, 1, 1), "Nom");
    EXPECT_EQ(Str(pat, 1, 2), "MARTIN");
    EXPECT_EQ(Str(pat, 4, 2), "29/02/1980");
    // The age depends on the day the test runs, so the expected value is calculated rather than
    // written down.
    EXPECT_DOUBLE_EQ(Num(pat, 6, 2), CalculAge(QDate(1980, 2, 29)));
    EXPECT_DOUBLE_EQ(Num(pat, 7, 2), 168);
    EXPECT_DOUBLE_EQ(Num(pat, 8, 2), 42.5); // a half size stays a number
    EXPECT_DOUBLE_EQ(Num(pat, 9, 2), 61);
    EXPECT_EQ(Str(pat, 10, 2), "Boulanger");
    // Street, postcode and town are three fields of the record, joined in one cell.
    EXPECT_EQ(Str(pat, 12, 2), "3 rue B 69003 Lyon");
    EXPECT_EQ(Str(pat, 13, 2), "0401");
    EXPECT_EQ(Str(pat, 14, 2), "0402");
    // the note's lines run on below row 16
    EXPECT_EQ(pat.ColumnFrom(16, 2),
              (QList<QJsonValue>{QJsonValue("ligne 1"), QJsonValue("ligne 2"), QJsonValue("ligne 3")}));
    EXPECT_NEAR(pat.widths.value(1), 25.71, 0.01);

    // Coordinates under the acquisition block.
    const TReadSheet& coord = book.sheets[1];
    // With the acquisition block on top, a table's captions stand in row 18 and its first image in
    // row 19.
    EXPECT_EQ(Str(coord, 7, 1), "Type");
    EXPECT_EQ(Str(coord, 7, 2), "Dynamique");
    EXPECT_DOUBLE_EQ(Num(coord, 4, 2), 170);   // EXAMEN.TAILLE
    EXPECT_DOUBLE_EQ(Num(coord, 5, 2), 42);    // a whole size
    // The stored 240 ms are written in seconds.
    EXPECT_DOUBLE_EQ(Num(coord, 10, 2), 0.24); // 12 frames at 50 Hz, in seconds
    EXPECT_EQ(Str(coord, 9, 2), "14:30:52");
    // The line break of the stored note has become a space, unlike the patient's note, which runs
    // over several rows.
    EXPECT_EQ(Str(coord, 16, 2), "pas rapide"); // the measurement note on one line
    EXPECT_EQ(Str(coord, 18, 2), "X - Pied gauche");
    EXPECT_EQ(Str(coord, 18, 5), "Y - Pied droit");
    ASSERT_TRUE(OpenMeasurement().Dynamic()->ResLeft && OpenMeasurement().Dynamic()->ResRight);
    // The expected coordinates are the results computed for each foot, converted for this plate.
    // Columns 2 and 3 hold the left foot's X and Y, columns 4 and 5 the right foot's.
    const auto& l = OpenMeasurement().Dynamic()->ResLeft->CdPTotal;
    const auto& r = OpenMeasurement().Dynamic()->ResRight->CdPTotal;
    ASSERT_GE(l.size(), 12u);
    // The first image, one in the middle and the last: rows 19, 24 and 30.
    for (int i : {0, 5, 11}) {
        EXPECT_NEAR(Num(coord, 19 + i, 2), XVantriToOrtho(kPlate, l[std::size_t(i)].X), 1e-9);
        EXPECT_NEAR(Num(coord, 19 + i, 3), YVantriToOrtho(kPlate, l[std::size_t(i)].Y), 1e-9);
        EXPECT_NEAR(Num(coord, 19 + i, 5), YVantriToOrtho(kPlate, r[std::size_t(i)].Y), 1e-9);
    }
    // With 12 images, row 31 is the first below the table and must be empty.
    EXPECT_FALSE(coord.cells.contains({19 + host->NbImages, 2}));

    // The "Forces" sheet holds the curves the screen draws (its current choice).
    const TReadSheet& forces = book.sheets[2];
    const TDynCurves& shown = screen->View.Curves;
    // The comparison below holds only while the screen shows this graph, so the choice is checked
    // first.
    ASSERT_EQ(shown.Graph, dgForces);
    // A curve sheet has the chart titles in row 18, the axis titles in row 19 and the points from
    // row 20. The first chart takes columns 2 and 3, the second columns 4 and 5.
    EXPECT_EQ(Str(forces, 18, 2), shown.grX.title.trimmed());
    EXPECT_EQ(Str(forces, 18, 4), shown.grY.title.trimmed());
    EXPECT_EQ(Str(forces, 19, 2), shown.grX.bottomTitle);
    EXPECT_EQ(Str(forces, 19, 3), shown.grX.leftTitle);
    const auto& px = shown.grX.series.front().points;
    const auto& py = shown.grY.series.front().points;
    // The column must be exactly as long as the curve: a missing point or an extra row would not
    // show in the loop, which only visits the screen's points.
    ASSERT_EQ(forces.ColumnFrom(20, 2).size(), qsizetype(px.size()));
    for (std::size_t k = 0; k < px.size(); ++k) {
        EXPECT_DOUBLE_EQ(Num(forces, 20 + int(k), 2), px[k].x());
        EXPECT_DOUBLE_EQ(Num(forces, 20 + int(k), 3), px[k].y());
        EXPECT_DOUBLE_EQ(Num(forces, 20 + int(k), 5), py[k].y());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // a second export in the same second gets a workbook of its own
    const QString first = dlg->WrittenFile;
    // The content is kept as well as the name, to show that the second export neither replaces the
    // first workbook nor changes it.
    const QByteArray firstBytes = Bytes(first);
    dlg->B_OKClick();
    EXPECT_NE(dlg->WrittenFile, first);
    EXPECT_EQ(Bytes(first), firstBytes);
}

// Frames before the left foot lands carry no load: they have no centre of pressure, and
// their coordinate cells stay empty (never the plate's corner, -195 / 195 on this plate).
TEST_F(XLExport, FramesWithoutLoadLeaveTheirCoordinateCellsEmpty) {
    OpenMeasurement().InitFromType("D");
    const TSample base = StandingImage(48, 48);
    for (int i = 0; i < 12; ++i) {
        auto left = std::make_unique<TSample>(SwayFrame(base, i));
        // Clears the left foot's first three frames; the right foot keeps its load in the same
        // images.
        if (i < 3) std::fill(left->Buffer.begin(), left->Buffer.end(), std::uint8_t(0));
        OpenMeasurement().Dynamic()->SampleLeft.Add(std::move(left));
        OpenMeasurement().Dynamic()->SampleRight.Add(std::make_unique<TSample>(SwayFrame(base, i + 3)));
    }
    Post("D", 12, 50, "pas");
    const TReadWorkbook book = Export();
    const TReadSheet* coord = book.Sheet("Centres de pression");
    ASSERT_NE(coord, nullptr) << book.error.toStdString();
    ASSERT_TRUE(OpenMeasurement().Dynamic()->ResLeft);
    const auto& l = OpenMeasurement().Dynamic()->ResLeft->CdPTotal;
    ASSERT_GE(l.size(), 12u);
    int empty = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The computed result decides which cells must be empty. The left foot's X and Y are both
        // absent or both present, while the right foot's X beside them is a number in each row.
        const bool has = HasCdp(l[std::size_t(i)]);
        empty += !has;
        EXPECT_EQ(coord->Cell(19 + i, 2).isDouble(), has);
        EXPECT_EQ(coord->Cell(19 + i, 3).isDouble(), has);
        EXPECT_TRUE(coord->Cell(19 + i, 4).isDouble()) << "the right foot is loaded throughout";
    }
    // Ties the loop to the three cleared frames. If each frame were reported as loaded, the loop
    // alone could still pass.
    EXPECT_EQ(empty, 3);
}

TEST_F(XLExport, PostureWorkbookHoldsTheScreensParametersAndOneChartForInstability) {
    SavePosture(30);
    auto* screen = dynamic_cast<TfmAnaPost*>(host->Screen(taPosturo));
    ASSERT_NE(screen, nullptr);
    dlg->FormShow();
    // Leaving out the acquisition block moves each table up by 17 rows: captions from row 18 to
    // row 1, first image from row 19 to row 2.
    dlg->cbAcq->setChecked(false);
    const TReadWorkbook book = Export();
    EXPECT_EQ(book.Names(),
              (QStringList{"Patient", "Calculs", "Centres de pression", "Déviations", "Instabilité Post"}));
    const TReadSheet& par = *book.Sheet("Calculs");
    const TPostureView& v = screen->View;
    // Without the acquisition block the parameters start at row 1.
    EXPECT_EQ(Str(par, 4, 1), "PG - Haut");
    // Rows 5 to 7 hold the surface, pressure and ratio group of one foot part under its caption in
    // row 4, compared with the values the screen's view keeps.
    EXPECT_DOUBLE_EQ(Num(par, 5, 2), v.GH.S);
    EXPECT_DOUBLE_EQ(Num(par, 6, 2), v.GH.P);
    EXPECT_DOUBLE_EQ(Num(par, 7, 2), v.GH.R);
    EXPECT_DOUBLE_EQ(Num(par, 14, 2), v.T_GTP);
    EXPECT_DOUBLE_EQ(Num(par, 25, 2), v.T_DTP);
    // An empty row separates the feet's values from those of the path of the centre of pressure.
    EXPECT_FALSE(par.cells.contains({26, 1}));
    // The view keeps this value as text; the workbook must hold it as a number.
    EXPECT_DOUBLE_EQ(Num(par, 27, 2), v.edLong.toDouble());
    EXPECT_EQ(Str(par, 27, 1), QStringLiteral("Longueur (%1)").arg(Msg_UnitPathLen));
    EXPECT_DOUBLE_EQ(Num(par, 36, 2), v.edMoyY.toDouble());
    // The first two rows are global values of the sample shown. They are passed through the same
    // formats as on the screen, so the workbook is expected to hold the rounded figure, not the
    // full one.
    const TGlobalValues g = ComputeGlobal(*screen->SampleActif, host->Poids(),
                                          std::uint32_t(OpenMeasurement().Posture()->SommeMax));
    EXPECT_DOUBLE_EQ(Num(par, 1, 2), FormatValue(lSurfFormat, g.Surface).toDouble());
    EXPECT_DOUBLE_EQ(Num(par, 2, 2), FormatValue(lPressureFormat, g.PMax).toDouble());

    const TReadSheet& coord = *book.Sheet("Centres de pression");
    EXPECT_EQ(Str(coord, 1, 6), "X - Global");
    // Row 2 is image 0, so image 7 is in row 9.
    EXPECT_NEAR(Num(coord, 2 + 7, 6), XVantriToOrtho(kPlate, OpenMeasurement().Posture()->Res.CdPTotal[7].X),
                1e-9);

    // Deviations: two charts (B..E); instability: one chart (B..C).
    const TReadSheet& dev = *book.Sheet("Déviations");
    // Built again with the screen's own options, so a change of option there reaches both sides.
    // Row 3, column 5 is the first value of the second chart.
    const TPostureCurves dc = DeviationCurves(*OpenMeasurement().Posture(), screen->CurveOptions());
    EXPECT_EQ(Str(dev, 1, 4), dc.grY.title.trimmed());
    EXPECT_DOUBLE_EQ(Num(dev, 3, 5), dc.grY.series.front().points.front().y());
    const TReadSheet& ins = *book.Sheet("Instabilité Post");
    // The first chart has its point in C3, while D1 and D3, where a second chart would start, stay
    // empty.
    EXPECT_TRUE(ins.cells.contains({3, 3}));
    EXPECT_EQ(ins.Cell(1, 4).toString(), QString());
    EXPECT_FALSE(ins.cells.contains({3, 4}));
}

// With a decimal comma (a French system) the values shown read "341,4": the workbook still
// holds them as numbers, and lengths and ratios share the separator.
TEST_F(XLExport, ValuesShownWithADecimalCommaAreNumbersInTheWorkbook) {
    // Switches the shown numbers to a French separator. The destructor puts the C locale back even
    // when an ASSERT leaves the test early, so later tests are not affected.
    struct CommaScope {
        CommaScope() { InitDecimalSeparator(QLocale(QLocale::French, QLocale::France)); }
        ~CommaScope() { InitDecimalSeparator(QLocale::c()); }
    } comma;
    SavePosture(30);
    auto* screen = dynamic_cast<TfmAnaPost*>(host->Screen(taPosturo));
    ASSERT_NE(screen, nullptr);
    const TPostureView& v = screen->View;
    // Makes sure the shown text really has a comma; otherwise the number checks below would prove
    // nothing.
    ASSERT_TRUE(v.edLong.contains(',')) << v.edLong.toStdString();
    TResPost r;
    r.Length = 341.4f;
    r.Surface = 14922.6f;
    const auto row = PostureResultRow(r);
    // The length 341.4 shows as "341,4", and divided by the surface it gives 341.4 / 14922.6 =
    // 0.0229, shown as "0,023".
    EXPECT_EQ(row[0], "341,4");
    EXPECT_EQ(row[2], "0,023");
    dlg->FormShow();
    dlg->cbAcq->setChecked(false);
    const TReadWorkbook book = Export();
    const TReadSheet& par = *book.Sheet("Calculs");
    EXPECT_DOUBLE_EQ(Num(par, 27, 2), fSettings.toDouble(v.edLong));
    EXPECT_DOUBLE_EQ(Num(par, 36, 2), fSettings.toDouble(v.edMoyY));
}

TEST_F(XLExport, WalkwayWorkbookGivesEveryFootprintItsResultsAndCoordinates) {
    SaveWalk();
    ASSERT_TRUE(OpenMeasurement().Walkway() && OpenMeasurement().Walkway()->Res);
    const TResTrack& res = *OpenMeasurement().Walkway()->Res;
    // The screen's grid shows three footprints. A fourth is needed to prove that the workbook does
    // not stop where the grid does.
    ASSERT_GE(res.nbFullFeet, 4) << "the gait must have more footprints than the screen's grid shows";
    const TReadWorkbook book = Export();
    EXPECT_EQ(book.Names(), (QStringList{"Patient", "Calculs", "Centres de pression", "Forces", "Surfaces",
                                         "P. moyennes", "P. maximales"}));
    const TReadSheet& par = *book.Sheet("Calculs");
    // the acquisition block's values sit next to its captions' column, the block from row 18
    EXPECT_EQ(Str(par, 7, 2), "Marvex");
    // Footprint n has its results in column n + 1, since column 1 holds the captions.
    EXPECT_EQ(Str(par, 18, 2), "Pied1");
    EXPECT_EQ(Str(par, 18, 1 + res.nbFullFeet), QStringLiteral("Pied%1").arg(res.nbFullFeet));
    EXPECT_EQ(Str(par, 19, 1), "Surface");
    // The first three footprints are compared with the texts of the screen's grid, the next with
    // the results behind it.
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(Num(par, 19, 2 + c), walk->View.Grid[0][std::size_t(c)].toDouble());
    // the fourth footprint: its own surface, rounded as the grid rounds
    EXPECT_DOUBLE_EQ(Num(par, 19, 5),
                     FormatValue("%3.0f", walk->View.Results.resFoot[3].front().Surface).toDouble());
    const TSpacioTempGrid spatio = SpacioTempGrid(&res);
    EXPECT_FALSE(par.cells.contains({22, 1})); // the empty line before the spatio-temporal table
    // The spatio-temporal table follows the footprints' results: its column captions in row 23,
    // its first line of values in row 24.
    EXPECT_EQ(Str(par, 23, 2), spatio[0][1]);
    EXPECT_EQ(Str(par, 24, 1), spatio[1][0]);
    // An empty text converts to 0, so the comparison below means something only if the grid has a
    // value here.
    ASSERT_FALSE(spatio[1][1].isEmpty());
    EXPECT_DOUBLE_EQ(Num(par, 24, 2), spatio[1][1].toDouble());

    const TReadSheet& coord = *book.Sheet("Centres de pression");
    // the fourth footprint and the last one, whose contact lies past image 256
    ASSERT_GT(res.endImg[std::size_t(res.nbFullFeet - 1)], 256);
    // Each footprint has two columns, X then Y: the fourth, at index 3, uses columns 8 and 9.
    for (const int f : {3, res.nbFullFeet - 1}) {
        SCOPED_TRACE(f);
        const int start = res.startImg[std::size_t(f)], end = res.endImg[std::size_t(f)];
        // The path counts from the footprint's own first image, while the rows count from the
        // start of the recording. Image `start` is therefore path[0], written in row 19 + start.
        const auto& path = res.CdPFoot[std::size_t(f)];
        ASSERT_GT(end, start);
        EXPECT_EQ(Str(coord, 18, 2 + 2 * f), QStringLiteral("X - Pied%1").arg(f + 1));
        // The cells are empty just before the contact and again from image `end`, which is one
        // past the last image of the footprint.
        EXPECT_FALSE(coord.cells.contains({19 + start - 1, 2 + 2 * f}));
        EXPECT_NEAR(Num(coord, 19 + start, 2 + 2 * f), XVantriToOrtho(kWalkway192, path[0].X), 1e-9);
        EXPECT_NEAR(Num(coord, 19 + end - 1, 3 + 2 * f),
                    YVantriToOrtho(kWalkway192, path[std::size_t(end - 1 - start)].Y), 1e-9);
        EXPECT_FALSE(coord.cells.contains({19 + end, 2 + 2 * f}));
    }

    // one chart per walkway curve, the screen's curve builder
    const TReadSheet& forces = *book.Sheet("Forces");
    const TCurveData c =
        WalkCurves(0, walk->View.Results, OpenMeasurement().Walkway()->Freq, walk->CurveOptions());
    EXPECT_EQ(Str(forces, 18, 2), c.title.trimmed());
    // Points start in row 20, so row 25 holds the sixth one, index 5.
    EXPECT_DOUBLE_EQ(Num(forces, 25, 3), c.series.front().points[5].y());
    // A walkway curve has one chart, so nothing is written in the column where a second would
    // start.
    EXPECT_FALSE(forces.cells.contains({20, 4}));
}

// Three exports into one workbook: the first creates it, the second adds the missing sheets, the
// third finds them all and writes further to the right.
TEST_F(XLExport, AppendingKeepsEarlierSheetsAndUsesTheNextFreeColumns) {
    SaveDynamic(8);
    // A first workbook with the patient only, then the patient, coordinates and one curve twice.
    ChooseOnly({dlg->cbPat});
    dlg->B_OKClick();
    const QString path = dlg->WrittenFile;
    ASSERT_FALSE(path.isEmpty());
    // Stands in for the file choice and always gives the first workbook.
    dlg->AskExistingFile = [&] { return path; };
    for (int pass = 0; pass < 2; ++pass) {
        ChooseOnly({dlg->cbPat, dlg->cbCoord, dlg->cbGraph[0]});
        // Set after ChooseOnly, which prepares the dialog again and selects or clears only the
        // items.
        dlg->cbAcq->setChecked(false);
        dlg->cbExist->setChecked(true);
        dlg->B_OKClick();
        // The path must stay the same; a new name would mean that a separate workbook was written.
        ASSERT_EQ(dlg->WrittenFile, path) << messages.join('\n').toStdString();
    }
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // the missing sheets are added at the end under the items' names
    EXPECT_EQ(book.Names(), (QStringList{"Patient", "Centres de pression", "Forces"}));
    const TReadSheet& pat = book.sheets[0];
    // One column for each of the three exports, with the captions in column 1 written once.
    for (int col : {2, 3, 4})
        EXPECT_EQ(Str(pat, 1, col), "MARTIN") << col; // no gap between patients
    EXPECT_EQ(Str(pat, 1, 1), "Nom");
    // two-chart curve blocks at B..E, then G..J
    const TReadSheet& forces = book.sheets[2];
    // The first block fills columns 2 to 5, column 6 stays empty, and the second starts in column
    // 7. The same measurement was exported twice, so each cell equals the one five columns to its
    // left.
    EXPECT_TRUE(forces.cells.contains({3, 5}));
    EXPECT_FALSE(forces.cells.contains({1, 6}));
    EXPECT_EQ(Str(forces, 1, 7), Str(forces, 1, 2));
    EXPECT_DOUBLE_EQ(Num(forces, 3, 8), Num(forces, 3, 3));
    // coordinates: B..E, then G..J
    const TReadSheet& coord = book.sheets[1];
    EXPECT_EQ(Str(coord, 1, 7), "X - Pied gauche");
    EXPECT_DOUBLE_EQ(Num(coord, 2, 7), Num(coord, 2, 2));
}

// The waiting window counts the sheets and the save; "Annuler" stops the export before the
// save: no workbook, nothing opened, the dialog stays.
TEST_F(XLExport, WaitingWindowCountsTheSheetsAndAnnulerWritesNothing) {
    SaveDynamic(6);
    QList<int> values;
    int maximum = -1;
    bool cancel = true;
    QTimer watch;
    // An interval of 0 makes the timer fire whenever the event loop runs, including while the
    // export keeps the waiting window up to date.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Looks for the waiting window by its object name, so that another modal window is not
        // taken for it.
        auto* window = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!window || window->objectName() != "fmXLExpProgress") return;
        maximum = window->maximum();
        // Keeps only changes of value, so the list is the sequence of steps and not the number of
        // looks.
        if (values.isEmpty() || values.last() != window->value()) values << window->value();
        // Clicks once two of the five steps are counted, which is well before the save.
        if (cancel && window->value() >= 2) {
            auto* button = window->findChild<QPushButton*>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), "Annuler");
            button->click();
        }
    });
    watch.start();
    ChooseOnly({dlg->cbPat, dlg->cbCoord, dlg->cbGraph[0], dlg->cbGraph[1]});
    dlg->B_OKClick();
    EXPECT_TRUE(dlg->Cancelled);
    EXPECT_TRUE(dlg->WrittenFile.isEmpty());
    // Hidden files are listed too, so a temporary file left behind would be found.
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing written";
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(maximum, 5) << "four sheets and the save";

    // The same dialog exports again with the items still ticked, which also shows that the
    // cancelled state is reset.
    cancel = false;
    values.clear();
    dlg->B_OKClick();
    watch.stop();
    EXPECT_FALSE(dlg->Cancelled);
    ASSERT_FALSE(dlg->WrittenFile.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(values.last(), 5) << "the bar reaches its end";
    // The bar never moves back; together with the last value of 5 this shows a complete run.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(ReadWorkbookWithOpenpyxl(dlg->WrittenFile).error.isEmpty());
}

TEST_F(XLExport, ForeignWorkbookAndUnwritableFolderAreRefusedWithNothingWritten) {
    SaveDynamic(6);
    // a workbook another program wrote
    const QString foreign = tmp.filePath("foreign.xlsx");
    QProcess py;
    py.start(PythonWithOpenpyxl(), {"-c",
                                    "import openpyxl,sys; wb=openpyxl.Workbook(); wb.active['A1']='x'; "
                                    "wb.save(sys.argv[1])",
                                    foreign});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0);
    // The workbook's exact bytes, to prove that the refusal does not rewrite it even with equal
    // content.
    const QByteArray before = Bytes(foreign);
    dlg->FormShow();
    dlg->cbExist->setChecked(true);
    // The choice of the file succeeds here, so the refusal comes from what the workbook contains.
    dlg->AskExistingFile = [&] { return foreign; };
    dlg->B_OKClick();
    EXPECT_TRUE(dlg->WrittenFile.isEmpty());
    EXPECT_EQ(Bytes(foreign), before);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Ce classeur ne peut pas être complété")) << messages[0].toStdString();

    // cancelling the file choice writes nothing and says nothing
    messages.clear();
    // An empty path is how a cancelled file choice is reported.
    dlg->AskExistingFile = [] { return QString(); };
    dlg->B_OKClick();
    EXPECT_TRUE(dlg->WrittenFile.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // a folder that cannot take the workbook
    dlg->cbExist->setChecked(false);
    dlg->OutputFolder = tmp.filePath("missing/folder");
    dlg->B_OKClick();
    EXPECT_TRUE(dlg->WrittenFile.isEmpty());
    // One message in all since the list was last emptied: the cancelled choice before added none.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kMsgExcelMissing)) << messages[0].toStdString();
    // The export must not create the folder to make room for its workbook.
    EXPECT_FALSE(QDir(tmp.filePath("missing")).exists());
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // nothing chosen: nothing written, no question asked
    messages.clear();
    // The output folder is still the missing one, so an attempt to write would show as a message.
    ChooseOnly({});
    dlg->B_OKClick();
    EXPECT_TRUE(dlg->WrittenFile.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(XLExport, DialogOffersPerKindAndItsPicture) {
    // A kind of measurement, how to store it, whether the calculated parameters are offered, and
    // the curve items visible in their order.
    struct Case {
        const char* name;
        std::function<void()> save;
        bool param;
        QStringList curves;
    };
    const Case cases[] = {
        {"dynamic",
         [this] { SaveDynamic(5); },
         false,
         {"Forces", "Surfaces", "P. moyennes", "P. maximales", "Vitesses"}},
        {"posture", [this] { SavePosture(10); }, true, {"Déviations", "Instabilité Post"}},
        {"walkway", [this] { SaveWalk(); }, true, {"Forces", "Surfaces", "P. moyennes", "P. maximales"}},
    };
    // Remembers whether the previous kind offered the parameters. Traced over the cases: the
    // dynamic kind hides and clears the box, the posture finds it cleared, and the walkway finds
    // it ticked because the posture's turn left it so.
    bool paramOffered = true; // checked in the design
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.save();
        dlg->FormShow();
        EXPECT_EQ(!dlg->cbParam->isHidden(), c.param);
        // a box hidden for an earlier kind stays cleared until it is chosen again
        EXPECT_EQ(dlg->cbParam->isChecked(), c.param && paramOffered);
        paramOffered = c.param;
        // Selecting all ticks the offered items only; hidden ones must stay cleared, or they would
        // be exported unseen.
        dlg->B_SelectClick(1);
        EXPECT_EQ(dlg->cbParam->isChecked(), c.param);
        QStringList offered;
        for (QCheckBox* g : dlg->cbGraph)
            if (!g->isHidden()) {
                offered << g->text();
            } else {
                EXPECT_FALSE(g->isChecked());
            }
        EXPECT_EQ(offered, c.curves);
        // Hidden because no setting asks for the sensor data here.
        EXPECT_TRUE(dlg->cbSensor->isHidden());
        dlg->B_SelectClick(0);
        EXPECT_EQ(dlg->ItemCount(), 0);
        dlg->cbExist->setChecked(true);
        dlg->B_SelectClick(1);
        EXPECT_TRUE(dlg->cbExist->isChecked()); // never touched by select / clear all
        // Patient and coordinates, the parameters if offered, and the curves: 7 for the dynamic
        // kind, 5 for the posture, 7 for the walkway. The box for an existing workbook is ticked
        // but does not count.
        EXPECT_EQ(dlg->ItemCount(), 2 + (c.param ? 1 : 0) + c.curves.size());
        dlg->cbExist->setChecked(false);
    }
    // The picture shows the dialog as the last case, the walkway, leaves it. It is saved, not
    // compared.
    dlg->show();
    QApplication::processEvents();
    QDir().mkpath(QDir::current().filePath("golden"));
    const QString png = QDir::current().filePath("golden/xlexp_dialog.png");
    EXPECT_TRUE(dlg->grab().save(png));
}

TEST_F(XLExport, SensorItemIsOfferedBySettingAndAddsItsOwnSheet) {
    // Points the program's settings to a file in the temporary folder, written before the dialog
    // is prepared so that the option is found.
    ExePath = tmp.filePath("program/");
    IniFileName = "vantrid10.ini";
    QDir().mkpath(ExePath);
    {
        QFile ini(ExePath + IniFileName);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\r\nSaveSensor=1\r\n");
    }
    SaveDynamic(4);
    ChooseOnly({dlg->cbPat, dlg->cbSensor, dlg->cbGraph[1]});
    EXPECT_FALSE(dlg->cbSensor->isHidden());
    dlg->B_OKClick();
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(dlg->WrittenFile);
    // the sensor sheet keeps its default name and stays empty; then the chosen curve
    ASSERT_EQ(book.sheets.size(), 3);
    EXPECT_EQ(book.sheets[0].name, "Patient");
    // Second in place, between the patient and the curve, as the dialog orders its items.
    EXPECT_TRUE(book.sheets[1].cells.isEmpty());
    EXPECT_EQ(book.sheets[2].name, "Surfaces");
    // when appending, it is found or added under its own name
    const QString path = dlg->WrittenFile;
    dlg->AskExistingFile = [path] { return path; };
    ChooseOnly({dlg->cbSensor});
    dlg->cbExist->setChecked(true);
    dlg->B_OKClick();
    ASSERT_EQ(dlg->WrittenFile, path) << messages.join('\n').toStdString();
    // "Feuil2" is the first export's sensor sheet under its default name. It is not recognised
    // when appending, so a new one is added at the end.
    EXPECT_EQ(ReadWorkbookWithOpenpyxl(path).Names(),
              (QStringList{"Patient", "Feuil2", "Surfaces", "Données capteurs"}));
}

// Follows the entry of the image menu from disabled, through a refusal, to opening the dialog,
// then checks how the availability answer is kept.
TEST_F(XLExport, HostEntryIsOfferedAndRefusesWhenWorkbooksCannotBeWritten) {
    // The entry has no use until the dialog is connected to the host.
    EXPECT_FALSE(host->popExportClip->isEnabled());
    ConnectXLExpToAnalysis(*host, *dlg);
    SaveDynamic(4);
    host->ShowImageMenu(tfLeft, QPoint(0, 0));
    EXPECT_TRUE(host->popExportClip->isVisible());
    EXPECT_TRUE(host->popExportClip->isEnabled());
    // Closes the menu, so that it does not stay open over the rest of the test; the action is then
    // triggered directly.
    host->PopImage->hide();
    // the check ran once and failed: the entry says so and writes nothing
    CheckXL = false;
    XL_OK = false;
    host->popExportClip->trigger();
    EXPECT_EQ(messages, QStringList{kMsgExcelMissing});
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    // with workbooks available the entry opens the dialog prepared for the loaded kind
    XL_OK = true;
    bool shown = false;
    // Queued before the trigger because the dialog is modal: the call runs inside the dialog's own
    // loop, notes that it is visible and closes it, without which the trigger would not return.
    QTimer::singleShot(0, dlg.get(), [&] {
        shown = dlg->isVisible();
        dlg->reject();
    });
    host->popExportClip->trigger();
    EXPECT_TRUE(shown);
    // The fifth curve item and the hidden parameters are those of the dynamic measurement loaded
    // above.
    EXPECT_EQ(dlg->cbGraph[4]->text(), "Vitesses");
    EXPECT_TRUE(dlg->cbParam->isHidden());
    // the check keeps a failed answer for the run
    XL_OK = false;
    CheckXL = true;
    // Starting from a failed answer, the check clears its flag as well, so both are false
    // afterwards; starting from a good one, as below, workbooks stay available.
    TfmXLExp::CheckExcel();
    EXPECT_FALSE(CheckXL);
    EXPECT_FALSE(XL_OK);
    XL_OK = true;
    CheckXL = true;
    TfmXLExp::CheckExcel();
    EXPECT_TRUE(XL_OK);
}

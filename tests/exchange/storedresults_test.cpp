// A stored measurement turned into a report, a comparison figure and a workbook with no window
// created: the measurement is read back from a real database, its values come from the results
// layer, and the report (read back with pdftotext), the comparison grid and the workbook (read
// back with openpyxl) give the same numbers.
#include "analysis/analyse.h"
#include "analysis/analysis_fixture.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "common/openpyxl_reader.h"
#include "exchange/xlexp.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/respression.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "reports/pdf_util.h"
#include "reports/printanalysis.h"
#include "reports/printmono.h"
#include "reports/reportrender.h"
#include "results/comparevalues.h"
#include "results/openmeasurement.h"
#include "results/posture.h"
#include "results/static.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTime>

#include <optional>

using namespace analysis_fixture;

namespace {

using analysis_fixture::kPlate;
constexpr int kWeight = 72; // kg, the examination's weight

class StoredResults : public DatabaseFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        DatabaseFixture::SetUp();
        F_Data = data.get();
        palette = std::make_unique<PaletteOwner>();
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}, {"SEXE", "F"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", kWeight}, {"TAILLE", 170}});
        gTblAcquisition = data->tMes.get();
    }
    void TearDown() override {
        OpenMeasurement().Clear();
        gTblAcquisition = nullptr;
        F_Data = nullptr;
    }
    // Stores a measurement of `code` built by `fill` as a new MESURE row.
    template <class Fill> void Store(const QString& code, int frames, int freq, Fill fill) {
        auto acq = TgAcquisition::Create(code);
        fill(*acq);
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("HEURE", QTime(9, 15, 0));
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", kPlate);
        TgAcquisition::SaveToDB(*acq);
    }
    void StoreStatic() {
        Store("S", 1, 1, [](TAcquisition& a) {
            static_cast<TAcqStatique&>(a).sample = std::make_unique<TSample>(StandingImage(48, 48));
        });
    }
    // A left and a right step (mirrored) of `frames` images each, with `unloaded` frames without
    // any load before the foot lands.
    void StoreDynamic(int frames, int unloaded) {
        Store("D", frames, 100, [=](TAcquisition& a) {
            auto& d = static_cast<TAcqDynamique&>(a);
            const TStepLayout at;
            for (int i = 0; i < frames; ++i) {
                TSample empty;
                empty.SetBuffer(48, 48, 8, 8);
                const bool off = i < unloaded;
                d.SampleLeft.Add(std::make_unique<TSample>(
                    off ? empty : RollingStepFrame(i - unloaded, frames - unloaded, at)));
                d.SampleRight.Add(std::make_unique<TSample>(
                    off ? empty : RollingStepFrame(i - unloaded, frames - unloaded, at, true)));
            }
        });
    }
    // A quiet standing of `frames` images swaying in front, back and sideways.
    void StorePosture(int frames) {
        Store("P", frames, 10, [=](TAcquisition& a) {
            auto& p = static_cast<TAcqPosturo&>(a);
            const TSample base = StandingImage(48, 48);
            for (int i = 0; i < frames; ++i)
                p.SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        });
    }
    // The measurement of the current row, read back as the loader does, with no window.
    static std::unique_ptr<TAcquisition> ReadBack() { return TgAcquisition::GetAcqFromDB(); }
    static bool NoWindow() { return QApplication::allWidgets().isEmpty(); }

    std::unique_ptr<PaletteOwner> palette;
};

// "P.Moy=628 g/cm²" -> 628.
int FigureIn(const QString& text, const QString& name) {
    const QRegularExpressionMatch m =
        QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\s*=\\s*(\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST_F(StoredResults, StaticReportAndComparisonFigureComeFromTheStoredMeasurementAlone) {
    StoreStatic();
    const std::unique_ptr<TAcquisition> acq = ReadBack();
    ASSERT_NE(acq, nullptr);
    const auto& stat = dynamic_cast<const TAcqStatique&>(*acq);
    ASSERT_FALSE(stat.IsEmpty());

    TStaticInputs in;
    in.Poids = kWeight;
    const TStaticView values = ComputeStaticView(stat, in);
    ASSERT_GT(values.Global.PMoy, 0);
    ASSERT_LE(values.Global.PMoy, values.Global.PMax); // the mean never above the peak

    // The report, built and written with no window.
    const QString pdf = tmp.filePath("static.pdf");
    WriteReportPdf(BuildStatic(StaticReportViewOf(stat, in), ReadReportData(*data), TReportOptions{}), pdf);
    EXPECT_TRUE(NoWindow());
    const QString text = pdftest::Text(pdf);
    const int reportMean = FigureIn(text, QStringLiteral("P.Moy"));
    const int reportPeak = FigureIn(text, QStringLiteral("P.Max"));
    EXPECT_EQ(reportMean, vantri::RoundHalfEven(values.Global.PMoy)) << text.toStdString();
    EXPECT_EQ(reportPeak, vantri::RoundHalfEven(values.Global.PMax)) << text.toStdString();

    // The comparison figures of the same measurement: the same surface and pressures.
    const TDataCompGrids grids = ComputeDataComp({CompMeasureOf(stat, taStatic, kWeight)});
    EXPECT_TRUE(NoWindow());
    EXPECT_EQ(grids.sgPodo[3][1].toInt(), reportMean);
    EXPECT_EQ(grids.sgPodo[2][1].toInt(), reportPeak);
    EXPECT_EQ(grids.sgPodo[1][1].toInt(), FigureIn(text, QStringLiteral("Surface")));
    // The left/right weights of the comparison are the static screen's chart values.
    EXPECT_EQ(grids.sgPG[2][1].toInt(), int(values.chPoids.series[0][0].value));
    EXPECT_EQ(grids.sgPD[2][1].toInt(), int(values.chPoids.series[0][1].value));
}

TEST_F(StoredResults, StaticReportOfTheOpenMeasurementNeedsNoScreen) {
    StoreStatic();
    OpenMeasurement().InitFromDB();
    ASSERT_NE(OpenMeasurement().Static(), nullptr);
    ASSERT_EQ(OpenMeasurement().Dynamic(), nullptr);

    // No analysis screen exists: the report is made from the open measurement and the rows.
    std::optional<TReport> report;
    ASSERT_NO_THROW(report.emplace(PrintStatic()));
    const QString pdf = tmp.filePath("open.pdf");
    WriteReportPdf(*report, pdf);
    EXPECT_TRUE(NoWindow());
    TStaticInputs in;
    in.Poids = kWeight;
    in.Pied = QStringLiteral("Droit");
    const TStaticView values = ComputeStaticView(*OpenMeasurement().Static(), in);
    EXPECT_EQ(FigureIn(pdftest::Text(pdf), QStringLiteral("P.Moy")), qRound(values.Global.PMoy));

    // Nothing open: a clear error, not a report of nothing.
    OpenMeasurement().Clear();
    EXPECT_THROW(PrintStatic(), TReportError);
}

TEST_F(StoredResults, CentreOfPressureWorkbookOfAStoredDynamicMeasurement) {
    const int frames = 30, unloaded = 4;
    StoreDynamic(frames, unloaded);
    const std::unique_ptr<TAcquisition> acq = ReadBack();
    ASSERT_NE(acq, nullptr);
    const auto& dyn = dynamic_cast<const TAcqDynamique&>(*acq);
    ASSERT_NE(dyn.ResLeft, nullptr);

    TWorkbook book;
    book.AddSheet(QStringLiteral("Centres de pression")).WriteBlock(1, 2, CoordGrid(dyn, frames));
    const QString file = tmp.filePath("cdp.xlsx");
    book.Save(file);
    EXPECT_TRUE(NoWindow());

    const TReadWorkbook read = ReadWorkbookWithOpenpyxl(file);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    const TReadSheet* sheet = read.Sheet(QStringLiteral("Centres de pression"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Cell(1, 2).toString(), QStringLiteral("X - Pied gauche"));
    EXPECT_EQ(sheet->Cell(1, 4).toString(), QStringLiteral("X - Pied droit"));
    // Row 2 is image 1. The frames before the foot lands have no centre of pressure: empty
    // cells, never the plate's corner.
    for (int i = 0; i < unloaded; ++i)
        for (int col = 2; col <= 5; ++col)
            EXPECT_TRUE(sheet->Cell(2 + i, col).isUndefined() || sheet->Cell(2 + i, col).isNull())
                << "image " << i + 1 << " column " << col;
    // A loaded frame: the right step is the left one mirrored across the plate, so its centre
    // of pressure is the left one's mirrored (within a sensor of 8 mm), at the same height.
    const int row = 2 + frames / 2;
    ASSERT_TRUE(sheet->Cell(row, 2).isDouble());
    ASSERT_TRUE(sheet->Cell(row, 4).isDouble());
    EXPECT_NEAR(sheet->Cell(row, 2).toDouble(), -sheet->Cell(row, 4).toDouble(), 8.0);
    EXPECT_NEAR(sheet->Cell(row, 3).toDouble(), sheet->Cell(row, 5).toDouble(), 8.0);
    // One row per image, the last one loaded, and nothing below.
    EXPECT_TRUE(sheet->Cell(1 + frames, 2).isDouble());
    EXPECT_TRUE(sheet->Cell(2 + frames, 2).isUndefined() || sheet->Cell(2 + frames, 2).isNull());
}

TEST_F(StoredResults, PostureReportOfAStoredMeasurementNeedsNoScreen) {
    StorePosture(40);
    OpenMeasurement().InitFromDB();
    const TAcqPosturo* acq = OpenMeasurement().Posture();
    ASSERT_NE(acq, nullptr);
    ASSERT_NE(acq->SampleMax, nullptr);

    // No analysis screen exists: the report is made from the open measurement and the rows.
    std::optional<TReport> report;
    ASSERT_NO_THROW(report.emplace(PrintPosturo()));
    const QString pdf = tmp.filePath("posture.pdf");
    WriteReportPdf(*report, pdf);
    EXPECT_TRUE(NoWindow());
    const QString text = pdftest::Text(pdf);

    // The posture screen's values on loading: its trace of the whole recording and the labels of
    // the maximum image it shows first.
    TPostureInputs in;
    in.Poids = kWeight;
    in.Pied = QStringLiteral("Droit");
    in.CurImage = acq->SampleList.Count() + 1;
    const TPostureView values = ComputePostureView(*acq, in);
    ASSERT_FALSE(values.edLong.isEmpty());
    ASSERT_NE(values.edLong.toDouble(), 0.0) << values.edLong.toStdString(); // the feet sway
    for (const QString& shown :
         {values.edLong, values.edSurf, values.edVitMoy, values.edLatType, values.edAntType})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(values.Poids_G)) << text.toStdString();
    EXPECT_TRUE(text.contains(values.Poids_D)) << text.toStdString();

    // Nothing open: a clear error, not a report of nothing.
    OpenMeasurement().Clear();
    EXPECT_THROW(PrintPosturo(), TReportError);
}

TEST_F(StoredResults, PostureWorkbookOfAStoredMeasurementNeedsNoAnalysisScreen) {
    StorePosture(40);
    OpenMeasurement().InitFromDB();
    const TAcqPosturo* acq = OpenMeasurement().Posture();
    ASSERT_NE(acq, nullptr);
    ASSERT_EQ(fmAnalyse, nullptr); // no analysis host, hence no analysis screen

    // The export's own dialog only: every item, without the acquisition block.
    TfmXLExp dialog;
    dialog.FormShow();
    dialog.cbAcq->setChecked(false);
    TWorkbook book;
    for (int i = 0; i < dialog.ItemCount(); ++i)
        book.AddSheet();
    dialog.WriteItems(book, false);
    const QString file = tmp.filePath("posture.xlsx");
    book.Save(file);
    const TReadWorkbook read = ReadWorkbookWithOpenpyxl(file);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.Names(),
              (QStringList{"Patient", "Calculs", "Centres de pression", "Déviations", "Instabilité Post"}));
    const TReadSheet* par = read.Sheet(QStringLiteral("Calculs"));
    ASSERT_NE(par, nullptr);

    // The posture screen's values on loading (the maximum image shown, the split line halfway),
    // and the posture report of the same measurement, also made with no screen.
    TPostureInputs in;
    in.Poids = kWeight;
    in.Pied = QStringLiteral("Droit");
    in.CurImage = acq->SampleList.Count() + 1;
    const TPostureView values = ComputePostureView(*acq, in);
    ASSERT_NE(values.edLong.toDouble(), 0.0);
    const QString pdf = tmp.filePath("posture.pdf");
    WriteReportPdf(PrintPosturo(), pdf);
    const QString text = pdftest::Text(pdf);
    const auto number = [&](int row) {
        EXPECT_TRUE(par->Cell(row, 2).isDouble()) << "row " << row;
        return par->Cell(row, 2).toDouble();
    };
    EXPECT_EQ(par->Cell(4, 1).toString(), QStringLiteral("PG - Haut"));
    EXPECT_EQ(number(5), values.GH.S);
    EXPECT_EQ(number(6), values.GH.P);
    EXPECT_EQ(number(14), values.T_GTP);
    EXPECT_EQ(number(25), values.T_DTP);
    // The trace: the workbook's numbers are the report's texts.
    for (const auto& [row, shown] : {std::pair{27, values.edLong}, std::pair{28, values.edSurf},
                                     std::pair{30, values.edVitMoy}, std::pair{33, values.edLatType}}) {
        EXPECT_DOUBLE_EQ(number(row), shown.toDouble()) << row;
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    }

    // A chosen image: the labels of that image, the trace of the whole recording unchanged.
    OpenMeasurement().Choices().CurImage = 12;
    TWorkbook again;
    for (int i = 0; i < dialog.ItemCount(); ++i)
        again.AddSheet();
    dialog.WriteItems(again, false);
    const QString file12 = tmp.filePath("posture12.xlsx");
    again.Save(file12);
    OpenMeasurement().Choices().CurImage = 0;
    const TReadWorkbook read12 = ReadWorkbookWithOpenpyxl(file12);
    const TReadSheet* par12 = read12.Sheet(QStringLiteral("Calculs"));
    ASSERT_NE(par12, nullptr);
    TPostureView at12 = values;
    in.CurImage = 12;
    ComputePostureLabels(at12, *acq, in);
    EXPECT_EQ(par12->Cell(5, 2).toDouble(), at12.GH.S);
    EXPECT_EQ(par12->Cell(14, 2).toDouble(), at12.T_GTP);
    EXPECT_DOUBLE_EQ(par12->Cell(27, 2).toDouble(), values.edLong.toDouble());
}

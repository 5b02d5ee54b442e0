// The dynamic screen: a stored step of each foot opened through the measurement browser on a
// real database, its results, curves, phases, pictures and zoom views; and the value
// functions it shares with the reports.
#include "analysis/anadyn.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/toolmesure.h"
#include "analysis/zoom.h"
#include "analysis_fixture.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "host_rig.h"
#include "model/acquisition.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/respression.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QtEndian>
#include <limits>

#include <cmath>

using namespace analysis_fixture;

namespace {

using analysis_fixture::kPlate;
// Side of the square frames in cells. Zones are given by inclusive corners, so the whole frame
// runs from 0 to kSide - 1, that is 0 to 47.
constexpr int kSide = 48;

// Frame i of n of one step, the whole load rising and falling.
TSample StepFrame(int i, int n, bool mirrored = false) {
    return RollingStepFrame(i, n, TStepLayout{}, mirrored);
}

// Appends n frames without clearing the list, so the caller passes an empty list to get a step of
// exactly n images. The list takes ownership of each frame.
void AddStep(TSampleList& list, int n, bool mirrored) {
    for (int i = 0; i < n; ++i)
        list.Add(std::make_unique<TSample>(StepFrame(i, n, mirrored)));
}

// A measurement read back from its payload, as the loader reads it.
std::unique_ptr<TAcqDynamique> ReadBack(int nLeft, int nRight, bool mirrorRight) {
    // Building the step, serialising it and reading the bytes into a second object makes the curve
    // tests work on what a reader derives from the stream, not on the object that was filled by
    // hand.
    TAcqDynamique src;
    AddStep(src.SampleLeft, nLeft, false);
    AddStep(src.SampleRight, nRight, mirrorRight);
    QByteArray payload = TgAcquisition::Payload(src);
    // The buffer reads through a pointer to payload, so payload has to outlive it.
    QBuffer b(&payload);
    b.open(QIODevice::ReadOnly);
    auto acq = std::make_unique<TAcqDynamique>();
    acq->ReadFromStream(b);
    // The rate and the plate are set by hand after the read. At 100 images per second one image
    // lasts 10 ms, which the time axis checks rely on.
    acq->Freq = 100;
    acq->ID_Plate = kPlate;
    return acq;
}

// Builds a host with the static and the dynamic screen over a test database. A test normally calls
// SaveDynamic, which leaves the new row current, then Open, which loads that row into the screens,
// and then inspects dyn->View or reads the table back with Column.
class Dynamic : public DatabaseFixture {
protected:
    ScopedSettings keepSettings; // the option set below put back after the test
    // The preferences and drawing globals are set before the screens are built, so the screens see
    // them from their construction on. PhaseMarche holds the reference shares that the phase
    // donuts show while no phase is marked.
    void SetUp() override {
        prefs::Cpei = true; // the screen shows the CPEI, as the options choose it
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        PhaseMarche = {20, 60, 20};
        // The base set-up has to run before the first use of data below.
        DatabaseFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        // The tests depend on these rows: the sex code "M" selects the man's CPEI classes, and the
        // weight of 80 is the one passed to Expected.
        AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Marc"}, {"SEXE", "M"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 80}});
        // A plain pointer to a table that data owns. TearDown sets it back to null so that it does
        // not outlast the table.
        gTblAcquisition = data->tMes.get();
        // The callback runs while the rig builds the host and registers both screens with it. The
        // fixture keeps plain pointers to them for the tests and does not delete them itself.
        rig.Make(*data, errors, [this](TfmAnalyse& h) {
            sta = new TfmAnaSta(h, OpenMeasurement(), h.Screens);
            h.AddScreen(sta);
            dyn = new TfmAnaDyn(h, OpenMeasurement(), h.Screens);
            h.AddScreen(dyn);
        });
    }
    // The zoom window goes first, while the host and its screens still exist. Deleting it is
    // harmless when no test opened one, since deleting a null pointer does nothing.
    void TearDown() override {
        delete fmZoom;
        rig.Release();
        gTblAcquisition = nullptr;
        // The open measurement is shared by the whole process, so it is emptied here; otherwise
        // the next test would start with this one's step.
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
        PhaseMarche = {0, 0, 0};
    }

    // Records a step of each foot as the acquisition page does; the current row is it.
    QVariant SaveDynamic(int nLeft, int nRight, int freq = 100) {
        // InitFromType has to come first: it provides the dynamic acquisition that the next two
        // lines fill. The right foot is the mirrored step.
        OpenMeasurement().InitFromType("D");
        AddStep(OpenMeasurement().Dynamic()->SampleLeft, nLeft, false);
        AddStep(OpenMeasurement().Dynamic()->SampleRight, nRight, true);
        data->tMes->Append();
        data->tMes->SetField("TYPE", "D");
        // The row counts the images both feet have: for 40 and 36 frames NBIMAGE is 36, and the
        // duration below is 36 * 1000 / 100 = 360 ms, in whole milliseconds.
        data->tMes->SetField("NBIMAGE", std::min(nLeft, nRight));
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", std::min(nLeft, nRight) * 1000 / freq);
        data->tMes->SetField("ID_PLA", kPlate);
        // The save comes after the row's fields are set, and the key is read last so that it names
        // the stored row.
        OpenMeasurement().SaveToDB();
        return data->tMes->KeyValue();
    }
    // ASSERT_TRUE needs a function returning void, and a failure leaves this helper without
    // stopping the calling test. The events are then processed so that queued work of the screens
    // is done before the test looks at them.
    void Open() {
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
    }
    // Reads the column with a query of its own, so the tests see what the table holds and not what
    // the screen or the dataset remembers. A column name cannot be bound as a parameter and is put
    // into the text, so pass literal names. With no matching row the result is an invalid
    // QVariant.
    QVariant Column(const QVariant& key, const char* column) {
        QSqlQuery q = data->Query();
        q.prepare(QStringLiteral("SELECT %1 FROM MESURE WHERE PK_MES = ?").arg(QLatin1String(column)));
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0) : QVariant();
    }
    // Writes past the dataset. The values are bound by position, in the order of the question
    // marks, and the dataset needs a Refresh before it can show the change.
    void Execute(const QString& sql, const QVariantList& values) {
        QSqlQuery q = data->Query();
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    // Both screens are set by the callback in SetUp and are valid until TearDown releases the rig.
    TfmAnaSta* sta = nullptr;
    TfmAnaDyn* dyn = nullptr;
    std::unique_ptr<TfmLoad> load;
    std::unique_ptr<TfmToolMesure> tool;
    QStringList errors;
    // The rig is handed these holders while they are still empty and fills them in Make. Being
    // declared after them, it is destroyed before them.
    THostRig rig{host, load, &tool};
};

// The per-image results computed here from the zone summaries, independently of the screen.
TResultGlo Expected(const TSample& s, const TAcqDynamique& acq, int poids) {
    // The zone covers the whole frame, and its raw sums have to be computed before the pressures
    // that are derived from them.
    TResPression r(&s);
    r.ComputeRaw({0, 0, kSide - 1, kSide - 1});
    // A stored weight coefficient wins over the largest sum, and the fixed factor is the fallback
    // when both are zero, so neither division meets a zero. For a weight of 80, no coefficient and
    // a SommeMax of 16000 the factor is 80 / 16000 = 0.005. The casts keep this from being an
    // integer division.
    const float factor = acq.coefPoids  ? float(poids) / float(acq.coefPoids)
                         : acq.SommeMax ? float(poids) / float(acq.SommeMax)
                                        : 0.009f;
    r.ComputePressionsDyn(std::uint16_t(poids), acq.SommeMax, factor);
    TResultGlo g;
    g.Surface = float(r.Surface * CoeffUnitSurface);
    g.Maximum = float(r.MaxVal * CoeffUnitPressure);
    g.Average = float(r.MoyennePression * CoeffUnitPressure);
    // The force uses the raw pressure and surface without the display coefficients, so it does not
    // depend on the chosen units. For example 500 g/cm² over 100 cm² gives 500 * 0.009807 * 100 =
    // 490.35 N.
    g.Force = float(r.MoyennePression * 0.09807 / 10 * r.Surface); // newtons from g/cm² and cm²
    return g;
}

// Compares the screen's per-image results with Expected, then follows the same numbers into the
// curves, the track bars, the value bars, the CPEI labels and the pictures. The feet have
// different lengths, 40 and 36 images, so that mixing them up shows.
TEST_F(Dynamic, StoredStepOpensWithTheModelsResults) {
    SaveDynamic(40, 36);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), dyn);
    ASSERT_TRUE(OpenMeasurement().Dynamic());
    const TAcqDynamique& acq = *OpenMeasurement().Dynamic();
    // Each result list has one entry more than the foot has images: the extra last entry holds the
    // foot's maximum image. It is entry 40 on the left and entry 36 on the right.
    ASSERT_EQ(dyn->View.resDynLeft.size(), 41u);
    ASSERT_EQ(dyn->View.resDynRight.size(), 37u);
    for (int i = 0; i < 40; ++i) {
        const TResultGlo e = Expected(acq.SampleLeft[i], acq, 80);
        const TResultGlo& g = dyn->View.resDynLeft[std::size_t(i)];
        EXPECT_FLOAT_EQ(g.Surface, e.Surface) << i;
        EXPECT_FLOAT_EQ(g.Maximum, e.Maximum) << i;
        EXPECT_FLOAT_EQ(g.Average, e.Average) << i;
        EXPECT_FLOAT_EQ(g.Force, e.Force) << i;
    }
    EXPECT_FLOAT_EQ(dyn->View.resDynLeft[40].Maximum, Expected(*acq.SampleMaxLeft, acq, 80).Maximum);
    EXPECT_FLOAT_EQ(dyn->View.resDynRight[36].Surface, Expected(*acq.SampleMaxRight, acq, 80).Surface);
    // Equal results could also be equal zeros, so a mid-step image has to show some contact.
    EXPECT_GT(dyn->View.resDynLeft[20].Surface, 0);

    // Forces in percent of the largest per-image force of either foot.
    const TCurveData& x = dyn->View.Curves.grX;
    ASSERT_EQ(x.series.size(), 1u);
    // The maximum image's entry is not plotted: 41 results give 40 points.
    ASSERT_EQ(x.series[0].points.size(), 40u);
    const float m = DynForceMax(dyn->View.resDynLeft, dyn->View.resDynRight);
    EXPECT_FLOAT_EQ(dyn->View.ForceMax, m);
    EXPECT_DOUBLE_EQ(x.series[0].points[0].x(), 1);
    // Points count from 0 and images from 1, so point 9 is image 10.
    EXPECT_DOUBLE_EQ(x.series[0].points[9].y(), double(dyn->View.resDynLeft[9].Force) * 100 / double(m));
    EXPECT_EQ(x.title, QStringLiteral("Forces - Pied gauche"));
    EXPECT_EQ(x.bottomRange, std::make_pair(1.0, 40.0));

    // The track bars start on the maximum image: its values and the whole contact time.
    EXPECT_EQ(dyn->TrackBarLeft->value(), 37);
    EXPECT_DOUBLE_EQ(dyn->View.Bars.Left[0], double(dyn->View.resDynLeft[36].Surface));
    // Bar values count from 1, so 37 reads entry 36, which on the right foot is the maximum image.
    // Within the bars, index 0 is the surface, 2 the maximum and 3 the contact time.
    EXPECT_DOUBLE_EQ(dyn->View.Bars.Right[2], double(dyn->View.resDynRight[36].Maximum));
    // Each foot shows its own duration: 36 images of 10 ms make 360 ms, and the left foot's 40
    // make 400 ms.
    EXPECT_DOUBLE_EQ(dyn->View.Bars.Right[3], 360);
    EXPECT_DOUBLE_EQ(dyn->View.Bars.Left[3], 400);

    // CPEI of a man: the classes of the stored code "M".
    const TCpeiPanel left = ComputeCpeiPanel(acq.ResLeft->Cpei, true, tfLeft);
    EXPECT_EQ(dyn->lbl_Cpei[0]->text(), left.Label);
    EXPECT_EQ(dyn->val_Cpei[0]->text(), left.Value);
    EXPECT_EQ(dyn->P_GraphCPEI[0]->isVisibleTo(dyn), left.ScaleVisible);

    // Pictures of both feet, and the golden picture.
    ASSERT_FALSE(dyn->ImgLeft->Picture.isNull());
    ASSERT_FALSE(dyn->ImgRight->Picture.isNull());
    // Both bars are moved from the maximum to an image in the middle of the step, and the phases
    // are switched on, so that the saved picture shows them.
    dyn->TrackBarLeft->setValue(20);
    dyn->TrackBarRight->setValue(18);
    dyn->cbPhases->setChecked(true);
    QApplication::processEvents();
    const QImage shot = host->grab().toImage();
    // The picture is written to the golden folder; this test checks that the file could be saved,
    // not its content.
    EXPECT_TRUE(shot.save(QDir(GoldenFolder()).filePath(QStringLiteral("analysis_dynamic.png"))));
    // The two feet are drawn in their panels: some cells of the palette's colours.
    const QImage& l = dyn->ImgLeft->Picture;
    // Counts the pixels that differ from the background, looking at every fourth one in both
    // directions. The low threshold tells a drawn foot from an empty panel without fixing the
    // exact drawing.
    int coloured = 0;
    for (int y = 0; y < l.height(); y += 4)
        for (int xx = 0; xx < l.width(); xx += 4)
            if (l.pixel(xx, y) != ColorToRgb(curPalette->Colors[clColorBack])) ++coloured;
    EXPECT_GT(coloured, 20);
}

// Goes from a synthesis with two axes to a single curve and then to the second synthesis, so that
// settings left over from one choice would show in the next.
TEST_F(Dynamic, GraphChoicesSwitchAxesAndSeries) {
    SaveDynamic(30, 30);
    Open();
    dyn->cbGraph->setCurrentIndex(dgSynthese1);
    const TCurveData& x = dyn->View.Curves.grX;
    ASSERT_EQ(x.series.size(), 4u);
    // The first and the last of the four curves are read on the right axis; the last one is the
    // force in percent.
    EXPECT_TRUE(x.series[0].rightAxis);
    EXPECT_TRUE(x.series[3].rightAxis);
    EXPECT_FALSE(x.series[1].rightAxis);
    EXPECT_TRUE(x.rightRange.has_value());
    EXPECT_TRUE(dyn->View.Curves.grY.legend);
    // Synthesis 1 uses the force maximum of the loaded measurement.
    EXPECT_DOUBLE_EQ(x.series[3].points[4].y(),
                     double(dyn->View.resDynLeft[4].Force) * 100 / double(dyn->View.ForceMax));
    dyn->cbGraph->setCurrentIndex(dgForces);
    EXPECT_EQ(dyn->View.Curves.grX.series.size(), 1u);
    EXPECT_FALSE(dyn->View.Curves.grX.series[0].rightAxis);
    // Going back to a single curve has to remove the right axis range as well, not just the extra
    // series.
    EXPECT_FALSE(dyn->View.Curves.grX.rightRange.has_value());
    dyn->cbGraph->setCurrentIndex(dgSynthese2);
    // The second synthesis has its own panel, which replaces the one with the two graphs.
    EXPECT_TRUE(dyn->P_Synth->isVisible());
    EXPECT_FALSE(dyn->P_2Graph->isVisible());
    EXPECT_EQ(dyn->View.Curves.Synthese2[1].series[1].points.size(), 30u);
    QApplication::processEvents();
    EXPECT_TRUE(host->grab().toImage().save(
        QDir(GoldenFolder()).filePath(QStringLiteral("analysis_dynamic_synth2.png"))));
}

TEST_F(Dynamic, SpeedCurveReproducesTheWorkedExample) {
    // 50 images at 100 frames/s, the centre of pressure 5 mm further at each image.
    auto acq = ReadBack(50, 50, true);
    // Takes the size of one plate unit from the plate's own conversion, so the 5 mm step below
    // holds whatever the cell size of kPlate is.
    const double mmPerUnit = XVantriToOrtho(kPlate, 1) - XVantriToOrtho(kPlate, 0);
    // The computed path is replaced by a straight line with equal steps, so the raw speed is
    // constant and the expected values can be worked out by hand.
    for (int j = 0; j < 50; ++j)
        acq->ResLeft->CdPTotal[std::size_t(j)] = TPointF{float(40 - j * 5 / mmPerUnit), 20};
    TDynCurveOptions o;
    const TDynCurves c = DrawVitesse(*acq, o);
    const auto& pts = c.grX.series.at(0).points;
    // Two zero points at 0 and 1 open the curve, and the speeds start at image 3, which leaves 48
    // points for 50 images.
    ASSERT_EQ(pts.size(), 2u + 48u);
    EXPECT_EQ(pts[0], QPointF(0, 0));
    EXPECT_EQ(pts[1], QPointF(1, 0));
    EXPECT_DOUBLE_EQ(pts[2].x(), 3);
    EXPECT_NEAR(pts[2].y(), 200 / 3.4, 1e-3);
    // Every later point follows the smoothing of the last two with |v| = 200.
    EXPECT_NEAR(pts[3].y(), (3.4 * pts[2].y() + 200 - pts[1].y()) / 3.4, 1e-3);
    EXPECT_EQ(c.grX.title, QStringLiteral("Vitesses - Pied gauche"));
    // In time, image 3 is at 30 ms.
    o.Images = false;
    EXPECT_DOUBLE_EQ(DrawVitesse(*acq, o).grX.series[0].points[2].x(), 30);
    // A recording of one image gives no speed point.
    auto one = ReadBack(1, 1, true);
    // The two opening zeros remain, and nothing is read beyond the single image.
    EXPECT_EQ(DrawVitesse(*one, TDynCurveOptions{}).grX.series[0].points.size(), 2u);
}

// Both feet walk the same step, one of them mirrored. Quantities without a side have to agree
// point by point, while the rotation has to change its sign.
TEST_F(Dynamic, CurvesOfAMirroredStepMirror) {
    auto acq = ReadBack(40, 40, true);
    std::vector<TResultGlo> l, r;
    FillRes(acq.get(), 70, l, r);
    for (int graph : {dgForces, dgSurfaces, dgAverage, dgMaximum, dgSpeed}) {
        const TDynCurves c = BuildDynCurves(graph, *acq, l, r, TDynCurveOptions{}, 0);
        // The sizes are asserted first because the loop indexes both curves with one counter.
        ASSERT_EQ(c.grX.series[0].points.size(), c.grY.series[0].points.size()) << graph;
        for (std::size_t i = 0; i < c.grX.series[0].points.size(); ++i)
            EXPECT_NEAR(c.grX.series[0].points[i].y(), c.grY.series[0].points[i].y(), 1e-4)
                << graph << " " << i;
    }
    const TDynCurves rot = BuildDynCurves(dgRotation, *acq, l, r, TDynCurveOptions{}, 0);
    ASSERT_EQ(rot.grX.series[0].points.size(), 40u);
    // The largest deviation from zero. It shows that the sign check above did not pass on two flat
    // curves, and it is the least the common range has to hold on each side.
    double spread = 0;
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_NEAR(rot.grX.series[0].points[i].y(), -rot.grY.series[0].points[i].y(), 1e-4) << i;
        spread = std::max(spread, std::fabs(rot.grX.series[0].points[i].y()));
    }
    EXPECT_GT(spread, 0.1); // the step does drift sideways
    // The common range holds both mirrored curves, margins outward on both sides.
    ASSERT_TRUE(rot.grX.leftRange);
    EXPECT_LT(rot.grX.leftRange->first, -spread + 1e-9);
    EXPECT_GT(rot.grX.leftRange->second, spread - 1e-9);
}

// Both feet share one left range with a margin of 2 % of the value itself, moved away from the
// curves even when the values are negative. A top of -1 becomes -0.98, and for the rotation a
// bottom of -10 becomes -10.2. The force and surface cases have no margin at the bottom: 0 stays 0
// and -4 stays -4.
TEST(DynamicCurves, CommonAxisRangeTakesItsMarginOutward) {
    const auto curve = [](std::vector<QPointF> pts) {
        TCurveData d;
        d.series.push_back(TCurveSeries{QStringLiteral("s"), Qt::red, 1, std::move(pts)});
        return d;
    };
    struct Case {
        int graph;
        std::vector<QPointF> x, y;
        double bottom, top;
    } cases[] = {
        {dgRotation, {{1, -10}, {2, -2}}, {{1, -5}, {2, -1}}, -10.2, -0.98},
        {dgRotation, {{1, -10}, {2, 4}}, {{1, 2}, {2, 5}}, -10.2, 5.1},
        {dgRotation, {{1, 3}, {2, 4}}, {{1, 2}, {2, 5}}, 1.96, 5.1},
        {dgForces, {{1, 0}, {2, 80}}, {{1, 0}, {3, 100}}, 0, 102},
        {dgSurfaces, {{1, -4}, {2, -2}}, {{1, -3}, {2, -1}}, -4, -0.98},
    };
    for (const Case& c : cases) {
        TCurveData x = curve(c.x), y = curve(c.y);
        // Changes both curves in place and gives them the same left range.
        SameAxisGraph(x, y, c.graph);
        ASSERT_TRUE(x.leftRange);
        EXPECT_NEAR(x.leftRange->first, c.bottom, 1e-9);
        EXPECT_NEAR(x.leftRange->second, c.top, 1e-9);
        EXPECT_EQ(x.leftRange, y.leftRange);
        EXPECT_LE(x.leftRange->first, std::min(YExtent(x)->first, YExtent(y)->first));
        EXPECT_GE(x.leftRange->second, std::max(YExtent(x)->second, YExtent(y)->second));
        EXPECT_EQ(x.bottomRange->first, 1);
    }
    TCurveData ex, ey;
    // Without points there is no extent to take: the bottom axis falls back to 1 to 1 and the left
    // range stays unset.
    SameAxisGraph(ex, ey, dgForces);
    EXPECT_EQ(ex.bottomRange, std::make_pair(1.0, 1.0));
    EXPECT_FALSE(ex.leftRange);
}

TEST(DynamicCurves, ForcesPeakAtTheLargerFootAndStartAtImageOne) {
    auto acq = ReadBack(3, 3, true);
    // Three images need four results, the last one being the maximum image.
    std::vector<TResultGlo> l(4), r(4);
    l[1].Force = 80;
    r[2].Force = 100;
    TDynCurveOptions o;
    const TDynCurves c = DrawDynamique(0, *acq, l, r, o);
    // The larger peak of the two feet is the 100 % for both: the right foot's 100 makes the left
    // foot's 80 read as 80 %.
    EXPECT_FLOAT_EQ(c.ForceMax, 100);
    EXPECT_DOUBLE_EQ(c.grX.series[0].points[1].y(), 80);
    EXPECT_DOUBLE_EQ(c.grY.series[0].points[2].y(), 100);
    EXPECT_DOUBLE_EQ(c.grX.series[0].points[0].x(), 1);
    o.Images = false;
    // In time, image 1 of a recording at 100 images per second is at 10 ms, not at 0.
    EXPECT_DOUBLE_EQ(DrawDynamique(0, *acq, l, r, o).grX.series[0].points[0].x(), 10);
    // Without any force the 100 % is 1: no division by zero.
    std::vector<TResultGlo> none(4);
    EXPECT_FLOAT_EQ(DrawDynamique(0, *acq, none, none, o).ForceMax, 1);
}

// Takes the values on both sides of the class limits. The CPEI is in hundredths, so -2530 is shown
// as -25.3, and the upper limit belongs to the lower class: for a man 610 is still pronation and
// 611 is normal. Index 3 and 4 lie below and above the scale.
TEST(DynamicValues, CpeiClassesScalesAndSex) {
    struct Case {
        std::int32_t cpei;
        bool man;
        int index;
        const char* label;
        bool scale;
    } cases[] = {
        {610, true, 0, "PRONATION", true},         {611, true, 1, "NORMAL", true},
        {-2531, false, 3, "OVERPRONATION", false}, {-2530, false, 0, "PRONATION", true},
        {2340, false, 1, "NORMAL", true},          {4220, false, 2, "SUPINATION", true},
        {4221, false, 4, "OVERSUPINATION", false}, {2147483647, true, 4, "OVERSUPINATION", false},
    };
    for (const Case& c : cases) {
        const TCpeiPanel p = ComputeCpeiPanel(c.cpei, c.man, tfLeft);
        EXPECT_EQ(p.Index, c.index) << c.cpei;
        EXPECT_EQ(p.Label, QString::fromLatin1(c.label)) << c.cpei;
        EXPECT_EQ(p.ScaleVisible, c.scale) << c.cpei;
        // A value outside the scale is written in red and its scale is hidden; the two go
        // together.
        EXPECT_EQ(p.Red, !c.scale) << c.cpei;
    }
    // 3550 x 3 / 100 = 106.5, rounded to the even 106.
    const TCpeiPanel w = ComputeCpeiPanel(0, false, tfRight);
    // The woman's pronation band runs from -2530 to 1020, hence the 3550, at 3 pixels per 100.
    EXPECT_EQ(w.BandWidth[0], 106);
    // From 1020 to 2340 are 1320, and 1320 x 3 / 100 = 39.6 rounds to 40. From 2340 to 4220 are
    // 1880, which gives 56.4 and so 56.
    EXPECT_EQ(w.BandWidth[1], 40);
    EXPECT_EQ(w.BandWidth[2], 56);
    EXPECT_EQ(w.BandLeft[0], 0);
    EXPECT_EQ(w.MarkerLeft, 76); // 2530 x 3 / 100 = 75.9
    EXPECT_EQ(w.Hint, QStringLiteral("(-25.3 < Pronation < 10.2)"));
    const TCpeiPanel wl = ComputeCpeiPanel(0, false, tfLeft);
    // The left foot's scale runs the other way: supination starts at the left edge, and the marker
    // is measured back from the right end of the pronation band.
    EXPECT_EQ(wl.BandLeft[2], 0);
    EXPECT_EQ(wl.MarkerLeft, wl.BandLeft[0] + wl.BandWidth[0] - 76);
    EXPECT_EQ(ComputeCpeiPanel(-2531, false, tfLeft).Hint, QStringLiteral("(OverPronation < -25.3)"));
    // The stored code decides, whatever the interface language.
    EXPECT_TRUE(IsMan(QStringLiteral("M")));
    // The code is accepted in either case, but just as the single letter: an empty text and the
    // full word both give false.
    EXPECT_TRUE(IsMan(QStringLiteral("m")));
    EXPECT_FALSE(IsMan(QStringLiteral("F")));
    EXPECT_FALSE(IsMan(QString()));
    EXPECT_FALSE(IsMan(QStringLiteral("Homme")));
}

// The lists stand for 63 and 10 images plus their maximum entries. Position 64 reads entry 63 on
// the left, while 70 is beyond the right foot's 11 entries and stops at its last one, entry 10.
TEST(DynamicValues, ValueBarsPastTheLastImageShowTheMaximumImage) {
    std::vector<TResultGlo> l(64), r(11);
    l[63].Surface = 150;
    l[4].Surface = 20;
    r[10].Maximum = 900;
    const TDynValueBars b = ComputeValueBars(l, r, 64, 70, {630, 100});
    EXPECT_DOUBLE_EQ(b.Left[0], 150);
    EXPECT_DOUBLE_EQ(b.Left[3], 630); // each foot's own contact duration
    EXPECT_DOUBLE_EQ(b.Right[3], 100);
    EXPECT_DOUBLE_EQ(b.Right[2], 900);
    // Position 5 reads entry 4, as positions count from 1.
    EXPECT_DOUBLE_EQ(ComputeValueBars(l, r, 5, 1, {630, 100}).Left[0], 20);
    // One foot without results is enough to mark the bars as empty.
    EXPECT_TRUE(ComputeValueBars({}, r, 1, 1, {630, 100}).Empty);
}

TEST(DynamicPhases, SortingAndClicks) {
    struct Sort {
        TPhaseTimes in, out;
    } sorts[] = {
        {{5, 3, 0, 0}, {3, 5, 0, 0}}, {{30, 12, 7, 0}, {7, 12, 30, 0}},   {{5, -1, 3, 2}, {5, -1, 3, 2}},
        {{0, 5, 3, 1}, {0, 5, 3, 1}}, {{1, 30, 12, 60}, {1, 12, 30, 60}}, {{4, 3, 2, 1}, {1, 2, 3, 4}},
    };
    // Sorting covers the leading run of positive times and stops at the first 0 or -1. {30, 12, 7,
    // 0} becomes {7, 12, 30, 0}, while in {5, -1, 3, 2} the run has one element and nothing moves.
    for (const Sort& s : sorts) {
        TPhaseTimes t = s.in;
        SortTime(t);
        EXPECT_EQ(t, s.out);
    }
    // A foot in contact over its images `first` .. `last`.
    struct Click {
        // The first valid click sets the start of the contact and the clicked image, and the
        // second adds its image, sorts, and closes with the end of the contact. From {0, 0, 0, 0},
        // a click at 30 gives {1, 30, 0, 0}, and one at 12 then gives {1, 12, 30, 60}. Clicks at
        // or before the first contact image change nothing, and -1 counts as not set just like 0.
        TPhaseTimes before;
        int image, first, last;
        TPhaseTimes after;
    } clicks[] = {
        {{0, 0, 0, 0}, 30, 1, 60, {1, 30, 0, 0}},
        {{1, 30, 0, 0}, 12, 1, 60, {1, 12, 30, 60}},
        {{1, 12, 30, 60}, 45, 1, 60, {1, 12, 30, 60}}, // all set: "RAZ" first
        {{0, 0, 0, 0}, 1, 1, 60, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, 0, 1, 60, {0, 0, 0, 0}},
        {{-1, -1, -1, -1}, 12, 1, 60, {1, 12, -1, -1}},
        {{1, 12, -1, -1}, 30, 1, 60, {1, 12, 30, 60}},
        // Beyond the foot's last image: its last image.
        {{0, 0, 0, 0}, 80, 1, 60, {1, 60, 0, 0}},
        {{1, 12, 0, 0}, 500, 1, 60, {1, 12, 60, 60}},
        // The heel strikes at image 11 and the toes leave at image 77 of 100: the phases run
        // over the contact, the empty images before and after it in none.
        {{0, 0, 0, 0}, 30, 11, 77, {11, 30, 0, 0}},
        {{11, 30, 0, 0}, 50, 11, 77, {11, 30, 50, 77}},
        {{0, 0, 0, 0}, 90, 11, 77, {11, 77, 0, 0}},
        {{0, 0, 0, 0}, 11, 11, 77, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, 5, 11, 77, {0, 0, 0, 0}},
        // No contact: nothing to divide.
        {{0, 0, 0, 0}, 30, 0, -1, {0, 0, 0, 0}},
    };
    for (const Click& c : clicks)
        EXPECT_EQ(PhaseClick(c.before, c.image, c.first, c.last), c.after)
            << c.image << " of " << c.first << ".." << c.last;
    // The shares come out with the last interval first: 60 - 30 = 30, 30 - 12 = 18 and 12 - 1 =
    // 11. With no times set the reference shares are returned as they are.
    EXPECT_EQ(PhaseShares({1, 12, 30, 60}, {20, 60, 20}), (std::array<double, 3>{30, 18, 11}));
    EXPECT_EQ(PhaseShares({0, 0, 0, 0}, {20, 60, 20}), (std::array<double, 3>{20, 60, 20}));
    // Differences that do not fit 32 bits.
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    // The first interval is top - (-1) = 2147483648, one more than a 32-bit integer holds, so the
    // subtraction has to be done in a wider type. Times out of order give negative shares, as the
    // next check shows.
    EXPECT_EQ(PhaseShares({-1, top, top, top}, {20, 60, 20}), (std::array<double, 3>{0, 0, top + 1.0}));
    EXPECT_EQ(PhaseShares({bottom, 1, top, -1}, {20, 60, 20}),
              (std::array<double, 3>{-1.0 - top, top - 1.0, 1.0 - bottom}));
}

// The blob holds up to eight little-endian 32-bit numbers, the left foot's four in the first 16
// bytes and the right foot's four in the next 16.
TEST(DynamicPhases, BlobReaderIsBounded) {
    QByteArray left(16, '\0');
    for (int k = 0; k < 4; ++k)
        qToLittleEndian<std::int32_t>(k + 1, left.data() + 4 * k);
    EXPECT_EQ(ReadPhaseBlob(left, tfLeft), (TPhaseTimes{1, 2, 3, 4}));
    // A foot whose half is absent reads as not set, and a half that stops early, as two lines
    // below, is filled up with zeros.
    EXPECT_EQ(ReadPhaseBlob(left, tfRight), (TPhaseTimes{0, 0, 0, 0}));
    EXPECT_EQ(ReadPhaseBlob(QByteArray(), tfLeft), (TPhaseTimes{0, 0, 0, 0}));
    EXPECT_EQ(ReadPhaseBlob(left + QByteArray("\x07\0\0\0", 4), tfRight), (TPhaseTimes{7, 0, 0, 0}));
    // Writing the right foot into an empty blob has to fill the left half with zeros, since the
    // right half is found by its position.
    const QByteArray right = WritePhaseBlob(QByteArray(), tfRight, {1, 12, 30, 60});
    ASSERT_EQ(right.size(), 32);
    EXPECT_EQ(right.left(16), QByteArray(16, '\0'));
    // Byte 20 is the second number of the right half: 16 + 4.
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(right.constData() + 20), 12);
    EXPECT_EQ(SwapPhaseBlob(right).left(16), right.mid(16));
    // Two values out of range: the largest 32-bit number as a fourth time, and one image more than
    // the limit. The limit itself is accepted below.
    QByteArray huge(16, '\0'), beyond(4, '\0');
    qToLittleEndian<std::int32_t>(std::numeric_limits<std::int32_t>::max(), huge.data() + 12);
    qToLittleEndian<std::int32_t>(kPhaseMaxImage + 1, beyond.data());
    QByteArray largest(4, '\0');
    qToLittleEndian<std::int32_t>(kPhaseMaxImage, largest.data());
    EXPECT_EQ(ReadPhaseBlob(largest, tfLeft), (TPhaseTimes{kPhaseMaxImage, 0, 0, 0}));
    // Refused are a blob longer than 32 bytes, one whose size is not a multiple of 4, a number
    // below the -1 that a reset stores, and the two image numbers beyond the limit.
    for (const QByteArray& bad :
         {QByteArray(33, '\0'), QByteArray(18, '\0'), QByteArray("\xfe\xff\xff\xff", 4), huge, beyond}) {
        EXPECT_THROW(ReadPhaseBlob(bad, tfLeft), PhaseBlobError) << bad.size();
        // Writing checks the existing blob too, so an unreadable one raises an error and is not
        // overwritten.
        EXPECT_THROW(WritePhaseBlob(bad, tfLeft, {1, 2, 3, 4}), PhaseBlobError) << bad.size();
    }
    try {
        ReadPhaseBlob(QByteArray(40, '\0'), tfLeft);
        FAIL();
    } catch (const PhaseBlobError& e) {
        EXPECT_STREQ(e.what(), "Données de phases non valides (40 octets, 32 au plus attendus)");
    }
}

// Follows the marks from the clicks through the PHASE column and back, one foot at a time, and
// ends with a blob that cannot be read.
TEST_F(Dynamic, PhasesRoundTripThroughTheDatabase) {
    const QVariant key = SaveDynamic(60, 50);
    Open();
    // A null blob reads "not set"; the donuts show the reference shares.
    EXPECT_EQ(dyn->View.tabTime_G, (TPhaseTimes{0, 0, 0, 0}));
    // The middle one of the reference shares {20, 60, 20} set in SetUp.
    EXPECT_DOUBLE_EQ(dyn->View.PhasesLeft.series[0][1].value, 60);
    // Clicks at images 30 then 12 store 1, 12, 30, 60.
    EXPECT_TRUE(dyn->ClickPhases(tfLeft, 30));
    EXPECT_TRUE(dyn->ClickPhases(tfLeft, 12));
    // All four times are set by now, so a further click is refused until the foot is reset.
    EXPECT_FALSE(dyn->ClickPhases(tfLeft, 40));
    EXPECT_EQ(dyn->View.tabTime_G, (TPhaseTimes{1, 12, 30, 60}));
    QByteArray stored = Column(key, "PHASE").toByteArray();
    // As long as the right foot has no marks, the left half alone is stored.
    ASSERT_EQ(stored.size(), 16);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(stored.constData() + 4), 12);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(stored.constData() + 12), 60);
    // The right foot's click beyond its 50 images stops at its last one.
    EXPECT_TRUE(dyn->ClickPhases(tfRight, 20));
    EXPECT_TRUE(dyn->ClickPhases(tfRight, 99));
    stored = Column(key, "PHASE").toByteArray();
    ASSERT_EQ(stored.size(), 32);
    // The click at 99 is brought back to image 50, and the closing time is also the last contact
    // image, so 50 appears twice.
    EXPECT_EQ(ReadPhaseBlob(stored, tfRight), (TPhaseTimes{1, 20, 50, 50}));
    // The marks go onto the left foot's curves.
    QStringList names;
    for (QAbstractSeries* s : dyn->grX->chart()->series())
        names << s->name();
    EXPECT_TRUE(names.contains(QStringLiteral("mark T2"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("mark T4")));
    // "RAZ" reads -1 four times.
    dyn->B_RAZ_G->click();
    EXPECT_EQ(ReadPhaseBlob(Column(key, "PHASE").toByteArray(), tfLeft), (TPhaseTimes{-1, -1, -1, -1}));
    EXPECT_EQ(ReadPhaseBlob(Column(key, "PHASE").toByteArray(), tfRight), (TPhaseTimes{1, 20, 50, 50}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    // A corrupt blob: a clear error, nothing read and nothing written over it.
    const QByteArray corrupt(36, '\x01');
    Execute(QStringLiteral("UPDATE MESURE SET PHASE = ? WHERE PK_MES = ?"), {corrupt, key});
    // The row was changed by a separate query, so the dataset is read again and put back on the
    // row before it is opened.
    data->tMes->Refresh();
    ASSERT_TRUE(data->tMes->Locate(QStringLiteral("PK_MES"), key));
    Open();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().contains(QStringLiteral("36 octets"))) << errors.last().toStdString();
    EXPECT_EQ(dyn->View.tabTime_G, (TPhaseTimes{0, 0, 0, 0}));
    // After a refused blob, both clicking and the reset of either foot leave the column as it is;
    // otherwise the unread bytes would be lost.
    EXPECT_FALSE(dyn->ClickPhases(tfLeft, 20));
    dyn->B_RAZ_D->click();
    EXPECT_EQ(Column(key, "PHASE").toByteArray(), corrupt);
}

// Phases and annotations belong to a foot, not to a side of the screen, so exchanging the feet has
// to move both. The unequal lengths, 44 and 30, tell the feet apart afterwards.
TEST_F(Dynamic, SwitchedFeetKeepTheirPhasesAndAnnotations) {
    const QVariant key = SaveDynamic(44, 30);
    Open();
    ASSERT_TRUE(dyn->ClickPhases(tfLeft, 10));
    ASSERT_TRUE(dyn->ClickPhases(tfLeft, 20));
    TObjMan shapes;
    auto text = CreateShape(QStringLiteral("TFormeRect"));
    ASSERT_TRUE(text);
    shapes.ObjList.push_back(std::move(text));
    const QByteArray stream = shapes.WriteToStream();
    // ANALYSE_1 holds the left foot's shapes, which the host's manager shows. The right foot has
    // its own manager in the dynamic screen.
    AddRow(*data->tAnnot, {{"FK_MES", key}, {"ANALYSE_1", stream}});
    ASSERT_TRUE(data->tMes->Locate(QStringLiteral("PK_MES"), key));
    Open();
    EXPECT_EQ(host->ObjMan->ObjList.size(), 1u);
    EXPECT_TRUE(dyn->ObjManRight->ObjList.empty());

    ASSERT_TRUE(host->popSwitchFoot->isEnabled());
    host->popSwitchFoot->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(OpenMeasurement().Dynamic());
    EXPECT_EQ(OpenMeasurement().Dynamic()->SampleLeft.Count(), 30);
    EXPECT_EQ(OpenMeasurement().Dynamic()->SampleRight.Count(), 44);
    // The left foot's clicks at 10 and 20 were closed with its last image, 44, and are now found
    // on the right.
    EXPECT_EQ(dyn->View.tabTime_D, (TPhaseTimes{1, 10, 20, 44}));
    EXPECT_EQ(dyn->View.tabTime_G, (TPhaseTimes{0, 0, 0, 0}));
    EXPECT_TRUE(host->ObjMan->ObjList.empty());
    EXPECT_EQ(dyn->ObjManRight->ObjList.size(), 1u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(Dynamic, RotationsRewriteTheStoredStepAndComeBack) {
    const QVariant key = SaveDynamic(20, 20);
    Open();
    const QByteArray before = Column(key, "DATA").toByteArray();
    // Each turn re-centres the step: the cycle ends on the first orientation, centred.
    TSampleList centred;
    // Copies the frames, as centring changes them and the open measurement has to stay as loaded.
    for (int i = 0; i < OpenMeasurement().Dynamic()->SampleLeft.Count(); ++i)
        centred.Add(std::make_unique<TSample>(OpenMeasurement().Dynamic()->SampleLeft[i]));
    centred.Center(true, true, nullptr);
    // Takes the bytes of one frame as a reference. They come from the centred copy and not from
    // the loaded step, because the turns below will have centred it.
    const std::vector<std::uint8_t> first(centred[5].Buffer.begin(), centred[5].Buffer.end());
    dyn->B_RotRight->click();
    const QByteArray once = Column(key, "DATA").toByteArray();
    EXPECT_NE(once, before);
    // After a turn the screen is back on the position past the last image, the maximum image.
    EXPECT_EQ(dyn->TrackBarLeft->value(), host->NbImages + 1);
    // Two turns right and two left add up to none, and each goes through the stored step.
    dyn->B_RotRight->click();
    dyn->B_RotLeft->click();
    dyn->B_RotLeft->click();
    const std::vector<std::uint8_t> back(OpenMeasurement().Dynamic()->SampleLeft[5].Buffer.begin(),
                                         OpenMeasurement().Dynamic()->SampleLeft[5].Buffer.end());
    EXPECT_EQ(back, first);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Drags from the lower right to the upper left, which gives a negative size unless the corners are
// put in order.
TEST_F(Dynamic, ZoomRectangleIsNormalisedAndAClickIsDiscarded) {
    SaveDynamic(20, 20);
    Open();
    const auto mouse = [](QWidget* w, QEvent::Type type, QPoint p) {
        // A release reports the left button as its cause but no button as still held, as Qt does
        // for real mouse events. sendEvent delivers at once, so the checks can follow directly.
        QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    mouse(dyn->ImgRight, QEvent::MouseButtonPress, {120, 200});
    mouse(dyn->ImgRight, QEvent::MouseMove, {40, 90});
    mouse(dyn->ImgRight, QEvent::MouseButtonRelease, {40, 90});
    // From (120, 200) to (40, 90): the origin is the smaller corner, with a width of 120 - 40 = 80
    // and a height of 200 - 90 = 110. The left foot's rectangle stays empty.
    EXPECT_EQ(host->SaveRect2, QRect(40, 90, 80, 110));
    EXPECT_TRUE(host->SaveRect.isNull());
    mouse(dyn->ImgRight, QEvent::MouseButtonPress, {60, 60});
    mouse(dyn->ImgRight, QEvent::MouseButtonRelease, {60, 60});
    // A press and release on the same point also clears the rectangle drawn before.
    EXPECT_TRUE(host->SaveRect2.isNull());
}

// The window opens with both feet tied together: the first bar moves both and the second is
// disabled until the synchronisation is switched off.
TEST_F(Dynamic, ZoomWindowFollowsTheTrackBars) {
    SaveDynamic(30, 25);
    Open();
    dyn->B_ZoomClick();
    ASSERT_TRUE(fmZoom);
    // A fixed size keeps the saved picture independent of the display.
    fmZoom->ShowFor(taDynamic, QSize(1200, 800));
    QApplication::processEvents();
    EXPECT_TRUE(fmZoom->ImgZoom2->isVisible());
    EXPECT_FALSE(fmZoom->TrackBar2->isEnabled());
    const QImage before2 = fmZoom->Picture2;
    fmZoom->TrackBar1->setValue(12);
    EXPECT_EQ(fmZoom->TrackBar2->value(), 12);
    EXPECT_NE(fmZoom->Picture2, before2);
    // Unsynchronised, the feet move on their own.
    fmZoom->B_Synchro->click();
    EXPECT_TRUE(fmZoom->TrackBar2->isEnabled());
    const QImage right = fmZoom->Picture2;
    fmZoom->TrackBar1->setValue(5);
    // The right foot stays on image 12, where the synchronised move left it, and its picture is
    // not redrawn differently.
    EXPECT_EQ(fmZoom->TrackBar2->value(), 12);
    EXPECT_EQ(fmZoom->Picture2, right);
    EXPECT_TRUE(fmZoom->grab().toImage().save(
        QDir(GoldenFolder()).filePath(QStringLiteral("analysis_dynamic_zoom.png"))));
    // The screen's own zoom rectangles and drawing resolution are untouched.
    EXPECT_TRUE(host->SaveRect.isNull());
}

TEST(ZoomViews, GeometryKeepsTheProportion) {
    const int trackHe = 20;
    const TZoomLayout z = ZoomGeometry({1920, 1080}, trackHe, 2.0, false, {});
    // One picture takes the full width less 16 pixels on each side, 1920 - 32 = 1888, and half of
    // that as height for a ratio of 2. It is centred in the height left by the track bar: (1080 -
    // 944 - 20) / 2 = 58.
    EXPECT_EQ(z.wi, 1888);
    EXPECT_EQ(z.he, 944);
    EXPECT_EQ(z.Zoom1.topLeft(), QPoint(16, (1080 - 944 - trackHe) / 2));
    const TZoomLayout d = ZoomGeometry({1920, 1080}, trackHe, 1.0, true, {300, 600});
    // With two feet the height decides: 1080 - 20 - 32 = 1028, and the 300 by 600 shape makes each
    // 514 wide. The free width is split into three equal gaps.
    EXPECT_EQ(d.he, 1028);
    EXPECT_EQ(d.wi, 514);
    EXPECT_EQ(d.Zoom1.left(), (1920 - 2 * 514) / 3);
    EXPECT_EQ(d.Zoom2.left(), (2 * 1920 - 4 * 514) / 3 + 514);
    // 66 pixels of the height are not used by the picture: 1024 / 2 + 66 = 578. When the height is
    // too small it decides instead: (400 - 66) * 2 = 668.
    EXPECT_EQ(ZoomDynSize({1024, 600}, 2.0), QSize(1024, 578));
    EXPECT_EQ(ZoomDynSize({1024, 400}, 2.0), QSize(668, 400));
}

TEST(ZoomViews, PassViewDrawsTheMaximumAndGivesTheResolutionBack) {
    PaletteOwner pal;
    TSampleList pass;
    AddStep(pass, 12, false);
    // An arbitrary value to recognise afterwards. The view lives in the inner block so that it is
    // closed and destroyed before the global is compared.
    DrawRes = 4;
    {
        TfmZoomDyn z(pass, nullptr);
        // 466 is 400 plus the 66 pixels not used by the picture, which leaves a square for the
        // square frames.
        z.resize(400, 466);
        z.show();
        QApplication::processEvents();
        z.ImagePaint();
        int coloured = 0;
        for (int y = 0; y < z.Picture.height(); y += 3)
            for (int x = 0; x < z.Picture.width(); x += 3)
                if (z.Picture.pixel(x, y) != ColorToRgb(curPalette->Colors[clColorBack])) ++coloured;
        EXPECT_GT(coloured, 50);
        z.close();
    }
    EXPECT_EQ(DrawRes, 4);
}

} // namespace

namespace {

TEST_F(Dynamic, RiskPanelBlinksTheFirstTimeOnly) {
    SaveDynamic(20, 20);
    Open();
    host->popDureeClick(DrawModeRisk);
    EXPECT_TRUE(dyn->TimerDanger->isActive());
    EXPECT_TRUE(dyn->P_Danger->isVisibleTo(dyn));
    ASSERT_FALSE(dyn->ImgLeft->Picture.isNull());
    std::vector<bool> shown;
    // The tick handler is called directly, so the test does not wait for the timer. The panel goes
    // off and on three times, ends visible, and the timer stops.
    for (int tick = 0; tick < 6; ++tick) {
        dyn->TimerDangerTimer();
        shown.push_back(dyn->P_Danger->isVisibleTo(dyn));
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_FALSE(dyn->TimerDanger->isActive());
    host->popNormalClick(DrawModeNormal);
    EXPECT_FALSE(dyn->P_Danger->isVisibleTo(dyn));
    // The second showing in the run stays on from the first tick.
    host->popDureeClick(DrawModeRisk);
    dyn->TimerDangerTimer();
    EXPECT_TRUE(dyn->P_Danger->isVisibleTo(dyn));
    EXPECT_FALSE(dyn->TimerDanger->isActive());
    host->popNormalClick(DrawModeNormal);
}

TEST_F(Dynamic, MeasuringButtonsWorkOnTheirFootAndMarkTheOther) {
    SaveDynamic(20, 20);
    Open();
    // The button for one foot covers the other with its "not" mark and gives the tool that foot's
    // annotation manager and type. A second click undoes both.
    dyn->B_MesRight->click();
    EXPECT_TRUE(dyn->ImgNotLeft->isVisibleTo(dyn));
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->ObjMan, dyn->ObjManRight.get());
    EXPECT_EQ(tool->typeActif, tAnaDyn);
    dyn->B_MesRight->click();
    EXPECT_FALSE(dyn->ImgNotLeft->isVisibleTo(dyn));
    EXPECT_FALSE(tool->isVisible());
    dyn->B_MesLeft->click();
    EXPECT_TRUE(dyn->ImgNotRight->isVisibleTo(dyn));
    EXPECT_EQ(tool->ObjMan, host->ObjMan.get());
    EXPECT_EQ(tool->typeActif, tAnalyse);
    dyn->B_MesLeft->click();
    EXPECT_FALSE(dyn->ImgNotRight->isVisibleTo(dyn));
}

TEST(DynamicPictures, FootContextCentresANarrowFoot) {
    TSample s;
    s.SetBuffer(48, 48, 8, 8);
    // A square picture (the video export) has no horizontal shift.
    EXPECT_EQ(DynDrawContext(nullptr, {500, 500}, {}, &s).Offset, QPoint(0, 0));
    const SampleDrawContext c = DynDrawContext(nullptr, {200, 400}, {}, &s);
    // With a height of 400 the frame is drawn 400 by 400, and the offset of 100 brings the foot
    // into a panel 200 wide.
    EXPECT_EQ(c.Offset, QPoint(100, 0)); // (48 - 24) x 400 / 96
    EXPECT_EQ(c.DispSize, QSize(400, 400));
    const SampleDrawContext z = DynDrawContext(nullptr, {200, 400}, QRect(10, 20, 100, 200), &s);
    // The rectangle's origin adds to the centring: 100 + 10 and 0 + 20. The zoom is in percent,
    // 400 / 200 = 200.
    EXPECT_EQ(z.Offset, QPoint(110, 20));
    EXPECT_EQ(z.coeffZoom, 200);
}

} // namespace

namespace {

// The column holds bytes that do not parse as annotations. The screen has to report them, refuse
// to measure on that foot, and leave the bytes in place.
TEST_F(Dynamic, UnreadableRightFootAnnotationsAreLeftAlone) {
    const QVariant key = SaveDynamic(20, 20);
    const QByteArray junk("not an annotation stream");
    AddRow(*data->tAnnot, {{"FK_MES", key}, {"ANALYSE_2", junk}});
    ASSERT_TRUE(data->tMes->Locate(QStringLiteral("PK_MES"), key));
    Open();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().startsWith(QStringLiteral("Annotations illisibles")))
        << errors.last().toStdString();
    EXPECT_TRUE(dyn->RightAnnotationsRefused);
    dyn->B_MesRight->click();
    EXPECT_FALSE(tool->isVisible());
    // The second click ends the measuring state, the moment at which changed annotations might be
    // stored, so the column is read after it.
    dyn->B_MesRight->click();
    QSqlQuery q = data->Query();
    q.prepare("SELECT ANALYSE_2 FROM ANNOTATION WHERE FK_MES = ?");
    q.addBindValue(key);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toByteArray(), junk);
}

} // namespace

namespace {

// The zoom window serves both kinds of measurement. For a single standing image it has to hide the
// track bar and the second foot's picture.
TEST_F(Dynamic, StaticScreenOpensTheFullScreenViewWithoutTrackBar) {
    OpenMeasurement().InitFromType("S");
    // InitFromType comes first, as it provides the static measurement that receives the image.
    OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(kSide, kSide));
    data->tMes->Append();
    data->tMes->SetField("TYPE", "S");
    data->tMes->SetField("NBIMAGE", 1);
    data->tMes->SetField("FREQUENCE", 10);
    data->tMes->SetField("ID_PLA", kPlate);
    OpenMeasurement().SaveToDB();
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), sta);
    sta->B_Zoom->click();
    ASSERT_TRUE(fmZoom);
    fmZoom->ShowFor(taStatic, QSize(900, 700));
    QApplication::processEvents();
    EXPECT_FALSE(fmZoom->TrackBar1->isVisible());
    EXPECT_FALSE(fmZoom->ImgZoom2->isVisible());
    int coloured = 0;
    for (int y = 0; y < fmZoom->Picture1.height(); y += 4)
        for (int x = 0; x < fmZoom->Picture1.width(); x += 4)
            if (fmZoom->Picture1.pixel(x, y) != ColorToRgb(curPalette->Colors[clColorBack])) ++coloured;
    EXPECT_GT(coloured, 50);
}

} // namespace

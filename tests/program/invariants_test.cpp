// What every result keeps, whatever the measurement and the plate: recordings made through the
// simulated devices (the realistic feet of the simulator, through the real drivers) and from the
// real MUN104 feet, stored in the program's database, opened in the analysis window the program
// builds, printed to PDF and exported to a workbook. On every case: mean <= maximum for pressure
// and force (on steps of a few evenly loaded sensors too), CPEI within its range, mirrored feet
// giving mirrored results (two-zone split, twelve zones, CPEI and force symmetry included), centres of
// pressure on the footprint, the weight carried by the surface, durations within the recording, the contact
// duration ("Durée") equal to the time the foot is down within a frame, and the same value on the screen, in
// the report and in the workbook.
//
// And known answers measured back: the simulated weight from a static; a walk on the walkway and
// a run on the treadmill (its belt speed read from the simulated speed sensor) at their set
// cadence, step length and speed; a posture sway of known amplitude as its path and area.
#include "acquisition/acqui.h"
#include "acquisition/platesimulation.h"
#include "acquisition/savemesure.h"
#include "analyses/anamrvx.h"
#include "analyses/anazone.h"
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "app/options/options.h"
#include "common/openpyxl_reader.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "devices/platetorvo15.h"
#include "devices/simvendor.h"
#include "devices/speedsensor.h"
#include "devices/walkwayplate.h"
#include "exchange/xlexp.h"
#include "model/acquisition.h"
#include "model/geometry.h"
#include "model/plategeometry.h"
#include "model/resdyn.h"
#include "model/respost.h"
#include "model/respression.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "model/zonecalc.h"
#include "platform/spreadsheet.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "results/openmeasurement.h"
#include "results/runview.h"
#include "results/walkview.h"
#include "results/zoneviews.h"

#include <QCheckBox>
#include <QJsonValue>
#include <QLabel>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

using analysis_fixture::FootTemplate;

// Where the feet of a case come from.
enum class TFeet {
    Simulated, // the simulated device of the plate, through its driver
    Mun104,    // the real left and right MUN104 feet, drawn at the plate's pitch
    Small,     // contacts of a few sensors, evenly loaded (a heel strike, a toe-off)
};

struct TCase {
    std::string name;
    char kind; // S static, D dynamic, P posture, T walkway, R treadmill
    int code;  // plate type code
    TFeet feet;
};

std::ostream& operator<<(std::ostream& os, const TCase& c) {
    return os << c.name;
}

// The patient the simulator draws: the examination's weight.
TSimGait Patient() {
    TSimGait g;
    g.WeightKg = kWeightKg;
    return g;
}

// The plates the simulated devices serve: the acquisition boards (majors 15 and 16) and the
// older USB plates (13), for a static, a dynamic and a posture; the walkways (14) for a pass
// and, under a belt, a run, and the 1 m walkway as a plate for a static and a posture.
const int kPlates[] = {1515, 1519, 1521, 1688, 1698, 1699, 1365, 1367, 1370, 1374};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    auto add = [&](char kind, int code, TFeet feet) {
        cases.push_back({std::string(1, kind) + "_" + std::to_string(code) +
                             (feet == TFeet::Simulated ? "_simulated"
                              : feet == TFeet::Mun104  ? "_mun104"
                                                       : "_small"),
                         kind, code, feet});
    };
    for (const char kind : {'S', 'D', 'P'})
        for (const int code : kPlates)
            for (const TFeet feet : {TFeet::Simulated, TFeet::Mun104})
                add(kind, code, feet);
    // Contacts of a few sensors on each pitch: 7.8 mm (1519), 8 mm (1515) and 10 mm (1365).
    for (const int code : {1515, 1519, 1365})
        add('D', code, TFeet::Small);
    add('S', 1482, TFeet::Simulated);
    add('P', 1482, TFeet::Simulated);
    // Walkways of 128 and 192 columns; the treadmill is a walkway under a belt.
    for (const int code : {1482, 1484}) {
        add('T', code, TFeet::Simulated);
        add('R', code, TFeet::Simulated);
    }
    return cases;
}

// ---- The real MUN104 feet ----

// One foot of the templates drawn on a plate of cols x rows cells of `pitch` mm: the heel
// towards the last row, the long axis on column `axis` (cells), `lengthMm` long; each cell's
// weight the template's value at its centre times `weight(along)` (along: 0 heel .. 1 toes).
void DrawFoot(std::vector<double>& acc, int cols, int rows, float pitchX, float pitchY, bool left,
              double axisMm, double lengthMm, const std::function<double(double)>& weight) {
    static const auto tplL = FootTemplate(true), tplR = FootTemplate(false);
    const auto& t = left ? tplL : tplR; // rows from the toes (0) to the heel
    if (t.empty()) return;
    const int tRows = int(t.size()), tCols = int(t.front().size());
    const double cell = lengthMm / (tRows - 9); // the templates' feet span about 54 of 63 rows
    const double H = rows * pitchY, heel = H / 2 + lengthMm / 2 + 4 * cell;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const double mmX = (x + 0.5) * pitchX, mmY = (y + 0.5) * pitchY;
            const double tr = tRows - (heel - mmY) / cell, tc = 13.0 + (mmX - axisMm) / cell;
            if (tr < 0 || tc < 0 || tr >= tRows || tc >= tCols) continue;
            const double v = t[std::size_t(tr)][std::size_t(tc)];
            if (v <= 0) continue;
            const double along = std::clamp((heel - mmY) / lengthMm, 0.0, 1.0);
            acc[std::size_t(y) * std::size_t(cols) + std::size_t(x)] += v * weight(along);
        }
}

// The cells drawn, scaled so that their raw sum carries `grams` at TSimFeet::kRawUnit g/cm² per
// raw unit; cells under the sensors' threshold read nothing.
std::unique_ptr<TSample> Finish(const std::vector<double>& acc, int cols, int rows, float pitchX,
                                float pitchY, double grams) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(cols), std::uint16_t(rows), pitchX, pitchY);
    double sum = 0;
    for (double v : acc)
        sum += v;
    if (sum <= 0 || grams <= 0) return s;
    const double k = grams / (TSimFeet::kRawUnit * pitchX * pitchY / 100.0) / sum;
    for (std::size_t i = 0; i < acc.size(); ++i) {
        const double v = acc[i] * k;
        s->Buffer[i] = v < TSimFeet::kThreshold ? 0 : std::uint8_t(std::clamp(std::lround(v), 0L, 254L));
    }
    return s;
}

// Both real feet standing, the feet's axes 17 cm apart (closer on a narrow plate), the foot
// 80 % of the plate's height at most.
std::unique_ptr<TSample> Mun104Standing(const TPlateGeometry& g, double frontLoad = 0) {
    std::vector<double> acc(std::size_t(g.DimImage()), 0.0);
    const double W = g.NbCapX * g.DimCapX, H = g.NbCapY * g.DimCapY;
    const double half = std::min(85.0, 0.22 * W), length = std::min(260.0, 0.8 * H);
    const auto w = [frontLoad](double along) { return std::max(0.0, 1.0 + frontLoad * (along - 0.5)); };
    DrawFoot(acc, g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY, true, W / 2 - half, length, w);
    DrawFoot(acc, g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY, false, W / 2 + half, length, w);
    return Finish(acc, g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY, kWeightKg * 1000.0);
}

// Frame i of n of one real foot's step in the middle of the plate: heel strike to toe-off, the
// load rolling from the heel to the toes, the double-humped force of a walking step.
std::unique_ptr<TSample> Mun104Step(const TPlateGeometry& g, bool left, int i, int n) {
    std::vector<double> acc(std::size_t(g.DimImage()), 0.0);
    const double W = g.NbCapX * g.DimCapX, H = g.NbCapY * g.DimCapY;
    const double length = std::min(260.0, 0.8 * H);
    const double s = (i + 0.5) / n;
    const auto w = [s](double along) {
        const double front = 0.3 + 4 * s, back = s < 0.5 ? -1.0 : (s - 0.5) / 0.5 * 0.8;
        if (along > front || along < back) return 0.0;
        const double c = 0.08 + 0.87 * s;
        return 0.25 + std::exp(-(along - c) * (along - c) / (2 * 0.2 * 0.2));
    };
    // The left foot's axis left of the plate's middle by as much as the right one is right of it.
    DrawFoot(acc, g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY, left, W / 2, length, w);
    const double force = 1.19 * std::sin(M_PI * s) + 0.44 * std::sin(3 * M_PI * s);
    return Finish(acc, g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY, kWeightKg * 1000.0 * force);
}

// Frame i of a step made of small contacts: 4 to 12 sensors evenly loaded, a block two sensors
// wide in the middle of the plate, the right foot's the mirror of the left's. Every frame
// carries the same force, so that the step's weight references (its highest and its
// mid-stance raw sums) agree and an even load's mean pressure is its peak.
std::unique_ptr<TSample> SmallContact(const TPlateGeometry& g, bool left, int i) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(g.NbCapX), std::uint16_t(g.NbCapY), g.DimCapX, g.DimCapY);
    static constexpr int kCells[] = {4, 5, 6, 8, 9, 10, 12};
    constexpr int kRawSum = 720; // a multiple of every count
    const int cells = kCells[std::size_t(i) % std::size(kCells)], x0 = g.NbCapX / 2 - 3, y0 = g.NbCapY / 2;
    for (int k = 0; k < cells; ++k) {
        const int x = x0 + k % 2, y = y0 + k / 2;
        s->Buffer[std::size_t(y) * std::size_t(g.NbCapX) + std::size_t(left ? x : g.NbCapX - 1 - x)] =
            std::uint8_t(kRawSum / cells);
    }
    return s;
}

// ---- Recording through the simulated devices ----

// The plate of a code reaching its simulated device, as the program's active plate.
class TSimulatedPlate {
public:
    TSimulatedPlate(int code, const TSimGait& gait, bool treadmill) {
        ActivePlate.reset();
        ftDev.reset();
        typeAcq = taStatic; // a plate just connected was asked for no capture yet
        sim_ = std::make_unique<TPlateSimulation>();
        sim_->Gait = gait;
        ok = sim_->Prepare(code, 0, treadmill);
        if (!ok) return;
        ActivePlate = TPlateFactory(code);
        ActivePlate->typeInterface = iUSB;
        ok = ActivePlate->init_interface() > 0;
        needCalibration = false;
    }
    ~TSimulatedPlate() {
        ActivePlate.reset();
        ftThread = nullptr;
        ftDev.reset();
        sim_.reset();
    }
    TPlate& Plate() { return *ActivePlate; }
    TPlateSimulation& Simulation() { return *sim_; }
    bool ok = false;

    // One live image of a standing patient, as the static takes it.
    std::unique_ptr<TSample> Still() {
        typeAcq = taStatic;
        TPlate& p = Plate();
        const bool board = PlateTypeMajor(p.typePF) >= 15;
        if ((board ? p.start_acquisition_continue(80, 0, 0, false) : p.start_acquisition_continue(40)) < 0)
            return nullptr;
        auto s = std::make_unique<TSample>();
        bool got = false;
        // Past the first images, when the stream is steady.
        int images = 0;
        WaitFor([&] {
            if (p.ReadPodo(*s) >= 0) {
                std::uint32_t sum = 0;
                for (auto v : s->Buffer)
                    sum += v;
                if (sum > 0 && ++images >= 5) got = true;
            }
            return got;
        });
        p.stop_acquisition_continue();
        return got ? std::move(s) : nullptr;
    }

private:
    std::unique_ptr<TPlateSimulation> sim_;
};

// A value of a text ("P.Max : 1234 g/cm²" gives 1234).
double Number(const QString& text) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("-?\\d+(?:[.,]\\d+)?")).match(text);
    return m.hasMatch() ? m.captured(0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() : std::nan("");
}
// Blanks of a report's text laid out by pdftotext as single spaces.
QString Simplified(const QString& s) {
    return s.simplified();
}

// The bounding box of the loaded cells of an image (cells), widened by `margin`.
QRectF FootprintWidened(const TSample& s, double margin = 1.0) {
    const QRect r = Footprint(s);
    if (r.isEmpty()) return {};
    return QRectF(r).adjusted(-margin, -margin, margin, margin);
}
bool Inside(const QRectF& r, const TPointF& p) {
    return r.contains(QPointF(p.X, p.Y));
}

class Invariants : public ::testing::TestWithParam<TCase>, protected TProgramFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(prints.isValid());
        Open(CARTE_TORVO15, 1);
        ASSERT_NO_FATAL_FAILURE(LogIn());
        AddPatient("INVARIANT", "Paul");
        TDataTable& exa = *F_Data->tExa;
        exa.Append();
        exa.SetField("DATE_EXA", QDate::currentDate());
        exa.SetField("POIDS", kWeightKg);
        exa.Post();
        PrintRedirect = {prints.path(), {}};
        savedXL_ = {CheckXL, XL_OK};
        savedTypeAcq_ = typeAcq;
        CheckXL = true;
        XL_OK = true;
        SetDocumentOpener([](const QString&) { return true; });
    }
    void TearDown() override {
        SetDocumentOpener({});
        std::tie(CheckXL, XL_OK) = savedXL_;
        // The kind of capture a case asked the drivers for: the next case's plate starts
        // without it, as in a new run.
        typeAcq = savedTypeAcq_;
        PrintRedirect = {};
        device.reset();
        Close();
    }

    // Records the case into the measurement object of its kind; false when the device gave
    // nothing.
    void Record(const TCase& c) {
        const TPlateGeometry g = UnconnectedGeometry(c.code);
        if (c.feet == TFeet::Simulated) {
            TSimGait gait = Patient();
            if (c.kind == 'T') { // three footprints on the 1.5 m walkway
                gait.StepLengthMm = 450;
                gait.CadenceSpm = 100;
            }
            device = std::make_unique<TSimulatedPlate>(c.code, gait, c.kind == 'R');
            ASSERT_TRUE(device->ok) << "no simulated device for " << c.code;
        }
        TPlate* p = device ? &device->Plate() : nullptr;
        const bool walkway = PlateTypeMajor(c.code) == 14;
        int cropWidth = 0;
        switch (c.kind) {
        case 'S': {
            OpenMeasurement().InitFromType("S");
            OpenMeasurement().Static()->sample = p ? device->Still() : Mun104Standing(g);
            ASSERT_TRUE(OpenMeasurement().Static()->sample);
            if (c.feet == TFeet::Simulated) {
                // The simulated weight, from the device's pressures.
                TResPression whole(OpenMeasurement().Static()->sample.get());
                const TSample& s = *OpenMeasurement().Static()->sample;
                whole.ComputeRaw(TRect{0, 0, s.NbrCptX - 1, s.NbrCptY - 1});
                const double kg =
                    whole.SommePressionRaw * TSimFeet::kRawUnit * s.DimCptX * s.DimCptY / 100.0 / 1000.0;
                EXPECT_NEAR(kg, kWeightKg, kWeightKg * 0.03) << "the static weighs the patient";
            }
            PrepareStatic(*OpenMeasurement().Static()->sample, walkway, false);
            values.nbImage = 1;
            values.frequence = 1;
            kind = TMesKind::Static;
            break;
        }
        case 'D': {
            OpenMeasurement().InitFromType("D");
            values.frequence = 100;
            values.nbImage = dynFrames;
            if (p) {
                typeAcq = taDynamic;
                ASSERT_EQ(p->createDynamicCapture(taDynamic, 100, dynFrames,
                                                  OpenMeasurement().Dynamic()->SampleLeft),
                          1);
                ASSERT_EQ(p->createDynamicCapture(taDynamic, 100, dynFrames,
                                                  OpenMeasurement().Dynamic()->SampleRight),
                          1);
            } else {
                // The frames after the step are the capture's, as long as it was asked to run.
                for (int i = 0; i < dynFrames; ++i) {
                    // The step takes frames 10 .. 75.
                    const bool down = i >= 10 && i < 75;
                    const auto frame = [&](bool left) {
                        if (!down) return Finish({}, g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY, 0);
                        return c.feet == TFeet::Small ? SmallContact(g, left, i)
                                                      : Mun104Step(g, left, i - 10, 65);
                    };
                    OpenMeasurement().Dynamic()->SampleLeft.Add(frame(true));
                    OpenMeasurement().Dynamic()->SampleRight.Add(frame(false));
                }
            }
            RescaleFeet(*OpenMeasurement().Dynamic(), false);
            // Walked across the plate: turned upright as the acquisition stores it by default.
            if (p) OrientFeet(*OpenMeasurement().Dynamic(), true, false);
            kind = TMesKind::Dynamic;
            break;
        }
        case 'P': {
            OpenMeasurement().InitFromType("P");
            values.frequence = 20;
            values.nbImage = 80;
            if (p) {
                typeAcq = taPosturo;
                // On the walkway the recording starts once the patient stands in place: the
                // practitioner's "Acquisition", given at the first pause of the positioning.
                if (auto* walk = dynamic_cast<TPlateMarvex*>(p))
                    device->Simulation().Vendor->OnSleep = [walk](qint64) { walk->userValidate = true; };
                ASSERT_EQ(p->createPosturoCapture(taPosturo, nullptr, 20, 80,
                                                  OpenMeasurement().Posture()->SampleList),
                          1);
            } else {
                for (int i = 0; i < 80; ++i)
                    OpenMeasurement().Posture()->SampleList.Add(Mun104Standing(g, 0.3 * std::sin(i * 0.2)));
            }
            cropWidth = PreparePosture(OpenMeasurement().Posture()->SampleList, walkway, false);
            kind = TMesKind::Posture;
            break;
        }
        case 'T':
        case 'R': {
            OpenMeasurement().InitFromType("T");
            // The deferred rate of the walkway's firmware (2.00 and later), whatever rate is asked.
            values.frequence = 200;
            values.nbImage = 800;
            typeAcq = taMarvex;
            ASSERT_EQ(p->createDynamicCapture(taMarvex, values.frequence, values.nbImage,
                                              OpenMeasurement().Walkway()->SampleList),
                      1);
            TurnTrackIfNeeded(OpenMeasurement().Walkway()->SampleList, c.kind == 'R', false, p->GetNbCapX());
            kind = c.kind == 'R' ? TMesKind::Running : TMesKind::Walkway;
            if (c.kind == 'R') {
                // The belt's speed as the acquisition reads it from the speed sensor.
                TPavoSpeed sensor;
                ASSERT_TRUE(sensor.OpenComm(device->Simulation().SpeedSensorPort(), 9600));
                ASSERT_GT(sensor.startAcqui(500), 0);
                ASSERT_TRUE(WaitFor([&] { return sensor.curSpeed > 0; }, 5000));
                const std::optional<int> mh =
                    TreadmillSpeed(sensor.curSpeed, sensor.periodMs, TPlateSimulation::kSensorCoefA,
                                   TPlateSimulation::kSensorCoefB);
                sensor.stopAcqui();
                ASSERT_TRUE(mh);
                EXPECT_NEAR(*mh, Patient().SpeedKmh * 1000, 100) << "the sensor reads the belt's speed";
                values.vitesse = *mh;
            }
            break;
        }
        }
        values.nbImage = [&] {
            switch (c.kind) {
            case 'S':
                return 1;
            case 'D':
                return std::max(OpenMeasurement().Dynamic()->SampleLeft.Count(),
                                OpenMeasurement().Dynamic()->SampleRight.Count());
            case 'P':
                return OpenMeasurement().Posture()->SampleList.Count();
            default:
                return OpenMeasurement().Walkway()->SampleList.Count();
            }
        }();
        values.duree = values.nbImage * 1000 / std::max(values.frequence, 1);
        values.idPla = StoredPlateCode(kind, c.code, PlateTypeMajor(c.code), g.NbCapX, cropWidth);
    }

    // Stores the measurement and opens it in the analysis window.
    void StoreAndOpen() {
        QVariant key;
        try {
            key = StoreMesure(*F_Data, OpenMeasurement(), kind, values);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", key));
        ASSERT_TRUE(fmLoad->ChangeMesure(true));
        fmVantriMain->ChargePageControl(kPageAnalyse);
        QCoreApplication::processEvents();
        ASSERT_EQ(fmAnalyse->LoadedKey, key);
    }

    // The text of the report "Imprimer" prints, blanks simplified.
    QString ReportText() {
        PrintRedirect.files.clear();
        EXPECT_TRUE(fmAnalyse->B_Print->isEnabled());
        fmAnalyse->B_Print->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(PrintRedirect.files.size(), 1u);
        if (PrintRedirect.files.empty()) return {};
        const QString text = pdftest::Text(PrintRedirect.files.back());
        // Kept for a person to look at.
        const QString kept =
            QDir(pdftest::GoldenFolder())
                .filePath(QStringLiteral("invariants_%1.pdf").arg(QString::fromStdString(GetParam().name)));
        QFile::remove(kept);
        QFile::copy(PrintRedirect.files.back(), kept);
        PrintRedirect.files.clear();
        return Simplified(text);
    }

    // The measurement workbook with every item, read back.
    TReadWorkbook Workbook() {
        EXPECT_TRUE(fmXLExp);
        if (!fmXLExp) return {};
        fmXLExp->OutputFolder = prints.path();
        fmXLExp->FormShow();
        fmXLExp->B_SelectClick(1);
        fmXLExp->B_OKClick();
        EXPECT_FALSE(fmXLExp->WrittenFile.isEmpty());
        const TReadWorkbook book = ReadWorkbookWithOpenpyxl(fmXLExp->WrittenFile);
        EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        return book;
    }

    void CheckStatic(const TCase& c);
    void CheckDynamic(const TCase& c);
    void CheckPosture(const TCase& c);
    void CheckWalkway(const TCase& c);
    void CheckRunning(const TCase& c);

    // The examination's weight, and the measurement opened again with it as the loader opens
    // it.
    void Reweigh(int kg) {
        TDataTable& exa = *F_Data->tExa;
        exa.Edit();
        exa.SetField("POIDS", kg);
        exa.Post();
        ASSERT_TRUE(fmLoad->ChangeMesure(true));
        QCoreApplication::processEvents();
    }

    QTemporaryDir prints;
    std::unique_ptr<TSimulatedPlate> device;
    TMesKind kind = TMesKind::Static;
    TMesureValues values;
    int dynFrames = 100; // images a dynamic capture is asked for (1 s at 100 Hz)

private:
    std::pair<bool, bool> savedXL_;
    TTypeAcq savedTypeAcq_ = taStatic;
};

// A caption's value in a sheet: the number in column `col` of the row whose column A starts
// with `caption`.
std::optional<double> ValueAfter(const TReadSheet& sheet, const QString& caption, int col = 2) {
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
        if (it.key().second == 1 && it.value().toString().startsWith(caption)) {
            const QJsonValue v = sheet.Cell(it.key().first, col);
            if (v.isDouble()) return v.toDouble();
            return Number(v.toString());
        }
    return std::nullopt;
}

void Invariants::CheckStatic(const TCase& c) {
    auto* screen = dynamic_cast<TfmAnaSta*>(fmAnalyse->Screen(taStatic));
    ASSERT_TRUE(screen && OpenMeasurement().Static() && OpenMeasurement().Static()->sample);
    const TStaticView& v = screen->View;
    const TSample& s = *OpenMeasurement().Static()->sample;
    EXPECT_GT(v.Global.PMoy, 0);
    EXPECT_LE(v.Global.PMoy, v.Global.PMax);
    // Standing: the mean pressure over the loaded surface carries the whole weight.
    EXPECT_NEAR(v.Global.PMoy * v.Global.Surface / 1000.0, kWeightKg, kWeightKg * 0.02);
    // The shares of weight of the two feet add up to it.
    ASSERT_EQ(v.chPoids.series.size(), 1u);
    double shares = 0;
    for (const TChartPoint& point : v.chPoids.series.front())
        shares += point.value;
    EXPECT_NEAR(shares, kWeightKg, 1.0);
    if (c.feet == TFeet::Simulated) {
        // With the patient's weight, the screen's pressures are the device's.
        TResPression whole(&s);
        whole.ComputeRaw(TRect{0, 0, s.NbrCptX - 1, s.NbrCptY - 1});
        EXPECT_NEAR(v.Global.PMax, whole.MaxRaw * TSimFeet::kRawUnit,
                    whole.MaxRaw * TSimFeet::kRawUnit * 0.04);
    }
    // Mirrored feet: each half carries half the weight, on the same surface, the centres of
    // pressure mirrored and on their footprints.
    const int cols = s.NbrCptX, rows = s.NbrCptY;
    TResPression left(&s), right(&s);
    left.ComputeRaw(TRect{0, 0, cols / 2 - 1, rows - 1});
    right.ComputeRaw(TRect{cols / 2, 0, cols - 1, rows - 1});
    const double cell = s.DimCptX * s.DimCptY / 100.0;
    EXPECT_NEAR(left.Surface, right.Surface, std::max(3 * cell, 0.06 * left.Surface));
    EXPECT_NEAR(double(left.SommePressionRaw) / (left.SommePressionRaw + right.SommePressionRaw), 0.5, 0.05);
    // Every half's centre of pressure.
    auto centre = [&](int x0, int x1) {
        std::int64_t sum = 0, sx = 0, sy = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int val = s.Buffer[std::size_t(y) * cols + std::size_t(x)];
                if (val <= CurFilter) continue;
                sum += val;
                sx += std::int64_t(val) * x;
                sy += std::int64_t(val) * y;
            }
        return CentreOfPressure(sum, sx, sy);
    };
    const TPointF cl = centre(0, cols / 2 - 1), cr = centre(cols / 2, cols - 1);
    ASSERT_TRUE(HasCdp(cl) && HasCdp(cr));
    EXPECT_NEAR(cl.X, cols - 1 - cr.X, 1.0);
    EXPECT_NEAR(cl.Y, cr.Y, 1.0);
    TSample halfL = s, halfR = s;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            (x < cols / 2 ? halfR : halfL).Buffer[std::size_t(y) * cols + std::size_t(x)] = 0;
    EXPECT_TRUE(Inside(FootprintWidened(halfL, 0), cl));
    EXPECT_TRUE(Inside(FootprintWidened(halfR, 0), cr));

    // The same values in the report.
    const QString report = ReportText();
    for (const QString& shown : {v.T_Surface, v.T_PMax, v.T_PMoy})
        EXPECT_TRUE(report.contains(Simplified(shown))) << shown.toStdString() << " not in\n"
                                                        << report.toStdString();
}

// The workbook's mean pressures never above the maximum pressures of the same image and foot.
void CheckMeanBelowPeak(const TReadWorkbook& book) {
    const TReadSheet* mean = book.Sheet(QStringLiteral("P. moyennes"));
    const TReadSheet* max = book.Sheet(QStringLiteral("P. maximales"));
    ASSERT_TRUE(mean && max) << book.Names().join('|').toStdString();
    int compared = 0;
    for (auto it = mean->cells.cbegin(); it != mean->cells.cend(); ++it) {
        const auto [row, col] = it.key();
        if (row < 20 || (col != 3 && col != 5) || !it.value().isDouble()) continue;
        const QJsonValue m = max->Cell(row, col);
        ASSERT_TRUE(m.isDouble()) << row << ", " << col;
        EXPECT_LE(it.value().toDouble(), m.toDouble() * (1 + 1e-6) + 1e-6) << row << ", " << col;
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

void Invariants::CheckDynamic(const TCase& c) {
    auto* screen = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
    ASSERT_TRUE(screen && OpenMeasurement().Dynamic() && OpenMeasurement().Dynamic()->ResLeft &&
                OpenMeasurement().Dynamic()->ResRight);
    const TDynView& v = screen->View;
    const int freq = values.frequence;
    const double recordingMs = 1000.0 * values.nbImage / freq;
    for (const auto* res : {&v.resDynLeft, &v.resDynRight}) {
        ASSERT_FALSE(res->empty());
        double force = 0, peak = 0;
        int loaded = 0;
        for (std::size_t i = 0; i + 1 < res->size(); ++i) {
            const TResultGlo& r = (*res)[i];
            // (an even load's mean is its peak: equal within the figures' single precision)
            EXPECT_LE(r.Average, r.Maximum * (1 + 1e-6) + 1e-3) << "image " << i + 1;
            if (r.Surface > 0) {
                force += r.Force;
                ++loaded;
            }
            peak = std::max(peak, double(r.Force));
        }
        ASSERT_GT(loaded, 0);
        EXPECT_LE(force / loaded, peak) << "mean force <= maximum force";
        const TResultGlo& whole = res->back(); // the foot's maximum image
        EXPECT_LE(whole.Average, whole.Maximum * (1 + 1e-6));
    }
    if (c.feet == TFeet::Small) {
        // Each zone's mean pressure within its peak, and in the workbook.
        const int split = OpenMeasurement().Dynamic()->SampleLeft[0].NbrCptY / 2;
        for (const TFoot foot : {tfLeft, tfRight}) {
            const zones::TZone2Foot z = zones::ComputeZone2Foot(*OpenMeasurement().Dynamic(), foot, split,
                                                                kWeightKg, v.ForceMax, true);
            for (std::size_t k = 0; k < z.fore.size(); ++k)
                EXPECT_LE(z.fore[k] + z.rear[k], 100 + 1e-3) << "zone point " << k;
        }
        ASSERT_NO_FATAL_FAILURE(CheckMeanBelowPeak(Workbook()));
        return;
    }
    // The contact durations the screen shows: within the recording, the same on both feet.
    const TDynValueBars& bars = v.Bars;
    ASSERT_FALSE(bars.Empty);
    for (const double ms : {bars.Left[3], bars.Right[3]}) {
        EXPECT_GT(ms, 0);
        EXPECT_LE(ms, recordingMs) << "the contact lasts no longer than the recording";
    }
    EXPECT_NEAR(bars.Left[3], bars.Right[3], 1000.0 / freq);
    // "Durée" equal to the contact within a frame: the simulated stance, which starts after the
    // recording does, or the 65 frames of the real feet's step amid empty frames.
    const double contactMs = c.feet == TFeet::Simulated ? Patient().StanceS() * 1000 : 65 * 1000.0 / freq;
    for (const double ms : {bars.Left[3], bars.Right[3]})
        EXPECT_NEAR(ms, contactMs, 1000.0 / freq) << "a recording of " << values.nbImage << " images";
    // The CPEI of each foot within its range, the same on mirrored feet.
    const double cpeiL = Number(v.CpeiLeft.Value), cpeiR = Number(v.CpeiRight.Value);
    for (const double cpei : {cpeiL, cpeiR}) {
        EXPECT_TRUE(std::isfinite(cpei));
        EXPECT_GE(cpei, -50);
        EXPECT_LE(cpei, 60);
    }
    // The simulated right foot is the left one's mirror: the same index within its rounding.
    // The real MUN104 feet are two templates, not mirrors of each other: within a sensor (one
    // sensor across a foot about 100 mm wide moves the index by about 100 x pitch / 100 points).
    const TSample& first = OpenMeasurement().Dynamic()->SampleLeft[0];
    EXPECT_NEAR(cpeiL, cpeiR, c.feet == TFeet::Simulated ? 0.5 : first.DimCptX * 100.0 / 100.0)
        << "mirrored feet";
    // The simulated feet, mirrors of each other, have mirrored twelve zones: the zone page's
    // table the same for each foot.
    if (c.feet == TFeet::Simulated) {
        fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_ZONE);
        QCoreApplication::processEvents();
        ASSERT_TRUE(fmAnaZone);
        fmAnaZone->B_12zones->click();
        QCoreApplication::processEvents();
        std::array<decltype(TZone12View::grid), 2> grids;
        for (const TFoot foot : {tfLeft, tfRight}) {
            (foot == tfLeft ? fmAnaZone->B_LeftFoot : fmAnaZone->B_RightFoot)->click();
            QCoreApplication::processEvents();
            ASSERT_EQ(fmAnaZone->Zone12->View.foot, foot);
            grids[foot == tfLeft ? 0 : 1] = fmAnaZone->Zone12->View.grid;
        }
        EXPECT_EQ(grids[0], grids[1]) << "the twelve zones of each foot";
        fmAnalyse->pcAnalyse->setCurrentIndex(0);
        QCoreApplication::processEvents();
    }
    // Mirrored feet: mirrored centres of pressure, each on its footprint; the frames where a foot
    // is up have none.
    const TSampleList& L = OpenMeasurement().Dynamic()->SampleLeft;
    const TSampleList& R = OpenMeasurement().Dynamic()->SampleRight;
    const auto& pl = OpenMeasurement().Dynamic()->ResLeft->CdPTotal;
    const auto& pr = OpenMeasurement().Dynamic()->ResRight->CdPTotal;
    const QRectF footL = FootprintWidened(*OpenMeasurement().Dynamic()->SampleMaxLeft),
                 footR = FootprintWidened(*OpenMeasurement().Dynamic()->SampleMaxRight);
    const int cols = L[0].NbrCptX;
    int both = 0;
    for (int i = 0; i < std::min(L.Count(), R.Count()); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i + 1);
        const TPointF a = pl[std::size_t(i)], b = pr[std::size_t(i)];
        EXPECT_EQ(HasCdp(a), !L[i].IsEmpty());
        if (HasCdp(a)) {
            EXPECT_TRUE(Inside(footL, a)) << a.X << ", " << a.Y;
        }
        if (HasCdp(b)) {
            EXPECT_TRUE(Inside(footR, b)) << b.X << ", " << b.Y;
        }
        if (HasCdp(a) && HasCdp(b)) {
            ++both;
            EXPECT_NEAR(a.X, cols - 1 - b.X, 1.0);
            EXPECT_NEAR(a.Y, b.Y, 1.0);
        }
    }
    EXPECT_GT(both, 10);
    // Zones: the fore and rear halves of each foot carry no more than the foot, the same on
    // mirrored feet, and the two feet's force curves are symmetric.
    const int split = L[0].NbrCptY / 2;
    const zones::TZone2Foot zl =
        zones::ComputeZone2Foot(*OpenMeasurement().Dynamic(), tfLeft, split, kWeightKg, v.ForceMax, true);
    const zones::TZone2Foot zr =
        zones::ComputeZone2Foot(*OpenMeasurement().Dynamic(), tfRight, split, kWeightKg, v.ForceMax, true);
    ASSERT_EQ(zl.fore.size(), zr.fore.size());
    ASSERT_EQ(zl.rear.size(), zl.fore.size());
    for (std::size_t k = 0; k < zl.fore.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "zone point " << k);
        EXPECT_GE(zl.fore[k], 0);
        EXPECT_GE(zl.rear[k], 0);
        EXPECT_LE(zl.fore[k] + zl.rear[k], 100 + 1e-3);
        EXPECT_NEAR(zl.fore[k], zr.fore[k], 3.0);
        EXPECT_NEAR(zl.rear[k], zr.rear[k], 3.0);
    }
    const zones::TZone2Total total =
        zones::ComputeZone2Total(v.resDynLeft, v.resDynRight, L.Count(), R.Count(), v.ForceMax);
    EXPECT_GE(total.symmetryLR, 95);
    // The same CPEI in the report, where the options show it.
    ASSERT_TRUE(fmOptions && fmOptions->Cpei);
    fmOptions->Cpei->setChecked(true);
    const QString report = ReportText();
    for (const QString& shown : {v.CpeiLeft.Value, v.CpeiRight.Value})
        EXPECT_TRUE(report.contains(QStringLiteral("CPEI : ") + Simplified(shown)))
            << shown.toStdString() << " not in\n"
            << report.toStdString();
    // The workbook's curves of the same pressures: the mean never above the maximum, and the
    // centres of pressure of the unloaded frames empty.
    const TReadWorkbook book = Workbook();
    ASSERT_NO_FATAL_FAILURE(CheckMeanBelowPeak(book));
    const TReadSheet* mean = book.Sheet(QStringLiteral("P. moyennes"));
    const TReadSheet* max = book.Sheet(QStringLiteral("P. maximales"));
    // The maximum pressure of the step in the workbook is the screen's.
    double bookPeak = 0, screenPeak = 0;
    for (auto it = max->cells.cbegin(); it != max->cells.cend(); ++it)
        if (it.key().first >= 20 && it.key().second == 3 && it.value().isDouble())
            bookPeak = std::max(bookPeak, it.value().toDouble());
    for (std::size_t i = 0; i + 1 < v.resDynLeft.size(); ++i)
        screenPeak = std::max(screenPeak, double(v.resDynLeft[i].Maximum));
    EXPECT_NEAR(bookPeak, screenPeak, 1e-3 * screenPeak);

    // One mean pressure per step: the maximum image's, as the value bars show it past the last
    // image, is the comparison page's and its print's, and the workbook's curve is the
    // screen's image by image.
    const double stepMean = v.resDynLeft.back().Average, stepMeanR = v.resDynRight.back().Average;
    ASSERT_GT(stepMean, 0);
    ASSERT_TRUE(fmCompare);
    ASSERT_EQ(fmCompare->Children().size(), 1u);
    TfmCompChild& child = *fmCompare->Children().front();
    child.MAJDonneesPression(child.SampleMax1, child.SampleMax2);
    EXPECT_NEAR(Number(child.T_PMoy->text()), stepMean, 0.5) << child.T_PMoy->text().toStdString();
    EXPECT_NEAR(Number(child.T_PMoy2->text()), stepMeanR, 0.5) << child.T_PMoy2->text().toStdString();
    PrintRedirect.files.clear();
    fmCompare->B_Print->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    const QString printed = Simplified(pdftest::Text(PrintRedirect.files.back()));
    PrintRedirect.files.clear();
    const QString meanText = QString::asprintf("%.0f ", stepMean) + Msg_UnitPressure;
    EXPECT_TRUE(printed.contains(meanText)) << meanText.toStdString() << " not in\n" << printed.toStdString();
    std::vector<double> bookMeans;
    for (auto it = mean->cells.cbegin(); it != mean->cells.cend(); ++it)
        if (it.key().first >= 20 && it.key().second == 3 && it.value().isDouble())
            bookMeans.push_back(it.value().toDouble()); // in row order
    ASSERT_EQ(bookMeans.size() + 1, v.resDynLeft.size());
    for (std::size_t i = 0; i < bookMeans.size(); ++i)
        EXPECT_NEAR(bookMeans[i], v.resDynLeft[i].Average, 1e-3 * std::max(1.0, stepMean))
            << "image " << i + 1;

    // Force in newtons whatever the pressure unit shown.
    ASSERT_EQ(CoeffUnitPressure, 1.0f);
    const std::vector<TResultGlo> forcesGcm2 = v.resDynLeft;
    InitMetrique(0, 1); // kPa
    Reweigh(kWeightKg);
    InitMetrique(0, 0);
    const std::vector<TResultGlo>& forcesKPa = screen->View.resDynLeft;
    ASSERT_EQ(forcesKPa.size(), forcesGcm2.size());
    for (std::size_t i = 0; i < forcesGcm2.size(); ++i)
        EXPECT_NEAR(forcesKPa[i].Force, forcesGcm2[i].Force, 1e-4 * std::max(1.0f, forcesGcm2[i].Force))
            << "image " << i + 1;

    // The mean pressure follows the weight entered.
    ASSERT_NO_FATAL_FAILURE(Reweigh(2 * kWeightKg));
    EXPECT_NEAR(screen->View.resDynLeft.back().Average, 2 * stepMean, 2e-3 * stepMean)
        << "at twice the weight";
    ASSERT_NO_FATAL_FAILURE(Reweigh(kWeightKg));
    EXPECT_NEAR(screen->View.resDynLeft.back().Average, stepMean, 1e-3 * stepMean);

    // And not the capture's length: the same step captured for as long as the parameters
    // dialog takes at 100 Hz (2 s) gives the same mean pressure. (The simulated vendor plates
    // walk on their own clock, so a second capture holds another step; the first-generation
    // boards record 1 s at most.)
    if (c.feet == TFeet::Simulated && PlateTypeMajor(c.code) != 16) return;
    dynFrames = 200;
    device.reset(); // one simulated plate at a time
    ASSERT_NO_FATAL_FAILURE(Record(c));
    ASSERT_NO_FATAL_FAILURE(StoreAndOpen());
    auto* again = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
    ASSERT_TRUE(again && !again->View.resDynLeft.empty());
    EXPECT_NEAR(again->View.resDynLeft.back().Average, stepMean, 0.01 * stepMean) << "captured for 2 s";
    EXPECT_NEAR(again->View.resDynRight.back().Average, stepMeanR, 0.01 * stepMeanR) << "captured for 2 s";
}

void Invariants::CheckPosture(const TCase&) {
    auto* screen = dynamic_cast<TfmAnaPost*>(fmAnalyse->Screen(taPosturo));
    ASSERT_TRUE(screen && OpenMeasurement().Posture());
    const TPostureView& v = screen->View;
    const TSampleList& list = OpenMeasurement().Posture()->SampleList;
    ASSERT_TRUE(OpenMeasurement().Posture()->SampleMax);
    const TGlobalValues g = ComputeGlobal(*OpenMeasurement().Posture()->SampleMax, kWeightKg,
                                          std::uint32_t(OpenMeasurement().Posture()->SommeMax));
    EXPECT_GT(g.PMoy, 0);
    EXPECT_LE(g.PMoy, g.PMax);
    // Both feet down throughout, their centres of pressure mirrored and on the footprints.
    const TResPost& res = OpenMeasurement().Posture()->Res;
    const QRectF foot = FootprintWidened(*OpenMeasurement().Posture()->SampleMax);
    // The pair's axis: the middle of the loaded columns (cell indices).
    const double axis2 = foot.left() + 1 + foot.right() - 2; // first + last loaded column
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i + 1);
        ASSERT_TRUE(res.ResultOk[std::size_t(i)]);
        const TPointF l = res.CdPLeft[std::size_t(i)], r = res.CdPRight[std::size_t(i)],
                      t = res.CdPTotal[std::size_t(i)];
        ASSERT_TRUE(HasCdp(l) && HasCdp(r) && HasCdp(t));
        EXPECT_TRUE(Inside(foot, l) && Inside(foot, r) && Inside(foot, t));
        EXPECT_NEAR(l.X + r.X, axis2, 1.0) << "mirrored about the pair's axis";
        EXPECT_NEAR(l.Y, r.Y, 1.0);
    }
    EXPECT_GE(res.Length, 0);
    EXPECT_GE(res.Surface, 0);
    // Standing: every frame's mean pressure over its surface carries the weight.
    for (int i = 0; i < list.Count(); i += 10) {
        const TGlobalValues f =
            ComputeGlobal(list[i], kWeightKg, std::uint32_t(OpenMeasurement().Posture()->SommeMax));
        EXPECT_LE(f.PMoy, f.PMax) << "image " << i + 1;
        EXPECT_NEAR(f.PMoy * f.Surface / 1000.0, kWeightKg, kWeightKg * 0.05) << "image " << i + 1;
    }
    // The same trace results in the report and the workbook.
    const QString report = ReportText();
    for (const QString& shown : {v.edLong, v.edSurf})
        EXPECT_TRUE(report.contains(Simplified(shown))) << shown.toStdString() << " not in\n"
                                                        << report.toStdString();
    const TReadWorkbook book = Workbook();
    const TReadSheet* calc = book.Sheet(QStringLiteral("Calculs"));
    ASSERT_TRUE(calc) << book.Names().join('|').toStdString();
    const auto length = ValueAfter(*calc, QStringLiteral("Longueur"));
    ASSERT_TRUE(length);
    EXPECT_DOUBLE_EQ(*length, v.edLong.toDouble());
}

void Invariants::CheckWalkway(const TCase& c) {
    auto* screen = dynamic_cast<TfmAnaMrvx*>(fmAnalyse->Screen(taMarvex));
    ASSERT_TRUE(screen && OpenMeasurement().Walkway() && OpenMeasurement().Walkway()->Res);
    const TResTrack& res = *OpenMeasurement().Walkway()->Res;
    ASSERT_GE(res.nbFullFeet, 2);
    const int frames = OpenMeasurement().Walkway()->SampleList.Count();
    for (int k = 0; k < res.nbFullFeet; ++k) {
        SCOPED_TRACE(testing::Message() << "footprint " << k + 1);
        EXPECT_GE(res.startImg[std::size_t(k)], 0);
        EXPECT_LE(res.endImg[std::size_t(k)], frames);
        EXPECT_LT(res.startImg[std::size_t(k)], res.endImg[std::size_t(k)]);
        ASSERT_TRUE(res.ResDynFoot[std::size_t(k)] && res.SampleMaxFoot[std::size_t(k)]);
        const double cpei = res.ResDynFoot[std::size_t(k)]->Cpei / 100.0;
        EXPECT_GE(cpei, -50);
        EXPECT_LE(cpei, 60);
        const TRect& r = res.rectFoot[std::size_t(k)];
        for (const TPointF& p : res.CdPFoot[std::size_t(k)])
            if (HasCdp(p)) {
                EXPECT_GE(p.X, r.Left - 1);
                EXPECT_LE(p.X, r.Right + 1);
                EXPECT_GE(p.Y, r.Top - 1);
                EXPECT_LE(p.Y, r.Bottom + 1);
            }
    }
    // Both feet alike: the same stance and step, the same index.
    const float pitch = UnconnectedGeometry(c.code).DimCapX;
    for (int foot = 0; foot < 2; ++foot)
        EXPECT_LE(res.stanceTime[std::size_t(foot)], 1000.0 * frames / OpenMeasurement().Walkway()->Freq);
    // The right foot's stance needs a fourth footprint.
    if (res.nbFullFeet >= 4) {
        EXPECT_NEAR(res.stanceTime[0], res.stanceTime[1], 1000.0 / OpenMeasurement().Walkway()->Freq + 1);
    }
    // The walk measured back: cadence within a frame, step length within a sensor.
    const double stepMs = 60000.0 / 100, frameMs = 1000.0 / OpenMeasurement().Walkway()->Freq;
    EXPECT_NEAR(60000.0 / res.cadence, stepMs, frameMs);
    EXPECT_NEAR(res.stepTime[0], stepMs, frameMs);
    EXPECT_NEAR(res.stepLength[0], 450, pitch);
    // A step length of the right foot needs a third footprint.
    if (res.nbFullFeet >= 3) {
        EXPECT_NEAR(res.stepLength[0], res.stepLength[1], pitch + 1);
    }
    EXPECT_NEAR(res.ResDynFoot[0]->Cpei / 100.0, res.ResDynFoot[1]->Cpei / 100.0, pitch * 100.0 / 100.0);
    // The spatio-temporal table the screen shows, in the report and the workbook.
    const TSpacioTempGrid grid = SpacioTempGrid(&res);
    const QString report = ReportText();
    const TReadWorkbook book = Workbook();
    const TReadSheet* calc = book.Sheet(QStringLiteral("Calculs"));
    ASSERT_TRUE(calc) << book.Names().join('|').toStdString();
    int checked = 0;
    for (const auto& row : grid) {
        if (row[1].isEmpty() || std::isnan(Number(row[1]))) continue;
        EXPECT_TRUE(report.contains(Simplified(row[1])))
            << row[0].toStdString() << " " << row[1].toStdString();
        bool found = false;
        for (auto it = calc->cells.cbegin(); it != calc->cells.cend(); ++it)
            found =
                found || (it.value().isDouble() ? std::abs(it.value().toDouble() - row[1].toDouble()) < 1e-9
                                                : it.value().toString() == row[1]);
        EXPECT_TRUE(found) << row[0].toStdString() << " " << row[1].toStdString() << " not in the workbook";
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

void Invariants::CheckRunning(const TCase& c) {
    ASSERT_TRUE(OpenMeasurement().Running() && OpenMeasurement().Running()->Res);
    // The track unrolled at the belt's speed (the stored one).
    const int freq = OpenMeasurement().Running()->SampleList.Freq
                         ? OpenMeasurement().Running()->SampleList.Freq
                         : values.frequence;
    const TRunGlobView view = ComputeRunGlob(*OpenMeasurement().Running(), values.vitesse / 1000.0, kWeightKg,
                                             0, true, Qt::red, Qt::blue, 2);
    ASSERT_TRUE(OpenMeasurement().Running()->Res->ResPas);
    const TResTrack& track = *OpenMeasurement().Running()->Res->ResPas;
    ASSERT_GE(track.nbFullFeet, 3);
    // The simulated run comes back within a frame and a sensor pitch.
    const TSimGait gait = Patient();
    const double frameMs = 1000.0 / freq;
    const double stepMs = 60000.0 / gait.RunCadenceSpm;
    EXPECT_NEAR(60000.0 / track.cadence, stepMs, frameMs) << view.cadenceText.toStdString();
    EXPECT_NEAR(track.stepTime[0], stepMs, frameMs);
    EXPECT_NEAR(track.stepTime[1], stepMs, frameMs);
    const double stepMm = gait.SpeedKmh / 3.6 * stepMs; // belt mm/ms x ms
    const float pitch = UnconnectedGeometry(c.code).DimCapX;
    EXPECT_NEAR(track.stepLength[0], stepMm, pitch);
    EXPECT_NEAR(track.stepLength[1], stepMm, pitch);
    EXPECT_NEAR(track.vitesse, gait.SpeedKmh / 3.6, 0.05);
    for (std::size_t k = 0; k < view.resFoot.size(); ++k)
        for (const TResultGlo& r : view.resFoot[k])
            EXPECT_LE(r.Average, r.Maximum + 1e-3) << "footprint " << k + 1;
    // Durations within the recording, both feet alike.
    for (int k = 0; k < track.nbFullFeet; ++k) {
        EXPECT_GE(track.startImg[std::size_t(k)], 0);
        EXPECT_LE(track.endImg[std::size_t(k)], OpenMeasurement().Running()->SampleList.Count() + 1);
    }
    EXPECT_NEAR(track.stanceTime[0], track.stanceTime[1], frameMs + 1);
}

TEST_P(Invariants, HoldOnEveryKindAndPlate) {
    const TCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Record(c));
    ASSERT_NO_FATAL_FAILURE(StoreAndOpen());
    switch (c.kind) {
    case 'S':
        CheckStatic(c);
        break;
    case 'D':
        CheckDynamic(c);
        break;
    case 'P':
        CheckPosture(c);
        break;
    case 'T':
        CheckWalkway(c);
        break;
    case 'R':
        CheckRunning(c);
        break;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, Invariants, ::testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.name; });

// Known answers: the designed sway of the simulated patient comes back as the posture's path
// length and area, on the plate's own sensors.
class KnownAnswers : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override {
        Open(CARTE_TORVO15, 1);
        ASSERT_NO_FATAL_FAILURE(LogIn());
    }
    void TearDown() override {
        device.reset();
        Close();
    }
    std::unique_ptr<TSimulatedPlate> device;
};

TEST_F(KnownAnswers, PostureSwayGivesItsPathLengthAndArea) {
    TSimGait gait = Patient();
    gait.SwayMm = 5;
    device = std::make_unique<TSimulatedPlate>(1515, gait, false);
    ASSERT_TRUE(device->ok);
    typeAcq = taPosturo;
    constexpr int freq = 20, count = 160; // 8 s
    TSampleList list;
    ASSERT_EQ(device->Plate().createPosturoCapture(taPosturo, nullptr, freq, count, list), 1);
    ASSERT_GE(list.Count(), count * 9 / 10);
    list.ID_Plate = 1515;
    list.Freq = freq;
    const float savedCoeff = CoeffPathLen;
    CoeffPathLen = 1; // millimetres
    TResPost post = TResPost::Create(list);
    const bool treated = post.TreatAll();
    CoeffPathLen = savedCoeff;
    ASSERT_TRUE(treated);
    // The designed path over the same frames, its extents and the ellipse they span.
    double path = 0, px = 0, py = 0, x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int i = 0; i < list.Count(); ++i) {
        double x, y;
        TSimFeet::SwayAt(double(i) / freq, gait.SwayMm, x, y);
        if (i > 0) path += std::hypot(x - px, y - py);
        px = x, py = y;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // Extents within half a sensor; the path a little longer for the sensors' steps.
    const double pitch = 8.0;
    EXPECT_NEAR(post.LatEtd, x1 - x0, pitch / 2) << "lateral extent";
    EXPECT_NEAR(post.AntEtd, y1 - y0, pitch / 2) << "antero-posterior extent";
    EXPECT_NEAR(post.Length, path, 0.2 * path) << "designed path " << path << " mm";
    const double area = M_PI * (x1 - x0) / 2 * (y1 - y0) / 2;
    EXPECT_NEAR(post.Surface, area, 0.3 * area) << "designed ellipse " << area << " mm²";
}

} // namespace

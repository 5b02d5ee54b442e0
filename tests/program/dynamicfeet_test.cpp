// A dynamic measurement as a practitioner takes it on each simulated plate the platform
// configuration offers, with the program's default settings: the patient walks across the
// plate as across a real one, the capture is saved with the default orientation, and the
// stored feet stand upright and whole (heel at the bottom of the picture, toes at the top,
// nothing pressed on the picture's border), mirrored left and right, with the CPEI of a
// healthy foot in the normal class on the dynamic screen and in the printed report.
#include "acquisition/paramacq.h"
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "devices/simfeet.h"
#include "model/acquisition.h"
#include "model/geometry.h"
#include "model/preferences.h"
#include "model/resdyn.h"
#include "model/settings.h"
#include "plate_choices.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "reports/printreferto.h"
#include "results/dynphases.h"
#include "results/dynview.h"
#include "results/openmeasurement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

namespace {

// Loaded cells (strictly above the noise filter) of an image on its border rows and columns.
int LoadedOnBorder(const TSample& s) {
    int n = 0;
    for (int y = 0; y < s.NbrCptY; ++y)
        for (int x = 0; x < s.NbrCptX; ++x)
            if ((y == 0 || x == 0 || y == s.NbrCptY - 1 || x == s.NbrCptX - 1) &&
                s.Buffer[std::size_t(y) * s.NbrCptX + std::size_t(x)] > CurFilter)
                ++n;
    return n;
}

// A new program folder as main makes it, on the plate of that configuration choice: the
// settings files created empty, every option at its default; the program started and its
// prints written as PDF files into `prints`.
class NewFolderOnAPlate : protected TProgramFolder {
protected:
    void StartOn(int carte, int matrice) {
        ASSERT_TRUE(prints.isValid());
        Open(carte, matrice);
        st->CreateSettingsFiles();
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        PrintRedirect = {prints.path(), {}};
    }
    void Stop() {
        PrintRedirect = {};
        Close();
    }
    QTemporaryDir prints;
};

class DynamicFeet : public ::testing::TestWithParam<TPlateChoice>, protected NewFolderOnAPlate {
protected:
    void SetUp() override { StartOn(GetParam().carte, GetParam().matrice); }
    void TearDown() override { Stop(); }

    // The text of the report "Imprimer" prints, blanks simplified.
    QString ReportText() {
        PrintRedirect.files.clear();
        EXPECT_TRUE(fmAnalyse->B_Print->isEnabled());
        fmAnalyse->B_Print->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(PrintRedirect.files.size(), 1u);
        if (PrintRedirect.files.empty()) return {};
        const QString kept =
            QDir(pdftest::GoldenFolder())
                .filePath(QStringLiteral("dynamicfeet_%1.pdf").arg(QString::fromLatin1(GetParam().name)));
        QFile::remove(kept);
        QFile::copy(PrintRedirect.files.back(), kept);
        return pdftest::Text(PrintRedirect.files.back()).simplified();
    }
};

TEST_P(DynamicFeet, StoresUprightWholeMirroredFeetWithANormalCpei) {
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    ASSERT_EQ(ActivePlate->typePF, GetParam().code);
    ASSERT_TRUE(fmOptions && fmOptions->AutoRotate->isChecked() && !fmOptions->AutoCenter->isChecked())
        << "the default options: upright dynamic feet, not centred";
    AddPatient("MARCHE", "Lucie");
    ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered());
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "D");

    // The stored measurement, as the analysis page opened it.
    ASSERT_EQ(fmVantriMain->Pages->currentIndex(), kPageAnalyse);
    TAcqDynamique* dyn = OpenMeasurement().Dynamic();
    ASSERT_TRUE(dyn && dyn->ResLeft && dyn->ResRight && dyn->SampleMaxLeft && dyn->SampleMaxRight);
    const TSimGait gait; // the simulated patient of the default settings
    for (const TFoot foot : {tfLeft, tfRight}) {
        SCOPED_TRACE(foot == tfLeft ? "left foot" : "right foot");
        const TSampleList& list = foot == tfLeft ? dyn->SampleLeft : dyn->SampleRight;
        const TSample& max = foot == tfLeft ? *dyn->SampleMaxLeft : *dyn->SampleMaxRight;
        const TResDyn& res = foot == tfLeft ? *dyn->ResLeft : *dyn->ResRight;
        ASSERT_GT(list.Count(), 0);
        // Whole: no frame presses the picture's border.
        QStringList pressing;
        for (int i = 0; i < list.Count(); ++i)
            if (LoadedOnBorder(list[i]) > 0) pressing << QString::number(i + 1);
        EXPECT_TRUE(pressing.isEmpty()) << "images " << pressing.join(' ').toStdString();
        // Upright: the footprint a foot long from top to bottom and narrower than long.
        const QRect print = Footprint(max);
        ASSERT_FALSE(print.isEmpty());
        EXPECT_NEAR(print.height() * max.DimCptY, gait.FootLengthMm, 3 * max.DimCptY);
        EXPECT_LT(print.width() * 2, print.height());
        // Heel at the bottom, toes at the top: the centre of pressure goes up the picture from
        // the heel strike to the toe-off, more than half a foot.
        int first = -1, last = -1;
        for (int i = 0; i < int(res.CdPTotal.size()); ++i)
            if (HasCdp(res.CdPTotal[std::size_t(i)])) {
                if (first < 0) first = i;
                last = i;
            }
        ASSERT_GE(first, 0);
        const double rise =
            (res.CdPTotal[std::size_t(first)].Y - res.CdPTotal[std::size_t(last)].Y) * max.DimCptY;
        EXPECT_GT(rise, gait.FootLengthMm / 2);
    }
    // Mirrored: the right footprint is the left one turned over, the paths mirror each other.
    const TSample& l = *dyn->SampleMaxLeft;
    const TSample& r = *dyn->SampleMaxRight;
    ASSERT_EQ(l.NbrCptX, r.NbrCptX);
    ASSERT_EQ(l.NbrCptY, r.NbrCptY);
    int loaded = 0, unmatched = 0;
    for (int y = 0; y < l.NbrCptY; ++y)
        for (int x = 0; x < l.NbrCptX; ++x) {
            const bool a = l.Buffer[std::size_t(y) * l.NbrCptX + std::size_t(x)] > CurFilter;
            const bool b = r.Buffer[std::size_t(y) * l.NbrCptX + std::size_t(l.NbrCptX - 1 - x)] > CurFilter;
            loaded += a;
            unmatched += a != b;
        }
    ASSERT_GT(loaded, 0);
    EXPECT_LE(unmatched, loaded / 20) << "of " << loaded << " loaded cells";

    // The CPEI of the healthy simulated foot: in the normal class for each foot, on the screen
    // and in the report.
    auto* screen = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
    ASSERT_TRUE(screen);
    const TDynView& v = screen->View;
    const QString normal = LabelCpei(1).toUpper();
    for (const TCpeiPanel* p : {&v.CpeiLeft, &v.CpeiRight}) {
        EXPECT_EQ(p->Index, 1);
        EXPECT_EQ(p->Label.toStdString(), normal.toStdString()) << "CPEI " << p->Value.toStdString();
    }
    EXPECT_NEAR(v.CpeiLeft.Value.toDouble(), v.CpeiRight.Value.toDouble(), 0.5) << "mirrored feet";
    const QString report = ReportText();
    for (const TCpeiPanel* p : {&v.CpeiLeft, &v.CpeiRight}) {
        const QString shown =
            QStringLiteral("CPEI : ") + p->Value.simplified() + QStringLiteral(" - ") + p->Label;
        EXPECT_TRUE(report.contains(shown)) << shown.toStdString() << " not in\n" << report.toStdString();
    }
}

// Feet stored as the plate sent them ("Acquisition dynamique redressée" unchecked) lie along
// the picture's width; their CPEI and its class are those of the same feet upright.
TEST_P(DynamicFeet, TheCpeiOfFeetStoredAsThePlateSentThemIsTheUprightFeets) {
    AddPatient("MARCHE", "Lucie");
    ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered());
    auto* screen = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
    ASSERT_TRUE(screen);
    const TCpeiPanel uprightL = screen->View.CpeiLeft, uprightR = screen->View.CpeiRight;
    ASSERT_TRUE(fmOptions->AutoRotate->isChecked());
    fmOptions->AutoRotate->click();
    ASSERT_FALSE(prefs::AutoRotate.Get());
    fmVantriMain->ChargePageControl(kPageAcquisition);
    ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered());
    const TAcqDynamique* dyn = OpenMeasurement().Dynamic();
    ASSERT_TRUE(dyn && dyn->SampleMaxLeft && dyn->SampleMaxRight);
    for (const TSample* max : {dyn->SampleMaxLeft.get(), dyn->SampleMaxRight.get()}) {
        const QRect print = Footprint(*max);
        EXPECT_GT(print.width(), print.height()) << "stored lying along the picture's width";
    }
    screen = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
    ASSERT_TRUE(screen);
    const TDynView& v = screen->View;
    EXPECT_NEAR(v.CpeiLeft.Value.toDouble(), v.CpeiRight.Value.toDouble(), 0.5) << "mirrored feet";
    for (const auto& [shown, upright] :
         {std::pair{&v.CpeiLeft, &uprightL}, std::pair{&v.CpeiRight, &uprightR}}) {
        EXPECT_EQ(shown->Index, upright->Index);
        EXPECT_EQ(shown->Label.toStdString(), upright->Label.toStdString());
        EXPECT_NEAR(shown->Value.toDouble(), upright->Value.toDouble(), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Plates, DynamicFeet,
                         ::testing::ValuesIn(std::begin(kPlateChoices),
                                             std::begin(kPlateChoices) + kStepPlateCount),
                         [](const testing::TestParamInfo<TPlateChoice>& info) {
                             return std::string(info.param.name);
                         });

// ---- The contact duration ----

// A step captured on a plate at a rate and for a time the parameters dialog sets.
struct TContactCase {
    const char* name;
    int carte, matrice;
    int rate;            // images per second, an item of the dialog's rates
    const char* seconds; // the duration typed in the dialog
};

std::ostream& operator<<(std::ostream& os, const TContactCase& c) {
    return os << c.name;
}

// The boards record from the start of the capture, the heel striking a tenth of a second
// later, and drop the empty images at the end of the recording.
const TContactCase kContactCases[] = {
    {"Torvo48_200Hz_1s", CARTE_TORVO15, 1, 200, "1"},
    {"Z91_60Hz_2s", CARTE_Z91, 0, 60, "2"},
    {"Z91_30Hz_3s", CARTE_Z91, 0, 30, "3"},
};

class ContactDuration : public ::testing::TestWithParam<TContactCase>, protected NewFolderOnAPlate {
protected:
    void SetUp() override {
        StartOn(GetParam().carte, GetParam().matrice);
        saved = {Referto_Enabled, codeDistrib};
    }
    void TearDown() override {
        RefertoEditor = nullptr;
        std::tie(Referto_Enabled, codeDistrib) = saved;
        Stop();
    }
    std::pair<bool, int> saved;
};

// "Durée (ms)" of the value bars is the time the foot is on the plate, whatever the length of
// the capture: on the screen, in the printed text of the results, and as the span of the gait
// phases set on the curves.
TEST_P(ContactDuration, IsTheTimeTheFootIsOnThePlate) {
    const TContactCase& c = GetParam();
    AddPatient("CONTACT", "Jeanne");
    ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered({}, [&c] {
        const int item = fmParamAcq->cbType->findText(QStringLiteral("%1 Hz").arg(c.rate));
        ASSERT_GE(item, 0) << "no rate " << c.rate << " offered";
        fmParamAcq->cbType->setCurrentIndex(item);
        fmParamAcq->EditDuree->selectAll();
        QTest::keyClicks(fmParamAcq->EditDuree, QString::fromLatin1(c.seconds));
        EXPECT_EQ(fmParamAcq->EditNbImg->text().toInt(),
                  int(c.rate * QString::fromLatin1(c.seconds).toDouble()));
    }));
    ASSERT_EQ(fmVantriMain->Pages->currentIndex(), kPageAnalyse);
    TAcqDynamique* dyn = OpenMeasurement().Dynamic();
    ASSERT_TRUE(dyn);
    ASSERT_EQ(dyn->Freq, c.rate);
    auto* screen = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
    ASSERT_TRUE(screen);

    // The simulated step: the heel strikes after the start of the recording and the toes leave
    // a stance later.
    const TSimGait gait;
    const double stanceMs = gait.StanceS() * 1000, frameMs = 1000.0 / c.rate;
    ASSERT_GT(TSimFeet::kStepStart * 1000, 2 * frameMs) << "the recording starts before the heel strike";
    // The plate sees the foot from the first image it presses with a few cm² to the last one:
    // up to a frame at each end of the stance goes unseen.
    const double seen = 2 * frameMs;

    // On the screen: the duration bar of each foot.
    const QList<QBarSet*> sets = [&] {
        QList<QBarSet*> found;
        for (QAbstractSeries* series : screen->chCalculs->chart()->series())
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) found = bars->barSets();
        return found;
    }();
    ASSERT_EQ(sets.size(), 2);
    for (QBarSet* set : sets) {
        SCOPED_TRACE(set->label().toStdString());
        ASSERT_EQ(set->count(), 4);
        EXPECT_NEAR(set->at(0), stanceMs, seen)
            << "a recording of "
            << (set->label() == "Pied gauche" ? dyn->SampleLeft : dyn->SampleRight).Count() << " images";
    }

    // In print: the automatic text of the results, printed after the export.
    Referto_Enabled = true;
    codeDistrib = 0;
    QString offered;
    RefertoEditor = [&offered](const QString&, const QString& text) { return offered = text; };
    PrintRedirect.files.clear();
    fmAnalyse->B_Export->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(PrintRedirect.files.size(), 1u) << offered.toStdString();
    const QString printed = pdftest::Text(PrintRedirect.files.back()).simplified();
    const QRegularExpression contact(
        QStringLiteral("Le temps de contact au sol du pied (gauche|droit) est de (\\d+) ms"));
    int feet = 0;
    for (auto m = contact.globalMatch(printed); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        SCOPED_TRACE(found.captured(1).toStdString());
        EXPECT_NEAR(found.captured(2).toDouble(), stanceMs, seen);
        ++feet;
    }
    EXPECT_EQ(feet, 2) << printed.toStdString();

    // The gait phases set by two clicks along the bottom of a foot's curves span its contact.
    const int images = dyn->SampleLeft.Count();
    ASSERT_TRUE(screen->ClickPhases(tfLeft, images / 2));
    ASSERT_TRUE(screen->ClickPhases(tfLeft, images / 2 + 2));
    const TPhaseTimes& t = screen->View.tabTime_G;
    EXPECT_NEAR((t[3] - t[0] + 1) * frameMs, stanceMs, seen) << t[0] << " .. " << t[3];
    // T1 the first image after the heel strike (the image at the strike has no load yet).
    EXPECT_GT((t[0] - 1) * frameMs, TSimFeet::kStepStart * 1000 - 1e-6) << "T1 at the heel strike";
    EXPECT_LE((t[0] - 1) * frameMs, TSimFeet::kStepStart * 1000 + frameMs + 1e-6) << "T1 at the heel strike";
}

INSTANTIATE_TEST_SUITE_P(Captures, ContactDuration, ::testing::ValuesIn(kContactCases),
                         [](const testing::TestParamInfo<TContactCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

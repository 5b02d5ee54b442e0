// The mean pressure of a step as the practitioner captures it: the parameters dialog answered
// with each rate it offers and durations from a short one to the longest it takes, the page
// recording one step of the simulated patient on a second-generation board (the foot lands
// 0.1 s into the recording), the measurement opened again from the database and its per-image
// results computed as the dynamic screen computes them.
#include "acquisition/simulated_capture_fixture.h"
#include "model/rounding.h"
#include "results/dynview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class DynamicPressureCapture : public SimulatedCaptureTest {
protected:
    void SetUp() override {
        SimulatedCaptureTest::SetUp();
        if (HasFatalFailure()) return;
        SimulatedPlate(kPlate);
    }

    // A dynamic capture answered with `rate` and the typed duration, opened again from the
    // database.
    std::unique_ptr<TAcquisition> Capture(int rate, const QString& duree) {
        acqtest::WhenShown<TfmParamAcq>(fmParamAcq, [rate, duree](TfmParamAcq* d) {
            d->cbType->setCurrentIndex(d->cbType->findText(QStringLiteral("%1 Hz").arg(rate)));
            d->EditDuree->selectAll();
            QTest::keyClicks(d->EditDuree, duree);
            d->btnOK->click();
        });
        const QVariant before = page->LastStored;
        page->B_NewClick(1);
        EXPECT_TRUE(WaitFor([this] { return !page->Measuring() && !page->Capturing(); }, 60000));
        if (page->LastStored == before) return nullptr;
        EXPECT_TRUE(data->tMes->Locate("PK_MES", page->LastStored));
        gTblAcquisition = data->tMes.get();
        return TgAcquisition::GetAcqFromDB();
    }

    // The mean pressure of the left step (its maximum image) with the weight `poids`.
    static double StepMean(const TAcqDynamique& d, int poids) {
        std::vector<TResultGlo> left, right;
        FillRes(&d, poids, left, right);
        return left.empty() ? 0.0 : double(left.back().Average);
    }

    static constexpr int kPlate = 1688;
};

TEST_F(DynamicPressureCapture, SameStepSameMeanPressureFollowingTheWeightEntered) {
    const std::vector<int> rates = Offered(1);
    ASSERT_FALSE(rates.empty());
    for (const int rate : rates) {
        // The longest duration the dialog takes at this rate.
        const double longest = double(fmParamAcq->DynaNbImgMax) / rate;
        const QString longestText = longest >= 10 ? QString::number(int(longest))
                                                  : QString::number(std::floor(longest * 10) / 10, 'f', 1);
        std::vector<double> wholeStep;
        // 0.2 s holds the heel strike only; from 0.8 s on the capture holds the whole step.
        for (const QString& duree :
             {QStringLiteral(".2"), QStringLiteral(".8"), QStringLiteral("1"), longestText}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, \"" << duree.toStdString() << "\" s");
            const auto acq = Capture(rate, duree);
            const auto* d = dynamic_cast<const TAcqDynamique*>(acq.get());
            ASSERT_TRUE(d);
            const double mean = StepMean(*d, 70);
            ASSERT_GT(mean, 0);
            EXPECT_NEAR(StepMean(*d, 140), 2 * mean, 2e-3 * mean) << "twice the weight entered";
            if (duree != QStringLiteral(".2")) wholeStep.push_back(mean);
        }
        for (const double mean : wholeStep)
            EXPECT_NEAR(mean, wholeStep.front(), 0.01 * wholeStep.front()) << rate << " Hz";
    }
}

} // namespace

// Every kind of capture at every rate the acquisition-parameters dialog offers for it, at the
// shortest, the default and the longest duration the dialog takes: the practitioner answers the
// dialog, the page records from the simulated plate (the program's simulation: real feet), and
// the measurement is stored with the rate, duration and image count asked, its recording holding
// those images, and opens again from the database.
#include "acquisition/ports.h"
#include "acquisition/simulated_capture_fixture.h"
#include "acquisition/xacqdyn.h"
#include "analyses/multitrack.h"
#include "model/rounding.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

// What the practitioner types in the duration field (at most 3 characters) and what the
// dialog makes of it.
struct TTyped {
    QString text;
    int ms = 0;
};

// The durations that can be typed, shortest first: ".01" .. ".99", then "1.0" .. "9.9"
// (".1" and "0.1" say the same), then "10" .. "999".
std::vector<TTyped> TypableDurations() {
    std::vector<TTyped> all;
    for (int c = 1; c <= 99; ++c)
        all.push_back({QStringLiteral(".%1").arg(c, 2, 10, QLatin1Char('0')), c * 10});
    for (int d = 10; d <= 99; ++d)
        all.push_back({QStringLiteral("%1.%2").arg(d / 10).arg(d % 10), d * 100});
    for (int s = 10; s <= 999; ++s)
        all.push_back({QString::number(s), s * 1000});
    return all;
}

int Images(int rate, int ms) {
    return int(vantri::RoundHalfEven(double(rate) * ms / 1000.0));
}

// The shortest and the longest duration the dialog takes at `rate` with at most `maxImages`
// images (at least one).
std::pair<TTyped, TTyped> Extremes(int rate, int maxImages) {
    std::optional<TTyped> shortest, longest;
    for (const TTyped& t : TypableDurations()) {
        const int n = Images(rate, t.ms);
        if (n < 1 || n > maxImages) continue;
        if (!shortest) shortest = t;
        longest = t;
    }
    return {*shortest, *longest};
}

class CaptureParams : public SimulatedCaptureTest {
protected:
    void TearDown() override {
        delete fmMultitrack;
        SimulatedCaptureTest::TearDown();
    }

    // The plate of that code on the program's simulation, the multiple-walkway window wired as
    // the start-up wires it.
    void Plate(int code, bool treadmill = false) {
        SimulatedPlate(code, treadmill);
        AcquisitionPorts.MultiTrack = &OpenMultiTrack;
    }

    // The next showing of the dialog answered with the rate and the typed duration.
    void Answer(int rate, const TTyped& duree) {
        acqtest::WhenShown<TfmParamAcq>(fmParamAcq, [rate, duree](TfmParamAcq* d) {
            const int index = d->cbType->findText(QStringLiteral("%1 Hz").arg(rate));
            ASSERT_GE(index, 0) << rate;
            d->cbType->setCurrentIndex(index);
            d->EditDuree->selectAll();
            QTest::keyClicks(d->EditDuree, duree.text);
            EXPECT_EQ(d->EditNbImg->text().toInt(), Images(rate, duree.ms));
            d->btnOK->click();
        });
    }

    // A capture started as "Nouveau" with the type chooser's `type` starts it, run to its end;
    // the stored key.
    QVariant Capture(int type) {
        const QVariant before = page->LastStored;
        prompts.clear();
        if (type == 20) {
            page->B_NewClick(type);
            EXPECT_TRUE(WaitFor([] { return fmMultitrack && fmMultitrack->curScan >= 1; }, 60000));
            if (!fmMultitrack) return {};
            // One pass kept; the window goes on recording until it is closed.
            fmMultitrack->ChoosePasses = [](bool, std::array<bool, 6>& checked) {
                checked = {true, false, false, false, false, false};
                return int(TfmSaveMulti::Yes);
            };
            fmMultitrack->btnValidateClick();
        } else if (type == 2) {
            page->B_NewClick(type);
            // The live view, then "Acquisition" records.
            EXPECT_TRUE(WaitFor([this] { return page->FramesShown > 0 || !page->Measuring(); }));
            page->B_AcquiClick();
        } else if (type == 0) {
            page->B_NewClick(type);
            EXPECT_TRUE(WaitFor([this] { return page->FramesShown > 0; }));
            page->B_AcquiClick();
        } else {
            page->B_NewClick(type);
        }
        EXPECT_TRUE(WaitFor([this] { return !page->Measuring() && !page->Capturing(); }, 60000))
            << prompts.join('|').toStdString();
        if (page->LastStored == before) return {};
        return page->LastStored;
    }

    // The stored row `key` as the loader opens it.
    std::unique_ptr<TAcquisition> Open(const QVariant& key) {
        EXPECT_TRUE(data->tMes->Locate("PK_MES", key));
        gTblAcquisition = data->tMes.get();
        return TgAcquisition::GetAcqFromDB();
    }

    // The row `key` holds the capture asked and opens with it.
    void ExpectStoredAsAsked(const QVariant& key, int rate, const TTyped& duree) {
        ASSERT_TRUE(key.isValid()) << prompts.join('|').toStdString();
        const int n = Images(rate, duree.ms);
        ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
        EXPECT_EQ(data->tMes->AsInteger("FREQUENCE"), rate);
        EXPECT_EQ(data->tMes->AsInteger("DUREE"), duree.ms);
        EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), n);
        for (const QString& p : prompts)
            EXPECT_FALSE(p.startsWith(QStringLiteral("La plate-forme a enregistré"))) << p.toStdString();
        const auto acq = Open(key);
        ASSERT_TRUE(acq);
        if (const auto* dyn = dynamic_cast<const TAcqDynamique*>(acq.get())) {
            // Each foot from its impact, the empty images after it left the plate dropped.
            for (const TSampleList* foot : {&dyn->SampleLeft, &dyn->SampleRight}) {
                EXPECT_GE(foot->Count(), 1);
                EXPECT_LE(foot->Count(), n);
            }
        } else if (const auto* rec = dynamic_cast<const TAcqRecording*>(acq.get())) {
            EXPECT_EQ(rec->SampleList.Count(), n);
        } else {
            ADD_FAILURE() << "not a recording";
        }
    }

    // Every rate offered for `kind`, at the shortest, default and longest duration.
    void EveryRateAndDuration(int kind, int type, int maxImages) {
        const std::vector<int> rates = Offered(kind);
        ASSERT_FALSE(rates.empty());
        for (const int rate : rates) {
            const auto [shortest, longest] = Extremes(rate, maxImages);
            for (const TTyped& duree : {shortest, TTyped{QStringLiteral("1"), 1000}, longest}) {
                SCOPED_TRACE(testing::Message() << "type " << type << ", " << rate << " Hz, \""
                                                << duree.text.toStdString() << "\" s");
                if (Images(rate, duree.ms) > maxImages) continue; // the default takes too many
                Answer(rate, duree);
                const QVariant key = Capture(type);
                ASSERT_NO_FATAL_FAILURE(ExpectStoredAsAsked(key, rate, duree));
                EXPECT_TRUE(dialogMessages.isEmpty()) << dialogMessages.join('|').toStdString();
            }
        }
    }
};

TEST_F(CaptureParams, StaticDynamicAndPostureOnAPlate) {
    ASSERT_NO_FATAL_FAILURE(Plate(1374)); // 40 x 40 sensors, 100 Hz at most
    // Static: one image, no rate, no duration.
    const QVariant key = Capture(0);
    ASSERT_TRUE(key.isValid()) << prompts.join('|').toStdString();
    EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), 1);
    EXPECT_EQ(data->tMes->AsInteger("DUREE"), 0);
    EXPECT_EQ(data->tMes->AsInteger("FREQUENCE"), 0);
    EXPECT_TRUE(dynamic_cast<TAcqStatique*>(Open(key).get()));

    EXPECT_EQ(Offered(1), (std::vector<int>{30, 60, 80, 100}));
    EveryRateAndDuration(1, 1, fmParamAcq->DynaNbImgMax);
    EXPECT_EQ(Offered(2), (std::vector<int>{5, 40}));
    EveryRateAndDuration(2, 2, fmParamAcq->PostNbImgMax);
    EXPECT_EQ(Count("MESURE"), 1 + 4 * 3 + 2 * 3);
}

TEST_F(CaptureParams, WalkwayAndMultipleWalkwayOnTheWalkway) {
    ASSERT_NO_FATAL_FAILURE(Plate(1482));
    // The walkway's own rates (firmware 2.00), which its 200 Hz recording divides.
    EXPECT_EQ(Offered(kParamWalkway), (std::vector<int>{40, 50, 100, 200}));
    EveryRateAndDuration(kParamWalkway, 5, fmParamAcq->DynaNbImgMax);
    EXPECT_EQ(Count("MESURE"), 4 * 3);
    EveryRateAndDuration(kParamWalkway, 20, fmParamAcq->DynaNbImgMax);
    EXPECT_GE(Count("MESURE"), 2 * 4 * 3);
}

TEST_F(CaptureParams, TreadmillOnTheWalkway) {
    ASSERT_NO_FATAL_FAILURE(Plate(1482, true));
    tapisOn = true;
    EXPECT_EQ(Offered(kParamWalkway), (std::vector<int>{40, 50, 100, 200}));
    EveryRateAndDuration(kParamWalkway, 5, fmParamAcq->DynaNbImgMax);
    EXPECT_EQ(Count("MESURE"), 4 * 3);
    ASSERT_TRUE(data->tMes->Locate("PK_MES", page->LastStored));
    EXPECT_EQ(data->tMes->AsString("TYPE"), "R");
}

} // namespace

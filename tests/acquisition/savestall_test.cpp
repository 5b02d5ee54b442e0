// The save after a long capture as the user meets it: a minute of running on the treadmill
// (6,000 images at 100 Hz of the simulated patient) stored by the page's own save, while a
// 5 ms timer of the GUI thread shows that the window runs its events during the save, and the
// page's progress says how many images are saved. How long the window waits between two runs
// of its events is recorded, not judged: a duration is a benchmark's to measure against a
// reference of the same run, never a test's against a fixed bound.
#include "page_fixture.h"
#include "results/openmeasurement.h"

#include "devices/simfeet.h"
#include "model/capturecurves.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int kFreq = 100, kSeconds = 60, kFrames = kFreq * kSeconds;

// A minute of running on the plate of the active plate's geometry, as the plate sends it.
TSampleList Running(const TPlate& plate) {
    const TSimFeet feet(TSimGait{}, plate.NbCapY, plate.NbCapX, plate.DimCapX, plate.DimCapY);
    TSampleList list;
    for (int i = 0; i < kFrames; ++i) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(std::uint16_t(plate.NbCapX), std::uint16_t(plate.NbCapY), plate.DimCapX, plate.DimCapY);
        const std::vector<std::uint8_t> cells = feet.Run(double(i) / kFreq);
        std::copy(cells.begin(), cells.end(), s->Buffer.begin());
        list.Add(std::move(s));
    }
    list.Freq = kFreq;
    return list;
}

TEST_F(AcquiPageTest, SavingAMinuteKeepsTheWindowLiveAndCountsTheImagesSaved) {
    BoardPlate(1515);
    TAcqParams params;
    params.FreqAcq = kFreq;
    params.NbImgAcq = kFrames;
    params.DureeAcq = kSeconds * 1000;
    MakePage(params);
    tapisOn = true;
    const TSampleList recording = Running(*ActivePlate);
    for (int run = 0; run < 2; ++run) { // the first save of the run, then a warmed one
        SCOPED_TRACE(run);
        OpenMeasurement().InitFromType("T");
        OpenMeasurement().Walkway()->SampleList = CopyRecording(recording);
        const QByteArray expected = TgAcquisition::Payload(*OpenMeasurement().Get());
        // The page has been shown and drawn all along the capture.
        WaitFor([] { return false; }, 300);

        // The probe: the longest gap between two runs of the GUI thread's events, and what the
        // progress window said while it was shown.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, worst = 0;
        int served = 0; // runs of the window's events while the save goes on
        QStringList said;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
            ++served;
            if (page->pbSave->isVisible() && (said.isEmpty() || said.last() != page->pbSave->text()))
                said << page->pbSave->text();
        });
        probe.start();
        QElapsedTimer save;
        save.start();
        last = clock.elapsed();
        const QVariant key = page->SaveTrack("course d'une minute");
        const qint64 saveMs = save.elapsed();
        const int servedDuringSave = served;
        QCoreApplication::processEvents(); // the probe's last tick
        worst = std::max(worst, clock.elapsed() - last);
        probe.stop();

        ASSERT_TRUE(key.isValid()) << prompts.join("|").toStdString();
        RecordProperty(run == 0 ? "first_save_ms" : "warmed_save_ms", int(saveMs));
        RecordProperty(run == 0 ? "first_max_gui_gap_ms" : "warmed_max_gui_gap_ms", int(worst));
        // The window ran its events while the save went on (the save does not hold the thread).
        EXPECT_GT(servedDuringSave, 0) << "the window never ran its events in a save of " << saveMs << " ms";
        // The progress, when the save lasted long enough for it to show, counts the images
        // saved, up to all of them.
        const QRegularExpression count("^Enregistrement… (\\d+) / 6000 images$");
        int previous = -1;
        for (const QString& text : said) {
            const auto m = count.match(text);
            ASSERT_TRUE(m.hasMatch()) << text.toStdString();
            EXPECT_GE(m.captured(1).toInt(), previous);
            previous = m.captured(1).toInt();
        }
        if (!said.isEmpty()) {
            EXPECT_EQ(page->LastProgress, "Enregistrement… 6000 / 6000 images");
        }
        RecordProperty(run == 0 ? "first_progress_steps" : "warmed_progress_steps", int(said.size()));
        EXPECT_FALSE(page->pbSave->isVisible()) << "the progress stays after the save";

        // Stored whole, as the page always stored it, and current.
        EXPECT_EQ(data->tMes->KeyValue(), key);
        EXPECT_EQ(data->tMes->AsString("TYPE"), "R");
        EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), kFrames);
        EXPECT_EQ(data->tMes->AsInteger("DUREE"), kSeconds * 1000);
        EXPECT_EQ(data->tMes->AsInteger("FREQUENCE"), kFreq);
        EXPECT_EQ(data->tMes->AsString("NOTE"), "course d'une minute");
        EXPECT_EQ(data->tMes->AsBytes("DATA"), TgAcquisition::Compress(expected)); // the stored form
        EXPECT_EQ(StoredPayload(key), expected);
    }
    EXPECT_EQ(shown, (std::vector<int>{kFrames, kFrames}));
    // Handed to the analysis open, as a load gives it: nothing to read back.
    EXPECT_EQ(shownOpened, (std::vector<bool>{true, true}));
}

} // namespace

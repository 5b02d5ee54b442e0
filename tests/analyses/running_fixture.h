#pragma once
// Treadmill recordings of a known gait for the running tests: the plate under the belt, the
// belt at a given speed, and the measurement object as the loader completes it.
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/acquisition.h"
#include "model/gaitfixture.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "results/openmeasurement.h"

#include <gtest/gtest.h>

namespace runfixture {

constexpr int kPlate = 1482; // walkway plate family: 128 x 64 sensors of 7.8 mm

inline gaitfixture::Gait Treadmill(double kmh, float cadence, float stanceSteps, int steps,
                                   bool firstLeft = true, int freq = 200) {
    gaitfixture::Gait g;
    g.Freq = freq;
    g.X = 128;
    g.Y = 64;
    g.Steps = steps;
    g.FirstLeft = firstLeft;
    g.Cadence = cadence;
    g.StanceSteps = stanceSteps;
    g.BeltMmPerFrame = float(kmh / 3.6 * 1000.0 / g.Freq);
    g.FirstHeel = 720;
    return g;
}

// OpenMeasurement().Running() holding the recording at `freq` images per second.
inline void InstallRunning(const TSampleList& rec, int freq) {
    OpenMeasurement().InitFromType("R");
    for (int k = 0; k < rec.Count(); ++k)
        OpenMeasurement().Running()->SampleList.Add(std::make_unique<TSample>(rec.Get(k)));
    OpenMeasurement().Running()->Freq = std::uint16_t(freq);
    OpenMeasurement().Running()->SampleList.Freq = std::uint16_t(freq);
    OpenMeasurement().Running()->RecalMax();
    OpenMeasurement().Running()->SommeMax = 4000;
    OpenMeasurement().Running()->Res = std::make_unique<TResRunning>(OpenMeasurement().Running()->SampleList);
}

// Stores a recording at `freq` images per second as a treadmill measurement of the current
// examination (OpenMeasurement().Running(), the MESURE row current); returns its key.
inline QVariant SaveRecording(TF_Data& data, const TSampleList& rec, int freq, int vitesseMh,
                              const QString& note) {
    InstallRunning(rec, freq);
    const int n = OpenMeasurement().Running()->SampleList.Count();
    data.tMes->Append();
    data.tMes->SetField("TYPE", "R");
    data.tMes->SetField("NBIMAGE", n);
    data.tMes->SetField("FREQUENCE", freq);
    data.tMes->SetField("DUREE", n * 1000 / freq);
    data.tMes->SetField("ID_PLA", kPlate);
    data.tMes->SetField("VITESSE", vitesseMh);
    data.tMes->SetField("NOTE", note);
    OpenMeasurement().SaveToDB();
    return data.tMes->KeyValue();
}

// Stores the recording of gait g as a treadmill measurement of the current examination.
inline QVariant SaveRun(TF_Data& data, const gaitfixture::Gait& g, int vitesseMh, const QString& note) {
    return SaveRecording(data, gaitfixture::record(g), g.Freq, vitesseMh, note);
}

// The contact and the flight of every step whose contact the capture holds whole (all but the
// first and the last footprints) within a frame of the simulated runner's.
inline void ExpectContactsAndFlights(const TResTrack& track, double frameMs, double stanceMs,
                                     double flightMs) {
    for (int k = 1; k + 1 < track.nbFullFeet; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR((track.endImg[std::size_t(k)] - track.startImg[std::size_t(k)]) * frameMs, stanceMs,
                    frameMs);
        EXPECT_NEAR((track.startImg[std::size_t(k)] - track.endImg[std::size_t(k - 1)]) * frameMs, flightMs,
                    frameMs);
    }
}

} // namespace runfixture

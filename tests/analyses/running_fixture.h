#pragma once
// Treadmill recordings of a known gait for the running tests: the plate under the belt, the
// belt at a given speed, and the measurement object as the loader completes it.
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/acquisition.h"
#include "model/gaitfixture.h"
#include "model/resrunning.h"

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

// gAcqRunning holding the recording at `freq` images per second.
inline void InstallRunning(const TSampleList& rec, int freq) {
    TgAcquisition::InitFromType("R");
    for (int k = 0; k < rec.Count(); ++k)
        gAcqRunning->SampleList.Add(std::make_unique<TSample>(rec.Get(k)));
    gAcqRunning->Freq = std::uint16_t(freq);
    gAcqRunning->SampleList.Freq = std::uint16_t(freq);
    gAcqRunning->RecalMax();
    gAcqRunning->SommeMax = 4000;
    gAcqRunning->Res = std::make_unique<TResRunning>(gAcqRunning->SampleList);
}

// Stores the recording of gait g as a treadmill measurement of the current examination
// (gAcqRunning, the MESURE row current); returns its key.
inline QVariant SaveRun(TF_Data& data, const gaitfixture::Gait& g, int vitesseMh, const QString& note) {
    InstallRunning(gaitfixture::record(g), g.Freq);
    const int n = gAcqRunning->SampleList.Count();
    data.tMes->Append();
    data.tMes->SetField("TYPE", "R");
    data.tMes->SetField("NBIMAGE", n);
    data.tMes->SetField("FREQUENCE", g.Freq);
    data.tMes->SetField("DUREE", n * 1000 / g.Freq);
    data.tMes->SetField("ID_PLA", kPlate);
    data.tMes->SetField("VITESSE", vitesseMh);
    data.tMes->SetField("NOTE", note);
    TgAcquisition::SaveToDB();
    return data.tMes->KeyValue();
}

} // namespace runfixture

#pragma once
// The open measurement shown on an analysis host as the screen benchmarks show it: every frame
// counted, the maximum image current.
#include "analysis/analyse.h"
#include "app/records/loadmesure.h"
#include "results/openmeasurement.h"

namespace benchshown {

// The open measurement on `host` at `propSample` cells per pixel, as its kind shows it.
inline void ShowOpenMeasurement(TfmAnalyse& host, double propSample) {
    const TAcquisition& acq = *OpenMeasurement().Get();
    const TTypeAcq kind = MeasurementKind(acq);
    TAnalyseState s;
    s.NbImages = MeasurementImageCount(acq);
    s.CurImage = s.NbImages + 1;
    s.PropSample = propSample;
    host.ShowLoaded(kind, s);
    host.InitNavigation(kind);
}

} // namespace benchshown

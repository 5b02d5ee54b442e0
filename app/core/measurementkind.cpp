/*
 * Derives a measurement's image count from its class and its kind from its type code.
 */
#include "app/core/measurementkind.h"

#include "model/acquisition.h"

#include <algorithm>

int MeasurementImageCount(const TAcquisition& acq) {
    if (dynamic_cast<const TAcqStatique*>(&acq)) return 1;
    // The shorter foot sets the limit, so every index has both feet: 120 and 118 frames give 118.
    if (auto* d = dynamic_cast<const TAcqDynamique*>(&acq))
        return std::min(d->SampleLeft.Count(), d->SampleRight.Count());
    if (auto* r = dynamic_cast<const TAcqRecording*>(&acq)) return r->SampleList.Count();
    return 0;
}

TTypeAcq MeasurementKind(const TAcquisition& acq) {
    const QString c = acq.TypeCode();
    if (c == "D") return taDynamic;
    if (c == "P") return taPosturo;
    if (c == "T") return taMarvex;
    if (c == "R") return taRunning;
    return taStatic;
}

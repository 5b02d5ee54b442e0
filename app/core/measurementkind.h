#pragma once
// What a measurement object is, without a window: its kind and its image count, as the
// measurement browser loads it and the reports and workbooks of the open measurement read it.
#include "model/globals.h"

class TAcquisition;

// Image count of a loaded measurement: static 1, dynamic the smaller of the two foot
// recordings, the others their recording's frame count.
int MeasurementImageCount(const TAcquisition& acq);
// TTypeAcq of a measurement object.
TTypeAcq MeasurementKind(const TAcquisition& acq);

#pragma once
// The medio-lateral split of a measurement's steps: for each step (both feet of a dynamic
// measurement, every full footprint of a walkway) the lateral and medial parts of every image
// (TResDyn::ComputeMedial), the lateral-minus-medial curve of a quantity and the
// lateral-over-medial index at an image. Shared by the medio-lateral screen, its report and
// export, and the walkway synthesis.
#include "model/acquisition.h"
#include "model/resdyn.h"

#include <QPointF>
#include <QString>

#include <vector>

// Quantities: 0 forces (N), 1 surfaces, 2 mean pressures, 3 maximum pressures.
// The medial/lateral split of every step of a measurement (both feet of a dynamic one, every
// full footprint of a walkway): weight `poids` (kg), the measurement's reference sum and a
// weight per raw unit of PoidsBin (respression.h).
void ComputeMedLat(TAcquisition& acq, int poids);
// Full footprints of a walkway with results; 0 for any other measurement.
int MedLatFullFeet(const TAcquisition& acq);
// The step shown by a chart: dynamic, the left step for side 1 and the right one for side 2;
// walkway, full footprint `idFoot`. Null when there is none (a walkway without full
// footprint, an index past them).
const TResDyn* MedLatStep(const TAcquisition& acq, int side, int idFoot);
// Lateral minus medial of quantity q for every image of the step: abscissa the image number,
// or its time in ms at the measurement's frame rate `freq` (no point without a frame rate).
std::vector<QPointF> MedLatPoints(const TResDyn& step, int q, bool images, int freq);
// Lateral over medial of quantity q at image idImg (limited to the step's maximum image);
// 0 when the divisor is 0 or there is no step.
double MedLatIndex(const TResDyn* step, int q, int idImg);
// The unit of quantity q: a force unit for forces, the surface and pressure units.
QString MedLatUnit(int q);

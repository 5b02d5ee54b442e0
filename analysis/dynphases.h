#pragma once
// The gait phases of a dynamic measurement on the current MESURE row; the phase values and
// their blob are in results/dynphases.h.
#include "results/dynphases.h"

class TDataTable;

// GetTimeDyn / SetTimeDyn on the current row of the MESURE table (SetTimeDyn posts it).
TPhaseTimes GetTimeDyn(TDataTable& mes, TFoot foot);
void SetTimeDyn(TDataTable& mes, TFoot foot, const TPhaseTimes& t);

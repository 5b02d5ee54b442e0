#include "program/compareports.h"

#include "compare/ports.h"
#include "program/analysisports.h"

void WireComparePorts() {
    // The medio-lateral pages' "Isopression" opens the iso-level window as the analysis host's
    // mode does (a level changed there repaints the pages in view: AnalysesPorts.IsoRedraw).
    ComparePorts.ShowIsoLevels = &ShowIsoLevelWindow;
}

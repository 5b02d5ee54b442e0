#pragma once
// The static report in its scan variant: the figures of the static screen with the foot-scan
// page's superposition as the footprint (its black made white), printed from the scan page
// and attached to the examination as a PDF (the host's attachment of Tag 4).
#include "reports/reportmodel.h"

class TfmAnaScan;
class TfmAnalyse;

// Filled, not printed (PrintStatic with the scan flag).
TReport PrintStaticScan(TfmAnaScan& page);
// The page's print button and the host's Tag 4 attachment.
void ConnectPrintToScan(TfmAnalyse& host);

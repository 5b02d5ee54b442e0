#pragma once
// The static report in its scan variant: the figures of the static screen with the foot-scan
// page's superposition as the footprint (its black made white), printed from the scan page
// and attached to the examination as a PDF (the host's attachment of Tag 4).
#include "reports/reportmodel.h"

#include <QImage>

// Filled, not printed (PrintStatic with the scan flag). `superposition` is the scan page's
// superposition as it shows it, with its light measuring tools, at its own resolution; a null
// picture leaves the footprint empty.
TReport PrintStaticScan(const QImage& superposition);

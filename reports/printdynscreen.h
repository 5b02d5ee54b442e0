#pragma once
// The dynamic reports of the open measurement: the view of the dynamic screen's values
// (TOpenMeasurement::DynView, computed here when no screen did) with its view choices (images
// of the feet, phases, curve shown, drawing mode), the feet as the window shows them or painted
// in printer colours, and the print module's fills PrintDyn2 and PrintSynthDyn.
#include "reports/printdyn.h"

// The report view of the open dynamic measurement. Throws TReportError when none is open.
TDynReportView CurrentDynReportView();

// The one-page report of the dynamic screen, filled, not printed; mode 1 first asks for the
// measurement's note (the note dialog of the static and posture screens).
TReport PrintDyn2(int mode);
// Composes the automatic text, lets the user edit it ("Synthèse des résultats"), fills the
// synthesis and prints it (DoPrint); the drawing mode ends normal. With the window's zone page
// shown, the synthesis has its zone and text pages (five), the zone analyses those of the loaded
// measurement. With the window's medio-lateral page there, page 2 holds the medio-lateral block
// of the loaded measurement. Returns the report.
TReport PrintSynthDyn(int piedDiab);
// The automatic text report of the dynamic screen (PrintRefertoDyn): composes the text, lets
// the user edit it ("Synthèse des résultats") and prints it. Returns the report.
TReport PrintRefertoDynScreen();

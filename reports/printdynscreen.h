#pragma once
// The dynamic screen's side of its reports: the view it hands over (its TDynView, its chosen
// images, curve, drawing mode and phase box, its feet through the host's printer-colour
// rendering) and the print module's fills PrintDyn2 and PrintSynthDyn on the screens of the
// run (fmAnaDyn, fmAnalyse).
#include "reports/printdyn.h"

class TfmAnaDyn;
class TfmAnalyse;

TDynReportView DynReportViewOf(TfmAnaDyn& screen, TfmAnalyse& host);

// The one-page report of the dynamic screen, filled, not printed; mode 1 first asks for the
// measurement's note (the note dialog of the static and posture screens).
TReport PrintDyn2(int mode);
// Composes the automatic text, lets the user edit it ("Synthèse des résultats"), fills the
// synthesis and prints it (DoPrint); the host's drawing mode ends normal. With the host's zone
// page shown, the two- and ten-zone screens are first built for the loaded measurement when
// they were built for another one, and the synthesis has its zone and text pages (five). With
// the host's medio-lateral page there, page 2 holds the medio-lateral block of the loaded
// measurement. Returns the report.
TReport PrintSynthDyn(int piedDiab);
// The automatic text report of the dynamic screen (PrintRefertoDyn): composes the text, lets
// the user edit it ("Synthèse des résultats") and prints it. Returns the report.
TReport PrintRefertoDynScreen();

#pragma once
// The ports of the analysis host (analysis/ports.h) wired onto the windows above it that do not
// print or export: the iso-level window of the Isopression mode, the 3-D view of the 3D mode
// and the comparison page's posture measurement. The prints are wired with the reports
// (program/reportforms.cpp), the exports with the exports (program/exchangeforms.cpp).

// Shows (true) or hides (false) the iso-level window of the run (F_Iso), for the analysis
// host's Isopression mode and the medio-lateral pages' (program/compareports.cpp).
void ShowIsoLevelWindow(bool show);

// Sets the ports above; RegisterProgramForms calls it, and the tests that assemble the
// analysis windows through the registrations call it as the program does.
void WireAnalysisPorts();

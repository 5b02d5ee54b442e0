#pragma once
// The ports of the analysis host (analysis/ports.h) wired onto the windows above it that do not
// print or export: the iso-level window of the Isopression mode and the comparison page's
// posture measurement. The prints are wired with the reports (program/reportforms.cpp), the
// exports with the exports (program/exchangeforms.cpp).

// Sets the ports above; RegisterProgramForms calls it, and the tests that assemble the
// analysis windows through the registrations call it as the program does.
void WireAnalysisPorts();

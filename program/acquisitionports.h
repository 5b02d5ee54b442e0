#pragma once
// The ports of the acquisition side (acquisition/ports.h) wired onto the screens above it: the
// analysis host's static screen after a measurement in simple mode, the scan page after a
// static measurement that asked for a scan, the multiple-pass walkway window, and the multiple
// dynamic capture's butterfly and zoom views; and onto the main window (busy mode, pages,
// layout), the measurement browser (the new row loaded), the examination page (the day's
// examination) and the options (the board's interface). The capture's print is wired with the reports
// (program/reportforms.cpp), the automatic export with the exports (program/exchangeforms.cpp).

// Sets the ports above; RegisterProgramForms calls it, and the tests that assemble the
// acquisition and analysis windows through the registrations call it as the program does.
void WireAcquisitionPorts();

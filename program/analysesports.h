#pragma once
// The ports of the specialised analysis screens (analyses/ports.h) wired onto the rest of the
// program: the walkway screen's butterfly and mosaic pages, the conversion of two footprints
// into a dynamic measurement, the iso-level window's redraw and position. The prints of those
// screens are wired with the reports (program/reportforms.cpp).

// Sets the ports above; RegisterProgramForms calls it, and the tests that assemble the
// analysis windows through the registrations call it as the program does.
void WireAnalysesPorts();

// The conversion of two footprints to a dynamic measurement (walkway screen, running views)
// stores through the acquisition page's dynamic save (fmAcqui) with the source's frame rate
// (AnalysesPorts.SaveAsDynamic). Part of WireAnalysesPorts.
void WireDynamicConversion();

#pragma once
// The ports of the record screens (app/records/ports.h) wired onto the acquisition (the plate's
// state, the acquisition page, a new measurement) and the reports: the prints of the patient,
// examination, FPI and notes sheets, of the lists and of the statements. The
// exports' ports (the examination's online export, the pharmacy, the workbook check and the
// workbooks' patient sheet) are wired with the exports (program/exchangeforms.cpp).

// Sets what the patient and examination pages ask of the acquisition (the plate's state, the
// acquisition page, a new measurement on it); RegisterProgramForms calls it.
void WireRecordsPorts();

// Sets the print ports above and brings the print buttons of the windows already there up to
// date; the print module's registration (program/reportforms.cpp) calls it when the record
// sheets' print module is created.
void WireRecordSheetPrints();

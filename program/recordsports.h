#pragma once
// The ports of the record screens (app/records/ports.h) wired onto the acquisition (the plate's
// state, the acquisition page, a new measurement) and the reports: the prints of the patient,
// examination, FPI and notes sheets, of the lists and of the statements. The
// exports' ports (the examination's online export, the pharmacy, the workbook check and the
// workbooks' patient sheet) are wired with the exports (program/exchangeforms.cpp).

// Sets what the patient and examination pages ask of the acquisition (the plate's state, the
// acquisition page, a new measurement on it); RegisterProgramForms calls it.
void WireRecordsPorts();

// Sets what the record pages ask of the main window's navigation (as the shell holds it,
// app/shell/formwiring.h) and of the windows the shell makes beside them: the browser, the
// patient's curves, the prescriber, the FPI page's editing, the clinical lists' first run and
// the statement's user filter. WireRecordsPorts calls it; the tests of the record windows call
// it after they created them.
void WireRecordScreenPorts();

// Sets the print ports above and brings the print buttons of the windows already there up to
// date; the print module's registration (program/reportforms.cpp) calls it when the record
// sheets' print module is created.
void WireRecordSheetPrints();

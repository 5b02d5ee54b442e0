#pragma once
// Registers the exchange windows with the start-up sequence: the menu entries "Exportation
// examens" and "Importation examens", the coupling-file hook of the main window, and the
// automatic export (its object lives with the analysis host). Called
// once by the program before the start-up runs.
void RegisterExchangeForms();

class TfmAnalyse;
class TfmVantriMain;
class TCadenoExport;
class QString;

// The analysis host's exports through the export object: the link-folder matrices, the
// recipe run, the patient information file (the pictures and videos it asks of the host are
// the exchange's ports, program/exchangeports.h).
void ConnectExportToAnalysis(TCadenoExport& exporter);
// The acquisition page's hook after a measurement of type letter `type` was saved: with a
// recipe in the program folder, loads the saved row into the analysis host and exports it.
void AutoExportSaved(const QString& type);

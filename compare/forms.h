#pragma once
// Registers the comparison page with the start-up sequence (docked as page 4 of the main
// window) and the analysis window's medio-lateral page. Called once by the program before the
// start-up runs; the program wires the browser's, the shell's and the options' hooks to them
// (program/shellhooks.cpp).
// The pages follow `measurement`, the run's open measurement.
class TOpenMeasurement;
void RegisterCompareForms(TOpenMeasurement& measurement);

class TfmCompare;
class TfmVantriMain;
// The composer page (page 5 of the main window), created at the page's first showing
// (ShellHooks.CreateReportComposer).
void CreateReportComposer(TfmVantriMain& main);

class TfmAnalyse;
class TfmAnaLateral;
// The analysis window's medio-lateral page: `screen` docked on it, showing the open dynamic
// or walkway `measurement` (the open one) whenever the page is shown, emptied when it is hidden.
void DockMedLat(TfmAnalyse& host, TfmAnaLateral& screen, TOpenMeasurement& measurement);
// Fills the page's first slot with the host's open dynamic or walkway `measurement`, unless the
// slot is used.
void FillMedLat(TfmAnalyse& host, TfmAnaLateral& page, TOpenMeasurement& measurement);
// The medio-lateral page docked in the analysis window fmAnalyse; null without one.
TfmAnaLateral* AnalysisMedLatPage();

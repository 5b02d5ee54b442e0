#pragma once
// Registers the comparison page with the start-up sequence (docked as page 4 of the main
// window) and wires the measurement browser's comparison hooks and the shell's page hook to
// it. Called once by the program before the start-up runs; the pages follow `measurement`, the
// run's open measurement.
class TOpenMeasurement;
void RegisterCompareForms(TOpenMeasurement& measurement);

class TfmCompare;
class TfmLoad;
// The browser's comparison hooks (new child, refresh, hidden tabs) and the page's loader
// button, on that page and browser.
void ConnectBrowserToCompare(TfmCompare& page, TfmLoad& load);

class TfmAnalyse;
class TfmAnaLateral;
// The analysis window's medio-lateral page: `screen` docked on it, showing the open dynamic
// or walkway `measurement` (the open one) whenever the page is shown; emptied at every load.
void DockMedLat(TfmAnalyse& host, TfmAnaLateral& screen, TOpenMeasurement& measurement);

#pragma once
// Registers the print module with the start-up sequence (created before the other print
// modules) and wires the preview option. Called once by the program before the start-up runs.
// The functions below hook the reports onto the windows' print commands; the registration
// calls them.
void RegisterReportForms();

class TfmAnalyse;
class TfmVideo;

// The host's print button, its "Rapport spécifique", "Synthèse des résultats", "Pied diabétique"
// and "Impression taille réelle" commands, its report attachment and its automatic text
// (AnalysisPorts), and what the prints ask of the analysis window (ReportsPorts).
void ConnectPrintToAnalysis();

// The scan page's print button (AnalysesPorts.PrintScan) and the host's Tag 4 attachment.
void ConnectPrintToScan();
// The video page's print button, the host's video attachment (the page's attachment command
// calls it, wired by the analysis' registration), and what the page shows for the video
// report (ReportsPorts.VideoShown).
void ConnectPrintToVideo(TfmVideo& page);

// The host's print button prints the treadmill or track report of a running measurement, its
// "Synthèse des résultats" the synthesis, its attachment the same as the print button; the
// per-step view's print button prints the per-step report. Other kinds go to the commands that
// were there.
void ConnectRunPrint();

// The mosaic's and the butterfly's print buttons fill and print their report.
void ConnectMosaicAndButterflyPrint();

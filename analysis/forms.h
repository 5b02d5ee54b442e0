#pragma once
// Registers the analysis workspace's windows with the start-up sequence (the analysis host
// with its screens, and the measuring palette). Called once by the program before the
// start-up runs; the program wires the browser's, the shell's and the options' hooks to them
// (program/shellhooks.cpp).
// The windows show (or fill) `measurement`, the run's open measurement.
class TOpenMeasurement;
void RegisterAnalysisForms(TOpenMeasurement& measurement);

class TfmAnalyse;
// The annotation events of the host's shapes reach the measuring palette fmToolMesure.
void ConnectMeasuringPalette(TfmAnalyse& host);

class TfmVideo;
// The video page's recording buttons on the run's recording side: a video recorded by hand for
// the foot shown, stored without offsets, and the page reloaded. Left unset (the buttons off)
// when the run has no recording side or no video source.
void WireVideoRecording(TfmVideo& page);

#pragma once
// Registers the analysis tools of this folder with the start-up sequence (the iso-level
// window, the walkway, running, zone, scan and 3-D pages, the playback speed). Called once by
// the program before the start-up runs; the program wires the browser's and the options'
// hooks to them (program/shellhooks.cpp).
// The windows show (or fill) `measurement`, the run's open measurement.
class TOpenMeasurement;
void RegisterAnalysesForms(TOpenMeasurement& measurement);

#include <vector>

class TfmAnalyse;
class TfmSpeed;
class TfmXAcqDyn;
class TSampleList;
// The playback speed drives the host's, the video page's and the butterfly's animation, its
// window opens from the host's speed button.
void ConnectSpeed(TfmSpeed& speed, TfmAnalyse* host);
// The captures of one side (0 left, 1 right) of the multiple dynamic capture window, in order.
std::vector<const TSampleList*> CaptureLists(const TfmXAcqDyn& w, int side);
// The multiple dynamic capture's "Papillon" button (the butterfly of the window's captures)
// and the zoom view of capture n of a foot (1 left, 2 right): the program sets
// AcquisitionPorts.ShowCaptureButterfly and ShowCaptureZoom to them.
void ShowCaptureButterflyOf(TfmXAcqDyn& w);
void ShowCaptureZoomOf(TfmXAcqDyn& w, int foot, int n);

#pragma once
// Registers the analysis tools of this folder with the start-up sequence (the iso-level
// window) and wires the options dialog's hooks to them. Called once by the program before the
// start-up runs.
void RegisterAnalysesForms();

#include <vector>

class TfmAnalyse;
class TfmSpeed;
class TfmXAcqDyn;
class TSampleList;
// The playback speed drives the host's, the video page's and the butterfly's animation, its
// window opens from the host's speed button, and the loader gives it each loaded kind.
void ConnectSpeed(TfmSpeed& speed, TfmAnalyse* host);
// The captures of one side (0 left, 1 right) of the multiple dynamic capture window, in order.
std::vector<const TSampleList*> CaptureLists(const TfmXAcqDyn& w, int side);
// The multiple dynamic capture's "Papillon" button and the zoom view of its passes.
void ConnectCaptureViews();
// The conversion of two footprints to a dynamic measurement (walkway screen, running views)
// stores through the acquisition page's dynamic save (fmAcqui) with the source's frame rate.
void WireDynamicConversion();

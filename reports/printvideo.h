#pragma once
// The video report "ppVideo": a frame of the measurement's video (or its still picture) beside
// the pressure image of the same moment with its surface and pressures, under the compact
// frame with the patient strip. Filled from the video page (PrintVideo) for every kind.
#include "model/globals.h"
#include "reports/printreferto.h"

class TfmVideo;
class TfmAnalyse;

struct TVideoReportView {
    TTypeAcq kind = taStatic;
    QImage frame;        // the medium area as the page draws it (never a capture of the screen)
    QString time;        // the page's time text; empty: no caption
    TImageSave pressure; // the pressure image of the page's current image, printer colours
    double propSample = 1;
    bool narrow = false; // dynamic: the page's drawing narrower than high
    // Surface, maximum and mean pressure with their units (not printed for walkway and
    // running measurements).
    QString surface, pmax, pmoy;
};

TReport BuildVideo(const TVideoReportView& view, const TReportData& data, const TReportOptions& options);

// The view of the video page and the host: values at the page's current image, clamped to the
// recording.
TVideoReportView VideoReportViewOf(TfmVideo& page, TfmAnalyse& host);
// The report of the page of the run (fmVideo, fmAnalyse), filled, not printed.
TReport PrintVideo();
// The page's print button and its attachment command, and the host's video attachment.
void ConnectPrintToVideo(TfmVideo& page, TfmAnalyse& host);

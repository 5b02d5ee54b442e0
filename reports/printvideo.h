#pragma once
// The video report "ppVideo": a frame of the measurement's video (or its still picture) beside
// the pressure image of the same moment with its surface and pressures, under the compact
// frame with the patient strip. Filled from the video page (PrintVideo) for every kind.
#include "model/globals.h"
#include "reports/printreferto.h"

#include <functional>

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

// What the video page shows: the medium area as it draws it, its time text, the pressure image
// it shows (1..N, N + 1 the maximum image), the foot of a dynamic measurement, and whether its
// drawing is narrower than high.
struct TVideoShown {
    QImage frame;
    QString time;
    int image = 1;
    bool rightFoot = false;
    bool narrow = false;
};
// The view of the open measurement as the video page shows it: the values at the page's image,
// clamped to the recording, the picture's proportions of the view choices, the examination's
// weight; the pressure picture is the analysis host's (ReportsPorts.HostPicture), else painted as the
// screens paint it.
TVideoReportView VideoReportViewOf(const TVideoShown& shown);
// The report of what the video page shows, filled, not printed.
TReport PrintVideo(const TVideoShown& shown);
// The report of the video page of the run (ReportsPorts.VideoShown); TReportError without it.
TReport PrintVideo();

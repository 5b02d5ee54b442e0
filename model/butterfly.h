#pragma once
// The butterfly diagram: the centre-of-pressure path of both feet in one square virtual
// plate, frame by frame.
//
// Every butterfly frame is a V x V image with the pitch of the source's reference image. A
// dynamic measurement gives its left frames moved a quarter of the plate to the left, then its
// right frames moved a quarter to the right, then a global frame (both maximum images side by
// side). A walkway recording lays every full footprint over the same place of the square, so
// that the successive steps draw the butterfly, and turns the frames a quarter turn. The
// captures of a multiple dynamic acquisition are laid out as the dynamic measurement, pair
// after pair, without a global frame.
//
// Ownership: a TButterfly owns its frames and background images.
#include "model/samplelist.h"

#include <QRgb>
#include <utility>
#include <vector>

class TAcqDynamique;
class TResTrack;
class SampleDrawContext;

// Sources of a butterfly.
enum TButterflySource { bsDynamic = 0, bsWalkway = 1, bsMultiCapture = 2 };

struct TButterfly {
    TButterflySource From = bsDynamic;
    TSampleList Frames;       // ButterflySample
    TSampleList Glob;         // ButterflyGlob: background images (maximum images)
    std::vector<TPointF> CdP; // centre of pressure of each frame, (0, 0) when empty
    int NbImages = 0;         // frames of the source (a dynamic one has one more, global)
    // Multiple capture: for capture pair k, the cumulative frame counts where its left and
    // its right frames end.
    std::vector<std::pair<int, int>> EndImgAcq;
    // Walkway: contact frames of each full footprint [start, end).
    std::vector<std::pair<int, int>> FootImages;

    bool Empty() const { return Frames.Count() == 0; }
};

// `withGlob`: the background images are built (the options' "Image globale"). An empty
// butterfly when the source has nothing to show.
TButterfly BuildButterflyAnaDyn(const TAcqDynamique& acq, bool withGlob);
// The walkway recording `rec` with its results; a pass without a full footprint gives an
// empty butterfly (there is no step to lay over the others).
TButterfly BuildButterflyAnaTrack(const TSampleList& rec, const TResTrack& res, bool withGlob);
// The first min(left, right) pairs of captures (null entries end the list).
TButterfly BuildButterflyAcqDyn(const std::vector<const TSampleList*>& left,
                                const std::vector<const TSampleList*>& right, bool withGlob);

// The two background image numbers (1-based, 0 = none) of frame index n (0-based).
std::pair<int, int> ButterflyBackground(const TButterfly& b, int n);

// The path: a 1-pixel line through every point whose pixel is not (0, 0), a 6-pixel
// horizontal tick on each, a circle of radius 5 on the current point (0-based), closed back to
// the first drawn point when asked. A point's pixel is Round((X x cell width + cell width / 2
// - offset) x zoom / 100), 0 for a coordinate of 0.
void DrawLineButterfly(const SampleDrawContext& sdc, const std::vector<TPointF>& pts, int current, bool close,
                       QRgb colour);

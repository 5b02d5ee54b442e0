#pragma once
// Real-size printing without widgets: the paper formats, the plate in millimetres of each axis
// (plates and running images whose pitches differ print true on both axes), where the frame
// starts over the pressed sensors, the cut-out under the frame and its picture at a resolution
// of its own, and the request a real-size report prints (the cut-out with its size in mm).
#include "model/globals.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <functional>
#include <vector>

class TSample;

// The paper formats: the printable area of each (mm) and its radio caption.
struct TRealSizeFormat {
    QSizeF areaMm;
    const char* caption;
};
inline constexpr int kRealSizeA4P = 0, kRealSizeA4L = 1, kRealSizeA3P = 2, kRealSizeCustom = 3;
const std::array<TRealSizeFormat, 4>& RealSizeFormats();

// The sensors of an image at or above the noise threshold, on the plate's grid.
struct TPressedSensors {
    int cols = 0, rows = 0;
    double pitchX = 1, pitchY = 1; // mm
    std::vector<bool> pressed;     // row by row
    // The bounding box (mm) of the pressed sensors; empty when none is.
    QRectF BoundsMm() const;
    // The pressed sensors whose cell lies wholly inside `mm`.
    int CountIn(const QRectF& mm) const;
};
TPressedSensors PressedSensors(const TSample& image);

// What is printed: a picture of the plate (or of the scans over it) drawn at any size.
struct TRealSizeSource {
    QSizeF plateMm; // width = columns x column pitch, height = rows x row pitch
    bool dynamic = false;
    // Where the plate is pressed: the sensors at or above the noise threshold in the maximum
    // image; none when nothing is.
    TPressedSensors pressed;
    // Not a port: what the caller gives one real-size picture.
    // The picture at `size` pixels, for the foot chosen (dynamic) or both feet.
    std::function<QImage(QSize size, TFoot foot)> render;
};

// The plate of an image: columns x column pitch by rows x row pitch (mm), at least 1 mm.
QSizeF PlateSizeMm(int cols, int rows, float dimX, float dimY);

// Where a frame of `areaMm` starts by default, kept on the plate: centred on the pressed area
// (as much of it as fits). When that frame holds less than a quarter of the pressed sensors that
// a frame elsewhere holds (footprints far apart, such as a walkway's, with only the gap between
// them in the middle), the frame goes where it holds the most of them, centred on those it
// holds. The plate's corner when nothing is pressed.
QPointF RealSizeFrameStart(QSizeF plateMm, const TPressedSensors& pressed, QSizeF areaMm);
// The bounding box (mm) of the sensors of an image at or above the noise threshold.
QRectF PressedAreaMm(const TSample& image);

// The part of the plate under the frame, cut to the plate and to the paper's picture area.
QRectF RealSizeCut(QSizeF plateMm, const QRectF& frameMm, QSizeF pictureMm);
// The cut-out drawn at `dpi` pixels per inch on each axis (the whole plate drawn, the cut
// copied); null when the source cannot draw.
QImage RealSizePicture(const TRealSizeSource& source, TFoot foot, const QRectF& cutMm, double dpi);

// A print asked by the dialog: the format, the cut-out and its size in mm.
struct TRealSizeRequest {
    int format = kRealSizeA4P;
    QImage picture;
    QSizeF sizeMm;
};

#pragma once
// SampleDrawContext: ties the sensor coordinates of an image to the pixels of a picture.
//
// A value record, copied whenever it is passed. TailleX/TailleY are the pixels per sensor
// column/row of the reference image; Offset is subtracted (panning) before the zoom in
// percent applies. A coordinate of exactly 0 stands for a missing point in every result, so
// it scales to pixel 0 whatever the offset and zoom, and pixel 0 unscales to 0.
#include "model/geometry.h"

#include <QPoint>
#include <QSize>
#include <QtGui/qrgb.h>
#include <cstdint>
#include <vector>

class Canvas;
class TSample;

class SampleDrawContext {
public:
    Canvas* C = nullptr; // not owned
    QSize DispSize;
    QPoint Offset;
    std::int32_t coeffZoom = 100;
    float TailleX = 0;
    float TailleY = 0;

    // Context for a picture of DispSize pixels of RefSample; with RefSample null nothing is set.
    static SampleDrawContext Create(Canvas* C, QSize DispSize, const TSample* RefSample,
                                    std::int32_t coeffZoom = 100, QPoint Offset = QPoint());

    int ScaleX(float X) const;
    int ScaleY(float Y) const;
    float UnScaleX(int X) const;
    float UnScaleY(int Y) const;
    QPoint Scale(TPointF P) const { return {ScaleX(P.X), ScaleY(P.Y)}; }
    TPointF UnScale(QPoint P) const { return {UnScaleX(P.x()), UnScaleY(P.y())}; }
};

// Mark drawn on each point of a path: none, a 7-pixel horizontal or vertical tick.
enum class PathMark { None, Horizontal, Vertical };

// Joins the first n points of a path with a 1-pixel line of that colour, starting with a dot on
// the first point that has a value; a point without value (NoCdp, a frame without load) or one
// that scales to (0, 0) is skipped. The canvas pen is put
// back afterwards.
void DrawPointPath(const SampleDrawContext& sdc, const std::vector<TPointF>& pts, int n, QRgb colour,
                   PathMark mark);

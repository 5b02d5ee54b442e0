#pragma once
// The mosaic of a recording drawn without widgets: the recording a mosaic shows for a kind and
// a foot, each thumbnail (the image with the centre-of-pressure path up to it, its number or key
// time, and its frame), the page of thumbnails in a picture, the printable picture, the key
// times of the shown foot and the aspect of the measurement's pictures. The mosaic screen draws
// with these and the mosaic report prints with them, from the owner's mosaic choices.
#include "model/globals.h"
#include "model/mosaicgrid.h"

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>

class TOpenMeasurement;
class TSampleList;

// What the mosaic screen shows, as the user set it there: the measurement kind and foot
// (tfLeft or tfRight for a dynamic measurement, tfTwice otherwise), the page of thumbnails, the
// images chosen for the report and the key times of the shown foot (-1: not set).
struct TMosaicChoices {
    TTypeAcq Kind = taStatic;
    TFoot Foot = tfTwice;
    TMosaicRange Range;
    std::array<int, 9> Img_Sel{};
    int nbImg = 0;
    std::array<int, 4> tabTime{-1, -1, -1, -1};
    friend bool operator==(const TMosaicChoices&, const TMosaicChoices&) = default;
};

// The recording of the open measurement a mosaic of `kind` shows for `foot` (null when the
// measurement is not of that kind or has no recording).
const TSampleList* MosaicList(const TOpenMeasurement& open, TTypeAcq kind, TFoot foot);
// The mosaic's recording when the choices still describe it (same kind and image count), else
// null: a measurement loaded since leaves the mosaic empty.
const TSampleList* MosaicListOf(const TOpenMeasurement& open, const TMosaicChoices& c);

// The drawing resolution of a mosaic page: 8 when forced or with fewer than 5 x 5 thumbnails,
// else 2.
std::uint8_t MosaicDrawRes(const TMosaicRange& r, bool forceHigh);

// Thumbnail of image n (clamped to the recording) in the palette's current colours: the image,
// the centre-of-pressure path up to it, its number (with its key time for a dynamic step) and
// a frame. A background-filled picture when there is nothing to draw.
QImage MosaicCell(const TOpenMeasurement& open, const TMosaicChoices& c, int n, QSize size);

// Paints the page of thumbnails of the choices into `target` (filled with the palette's
// background first) at the drawing resolution `drawRes`, given back afterwards; returns the
// grid drawn (a single empty cell when nothing was drawn).
TMosaicGrid PaintMosaic(QImage& target, const TOpenMeasurement& open, const TMosaicChoices& c,
                        std::uint8_t drawRes);

// The mosaic's printable picture: 700 x 700 in printer colours at the page's own resolution;
// null when the page cannot be painted.
QImage MosaicPrintPicture(const TOpenMeasurement& open, const TMosaicChoices& c);

// The key-time texts of the shown foot of a dynamic mosaic (empty otherwise).
TMosaicTimes MosaicTimesOf(const TOpenMeasurement& open, const TMosaicChoices& c);

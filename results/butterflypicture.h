#pragma once
// The picture of a butterfly (model/butterfly.h): the centre-of-pressure path of both feet in
// one square virtual plate, frame by frame; what the butterfly screen shows and its report
// prints.
#include "model/butterfly.h"
#include "model/globals.h"

#include <QImage>

// What a butterfly report prints: the butterfly, the frame shown (1-based; NbImages + 1 the
// global frame) and whether the background images are drawn. It refers to the butterfly
// without owning it.
struct TButterflyPrint {
    const TButterfly& butterfly;
    int numImage = 1;
    bool withGlob = true;
};

// The picture of butterfly frame numImage (1-based; NbImages + 1 the global frame) at `side`
// pixels square: the background images in grey when `withGlob`, the frame in `drawMode`, the
// frame text and the path. Printer colours when `print`.
QImage ButterflyPicture(const TButterfly& b, int numImage, int side, bool withGlob, TDrawModes drawMode,
                        bool print);

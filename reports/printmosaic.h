#pragma once
// The mosaic report "ppMosaic" (up to nine chosen images of a recording, or the whole mosaic,
// with the key times of a dynamic step), built from the open measurement and the mosaic's
// choices its owner keeps, and the butterfly report "ppButterfly" built from the view its screen
// hands over.
#include "model/mosaicgrid.h"
#include "reports/printcore.h"
#include "reports/printreferto.h"
#include "results/butterflypicture.h"
#include "results/mosaicpicture.h"

#include <QSize>

#include <array>
#include <functional>

class TOpenMeasurement;

struct TMosaicReportView {
    // The picture of each cell whose chosen image is not 0 (null: the cell stays hidden).
    std::array<QImage, 9> cells;
    bool thumbnails = false; // images were chosen: the grid, else the whole mosaic
    QImage mosaic;           // the mosaic painted for printing
    bool dynamic = false;    // the key times are printed
    TMosaicTimes times;
};

TReport BuildMosaic(const TMosaicReportView& view, const TReportData& data, const TReportOptions& options);

struct TButterflyReportView {
    QImage picture; // the butterfly as drawn, on white
};

TReport BuildButterfly(const TButterflyReportView& view, const TReportData& data,
                       const TReportOptions& options);

// The picture of image n of the analysis screen that shows the open measurement of `kind`, as
// that screen draws it (printer colours, its annotations and zoom), at `size` for `foot`; null
// when no such screen shows it.
using TScreenPicture = std::function<QImage(TTypeAcq kind, int n, QSize size, TFoot foot)>;

// The mosaic report's view of the open measurement and the mosaic's choices. Each chosen image
// (one past the recording taken as its last) is the analysis screen's picture of it when
// `screen` gives one, else the mosaic's own cell in printer colours, 230 pixels wide and as high
// as the measurement's pictures' aspect makes it.
TMosaicReportView MosaicReportViewOf(const TOpenMeasurement& open, const TMosaicChoices& choices,
                                     const TScreenPicture& screen = {});
// The butterfly report's view of a frame: the picture the screen shows, 700 pixels square in
// printer colours, in the run's drawing mode.
TButterflyReportView ButterflyReportViewOf(const TButterflyPrint& print);

// The mosaic report of the open measurement as its owner keeps the mosaic's choices, and the
// report of a butterfly frame, with the current rows and the options of the run.
TReport MosaicReport(const TScreenPicture& screen = {});
TReport ButterflyReport(const TButterflyPrint& print);

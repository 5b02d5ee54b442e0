#pragma once
// The mosaic report "ppMosaic" (up to nine chosen images of a recording, or the whole mosaic,
// with the key times of a dynamic step) and the butterfly report "ppButterfly", each built
// from a view the screen hands over; and their wiring to the screens' print buttons.
#include "model/mosaicgrid.h"
#include "reports/printcore.h"
#include "reports/printreferto.h"
#include "results/butterflypicture.h"

#include <array>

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

class TfmMosaiq;
class TfmAnalyse;
// The views of the screens as they stand. The mosaic's chosen images are rendered through the
// host (its active screen's own rendering, in printer colours) at 230 pixels wide, an image
// number outside the recording taken as its nearest image.
TMosaicReportView MosaicReportViewOf(TfmMosaiq& mosaic, TfmAnalyse* host);
// The butterfly report's view of a frame: the picture the screen shows, 700 pixels square in
// printer colours, in the run's drawing mode.
TButterflyReportView ButterflyReportViewOf(const TButterflyPrint& print);

// The reports of the mosaic screen and of a butterfly frame with the current rows and the
// options of the run.
TReport MosaicReport(TfmMosaiq& mosaic);
TReport ButterflyReport(const TButterflyPrint& print);

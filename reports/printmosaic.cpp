/*
 * Lays out two one-page A4 portrait reports: the mosaic of a measurement's images and the
 * butterfly picture. Each runs in two steps. A ...ViewOf function first turns the open measurement
 * and its choices, or the butterfly print data, into pictures and texts. A Build function then
 * only places these on the page, so it reads no measurement itself. MosaicReport and
 * ButterflyReport chain both steps with the current rows and options and return the report without
 * printing it.
 */
#include "reports/printmosaic.h"

#include "app/db/database.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/samplelist.h"
#include "results/openmeasurement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCell = 230;          // 60.9 mm
constexpr double kPitch = 236;         // cell and gap
// Three cells and two gaps take 2 * 236 + 230 = 702, so the grid ends 5 short of this side.
constexpr double kMosaicSide = 707;    // 187.1 mm
constexpr double kButterflySide = 635; // 168 mm

} // namespace

// The whole picture and the nine cells are both put on the page, and view.thumbnails decides which
// of them can be visible. The items and their names thus stay the same in either layout.
TReport BuildMosaic(const TMosaicReportView& view, const TReportData& data, const TReportOptions& options) {
    TReport r(QStringLiteral("ppMosaic"), QPageSize::A4, QPageLayout::Portrait, 1);
    BuildCompactFrame(r, data);
    SetLogoAndDate(r, options.logo, options.showDate);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    double y = kCompactDetailTop;
    d.Add(TextItem("ppMosaicTitle", {0, y, w, 26}, TF_Print::tr("Mosaïque"), 16, true, Qt::AlignCenter));
    y += 30;
    const double x0 = (w - kMosaicSide) / 2;
    TReportItem whole = PictureItem("ppMosaicImg", {x0, y, kMosaicSide, kMosaicSide}, view.mosaic);
    whole.visible = !view.thumbnails;
    d.Add(whole);
    for (int i = 0; i < 9; ++i) {
        // Cells fill row by row: i = 5 gives column 2, row 1, so it sits at x0 + 472, y + 236.
        const QRectF cell(x0 + (i % 3) * kPitch, y + (i / 3) * kPitch, kCell, kCell);
        const QString n = QString::number(i + 1);
        const bool shown = view.thumbnails && !view.cells[std::size_t(i)].isNull();
        TReportItem pic =
            PictureItem(QStringLiteral("ppMos") + n, cell.adjusted(2, 2, -2, -2), view.cells[std::size_t(i)]);
        pic.visible = shown;
        TReportItem frame = ShapeItem(QStringLiteral("ppMosShape") + n, cell, Qt::transparent);
        frame.visible = shown;
        d.Add(frame);
        d.Add(pic);
    }
    // Moves down by the full side in both layouts, so the times keep their place under the grid as
    // well as under the whole picture.
    y += kMosaicSide + 10;
    // The key times: T1..T4 in the left column, Ph1..Ph3 in the right one.
    const auto row = [&](const QString& name, const QString& caption, double x, double top, const QString& ms,
                         const QString& pc) {
        // For T1 this gives the value items ppMosaicT1 and ppMosaicT1PC, and the captions
        // lppMosaicT1, lppMosaicT1ms and lppMosaicT1PCu. All five are added for other kinds of
        // measurement too, but hidden.
        const QString base = QStringLiteral("ppMosaic") + name;
        d.Add(TextItem(QStringLiteral("l") + base, {x, top, 40, 18}, caption, 10, true)).visible =
            view.dynamic;
        d.Add(TextItem(base, {x + 42, top, 70, 18}, ms, 10, false, Qt::AlignRight | Qt::AlignVCenter))
            .visible = view.dynamic;
        d.Add(TextItem(QStringLiteral("l") + base + QStringLiteral("ms"), {x + 116, top, 30, 18},
                       QStringLiteral("ms")))
            .visible = view.dynamic;
        d.Add(TextItem(base + QStringLiteral("PC"), {x + 150, top, 60, 18}, pc, 10, false,
                       Qt::AlignRight | Qt::AlignVCenter))
            .visible = view.dynamic;
        d.Add(TextItem(QStringLiteral("l") + base + QStringLiteral("PCu"), {x + 214, top, 20, 18},
                       QStringLiteral("%")))
            .visible = view.dynamic;
    };
    for (std::size_t k = 0; k < 4; ++k)
        row(QStringLiteral("T%1").arg(k + 1), QStringLiteral("T%1").arg(k + 1), x0, y + double(k) * 20,
            view.times.T[k], view.times.TPC[k]);
    // The right column starts 353.5 after x0; a row is 234 wide, so the two columns can't overlap.
    for (std::size_t k = 0; k < 3; ++k)
        row(QStringLiteral("PH%1").arg(k + 1), QStringLiteral("Ph%1").arg(k + 1), x0 + kMosaicSide / 2,
            y + double(k) * 20, view.times.PH[k], view.times.PHPC[k]);
    return r;
}

TReport BuildButterfly(const TButterflyReportView& view, const TReportData& data,
                       const TReportOptions& options) {
    TReport r(QStringLiteral("ppButterfly"), QPageSize::A4, QPageLayout::Portrait, 1);
    BuildCompactFrame(r, data);
    SetLogoAndDate(r, options.logo, options.showDate);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    double y = kCompactDetailTop;
    d.Add(TextItem("ppButterflyTitle", {0, y, w, 26}, TF_Print::tr("Analyse dynamique"), 16, true,
                   Qt::AlignCenter));
    y += 40;
    d.Add(PictureItem("ppButterflyImage", {(w - kButterflySide) / 2, y, kButterflySide, kButterflySide},
                      view.picture));
    return r;
}

// The screen callback may be empty; the cells are then drawn by MosaicCell.
TMosaicReportView MosaicReportViewOf(const TOpenMeasurement& open, const TMosaicChoices& choices,
                                     const TScreenPicture& screen) {
    TMosaicReportView v;
    v.mosaic = MosaicPrintPicture(open, choices);
    v.dynamic = choices.Kind == taDynamic;
    v.times = MosaicTimesOf(open, choices);
    v.thumbnails = choices.nbImg > 0;
    const TSampleList* list = MosaicListOf(open, choices);
    const int count = list ? list->Count() : 0;
    // Cells left null here are hidden by BuildMosaic.
    if (!v.thumbnails || count == 0) return v;
    // The aspect as the analysis host keeps it, in single precision.
    const float aspect = float(PictureAspect(open));
    // An aspect that is zero, negative or not a number gives square cells.
    const double prop = aspect > 0 ? double(aspect) : 1.0;
    // Single precision can change the height by a pixel: 0.8 is held slightly above its value, so
    // 230 / 0.8 falls just under 287.5 and gives 287, where double precision would land on the
    // tie.
    const QSize size(int(kCell), std::max(int(vantri::RoundHalfEven(kCell / prop)), 1));
    for (int i = 0; i < choices.nbImg && i < 9; ++i) {
        // A choice of 0 is an empty slot: it is skipped but keeps its place, so later images don't
        // move up. Other numbers are brought into 1..count; with 10 images, 12 shows image 10.
        int n = choices.Img_Sel[std::size_t(i)];
        if (n == 0) continue;
        n = std::clamp(n, 1, count);
        QImage picture;
        if (screen) picture = screen(choices.Kind, n, size, choices.Foot);
        if (picture.isNull()) {
            // No screen of the kind draws it: the mosaic's own picture of the image.
            std::unique_ptr<PaletteSaveGuard> colours;
            // The guard lasts to the end of this block, so it covers MosaicCell but not the
            // screen's drawing of the next cell.
            if (curPalette) colours = std::make_unique<PaletteSaveGuard>(*curPalette, true);
            picture = MosaicCell(open, choices, n, size);
        }
        v.cells[std::size_t(i)] = picture;
    }
    return v;
}

// Reads globalDrawMode at the time of the call, so the mode must be set before the view is made.
TButterflyReportView ButterflyReportViewOf(const TButterflyPrint& print) {
    return {ButterflyPicture(print.butterfly, print.numImage, 700, print.withGlob, globalDrawMode, true)};
}

TReport MosaicReport(const TScreenPicture& screen) {
    return BuildMosaic(MosaicReportViewOf(OpenMeasurement(), OpenMeasurement().Choices().Mosaic, screen),
                       CurrentReportData(), CurrentReportOptions());
}

TReport ButterflyReport(const TButterflyPrint& print) {
    return BuildButterfly(ButterflyReportViewOf(print), CurrentReportData(), CurrentReportOptions());
}

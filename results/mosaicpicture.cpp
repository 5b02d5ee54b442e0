/*
 * Draws the frames of one recording as a grid of thumbnails, either on a page image or as a square
 * picture for print. The print path checks the range, puts a palette guard in place and then
 * paints the page, which lays out the grid and asks for one cell per frame number. The page and
 * each cell look the recording up again from the same choices, and show only background when its
 * frame count no longer matches. Colours and drawing resolution are shared state, so both have to
 * be set before the first cell is drawn.
 */
#include "results/mosaicpicture.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

constexpr int kPrintSide = 700;

// The drawing resolution of one drawing, given back afterwards.
class DrawResGuard {
public:
    // The old value is read in the initialiser list, before the body overwrites DrawRes; the other
    // way round, the destructor would put back the new value.
    explicit DrawResGuard(std::uint8_t res) : saved_(DrawRes) { DrawRes = res; }
    ~DrawResGuard() { DrawRes = saved_; }
    // A copy would write the saved value back a second time, when its own life ends.
    DrawResGuard(const DrawResGuard&) = delete;
    DrawResGuard& operator=(const DrawResGuard&) = delete;

private:
    std::uint8_t saved_;
};

} // namespace

const TSampleList* MosaicList(const TOpenMeasurement& open, TTypeAcq kind, TFoot foot) {
    switch (kind) {
    case taDynamic:
        if (!open.Dynamic()) return nullptr;
        // Any foot other than tfRight, tfTwice included, gives the left list.
        return foot == tfRight ? &open.Dynamic()->SampleRight : &open.Dynamic()->SampleLeft;
    case taPosturo:
        return open.Posture() ? &open.Posture()->SampleList : nullptr;
    case taMarvex:
        return open.Walkway() ? &open.Walkway()->SampleList : nullptr;
    case taRunning:
        return open.Running() ? &open.Running()->SampleList : nullptr;
    default:
        return nullptr;
    }
}

const TSampleList* MosaicListOf(const TOpenMeasurement& open, const TMosaicChoices& c) {
    const TSampleList* list = MosaicList(open, c.Kind, c.Foot);
    return list && list->Count() == c.Range.Count ? list : nullptr;
}

std::uint8_t MosaicDrawRes(const TMosaicRange& r, bool forceHigh) {
    return forceHigh || r.Racine < 5 ? 8 : 2;
}

QImage MosaicCell(const TOpenMeasurement& open, const TMosaicChoices& c, int n, QSize size) {
    QImage thumb(size, QImage::Format_RGB32);
    const TPalette& pal = CurrentPalette();
    thumb.fill(ColorToRgb(pal.Colors[clColorBack]));
    const TSampleList* list = MosaicListOf(open, c);
    // An empty list has to leave here: the clamp below needs an upper bound of at least 1.
    if (!list || list->Count() == 0 || size.width() < 1 || size.height() < 1) return thumb;
    // Frames are numbered from 1 and the list is indexed from 0, so n = 0 becomes frame 1, at
    // index 0.
    n = std::clamp(n, 1, list->Count());
    const TSample& s = (*list)[n - 1];
    QPainter p(&thumb);
    Canvas C(p);
    const SampleDrawContext sdc = SampleDrawContext::Create(&C, size, &s, 100);
    // A frame that fails to draw costs only its image: the path, the number and the frame line are
    // still drawn over the background.
    try {
        s.Draw(sdc, DrawModeNormal, false);
    } catch (const DrawError&) {
    }
    const TColor gait = pal.Colors[clGaitLine];
    QString text = QString::number(n);
    switch (c.Kind) {
    case taDynamic: {
        const TResDyn* res =
            open.Dynamic() ? (c.Foot == tfRight ? open.Dynamic()->ResRight : open.Dynamic()->ResLeft).get()
                           : nullptr;
        if (res) res->DrawLine(sdc, n, true, gait, tcCdp);
        // There is no break, so when two key times share a frame the later one names it: with 12
        // in the first two entries, frame 12 is labelled by the second. An unset time (-1) never
        // matches, since n is at least 1 here.
        for (int k = 0; k < 4; ++k)
            if (c.tabTime[std::size_t(k)] == n)
                text = QString::number(n) + QStringLiteral(" - ") +
                       (MsgTimeDyn[std::size_t(k)].isEmpty() ? QStringLiteral("T%1").arg(k + 1)
                                                             : MsgTimeDyn[std::size_t(k)]);
        break;
    }
    case taPosturo:
        if (open.Posture()) open.Posture()->Res.DrawCG(sdc, n, gait);
        break;
    case taMarvex:
        if (open.Walkway() && open.Walkway()->Res) open.Walkway()->Res->DrawLine(sdc, n, true, gait, tcCdp);
        break;
    case taRunning:
        if (open.Running() && open.Running()->Res)
            open.Running()->Res->DrawLine(sdc, n, true, gait, open.Running()->Res->CdPTotal);
        break;
    default:
        break;
    }
    s.DrawTiming(sdc, text, QString());
    C.Pen = CanvasPen{ColorToRgb(pal.Colors[clColorLine]), 1, PenStyle::Solid};
    // The outline goes on last, so its brush is cleared to keep the rectangle from covering the
    // thumbnail.
    C.Brush.Style = BrushStyle::Clear;
    C.Rectangle(0, 0, size.width(), size.height());
    return thumb;
}

TMosaicGrid PaintMosaic(QImage& target, const TOpenMeasurement& open, const TMosaicChoices& c,
                        std::uint8_t drawRes) {
    const TPalette& pal = CurrentPalette();
    target.fill(ColorToRgb(pal.Colors[clColorBack]));
    TMosaicGrid grid;
    const TSampleList* list = MosaicListOf(open, c);
    if (!list || list->Count() == 0) return grid;
    // Held until the function returns, so that every cell below is drawn at this resolution.
    const DrawResGuard res(drawRes);
    const TSample& first = (*list)[0];
    // The first image sets the shape of all cells: 48 columns by 64 rows give 0.75. Without rows
    // the ratio falls back to 1 instead of dividing by zero.
    const double ratio = first.NbrCptY ? double(first.NbrCptX) / first.NbrCptY : 1.0;
    grid = MosaicGridOf(ratio, c.Range.Start, c.Range.End, target.size());
    if (grid.Cell.width() < 2 || grid.Cell.height() < 2) return grid;
    QPainter p(&target);
    // Both ends are included: a range from 5 to 7 paints three thumbnails.
    for (int n = c.Range.Start; n <= c.Range.End; ++n) {
        const int idx = n - c.Range.Start;
        const QImage thumb = MosaicCell(open, c, n, grid.Cell);
        // Cells fill row by row. With Start 5, 3 columns and cells of 100 x 80, frame 9 has idx 4,
        // so column 1 and row 1, drawn at (100, 80).
        p.drawImage(QPoint(idx % grid.Cols * grid.Cell.width(), idx / grid.Cols * grid.Cell.height()), thumb);
    }
    return grid;
}

QImage MosaicPrintPicture(const TOpenMeasurement& open, const TMosaicChoices& c) {
    if (MosaicRangeInvalid(c.Range) || !MosaicListOf(open, c)) return {};
    // Declared outside the test so that the guard lives until the picture is painted; inside it,
    // the colours would be given back too early.
    std::unique_ptr<PaletteSaveGuard> colours;
    if (curPalette) colours = std::make_unique<PaletteSaveGuard>(*curPalette, true);
    QImage picture(kPrintSide, kPrintSide, QImage::Format_RGB32);
    PaintMosaic(picture, open, c, MosaicDrawRes(c.Range, false));
    return picture;
}

TMosaicTimes MosaicTimesOf(const TOpenMeasurement& open, const TMosaicChoices& c) {
    if (c.Kind != taDynamic || !open.Dynamic()) return {};
    const TSampleList* list = MosaicListOf(open, c);
    if (!list || list->Count() == 0) return {};
    // Times and shares of the contact: the recording holds empty images before the heel
    // strike (and, in older rows, after the toe-off).
    const TSampleList::TContact contact = list->Contact();
    // A negative first means no contact was found; the times are then worked out over the whole
    // recording.
    if (contact.first < 0) return MosaicTimes(c.tabTime, open.Dynamic()->Freq, list->Count());
    // The + 1 turns an index counted from 0 into a frame number counted from 1, as in tabTime: a
    // first of 3 is frame 4.
    return MosaicTimes(c.tabTime, open.Dynamic()->Freq, contact.Frames(), contact.first + 1);
}

/*
 * Renders one frame of a butterfly into a square off-screen image, painting from back to front:
 * background, grey global images, the frame, its counter text, then the centre-of-pressure path.
 * The colours come from the global palette; without one, or with an empty butterfly, the filled
 * background is returned alone.
 */
#include "results/butterflypicture.h"

#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/sampledraw.h"

#include <QPainter>

#include <algorithm>
#include <memory>

QImage ButterflyPicture(const TButterfly& b, int numImage, int side, bool withGlob, TDrawModes drawMode,
                        bool print) {
    if (side < 1) return {};
    // Declared outside the if so that the guard lives until the picture is finished; inside it,
    // the guard would end before the first colour is read.
    std::unique_ptr<PaletteSaveGuard> colours;
    if (print && curPalette) colours = std::make_unique<PaletteSaveGuard>(*curPalette, true);
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(curPalette ? ColorToRgb(curPalette->Colors[clColorBack])
                        : (print ? qRgb(255, 255, 255) : qRgb(0, 0, 0)));
    if (b.Empty() || !curPalette) return img;
    // Out-of-range numbers are clamped: with 21 frames, 0 gives index 0 and 30 gives index 20.
    const int idx = std::clamp(numImage, 1, b.Frames.Count()) - 1;
    const TSample& frame = b.Frames[idx];
    QPainter p(&img);
    Canvas C(p);
    const SampleDrawContext sdc = SampleDrawContext::Create(&C, img.size(), &frame, 100);
    const bool glob = withGlob && b.Glob.Count() > 0;
    if (glob) {
        const auto [first, second] = ButterflyBackground(b, idx);
        try {
            if (first > 0 && first <= b.Glob.Count()) b.Glob[first - 1].Draw(sdc, DrawModeGray, false);
            if (second > 0 && second <= b.Glob.Count()) b.Glob[second - 1].Draw(sdc, DrawModeGray, true);
        } catch (const DrawError&) {
        }
    }
    try {
        frame.Draw(sdc, drawMode, glob);
    } catch (const DrawError&) {
        // An accumulated mode has no frame picture: the frame is drawn plainly.
        frame.Draw(sdc, DrawModeNormal, glob);
    }
    const QString text = numImage > b.NbImages ? QStringLiteral("G/%1").arg(b.NbImages)
                                               : QStringLiteral("%1/%2").arg(numImage).arg(b.NbImages);
    frame.DrawTiming(sdc, text, QString());
    // Takes the first NbImages centres, or fewer when CdP is shorter.
    std::vector<TPointF> path(b.CdP.begin(),
                              b.CdP.begin() + std::min<std::ptrdiff_t>(b.NbImages, b.CdP.size()));
    DrawLineButterfly(sdc, path, idx, b.From == bsDynamic, ColorToRgb(curPalette->Colors[clGaitLine]));
    return img;
}

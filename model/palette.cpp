/*
 * Fills the colour tables of pressure pictures and keeps track of the current palette. A
 * PaletteOwner fills its palette with InitColors and then puts it in curPalette, where
 * CurrentPalette finds it. DrawPalette and ClassColors choose the table that belongs to a draw
 * mode. For printing, a PaletteSaveGuard copies the six colours of kPrintedIndices, can switch
 * them to printer colours and writes them back at its end. curPalette and the list of live
 * palettes are shared state without a lock.
 */
#include "model/palette.h"

#include "model/canvas.h"
#include "model/rounding.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <stdexcept>
#include <vector>

TPalette* curPalette = nullptr;

std::array<QColor, 3> IsoLevelColours() {
    TPalette defaults;
    const TPalette* p = curPalette;
    // The fallback is a local palette, so curPalette stays null and only the three returned
    // colours outlive the call.
    if (!p) {
        defaults.InitColors();
        p = &defaults;
    }
    return {ColorToQColor(p->Colors[clColorISO1]), ColorToQColor(p->Colors[clColorISO2]),
            ColorToQColor(p->Colors[clColorISO3])};
}

namespace {

struct Segment {
    TColor start, end;
};

// Twenty segments of five steps each make the 100-step pressure scale.
constexpr std::array<Segment, 20> kScale{{
    {RGBToColor(0, 0, 85), RGBToColor(0, 0, 255)},
    {RGBToColor(0, 0, 255), RGBToColor(0, 96, 255)},
    {RGBToColor(0, 96, 255), RGBToColor(0, 144, 204)},
    {RGBToColor(0, 144, 204), RGBToColor(96, 96, 255)},
    {RGBToColor(96, 96, 255), RGBToColor(170, 170, 255)},
    {RGBToColor(170, 170, 255), RGBToColor(85, 197, 170)},
    {RGBToColor(85, 197, 170), RGBToColor(0, 192, 16)},
    {RGBToColor(0, 192, 16), RGBToColor(0, 208, 32)},
    {RGBToColor(0, 208, 32), RGBToColor(85, 231, 85)},
    {RGBToColor(85, 231, 85), RGBToColor(0, 255, 0)},
    {RGBToColor(0, 255, 0), RGBToColor(170, 255, 170)},
    {RGBToColor(170, 255, 170), RGBToColor(212, 255, 85)},
    {RGBToColor(212, 255, 85), RGBToColor(255, 255, 0)},
    {RGBToColor(255, 255, 0), RGBToColor(255, 255, 0)},
    {RGBToColor(255, 255, 0), RGBToColor(255, 212, 0)},
    {RGBToColor(255, 212, 0), RGBToColor(255, 170, 0)},
    {RGBToColor(255, 170, 0), RGBToColor(255, 144, 0)},
    {RGBToColor(255, 144, 0), RGBToColor(255, 101, 0)},
    {RGBToColor(255, 101, 0), RGBToColor(221, 48, 0)},
    {RGBToColor(221, 32, 0), RGBToColor(255, 0, 0)},
}};

struct Named {
    int index;
    TColor color;
};

// The indices are 0 and 101 to 118, clear of the scale at 1 to 100; InitColors sets 119 on its
// own.
constexpr std::array<Named, 19> kNamed{{
    {clColorBack, RGBToColor(0, 0, 0)},
    {clColorText, RGBToColor(255, 255, 255)},
    {clColorLine, RGBToColor(255, 255, 255)},
    {clColorBord, RGBToColor(255, 255, 255)},
    {clColorISO1, RGBToColor(255, 0, 0)},
    {clColorISO2, RGBToColor(0, 128, 0)},
    {clColorISO3, RGBToColor(0, 0, 255)},
    {clColorG1, RGBToColor(255, 255, 0)},
    {clColorG2, RGBToColor(255, 128, 0)},
    {clColorG3, RGBToColor(163, 211, 26)},
    {clColorG4, RGBToColor(89, 81, 253)},
    {clGaitLine, RGBToColor(255, 255, 255)},
    {clMaxLine, RGBToColor(128, 0, 128)},
    {clShadow, RGBToColor(128, 0, 128)},
    {clSensorBorder, RGBToColor(0, 0, 0)},
    {clMainBack, RGBToColor(255, 255, 255)},
    {clVirtualPos, RGBToColor(128, 128, 128)},
    {clOutil, RGBToColor(255, 0, 0)},
    {118, RGBToColor(0, 0, 0)},
}};

constexpr TColor kYellow = RGBToColor(255, 255, 0);

// Maps a raw byte to a scale step in bands: 0 .. 5 and 86 .. 95 get a step for each value, the
// other bands one for every 2, 3 or 4 values. Each band must start one step after the previous one
// ends, or steps would be skipped: 85 gives 45 and 86 gives 46. The top value 255 gives 39 / 4 +
// 91 = 100, the last step.
constexpr std::array<std::uint8_t, 256> makeColorIndex() {
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int i;
        if (v <= 5)
            i = v;
        else if (v <= 85)
            i = (v - 6) / 2 + 6;
        else if (v <= 95)
            i = v - 40;
        else if (v <= 110)
            i = (v - 96) / 3 + 56;
        else if (v <= 130)
            i = (v - 111) / 4 + 61;
        else if (v <= 145)
            i = (v - 131) / 3 + 66;
        else if (v <= 165)
            i = (v - 146) / 4 + 71;
        else if (v <= 180)
            i = (v - 166) / 3 + 76;
        else if (v <= 200)
            i = (v - 181) / 4 + 81;
        else if (v <= 215)
            i = (v - 201) / 3 + 86;
        else
            i = (v - 216) / 4 + 91;
        t[std::size_t(v)] = std::uint8_t(i);
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> kColorIndex = makeColorIndex();

} // namespace

std::uint8_t TPalette::GetColorIndex(std::uint8_t valeur) {
    return kColorIndex[valeur];
}

TColor TPalette::DegradeCouleur(TColor CouleurDebut, TColor CouleurFin, double Pourcentage) {
    auto channel = [&](int c1, int c2) {
        const std::int64_t v = c1 + vantri::RoundHalfEven(double(c2 - c1) * Pourcentage / 100.0);
        // A percentage outside 0 .. 100 can push a channel out of 0 .. 255; it then wraps and is
        // not limited: -5 becomes 251 and 260 becomes 4.
        return int(((v % 256) + 256) % 256);
    };
    return RGBToColor(channel(ColorRed(CouleurDebut), ColorRed(CouleurFin)),
                      channel(ColorGreen(CouleurDebut), ColorGreen(CouleurFin)),
                      channel(ColorBlue(CouleurDebut), ColorBlue(CouleurFin)));
}

void TPalette::InitColors() {
    // Segment s fills indices 5s + 1 to 5s + 5 at 20 to 100 %, so it stores its end colour but not
    // its start: segment 0 fills 1 .. 5 and segment 19 fills 96 .. 100.
    for (std::size_t s = 0; s < kScale.size(); ++s)
        for (int k = 1; k <= 5; ++k)
            Colors[s * 5 + std::size_t(k)] = DegradeCouleur(kScale[s].start, kScale[s].end, 20.0 * k);

    const TColor redLight = RGBToColor(255, 175, 175), redMid = RGBToColor(255, 50, 50);
    const TColor red = RGBToColor(255, 0, 0), redDark = RGBToColor(115, 25, 25);
    // Stops at 80 %, so redMid itself is not stored; pure red follows at index 5, and the last
    // four classes go 80 % of the way to redDark.
    for (int k = 0; k < 5; ++k)
        ColorsRed[std::size_t(k)] = DegradeCouleur(redLight, redMid, 20.0 * k);
    ColorsRed[5] = red;
    for (int k = 1; k <= 4; ++k)
        ColorsRed[std::size_t(5 + k)] = DegradeCouleur(red, redDark, 20.0 * k);

    const TColor blueLight = RGBToColor(160, 160, 255), blueMid = RGBToColor(50, 50, 255);
    const TColor blue = RGBToColor(0, 0, 255), blueDark = RGBToColor(0, 0, 45);
    // Unlike the red scale, this one reaches its middle colour, at index 5, which leaves three
    // classes darker than pure blue.
    for (int k = 0; k < 6; ++k)
        ColorsBlue[std::size_t(k)] = DegradeCouleur(blueLight, blueMid, 20.0 * k);
    ColorsBlue[6] = blue;
    for (int k = 1; k <= 3; ++k)
        ColorsBlue[std::size_t(6 + k)] = DegradeCouleur(blue, blueDark, 20.0 * k);

    ColorPhases = {RGBToColor(22, 169, 245), RGBToColor(255, 83, 98), RGBToColor(163, 211, 26)};
    ColorFoot = {RGBToColor(255, 0, 0), RGBToColor(56, 198, 250)};

    for (const Named& n : kNamed)
        Colors[std::size_t(n.index)] = n.color;
    Colors[NB_PALETTE_COLORS] = RGBToColor(0, 0, 0);
}

void TPalette::SetGrayScale(bool downScale) {
    for (int i = 1; i <= NBColors; ++i) {
        // Indices 1 .. 9 give 50, 10 .. 19 give 60 and 100 gives 150; with downScale that 150 goes
        // to index 1.
        const int g = (i / 10) * 10 + 50;
        ColorsGray[std::size_t(downScale ? NBColors + 1 - i : i)] = RGBToColor(g, g, g);
    }
}

void TPalette::SetPrinterColors() {
    Colors[clColorBack] = clWhiteColor;
    Colors[clColorText] = clBlackColor;
    Colors[clColorLine] = clBlackColor;
    Colors[clColorBord] = clBlackColor;
    // A white line would vanish on the white background; other colours are kept.
    if (Colors[clGaitLine] == clWhiteColor) Colors[clGaitLine] = clBlackColor;
    if (Colors[clMaxLine] == clWhiteColor) Colors[clMaxLine] = clBlackColor;
}

void TPalette::SavePalette() {
    for (int i : kPrintedIndices)
        savColors[std::size_t(i)] = Colors[std::size_t(i)];
    saved = true;
}

// Needs a SavePalette before it: savColors starts zeroed and `saved` is not checked here.
void TPalette::RestorePalette() {
    for (int i : kPrintedIndices)
        Colors[std::size_t(i)] = savColors[std::size_t(i)];
    saved = false;
}

std::array<TColor, NB_ExtColor> TPalette::ClassColors(TDrawModes DrawMode) const {
    std::array<TColor, NB_ExtColor> c = DrawMode == DrawModeTime ? ColorsBlue : ColorsRed;
    if (DrawMode == DrawModeRisk)
        for (int k = PercentFocus; k < NB_ExtColor; ++k)
            c[std::size_t(k)] = kYellow;
    return c;
}

void TPalette::DrawPalette(Canvas& C, const TRect& Rect, TDrawModes DrawMode) const {
    std::vector<TColor> classes;
    if (DrawMode == DrawModeLoad || DrawMode == DrawModeRisk || DrawMode == DrawModeTime) {
        const auto c = ClassColors(DrawMode);
        classes.assign(c.begin(), c.end());
    } else {
        // Skips Colors[0], which is the background and not a step of the scale.
        classes.assign(Colors.begin() + 1, Colors.begin() + 1 + NBColors);
    }
    const int n = int(classes.size());
    const std::int16_t W = std::int16_t(Rect.Right - Rect.Left);
    const std::int16_t H = std::int16_t(Rect.Bottom - Rect.Top);
    Canvas::StateGuard keep(C);
    C.Pen.Style = PenStyle::Solid;
    C.Pen.Width = 1;
    C.Brush.Style = BrushStyle::Solid;
    for (int r = 0; r < n; ++r) {
        const QRgb color = ColorToRgb(classes[std::size_t(n - 1 - r)]);
        C.Pen.Color = color;
        C.Brush.Color = color;
        if (W > H) {
            // T stays fractional and each edge is rounded by itself, so errors do not add up: with
            // W 255 and 100 classes T is 2.55, and the bars run from 0 to 3, 3 to 5 and 5 to 8.
            const double T = double(W) / n;
            C.Rectangle(Rect.Left + int(vantri::RoundHalfEven(r * T)), Rect.Top,
                        int(vantri::RoundHalfEven(T + r * T + Rect.Left)), Rect.Top + H);
        } else {
            const double T = double(H) / n;
            C.Rectangle(Rect.Left, Rect.Top + int(vantri::RoundHalfEven(r * T)), Rect.Left + W,
                        int(vantri::RoundHalfEven(T + r * T + Rect.Top)));
        }
    }
}

// The order matters: wasSaved is read before the body sets `saved`, and the copy is taken before
// SetPrinterColors overwrites the colours.
PaletteSaveGuard::PaletteSaveGuard(TPalette& palette, bool printerColors)
    : pal(palette), wasSaved(palette.saved) {
    for (std::size_t k = 0; k < copy.size(); ++k)
        copy[k] = pal.Colors[std::size_t(TPalette::kPrintedIndices[k])];
    pal.saved = true;
    if (printerColors) pal.SetPrinterColors();
}

// Guards on one palette must end in reverse order of creation, as nested scopes do: an inner guard
// ending after the outer one would write back the printer colours it had found.
PaletteSaveGuard::~PaletteSaveGuard() {
    for (std::size_t k = 0; k < copy.size(); ++k)
        pal.Colors[std::size_t(TPalette::kPrintedIndices[k])] = copy[k];
    pal.saved = wasSaved;
}

namespace {
// The palettes of the owners alive, the latest last.
std::vector<TPalette*>& LivePalettes() {
    // Made on first use, inside the first owner's constructor, so it is ready for an owner of
    // static lifetime and is destroyed after it.
    static std::vector<TPalette*> live;
    return live;
}
} // namespace

PaletteOwner::PaletteOwner() : owned(std::make_unique<TPalette>()) {
    owned->InitColors();
    LivePalettes().push_back(owned.get());
    curPalette = owned.get();
}

PaletteOwner::~PaletteOwner() {
    std::vector<TPalette*>& live = LivePalettes();
    // The body runs before `owned` is freed, so curPalette leaves this palette in time. With A
    // made before B, ending A leaves curPalette on B, and ending B next makes it null.
    live.erase(std::remove(live.begin(), live.end(), owned.get()), live.end());
    curPalette = live.empty() ? nullptr : live.back();
}

const TPalette& CurrentPalette() {
    if (!curPalette)
        throw std::runtime_error(TModelTx::tr("La palette de couleurs n'a pas été faite").toStdString());
    return *curPalette;
}

#pragma once
// TPalette: the colours of every pressure picture, legend and overlay, and the one palette of
// the run, curPalette.
//
// Colors[0] is the background, Colors[1..100] the pressure scale (dark blue to red) and
// Colors[101..119] the named colours below. The grey scale serves the grey draw mode, the red
// and blue ten-class scales the load/risk and contact-time maps.
//
// Printing and picture export switch the palette to printer colours for the time of one
// drawing. Do it with a PaletteSaveGuard: it keeps its own copy of the six colours printing
// changes, so guards may nest and every one of them gives back exactly what it found.
// SavePalette/RestorePalette keep a single copy (a second save overwrites the first).
#include "model/color.h"
#include "model/geometry.h"
#include "model/globals.h"

#include <array>
#include <cstdint>
#include <memory>

class Canvas;

// Named indices of TPalette::Colors.
constexpr int clColorBack = 0;
constexpr int clColorText = 101;
constexpr int clColorLine = 102;
constexpr int clColorBord = 103;
constexpr int clColorISO1 = 104;
constexpr int clColorISO2 = 105;
constexpr int clColorISO3 = 106;
constexpr int clColorG1 = 107;
constexpr int clColorG2 = 108;
constexpr int clColorG3 = 109;
constexpr int clColorG4 = 110;
constexpr int clGaitLine = 111;
constexpr int clMaxLine = 112;
constexpr int clShadow = 113;
constexpr int clSensorBorder = 114;
constexpr int clMainBack = 115;
constexpr int clVirtualPos = 116;
constexpr int clOutil = 117;

constexpr int NBColors = 100;          // steps of the pressure scale
constexpr int NBGraphMax = 4;          // curve colours
constexpr int NB_ExtColor = 10;        // classes of the red and blue scales
constexpr int NB_PALETTE_COLORS = 119; // highest index of Colors

class TPalette {
public:
    bool saved = false;
    std::array<TColor, NB_PALETTE_COLORS + 1> savColors{};
    std::array<TColor, NB_PALETTE_COLORS + 1> Colors{};
    std::array<TColor, NBColors + 1> ColorsGray{}; // indices 1..100; black until SetGrayScale
    std::array<TColor, NB_ExtColor> ColorsRed{};
    std::array<TColor, NB_ExtColor> ColorsBlue{};
    std::array<TColor, 3> ColorPhases{};
    std::array<TColor, 2> ColorFoot{};

    // Fills every table with the default colours.
    void InitColors();
    // Grey levels 50..150 by tens of indices; downScale puts the lightest grey at index 1.
    void SetGrayScale(bool downScale);
    // White background; black texts, axes and contour; gait and maxima lines black when white.
    void SetPrinterColors();
    void SavePalette();
    void RestorePalette();

    // Legend bar of a draw mode in the pixel rectangle Rect (right and bottom edges excluded),
    // highest class at the left (horizontal bar, wider than high) or at the top.
    void DrawPalette(Canvas& C, const TRect& Rect, TDrawModes DrawMode) const;

    // The ten class colours of an accumulated map: blue for contact times, red otherwise,
    // with the classes from PercentFocus upwards yellow in the risk map.
    std::array<TColor, NB_ExtColor> ClassColors(TDrawModes DrawMode) const;

    // Scale index 0..100 of a raw cell value.
    static std::uint8_t GetColorIndex(std::uint8_t valeur);
    // Colour at Pourcentage % of the way from CouleurDebut to CouleurFin.
    static TColor DegradeCouleur(TColor CouleurDebut, TColor CouleurFin, double Pourcentage);

    // Indices of the six colours that printing changes.
    static constexpr std::array<int, 6> kPrintedIndices{clColorBack, clColorText, clColorLine,
                                                        clColorBord, clGaitLine,  clMaxLine};
};

// Keeps the six colours that printing changes and gives them back when it goes out of scope;
// with printerColors it also switches the palette to printer colours. `saved` is true while
// a guard is alive and back to its previous value afterwards.
class PaletteSaveGuard {
public:
    explicit PaletteSaveGuard(TPalette& palette, bool printerColors = false);
    ~PaletteSaveGuard();
    PaletteSaveGuard(const PaletteSaveGuard&) = delete;
    PaletteSaveGuard& operator=(const PaletteSaveGuard&) = delete;

private:
    TPalette& pal;
    std::array<TColor, 6> copy{};
    bool wasSaved;
};

// The iso-level colours (Colors[clColorISO1..3]) of the run's palette, the default ones without
// a palette: the colours the iso draw mode paints, which the prints' iso legend shows.
std::array<QColor, 3> IsoLevelColours();

// The palette of the run; null until made. Start-up owns it through a PaletteOwner.
extern TPalette* curPalette;

// Makes and fills the palette and points curPalette at it. When it is destroyed, curPalette
// points at the palette of the latest owner still alive, or is null: owners may end in any
// order without leaving curPalette on a freed palette.
class PaletteOwner {
public:
    PaletteOwner();
    ~PaletteOwner();
    PaletteOwner(const PaletteOwner&) = delete;
    PaletteOwner& operator=(const PaletteOwner&) = delete;
    TPalette& palette() { return *owned; }

private:
    std::unique_ptr<TPalette> owned;
};

// curPalette, or a std::runtime_error when no palette has been made.
const TPalette& CurrentPalette();

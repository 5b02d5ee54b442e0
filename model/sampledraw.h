#pragma once
// Pressure-image drawing: the cell routines behind the drawing modes of TSample::Draw and
// TSample::DrawDynamicView, and the iso-level settings they read.
//
// Normal and grey maps paint one dot per cell (after the sub-cell smoothing chosen by
// DrawRes) sized and coloured by pressure; the percentage map writes each cell's share of
// the image maximum; the iso map reduces cells to three levels and an outline; the
// accumulated maps (contact time, load, risk) paint ten classes of a value against a
// maximum. Every drawing makes its own tools and gives the canvas back as it found it.
#include "model/datasettings.h"
#include "model/globals.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

class TSample;

// Raised by TSample::Draw for an image without cells or a mode it does not draw.
class DrawError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The iso levels are datasettings::IsoPC1, IsoPC2, IsoPC3 ([IsoPression] PC1, PC2, PC3): percent
// of the image maximum, IsoPC1 the highest (defaults 75, 50, 0); the iso-level window keeps
// them in order.

// Every cell under Filter becomes 0.
void MemFilter(std::uint8_t* Buffer, int Size, std::uint8_t Filter);
// Bilinear doubling of a SizeX x SizeY buffer into DblBuf, which holds 2*SizeX x 2*SizeY
// cells set to 0 by the caller; the last column and the last row stay 0, and a result not
// above CurFilter becomes 0. Reads past the end of Buf count as 0.
void DoubleImage(const std::uint8_t* Buf, std::uint8_t* DblBuf, std::uint16_t SizeX, std::uint16_t SizeY);
// Iso level of every cell: 104 from PCIso1 % of the highest cell, 105 from PCIso2 %, 106 from
// PCIso3 %, else 0 (levels under CurFilter are raised to it).
void AffectPressions(const std::uint8_t* Srce, std::uint8_t* Dest, int DimData);
// Marks with 103 in Dest the first cell strictly above CurFilter in Src from each end of every
// row and every column of the rectangle (rows Ldeb..LFin, columns CDeb..CFin, from 1).
void RecupContour(const std::uint8_t* Src, std::uint8_t* Dest, std::uint16_t Ldeb, std::uint16_t CDeb,
                  std::uint16_t LFin, std::uint16_t CFin, std::uint16_t SizeX);

// Text of a cell in the percentage map: its share of ValMax in percent, "%" at 100, "?" when
// ValMax is 0.
class QString;
QString PercentText(std::uint8_t value, std::uint8_t ValMax);

// The cells a drawing paints: the image's own, or its smoothed matrix when DrawRes asks for it.
struct PaintedCells {
    std::vector<std::uint8_t> cells;
    int nx = 0, ny = 0;
};
PaintedCells SmoothedCells(const TSample& s);

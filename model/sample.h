#pragma once
// TSample: one pressure image of a platform, and the plain routines on raw cell buffers.
//
// Cells hold raw 8-bit values, row by row: cell (x, y) is at index x + y * NbrCptX. The
// noise threshold CurFilter is compared two ways: AtOrAboveFilter (surface counts, drawing,
// debug dump) and AboveFilter (row and column tests, bounding rectangle, moves, zone
// summaries). Keep each caller on the comparison it is documented with.
//
// Image stream (little-endian, no padding):
//   full form:    u8 version (1), u16 NbrCptX, u16 NbrCptY, u16 round(DimCptX*10),
//                 u16 round(DimCptY*10), then NbrCptX*NbrCptY cells
//   partial form: the cells alone (only meaningful after a full image of the same size)
#include "model/cellbuffer.h"
#include "model/geometry.h"
#include "model/globals.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class PayloadReader;
class QString;
class SampleDrawContext;

enum TDir { tdLeft = 0, tdUp = 1, tdRight = 2, tdDown = 3 };

// Raised when a stream or file does not hold what it declares.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline bool AtOrAboveFilter(std::uint8_t v) {
    return v >= CurFilter;
}
inline bool AboveFilter(std::uint8_t v) {
    return v > CurFilter;
}

// Largest row or column count of an image (the turning routines take 8-bit sizes).
constexpr int kMaxCells = 255;
constexpr int kSampleHeaderSize = 9;

class TSample {
public:
    CellBuffer Buffer; // a vector of its own, or a slice of a loaded recording's block
    std::uint16_t NbrCptX = 0;
    std::uint16_t NbrCptY = 0;
    float DimCptX = 0;
    float DimCptY = 0;

    void SetBuffer(std::uint16_t TailleX, std::uint16_t TailleY, float DimX, float DimY);

    std::uint8_t GetVal(std::int16_t X, std::int16_t Y) const;
    std::uint8_t getMax() const;
    int getSurface() const;
    bool IsEmpty() const;
    bool CheckRow(TFoot Foot, std::uint16_t row) const;
    // The same against `filter` instead of CurFilter.
    bool CheckRow(TFoot Foot, std::uint16_t row, std::uint8_t filter) const;
    bool CheckCol(std::uint16_t col, std::uint16_t startrow, int endrow) const;
    TRect GetRectUtile(TFoot Foot) const;
    TRect FootRect(TFoot Foot) const;
    TPointF CalculeCdp(TFoot Foot) const;
    TPointF CalculeCdp(const TRect& Zone) const;
    TPointF CalculeMax(const TRect& Zone) const;
    std::unique_ptr<TSample> GetZone(const TRect& Zone) const;

    int Move(TDir Dir, int Nbr, bool CheckEmpty = false);
    void Center(bool Horizontal, bool Vertical);
    void Crop(int debX, int nbX);
    void Rotate(bool Right);
    // Reverses the columns of every row: the image seen in a mirror (a left foot for a right).
    void Mirror();
    std::unique_ptr<TSample> Prepare(bool Dir) const;

    void WriteToStream(QIODevice& S, bool Partial) const;
    // Reads a full image. Throws StreamError when the stream is shorter than its header or
    // than the cells it declares, or declares more than 255 rows or columns; the image is
    // then left as it was.
    std::uint8_t ReadFromStream(QIODevice& S);
    // The same from a payload block; the cells are a slice of the block.
    std::uint8_t ReadFromPayload(PayloadReader& R);
    // Reads the cells of an image sized like RefSample; what the stream does not supply
    // keeps its previous value.
    void ReadFromStreamPartial(QIODevice& S, std::uint8_t FileVersion, const TSample& RefSample);
    void ExportMatrix(QIODevice& F, std::uint8_t exFormat) const;
    void display() const;

    // Drawing into the context's canvas (model/sampledraw.cpp, model/overlays.cpp).
    // Draw throws DrawError for an image without cells or a mode it does not draw.
    void Draw(const SampleDrawContext& sdc, TDrawModes DrawMode, bool modeTransparent) const;
    void DrawDynamicView(const SampleDrawContext& sdc, TDrawModes DrawMode, int leMax) const;
    void DrawTiming(const SampleDrawContext& sdc, const QString& textNumImg, const QString& textTime) const;
    void DrawAxes(const SampleDrawContext& sdc, bool AxeVertOn, bool AxeHoriOn, bool DiagPosOn,
                  bool HoriPosOn, bool colorHoriPos) const;
    void DrawRepart(const SampleDrawContext& sdc) const;
    void DrawMax(const SampleDrawContext& sdc) const;

    // Stream bytes of a full image of X x Y cells.
    static qint64 StreamSize(int X, int Y) { return kSampleHeaderSize + qint64(X) * Y; }

    // Geometry and cells of an image read from a stream (no check).
    void setFromHeader(std::uint16_t x, std::uint16_t y, float dimX, float dimY, CellBuffer cells);

private:
    int firstCol(TFoot Foot) const;
    int lastCol(TFoot Foot) const;
    void shiftCells(TDir Dir, int n);
};

// Highest value and the index of its first occurrence; (0, 0) when every cell is 0.
void MemMax(const std::uint8_t* buffer, int Size, std::uint8_t& ValMax, int& Index);
// Scans Size-1 down to 1 counting cells strictly above minvalue; true once NbValue are found.
bool MemCheckValue(const std::uint8_t* Srce, int Size, std::uint8_t minvalue, std::uint8_t NbValue);
// Dest[m] := (sum over n of Srce[m + n*Size]) div NbImg.
void MemAverage(const std::uint8_t* Srce, std::uint8_t* Dest, int Size, std::uint16_t NbImg);
// Scales nbImg images so that the highest cell becomes Level; returns the factor (1 when all 0).
float Calibrate(std::uint8_t* Buffer, int dimImg, int nbImg, std::uint8_t Level);
void MemRotateRight(const std::uint8_t* Srce, std::uint8_t* Dest, std::uint8_t SizeX, std::uint8_t SizeY);
void MemRotateLeft(const std::uint8_t* Srce, std::uint8_t* Dest, std::uint8_t SizeX, std::uint8_t SizeY);

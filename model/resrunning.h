#pragma once
// TResRunning: results of a running (or walking) trial recorded by a plate under a treadmill
// belt: the centre of pressure and the highest cell of every frame and, on demand, a virtual
// walkway laid out from the frames at the belt's displacement per frame, with its own walkway
// gait results (TResTrack).
//
// The virtual walkway: frame k of the trial becomes a frame of W = Round(X + (n - 1) * interImg
// / DimCptX) columns, its cells shifted by interImg * k / DimCptX columns. Laid out in full, n
// such frames take n * W * Y bytes, which grows with the square of the trial length (30 s at
// 200 Hz on a 128-column plate at walking speed: about 1.7 GB). TVirtualWalkway keeps of each
// frame only the rectangle that holds its non-zero cells and answers every question the
// walkway results ask as the full frame would; Frame(k) rebuilds a full frame when a screen
// needs one.
//
// Ownership: the treadmill recording is referenced; the virtual walkway, its maximum image and
// its walkway results belong to the TResRunning. Coordinates are sensor cells; the belt runs
// along the image's x axis.
#include "model/restrack.h"
#include "model/samplelist.h"
#include "model/trackframes.h"

#include <QColor>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class SampleDrawContext;

// Raised when a belt displacement gives a virtual walkway without columns or wider than an
// image can be.
class VirtualWalkwayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TVirtualWalkway final : public TTrackFrames {
public:
    // The widest walkway: its images are images of at most 65535 columns.
    static constexpr int kMaxColumns = 0xFFFF;
    // Lays out the frames of S at interImg millimetres of belt per frame: cell (x, y) of frame
    // k, for x = 2 .. X - 3 and only when the cell two columns to its left or to its right is
    // non-zero, goes to column Round(x + interImg * k / DimCptX). Throws ListIndexError for a
    // recording without frames and VirtualWalkwayError for a width outside 1 .. 65535.
    // `extents`, when given with one entry per frame, holds the rectangle of each frame's
    // non-zero cells (TFrameScan::Extent), and only those cells are read. `kept`, when given
    // with one entry per frame, holds the cells each frame lays out (TFrameScan::Kept): a
    // frame whose columns all land on the walkway, moved by a shift away from a half, takes
    // them as they are (and the walkway keeps them), without its cells being read again.
    TVirtualWalkway(const TSampleList& S, float interImg,
                    const std::vector<TFrameScan::TExtent>* extents = nullptr,
                    std::shared_ptr<const TFrameScan::TKeptCells> kept = nullptr);
    TVirtualWalkway(const TVirtualWalkway&) = delete;
    TVirtualWalkway& operator=(const TVirtualWalkway&) = delete;

    std::uint16_t Freq = 0; // frames per second

    int Count() const { return int(pieces.size()); }
    int NbrCptX() const { return width; }
    int NbrCptY() const { return height; }
    // Full frame k (W x Y cells); throws ListIndexError outside 0 .. Count() - 1.
    std::unique_ptr<TSample> Frame(int k) const;
    // Cell-wise maximum of all frames; nullptr with fewer than two frames.
    std::unique_ptr<TSample> ComputeMax() const;
    // Contact-time image of the laid-out frames, as TSampleList::ComputeTime of the full
    // frames gives it; nullptr (leMax untouched) with fewer than two frames.
    std::unique_ptr<TSample> ComputeTime(std::uint8_t typeCalcul, int& leMax) const;
    // Bytes of cells held (the frames' non-zero rectangles).
    std::size_t CellBytes() const;

    int FrameCount() const override { return Count(); }
    std::uint16_t FrameRate() const override { return Freq; }
    TFrameGeometry Geometry() const override;
    TPointF CalculeCdp(int k, const TRect& Zone) const override;
    TPointF CalculeMax(int k, const TRect& Zone) const override;
    bool CheckCol(int k, int col, int startrow, int endrow) const override;
    bool CheckCols(int k, int col0, int col1, int startrow, int endrow) const override;
    std::unique_ptr<TSampleList> ComputeZone(const TRect& Zone, int startImg, int endImg) const override;
    // The zone's cells written turned from each frame's piece, without the frame laid out first.
    std::unique_ptr<TSampleList> ComputeZoneTurned(const TRect& Zone, int startImg,
                                                   int endImg) const override;
    // The same, the scan worked out from the pieces' cells as they are written.
    std::unique_ptr<TSampleList> ComputeZoneTurnedScan(const TRect& Zone, int startImg, int endImg,
                                                       TTurnedZoneScan& scan) const override;

private:
    // The rectangle of a frame that holds its non-zero cells; empty (W == 0) for a blank frame.
    // Its W x H cells lie in one of the walkway's cell blocks.
    struct Piece {
        int Left = 0, Top = 0, W = 0, H = 0;
        const std::uint8_t* Cells = nullptr;
        // Centre of pressure and position of the maximum of the whole frame.
        TPointF Cdp, Max;
        std::uint8_t at(int x, int y) const {
            return Cells[std::size_t(x - Left) + std::size_t(y - Top) * W];
        }
    };
    // Memory reused from one frame to the next, and the memory the pieces of a run of frames
    // take their cells from, one after the other.
    struct Scratch {
        std::vector<int> column, rowLo, rowHi;
        std::vector<std::uint8_t> rows;
        TCellBlocks cells;
    };
    // Where a frame's source columns land for a shift: walkway columns lo .. hi can be reached
    // (from columns 2 .. X - 3); away from a half every column moves by the rounded shift.
    struct Landing {
        int lo = 0, hi = -1;
        bool offHalf = true;
        std::int64_t rounded = 0;
    };
    Landing landing(int X, double shift) const;
    // Frame k's piece made of its kept cells moved by `shift` columns; false when they cannot
    // stand for it (not worked out, columns cut at an end of the walkway, a shift at a half).
    bool placeKept(int k, int X, double shift);
    // Lays frame k out into its piece, its cells moved by `shift` columns.
    void layOut(const TSample& src, int k, int X, int Y, double shift, const TFrameScan::TExtent* extent,
                Scratch& scratch);
    // Frames first .. last - 1 laid out, their cells' maximum gathered into max (none when
    // null): rows of maxWidth cells from walkway column maxLeft on, which hold every column
    // those frames reach.
    void layOutRange(const TSampleList& S, int first, int last, float interImg,
                     const std::vector<TFrameScan::TExtent>* extents, std::uint8_t* max, int maxLeft,
                     int maxWidth, Scratch& scratch);
    const Piece& piece(int k) const;
    // ComputeZoneTurned, with the scan of its frames when scan is not null.
    std::unique_ptr<TSampleList> zoneTurned(const TRect& Zone, int startImg, int endImg,
                                            TTurnedZoneScan* scan) const;
    bool whole(const TRect& Zone) const; // the zone is the whole frame

    std::vector<Piece> pieces;
    TCellBlocks cellMemory;                             // the pieces' cells
    std::shared_ptr<const TFrameScan::TKeptCells> kept; // the cells of pieces made of them
    std::vector<std::uint8_t> maxCells; // cell-wise maximum of the frames (empty below two frames)
    int width = 0, height = 0;
    float dimX = 0, dimY = 0;
};

class TResRunning {
public:
    // Smax is accepted and not used. Throws ListIndexError for a recording without frames.
    TResRunning(const TSampleList& S2, const TSample* Smax = nullptr);
    // The same from a scan of S2 holding its centres and maxima (TFrameScan::Centre, MaxCell),
    // and the frames' extents when it has them (TFrameScan::Extent).
    TResRunning(const TSampleList& S2, const TFrameScan& scan);
    ~TResRunning();
    TResRunning(const TResRunning&) = delete;
    TResRunning& operator=(const TResRunning&) = delete;

    std::vector<TPointF> CdPTotal; // centre of pressure of each frame
    std::vector<TPointF> MaxTotal; // highest cell of each frame
    // What the results read of the recording's frames (TFrameScan flags).
    static constexpr unsigned kScanNeeds =
        TFrameScan::Centre | TFrameScan::MaxCell | TFrameScan::Extent | TFrameScan::Kept;
    std::vector<TFrameScan::TExtent> Extents;           // rectangle of each frame's non-zero cells
    std::shared_ptr<const TFrameScan::TKeptCells> Kept; // each frame's cells the track lays out
    std::vector<TPointF> CdP_Pas;                       // centre of pressure of each virtual frame
    std::vector<TPointF> Max_Pas;                       // highest cell of each virtual frame
    std::unique_ptr<TSample> SamplePasMax;              // maximum image of the virtual walkway
    std::unique_ptr<TVirtualWalkway> SamplePasList;     // the virtual walkway
    std::unique_ptr<TResTrack> ResPas;                  // its walkway results
    const TSampleList* RefSample = nullptr;             // the treadmill recording

    // Centres of pressure and maxima of every frame of S2 (again after the frames are turned).
    void Refresh(const TSampleList& S2);
    // Virtual walkway for interImg millimetres of belt per frame, and its walkway results.
    // With fewer than two frames there is no maximum image: ResPas is then null.
    void ComputePas(float interImg);

    // The path thePoints (CdPTotal, MaxTotal, CdP_Pas or Max_Pas) up to frame NoSample, with a
    // vertical tick at each point when drawMark.
    void DrawLine(const SampleDrawContext& sdc, int NoSample, bool drawMark, std::uint32_t theColor,
                  const std::vector<TPointF>& thePoints) const;
    // The numbers of the virtual walkway's footprints, from 1, at row PosY (pixels).
    void DrawNumPas(const SampleDrawContext& sdc, int PosY) const;
};

#pragma once
// TSampleList: one recording, the frames of a dynamic, posture, walkway or treadmill
// measurement in time order, with the plate type and the frame rate.
//
// Ownership: the list owns its frames (Samples); removing a frame or destroying the list
// frees them. Operations returning a new image or recording (ComputeMax, ComputeZone,
// ComputeTime) hand it to the caller. All frames have the size and pitch of frame 0; the
// operations take the geometry from frame 0.
//
// Recording stream (little-endian, no padding):
//   u8 version (1), i32 frame count n,
//   when n > 0: frame 0 in the full image form (9-byte header and cells), then frames
//   1 .. n-1 as cells only.
// A recording of n >= 1 frames of X x Y cells takes TAILLE_ENTETE_SAMPLELIST + n*X*Y bytes,
// an empty one 5 bytes. ID_Plate and Freq are not part of the stream.
#include "model/cellblocks.h"
#include "model/geometry.h"
#include "model/globals.h"
#include "model/sample.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QIODevice;
class PayloadReader;

constexpr int NB_IMG_CALC = 100;         // frames examined by CalculCoefPoids
constexpr int kSampleListHeaderSize = 5; // version and frame count

// Raised when a frame index lies outside the recording.
class ListIndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when the matrix text file cannot be created or written.
class MatrixExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The frames of contact of a recording: the first and the last frame (0-based) with a cell
// above the noise filter; both -1 when no frame is loaded.
struct TFrameContact {
    int first = -1, last = -1;
    int Frames() const { return first < 0 ? 0 : last - first + 1; }
};

// Per-frame quantities of a recording computed in one pass over its frames (Scan). Each array
// has one entry per frame when asked for, and is empty otherwise.
struct TFrameScan {
    enum : unsigned {
        MaxImage = 1, // Max: ComputeMax
        Halves = 2,   // CdPLeft, CdPRight: TSample::CalculeCdp(tfLeft), (tfRight)
        Centre = 4,   // CdPTotal: TSample::CalculeCdp(tfTwice)
        MaxCell = 8,  // MaxTotal: TSample::CalculeMax of the whole image
        RawSums = 16, // RawSum: the whole-image raw sum of CalculSommeMax; Loaded
        Extent = 32,  // Extents: the rows and columns holding the frame's non-zero cells
        Kept = 64,    // KeptCells: the cells a treadmill's track lays out (TKeptCells)
        All = 127,
    };
    // The smallest rectangle holding a frame's non-zero cells (Top > Bottom for a blank frame;
    // the whole frame for a frame of another size than the first).
    struct TExtent {
        std::int16_t Left = 0, Top = 0, Right = -1, Bottom = -1;
        bool Blank() const { return Top > Bottom; }
        bool operator==(const TExtent&) const = default;
    };
    // Each frame's cells as a treadmill's track lays them out before the belt moves them: the
    // cells of columns 2 .. W - 3 with a non-zero cell two columns to their left or right,
    // within the rectangle of those that are non-zero, and what the track reads of them.
    struct TKeptCells {
        struct TFrame {
            bool Known = false;                           // worked out (a frame of the first's size)
            std::int16_t Left = 0, Top = 0, W = 0, H = 0; // W == 0: no cell kept
            const std::uint8_t* Cells = nullptr;          // H rows of W cells
            std::int64_t Sum = 0, SumX = 0, SumY = 0;     // of the kept cells, by frame column and row
            std::int16_t MaxX = 0, MaxY = 0;              // the first highest kept cell in reading order
        };
        std::vector<TFrame> Frames;
        TCellBlocks Memory; // the cells
    };
    std::unique_ptr<TSample> Max; // null with fewer than two frames
    std::vector<TPointF> CdPLeft, CdPRight, CdPTotal, MaxTotal;
    std::vector<std::uint32_t> RawSum;
    std::vector<std::uint8_t> Loaded; // 1 for a frame with a cell above the noise filter (not IsEmpty)
    std::vector<TExtent> Extents;
    std::shared_ptr<TKeptCells> KeptCells;

    // CalculSommeMax and CalculCoefPoids from RawSum; `first` .. `last` is the recording's
    // Contact (the frames the weight coefficient reads; first < 0 when there is none).
    int SommeMax() const;
    int CoefPoids(int first, int last) const;
    // TSampleList::Contact from Loaded.
    TFrameContact Contact() const;
};

class TSampleList;

// The per-frame quantities of a recording read while its payload is being inflated: each
// part's whole frames read by the thread that inflated it, while they are in its cache.
// The frames are `frames` frames of W x H cells, one after the other from byte `first` of the
// payload at `payload` (no header between them).
class TFramePrescan {
public:
    TFramePrescan(unsigned what, const std::uint8_t* payload, std::size_t frames, int W, int H,
                  std::size_t first, unsigned threads);
    ~TFramePrescan();
    TFramePrescan(const TFramePrescan&) = delete;
    TFramePrescan& operator=(const TFramePrescan&) = delete;

    // Payload bytes from .. to - 1 are there: their whole frames are read, on the calling
    // thread, numbered `thread` (0 .. threads - 1; each its own maximum image). Returns the
    // Adler-32 (RFC 1950, from 1) of those bytes when it was worked out with the frames (rows
    // of whole 16-cell blocks), else nothing.
    std::optional<std::uint32_t> Ready(std::size_t from, std::size_t to, unsigned thread);
    // Forgets what was read: the payload is written again.
    void Forget();
    // Frames read so far.
    std::size_t FramesRead() const;
    // The scan of `list`: what was read, and the frames not read yet read now. When `list`'s
    // frames are not the frames described (sizes, count, the payload's bytes), or nothing was
    // read, list.Scan(what).
    TFrameScan Finish(const TSampleList& list);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TSampleList {
public:
    std::vector<std::unique_ptr<TSample>> Samples;
    std::uint16_t ID_Plate = 0; // plate type code of the recording platform
    std::uint16_t Freq = 0;     // frames per second

    TSampleList() = default;
    TSampleList(TSampleList&&) noexcept = default;
    TSampleList& operator=(TSampleList&&) noexcept = default;

    int Count() const { return int(Samples.size()); }
    // Frame i; throws ListIndexError outside 0 .. Count() - 1.
    TSample& Get(int i);
    const TSample& Get(int i) const;
    TSample& operator[](int i) { return Get(i); }
    const TSample& operator[](int i) const { return Get(i); }
    void Add(std::unique_ptr<TSample> frame);
    void Delete(int i);
    void Clear() { Samples.clear(); }

    // Highest cell of all frames (0 when empty).
    int GetMax() const;
    // Rescales every frame so that lMax becomes 255; returns the factor, or -1 (nothing
    // changed) when lMax is 0.
    float Normalize(int lMax);
    // Cell-wise maximum of all frames; nullptr with fewer than two frames.
    std::unique_ptr<TSample> ComputeMax() const;
    // GetZone(Zone) of frames startImg .. endImg; nullptr when either is negative or
    // endImg < startImg. ID_Plate and Freq of the result are 0.
    std::unique_ptr<TSampleList> ComputeZone(const TRect& Zone, int startImg, int endImg) const;
    // Contact-time image: DynamicViewDuration (frames in which each cell is loaded, scaled to
    // at most 255) or DynamicViewLoad (that count times the cell's maximum, scaled again).
    // leMax receives the highest result cell. nullptr (leMax untouched) with fewer than two
    // frames.
    std::unique_ptr<TSample> ComputeTime(std::uint8_t typeCalcul, int& leMax) const;
    // Foot of a one-foot recording made along the plate; turns the frames upright and centres
    // them. With 5 frames or fewer: tfLeft, nothing changed.
    TFoot DetectWitchFoot();
    void Rotate(bool Right);
    // Moves every frame; with CheckEmpty the shift is first limited by the margins of the
    // whole recording (its maximum image). Returns the shift applied.
    int Move(TDir Dir, int Nbr, bool CheckEmpty);
    // Centres every frame by one common shift on the active area of MaxSample, or of the
    // recording's maximum image when MaxSample is null.
    void Center(bool Horizontal, bool Vertical, const TSample* MaxSample);
    // The frames of contact: the first and the last frame (0-based) with a cell above the
    // noise filter (TSample::IsEmpty false); both -1 when no frame is loaded. Empty frames
    // before the heel strike (a board records from the start of the capture) and after the
    // toe-off are outside it.
    using TContact = TFrameContact;
    TContact Contact() const;
    // The contact duration in ms: the contact's frames x 1000 div `freq`; 0 without a rate or
    // without contact.
    int ContactMs(int freq) const;
    // Largest whole-image raw sum of any frame (cells strictly above CurFilter).
    int CalculSommeMax() const;
    // Weight coefficient from the second half of the step the recording holds: the frames of
    // its Contact, those before the first impact and after the last loaded frame (no cell
    // above CurFilter) left out, as a board that starts on the impact and drops the empty
    // frames at the end records it; so the same step gives the same coefficient however long
    // the capture ran before and after it. 0 when the step is too short.
    int CalculCoefPoids() const;
    // The quantities `what` (TFrameScan flags) of every frame, each frame read once, with the
    // results of the single-purpose operations above. A long recording is read on up to
    // `threads` threads (0: one per core the calling thread may run on, at most 8), with the
    // same results whatever their number.
    TFrameScan Scan(unsigned what, unsigned threads = 0) const;
    // Cuts every frame to 64 or 128 columns around the recording's active area and returns
    // the width. 64 only when the 64-column window keeps every active column.
    int Crop();

    // Throws StreamError, writing nothing, when the frames differ in size.
    void WriteToStream(QIODevice& S) const;
    // Throws StreamError when the stream is short or its frame count or frame size does not
    // fit the bytes that follow (S.bytesAvailable(): the whole recording must be readable);
    // the recording is then left as it was. Bytes after the recording stay unread. The cells
    // are read into one block that the frames share as slices (see CellBuffer).
    void ReadFromStream(QIODevice& S);
    // The same from a payload block: the frames' cells are slices of the block.
    void ReadFromPayload(PayloadReader& R);
    // Matrix text file of every frame (see TSample::ExportMatrix); throws on file errors.
    // The file is written under a temporary name and takes its name only when complete.
    void ExportMatrix(const QString& fname, std::uint8_t exformat) const;
    // The same into an open device (throws MatrixExportError when a write fails).
    void ExportMatrix(QIODevice& file, std::uint8_t exformat) const;

    // Stream bytes of n frames of X x Y cells.
    static qint64 StreamSize(int n, int X, int Y) {
        return n > 0 ? TAILLE_ENTETE_SAMPLELIST + qint64(n) * X * Y : kSampleListHeaderSize;
    }

private:
    // Frame count of a recording stream's header.
    static std::int32_t frameCount(const char* head);
    // The maximum image the geometry operations work on: ComputeMax, or a copy of the only
    // frame, or an empty image for an empty recording.
    std::unique_ptr<TSample> workingMax() const;
};

// The end of a contact-time image (TSampleList::ComputeTime) from M, the number of frames in
// which each cell is loaded: scaled to at most 255, for DynamicViewLoad (`top`: the cell-wise
// maximum of the frames) weighted by the cell's maximum and scaled again, into the cells of
// `result`; leMax receives the highest result cell.
void FinishTimeImage(std::vector<std::int32_t>& M, const std::vector<std::uint8_t>* top, TSample& result,
                     int& leMax);

#pragma once
// TResTrack: gait results of a walkway recording (a patient walking along a long plate).
//
// The walkway's long axis is the image's x axis, walking towards growing columns; the
// footprints of one foot lie in the band of rows above the median row, those of the other
// foot below it. Coordinates are sensor cells. The results find the footprints on the
// maximum image, tell left from right, find the first and last frame of contact of each
// footprint, cut a sub-recording per footprint and compute the spatio-temporal parameters.
//
// Ownership: the recording (RefSample / the frames) and its maximum image (RefMax) are
// referenced and must outlive the results; the sub-recordings, their maximum images and the
// per-footprint step results belong to the TResTrack.
//
// Capacity: MAX_FOOT footprints (NbrCptX div 40, at most 255). The per-footprint arrays hold
// max(MAX_FOOT, 4) entries: the detection by median row always looks for four starts, and
// the parameters read the frames of the first four footprints; entries at MAX_FOOT and
// beyond are never counted as footprints (nbFullFeet <= MAX_FOOT, except the one footprint
// covering the whole walkway that an image without footprints gets).
#include "model/geometry.h"
#include "model/globals.h"
#include "model/resdyn.h"
#include "model/samplelist.h"
#include "model/trackframes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int MARGE = 4; // margin of a footprint rectangle, cells

class Canvas;
class SampleDrawContext;

// Timing chart of DrawTime: bars of HAUT_BAR pixels, INTER_BAR pixels apart, starting at
// DEB_GRAPH; a bar's text only when it starts past MIN_TEXT.
constexpr int HAUT_BAR = 18;
constexpr int INTER_BAR = 6;
constexpr int DEB_GRAPH = 0;
constexpr int MIN_TEXT = 60;
// Orange of the footprint rectangles and constructions, and the chart colours ($BBGGRR).
constexpr std::uint32_t clTrackOrange = 0x1E93FF;
constexpr std::uint32_t clTrackLeft = 0x0000FF;
constexpr std::uint32_t clTrackRight = 0xE5B533;
constexpr std::uint32_t clTrackSupport = 0x800080;
constexpr std::uint32_t clTrackRow = 0x808080;

class TResTrack {
public:
    // Results of recording S2 with its maximum image Smax. Throws ListIndexError for a
    // recording without frames.
    TResTrack(const TSampleList& S2, const TSample& Smax);
    // The same from a scan of S2 holding its centres and maxima (TFrameScan::Centre, MaxCell),
    // all frames of frame 0's size; its loaded frames (TFrameScan::RawSums), when it holds
    // them, worked out at the current CurFilter, spare the contact search the frames without
    // load.
    TResTrack(const TSampleList& S2, const TSample& Smax, const TFrameScan& scan);
    // Results of frames that are not held as a TSampleList (the virtual walkway of a
    // treadmill trial); RefSample is then null.
    TResTrack(const TTrackFrames& frames, const TSample& Smax);
    ~TResTrack();
    TResTrack(const TResTrack&) = delete;
    TResTrack& operator=(const TResTrack&) = delete;

    std::vector<TPointF> CdPTotal; // centre of pressure of each frame
    std::vector<TPointF> MaxTotal; // highest cell of each frame
    std::int32_t SomMax = 0;
    // The largest whole-image raw sum of the frames (TSampleList::CalculSommeMax of RefSample)
    // when the results were built from a scan that holds it; -1 otherwise.
    std::int64_t FramesRawSumMax = -1;
    TFoot firstFoot = tfTwice; // foot of the first footprint; tfTwice until detected
    std::int32_t nbFullFeet = 0;
    std::uint8_t MAX_FOOT = 0;
    std::vector<TRect> rectFoot;                          // footprint rectangle with MARGE
    std::vector<std::unique_ptr<TSampleList>> SampleFoot; // sub-recording of each footprint
    std::vector<std::unique_ptr<TSample>> SampleMaxFoot;  // its maximum image
    std::vector<std::unique_ptr<TResDyn>> ResDynFoot;     // its step results
    std::vector<std::vector<TPointF>> CdPFoot;            // centre-of-pressure path per footprint
    // Per footprint, the load of each frame of its sub-recording above threshold LoadFilter,
    // when worked out with it; empty otherwise.
    std::vector<std::vector<TFrameLoad>> LoadFoot;
    std::uint8_t LoadFilter = 0;
    std::vector<std::int32_t> startImg; // first frame of contact; -1 unset
    std::vector<std::int32_t> endImg;   // frame after the last frame of contact; -1 unset
    float vitesse = 0;                  // m/s, heel strike to heel strike; 0 with one footprint
    float cadence = 0;                  // steps per minute
    // Per foot, [0] left, [1] right; [2] is not computed. Times in ms, lengths in mm.
    std::array<std::int32_t, 3> stepTime{}, gaitCycle{}, sglSupportTime{}, dblSupportTime{}, ambulationTime{},
        stanceTime{}, stepLength{}, strideLength{};
    std::vector<float> angle; // progression angle per footprint, degrees
    std::vector<std::int32_t> startFoot, endFoot, topFoot, bottomFoot;
    const TSampleList* RefSample = nullptr; // the recording, when held as a list
    const TSample* RefMax = nullptr;        // its maximum image
    std::int32_t lMedian = -1;              // row between the two feet; -1 when none

    // Detection and parameters; always 1.
    int Calculate();
    // Footprint rectangles, sub-recordings, step results and paths; false when any step of it
    // fails (for example an empty or unturnable sub-recording).
    bool FillRectFoot();
    // Sub-recording and maximum image of one footprint; its previous step results, which read
    // the previous sub-recording, are dropped (FillRectFoot makes new ones). Throws
    // std::out_of_range for an index past the per-footprint arrays.
    void RecalFoot(std::uint8_t numFoot);
    TFoot GetFootSide(int index) const;

    // Footprint columns and rows (always 1).
    int CalcStartEndFoot();
    // Median-row method: 1, -1 when the median row cannot be emptied, -2 when a footprint is
    // longer than 43 columns.
    int CalcStartEndFoot2();
    // Contact frames; -1 when more footprints than MAX_FOOT, else 1.
    int CalcStartEndImg();
    // Progression angle of footprint Foot (degrees) and the line it is measured on, y = Aprog x
    // + Bprog (cells of the walkway): the line through the medial edge of the footprint's rear
    // half and of its front half, its angle with the direction of walking positive towards the
    // walker's left (a left foot turned outwards positive, a right foot turned outwards
    // negative; a right foot is measured as the mirror image of a left one, so mirrored feet
    // read opposite angles). 1, or -1 (outputs untouched) on failure.
    int CalcAngle2(int Foot, float& Aprog, float& angleOut, float& Bprog) const;
    static void SwapInt(std::int32_t& A, std::int32_t& B);

    // Drawings over the walkway image (pixels through sdc) and the timing chart. Each puts the
    // canvas's pen, brush and text settings back as it found them.
    // The footprint rectangles.
    void DrawRect(const SampleDrawContext& sdc) const;
    // Step and stride arrows labelled in msgUnit, and the progression angles; NoSample and
    // zeCharset are not used.
    void DrawCalculs(const SampleDrawContext& sdc, int NoSample, const QString& msgUnit, int zeCharset) const;
    // The trajectory of the centre of pressure (tcCdp, with each footprint's path) or of the
    // maximum (tcMax) up to frame NoSample.
    void DrawLine(const SampleDrawContext& sdc, int NoSample, bool drawMark, std::uint32_t theColor,
                  TLineMode typeLine) const;
    // Timing chart of contacts, double or flight and single supports, drawn from (0, 0) over
    // the width and height of re (Right and Bottom excluded); zeCharset is not used.
    void DrawTime(Canvas& C, const TRect& re, int zeCharset, std::uint32_t backColor) const;

    // The frames read by the results.
    const TTrackFrames& Frames() const { return *frames; }
    int FrameCount() const { return frames->FrameCount(); }

private:
    // FillRectFoot over all footprints side by side; false, with nothing changed, when any of
    // them fails or has no frames.
    bool fillFeetAtOnce();
    void init(const TSample& Smax, const TFrameScan* scan = nullptr);
    // Entry i of a per-footprint array, -1 past its end.
    static std::int32_t at(const std::vector<std::int32_t>& v, int i);
    bool rowActive(int row) const;
    bool bandActive(int col, int r1, int r2) const;
    bool rowTest(int row, int c1, int c2) const; // a cell of row, columns c1 .. c2 + 1
    void bandRows(int i, int& first, int& last) const;
    void columnRuns();
    // Footprints found at one place on the walkway whose contact has frames without load
    // between two loaded stretches (two contacts on the same spot) become one footprint per
    // contact, all footprints then in contact order (at most MAX_FOOT).
    void splitContacts();

    std::unique_ptr<TTrackFrames> ownFrames;
    const TTrackFrames* frames = nullptr;
    int X = 0, Y = 0; // size of the maximum image
};

#pragma once
// TResPost: the stabilometry results of a posture recording (a patient standing still on a
// plate): the centre of pressure of each foot half and of the whole image in every frame, a
// validity flag per frame, and the sway parameters of one centre-of-pressure path.
//
// A value record. It refers to its recording without owning it. The three centre arrays are
// SharedArray handles: a posture measurement points the path of its one-foot records at the
// foot arrays of its whole-image record, so that they hold the same points.
//
// TreatAll works on the record's own CdPTotal with the record's ResultOk flags. Positions are
// converted to millimetres from the plate centre (times CoeffPathLen, y growing towards the
// front) through XVantriToOrtho/YVantriToOrtho with the plate type of the recording; the
// plate geometry comes from the plate type table, never from a plate object. Speeds are per
// second of the recording's frame rate.
#include "model/color.h"
#include "model/geometry.h"
#include "model/sharedarray.h"

#include <cstdint>
#include <vector>

class TSample;
class TSampleList;
struct TFrameScan;
class SampleDrawContext;

struct TResPost {
    SharedArray<TPointF> CdPLeft;  // left half, sensor units; (0, 0) without pressure
    SharedArray<TPointF> CdPRight; // right half
    SharedArray<TPointF> CdPTotal; // whole image (or the shared path of one foot)
    std::vector<bool> ResultOk;    // frame i has pressure on either half

    float Length = 0;  // path length
    float Surface = 0; // ellipse of half the lateral and half the antero-posterior extents
    float AvSpeed = 0; // sqrt(LatVit² + AntVit²)
    float LatVit = 0;  // mean lateral speed
    float LatVar = 0;  // variance of the lateral frame-to-frame speed
    float LatTyp = 0;  // standard deviation of the lateral position
    float LatEtd = 0;  // XMax - XMin
    float AntVit = 0;  // mean antero-posterior speed
    float AntVar = 0;  // variance of the antero-posterior frame-to-frame speed
    float AntTyp = 0;  // standard deviation of the antero-posterior position
    float AntEtd = 0;  // YMax - YMin
    float XAvg = 0;    // mean lateral position
    float YAvg = 0;    // mean antero-posterior position
    float X0 = 0;      // position of frame 0, valid or not
    float Y0 = 0;
    float RectArea = 0; // bounding rectangle
    float RMSArea = 0;  // circle of the RMS distance to the mean position
    float EnvArea = 0;
    float XMax = 0;
    float YMax = 0;
    float XMin = 0;
    float YMin = 0;
    // Results kept with the record that no computation here writes; 0 in a new record.
    float EcartTypeX = 0;
    float EcartTypeY = 0;
    float VFY = 0;
    float LFS = 0;
    float VarVit = 0;
    float E_Hauteur = 0;
    float E_Largeur = 0;
    float E_PenteRad = 0;
    float Correlation = 0;
    float LengthX = 0;
    float LengthY = 0;
    float Inclinaison_Moyen = 0;
    float Inclinaison_Standard = 0;
    float Deport_Moyen = 0;
    float Sway_Index = 0;
    double CG_XAvg = 0;
    double CG_YAvg = 0;
    double CG_Length = 0;
    double CG_Surface = 0;
    double CG_AvSpeed = 0;

    std::vector<float> Vit;                 // speed attached to each frame; Vit[0] is 0
    const TSampleList* RefSample = nullptr; // the recording, not owned

    TResPost() = default;
    // Sizes the per-frame arrays to the frames of S2 and computes the centres. Smax is
    // accepted for the callers' sake and not used.
    static TResPost Create(const TSampleList& S2, const TSample* Smax = nullptr);
    // The same from a scan of S2 holding its halves and centres (TFrameScan::Halves, Centre).
    static TResPost Create(const TSampleList& S2, const TFrameScan& scan);

    // Centres and validity flags of every frame of S2 (the arrays keep their length; frames
    // beyond it are not read).
    void Refresh(const TSampleList& S2);

    // Sway parameters of CdPTotal. Needs a recording of at least three frames (the variances
    // divide by n(n-1) and by (n-1)(n-2)); with fewer, or without a recording, every
    // parameter is set to 0 (Vit too) and false is returned. Throws EInvalidPFType when the
    // recording's plate type code has no driver family, before anything is changed.
    bool TreatAll();

    // The left, right and whole-image paths up to frame NoSample, 1-pixel lines in theColor;
    // (0, 0) points are skipped.
    void DrawCG(const SampleDrawContext& sdc, int NoSample, TColor theColor) const;

private:
    void fill(const TSampleList& S2, const TFrameScan& scan);
};

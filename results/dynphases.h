#pragma once
// The gait phases of a dynamic measurement: four image numbers T1..T4 per foot (T1 the first
// image, T2 and T3 chosen by the user, T4 the last image), stored in MESURE.PHASE.
//
// PHASE blob, little-endian Int32: left T1..T4 at offsets 0..12, right T1..T4 at 16..28. A
// value the blob does not hold reads as 0 ("not set"), -1 marks a foot reset with "RAZ"; a
// blob may hold the left foot only (16 bytes). A blob longer than 32 bytes, one that ends
// inside a value, or a value below -1 or above kPhaseMaxImage is refused with PhaseBlobError;
// nothing is written over a refused blob.
#include "model/globals.h"

#include <QByteArray>

#include <array>
#include <stdexcept>

using TPhaseTimes = std::array<std::int32_t, 4>;

class PhaseBlobError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kPhaseBlobSize = 32;
// The largest image number a blob may hold: far beyond any recording (15 hours at 300 Hz).
constexpr std::int32_t kPhaseMaxImage = 1 << 24;

// One foot's values of a blob (tfLeft: offset 0, any other foot: 16).
TPhaseTimes ReadPhaseBlob(const QByteArray& blob, TFoot foot);
// The blob with one foot's values written; missing bytes before them are zeros.
QByteArray WritePhaseBlob(const QByteArray& blob, TFoot foot, const TPhaseTimes& t);
// Sorts the leading run of positive values ascending.
void SortTime(TPhaseTimes& t);
// The values after a click on image numImage of a foot whose contact runs from image `first`
// to image `last` (image numbers from 1: TSampleList::Contact plus one), or the values
// unchanged when the click sets nothing: at or before the contact's first image, all four
// already set, or no contact. T1 is the contact's first image and T4 its last, so that empty
// images before the heel strike or after the toe-off belong to no phase; a click past the
// contact's last image counts as its last image.
TPhaseTimes PhaseClick(TPhaseTimes t, int numImage, int first, int last);
// Shares of the three phases (T4 - T3, T3 - T2, T2 - T1), or the reference shares
// `reference` (options Phase3, Phase2, Phase1 order) while T2 or T3 is not set.
std::array<double, 3> PhaseShares(const TPhaseTimes& t, const std::array<std::int32_t, 3>& reference);

// The blob with both feet's halves exchanged (the phases follow their foot when the feet of
// the measurement are exchanged).
QByteArray SwapPhaseBlob(const QByteArray& blob);

#pragma once
// The automatic text report ("Synthèse des résultats"): a few sentences composed from the
// figures of the static or dynamic analysis screen, shown in an editable dialog and printed
// on one page beside the usual figures.
//
// The composition is made of pure functions of plain figure structs (what the screens show),
// so that every rule can be checked sentence by sentence. The sentences are French resource
// texts translated at run time (context "MsgReferto"); text is composed only in the languages
// 3, 5 (French) and 6 (Italian), else it is a single space. Edition 70 gets fixed Spanish
// texts instead.
#include "model/respression.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class TSample;
class TAcqDynamique;

// --- Static text ------------------------------------------------------------------------------

struct TRefertoStaFigures {
    // Zone summary of the whole static image (g/cm², cm²) and its first strict maximum cell.
    double maxPressure = 0, meanPressure = 0, surface = 0;
    int maxX = 0, maxY = 0;
    int nbrCptX = 0, nbrCptY = 0;
    // The static screen's charts: left share of the load (%), quadrant load shares and
    // surfaces in the order left front, left back, right back, right front, and the surface
    // of each foot (display units).
    double leftShare = 0, rightShare = 0;
    std::array<double, 4> thrust{};
    std::array<double, 4> surf{};
    std::array<double, 2> surfGD{};
    // Front/back split of each foot (%): left front, left back, right front, right back.
    std::array<double, 4> repart{};
    // Arch classes of the feet (0 flat, 1 hollow, 2 normal).
    int typePiedLeft = 2, typePiedRight = 2;
};

// The image part of the figures: the summary of the whole image with the examination's
// weight (kg) and the image's own raw sum as reference, and its first strict maximum.
void StaticImageFigures(const TSample& image, int poids, TRefertoStaFigures& f);

// Whether the language composes text (3, 5, 6).
bool RefertoLanguage(int lang);
QString FormatRefertoSta(const TRefertoStaFigures& f, int lang);
QString FormatRefertoHalvik(const TRefertoStaFigures& f);

// --- Dynamic text -----------------------------------------------------------------------------

struct TRefertoDynFoot {
    std::vector<TResultGlo> res; // per frame, display units (Force used), plus the maximum image
    int frames = 0;              // N: frames of the foot's recording
    // The frames of contact (TSampleList::Contact; -1: none); the times of the peaks count from
    // the heel strike, and the attack and the propulsion are the halves of the contact.
    int first = -1, last = -1;
    int contactMs = 0; // the foot's contact duration (FootContactMs), as the value bars show it
    double maxRow = 0; // row of the first strict maximum of the maximum image
    std::uint8_t maxAv = 0, maxArr = 0;
    // Medio-lateral results: per frame and, at index N, the maximum image.
    std::vector<TResultGlo> lateral, medial;
    int sliderPosition = 1; // the screen's image slider (edition 70 text)
};

struct TRefertoDynFigures {
    double halfRows = 0; // H = NbrCptY / 2
    int freq = 0;        // F
    TRefertoDynFoot left, right;
    QString cpeiLeft, cpeiRight; // texts of the CPEI value labels
    bool cpeiSameColour = true;  // the two CPEI panels have the same colour
};

// The measurement part of the figures: rows of the maxima, MaxAv/MaxArr, frame counts and the
// medio-lateral series, which are computed into the step results first when missing (weight
// POIDS, the measurement's SommeMax, the weight per raw unit PoidsBin of coefPoids and
// SommeMax). The per-frame results are the screen's.
void DynamicMeasureFigures(TAcqDynamique& acq, int poids, int coefPoids, TRefertoDynFigures& f);

QString FormatRefertoDyn(const TRefertoDynFigures& f, bool piedDiab, int lang);
QString FormatRefertoDynHalvik(const TRefertoDynFigures& f);

// Peak of a series over its two halves (frames 0..N div 2 and N div 2 + 1..N-1): each half's
// largest value, starting at 0 with frame 0 and replaced only by a strictly greater value; the
// second half wins ties.
struct TRefertoPeak {
    int frame = 0;
    bool secondHalf = true;
};
TRefertoPeak RefertoPeak(const std::vector<double>& values);

// Sentence separators.
inline const QString kRefertoSp = QStringLiteral(" ");
inline const QString kRefertoNL = QStringLiteral("\r\n");

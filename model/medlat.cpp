/*
 * Splits the steps of a measurement into lateral and medial parts and derives a difference curve
 * and a ratio from them. ComputeMedLat has to run first: the curve and the index only read the two
 * ResMedLat lists, and a step without them gives no points and an index of 0. MedLatStep picks the
 * step to hand on. The same quantity number q selects the value and its unit.
 */
#include "model/medlat.h"

#include "model/restrack.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <algorithm>

namespace {

double Quantity(const TResultGlo& r, int q) {
    switch (q) {
    case 0:
        return DisplayedForceNewtons(r);
    case 1:
        return r.Surface;
    case 2:
        return r.Average;
    default:
        return r.Maximum;
    }
}

// Both lists must have the same length, because the callers index them with one position.
bool HasMedial(const TResDyn& s) {
    return !s.ResMedLat[cLateral].empty() && s.ResMedLat[cLateral].size() == s.ResMedLat[cMedial].size();
}

} // namespace

int MedLatFullFeet(const TAcquisition& acq) {
    const auto* t = dynamic_cast<const TAcqTrack*>(&acq);
    return t && t->Res ? std::max(0, t->Res->nbFullFeet) : 0;
}

void ComputeMedLat(TAcquisition& acq, int poids) {
    // Limited before narrowing to 16 bits: 70000 becomes 65535 instead of wrapping to 4464.
    const std::uint16_t p = std::uint16_t(std::clamp(poids, 0, 65535));
    if (auto* d = dynamic_cast<TAcqDynamique*>(&acq)) {
        const float bin = PoidsBin(poids, d->coefPoids, d->SommeMax);
        if (d->ResLeft) d->ResLeft->ComputeMedial(p, d->SommeMax, bin);
        if (d->ResRight) d->ResRight->ComputeMedial(p, d->SommeMax, bin);
    } else if (auto* t = dynamic_cast<TAcqTrack*>(&acq); t && t->Res) {
        const float bin = PoidsBin(poids, t->coefPoids, t->SommeMax);
        // The smaller of the count and the list's size bounds the loop; null entries are skipped.
        const int n = std::min<int>(t->Res->nbFullFeet, int(t->Res->ResDynFoot.size()));
        for (int i = 0; i < n; ++i)
            if (t->Res->ResDynFoot[std::size_t(i)])
                t->Res->ResDynFoot[std::size_t(i)]->ComputeMedial(p, t->SommeMax, bin);
    }
}

const TResDyn* MedLatStep(const TAcquisition& acq, int side, int idFoot) {
    if (auto* d = dynamic_cast<const TAcqDynamique*>(&acq))
        return side == 1 ? d->ResLeft.get() : d->ResRight.get();
    const int full = MedLatFullFeet(acq);
    if (full < 1 || idFoot < 0 || idFoot >= full) return nullptr; // no full footprint: nothing
    // A count of at least 1 comes only from a TAcqTrack with Res, so the cast and the dereference
    // hold here.
    const auto& res = *static_cast<const TAcqTrack&>(acq).Res;
    return std::size_t(idFoot) < res.ResDynFoot.size() ? res.ResDynFoot[std::size_t(idFoot)].get() : nullptr;
}

std::vector<QPointF> MedLatPoints(const TResDyn& step, int q, bool images, int freq) {
    std::vector<QPointF> pts;
    if (!HasMedial(step)) return pts;
    if (!images && freq <= 0) return pts;
    const auto& lat = step.ResMedLat[cLateral];
    const auto& med = step.ResMedLat[cMedial];
    const int n = int(lat.size()) - 1; // the last entry is the maximum image
    for (int i = 1; i <= n; ++i) {
        // At 30 images per second, image 1 lies at 33 ms and image 3 at 100 ms.
        const double x = images ? i : double(vantri::RoundHalfEven(i * 1000.0 / freq));
        pts.emplace_back(x, Quantity(lat[std::size_t(i - 1)], q) - Quantity(med[std::size_t(i - 1)], q));
    }
    return pts;
}

double MedLatIndex(const TResDyn* step, int q, int idImg) {
    if (!step || !HasMedial(*step)) return 0;
    const auto& lat = step->ResMedLat[cLateral];
    const auto& med = step->ResMedLat[cMedial];
    const int last = int(lat.size());
    // With 41 entries, idImg 0 reads entry 0 and idImg 50 reads entry 40, the maximum image.
    const int k = std::clamp(idImg, 1, last) - 1;
    const double m = Quantity(med[std::size_t(k)], q);
    return m != 0 ? Quantity(lat[std::size_t(k)], q) / m : 0;
}

QString MedLatUnit(int q) {
    switch (q) {
    case 0:
        return QStringLiteral("N");
    case 1:
        return Msg_UnitSurface;
    default:
        return Msg_UnitPressure;
    }
}

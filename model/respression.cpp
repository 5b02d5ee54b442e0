#include "model/respression.h"

#include "model/globals.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

namespace {

// Loaded cells of one row segment: count, sum and highest value (0 when none is loaded).
struct RowLoad {
    std::uint32_t count = 0;
    std::uint32_t sum = 0;
    std::uint8_t max = 0;
};

// Branch-free with 16-bit lanes so that the compiler vectorises it: a whole-image summary is
// on the path of every frame of a recording. Chunks of 256 cells keep the 16-bit sums exact.
RowLoad scanRow(const std::uint8_t* p, int n, std::uint8_t filter) {
    RowLoad r;
    for (int start = 0; start < n; start += 256) {
        const int end = std::min(n, start + 256);
        std::uint16_t count = 0, sum = 0;
        std::uint8_t max = 0;
        for (int i = start; i < end; ++i) {
            const std::uint8_t v = p[i];
            const auto mask = std::uint8_t(-std::uint8_t(v > filter)); // 0xFF when loaded
            const auto loaded = std::uint8_t(v & mask);
            count = std::uint16_t(count + (mask & 1));
            sum = std::uint16_t(sum + loaded);
            max = loaded > max ? loaded : max;
        }
        r.count += count;
        r.sum += sum;
        r.max = std::max(r.max, max);
    }
    return r;
}

const TSample& boundImage(const TSample* s, const char* operation) {
    if (!s)
        throw ZoneSummaryError(
            TModelTx::tr("Aucune image liée (TResPression.%1)").arg(QLatin1String(operation)).toStdString());
    return *s;
}

// Raw value to g/cm² per unit of body-weight reference: weight × 100000 / (pitch X × pitch Y).
// The product weight × 100000 is a 32-bit integer and wraps like one. An image without pitch
// has no surface and gives 0.
double weightFactor(std::uint16_t PoidsPatient, const TSample& s) {
    const auto grams = static_cast<std::int32_t>(std::uint32_t(PoidsPatient) * 100000u);
    const double cell = double(s.DimCptX) * double(s.DimCptY);
    return cell != 0 ? grams / cell : 0.0;
}

} // namespace

void TResPression::Create(const TSample* S) {
    *this = TResPression{};
    RefSample = S;
}

void TResPression::RAZ() {
    MaxXY = TPoint{};
    MaxRaw = 0;
    MaxVal = 0;
    SurfaceCapteur = 0;
    Surface = 0;
    SommePressionRaw = 0;
    MoyennePressionRaw = 0;
    MoyennePression = 0;
}

void TResPression::ComputeRaw(const TRect& Zone) {
    if (std::int64_t(Zone.Right) - Zone.Left == 0 || std::int64_t(Zone.Bottom) - Zone.Top == 0) return;
    const TSample& s = boundImage(RefSample, "ComputeRaw");
    RAZ();
    const std::uint8_t f = CurFilter;
    std::uint64_t count = 0, sum = 0;
    if (Zone.Left >= 0 && Zone.Top >= 0 && Zone.Right < s.NbrCptX && Zone.Bottom < s.NbrCptY) {
        const int w = Zone.Right - Zone.Left + 1;
        for (int y = Zone.Top; y <= Zone.Bottom; ++y) {
            const std::uint8_t* p = s.Buffer.data() + Zone.Left + std::size_t(y) * s.NbrCptX;
            const RowLoad r = scanRow(p, w, f);
            count += r.count;
            sum += r.sum;
            if (r.max > MaxRaw) {
                MaxRaw = r.max;
                const auto* at = static_cast<const std::uint8_t*>(std::memchr(p, r.max, std::size_t(w)));
                MaxXY = TPoint{Zone.Left + int(at - p), y};
            }
        }
    } else {
        // Partly outside the image: read each cell as GetVal does (0 past the buffer, a
        // column past the row reads the next row).
        for (std::int64_t y = Zone.Top; y <= Zone.Bottom; ++y)
            for (std::int64_t x = Zone.Left; x <= Zone.Right; ++x) {
                const std::uint8_t v = s.GetVal(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
                if (v <= f) continue;
                ++count;
                sum += v;
                if (v > MaxRaw) {
                    MaxRaw = v;
                    MaxXY = TPoint{int(x), int(y)};
                }
            }
    }
    setLoaded(s, count, sum);
}

void TResPression::SetLoad(const TFrameLoad& load) {
    const TSample& s = boundImage(RefSample, "SetLoad");
    RAZ();
    MaxRaw = load.Max;
    setLoaded(s, load.Cells, load.Sum);
}

void TResPression::setLoaded(const TSample& s, std::uint64_t count, std::uint64_t sum) {
    if (sum < 2 || count < 4) return;
    SommePressionRaw = std::uint32_t(sum);
    SurfaceCapteur = std::uint32_t(count);
    MoyennePressionRaw = double(sum) / double(count);
    Surface = double(count) * double(s.DimCptX) * double(s.DimCptY) / 100.0;
}

void TResPression::ComputeRawZone(const TZone& maZone) {
    const int n = std::clamp<int>(maZone.nbItem, 0, NB_ITEM_IN_ZONE);
    boundImage(RefSample, "ComputeRawZone");
    ComputeRawCells(std::span<const std::int32_t>(maZone.liste.data(), std::size_t(n)));
}

void TResPression::ComputeRawCells(std::span<const std::int32_t> cells) {
    const TSample& s = boundImage(RefSample, "ComputeRawCells");
    MaxRaw = 0;
    const std::uint8_t f = CurFilter;
    std::uint32_t count = 0, sum = 0;
    for (const std::int32_t index : cells) {
        const std::uint8_t v =
            index >= 0 && std::size_t(index) < s.Buffer.size() ? s.Buffer[std::size_t(index)] : 0;
        if (v <= f) continue;
        ++count;
        sum += v;
        MaxRaw = std::max(MaxRaw, v);
    }
    if (sum < 2 || count < 4) return;
    SommePressionRaw = sum;
    SurfaceCapteur = count;
    MoyennePressionRaw = double(sum) / double(count);
    Surface = double(count) * double(s.DimCptX) * double(s.DimCptY) / 100.0;
}

double TResPression::ComputePressions(std::uint16_t PoidsPatient, int SomMax, std::uint8_t ValRaw) {
    if (SomMax == 0) return 0;
    const double a = weightFactor(PoidsPatient, boundImage(RefSample, "ComputePressions"));
    if (Surface != 0) {
        MoyennePression = SommePressionRaw / (SomMax * Surface) * 1000.0 * PoidsPatient;
        MaxVal = MaxRaw * a / SomMax;
    }
    return ValRaw * a / SomMax;
}

void TResPression::ComputePressionsDyn(std::uint16_t PoidsPatient, int SomMax, float PoidsBin) {
    if (SomMax == 0 || Surface == 0) return;
    const double a = weightFactor(PoidsPatient, boundImage(RefSample, "ComputePressionsDyn"));
    // The mean divides by the loaded surface itself: a surface rounded to whole cm² would put
    // the mean of a few loaded sensors above their peak.
    MoyennePression = SommePressionRaw * double(PoidsBin) / Surface * 1000.0;
    MaxVal = MaxRaw * a / SomMax;
}

double ForceNewtons(double pressureGcm2, double surfaceCm2) {
    return pressureGcm2 * 0.09807 / 10.0 * surfaceCm2;
}

double DisplayedForceNewtons(const TResultGlo& r) {
    if (CoeffUnitPressure == 0 || CoeffUnitSurface == 0) return 0;
    return ForceNewtons(double(r.Average) / double(CoeffUnitPressure),
                        double(r.Surface) / double(CoeffUnitSurface));
}

float PoidsBin(int poids, int coefPoids, int sommeMax) {
    if (coefPoids != 0) return float(poids) / float(coefPoids);
    if (sommeMax != 0) return float(poids) / float(sommeMax);
    return 0.009f;
}

void TResPression::CalculThrust(const TResPression& ResGlobal) {
    Thrust = ResGlobal.SommePressionRaw == 0
                 ? 0.0
                 : double(SommePressionRaw) * 100.0 / double(ResGlobal.SommePressionRaw);
}

namespace {

// Front/back shares of one side: the front share of the pair's thrust, the back the rest.
void splitPair(TResPression& front, TResPression& back) {
    if (front.Thrust > 0) {
        front.Distrib = front.Thrust / (front.Thrust + back.Thrust) * 100.0;
        back.Distrib = 100.0 - front.Distrib;
    } else {
        front.Distrib = 0;
        back.Distrib = back.Thrust > 0 ? 100.0 : 0.0;
    }
}

} // namespace

void TResPression::ComputeCadrans(const TSample& S, int LimiteX, int LimiteY, TResPression& HautGauche,
                                  TResPression& HautDroite, TResPression& BasGauche,
                                  TResPression& BasDroite) {
    TResPression G(&S);
    HautGauche.Create(&S);
    HautDroite.Create(&S);
    BasGauche.Create(&S);
    BasDroite.Create(&S);
    if (S.NbrCptX == 0 || S.NbrCptY == 0)
        throw ZoneSummaryError(
            TModelTx::tr("TResPression.ComputeCadrans : nombre de cellules incorrect").toStdString());
    const int mx = S.NbrCptX - 1, my = S.NbrCptY - 1;
    // The limits count the columns and rows of the left and upper parts; a limit of 0 or
    // less wraps to a large unsigned number and is lowered to the last column or row.
    auto lastOfPart = [](int limite, int last) {
        const std::uint32_t l = std::uint32_t(limite) - 1u;
        return l > std::uint32_t(last) ? last : int(l);
    };
    const int lx = lastOfPart(LimiteX, mx), ly = lastOfPart(LimiteY, my);
    G.ComputeRaw(TRect{0, 0, mx, my});
    if (lx != 0 && ly != 0) {
        HautGauche.ComputeRaw(TRect{0, 0, lx, ly});
        HautGauche.CalculThrust(G);
    }
    if (lx != 0 && ly < my) {
        BasGauche.ComputeRaw(TRect{0, ly + 1, lx, my});
        BasGauche.CalculThrust(G);
    }
    if (lx < mx && ly != 0) {
        HautDroite.ComputeRaw(TRect{lx + 1, 0, mx, ly});
        HautDroite.CalculThrust(G);
    }
    if (lx < mx && ly < my) {
        BasDroite.ComputeRaw(TRect{lx + 1, ly + 1, mx, my});
        BasDroite.CalculThrust(G);
    }
    splitPair(HautGauche, BasGauche);
    splitPair(HautDroite, BasDroite);
}

/*
 * Computes the texts of a numeric comparison without a window. CompMeasureOf first picks the image
 * and reference sum of a measurement according to its kind; ComputeDataComp then turns up to four
 * such measures into grid columns, taking the footprint figures from CompSummary and a quadrant
 * split, and the posture rows from the stored posture result. ComputeQuotient works from the
 * posture results of two measures and needs no image. The figures are scaled to the display units
 * by global coefficients just before they become text.
 */
#include "results/comparevalues.h"

#include "model/helpers.h"
#include "model/respost.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/settings.h"
#include "results/texts.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString Whole(double v) {
    return QString::number(vantri::RoundHalfEven(v));
}

QString Field(double v) {
    return LengthText(v, lFieldFormat);
}

template <std::size_t R> void Titles(TCompGrid<R>& g, const std::array<QString, R>& titles) {
    for (std::size_t r = 0; r < R; ++r)
        g[r][0] = titles[r];
}

QString SurfaceTitle() {
    return CompareValuesTx::tr("Surface (%1)").arg(Msg_UnitSurface);
}

} // namespace

TCompMeasure CompMeasureOf(const TAcquisition& acq, TTypeAcq kind, int poids) {
    // The image starts null and the sum 0, so an acquisition whose class does not match `kind`
    // yields a measure without an image, which ComputeDataComp skips and CompSummary answers with
    // an empty result.
    TCompMeasure m{kind, &acq, poids, nullptr, 0};
    if (kind == taStatic) {
        if (const auto* s = dynamic_cast<const TAcqStatique*>(&acq); s && s->sample) {
            m.max = s->sample.get();
            // A static image is its own reference: its raw sum becomes sommeMax. Weight and
            // reference sum are passed as 0 because nothing but the raw sum is read from this
            // summary.
            m.sommeMax = int(CompSummary(m.max, 0, 0).SommePressionRaw);
        }
    } else if (kind == taDynamic) {
        if (const auto* d = dynamic_cast<const TAcqDynamique*>(&acq)) {
            m.max = d->SampleMaxLeft.get();
            m.sommeMax = d->SommeMax;
        }
    } else if (const auto* r = dynamic_cast<const TAcqRecording*>(&acq)) {
        m.max = r->SampleMax.get();
        m.sommeMax = r->SommeMax;
    }
    return m;
}

TResPression CompSummary(const TSample* s, int poids, int sommeMax) {
    TResPression r;
    if (!s || s->NbrCptX == 0 || s->NbrCptY == 0) return r;
    r.Create(s);
    // The rectangle's corners are cell indices, hence the - 1: a 48 x 48 image spans 0 to 47.
    r.ComputeRaw({0, 0, s->NbrCptX - 1, s->NbrCptY - 1});
    // Clamped before the cast to 16 bits, where 70000 would wrap to 4464 and -1 to 65535.
    r.ComputePressions(std::uint16_t(std::clamp(poids, 0, 65535)), sommeMax, 0);
    return r;
}

std::array<QString, 3> CompFigureTexts(const TResPression& r) {
    return {CompareValuesTx::tr("Surface=%1 %2")
                .arg(QString::asprintf("%.0f", r.Surface * CoeffUnitSurface), Msg_UnitSurface),
            CompareValuesTx::tr("P.Max=%1 %2")
                .arg(QString::asprintf("%.0f", r.MaxVal * CoeffUnitPressure), Msg_UnitPressure),
            CompareValuesTx::tr("P.Moy=%1 %2")
                .arg(QString::asprintf("%.0f", r.MoyennePression * CoeffUnitPressure), Msg_UnitPressure)};
}

TDataCompGrids ComputeDataComp(const std::vector<TCompMeasure>& measures) {
    TDataCompGrids g;
    Titles<4>(g.sgPodo, {QString(), SurfaceTitle(), CompareValuesTx::tr("P.Max (%1)").arg(Msg_UnitPressure),
                         CompareValuesTx::tr("P.Moy (%1)").arg(Msg_UnitPressure)});
    // Front half first, then back half: rows 0 to 2 and 3 to 5, the order in which `fill` writes
    // the values below. Moving a title means moving its value too.
    const std::array<QString, 6> div{
        SurfaceTitle(), CompareValuesTx::tr("Poussée (%)"), CompareValuesTx::tr("Répartition (%)"),
        SurfaceTitle(), CompareValuesTx::tr("Poussée (%)"), CompareValuesTx::tr("Répartition (%)")};
    Titles<6>(g.sgPG_Div, div);
    Titles<6>(g.sgPD_Div, div);
    const std::array<QString, 3> foot{SurfaceTitle(), CompareValuesTx::tr("Poussée (%)"),
                                      CompareValuesTx::tr("Poids (%1)").arg(Msg_UnitPoids)};
    Titles<3>(g.sgPG, foot);
    Titles<3>(g.sgPD, foot);
    const QString len = Msg_UnitPathLen;
    Titles<13>(g.sgPost, {QString(), CompareValuesTx::tr("Longueur (%1)").arg(len),
                          CompareValuesTx::tr("Surface (%1)").arg(Msg_UnitPathSurf),
                          QStringLiteral("L/S (1/%1)").arg(len),
                          QStringLiteral("X %1 (%2)").arg(CompareValuesTx::tr("Moyen"), len),
                          QStringLiteral("Y %1 (%2)").arg(CompareValuesTx::tr("Moyen"), len),
                          QStringLiteral("X %1 (%2)").arg(CompareValuesTx::tr("Etendue"), len),
                          QStringLiteral("Y %1 (%2)").arg(CompareValuesTx::tr("Etendue"), len),
                          CompareValuesTx::tr("Vit.Moy. (%1)").arg(Msg_UnitPathSpeedVar),
                          CompareValuesTx::tr("Vit.Lat. (%1)").arg(Msg_UnitPathSpeedVar),
                          CompareValuesTx::tr("Vit.Ant. (%1)").arg(Msg_UnitPathSpeedVar),
                          CompareValuesTx::tr("Var.Lat. (%1)").arg(len),
                          CompareValuesTx::tr("Var.Ant. (%1)").arg(len)});
    // The four headings are set whatever the number of measures, so unused columns keep a heading
    // over empty cells.
    for (std::size_t c = 1; c <= 4; ++c)
        g.sgPodo[0][c] = g.sgPost[0][c] = CompareValuesTx::tr("Mesure %1").arg(c);

    const std::size_t n = std::min<std::size_t>(measures.size(), 4);
    for (std::size_t i = 0; i < n; ++i) {
        const TCompMeasure& ch = measures[i];
        const std::size_t c = i + 1;
        // A dynamic measure is left out although CompMeasureOf gives it an image: that image holds
        // the left foot alone, so splitting it in two would not compare left with right.
        if (ch.kind != taDynamic && ch.max && ch.max->NbrCptX > 0 && ch.max->NbrCptY > 0) {
            const TSample& s = *ch.max;
            const TResPression glob = CompSummary(&s, ch.poids, ch.sommeMax);
            g.sgPodo[1][c] = QString::asprintf("%.0f", glob.Surface * CoeffUnitSurface);
            g.sgPodo[2][c] = QString::asprintf("%.0f", glob.MaxVal * CoeffUnitPressure);
            g.sgPodo[3][c] = QString::asprintf("%.0f", glob.MoyennePression * CoeffUnitPressure);
            TResPression hg, hd, bg, bd;
            // Integer halves: 48 columns split at 24, 47 at 23. The hg and bg quadrants become
            // front and back of the sgPG grids, hd and bd those of the sgPD grids.
            TResPression::ComputeCadrans(s, s.NbrCptX / 2, s.NbrCptY / 2, hg, hd, bg, bd);
            auto fill = [&](TCompGrid<6>& div, TCompGrid<3>& foot, const TResPression& front,
                            const TResPression& back) {
                div[0][c] = Whole(front.Surface * CoeffUnitSurface);
                div[1][c] = Whole(front.Thrust);
                div[2][c] = Whole(front.Distrib);
                div[3][c] = Whole(back.Surface * CoeffUnitSurface);
                div[4][c] = Whole(back.Thrust);
                div[5][c] = Whole(back.Distrib);
                // The halves are added before rounding, so the total may differ from the sum of
                // the two cells shown: 10.4 and 10.4 show as 10 each, but their total as 21.
                foot[0][c] = Whole((front.Surface + back.Surface) * CoeffUnitSurface);
                foot[1][c] = Whole(front.Thrust + back.Thrust);
                // Thrust is in percent, hence the 0.01: a weight of 70 with thrusts of 30 and 20
                // gives 35.
                foot[2][c] = QString::asprintf("%.0f", ch.poids * (front.Thrust + back.Thrust) * 0.01);
            };
            fill(g.sgPG_Div, g.sgPG, hg, bg);
            fill(g.sgPD_Div, g.sgPD, hd, bd);
        }
        // Independent of the block above: a posture measure that has a maximum image fills its
        // podometric column as well as this one.
        if (const auto* post = ch.kind == taPosturo ? dynamic_cast<const TAcqPosturo*>(ch.acq) : nullptr) {
            const TResPost& r = post->Res;
            // Every row in the display unit its title names.
            const double k = CoeffPathLen;
            g.sgPost[1][c] = Field(r.Length * k);
            g.sgPost[2][c] = Field(r.Surface * k * k);
            // Length scales with k and surface with k squared, so their ratio is divided by k
            // once: with k = 0.1, a length of 200 and a surface of 100 become 20 and 1, and 200 /
            // 100 / 0.1 is 20 as well. A zero surface has no ratio and shows "#".
            g.sgPost[3][c] = r.Surface == 0
                                 ? QStringLiteral("#")
                                 : RatioText(double(r.Length) / double(r.Surface) / k, lFieldFormat);
            g.sgPost[4][c] = Field(r.XAvg * k);
            g.sgPost[5][c] = Field(r.YAvg * k);
            g.sgPost[6][c] = Field(r.LatEtd * k);
            g.sgPost[7][c] = Field(r.AntEtd * k);
            g.sgPost[8][c] = Field(r.AvSpeed * k);
            g.sgPost[9][c] = Field(r.LatVit * k);
            g.sgPost[10][c] = Field(r.AntVit * k);
            g.sgPost[11][c] = Field(r.LatTyp * k);
            g.sgPost[12][c] = Field(r.AntTyp * k);
        }
    }
    return g;
}

std::optional<TQuotient> ComputeQuotient(const std::vector<TCompMeasure>& measures, int num1, int num2) {
    // The numbers count from 1. The lower bound is tested before the casts to an unsigned type, so
    // 0 and negative numbers never become an index.
    if (num1 < 1 || num2 < 1 || std::size_t(num1) > measures.size() || std::size_t(num2) > measures.size())
        return std::nullopt;
    const TCompMeasure& c1 = measures[std::size_t(num1 - 1)];
    const TCompMeasure& c2 = measures[std::size_t(num2 - 1)];
    const auto* p1 = c1.kind == taPosturo ? dynamic_cast<const TAcqPosturo*>(c1.acq) : nullptr;
    const auto* p2 = c2.kind == taPosturo ? dynamic_cast<const TAcqPosturo*>(c2.acq) : nullptr;
    if (!p1 || !p2) return std::nullopt;
    const TResPost& a = p1->Res;
    const TResPost& b = p2->Res;
    TQuotient q;
    // No display coefficient is needed, since it would cancel out in the quotient. Lengths of 150
    // and 120 give "125.00".
    if (b.Length != 0) q.length = QString::asprintf("%.02f", 100.0 * a.Length / b.Length);
    if (b.Surface != 0) q.surface = QString::asprintf("%.02f", 100.0 * a.Surface / b.Surface);
    return q;
}

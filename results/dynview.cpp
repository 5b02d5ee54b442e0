/*
 * Turns a dynamic measurement into what its screen shows: figures per image, value bars, the CPEI
 * panel, curves, foot pictures and the phase donut. FillRes comes first: it builds a result vector
 * per foot, the images in order and the maximum image last, which the bars and the force, surface
 * and pressure curves read. Speeds and rotations work from the stored centres of pressure instead.
 * BuildDynCurves picks the function for a graph and, except for the second synthesis, puts both
 * feet on common axes. Painting takes its colours from the global palette.
 */
#include "results/dynview.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "results/texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

QString footName(TFoot foot) {
    return foot == tfLeft ? DynamicValuesTx::tr("Pied gauche") : DynamicValuesTx::tr("Pied droit");
}

const TResDyn* footResult(const TAcqDynamique& acq, TFoot foot) {
    return foot == tfLeft ? acq.ResLeft.get() : acq.ResRight.get();
}

const TSampleList& footList(const TAcqDynamique& acq, TFoot foot) {
    return foot == tfLeft ? acq.SampleLeft : acq.SampleRight;
}

const TSample* footMax(const TAcqDynamique& acq, TFoot foot) {
    return foot == tfLeft ? acq.SampleMaxLeft.get() : acq.SampleMaxRight.get();
}

// Two steps in a fixed order: the raw sums over `rect`, then their conversion with weight,
// reference sum and factor. The weight is clamped before the cast to 16 bits, where a value out of
// range would wrap.
TResPression summaryOf(const TSample& s, const TRect& rect, int poids, int sommeMax, float factor) {
    TResPression p(&s);
    p.ComputeRaw(rect);
    p.ComputePressionsDyn(std::uint16_t(std::clamp(poids, 0, 65535)), sommeMax, factor);
    return p;
}

// The factor depends on the whole measurement and the weight, not on an image or a foot, so one
// value serves both feet and their figures stay comparable.
float weightFactor(const TAcqDynamique& acq, int poids) {
    return PoidsBin(poids, acq.coefPoids, acq.SommeMax);
}

// Leaves one entry more than the list has images: with 3 images, entries 0 to 2 are the images and
// entry 3 is the maximum image. That last entry stays zero when there is no maximum image. Readers
// must keep it out of per-image work, as DynForceMax does by stopping one short.
void fillFoot(const TSampleList& list, const TSample* max, const TRect& rect, int poids, int sommeMax,
              float factor, std::vector<TResultGlo>& res) {
    const int n = list.Count();
    res.assign(std::size_t(n) + 1, TResultGlo{});
    const auto one = [&](const TSample& s, TResultGlo& r) {
        const TResPression p = summaryOf(s, rect, poids, sommeMax, factor);
        r.Surface = float(p.Surface * CoeffUnitSurface);
        r.Maximum = float(p.MaxVal * CoeffUnitPressure);
        r.Average = float(p.MoyennePression * CoeffUnitPressure);
        // In newtons from the pressure in g/cm² and the surface in cm², whatever unit is shown.
        r.Force = float(ForceNewtons(p.MoyennePression, p.Surface));
    };
    for (int i = 0; i < n; ++i)
        one(list[i], res[std::size_t(i)]);
    if (max) one(*max, res[std::size_t(n)]);
}

TCurveSeries series(const QString& name, const QColor& color, int pen) {
    TCurveSeries s;
    s.name = name;
    s.color = color;
    s.penWidth = pen;
    return s;
}

QString abscissaTitle(bool images) {
    return images ? DynamicValuesTx::tr("Images") : DynamicValuesTx::tr("Temps (ms)");
}

// The converted abscissa of a foot's centres of pressure (empty when the plate type has no
// geometry or the foot has no result); NaN for a frame without load, which has no centre.
std::vector<double> orthoX(const TAcqDynamique& acq, TFoot foot) {
    std::vector<double> x;
    const TResDyn* r = footResult(acq, foot);
    if (!r) return x;
    // The stored centres may be fewer than the images; the shorter count bounds the loop.
    const int n = std::min<int>(footList(acq, foot).Count(), int(r->CdPTotal.size()));
    try {
        // A frame without load keeps its slot as NaN instead of being left out, so that index j
        // stays image j + 1 for the curves.
        for (int j = 0; j < n; ++j)
            x.push_back(HasCdp(r->CdPTotal[std::size_t(j)])
                            ? XVantriToOrtho(acq.ID_Plate, r->CdPTotal[std::size_t(j)].X)
                            : std::nan(""));
    } catch (const std::exception&) {
        // Drops what was converted before the failure, so that callers see an empty vector and not
        // a partial path.
        x.clear();
    }
    return x;
}

// Builds the frame common to speeds and rotations: grX is the left foot's chart and grY the right
// foot's, each with one series still without points. DrawVitesse and DrawRotation then fill
// series[0].
TDynCurves centreCurves(const TDynCurveOptions& o, const QString& title, int graph) {
    TDynCurves c;
    c.Graph = graph;
    for (TFoot foot : {tfLeft, tfRight}) {
        TCurveData& d = foot == tfLeft ? c.grX : c.grY;
        d.title = title + QStringLiteral(" - ") + footName(foot);
        d.bottomTitle = abscissaTitle(o.Images);
        d.bottomWhole = o.Images;
        d.series.push_back(series(foot == tfLeft ? QStringLiteral("Series1") : QStringLiteral("LineSeries1"),
                                  foot == tfLeft ? o.FootLeft : o.FootRight, o.PenWidth));
    }
    return c;
}

} // namespace

// --- Per-image results --------------------------------------------------------------------------

void FillRes(const TAcqDynamique* Acq, int poids, std::vector<TResultGlo>& resDynL,
             std::vector<TResultGlo>& resDynR) {
    if (!Acq) return;
    // The rectangle for both feet comes from the first left image, so a recording without one
    // cannot be summarised and is refused. With a null Acq the function has already returned,
    // leaving both vectors as they were.
    if (Acq->SampleLeft.Count() == 0)
        throw std::out_of_range(
            QCoreApplication::translate("DynamicValues", "L'enregistrement du pied gauche n'a aucune image")
                .toStdString());
    const TSample& first = Acq->SampleLeft[0];
    const TRect rect{0, 0, first.NbrCptX - 1, first.NbrCptY - 1};
    const float factor = weightFactor(*Acq, poids);
    fillFoot(Acq->SampleLeft, Acq->SampleMaxLeft.get(), rect, poids, Acq->SommeMax, factor, resDynL);
    fillFoot(Acq->SampleRight, Acq->SampleMaxRight.get(), rect, poids, Acq->SommeMax, factor, resDynR);
}

// Uses the same rectangle and factor as FillRes, so an image summarised here agrees with its entry
// in the result vectors. Without left images it does not throw but falls back on the size of the
// image itself.
TResPression DynImageSummary(const TAcqDynamique& acq, const TSample& image, int poids) {
    const TSample& first = acq.SampleLeft.Count() > 0 ? acq.SampleLeft[0] : image;
    const TRect rect{0, 0, first.NbrCptX - 1, first.NbrCptY - 1};
    return summaryOf(image, rect, poids, acq.SommeMax, weightFactor(acq, poids));
}

// Stops before the last entry of both vectors, which belongs to the maximum image and not to a
// moment of the step. Returns 1 instead of 0 because callers divide by the result.
float DynForceMax(const std::vector<TResultGlo>& resDynL, const std::vector<TResultGlo>& resDynR) {
    float m = 0;
    for (const auto* res : {&resDynL, &resDynR})
        for (std::size_t i = 0; i + 1 < res->size(); ++i)
            m = std::max(m, (*res)[i].Force);
    return m == 0 ? 1.0f : m;
}

// --- Value bars ---------------------------------------------------------------------------------

int FootContactMs(const TAcqDynamique& acq, TFoot foot) {
    return footList(acq, foot).ContactMs(acq.Freq);
}

TDynValueBars ComputeValueBars(const std::vector<TResultGlo>& resDynL, const std::vector<TResultGlo>& resDynR,
                               int posLeft, int posRight, std::array<int, 2> contactMs, const QColor& left,
                               const QColor& right) {
    TDynValueBars b;
    b.ColorLeft = left;
    b.ColorRight = right;
    // The left vector alone decides that there is nothing to show; an empty right one merely gives
    // four zero bars.
    if (resDynL.empty()) return b;
    b.Empty = false;
    const auto bars = [](const std::vector<TResultGlo>& res, int pos, int ms) {
        std::array<double, 4> v{};
        if (res.empty()) return v;
        const int count = int(res.size()) - 1;
        // `pos` counts from 1 and the maximum image follows the last image. With 10 images the
        // vector has 11 entries: position 1 reads index 0, 11 reads the maximum image at index 10,
        // and 0 or 40 are clamped to the first and last entry.
        const int index = std::clamp(pos - 1, 0, count);
        const TResultGlo& r = res[std::size_t(index)];
        v = {r.Surface, r.Average, r.Maximum, double(ms)};
        return v;
    };
    b.Left = bars(resDynL, posLeft, contactMs[0]);
    b.Right = bars(resDynR, posRight, contactMs[1]);
    return b;
}

std::array<QString, 4> DynValueCaptions(int lang) {
    if (lang == 13)
        return {DynamicValuesTx::tr("Surface :"), DynamicValuesTx::tr("P.Max :"),
                DynamicValuesTx::tr("P.Moy :"), DynamicValuesTx::tr("Durée (ms) :")};
    return {DynamicValuesTx::tr("Surface (%1) :").arg(Msg_UnitSurface),
            DynamicValuesTx::tr("P.Max (%1) :").arg(Msg_UnitPressure),
            DynamicValuesTx::tr("P.Moy (%1) :").arg(Msg_UnitPressure), DynamicValuesTx::tr("Durée (ms) :")};
}

// --- CPEI ---------------------------------------------------------------------------------------

QString LabelCpei(int index) {
    // The order is the numbering CpeiClass returns: 0 to 2 are the bands from low to high, 3 lies
    // below them and 4 above. The macro merely marks the texts for translation; the lookup happens
    // at each call.
    static const char* const kLabels[5] = {
        QT_TRANSLATE_NOOP("DynamicValues", "Pronation"), QT_TRANSLATE_NOOP("DynamicValues", "Normal"),
        QT_TRANSLATE_NOOP("DynamicValues", "Supination"), QT_TRANSLATE_NOOP("DynamicValues", "OverPronation"),
        QT_TRANSLATE_NOOP("DynamicValues", "OverSupination")};
    return index >= 0 && index < 5 ? DynamicValuesTx::tr(kLabels[index]) : QString();
}

// Spaces and case are ignored, so " m " counts as a man; other texts, the empty one included, give
// false and so select the first set of limits.
bool IsMan(const QString& sexe) {
    return sexe.trimmed().toUpper() == QLatin1String("M");
}

// The table holds four ascending limits per sex, the man's from index 4. A value equal to a limit
// belongs to the band below it, except at the lowest limit, which still opens band 0. With limits
// of 1000, 2000, 3000 and 4000, 999 gives 3, 1000 and 2000 give 0, 2001 gives 1 and 4001 gives 4.
int CpeiClass(std::int32_t c, bool man) {
    const std::size_t b = man ? 4 : 0;
    if (c < kLimitCpei[b]) return 3;
    if (c <= kLimitCpei[b + 1]) return 0;
    if (c <= kLimitCpei[b + 2]) return 1;
    if (c <= kLimitCpei[b + 3]) return 2;
    return 4;
}

TCpeiPanel ComputeCpeiPanel(std::int32_t cpei, bool man, TFoot foot) {
    static const QColor kClassColor[3] = {ColorToQColor(0x0295FF), ColorToQColor(0xA4A0A0),
                                          ColorToQColor(0xFFFF00)};
    const std::size_t b = man ? 4 : 0;
    // Limits and index are stored in hundredths: 1234 is shown as "12.3".
    const auto limit = [&](int k) { return double(kLimitCpei[b + std::size_t(k)]) / 100.0; };
    TCpeiPanel p;
    p.Index = CpeiClass(cpei, man);
    p.Label = LabelCpei(p.Index).toUpper();
    p.Value = QString::asprintf("%3.1f", double(cpei) / 100.0);
    const auto between = [&](int k) {
        return QStringLiteral("(%1 < %2 < %3)")
            .arg(QString::asprintf("%3.1f", limit(k)), LabelCpei(k),
                 QString::asprintf("%3.1f", limit(k + 1)));
    };
    if (p.Index <= 2)
        p.Hint = between(p.Index);
    else if (p.Index == 3)
        p.Hint = QStringLiteral("(%1 < %2)").arg(LabelCpei(3), QString::asprintf("%3.1f", limit(0)));
    else
        p.Hint = QStringLiteral("(%1 < %2)").arg(QString::asprintf("%3.1f", limit(3)), LabelCpei(4));
    for (int k = 0; k < 3; ++k) {
        // Three units of width per whole point: limits of 1000 and 2000 are 10 points apart and
        // give a band 30 wide.
        p.BandWidth[std::size_t(k)] = vantri::RoundHalfEvenInt(
            double(kLimitCpei[b + std::size_t(k) + 1] - kLimitCpei[b + std::size_t(k)]) * 3.0 / 100.0);
        p.BandHint[std::size_t(k)] = between(k);
    }
    p.ScaleVisible = p.Index <= 2;
    p.Red = !p.ScaleVisible;
    // Distance of the index from the lowest limit, on the same scale as the bands so that the
    // marker falls in its own band: 500 above the limit gives 15. The subtraction is done in 64
    // bits, so an extreme index cannot overflow it.
    const int offset = vantri::RoundHalfEvenInt(double(std::int64_t(cpei) - kLimitCpei[b]) * 3.0 / 100.0);
    if (foot == tfLeft) {
        // Supination on the left, pronation on the right.
        p.BandLeft = {p.BandWidth[2] + p.BandWidth[1], p.BandWidth[2], 0};
        // Measured back from the right edge, since this scale is mirrored. With widths of 30, 60
        // and 45 the bands start at 105, 45 and 0, the right edge is 135, and an offset of 15 puts
        // the marker at 120. On the right foot the same offset gives 15.
        p.MarkerLeft = p.BandLeft[0] + p.BandWidth[0] - offset;
    } else {
        p.BandLeft = {0, p.BandWidth[0], p.BandWidth[0] + p.BandWidth[1]};
        p.MarkerLeft = offset;
    }
    // The colour table has three entries; classes 3 and 4 would read past its end. They hide the
    // scale and set Red instead.
    if (p.ScaleVisible) p.MarkerColor = kClassColor[p.Index];
    return p;
}

// --- Curves -------------------------------------------------------------------------------------

double DynAbscissa(int k, bool images, int freq) {
    // Image 50 at 200 Hz is at 250 ms; without a usable frequency the image number is returned.
    // The time is rounded to single precision, so positions meant to coincide should come from
    // this function, as the curve points and the phase marks do.
    if (images || freq <= 0) return double(k);
    return double(float(double(k) * 1000.0 / double(freq)));
}

// Works in two passes: the first sets up titles and empty series for both feet, the second appends
// the points. Types 0 to 3 give one curve per foot; other types give the synthesis with four
// series on two axes.
TDynCurves DrawDynamique(int TypeGraph, const TAcqDynamique& acq, const std::vector<TResultGlo>& resDynL,
                         const std::vector<TResultGlo>& resDynR, const TDynCurveOptions& o, float forceMax) {
    TDynCurves c;
    c.Graph = TypeGraph == -1 ? dgSynthese1 : TypeGraph;
    static const char* const kTitles[4] = {QT_TRANSLATE_NOOP("DynamicValues", "Forces"),
                                           QT_TRANSLATE_NOOP("DynamicValues", "Surfaces"),
                                           QT_TRANSLATE_NOOP("DynamicValues", "Pressions moyennes"),
                                           QT_TRANSLATE_NOOP("DynamicValues", "Pressions maximales")};
    const bool single = TypeGraph >= 0 && TypeGraph <= 3;
    // An invalid colour stands for "no common colour": each foot then takes its own. This also
    // happens when Curve1 itself is invalid.
    const QColor first = (o.Comparison || TypeGraph == -1) ? o.Curve1 : QColor();
    for (TFoot foot : {tfLeft, tfRight}) {
        TCurveData& d = foot == tfLeft ? c.grX : c.grY;
        d.bottomTitle = abscissaTitle(o.Images);
        d.bottomWhole = o.Images;
        const QColor colour = first.isValid() ? first : (foot == tfLeft ? o.FootLeft : o.FootRight);
        const QString s1 = foot == tfLeft ? QStringLiteral("Series1") : QStringLiteral("LineSeries1");
        if (single) {
            d.title = DynamicValuesTx::tr(kTitles[TypeGraph]) + QStringLiteral(" - ") + footName(foot);
            d.leftTitle = TypeGraph == 0   ? QStringLiteral("%")
                          : TypeGraph == 1 ? Msg_UnitSurface
                                           : Msg_UnitPressure;
            d.series.push_back(series(s1, colour, o.PenWidth));
        } else {
            d.title = footName(foot);
            d.leftTitle = Msg_UnitPressure;
            d.rightTitle = Msg_UnitSurface;
            // Both charts carry the same four series, so one legend, on the right foot's chart, is
            // enough.
            d.legend = foot == tfRight;
            TCurveSeries surf = series(DynamicValuesTx::tr("Surfaces"), colour, o.PenWidth);
            surf.rightAxis = true;
            TCurveSeries forces = series(DynamicValuesTx::tr("Forces"), QColor(0, 160, 0), o.PenWidth);
            forces.rightAxis = true;
            // The default case of the switch below fills these by position: surface, mean
            // pressure, maximum pressure, force. Reordering one without the other would put values
            // under the wrong name.
            d.series = {
                surf, series(DynamicValuesTx::tr("Pressions moyennes"), QColor(200, 120, 0), o.PenWidth),
                series(DynamicValuesTx::tr("Pressions maximales"), QColor(160, 0, 160), o.PenWidth), forces};
        }
    }
    // Forces in percent of the largest per-image force of either foot.
    const float m = TypeGraph == 0 ? DynForceMax(resDynL, resDynR) : (forceMax > 0 ? forceMax : 1.0f);
    if (TypeGraph == 0) c.ForceMax = m;
    for (TFoot foot : {tfLeft, tfRight}) {
        TCurveData& d = foot == tfLeft ? c.grX : c.grY;
        const std::vector<TResultGlo>& res = foot == tfLeft ? resDynL : resDynR;
        // The result vector has the maximum image as an extra entry; bounding by the image count
        // keeps it off the curve.
        const int n = std::min<int>(footList(acq, foot).Count(), int(res.size()));
        for (int k = 1; k <= n; ++k) {
            const double x = DynAbscissa(k, o.Images, acq.Freq);
            const TResultGlo& r = res[std::size_t(k - 1)];
            switch (TypeGraph) {
            case 0:
                d.series[0].points.emplace_back(x, double(r.Force) * 100.0 / double(m));
                break;
            case 1:
                d.series[0].points.emplace_back(x, r.Surface);
                break;
            case 2:
                d.series[0].points.emplace_back(x, r.Average);
                break;
            case 3:
                d.series[0].points.emplace_back(x, r.Maximum);
                break;
            default:
                d.series[0].points.emplace_back(x, r.Surface);
                d.series[1].points.emplace_back(x, r.Average);
                d.series[2].points.emplace_back(x, r.Maximum);
                d.series[3].points.emplace_back(x, double(r.Force) * 100.0 / double(m));
                break;
            }
        }
    }
    return c;
}

// Arranged the other way round from the first synthesis: one chart per quantity, with the left
// foot as series 0 and the right as series 1.
std::array<TCurveData, 4> DrawSynthese2(const TAcqDynamique& acq, const std::vector<TResultGlo>& resDynL,
                                        const std::vector<TResultGlo>& resDynR, const TDynCurveOptions& o,
                                        float forceMax) {
    std::array<TCurveData, 4> charts;
    const QString titles[4] = {DynamicValuesTx::tr("Forces"), DynamicValuesTx::tr("Surfaces"),
                               DynamicValuesTx::tr("Pressions moyennes"),
                               DynamicValuesTx::tr("Pressions maximales")};
    const QString left[4] = {QStringLiteral("%"), Msg_UnitSurface, Msg_UnitPressure, Msg_UnitPressure};
    float m = forceMax;
    // Without a given maximum the largest per-image force is used, but not less than 1. Forces
    // that peak at 0.5 therefore reach 50 %, where DynForceMax would scale them to 100 %.
    if (m <= 0) {
        m = 1.0f;
        for (const auto* res : {&resDynL, &resDynR})
            for (std::size_t i = 0; i + 1 < res->size(); ++i)
                m = std::max(m, (*res)[i].Force);
    }
    for (int g = 0; g < 4; ++g) {
        TCurveData& d = charts[std::size_t(g)];
        d.title = titles[g];
        d.leftTitle = left[g];
        d.bottomTitle = abscissaTitle(o.Images);
        d.bottomWhole = o.Images;
        d.legend = true;
        d.series = {series(DynamicValuesTx::tr("Pied Gauche"), o.FootLeft, o.PenWidth),
                    series(DynamicValuesTx::tr("Pied Droit"), o.FootRight, o.PenWidth)};
    }
    for (TFoot foot : {tfLeft, tfRight}) {
        const std::vector<TResultGlo>& res = foot == tfLeft ? resDynL : resDynR;
        const std::size_t f = foot == tfLeft ? 0 : 1;
        const int n = std::min<int>(footList(acq, foot).Count(), int(res.size()));
        for (int k = 1; k <= n; ++k) {
            const double x = DynAbscissa(k, o.Images, acq.Freq);
            const TResultGlo& r = res[std::size_t(k - 1)];
            charts[0].series[f].points.emplace_back(x, double(r.Force) * 100.0 / double(m));
            charts[1].series[f].points.emplace_back(x, r.Surface);
            charts[2].series[f].points.emplace_back(x, r.Average);
            charts[3].series[f].points.emplace_back(x, r.Maximum);
        }
    }
    return charts;
}

TDynCurves DrawVitesse(const TAcqDynamique& acq, const TDynCurveOptions& o) {
    TDynCurves c = centreCurves(o, DynamicValuesTx::tr("Vitesses"), dgSpeed);
    for (TFoot foot : {tfLeft, tfRight}) {
        auto& pts = (foot == tfLeft ? c.grX : c.grY).series[0].points;
        // The smoothing below reads the last two points, so the curve needs two starting points
        // before the first computed one; real values begin with image 3.
        pts = {QPointF(0, 0), QPointF(1, 0)};
        const std::vector<double> X = orthoX(acq, foot);
        const int n = footList(acq, foot).Count();
        // Leaves the two starting points alone when the duration would divide by zero or when
        // there are fewer converted centres than images, as for a plate type without geometry.
        if (acq.Freq == 0 || int(X.size()) < n) continue;
        const float duration = float(n) / float(acq.Freq);
        for (int i = 3; i <= n; ++i) {
            // The move from image i - 1 to image i; if either has no centre the result is NaN.
            // `duration` is the length of the whole recording in seconds, 300 images at 300 Hz
            // making 1.
            const double v = (X[std::size_t(i - 2)] - X[std::size_t(i - 1)]) / double(duration) * 20.0;
            if (std::isnan(v)) continue; // a frame without load has no centre, so no speed
            const double y1 = pts[pts.size() - 1].y(), y2 = pts[pts.size() - 2].y();
            // Each point adds (|v| - y2) / 3.4 to the previous value, y2 being the value before
            // that. From 0 and 0, a constant |v| of 3.4 gives 1, then 2, then about 2.71. After
            // skipped frames the last two points kept are used.
            pts.emplace_back(DynAbscissa(i, o.Images, acq.Freq), (3.4 * y1 + std::fabs(v) - y2) / 3.4);
        }
    }
    return c;
}

TDynCurves DrawRotation(const TAcqDynamique& acq, const TDynCurveOptions& o) {
    TDynCurves c = centreCurves(o, DynamicValuesTx::tr("Rotations"), dgRotation);
    for (TFoot foot : {tfLeft, tfRight}) {
        auto& pts = (foot == tfLeft ? c.grX : c.grY).series[0].points;
        const std::vector<double> X = orthoX(acq, foot);
        const TResDyn* r = footResult(acq, foot);
        if (X.empty() || !r) continue;
        // Rotation from the first centre of the step (frames before the foot lands have none).
        const auto origin = std::find_if(X.begin(), X.end(), [](double v) { return !std::isnan(v); });
        if (origin == X.end()) continue;
        for (int i = 1; i <= int(X.size()); ++i) {
            if (std::isnan(X[std::size_t(i - 1)])) continue;
            // Relative to the first centre and with the sign turned: a first centre at 10 gives 0,
            // a later one at 12 gives -2. Skipped frames leave no point, so the line joins their
            // neighbours.
            pts.emplace_back(DynAbscissa(i, o.Images, acq.Freq), -(X[std::size_t(i - 1)] - *origin));
        }
    }
    return c;
}

// Gives both feet's charts identical ranges so that their heights can be compared by eye.
void SameAxisGraph(TCurveData& GraphX, TCurveData& GraphY, int graph) {
    const auto ex = YExtent(GraphX, false), ey = YExtent(GraphY, false);
    if (ex || ey) {
        // When one chart has no points, the other's extent stands in for it, so the missing side
        // does not pull the range towards 0.
        const double hi = std::max(ex ? ex->second : ey->second, ey ? ey->second : ex->second);
        double lo = std::min(ex ? ex->first : ey->first, ey ? ey->first : ex->first);
        // The margins go outward whatever the sign of the limit.
        const double top = hi + std::fabs(hi) * 0.02;
        // Rotations take both signs and get a margin below as well: -50 becomes -51. At the top,
        // 100 becomes 102 and -10 becomes -9.8.
        if (graph == dgRotation) lo -= std::fabs(lo) * 0.02;
        GraphX.leftRange = GraphY.leftRange = std::make_pair(lo, std::max(top, lo));
    }
    double xmax = std::max(XMaximum(GraphX), XMaximum(GraphY));
    if (xmax == 0) xmax = 1;
    // Starts at 1 for image numbers and milliseconds alike; the maximum keeps the range from being
    // inverted when the last abscissa is below 1.
    GraphX.bottomRange = GraphY.bottomRange = std::make_pair(1.0, std::max(xmax, 1.0));
    // This graph alone has series on the right axis. Surfaces and force percentages share it, from
    // 0 to 2 % above the larger maximum of the two feet.
    if (graph == dgSynthese1) {
        const auto rx = YExtent(GraphX, true), ry = YExtent(GraphY, true);
        const double hi = std::max(rx ? rx->second : 0.0, ry ? ry->second : 0.0);
        GraphX.rightRange = GraphY.rightRange = std::make_pair(0.0, hi * 1.02);
    }
}

TDynCurves BuildDynCurves(int graph, const TAcqDynamique& acq, const std::vector<TResultGlo>& resDynL,
                          const std::vector<TResultGlo>& resDynR, const TDynCurveOptions& o, float forceMax) {
    TDynCurves c;
    switch (graph) {
    case dgSpeed:
        c = DrawVitesse(acq, o);
        break;
    case dgRotation:
        c = DrawRotation(acq, o);
        break;
    case dgSynthese1:
        // -1 selects the synthesis layout; DrawDynamique then stores dgSynthese1 in Graph, which
        // SameAxisGraph needs to set the right axis.
        c = DrawDynamique(-1, acq, resDynL, resDynR, o, forceMax);
        break;
    case dgSynthese2:
        c.Graph = dgSynthese2;
        c.Synthese2 = DrawSynthese2(acq, resDynL, resDynR, o, forceMax);
        // Returns before the common axes are set: the four charts are in Synthese2 and already
        // show both feet together, while grX and grY stay empty.
        return c;
    default:
        c = DrawDynamique(std::clamp(graph, 0, 3), acq, resDynL, resDynR, o, forceMax);
        break;
    }
    SameAxisGraph(c.grX, c.grY, c.Graph);
    return c;
}

// --- Pictures -----------------------------------------------------------------------------------

SampleDrawContext DynDrawContext(Canvas* C, QSize size, const QRect& zoom, const TSample* sample) {
    if (!sample || sample->NbrCptX == 0 || sample->NbrCptY == 0 || size.height() <= 0) return {};
    const int H = size.height();
    const bool zoomed = zoom.width() > 0 && zoom.height() > 0;
    // Magnification in percent: a view 400 wide showing a zoom rectangle 100 wide gives 400.
    const int coeff = zoomed ? size.width() * 100 / zoom.width() : 100;
    // A square view needs no shift. Otherwise the shift depends on the height and the cell counts:
    // a 48 x 48 image in a view 480 high gives (48 - 24) * 480 / 96 = 120, a quarter of its
    // display width of 480.
    const int a = size.width() == size.height()
                      ? 0
                      : vantri::RoundHalfEvenInt((double(sample->NbrCptX) - double(sample->NbrCptY) / 2.0) *
                                                 H / (2.0 * sample->NbrCptY));
    const QPoint offset = zoomed ? QPoint(zoom.left() + a, zoom.top()) : QPoint(a, 0);
    // Sized from the height alone, so the image keeps its proportions whatever the width of the
    // view.
    const QSize display(vantri::RoundHalfEvenInt(double(H) * sample->NbrCptX / sample->NbrCptY), H);
    return SampleDrawContext::Create(C, display, sample, coeff, offset);
}

// Paints in layers: image, axes, texts, then the lines over them. Returns the context used, or an
// empty one with nothing drawn when the foot has no maximum image or no result.
SampleDrawContext PaintDynFoot(Canvas& C, QSize size, const TAcqDynamique& acq, TFoot foot, int numImg,
                               const TDynPaintOptions& o) {
    const TSample* max = footMax(acq, foot);
    const TResDyn* res = footResult(acq, foot);
    if (!max || max->NbrCptX == 0 || max->NbrCptY == 0 || !res) return {};
    const TSampleList& list = footList(acq, foot);
    const int n = list.Count();
    // Placed by the maximum image, not the image shown, so the foot does not shift from one image
    // to the next.
    const SampleDrawContext sdc = DynDrawContext(&C, size, o.Zoom, max);
    const TColor gait = curPalette ? curPalette->Colors[clGaitLine] : RGBToColor(255, 255, 255);
    const TColor maxLine = curPalette ? curPalette->Colors[clMaxLine] : RGBToColor(255, 255, 0);
    const bool accumulated =
        o.DrawMode == DrawModeLoad || o.DrawMode == DrawModeTime || o.DrawMode == DrawModeRisk;
    if (accumulated) {
        // Both feet on one colour scale: the larger maximum of the two views.
        const std::uint8_t type = o.DrawMode == DrawModeTime ? DynamicViewDuration : DynamicViewLoad;
        // Computed for both feet although one is drawn, because the common scale needs the other
        // foot's maximum too.
        int maxL = 0, maxR = 0;
        std::unique_ptr<TSample> viewL = acq.SampleLeft.ComputeTime(type, maxL);
        std::unique_ptr<TSample> viewR = acq.SampleRight.ComputeTime(type, maxR);
        const TSample* view = foot == tfLeft ? viewL.get() : viewR.get();
        if (view && view->NbrCptX > 0) {
            try {
                view->DrawDynamicView(sdc, o.DrawMode, std::max(maxL, maxR));
            } catch (const DrawError&) {
            }
        }
        // An accumulated view sums up the whole step, so the lines run over all n images whatever
        // numImg is. This branch returns before the axes, timing and phases are drawn.
        if (o.GaitLine) res->DrawLine(sdc, n, true, gait, tcCdp);
        if (o.MaxLine) res->DrawLine(sdc, n, true, maxLine, tcMax);
        if (o.DrawMode == DrawModeRisk) res->DrawMM(sdc, DynamicValuesTx::tr("Ratio Pied Diabétique ="));
        return sdc;
    }
    // Numbers outside 1 to n mean the maximum image, so n + 1 and 0 both select it.
    const bool showMax = numImg > n || numImg < 1;
    try {
        if (showMax) {
            max->Draw(sdc, o.DrawMode, false);
        } else {
            // The grey maximum image must go down first; the current image is then drawn over it
            // and is told so by the same flag.
            if (o.DynGlo) max->Draw(sdc, DrawModeGray, false);
            list[numImg - 1].Draw(sdc, o.DrawMode, o.DynGlo);
        }
    } catch (const DrawError&) {
        // A mode the image does not draw leaves the background.
    }
    const TSample& shown = showMax ? *max : list[numImg - 1];
    shown.DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, o.DisplayDiaPos, o.DisplayHorPos, true);
    // The lines stop at the image shown and are complete on the maximum image.
    const int k = showMax ? n : numImg;
    // The maximum image gives the foot's contact duration (the value bars' "Durée"), an image
    // its time in the recording.
    const QString number =
        showMax ? QStringLiteral("G/%1").arg(n) : QStringLiteral("%1/%2").arg(numImg).arg(n);
    // Image 150 at 300 Hz is at 500 ms; a zero frequency gives 0 instead of a division by zero.
    const int ms = showMax ? FootContactMs(acq, foot) : acq.Freq ? numImg * 1000 / acq.Freq : 0;
    shown.DrawTiming(sdc, number, QStringLiteral("%1 ms").arg(ms));
    if (!o.MaxLine) shown.DrawMax(sdc);
    if (o.GaitLine) res->DrawLine(sdc, k, true, gait, tcCdp);
    if (o.MaxLine) res->DrawLine(sdc, k, true, maxLine, tcMax);
    // Only T2 and T3 are passed: T1 and T4 are the ends of the contact itself.
    if (o.Phases) res->DrawPhases(sdc, o.Times[1], o.Times[2], foot == tfLeft ? tdRight : tdLeft);
    return sdc;
}

// --- The screen's values ------------------------------------------------------------------------

TChartData PhaseDonut(const TPhaseTimes& t) {
    // Image counts or reference shares, depending on whether T2 and T3 are set. Either way they
    // are scaled to a sum of 100: {5, 20, 40, 80} gives 40, 20 and 15, shown as about 53.3, 26.7
    // and 20. Negative shares count as 0, and a total of 0 leaves the three parts at 0.
    const std::array<double, 3> shares = PhaseShares(t, PhaseMarche);
    double total = 0;
    for (double v : shares)
        total += std::max(v, 0.0);
    TChartData d;
    d.kind = TChartData::Donut;
    d.rotation = 90;
    std::vector<TChartPoint> ring;
    for (int k = 0; k < 3; ++k) {
        // PhaseShares lists the last phase first, so colours and labels run backwards: k = 0 is
        // "T3" with colour 2.
        const QColor c =
            curPalette ? ColorToQColor(curPalette->ColorPhases[std::size_t(2 - k)]) : QColor(Qt::gray);
        const double pct = total > 0 ? std::max(shares[std::size_t(k)], 0.0) * 100.0 / total : 0.0;
        ring.push_back({QStringLiteral("T%1").arg(3 - k), pct, c});
    }
    d.series.push_back(std::move(ring));
    return d;
}

// Marks positive times alone, so 0 (not set) and -1 (reset) leave none. An empty entry in
// MsgTimeDyn falls back on "T1" to "T4".
void AddPhaseMarks(TCurveData& d, const TPhaseTimes& t, bool images, int freq) {
    for (int i = 0; i < 4; ++i)
        if (t[std::size_t(i)] > 0)
            d.marks.push_back({DynAbscissa(t[std::size_t(i)], images, freq),
                               MsgTimeDyn[std::size_t(i)].isEmpty() ? QStringLiteral("T%1").arg(i + 1)
                                                                    : MsgTimeDyn[std::size_t(i)]});
}

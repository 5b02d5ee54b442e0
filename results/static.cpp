/*
 * Turns a static acquisition into what its screen shows: value texts, arch pictures, quadrant
 * charts and the painted footprint. ComputeStaticView builds the whole view and ends with
 * ComputeStaticQuadrants, which rewrites only the quadrants, the charts and the thrust colours of
 * the view it is given. StaticHoverRect goes the other way, from a chart's series and point to a
 * region of the picture, so it depends on the order in which the charts were filled.
 * PaintStaticPicture draws straight from the acquisition and needs no computed view.
 */
#include "results/static.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/resstat.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "results/texts.h"

#include <QCoreApplication>

namespace {

// All three texts go in through one arg call, so a percent sign inside a name or unit is not taken
// for a placeholder. A value of 12.6 shows as 13.
QString format3(const QString& name, double v, const QString& unit) {
    return QStringLiteral("%1=%2 %3").arg(name, QString::asprintf("%.0f", v), unit);
}

double roundHalfEven(double v) {
    return double(vantri::RoundHalfEven(v));
}

} // namespace

// At most one side leaves its normal colour: the dominant foot takes the colour DominantFootColor
// gives for its own value. An empty pied keeps both colours, and a text other than "Droit" counts
// as left.
std::pair<QColor, QColor> CouleurPiedDominant(double valG, double valD, const QString& pied,
                                              const TStaticColors& colors) {
    std::pair<QColor, QColor> c{colors.G, colors.D};
    if (pied.isEmpty()) return c;
    if (pied == QStringLiteral("Droit"))
        c.second = DominantFootColor(valD);
    else
        c.first = DominantFootColor(valG);
    return c;
}

// Usable alone on a view already filled, for instance after a change of SplitFactor, since the
// global values, texts and arch fields stay untouched. Without a sample the charts are built from
// default quadrants.
void ComputeStaticQuadrants(TStaticView& v, const TAcqStatique& acq, const TStaticInputs& in,
                            const TStaticColors& colors) {
    v.Quadrants = acq.sample ? ComputeQuadrants(*acq.sample, in.SplitFactor) : TQuadrants{};
    const TQuadrants& q = v.Quadrants;
    const QString G = StaticValuesTx::tr("G", "left foot"), D = StaticValuesTx::tr("D", "right foot");
    v.chSurf = {TChartData::Donut,
                StaticValuesTx::tr("Surface par cadran (%1)").arg(Msg_UnitSurface),
                {{{StaticValuesTx::tr("HG"), q.HG.Surface, colors.HG},
                  {StaticValuesTx::tr("BG"), q.BG.Surface, colors.BG},
                  {StaticValuesTx::tr("BD"), q.BD.Surface, colors.BD},
                  {StaticValuesTx::tr("HD"), q.HD.Surface, colors.HD}}},
                90.0}; // the quadrants always in the same places, as the thrust's

    // Left is point 0 and right point 1 in each left/right chart; StaticHoverRect relies on it.
    v.chSurfGD = {TChartData::Bar,
                  StaticValuesTx::tr("Surface G/D\n(%1)").arg(Msg_UnitSurface),
                  {{{G, q.HG.Surface + q.BG.Surface, colors.G}, {D, q.HD.Surface + q.BD.Surface, colors.D}}},
                  0};
    v.chThrust = {TChartData::Donut,
                  StaticValuesTx::tr("Poussée par cadran (%)"),
                  {{{StaticValuesTx::tr("HG"), q.HG.Thrust, colors.HG},
                    {StaticValuesTx::tr("BG"), q.BG.Thrust, colors.BG},
                    {StaticValuesTx::tr("BD"), q.BD.Thrust, colors.BD},
                    {StaticValuesTx::tr("HD"), q.HD.Thrust, colors.HD}}},
                  90.0};
    // Each side's thrust is the sum of its upper and lower quadrants, in percent. It feeds the
    // dominant foot's colour, the thrust bars and the weight bars: HG 30 and BG 25 give left 55,
    // and a weight of 80 then shows 44 on the left.
    const double left = q.HG.Thrust + q.BG.Thrust, right = q.HD.Thrust + q.BD.Thrust;
    std::tie(v.colorThrustPG, v.colorThrustPD) = CouleurPiedDominant(left, right, in.Pied, colors);
    v.chThrustGD = {TChartData::Bar,
                    StaticValuesTx::tr("Poussée G/D\n(%)"),
                    {{{G, left, v.colorThrustPG}, {D, right, v.colorThrustPD}}},
                    0};
    // Series 0 holds the lower quadrants and series 1 the upper ones, an order StaticHoverRect
    // repeats.
    v.chRepart = {
        TChartData::Bar,
        StaticValuesTx::tr("Répartition Av/Arr \n(%)"),
        {{{G, roundHalfEven(q.BG.Distrib), colors.BG}, {D, roundHalfEven(q.BD.Distrib), colors.BD}},
         {{G, roundHalfEven(q.HG.Distrib), colors.HG}, {D, roundHalfEven(q.HD.Distrib), colors.HD}}},
        0};
    // The examination weight is kept in the display weight unit, the one of the caption.
    v.chPoids = {TChartData::Bar,
                 StaticValuesTx::tr("Poids G/D\n(%1)").arg(Msg_UnitPoids),
                 {{{G, roundHalfEven(in.Poids * left * 0.01), colors.G},
                   {D, roundHalfEven(in.Poids * right * 0.01), colors.D}}},
                 0};
}

TStaticView ComputeStaticView(const TAcqStatique& acq, const TStaticInputs& in, const TStaticColors& colors) {
    TStaticView v;
    v.ImgArch = QStringLiteral("pepites/piedb2.png");
    // A sample without rows or columns counts as no image: Global keeps its defaults, and the
    // three texts below are still written from them.
    const bool image = acq.sample && acq.sample->NbrCptX > 0 && acq.sample->NbrCptY > 0;
    if (image) {
        v.Global = ComputeGlobal(*acq.sample, in.Poids, 0);
        v.StaticSommeMax = v.Global.SommeRaw;
    }
    v.T_Surface = format3(StaticValuesTx::tr("Surface"), v.Global.Surface, Msg_UnitSurface);
    v.T_PMax = format3(StaticValuesTx::tr("P.Max"), v.Global.PMax, Msg_UnitPressure);
    v.T_PMoy = format3(StaticValuesTx::tr("P.Moy"), v.Global.PMoy, Msg_UnitPressure);
    // With FootType off, the label and the three small pictures stay as constructed and ImgArch
    // keeps the picture set above.
    if (in.FootType) {
        // Indexed by TypePied, so the order matters. The macro only marks the texts for
        // translation; the lookup happens at each call, in the language then active.
        static const char* const kArch[3] = {QT_TRANSLATE_NOOP("StaticValues", "Pied plat"),
                                             QT_TRANSLATE_NOOP("StaticValues", "Pied creux"),
                                             QT_TRANSLATE_NOOP("StaticValues", "Pied normal")};
        v.TypePied = acq.Res ? acq.Res->TypePied : -1;
        const int t = v.TypePied;
        // No type to show: an image without a foot to judge (tcNone), or no results.
        if (t < 0 || t > 2) {
            v.lbl_Arch = StaticValuesTx::tr("Erreur Réponse");
            v.ImgArch.clear();
            for (int k = 0; k < 3; ++k)
                v.imPied[std::size_t(k)] = QStringLiteral("pepites/piedzb%1.png").arg(k);
        } else {
            v.lbl_Arch = StaticValuesTx::tr(kArch[t]).toUpper();
            v.ImgArch = QStringLiteral("pepites/piedv%1.png").arg(t);
            // Only the picture of the type found takes the "zv" name: type 1 gives piedzb0,
            // piedzv1, piedzb2.
            for (int k = 0; k < 3; ++k)
                v.imPied[std::size_t(k)] =
                    QString::fromLatin1(k == t ? "pepites/piedzv%1.png" : "pepites/piedzb%1.png").arg(k);
        }
    }
    ComputeStaticQuadrants(v, acq, in, colors);
    return v;
}

// L is the height in pixels of the split between upper and lower quadrants. In a 200 x 300 picture
// with L = 120, BG starts at (0, 120) and is 100 wide and 180 high. A series or point the chart
// does not have gives an empty rectangle.
QRect StaticHoverRect(TStaticChart chart, int series, int point, QSize picture, int L) {
    const int W = picture.width(), H = picture.height(), half = W / 2;
    const QRect HG(0, 0, half, L), BG(0, L, half, H - L), BD(half, L, half, H - L), HD(half, 0, half, L);
    switch (chart) {
    case TStaticChart::Surf:
    case TStaticChart::Thrust: {
        if (series != 0) return {};
        // Same order as the points of the two donuts in ComputeStaticQuadrants; change both
        // together.
        const QRect q[4] = {HG, BG, BD, HD};
        return point >= 0 && point < 4 ? q[point] : QRect();
    }
    case TStaticChart::SurfGD:
    case TStaticChart::ThrustGD:
    case TStaticChart::Poids:
        if (series != 0) return {};
        return point == 0 ? QRect(0, 0, half, H) : point == 1 ? QRect(half, 0, half, H) : QRect();
    case TStaticChart::Repart:
        if (series == 0) return point == 0 ? BG : point == 1 ? BD : QRect();
        if (series == 1) return point == 0 ? HG : point == 1 ? HD : QRect();
        return {};
    }
    return {};
}

SampleDrawContext PaintStaticPicture(Canvas& C, QSize size, const TAcqStatique& acq,
                                     const TPictureOptions& o) {
    // Results are required as well as an image, because the centre of pressure and the lines are
    // drawn from acq.Res. Otherwise nothing is painted and a default context is returned.
    if (!acq.sample || acq.sample->NbrCptX == 0 || acq.sample->NbrCptY == 0 || !acq.Res) return {};
    const TSample& s = *acq.sample;
    const SampleDrawContext sdc = AnalysisDrawContext(&C, size, &s, o.Zoom);
    // Only DrawError is absorbed, so the axes, the maximum and the lines are still drawn when the
    // image is not.
    try {
        s.Draw(sdc, o.DrawMode, false);
    } catch (const DrawError&) {
        // A mode the image does not draw leaves the background.
    }
    // Drawn after the image so that the marks lie on top of it.
    s.DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, o.DisplayDiaPos, o.DisplayHorPos, true);
    s.DrawMax(sdc);
    acq.Res->DrawCdP(sdc, true);
    if (o.GaitLine) acq.Res->DrawBessou(sdc, tcCdp);
    if (o.MaxLine) acq.Res->DrawBessou(sdc, tcMax);
    return sdc;
}

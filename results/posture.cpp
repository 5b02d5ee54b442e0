/*
 * Turns one posture measurement into label texts, chart series and a painted picture. Image
 * numbers count from 1 while the lists are indexed from 0, and a number outside the frames selects
 * the maximum image. ComputePostureView fills a single view in two independent passes, the labels
 * from the current image and the trace from the stored results. Labels and deviation curves test a
 * frame for a centre of pressure before converting it to millimetres.
 */
#include "results/posture.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "results/texts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

QString lengthText(double v) {
    return LengthText(v, lFieldFormat);
}

// The smaller of both counts, so that an index below it is valid in the images and in the centres
// alike: 100 images with 98 centres give 98.
int frameCount(const TAcqPosturo& acq) {
    return std::min<int>(acq.SampleList.Count(), int(acq.Res.CdPTotal.size()));
}

// Whether frame i has a centre of pressure (a frame without load has none).
bool hasCentre(const TAcqPosturo& acq, int i) {
    return HasCdp(acq.Res.CdPTotal[std::size_t(i)]);
}

// The total centre of pressure of frame i in plate millimetres (display unit); false when
// the plate type has no geometry.
bool orthoPoint(const TAcqPosturo& acq, int i, QPointF& out) {
    // The point is assigned only once both conversions have succeeded, so on failure the caller's
    // value is unchanged.
    try {
        const TPointF c = acq.Res.CdPTotal[std::size_t(i)];
        out = QPointF(XVantriToOrtho(acq.ID_Plate, c.X), YVantriToOrtho(acq.ID_Plate, c.Y));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString imageAxisTitle(bool images) {
    return images ? PostureValuesTx::tr("Images") : PostureValuesTx::tr("Temps (s)");
}

// Callers pass the image number counted from 1: number 50 at a frequency of 100 lies at 0.5 s. A
// frequency of 0 falls back to the image number instead of dividing by zero.
double postureAbscissa(const TAcqPosturo& acq, int i, bool images) {
    return images || acq.Freq == 0 ? double(i) : double(i) / acq.Freq;
}

} // namespace

// The pointer refers to an image held by the measurement, so it must not outlive it. It is null
// when the maximum image is chosen but not set, which callers have to test.
const TSample* PostureImage(const TAcqPosturo& acq, int k) {
    const int n = acq.SampleList.Count();
    if (k > n || k < 1) return acq.SampleMax.get();
    return &acq.SampleList[k - 1];
}

void ComputePostureLabels(TPostureView& v, const TAcqPosturo& acq, const TPostureInputs& in) {
    const TSample* s = PostureImage(acq, in.CurImage);
    // Leaves the view as it was passed in; in a fresh view the labels stay empty or zero.
    if (!s || s->NbrCptX == 0 || s->NbrCptY == 0) return;
    // A negative maximum becomes 0, which makes ComputeGlobal use the image's own raw sum.
    const TGlobalValues g = ComputeGlobal(*s, in.Poids, std::uint32_t(std::max(acq.SommeMax, 0)));
    v.T_Global =
        PostureValuesTx::tr("Global : S=%1 %2  P.Max=%3 %4  P.Moy=%5 %6")
            .arg(QString::asprintf("%.0f", g.Surface), Msg_UnitSurface, QString::asprintf("%.0f", g.PMax),
                 Msg_UnitPressure, QString::asprintf("%.0f", g.PMoy), Msg_UnitPressure);
    v.Quadrants = ComputeQuadrants(*s, in.SplitFactor);
    const TQuadrants& q = v.Quadrants;
    const auto labels = [](const TQuadrant& x) {
        return TQuadrantLabels{vantri::RoundHalfEvenInt(x.Surface), vantri::RoundHalfEvenInt(x.Thrust),
                               vantri::RoundHalfEvenInt(x.Distrib)};
    };
    v.GH = labels(q.HG);
    v.GB = labels(q.BG);
    v.DH = labels(q.HD);
    v.DB = labels(q.BD);
    // The totals round the sum of the unrounded parts, so they can differ from the sum of the
    // labels: 10.4 and 10.4 show as 10 and 10 but total 21.
    v.T_GTS = vantri::RoundHalfEvenInt(q.HG.Surface + q.BG.Surface);
    v.T_DTS = vantri::RoundHalfEvenInt(q.HD.Surface + q.BD.Surface);
    v.T_GTP = vantri::RoundHalfEvenInt(q.HG.Thrust + q.BG.Thrust);
    v.T_DTP = vantri::RoundHalfEvenInt(q.HD.Thrust + q.BD.Thrust);
    // Cleared first so that a reused view does not keep the colour of an earlier image; at most
    // one side is coloured afterwards.
    v.colorGTP = v.colorDTP = QColor();
    if (!in.Pied.isEmpty()) {
        // Only this exact text selects the right side; any other text that is not empty selects
        // the left. The colour follows the rounded total, so it agrees with the number displayed.
        if (in.Pied == QStringLiteral("Droit"))
            v.colorDTP = DominantFootColor(v.T_DTP);
        else
            v.colorGTP = DominantFootColor(v.T_GTP);
    }
    // Uses the unrounded share: a weight of 70 with 55.5 % gives 38.85, shown as 39.
    v.Poids_G = QString::asprintf("%.0f", in.Poids * (q.HG.Thrust + q.BG.Thrust) * 0.01);
    v.Poids_D = QString::asprintf("%.0f", in.Poids * (q.HD.Thrust + q.BD.Thrust) * 0.01);
    QPointF c;
    const int k = in.CurImage;
    // The order matters: the range test protects the index used by hasCentre, and orthoPoint fills
    // c last. The maximum image fails the range test and so shows dashes.
    if (k >= 1 && k <= frameCount(acq) && hasCentre(acq, k - 1) && orthoPoint(acq, k - 1, c)) {
        v.edCurX = lengthText(c.x());
        v.edCurY = lengthText(c.y());
    } else {
        v.edCurX = v.edCurY = QStringLiteral("-");
    }
}

// ComputePostureTrace reads these values by position, so a change of order here must be made there
// too. A surface of 0 gives a mark in place of the ratio, which avoids a division by zero.
std::array<QString, 8> PostureResultRow(const TResPost& r) {
    return {lengthText(r.Length),
            lengthText(r.Surface),
            r.Surface == 0 ? QStringLiteral("#")
                           : RatioText(double(r.Length) / double(r.Surface), lFieldFormat),
            lengthText(r.AvSpeed),
            lengthText(r.LatVit),
            lengthText(r.AntVit),
            lengthText(r.LatTyp),
            lengthText(r.AntTyp)};
}

void ComputePostureTrace(TPostureView& v, const TAcqPosturo& acq) {
    const TResPost& r = acq.Res;
    const auto row = PostureResultRow(r);
    v.edLong = row[0];
    v.edSurf = row[1];
    v.edLS = row[2];
    v.edVitMoy = row[3];
    v.edLatVitMoy = row[4];
    v.edAntVitMoy = row[5];
    v.edLatType = row[6];
    v.edAntType = row[7];
    v.eEtdX = lengthText(r.LatEtd);
    v.eEtdY = lengthText(r.AntEtd);
    v.edMoyX = lengthText(r.XAvg);
    v.edMoyY = lengthText(r.YAvg);
}

TPostureView ComputePostureView(const TAcqPosturo& acq, const TPostureInputs& in) {
    TPostureView v;
    ComputePostureLabels(v, acq, in);
    ComputePostureTrace(v, acq);
    return v;
}

// Builds two charts from one walk over the frames. The lateral chart can be turned so that time
// runs upwards, which swaps its titles, its point coordinates and the axis that takes the fixed
// limits; the other chart keeps time along the bottom.
TPostureCurves DeviationCurves(const TAcqPosturo& acq, const TPostureCurveOptions& o) {
    TPostureCurves c;
    c.grYVisible = true;
    c.grX.title = PostureValuesTx::tr("Déviation Latéro-latéral");
    c.grY.title = PostureValuesTx::tr("Déviation Antéro-postérieur");
    const QString imageTitle = imageAxisTitle(o.Images);
    c.grX.leftTitle = o.Vertical ? imageTitle : Msg_UnitPathLen;
    c.grX.bottomTitle = o.Vertical ? Msg_UnitPathLen : imageTitle;
    c.grY.leftTitle = Msg_UnitPathLen;
    c.grY.bottomTitle = imageTitle;
    c.grX.bottomWhole = o.Images && !o.Vertical;
    c.grY.bottomWhole = o.Images;
    TCurveSeries x{QStringLiteral("Series1"), o.Color, o.PenWidth, {}};
    TCurveSeries y{QStringLiteral("LineSeries1"), o.Color, o.PenWidth, {}};
    // The measurement's own frames, never another count.
    const int n = frameCount(acq);
    // Deviations from the first centre; frames without load have no centre and no point.
    int first = 0;
    while (first < n && !hasCentre(acq, first))
        ++first;
    QPointF orig;
    if (first < n && orthoPoint(acq, first, orig)) {
        // Here i is the image number and i - 1 its index. The walk starts on the origin frame
        // itself, so each curve begins at deviation 0: with first = 2 the first point belongs to
        // image 3.
        for (int i = first + 1; i <= n; ++i) {
            if (!hasCentre(acq, i - 1)) continue;
            QPointF p;
            // Ends the walk instead of skipping the frame, because a failed conversion comes from
            // the plate type, which is the same for the following frames.
            if (!orthoPoint(acq, i - 1, p)) break;
            const double t = postureAbscissa(acq, i, o.Images);
            x.points.push_back(o.Vertical ? QPointF(p.x() - orig.x(), t) : QPointF(t, p.x() - orig.x()));
            y.points.push_back(QPointF(t, p.y() - orig.y()));
        }
    }
    c.grX.series.push_back(std::move(x));
    c.grY.series.push_back(std::move(y));
    // Puts the limits in ascending order, so 5 and -5 entered the wrong way round still give -5 to
    // 5.
    const auto range = [](double a, double b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
    if (!o.XAuto) {
        if (o.Vertical)
            c.grX.bottomRange = range(o.XMin, o.XMax);
        else
            c.grX.leftRange = range(o.XMin, o.XMax);
        if (!o.Vertical) c.grX.leftTick = o.Pas;
    }
    if (!o.YAuto) {
        c.grY.leftRange = range(o.YMin, o.YMax);
        c.grY.leftTick = o.Pas;
    }
    // Gives both charts one left scale, with a margin of 1 at each end, replacing limits set
    // above. Extents of -3 to 5 and -8 to 2 give -9 to 6. When only one chart has an extent, it
    // stands in for the other.
    if (o.PlateMajor == 13 || o.PlateMajor == 16) {
        const auto ex = YExtent(c.grX), ey = YExtent(c.grY);
        if (ex || ey) {
            const double hi = std::max(ex ? ex->second : ey->second, ey ? ey->second : ex->second) + 1;
            const double lo = std::min(ex ? ex->first : ey->first, ey ? ey->first : ex->first) - 1;
            c.grX.leftRange = c.grY.leftRange = std::make_pair(lo, hi);
        }
    }
    c.grX.marker = c.grY.marker = 0;
    return c;
}

// Fills a single chart with two series, the speed and its trend, and marks the second chart as
// hidden.
TPostureCurves InstabilityCurves(const TAcqPosturo& acq, const TPostureCurveOptions& o) {
    TPostureCurves c;
    c.grYVisible = false;
    c.grX.title = PostureValuesTx::tr("Instabilité posturale");
    c.grX.leftTitle = Msg_UnitPathSpeedVar;
    c.grX.bottomTitle = imageAxisTitle(o.Images);
    c.grX.bottomWhole = o.Images;
    TCurveSeries speed{QStringLiteral("Series1"), o.Color, o.PenWidth, {}};
    // Has one point fewer than the speed, as its first mean needs two values: speeds of 4 and 10
    // give 7, placed at the abscissa of the second.
    TCurveSeries trend{QStringLiteral("sAveIns"), DesignColor(61440), o.PenWidth, {}};
    // The speeds may be fewer than the frames, so their count limits the loop as well.
    const int n = std::min<int>(frameCount(acq), int(acq.Res.Vit.size()));
    for (int i = 0; i < n; ++i)
        speed.points.push_back(
            QPointF(postureAbscissa(acq, i + 1, o.Images), CoeffPathLen * acq.Res.Vit[std::size_t(i)]));
    // Trend: mean of each point and the one before (period 2).
    for (std::size_t i = 1; i < speed.points.size(); ++i)
        trend.points.push_back(
            QPointF(speed.points[i].x(), (speed.points[i].y() + speed.points[i - 1].y()) / 2.0));
    // Moved only now, because the trend is computed from these points.
    c.grX.series.push_back(std::move(speed));
    c.grX.series.push_back(std::move(trend));
    c.grX.marker = 0;
    return c;
}

// Accumulated modes paint one map for the whole measurement and ignore numImg; the other modes
// paint a single image. In both, the cells come first, so that axes, texts and paths lie over
// them.
SampleDrawContext PaintPosturePicture(Canvas& C, QSize size, const TAcqPosturo& acq, int numImg,
                                      const TPictureOptions& o) {
    if (!acq.SampleMax || acq.SampleMax->NbrCptX == 0 || acq.SampleMax->NbrCptY == 0) return {};
    const TColor gait = curPalette ? curPalette->Colors[clGaitLine] : 0;
    const int n = acq.SampleList.Count();
    if (o.DrawMode == DrawModeLoad || o.DrawMode == DrawModeTime || o.DrawMode == DrawModeRisk) {
        int leMax = 0;
        // ComputeTime also sets leMax, which DrawDynamicView then receives with the map.
        std::unique_ptr<TSample> map = acq.SampleList.ComputeTime(
            o.DrawMode == DrawModeTime ? DynamicViewDuration : DynamicViewLoad, leMax);
        // Scaled on the maximum image and not on the map, so axes and paths can still be drawn
        // when there is no map.
        const SampleDrawContext sdc = AnalysisDrawContext(&C, size, acq.SampleMax.get(), o.Zoom);
        if (map && map->NbrCptX > 0) {
            try {
                map->DrawDynamicView(sdc, o.DrawMode, leMax);
            } catch (const DrawError&) {
            }
        }
        acq.SampleMax->DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, o.DisplayDiaPos, o.DisplayHorPos, true);
        acq.Res.DrawCG(sdc, n, gait);
        return sdc;
    }
    const bool max = numImg > n || numImg < 1;
    const TSample& s = max ? *acq.SampleMax : acq.SampleList[numImg - 1];
    // The maximum image counts as the last frame, so its time is that of the full recording: 300
    // frames at a frequency of 100 give 3000 ms. Without a frequency the time reads 0.
    const int k = max ? n : numImg;
    const QString number = max ? QStringLiteral("G/%1").arg(n) : QStringLiteral("%1/%2").arg(numImg).arg(n);
    const QString time = QStringLiteral("%1 ms").arg(acq.Freq ? k * 1000 / acq.Freq : 0);
    const SampleDrawContext sdc = AnalysisDrawContext(&C, size, &s, o.Zoom);
    if (s.NbrCptX == 0 || s.NbrCptY == 0) return sdc;
    // A drawing error loses only the cells; axes, texts, marker and path are still painted and the
    // context is still returned.
    try {
        s.Draw(sdc, o.DrawMode, false);
    } catch (const DrawError&) {
    }
    s.DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, o.DisplayDiaPos, o.DisplayHorPos, true);
    s.DrawTiming(sdc, number, time);
    s.DrawMax(sdc);
    acq.Res.DrawCG(sdc, max ? n : numImg, gait);
    return sdc;
}

/*
 * Turns a walkway recording and its detected footprints into what a screen or report shows: loads
 * per footprint and per image, tables, curves, pictures, and two footprints recast as a left and a
 * right recording. FillResTrack is the source of the loads: it measures them raw, derives from
 * them the load that stands for the body weight, and then scales each entry by it. WalkResultsGrid
 * and WalkCurves read only the resulting TWalkResults, while the spatio-temporal table, the
 * pictures and the conversion read the TResTrack or the recording. Nothing is stored between
 * calls, but the palette and the display units are read from globals. A TResTrack handed to
 * FillResTrack must already have gone through Calculate and then FillRectFoot.
 */
#include "results/walkview.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/restrack.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "results/texts.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cstdint>

// --- Per-foot results ---------------------------------------------------------------------------

bool WalkFootIsRight(int j, TFoot first) {
    // Footprints alternate sides, so parity decides: with a left first foot, footprints 0, 2, 4
    // are left and 1, 3, 5 are right. Pass tfLeft or tfRight; the callers here reduce any other
    // value to tfLeft first.
    const bool odd = j % 2 != 0;
    return (odd && first == tfLeft) || (!odd && first == tfRight);
}

namespace {

// Scales one measured load to the body weight and converts it to display units. ComputeRaw must
// have run on r before, and sommeRef is the raw load that corresponds to poids.
TResultGlo Entry(TResPression& r, int poids, int sommeRef) {
    // The weight is passed in 16 bits, so it is clamped first; without the clamp a negative value
    // would wrap to a large one.
    r.ComputePressions(std::uint16_t(std::clamp(poids, 0, 65535)), sommeRef, 0);
    TResultGlo g;
    g.Surface = float(r.Surface * CoeffUnitSurface);
    g.Maximum = float(r.MaxVal * CoeffUnitPressure);
    g.Average = float(r.MoyennePression * CoeffUnitPressure);
    // The force takes the mean pressure and surface as r holds them, not the g fields, which
    // already carry the display unit factors and would make the newtons depend on the chosen
    // units.
    g.Force = float(ForceNewtons(r.MoyennePression, r.Surface));
    return g;
}

// The raw load that stands for the body weight in a pass of `frames` images, from the summed
// raw loads of each footprint (one per image of its contact, over its rectangle); 0 without a
// whole footprint and a second one. Steady walking neither rises nor sinks from one step to the
// next: over a step the feet carry the body weight on average, and a footprint's load summed
// over its contact is the load of its whole step, the other foot's share of that step (its late
// stance) being the same as this foot's own late stance.
int WalkWeightReference(const TResTrack& res, int frames,
                        const std::vector<std::vector<std::uint32_t>>& footprintSums) {
    // Both the footprint count and the sums bound the loop, so neither array is read past its end.
    // The test feet >= 2 in the loop guarantees that the last footprint has a previous one to
    // measure its step from.
    const int feet = std::min<int>(res.nbFullFeet, int(footprintSums.size()));
    double load = 0;
    std::int64_t stepFrames = 0;
    for (int i = 0; i < feet && feet >= 2; ++i) {
        const std::size_t u = std::size_t(i);
        const int s = res.startImg[u], e = res.endImg[u];
        // A contact cut by the recording's start or end is not whole.
        if (s <= 0 || e >= frames || e <= s) continue;
        // A step runs from strike to strike, and the last footprint borrows the step before it.
        // With strikes at images 10, 30 and 52 the steps are 20, 22 and 22 images.
        const int step = i + 1 < feet ? res.startImg[u + 1] - s : s - res.startImg[u - 1];
        if (step <= 0) continue;
        for (const std::uint32_t v : footprintSums[u])
            load += v;
        // Load and images are added only for the same accepted footprints, so their quotient stays
        // a load per image. Two footprints totalling 84000 over steps of 20 and 22 images give
        // 84000 / 42 = 2000.
        stepFrames += step;
    }
    // A result of 0 tells FillResTrack to fall back on the frame with the largest sum.
    return stepFrames > 0 ? int(vantri::RoundHalfEven(load / double(stepFrames))) : 0;
}

} // namespace

// Works in two passes because the scale is known only once the raw loads of the whole pass are
// summed: the first pass measures each footprint, the second converts the stored measurements with
// Entry.
TWalkResults FillResTrack(const TSampleList& list, const TSample& max, const TResTrack& res, int poids) {
    TWalkResults w;
    const int n = list.Count();
    // Each image gets a zero entry for both feet, so the two curves have one point per image even
    // where no foot is down.
    for (auto& a : w.lstMes)
        a.assign(std::size_t(n), TResultGlo{});
    w.firstFoot = res.firstFoot == tfRight ? tfRight : tfLeft;
    // The count is limited to the rectangles that exist, since each footprint is measured inside
    // its own rectangle.
    const int feet = std::clamp(res.nbFullFeet, 0, int(res.rectFoot.size()));
    w.nbFullFeet = feet;
    // Each footprint's load on the maximum image (entry 0) and in each image of its contact.
    std::vector<std::vector<TResPression>> loads(static_cast<std::size_t>(feet));
    std::vector<std::vector<std::uint32_t>> sums(static_cast<std::size_t>(feet));
    for (int i = 0; i < feet; ++i) {
        const std::size_t u = std::size_t(i);
        const int s = res.startImg[u], e = res.endImg[u];
        const TRect& rect = res.rectFoot[u];
        std::vector<TResPression>& foot = loads[u];
        // Entry 0 is the maximum image and the contact images follow, hence e - s + 1 entries. The
        // lower bound of 1 keeps entry 0 present even when the contact is empty, and
        // WalkResultsGrid relies on it through front().
        foot.assign(std::size_t(std::max(e - s + 1, 1)), TResPression{});
        foot[0].Create(&max);
        foot[0].ComputeRaw(rect);
        for (int k = 1; k <= e - s; ++k) {
            // Entry k belongs to image s + k - 1, counted from 0, and e is exclusive: a contact
            // with s = 5 and e = 8 fills entries 1 to 3 from images 5, 6 and 7.
            const int img = s + k - 1;
            // An image outside the recording leaves its entry at zero and adds nothing to the
            // footprint's sum.
            if (img < 0 || img >= n) continue;
            foot[std::size_t(k)].Create(&list[img]);
            foot[std::size_t(k)].ComputeRaw(rect);
            sums[u].push_back(foot[std::size_t(k)].SommePressionRaw);
        }
    }
    // The body weight's raw load: from the steps when the pass has whole ones, else the
    // frames' largest raw sum (from the scan the results were built from when they hold it).
    int sommeRef = WalkWeightReference(res, n, sums);
    // The stored frame maximum is used only if it was computed from this very list and is not
    // negative; otherwise the list is scanned again.
    if (sommeRef <= 0)
        sommeRef = res.RefSample == &list && res.FramesRawSumMax >= 0 ? int(res.FramesRawSumMax)
                                                                      : list.CalculSommeMax();
    w.resFoot.resize(std::size_t(feet));
    for (int i = 0; i < feet; ++i) {
        const std::size_t u = std::size_t(i);
        const int s = res.startImg[u], e = res.endImg[u];
        std::vector<TResultGlo>& foot = w.resFoot[u];
        foot.assign(loads[u].size(), TResultGlo{});
        foot[0] = Entry(loads[u][0], poids, sommeRef);
        for (int k = 1; k <= e - s; ++k) {
            const int img = s + k - 1;
            if (img < 0 || img >= n) continue;
            foot[std::size_t(k)] = Entry(loads[u][std::size_t(k)], poids, sommeRef);
            // Only contact images count here. Entry 0 is left out because it combines the peaks of
            // many images and its force would lower the percentages of the force curve.
            w.ForceMax = std::max(w.ForceMax, foot[std::size_t(k)].Force);
        }
        // The later footprint of a side wins an image both cover.
        auto& side = w.lstMes[WalkFootIsRight(i, w.firstFoot) ? 1 : 0];
        // The image range is clipped to the recording while the entry index still counts from s,
        // so a contact starting before image 0 remains aligned with its entries.
        for (int img = std::max(s, 0); img < std::min(e, n); ++img)
            side[std::size_t(img)] = foot[std::size_t(img - s + 1)];
    }
    return w;
}

// Builds what the other overload needs. FillRectFoot comes after Calculate, and both come before
// the results are read; an empty list or a missing maximum image gives default results.
TWalkResults FillResTrack(const TSampleList& list, int poids) {
    if (list.Count() == 0) return {};
    const std::unique_ptr<TSample> max = list.ComputeMax();
    if (!max) return {};
    TResTrack res(list, *max);
    res.Calculate();
    res.FillRectFoot();
    return FillResTrack(list, *max, res, poids);
}

// --- Podometric grid, icons, cadence ------------------------------------------------------------

TWalkResults WalkResultsOf(const TAcqTrack& acq, int poids) {
    // Stored results are used only together with their maximum image. Results without that image
    // give an empty answer, and only a measurement without results is computed from its recording.
    if (acq.Res && acq.SampleMax) return FillResTrack(acq.SampleList, *acq.SampleMax, *acq.Res, poids);
    if (acq.Res) return {};
    return FillResTrack(acq.SampleList, poids);
}

std::array<QString, 3> WalkResultsCaptions() {
    return {WalkValuesTx::tr("Surface"), WalkValuesTx::tr("P.Moy"), WalkValuesTx::tr("P.Max")};
}

// The row order surface, mean, maximum must stay that of WalkResultsCaptions, since rows and
// captions are matched by position only. Columns past the last footprint keep empty strings.
std::array<std::array<QString, 3>, 3> WalkResultsGrid(const TWalkResults& r) {
    std::array<std::array<QString, 3>, 3> g;
    const QString f = QStringLiteral("%3.0f");
    for (int c = 0; c < 3 && c < int(r.resFoot.size()); ++c) {
        const TResultGlo& e = r.resFoot[std::size_t(c)].front();
        g[0][std::size_t(c)] = FormatValue(f, e.Surface);
        g[1][std::size_t(c)] = FormatValue(f, e.Average);
        g[2][std::size_t(c)] = FormatValue(f, e.Maximum);
    }
    return g;
}

std::array<TFoot, 3> WalkFootIcons(TFoot first) {
    if (first == tfRight) return {tfRight, tfLeft, tfRight};
    return {tfLeft, tfRight, tfLeft};
}

QString WalkCadenceText(float cadence) {
    return FormatValue(QStringLiteral("%003.1f"), cadence);
}

// --- Curves -------------------------------------------------------------------------------------

int WalkCurveMarker(const TCurveData& curves, int curImage) {
    // The maximum image comes after the last one, so it falls outside the range: with 40 points,
    // image 40 gives point 39 and image 41 gives -1.
    const int n = curves.series.empty() ? 0 : int(curves.series.front().points.size());
    return curImage >= 1 && curImage <= n ? curImage - 1 : -1;
}

TCurveData WalkCurves(int kelserie, const TWalkResults& r, int freq, const TWalkCurveOptions& o) {
    TCurveData d;
    switch (kelserie) {
    case 1:
        d.title = QStringLiteral("%1 (%2)").arg(WalkValuesTx::tr("Surfaces"), Msg_UnitSurface);
        break;
    case 2:
        d.title = QStringLiteral("%1 (%2)").arg(WalkValuesTx::tr("Pressions moyennes"), Msg_UnitPressure);
        break;
    case 3:
        d.title = QStringLiteral("%1 (%2)").arg(WalkValuesTx::tr("Pressions maximales"), Msg_UnitPressure);
        break;
    default:
        // An unknown curve number is turned into 0 so that the later test for the sum curve treats
        // it as forces too.
        kelserie = 0;
        d.title = WalkValuesTx::tr("Forces") + QStringLiteral(" (%)");
        break;
    }
    d.bottomTitle = o.Images ? WalkValuesTx::tr("Images") : WalkValuesTx::tr("Temps (ms)");
    const auto ordinate = [&](const TResultGlo& g) -> double {
        switch (kelserie) {
        case 1:
            return g.Surface;
        case 2:
            return g.Average;
        case 3:
            return g.Maximum;
        default:
            // Without any force the force curves stay at 0.
            return r.ForceMax > 0 ? g.Force * 100.0 / r.ForceMax : 0.0;
        }
    };
    // Images are numbered from 1, so at 100 images per second the first point lies at 10 ms and
    // the fifth at 50 ms. Without a frequency the image number is used, which avoids a division by
    // zero.
    const auto abscissa = [&](int j) {
        return o.Images || freq <= 0 ? double(j + 1) : double(j + 1) * 1000.0 / freq;
    };
    const QString names[2] = {WalkValuesTx::tr("Gauche"), WalkValuesTx::tr("Droit")};
    const QColor colours[2] = {o.Left, o.Right};
    double top = 0;
    for (int i = 0; i < 2; ++i) {
        TCurveSeries s;
        s.name = names[i];
        s.color = colours[i];
        s.penWidth = o.PenWidth;
        const auto& mes = r.lstMes[std::size_t(i)];
        s.points.reserve(mes.size());
        for (std::size_t j = 0; j < mes.size(); ++j) {
            const double y = ordinate(mes[j]);
            top = std::max(top, y);
            s.points.emplace_back(abscissa(int(j)), y);
        }
        d.series.push_back(std::move(s));
    }
    // Only forces and surfaces of two feet can be added; a sum of mean or maximum pressures would
    // mean nothing. The sum also raises the top of the axis, as it can exceed both curves.
    if (kelserie <= 1) {
        TCurveSeries sum;
        sum.name = WalkValuesTx::tr("Total");
        sum.color = o.Sum;
        sum.penWidth = 1;
        const auto& l = d.series[0].points;
        const auto& rt = d.series[1].points;
        for (std::size_t j = 0; j < l.size() && j < rt.size(); ++j) {
            sum.points.emplace_back(l[j].x(), l[j].y() + rt[j].y());
            top = std::max(top, l[j].y() + rt[j].y());
        }
        d.series.push_back(std::move(sum));
    }
    // The tenth above the highest point keeps the curve off the frame: a top of 80 gives an axis
    // up to 88. Without positive values the axis ends at 1, so its height is never zero.
    d.leftRange = std::make_pair(0.0, top > 0 ? 1.1 * top : 1.0);
    return d;
}

// --- Spatio-temporal table ----------------------------------------------------------------------

TSpacioTempGrid SpacioTempLabels() {
    TSpacioTempGrid g;
    g[0][1] = WalkValuesTx::tr("Gauche");
    g[0][2] = WalkValuesTx::tr("Droit");
    const QString rows[] = {
        WalkValuesTx::tr("Durée du Pas (ms)"),          WalkValuesTx::tr("Durée du Cycle (ms)"),
        WalkValuesTx::tr("Durée du Simple Appui (ms)"), WalkValuesTx::tr("Durée du Double Appui (ms)"),
        WalkValuesTx::tr("Durée du Balancement (ms)"),  WalkValuesTx::tr("Durée de l'Enjambée (ms)")};
    // Rows 1 to 6 are filled in the order of the rows array, which SpacioTempGrid must follow with
    // its own array of durations. Row 7 is not written and so stays blank.
    for (int r = 1; r <= 6; ++r)
        g[std::size_t(r)][0] = QLatin1Char(' ') + rows[r - 1];
    g[8][0] = QLatin1Char(' ') + WalkValuesTx::tr("Longueur du Pas (%1)").arg(Msg_UnitPathLen);
    g[9][0] = QLatin1Char(' ') + WalkValuesTx::tr("Longueur du Cycle (%1)").arg(Msg_UnitPathLen);
    g[10][0] = QLatin1Char(' ') + WalkValuesTx::tr("Angle (°)");
    return g;
}

TSpacioTempGrid SpacioTempGrid(const TResTrack* res) {
    TSpacioTempGrid g = SpacioTempLabels();
    if (!res) return g;
    const auto cell = [](std::int32_t v) { return v == 0 ? QString() : QString::number(v); };
    // The order decides which label each duration lands under: entry r goes to grid row r + 1.
    // Reorder it only together with the labels.
    const std::array<const std::array<std::int32_t, 3>*, 6> times = {
        &res->stepTime,       &res->gaitCycle,      &res->sglSupportTime,
        &res->dblSupportTime, &res->ambulationTime, &res->stanceTime};
    for (std::size_t r = 0; r < times.size(); ++r)
        for (std::size_t c = 0; c < 2; ++c)
            g[r + 1][c + 1] = cell((*times[r])[c]);
    // The length is rounded in the display unit before the zero test, so a small length that
    // rounds to 0 also shows as an empty cell.
    const auto length = [](std::int32_t mm) {
        return std::int32_t(vantri::RoundHalfEven(double(mm) * CoeffPathLen));
    };
    for (std::size_t c = 0; c < 2; ++c) {
        g[8][c + 1] = cell(length(res->stepLength[c]));
        g[9][c + 1] = cell(length(res->strideLength[c]));
    }
    // Unlike the other cells, a missing angle is written as a formatted 0.0 and not left empty.
    const auto angle = [res](std::size_t i) {
        return FormatValue(QStringLiteral("%3.1f"), i < res->angle.size() ? res->angle[i] : 0.0f);
    };
    // The angles are stored in the order of the footprints, not as left and right, so they swap
    // columns when the pass starts with the right foot.
    const bool rightFirst = res->firstFoot == tfRight;
    g[10][1] = angle(rightFirst ? 1 : 0);
    g[10][2] = angle(rightFirst ? 0 : 1);
    return g;
}

// --- Pictures -----------------------------------------------------------------------------------

SampleDrawContext PaintWalkway(Canvas& C, QSize size, const TAcqTrack& acq, int numImg,
                               const TWalkPaintOptions& o) {
    if (!acq.SampleMax || acq.SampleMax->NbrCptX == 0 || acq.SampleMax->NbrCptY == 0) return {};
    const TPictureOptions& p = o.Picture;
    const int n = acq.SampleList.Count();
    const TColor gait = curPalette ? curPalette->Colors[clGaitLine] : 0;
    const TColor maxLine = curPalette ? curPalette->Colors[clMaxLine] : 0;
    // Draws the overlays chosen in the options up to image upTo; without computed results there is
    // nothing to draw. It runs last in both branches so that the lines lie on top of the picture.
    const auto lines = [&](const SampleDrawContext& sdc, int upTo) {
        if (!acq.Res) return;
        if (o.GaitLine) acq.Res->DrawLine(sdc, upTo, true, gait, tcCdp);
        if (o.MaxLine) acq.Res->DrawLine(sdc, upTo, true, maxLine, tcMax);
        if (o.Calculs) acq.Res->DrawCalculs(sdc, upTo, Msg_UnitPathLen, 0);
    };
    const TSample& max = *acq.SampleMax;
    if (p.DrawMode == DrawModeLoad || p.DrawMode == DrawModeTime || p.DrawMode == DrawModeRisk) {
        const SampleDrawContext sdc = AnalysisDrawContext(&C, size, &max, p.Zoom);
        // ComputeTime sets leMax along with the map, and DrawDynamicView needs both, so the order
        // of the two calls matters. The risk mode uses the load map.
        int leMax = 0;
        std::unique_ptr<TSample> map = acq.SampleList.ComputeTime(
            p.DrawMode == DrawModeTime ? DynamicViewDuration : DynamicViewLoad, leMax);
        if (map && map->NbrCptX > 0) {
            // A drawing failure is absorbed here, so the axes and lines are still drawn and the
            // caller still gets a usable context.
            try {
                map->DrawDynamicView(sdc, p.DrawMode, leMax);
            } catch (const DrawError&) {
            }
        }
        max.DrawAxes(sdc, p.DisplayAxe, p.DisplayAxe, p.DisplayDiaPos, p.DisplayHorPos, true);
        lines(sdc, n);
        return sdc;
    }
    // Any number outside 1 to n shows the maximum image, which also keeps the index numImg - 1
    // inside the list.
    const bool global = numImg > n || numImg < 1;
    const TSample& s = global ? max : acq.SampleList[numImg - 1];
    const int k = global ? n : numImg;
    const QString number =
        global ? QStringLiteral("G/%1").arg(n) : QStringLiteral("%1/%2").arg(numImg).arg(n);
    // The time is cut to whole milliseconds: image 50 at 100 images per second gives 500 ms, and
    // image 1 at 150 gives 6 ms. The maximum image shows the length of the whole recording.
    const QString time = QStringLiteral("%1 ms").arg(acq.Freq ? k * 1000 / acq.Freq : 0);
    const SampleDrawContext sdc = AnalysisDrawContext(&C, size, &s, p.Zoom);
    try {
        // The grey maximum image must be drawn before the current one, which is then told that
        // something lies behind it. The maximum image itself needs no such background.
        const bool behind = o.DynGlo && !global;
        if (behind) max.Draw(sdc, DrawModeGray, false);
        s.Draw(sdc, p.DrawMode, behind);
    } catch (const DrawError&) {
    }
    s.DrawAxes(sdc, p.DisplayAxe, p.DisplayAxe, p.DisplayDiaPos, p.DisplayHorPos, true);
    s.DrawTiming(sdc, number, time);
    s.DrawMax(sdc);
    lines(sdc, k);
    return sdc;
}

QImage PassPicture(const TSample& max, QSize size) {
    if (size.width() < 1 || size.height() < 1) return {};
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(curPalette ? ColorToRgb(curPalette->Colors[clColorBack]) : 0xFF000000);
    QPainter painter(&picture);
    Canvas C(painter);
    const SampleDrawContext sdc = SampleDrawContext::Create(&C, size, &max);
    try {
        max.Draw(sdc, DrawModeNormal, false);
    } catch (const std::exception&) {
    }
    return picture;
}

// The background is used in two forms: converted for the Qt fill, and as the plain colour number
// for DrawTime.
QImage WalkTimePicture(const TResTrack& res, QSize size, std::uint32_t background) {
    if (size.width() < 1 || size.height() < 1) return {};
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(ColorToRgb(background));
    QPainter painter(&picture);
    Canvas C(painter);
    res.DrawTime(C, TRect{0, 0, size.width(), size.height()}, 0, background);
    return picture;
}

// --- Conversion to a dynamic measurement --------------------------------------------------------

TSampleList FootprintAsSquare(const TResTrack& res, int p, int N, float dimX, float dimY) {
    TSampleList out;
    // A bad index, a footprint without sub-recording or a size of 0 or less gives an empty
    // recording, which FootprintsToDyn recognises by its count of 0.
    if (p < 0 || p >= int(res.SampleFoot.size()) || !res.SampleFoot[std::size_t(p)] || N <= 0) return out;
    const TSampleList& foot = *res.SampleFoot[std::size_t(p)];
    if (foot.Count() == 0) return out;
    const int w = foot[0].NbrCptX, h = foot[0].NbrCptY;
    for (int f = 0; f < foot.Count(); ++f) {
        const TSample& src = foot[f];
        auto dst = std::make_unique<TSample>();
        dst->SetBuffer(std::uint16_t(N), std::uint16_t(N), dimX, dimY);
        // Source and target rows differ in length, so each side needs its own stride: with N = 48
        // and a source 20 cells wide, cell x = 3, y = 2 moves from index 43 to index 99. The inner
        // test covers frames smaller than the first one.
        for (int y = 0; y < std::min(h, N); ++y)
            for (int x = 0; x < std::min(w, N); ++x)
                if (x < src.NbrCptX && y < src.NbrCptY)
                    dst->Buffer[std::size_t(x + y * N)] = src.Buffer[std::size_t(x + y * src.NbrCptX)];
        out.Add(std::move(dst));
    }
    return out;
}

TDynFeet FootprintsToDyn(const TResTrack& res, int p1, int p2, int N, float dimX, float dimY) {
    TDynFeet feet;
    const TFoot first = res.firstFoot == tfRight ? tfRight : tfLeft;
    const bool firstRight = WalkFootIsRight(p1, first);
    (firstRight ? feet.Right : feet.Left) = FootprintAsSquare(res, p1, N, dimX, dimY);
    bool secondRight = WalkFootIsRight(p2, first);
    // Two footprints of the same side would overwrite each other, so the second moves over: with a
    // left first foot, footprints 0 and 2 become left and right. An empty first footprint does not
    // occupy its side.
    if ((secondRight ? feet.Right : feet.Left).Count() > 0) secondRight = !secondRight;
    (secondRight ? feet.Right : feet.Left) = FootprintAsSquare(res, p2, N, dimX, dimY);
    return feet;
}

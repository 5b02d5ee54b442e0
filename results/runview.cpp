/*
 * Turns a treadmill recording into the figures, curves and pictures shown for a run. The belt
 * speed and sampling rate give the belt's travel per frame, from which the track is laid out and
 * each footprint and frame is measured into a TRunGlobView. The per-step code then works from that
 * view and the track: it lists the inner footprints by side, averages the checked ones, picks the
 * step nearest the average and derives durations and supports. RunLayOut therefore has to come
 * before RunFillSteps, which reads the global view stored in the same TRunValues. The painters
 * read the measurement and its results, and index 0 stands for left and 1 for right in the
 * per-side arrays.
 */
#include "results/runview.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/cores.h"
#include "model/palette.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/settings.h"
#include "results/texts.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace {

// Uses the side numbering of RunFootSide: 0 is left, any other value is right.
QString RunFootName(std::size_t s) {
    return s == 0 ? RunViewTx::tr("Pied gauche") : RunViewTx::tr("Pied droit");
}

// Takes the number to show, so callers holding a zero-based footprint index add 1 first.
QString StepName(int k) {
    return RunViewTx::tr("Pied %1").arg(k);
}

// The fallback covers the time when no palette is loaded; the index itself is not range-checked.
TColor paletteColor(int index, TColor fallback) {
    return curPalette ? curPalette->Colors[std::size_t(index)] : fallback;
}

// Rounds half to even and keeps the result within lo..hi. NaN and infinities give lo, and the
// inner clamp runs before the rounding so that a huge value cannot overflow the integer
// conversion: clampInt(40000, 1, 32767) gives 32767.
int clampInt(double v, int lo, int hi) {
    if (!std::isfinite(v)) return lo;
    return int(std::clamp(double(vantri::RoundHalfEven(std::clamp(v, double(lo), double(hi)))), double(lo),
                          double(hi)));
}

// Expects p to hold its raw figures already, from ComputeRaw or SetLoad. The weight is clamped
// before the cast because a 16-bit value would wrap, 65536 becoming 0. Force is worked out from
// the unscaled pressure and surface, while the other three take the display unit coefficients.
TResultGlo resultOf(TResPression& p, int poids, std::uint32_t sommeMax) {
    p.ComputePressions(std::uint16_t(std::clamp(poids, 0, 65535)), int(sommeMax), p.MaxRaw);
    TResultGlo r;
    r.Surface = float(p.Surface * CoeffUnitSurface);
    r.Maximum = float(p.MaxVal * CoeffUnitPressure);
    r.Average = float(p.MoyennePression * CoeffUnitPressure);
    r.Force = float(ForceNewtons(p.MoyennePression, p.Surface));
    return r;
}

// Scans the zone of the sample first, then shares the conversion above.
TResultGlo resultOf(const TSample& s, const TRect& zone, int poids, std::uint32_t sommeMax) {
    TResPression p(&s);
    p.ComputeRaw(zone);
    return resultOf(p, poids, sommeMax);
}

// The rectangle's bounds are inclusive, hence the - 1: a 64 by 32 sample gives 0, 0, 63, 31.
TRect wholeOf(const TSample& s) {
    return {0, 0, s.NbrCptX - 1, s.NbrCptY - 1};
}

// These modes draw one map built over the whole recording instead of a single frame, so the
// painters send them down a separate branch where the frame number plays no part.
bool accumulated(TDrawModes m) {
    return m == DrawModeLoad || m == DrawModeTime || m == DrawModeRisk;
}

// Integer arithmetic drops the fraction: frame 1 at 150 Hz reads "6 ms". A zero rate reads "0 ms"
// instead of dividing by zero.
QString msText(int k, int freq) {
    return QStringLiteral("%1 ms").arg(freq ? k * 1000 / freq : 0);
}

} // namespace

// --- Belt speed and track -----------------------------------------------------------------------

std::optional<double> ParseRunSpeed(const QString& text) {
    // Either decimal separator, whatever the locale's.
    QString t = text.trimmed();
    // An empty field counts as speed zero, not as an error.
    if (t.isEmpty()) return 0.0;
    // After this the C locale can read both "3,5" and "3.5" as 3.5. Text with both separators,
    // such as "1,234.5", becomes "1.234.5" and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // nullopt tells the caller the text is not a speed; zero is accepted.
    if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

// Converts metres per hour to km/h in the user's locale, so 12500 reads 12.5 or 12,5. Group
// separators are left out because ParseRunSpeed would take a grouping comma for a decimal point.
QString RunSpeedText(int vitesseMh) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(vitesseMh) / 1000.0, 'g', QLocale::FloatingPointShortest);
}

// Inverse of the division in RunSpeedText: 12.5 km/h gives 12500. The upper bound is the largest
// 32-bit int, so the cast cannot overflow.
int RunSpeedToMh(double kmh) {
    return int(vantri::RoundHalfEven(std::clamp(kmh * 1000.0, 0.0, 2147483647.0)));
}

// Belt travel in millimetres between two frames: km/h times a million is mm per hour, divided by
// the frames taken in an hour. At 9 km/h and 100 Hz that is 9000000 / 360000 = 25 mm. Without a
// positive rate there is no answer.
std::optional<float> RunInterImg(double kmh, int freq) {
    if (freq <= 0) return std::nullopt;
    return float(kmh * 1000.0 * 1000.0 / (double(freq) * 3600.0));
}

// The plate's own length plus one belt advance for each gap between frames, in millimetres. 101
// frames at 25 mm add 100 * 25 = 2500 mm; the max keeps an empty recording from subtracting a gap.
double RunTrackLength(const TSample& max, int n, float interImg) {
    return double(max.NbrCptX) * max.DimCptX + double(std::max(n - 1, 0)) * interImg;
}

// Chooses between two explanations for a track that could not be laid out: unusable sensor size,
// or a length beyond what the walkway can hold.
QString RunTrackErrorText(const TSample& max, double kmh, double trackLengthMm) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString speed = locale.toString(kmh, 'g', QLocale::FloatingPointShortest);
    const double pitch = max.DimCptX;
    // Written as a negated comparison so that a NaN pitch takes this branch along with zero and
    // negative ones.
    if (!(pitch > 0) || !std::isfinite(trackLengthMm))
        return RunViewTx::tr("La piste ne peut être déroulée à %1 km/h : l'enregistrement ne donne pas la "
                             "taille de ses capteurs.")
            .arg(speed);
    // Both lengths go from millimetres to whole metres. The limit is the walkway's maximum column
    // count times the pitch, so it changes with the sensor size.
    return RunViewTx::tr(
               "À %1 km/h, la piste déroulée mesurerait %2 m, plus que les %3 m qu'elle peut mesurer : "
               "vérifiez la vitesse du tapis.")
        .arg(speed, locale.toString(trackLengthMm / 1000.0, 'f', 0),
             locale.toString(TVirtualWalkway::kMaxColumns * pitch / 1000.0, 'f', 0));
}

// --- Global view --------------------------------------------------------------------------------

int RunFootSide(const TResTrack& track, int k) {
    // Anything other than tfRight falls on side 0, so the result can index the two-element
    // per-side arrays directly.
    return track.GetFootSide(k) == tfRight ? 1 : 0;
}

// The end frame is exclusive: a foot from 10 to 40 has 30 frames. An index outside the track,
// including the -1 that RunChosenFoot returns, gives 0, and so does an end before its start.
int RunFootImages(const TResTrack& track, int k) {
    if (k < 0 || k >= int(track.startImg.size()) || k >= int(track.endImg.size())) return 0;
    return std::max(track.endImg[std::size_t(k)] - track.startImg[std::size_t(k)], 0);
}

// Fills resFoot and lstMes from the laid-out track. resFoot[k] has count + 2 entries: entry 0
// measures the footprint on the track's maxima, entries 1 to count its frames in order, and the
// last keeps its default value. lstMes holds the same frame values by side, indexed by frame of
// the recording.
void FillRunRes(const TResRunning& res, int poids, std::uint32_t sommeMax, TRunGlobView& view) {
    view.resFoot.clear();
    view.ForceMax = 0;
    // Both side lists get one default entry per recorded frame before anything can return, so they
    // have equal lengths even when there is no track.
    const int frames = res.RefSample ? res.RefSample->Count() : 0;
    for (auto& l : view.lstMes)
        l.assign(std::size_t(frames), TResultGlo{});
    const TResTrack* track = res.ResPas.get();
    if (!track || !res.SamplePasMax) return;
    const int n = std::max(track->nbFullFeet, 0);
    // Sized before the threads start: each worker then writes only its own element, and the outer
    // vector is not reallocated under them.
    view.resFoot.resize(std::size_t(n));
    // Each footprint's values read its own frames only: footprints side by side on threads.
    const auto fillFoot = [&](int k) {
        const std::size_t u = std::size_t(k);
        const int count = RunFootImages(*track, k);
        auto& foot = view.resFoot[u];
        // The two extra entries are the overall value in front and the unused one at the end;
        // readers recover the frame count as size() - 2.
        foot.assign(std::size_t(count) + 2, TResultGlo{});
        foot[0] = resultOf(*res.SamplePasMax, track->rectFoot[u], poids, sommeMax);
        const TSampleList* list = u < track->SampleFoot.size() ? track->SampleFoot[u].get() : nullptr;
        // The frames' loads when they were worked out with them at the threshold in force.
        const std::vector<TFrameLoad>* loads =
            list && u < track->LoadFoot.size() && track->LoadFoot[u].size() == std::size_t(list->Count()) &&
                    track->LoadFilter == CurFilter
                ? &track->LoadFoot[u]
                : nullptr;
        // A foot may announce more frames than its list holds, or have no list; the remaining
        // entries keep their default value.
        for (int i = 0; list && i < count && i < list->Count(); ++i) {
            const TSample& img = list->Get(i);
            // A stored load spares the scan of the image. Samples with a single row or column are
            // measured from their cells instead.
            if (loads && img.NbrCptX > 1 && img.NbrCptY > 1) {
                TResPression p(&img);
                p.SetLoad((*loads)[std::size_t(i)]);
                foot[std::size_t(i) + 1] = resultOf(p, poids, sommeMax);
            } else {
                foot[std::size_t(i) + 1] = resultOf(img, wholeOf(img), poids, sommeMax);
            }
        }
    };
    // Shared work counter: each fetch-and-increment hands a footprint to exactly one worker, so
    // uneven footprints balance out by themselves.
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    // An exception leaving a thread's function would end the program, so a worker keeps the first
    // one under the lock for the calling thread to rethrow.
    const auto run = [&] {
        try {
            for (int k = next++; k < n; k = next++)
                fillFoot(k);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            // Moves the counter to the end so that the other workers stop after the footprint they
            // are on.
            next = n;
        }
    };
    // At most eight workers, and no more than there are cores or footprints. The lower bound of 1
    // keeps the count valid for an empty track, where the loop ends at once.
    RunOnThreads(std::min(UsableCores(), unsigned(std::clamp(n, 1, 8))), run);
    if (failure) std::rethrow_exception(failure);
    // In footprint order: a later footprint's frames over an earlier one's.
    for (int k = 0; k < n; ++k) {
        // This pass stays on one thread because ForceMax and the side lists are shared between
        // footprints.
        const auto& foot = view.resFoot[std::size_t(k)];
        // ForceMax is taken over the frame entries only. Entry 0 is left out since it comes from
        // the maxima and not from a real instant.
        const int count = int(foot.size()) - 2;
        for (int i = 1; i <= count; ++i)
            view.ForceMax = std::max(view.ForceMax, foot[std::size_t(i)].Force);
        const int side = RunFootSide(*track, k), start = track->startImg[std::size_t(k)];
        // Shifts the foot's own frame i to frame start + i of the recording; positions outside the
        // recording are dropped.
        for (int i = 0; i < count; ++i)
            if (start + i >= 0 && start + i < frames)
                view.lstMes[std::size_t(side)][std::size_t(start + i)] = foot[std::size_t(i) + 1];
    }
}

// Force is shown as a percentage of the largest frame force in the run: 450 against a maximum of
// 900 gives 50. With no force at all the result is 0 instead of a division by zero. Quantities
// other than 0 to 2 read as the maximum pressure.
double RunQuantity(const TResultGlo& r, int q, float forceMax) {
    switch (q) {
    case 0:
        return forceMax > 0 ? r.Force * 100.0 / forceMax : 0.0;
    case 1:
        return r.Surface;
    case 2:
        return r.Average;
    default:
        return r.Maximum;
    }
}

// The numbering and the default must match RunQuantity, or a graph would carry the wrong title.
QString RunGraphTitle(int q) {
    switch (q) {
    case 0:
        return RunViewTx::tr("Forces (%)");
    case 1:
        return RunViewTx::tr("Surfaces (%1)").arg(Msg_UnitSurface);
    case 2:
        return RunViewTx::tr("Pressions moyennes (%1)").arg(Msg_UnitPressure);
    default:
        return RunViewTx::tr("Pressions maximales (%1)").arg(Msg_UnitPressure);
    }
}

namespace {
// i counts from 1, so the third frame at 150 Hz lies at 3000 / 150 = 20 ms. A missing rate is
// treated as 1 to avoid dividing by zero.
double abscissa(int i, bool images, int freq) {
    return images ? double(i) : double(i) * 1000.0 / double(freq > 0 ? freq : 1);
}
} // namespace

// Builds three series in a fixed order: left, right, sum. The sum pairs points by index, so the
// two side lists need equal lengths, which FillRunRes provides.
TCurveData RunGlobCurves(const TRunGlobView& view, int q, bool images, int freq, const QColor& left,
                         const QColor& right, int penWidth) {
    TCurveData d;
    d.title = RunGraphTitle(q);
    const std::array<QColor, 2> colours{left, right};
    for (std::size_t s = 0; s < 2; ++s) {
        TCurveSeries c;
        c.name = RunFootName(s);
        c.color = colours[s];
        c.penWidth = penWidth;
        const auto& l = view.lstMes[s];
        c.points.reserve(l.size());
        for (std::size_t i = 0; i < l.size(); ++i)
            c.points.emplace_back(abscissa(int(i) + 1, images, freq), RunQuantity(l[i], q, view.ForceMax));
        d.series.push_back(std::move(c));
    }
    TCurveSeries sum;
    sum.name = RunViewTx::tr("Somme");
    sum.color = QColor(128, 0, 128);
    sum.penWidth = 1;
    // Only forces and surfaces are added across the feet; pressures are not additive, so their sum
    // series stays without points.
    if (q == 0 || q == 1) {
        sum.points.reserve(d.series[0].points.size());
        for (std::size_t i = 0; i < d.series[0].points.size(); ++i)
            sum.points.emplace_back(d.series[0].points[i].x(),
                                    d.series[0].points[i].y() + d.series[1].points[i].y());
    }
    // Added even when empty, which keeps the number and order of the series the same for each
    // quantity.
    d.series.push_back(std::move(sum));
    // Starts the axis at zero and leaves a tenth of headroom: a peak of 200 gives 0 to 220.
    // Without a positive value the range is left unset.
    if (const auto e = YExtent(d); e && e->second > 0) d.leftRange = std::make_pair(0.0, 1.1 * e->second);
    d.bottomTitle = images ? RunViewTx::tr("Images") : QStringLiteral("ms");
    return d;
}

// Lays out the track for this speed and measures it. It changes the results held by acq, not just
// the returned view. A sampling rate that is not positive throws invalid_argument, and a track the
// walkway refuses throws RunTrackError with a text for the user.
TRunGlobView ComputeRunGlob(TAcqRunning& acq, double kmh, int poids, int graph, bool images,
                            const QColor& left, const QColor& right, int penWidth) {
    TRunGlobView v;
    v.kmh = kmh;
    v.graph = graph;
    // With no results or maxima the view carries just the speed and the chosen graph.
    if (!acq.Res || !acq.SampleMax) return v;
    const auto inter = RunInterImg(kmh, acq.Freq);
    if (!inter)
        throw std::invalid_argument(
            QCoreApplication::translate("RunView",
                                        "Fréquence d'acquisition nulle : la piste ne peut être calculée")
                .toStdString());
    v.interImg = *inter;
    // Worked out before ComputePas because the error text below needs the length when the layout
    // fails.
    v.trackLength = RunTrackLength(*acq.SampleMax, acq.SampleList.Count(), v.interImg);
    try {
        acq.Res->ComputePas(v.interImg);
    } catch (const VirtualWalkwayError&) {
        throw RunTrackError(RunTrackErrorText(*acq.SampleMax, kmh, v.trackLength).toStdString());
    }
    // Read only after ComputePas, which works out the footprints for the new travel per frame. The
    // pointer is borrowed from acq.Res and may still be null.
    const TResTrack* track = acq.Res->ResPas.get();
    v.cadenceText = QString::asprintf("%3.1f", track ? double(track->cadence) : 0.0);
    FillRunRes(*acq.Res, poids, acq.SommeMax, v);
    // The table lists entry 0 of each footprint, its values on the maxima, and stops at
    // kRunMaxGrid rows.
    for (int k = 0; k < std::min(int(v.resFoot.size()), kRunMaxGrid); ++k) {
        const TResultGlo& r = v.resFoot[std::size_t(k)][0];
        v.grid.push_back({StepName(k + 1), QString::asprintf("%3.0f", double(r.Surface)),
                          QString::asprintf("%3.0f", double(r.Average)),
                          QString::asprintf("%3.0f", double(r.Maximum))});
    }
    v.curves = RunGlobCurves(v, graph, images, acq.Freq, left, right, penWidth);
    // The run has a flight phase when the first foot has left before the second lands. The test on
    // the foot count comes first because it guards the access to startImg[1].
    v.suspension = track && track->nbFullFeet >= 2 && track->endImg[0] < track->startImg[1];
    return v;
}

// --- Per-step view ------------------------------------------------------------------------------

void TRunRange::Add(float v) {
    // The first value sets both ends, so whatever min and max held before cannot widen the range.
    if (!set) {
        min = max = v;
        set = true;
        return;
    }
    min = std::min(min, v);
    max = std::max(max, v);
}

TRunPasView MakeRunPasView(const TResTrack& track) {
    TRunPasView v;
    // Below four full footprints the step lists stay empty; RunFillSteps applies the same limit.
    if (track.nbFullFeet < 4) return v;
    // The first and last footprints are left out. With six of them, steps 1 to 4 are listed, each
    // checked at first and placed by the side of its foot.
    for (int k = 1; k <= track.nbFullFeet - 2; ++k)
        v.steps[std::size_t(RunFootSide(track, k))].push_back(TRunStep{k, true});
    return v;
}

// A step's time axis starts at its own first frame, not at the recording's, so curves of different
// steps can be laid over each other.
std::vector<QPointF> RunStepCurve(const TRunGlobView& glob, int k, int q, bool images, int freq) {
    std::vector<QPointF> pts;
    // Covers the -1 of RunChosenFoot: no chosen step gives no curve.
    if (k < 0 || k >= int(glob.resFoot.size())) return pts;
    const auto& foot = glob.resFoot[std::size_t(k)];
    const int count = int(foot.size()) - 2;
    pts.reserve(std::size_t(std::max(count, 0)));
    // Skips entry 0, the value on the maxima, and the padding entry at the end.
    for (int i = 1; i <= count; ++i)
        pts.emplace_back(abscissa(i, images, freq), RunQuantity(foot[std::size_t(i)], q, glob.ForceMax));
    return pts;
}

namespace {

// The curves of quantity q of a side's checked steps, in list order.
std::vector<std::vector<QPointF>> CheckedStepCurves(const TRunPasView& v, std::size_t s,
                                                    const TRunGlobView& glob, int q, bool images, int freq) {
    std::vector<std::vector<QPointF>> shown;
    // A checked step without frames still adds an empty curve. Callers rely on one curve per
    // checked step when they walk both lists together.
    for (const TRunStep& st : v.steps[s])
        if (st.checked) shown.push_back(RunStepCurve(glob, st.foot, q, images, freq));
    return shown;
}

// The average of a side's shown curves, point by point over the curves that reach each point;
// none with fewer than two steps or none shown.
std::vector<QPointF> AverageCurve(const TRunPasView& v, std::size_t s,
                                  const std::vector<std::vector<QPointF>>& shown) {
    std::vector<QPointF> average;
    // A side with a single step gets no average, since it would only repeat that step;
    // RunSupCurves then shows the step itself.
    if (v.steps[s].size() < 2 || shown.empty()) return average;
    std::size_t len = 0;
    for (const auto& c : shown)
        len = std::max(len, c.size());
    average.reserve(len);
    // Runs to the end of the longest curve, so n is at least 1 at each point. Curves of 10, 20, 30
    // and 20, 40 average to 15, 30, 30, the last point coming from the longer one alone.
    for (std::size_t j = 0; j < len; ++j) {
        double sum = 0, x = 0;
        int n = 0;
        for (const auto& c : shown)
            if (j < c.size()) {
                sum += c[j].y();
                // The abscissa depends only on the point's index, so it does not matter which
                // curve supplies it.
                x = c[j].x();
                ++n;
            }
        average.emplace_back(x, sum / n);
    }
    return average;
}

// The best step of a side: the checked one nearest its average, `shown` being the checked
// steps' curves in list order.
void SelectBestOf(TRunPasView& v, std::size_t s, const std::vector<std::vector<QPointF>>& shown) {
    const auto& steps = v.steps[s];
    // best counts from 1. A value outside the list returns to 1, even for a side without steps, so
    // users of it must still check the list's size.
    if (v.best[s] > int(steps.size()) || v.best[s] < 1) v.best[s] = 1;
    // With one or two steps, or no average, the current choice stands.
    if (steps.size() <= 2 || v.average[s].empty()) return;
    const auto& avg = v.average[s];
    int best = -1;
    double bestDistance = 0;
    // Indexes the curves, which exist for checked steps only, while e runs over the whole list.
    std::size_t k = 0;
    for (std::size_t e = 0; e < steps.size(); ++e) {
        if (!steps[e].checked) continue;
        const auto& c = shown[k++];
        double d = 0;
        // The distance is the sum of absolute gaps: values 10, 20 against an average of 15, 30
        // give 5 + 10 = 15. A strict comparison below keeps the earlier step on a tie.
        for (std::size_t j = 0; j < c.size() && j < avg.size(); ++j)
            d += std::fabs(avg[j].y() - c[j].y());
        // A step that matches the average exactly is the best one.
        if (best < 0 || d < bestDistance) {
            best = int(e);
            bestDistance = d;
        }
    }
    if (best >= 0) v.best[s] = best + 1;
}

// A side's checked steps counted and averaged in the view's quantity; their curves returned.
std::vector<std::vector<QPointF>> AverageSide(TRunPasView& v, std::size_t s, const TRunGlobView& glob,
                                              bool images, int freq) {
    // Uses v.graph, so the view's quantity must be set before this is called.
    auto shown = CheckedStepCurves(v, s, glob, v.graph, images, freq);
    v.selCount[s] = int(shown.size());
    v.average[s] = AverageCurve(v, s, shown);
    return shown;
}

} // namespace

// Renews the averages and the counts of checked steps, but leaves the best steps and calculs as
// they were; RefreshRunPas renews those too.
void ComputeRunAverages(TRunPasView& v, const TRunGlobView& glob, bool images, int freq) {
    for (std::size_t s = 0; s < 2; ++s)
        AverageSide(v, s, glob, images, freq);
}

// Compares against the average already stored in v, so that average must belong to the same
// quantity and set of checked steps. side must be 0 or 1, as it is used as an index unchecked.
void SelectRunBestStep(TRunPasView& v, int side, const TRunGlobView& glob, bool images, int freq) {
    const std::size_t s = std::size_t(side);
    SelectBestOf(v, s, CheckedStepCurves(v, s, glob, v.graph, images, freq));
}

// Gathers means and ranges in rows 0 to 4: surface, average pressure, maximum pressure, duration
// and supports. Rows 0 to 3 use the checked steps of each side. Row 4 uses all full footprints,
// with double support or flight stored under side 0 and single support under side 1.
TRunCalculs ComputeRunCalculs(const TResTrack& track, const TRunGlobView& glob, const TRunPasView& v,
                              int freq) {
    TRunCalculs c;
    // A missing rate becomes 1 so that the conversions to milliseconds below stay finite.
    const double F = freq > 0 ? freq : 1;
    const int n = track.nbFullFeet;
    const auto S = [&](int k) { return double(track.startImg[std::size_t(k)]); };
    const auto E = [&](int k) { return double(track.endImg[std::size_t(k)]); };
    c.suspension = n >= 2 && E(0) < S(1);
    c.supportLabel =
        c.suspension ? RunViewTx::tr("Suspension (ms)") : RunViewTx::tr("Double / Simple appuis (ms)");
    std::array<std::array<double, 4>, 2> sums{};
    std::array<int, 2> count{};
    for (std::size_t s = 0; s < 2; ++s)
        for (const TRunStep& st : v.steps[s]) {
            if (!st.checked || st.foot >= int(glob.resFoot.size())) continue;
            const TResultGlo& r = glob.resFoot[std::size_t(st.foot)][0];
            // The duration is still in frames here; it and its range are turned into milliseconds
            // after the loops.
            const std::array<double, 4> vals{r.Surface, r.Average, r.Maximum, E(st.foot) - S(st.foot)};
            for (std::size_t i = 0; i < 4; ++i) {
                sums[s][i] += vals[i];
                c.ranges[s][i].Add(float(vals[i]));
            }
            ++count[s];
        }
    double single = 0, dbl = 0;
    for (int k = 0; k < n; ++k) {
        // From the end of footprint k to the start of k + 2, the next print of the same foot when
        // feet alternate, the other foot carries alone. An end at 40 and a start at 70 give 30
        // frames, or 300 ms at 100 Hz. With a flight phase this measure is skipped.
        if (!c.suspension && k + 2 < n) {
            single += S(k + 2) - E(k);
            c.ranges[1][4].Add(float(S(k + 2) - E(k)));
        }
        // The gap between one foot's end and the next one's start is negative when they overlap
        // and positive in flight; the absolute value serves both. An end at 40 and a start at 34
        // give 6 frames.
        if (k >= 1) {
            dbl += std::fabs(E(k - 1) - S(k));
            c.ranges[0][4].Add(float(std::fabs(E(k - 1) - S(k))));
        }
    }
    for (std::size_t s = 0; s < 2; ++s) {
        // A side with nothing checked keeps its initial means.
        if (count[s] > 0) {
            for (std::size_t i = 0; i < 3; ++i)
                c.means[s][i] = sums[s][i] / count[s];
            // Averages and converts to milliseconds in one step: 180 frames over 3 steps at 100 Hz
            // give 180000 / 300 = 600 ms.
            c.means[s][3] = sums[s][3] * 1000.0 / (count[s] * F);
        }
        // Durations and supports in ms; an unset range stays unset.
        for (std::size_t i : {std::size_t(3), std::size_t(4)})
            if (c.ranges[s][i].set) {
                c.ranges[s][i].min = float(c.ranges[s][i].min * 1000.0 / F);
                c.ranges[s][i].max = float(c.ranges[s][i].max * 1000.0 / F);
            }
    }
    // n footprints yield n - 2 single supports and n - 1 passages from one foot to the next, hence
    // the two divisors and the guards that keep them above zero.
    if (!c.suspension && n > 2) c.means[1][4] = single * 1000.0 / ((n - 2) * F);
    if (n > 1) c.means[0][4] = dbl * 1000.0 / ((n - 1) * F);
    return c;
}

// Call after a change of checked steps or quantity. AverageSide runs as an argument, so the side's
// new average is in place before SelectBestOf compares the curves with it.
void RefreshRunPas(TRunPasView& v, const TResTrack& track, const TRunGlobView& glob, bool images, int freq) {
    // Each side's curves are made once, for its average and its best step.
    for (std::size_t s = 0; s < 2; ++s)
        SelectBestOf(v, s, AverageSide(v, s, glob, images, freq));
    v.calculs = ComputeRunCalculs(track, glob, v, freq);
}

// Gives the spread behind one cell of the table, for example " 550 ms - 640 ms". Cells outside the
// table and ranges without a value give an empty string.
QString RunCalculsHint(const TRunCalculs& c, int side, int row) {
    if (side < 0 || side > 1 || row < 0 || row > 4) return {};
    const TRunRange& r = c.ranges[std::size_t(side)][std::size_t(row)];
    if (!r.set) return {};
    // Row 0 is a surface, rows 1 and 2 are pressures, rows 3 and 4 are times.
    const QString unit = row == 0 ? Msg_UnitSurface : row <= 2 ? Msg_UnitPressure : QStringLiteral("ms");
    return QStringLiteral(" %1 %2 - %3 %2")
        .arg(QString::number(double(r.min), 'f', 0), unit, QString::number(double(r.max), 'f', 0));
}

// Returns the index of a curve passing within tolerance of p, or -1. Points and tolerance must be
// in the same units, since plain distances are taken across both axes.
int RunCurveUnderPointer(const std::vector<std::vector<QPointF>>& lines, QPointF p, double tolerance) {
    const auto near = [&](QPointF a, QPointF b) {
        const QPointF d = b - a;
        const double len2 = QPointF::dotProduct(d, d);
        // Projects p on the segment and clamps to its ends; a segment of zero length is treated as
        // a point. For (0,0)-(10,0) and p = (12,3), t goes from 1.2 to 1 and the squared distance
        // is 4 + 9 = 13, a hit for a tolerance of 4.
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
        const QPointF q = a + t * d - p;
        return QPointF::dotProduct(q, q) <= tolerance * tolerance;
    };
    // Searched from the end, so the later curve wins where several are near.
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        const auto& l = lines[std::size_t(i)];
        // A curve of one point has no segment and would be missed by the loop below.
        if (l.size() == 1 && near(l[0], l[0])) return i;
        for (std::size_t j = 1; j < l.size(); ++j)
            if (near(l[j - 1], l[j])) return i;
    }
    return -1;
}

// Draws means as two bar series. The fifth bar differs by side: series 0 shows double support or
// flight, while series 1 shows single support and omits the bar when that mean is not positive, as
// happens with a flight phase.
TChartData RunCalculsChart(const TRunCalculs& c, const QColor& left, const QColor& right) {
    TChartData d;
    d.kind = TChartData::Bar;
    d.title = RunViewTx::tr("MOYENNES");
    const QStringList rows{RunViewTx::tr("Surface"), RunViewTx::tr("P.Moy"), RunViewTx::tr("P.Max"),
                           RunViewTx::tr("Durée"), RunViewTx::tr("Appuis")};
    for (std::size_t s = 0; s < 2; ++s) {
        std::vector<TChartPoint> pts;
        for (std::size_t i = 0; i < 4; ++i)
            pts.push_back({rows[int(i)], c.means[s][i], s == 0 ? left : right});
        if (s == 0)
            pts.push_back({rows[4], c.means[0][4], QColor(128, 0, 128)});
        else if (c.means[1][4] > 0)
            pts.push_back({rows[4], c.means[1][4], QColor(255, 0, 255)});
        d.series.push_back(std::move(pts));
    }
    return d;
}

// --- Pictures -----------------------------------------------------------------------------------

SampleDrawContext PaintRunRaw(Canvas& C, QSize size, const TAcqRunning& acq, int n, const TRunPaintOptions& o,
                              const TSample** active) {
    // Nothing is painted in this case, and *active is left untouched.
    if (!acq.SampleMax || !acq.Res || acq.SampleList.Count() == 0) return {};
    const int N = acq.SampleList.Count();
    const TColor gait = paletteColor(clGaitLine, 0x0000FF), maxc = paletteColor(clMaxLine, 0);
    const TResRunning& res = *acq.Res;
    if (accumulated(o.DrawMode)) {
        int leMax = 0;
        // leMax is filled by ComputeTime and then given to DrawDynamicView with the map.
        auto map = acq.SampleList.ComputeTime(
            o.DrawMode == DrawModeTime ? DynamicViewDuration : DynamicViewLoad, leMax);
        // The zoom is a whole percentage: a 600 pixel wide picture showing a 200 wide zone is
        // drawn at 300. An empty zone means 100 from the origin.
        const SampleDrawContext sdc = SampleDrawContext::Create(
            &C, size, acq.SampleMax.get(), o.Zoom.width() > 0 ? size.width() * 100 / o.Zoom.width() : 100,
            o.Zoom.width() > 0 ? o.Zoom.topLeft() : QPoint());
        if (map && map->NbrCptX > 0) {
            // A failure while drawing the map is dropped here so that the axes and lines are still
            // drawn.
            try {
                map->DrawDynamicView(sdc, o.DrawMode, leMax);
            } catch (const std::exception&) {
            }
        }
        acq.SampleMax->DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, o.DisplayDiaPos, o.DisplayHorPos, true);
        if (o.GaitLine) res.DrawLine(sdc, N, true, gait, res.CdPTotal);
        if (o.MaxLine) res.DrawLine(sdc, N, true, maxc, res.MaxTotal);
        if (active) *active = acq.SampleMax.get();
        return sdc;
    }
    // n counts from 1; any value outside 1..N selects the picture of the maxima.
    const bool max = n > N || n < 1;
    const TSample& s = max ? *acq.SampleMax : acq.SampleList.Get(n - 1);
    const bool zoomed = o.Zoom.width() > 0 && o.Zoom.height() > 0;
    // The context is made from the maxima even for a single frame, so the scale and position stay
    // the same from frame to frame.
    const SampleDrawContext sdc = SampleDrawContext::Create(
        &C, size, acq.SampleMax.get(), zoomed ? size.width() * 100 / o.Zoom.width() : 100,
        zoomed ? o.Zoom.topLeft() : QPoint());
    try {
        s.Draw(sdc, max ? DrawModeTrace : o.DrawMode, false);
    } catch (const std::exception&) {
    }
    s.DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, false, false, true);
    if (max) {
        s.DrawTiming(sdc, QStringLiteral("G/%1").arg(N), msText(N, acq.Freq));
    } else {
        s.DrawTiming(sdc, QStringLiteral("%1/%2").arg(n).arg(N), msText(n, acq.Freq));
        s.DrawMax(sdc);
    }
    // On a single frame the lines stop at that frame; on the maxima they cover the recording.
    const int upTo = max ? N : n;
    if (o.GaitLine) res.DrawLine(sdc, upTo, true, gait, res.CdPTotal);
    if (o.MaxLine) res.DrawLine(sdc, upTo, true, maxc, res.MaxTotal);
    // The pointer refers to a sample held by acq, so the caller must not keep it beyond that
    // measurement.
    if (active) *active = &s;
    return sdc;
}

// Derives the width from the track's physical proportions at the given height: 3000 mm by 500 mm
// at height 100 gives 600. The width is capped at 32767, and a missing track or zero breadth gives
// a width of 1.
QSize RunTrackPictureSize(const TResRunning& res, int zoomHeight) {
    const int h = std::max(zoomHeight, 1);
    if (!res.SamplePasMax) return {1, h};
    const TSample& m = *res.SamplePasMax;
    const double across = double(m.NbrCptY) * m.DimCptY, along = double(m.NbrCptX) * m.DimCptX;
    if (across <= 0) return {1, h};
    return {clampInt(along * h / across, 1, 32767), h};
}

// Fits the track to the width, then limits the height to 75 and narrows the picture instead. A
// track of 3000 by 500 mm at width 900 would be 150 high, so it becomes 450 by 75. stripHeight
// matters only when there is no track.
QSize RunOverviewSize(const TResRunning& res, int width, int stripHeight) {
    constexpr int kMaxHeight = 75;
    const int w = std::max(width, 1);
    if (!res.SamplePasMax) return {w, std::max(std::min(stripHeight, kMaxHeight), 1)};
    const TSample& m = *res.SamplePasMax;
    const double across = double(m.NbrCptY) * m.DimCptY, along = double(m.NbrCptX) * m.DimCptX;
    if (along <= 0 || across <= 0) return {w, 1};
    const int he = clampInt(w * across / along, 1, 32767);
    if (he <= kMaxHeight) return {w, he};
    return {clampInt(along * kMaxHeight / across, 1, 32767), kMaxHeight};
}

// Scrolls in proportion to the frame: with a track of 1000, a window of 400 and frame 50 of 100,
// the left edge is at 600 * 0.5 = 300. Frames past the last stay at the right end, and a track
// narrower than the window stays at 0.
int RunWindowLeft(int trackWidth, int windowWidth, int n, int frames) {
    if (frames <= 0) return 0;
    const double left = double(trackWidth - windowWidth) * std::min(n, frames) / frames;
    return std::max(int(vantri::RoundHalfEven(left)), 0);
}

SampleDrawContext PaintRunTrack(Canvas& C, QSize size, const TAcqRunning& acq, int n, QSize trackSize,
                                int left, const TRunPaintOptions& o, const TSample** active) {
    if (!acq.Res || !acq.Res->SamplePasMax || !acq.Res->SamplePasList) return {};
    const TResRunning& res = *acq.Res;
    const TSample& max = *res.SamplePasMax;
    const int N = res.SamplePasList->Count();
    // The accumulated modes fit the whole track in the picture, so trackSize and left are not used
    // for them.
    if (accumulated(o.DrawMode)) {
        if (active) *active = &max;
        return PaintRunTrackDynamic(C, size, acq, o);
    }
    const SampleDrawContext sdc = SampleDrawContext::Create(&C, trackSize, &max, 100, QPoint(left, 0));
    const bool isMax = n > N || n < 1;
    // Frame hands over a sample owned by this function. It must outlive the drawing below but is
    // gone on return, which is why *active is set to null for a single frame.
    std::unique_ptr<TSample> frame;
    if (!isMax) frame = res.SamplePasList->Frame(n - 1);
    const TSample& s = isMax ? max : *frame;
    try {
        // With DynGlo the maxima are laid down in grey first and the frame goes over them;
        // reversing the two would cover the frame.
        if (!isMax && o.DynGlo) {
            max.Draw(sdc, DrawModeGray, false);
            s.Draw(sdc, o.DrawMode, true);
        } else {
            s.Draw(sdc, isMax ? DrawModeNormal : o.DrawMode, false);
        }
    } catch (const std::exception&) {
    }
    s.DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, false, false, true);
    s.DrawTiming(sdc, isMax ? QStringLiteral("G/%1").arg(N) : QStringLiteral("%1/%2").arg(n).arg(N),
                 QString());
    if (!isMax) s.DrawMax(sdc);
    const int upTo = isMax ? N : n;
    if (o.GaitLine) res.DrawLine(sdc, upTo, true, paletteColor(clGaitLine, 0x0000FF), res.CdP_Pas);
    if (o.MaxLine) res.DrawLine(sdc, upTo, true, paletteColor(clMaxLine, 0), res.Max_Pas);
    if (o.Calculs && res.ResPas) res.ResPas->DrawCalculs(sdc, upTo, Msg_UnitPathLen, 0);
    if (o.Num) res.DrawNumPas(sdc, 20);
    if (active) *active = isMax ? &max : nullptr;
    return sdc;
}

// Shows the whole track at once, without scrolling. The mode is checked again here because this
// can be called directly and not only through PaintRunTrack.
SampleDrawContext PaintRunTrackDynamic(Canvas& C, QSize size, const TAcqRunning& acq,
                                       const TRunPaintOptions& o) {
    if (!acq.Res || !acq.Res->SamplePasMax || !acq.Res->SamplePasList || !accumulated(o.DrawMode)) return {};
    const TResRunning& res = *acq.Res;
    const TSample& max = *res.SamplePasMax;
    // The track's whole length at an integer proportion of its plate.
    const int P = std::max(max.NbrCptY > 0 ? max.NbrCptX / max.NbrCptY : 1, 1);
    QSize drawn(std::max(size.width(), 1), std::max(size.height(), 1));
    // Keeps width at P times height within the picture. With P = 12, 600 by 100 becomes 600 by 50,
    // and 2400 by 100 becomes 1200 by 100. The product is taken in 64 bits before being capped.
    if (drawn.width() / P < drawn.height())
        drawn.setHeight(std::max(drawn.width() / P, 1));
    else
        drawn.setWidth(std::max(int(std::min<std::int64_t>(std::int64_t(drawn.height()) * P, 32767)), 1));
    const SampleDrawContext sdc = SampleDrawContext::Create(&C, drawn, &max, 100, QPoint());
    int leMax = 0;
    const auto map = res.SamplePasList->ComputeTime(
        std::uint8_t(o.DrawMode == DrawModeTime ? DynamicViewDuration : DynamicViewLoad), leMax);
    if (map) {
        try {
            map->DrawDynamicView(sdc, o.DrawMode, leMax);
        } catch (const std::exception&) {
        }
    }
    max.DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, o.DisplayDiaPos, o.DisplayHorPos, true);
    const int N = res.SamplePasList->Count();
    if (o.GaitLine) res.DrawLine(sdc, N, true, paletteColor(clGaitLine, 0x0000FF), res.CdP_Pas);
    if (o.MaxLine) res.DrawLine(sdc, N, true, paletteColor(clMaxLine, 0), res.Max_Pas);
    if (o.Calculs && res.ResPas) res.ResPas->DrawCalculs(sdc, N, Msg_UnitPathLen, 0);
    return sdc;
}

// Draws the maxima over the whole picture with neither axes nor frame counter. numY takes the
// place of the fixed 20 that PaintRunTrack passes for the footprint numbers.
SampleDrawContext PaintRunTrackWhole(Canvas& C, QSize size, const TAcqRunning& acq, const TRunPaintOptions& o,
                                     int numY) {
    if (!acq.Res || !acq.Res->SamplePasMax || !acq.Res->SamplePasList) return {};
    const TResRunning& res = *acq.Res;
    const SampleDrawContext sdc = SampleDrawContext::Create(&C, size, res.SamplePasMax.get(), 100, QPoint());
    try {
        res.SamplePasMax->Draw(sdc, o.DrawMode, false);
    } catch (const std::exception&) {
    }
    const int N = res.SamplePasList->Count();
    if (o.GaitLine) res.DrawLine(sdc, N, false, paletteColor(clGaitLine, 0x0000FF), res.CdP_Pas);
    if (o.MaxLine) res.DrawLine(sdc, N, false, paletteColor(clMaxLine, 0), res.Max_Pas);
    if (o.Calculs && res.ResPas) res.ResPas->DrawCalculs(sdc, N, Msg_UnitPathLen, 0);
    if (o.Num) res.DrawNumPas(sdc, numY);
    return sdc;
}

// Fits the footprint in the target by its cell counts. With 20 by 50 cells the ratio is 2.5: a 200
// by 600 target gives 200 by 500, and a 200 by 300 target gives 120 by 300. C may be null when the
// caller sets the canvas later, as PaintRunGaitLines does.
SampleDrawContext RunFootContext(Canvas* C, QSize target, const TSample* ref) {
    if (!ref) return {};
    double r = ref->NbrCptX > 0 ? double(ref->NbrCptY) / ref->NbrCptX : 1.0;
    if (r == 0) r = 1;
    const int W = std::max(target.width(), 1), H = std::max(target.height(), 1);
    QSize s;
    if (vantri::RoundHalfEven(W * r) < H)
        s = QSize(W, std::max(clampInt(r * W, 1, 32767), 1));
    else
        s = QSize(std::max(clampInt(H / r, 1, 32767), 1), H);
    return SampleDrawContext::Create(C, s, ref, 100, QPoint());
}

void PaintRunFoot(Canvas& C, QSize size, const TResTrack& track, int k, int curImgFoot, bool maxLine) {
    const std::size_t u = std::size_t(k);
    if (k < 0 || u >= track.SampleMaxFoot.size() || !track.SampleMaxFoot[u] || !track.SampleFoot[u]) return;
    const TSample& maxFoot = *track.SampleMaxFoot[u];
    // The shorter of the two counts, so that the access to the foot's list below stays in range.
    const int count = std::min(RunFootImages(track, k), track.SampleFoot[u]->Count());
    const SampleDrawContext sdc = RunFootContext(&C, size, &maxFoot);
    {
        // Restores the brush at the end of the block, before the footprint is drawn.
        Canvas::StateGuard keep(C);
        C.Brush.Color = ColorToRgb(paletteColor(clColorBack, 0));
        C.Brush.Style = BrushStyle::Solid;
        C.FillRect(0, 0, size.width(), size.height());
    }
    const TColor gait = paletteColor(clGaitLine, 0x0000FF), maxc = paletteColor(clMaxLine, 0);
    const TResDyn* dyn = u < track.ResDynFoot.size() ? track.ResDynFoot[u].get() : nullptr;
    // Same convention as the other painters: a number outside 1..count shows the foot's maxima.
    const bool isMax = curImgFoot > count || curImgFoot < 1;
    const TSample& s = isMax ? maxFoot : track.SampleFoot[u]->Get(curImgFoot - 1);
    try {
        s.Draw(sdc, DrawModeNormal, false);
    } catch (const std::exception&) {
    }
    const int upTo = isMax ? count : curImgFoot - 1;
    if (dyn) dyn->DrawLine(sdc, upTo, true, gait, tcCdp);
    s.DrawTiming(
        sdc, isMax ? QStringLiteral("G/%1").arg(count) : QStringLiteral("%1/%2").arg(curImgFoot).arg(count),
        QString());
    if (maxLine && dyn) dyn->DrawLine(sdc, upTo, true, maxc, tcMax);
}

// Lays the centre-of-pressure paths of the checked steps over each other, left steps on L and
// right ones on R.
void PaintRunGaitLines(Canvas& L, Canvas& R, QSize size, const TResTrack& track, const TRunPasView& v,
                       const QColor& left, const QColor& right) {
    for (Canvas* c : {&L, &R}) {
        Canvas::StateGuard keep(*c);
        c->Brush.Color = ColorToRgb(paletteColor(clColorBack, 0));
        c->Brush.Style = BrushStyle::Solid;
        c->FillRect(0, 0, size.width(), size.height());
    }
    if (track.SampleMaxFoot.empty() || !track.SampleMaxFoot[0]) return;
    // One fit, taken from the first footprint, serves both sides so that their paths share a
    // scale. The canvas is still null here and is set on each copy below.
    const SampleDrawContext fit = RunFootContext(nullptr, size, track.SampleMaxFoot[0].get());
    for (std::size_t s = 0; s < 2; ++s) {
        SampleDrawContext sdc = fit;
        sdc.C = s == 0 ? &L : &R;
        const TColor colour = ColorFromRgb((s == 0 ? left : right).rgb());
        for (const TRunStep& st : v.steps[s]) {
            const std::size_t u = std::size_t(st.foot);
            if (!st.checked || u >= track.ResDynFoot.size() || !track.ResDynFoot[u]) continue;
            track.ResDynFoot[u]->DrawLine(sdc, RunFootImages(track, st.foot), false, colour, tcCdp);
        }
    }
}

// Prepares the path of the total centre of pressure turned a quarter to the left.
// PaintRunButterfly needs only this result and not the recording.
TRunButterfly BuildRunButterfly(const TAcqRunning& acq) {
    TRunButterfly b;
    if (!acq.Res || !acq.SampleMax || acq.SampleList.Count() == 0) return b;
    const TSample& first = acq.SampleList.Get(0);
    const int X = first.NbrCptX;
    // The turn exchanges columns and rows.
    b.NbrCptX = first.NbrCptY;
    b.NbrCptY = X;
    b.DimCptX = first.DimCptX;
    b.DimCptY = first.DimCptY;
    // A quarter turn to the left takes cell (x, y) to (y, X - 1 - x); the centre of the turned
    // cells is the turned centre.
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    b.CdP.reserve(acq.Res->CdPTotal.size());
    for (const TPointF& p : acq.Res->CdPTotal) {
        // With 64 columns, a centre at (10, 20) goes to (20, 53). Frames without a centre keep
        // their place as NoCdp, so entry i still belongs to frame i.
        const TPointF t = HasCdp(p) ? TPointF{p.Y, float(X - 1) - p.X} : NoCdp;
        b.CdP.push_back(t);
        if (!HasCdp(t)) continue;
        lo = std::min(lo, t.Y);
        hi = std::max(hi, t.Y);
    }
    const int cols = acq.SampleMax->NbrCptX;
    // Middle of the path's vertical extent as a fraction of the plate: from 20 to 40 on 64 columns
    // gives 60 / 128, about 0.47. When no frame had a centre, hi is still below lo and the result
    // is 0.
    b.CoefY = (hi >= lo && cols > 0) ? (hi + lo) / (2.0f * cols) : 0.0f;
    return b;
}

void PaintRunButterfly(Canvas& C, QSize size, const TRunButterfly& b) {
    {
        Canvas::StateGuard keep(C);
        C.Brush.Color = ColorToRgb(paletteColor(clColorBack, 0));
        C.Brush.Style = BrushStyle::Solid;
        C.FillRect(0, 0, size.width(), size.height());
    }
    if (b.Empty() || b.NbrCptX == 0 || b.NbrCptY == 0) return;
    // An empty sample that only lends its dimensions to the context; it must stay alive while sdc
    // is used.
    TSample ref;
    ref.SetBuffer(std::uint16_t(b.NbrCptX), std::uint16_t(b.NbrCptY), b.DimCptX, b.DimCptY);
    // The drawing is twice as high as the picture is wide, and CoefY shifts it: a height of 400
    // with 0.47 gives an offset of 188.
    const SampleDrawContext sdc =
        SampleDrawContext::Create(&C, QSize(size.width(), 2 * size.width()), &ref, 100,
                                  QPoint(0, int(vantri::RoundHalfEven(size.height() * double(b.CoefY)))));
    Canvas::StateGuard keep(C);
    const QRgb colour = ColorToRgb(paletteColor(clGaitLine, 0x0000FF));
    C.Pen.Color = colour;
    C.Pen.Width = 1;
    C.Pen.Style = PenStyle::Solid;
    // The path starts at the first frame with a centre (frames without contact have none).
    std::size_t first = 0;
    while (first < b.CdP.size() && sdc.Scale(b.CdP[first]).isNull())
        ++first;
    if (first == b.CdP.size()) return;
    const QPoint p0 = sdc.Scale(b.CdP[first]);
    C.MoveTo(p0.x(), p0.y());
    // Marks the start, so a path with a single centre still leaves a dot.
    C.SetPixel(p0.x(), p0.y(), colour);
    for (std::size_t i = first + 1; i < b.CdP.size(); ++i) {
        const QPoint p = sdc.Scale(b.CdP[i]);
        // A frame without a centre is passed over, and the next line runs straight from the last
        // centre to the following one.
        if (p.isNull()) continue;
        C.LineTo(p.x(), p.y());
        // Draws a short horizontal tick at the centre, then returns the pen there so that the next
        // line does not start from the tick's end.
        C.MoveTo(p.x() - 3, p.y());
        C.LineTo(p.x() + 4, p.y());
        C.MoveTo(p.x(), p.y());
    }
}

// --- Curves of the per-step view ----------------------------------------------------------------

std::array<QString, 5> RunCalculsLabels(const TRunCalculs& c) {
    // The order follows the rows of TRunCalculs. The support label is empty until the calculations
    // have run, hence the default text.
    return {RunViewTx::tr("Surface (%1)").arg(Msg_UnitSurface),
            RunViewTx::tr("P.Moy (%1)").arg(Msg_UnitPressure),
            RunViewTx::tr("P.Max (%1)").arg(Msg_UnitPressure), RunViewTx::tr("Durée (ms)"),
            c.supportLabel.isEmpty() ? RunViewTx::tr("Double / Simple appuis (ms)") : c.supportLabel};
}

QColor TRunLook::RunLeftColour() {
    return QColor(255, 0, 0);
}

QColor TRunLook::RunRightColour() {
    return ColorToQColor(16434744);
}

// Turns the chosen position, which counts from 0 unlike best, into a footprint index of the track.
// Returns -1 for a bad side or a position outside the list, as on a side without steps.
int RunChosenFoot(const TRunPasView& v, int side) {
    if (side < 0 || side > 1) return -1;
    const auto& steps = v.steps[std::size_t(side)];
    const int e = v.chosen[std::size_t(side)];
    return e >= 0 && e < int(steps.size()) ? steps[std::size_t(e)].foot : -1;
}

// A side without a chosen step counts for 0 frames.
int RunLongestChosen(const TRunPasView& v, const TResTrack& track) {
    return std::max(RunFootImages(track, RunChosenFoot(v, 0)), RunFootImages(track, RunChosenFoot(v, 1)));
}

// Unlike RunSupCurves, takes the quantity as a parameter, so several graphs of a side can be made
// from one view without changing v.graph.
TCurveData RunSideCurves(const TRunPasView& view, const TRunGlobView& glob, int side, int q,
                         const TRunLook& look) {
    TCurveData d;
    d.title = RunGraphTitle(q);
    if (side < 0 || side > 1) return d;
    // The side's curves of that quantity, made once, and their average (the view's own is of
    // the chosen quantity).
    const std::size_t s = std::size_t(side);
    auto shown = CheckedStepCurves(view, s, glob, q, look.images, look.freq);
    std::vector<QPointF> average = AverageCurve(view, s, shown);
    // Advances for checked steps only, in step with the curves made above, each of which is moved
    // out once.
    std::size_t k = 0;
    for (const TRunStep& st : view.steps[s]) {
        if (!st.checked) continue;
        TCurveSeries c;
        c.name = StepName(st.foot + 1);
        c.color = s == 0 ? look.left : look.right;
        c.penWidth = 1;
        c.points = std::move(shown[k++]);
        d.series.push_back(std::move(c));
    }
    // Taken before the average is added, which therefore stays outside the bundle.
    d.bundled = int(d.series.size()); // a treadmill's steps, drawn together
    if (!average.empty()) {
        TCurveSeries a;
        a.name = RunViewTx::tr("Moy");
        a.color = Qt::black;
        a.penWidth = 2;
        a.points = std::move(average);
        d.series.push_back(std::move(a));
    }
    return d;
}

// Compares the two sides on one graph, by their averages or by their chosen steps. A side with
// nothing to show still adds its series, so left remains first and right second.
TCurveData RunSupCurves(const TRunPasView& v, const TRunGlobView& glob, const TResTrack& track, bool averages,
                        const TRunLook& look) {
    TCurveData d;
    const QString title = RunGraphTitle(v.graph);
    d.title = averages ? RunViewTx::tr("MOYENNES - %1").arg(title) : title;
    for (std::size_t s = 0; s < 2; ++s) {
        TCurveSeries c;
        c.color = s == 0 ? look.left : look.right;
        c.penWidth = look.penWidth;
        if (!averages) {
            const int k = RunChosenFoot(v, int(s));
            c.name = StepName(k + 1);
            c.points = RunStepCurve(glob, k, v.graph, look.images, look.freq);
        } else {
            c.name = RunFootName(s);
            // With only one step checked, the side is represented by that step's own curve, found
            // by the loop below.
            if (v.selCount[s] > 1 && !v.average[s].empty()) {
                c.points = v.average[s];
            } else {
                for (const TRunStep& st : v.steps[s])
                    if (st.checked) {
                        c.points = RunStepCurve(glob, st.foot, v.graph, look.images, look.freq);
                        break;
                    }
            }
        }
        d.series.push_back(std::move(c));
    }
    // Must use the same unit as the curves' abscissa, or the mark would not fall on the frame.
    const double cursor =
        look.images ? double(v.curImgFoot) : double(v.curImgFoot) * 1000.0 / std::max(look.freq, 1);
    // No mark is placed once the frame is past the end of the longer chosen step.
    if (v.curImgFoot <= RunLongestChosen(v, track)) d.marks.push_back({cursor, QString()});
    return d;
}

// --- The views of the open measurement ------------------------------------------------------------

void RunLayOut(TRunValues& values, const QString& key, TAcqRunning& acq, double kmh, int poids, int graph,
               const TRunLook& look) {
    // Built in a local first: if ComputeRunGlob throws, values keeps its former view and key
    // together.
    TRunGlobView glob =
        ComputeRunGlob(acq, kmh, poids, graph, look.images, look.left, look.right, look.penWidth);
    values.glob = std::move(glob);
    values.key = key;
}

// Fills the per-step view from values.glob, which must already hold this measurement's layout.
// Returns false when there are too few footprints, after clearing the key, steps and butterfly so
// that nothing from an earlier measurement remains.
bool RunFillSteps(TRunValues& values, const QString& key, const TAcqRunning& acq, int graph, int curImgFoot,
                  const TRunLook& look) {
    const TResTrack* track = acq.Res ? acq.Res->ResPas.get() : nullptr;
    if (!track || track->nbFullFeet < 4) {
        values.stepsKey.clear();
        values.pas = TRunPasView{};
        values.butterfly = TRunButterfly{};
        return false;
    }
    values.stepsKey = key;
    values.pas = MakeRunPasView(*track);
    // Set before RefreshRunPas, which averages and compares the steps in this quantity.
    values.pas.graph = graph;
    values.pas.curImgFoot = curImgFoot;
    values.butterfly = BuildRunButterfly(acq);
    RefreshRunPas(values.pas, *track, values.glob, look.images, look.freq);
    // best counts from 1 and chosen from 0. A side without steps ends up with position 0, which
    // RunChosenFoot turns into -1.
    values.pas.chosen = {values.pas.best[0] - 1, values.pas.best[1] - 1};
    return true;
}

// Translates the display settings for either the track or the raw picture. The zoom is not set
// here and keeps its default for the caller to fill in.
TRunPaintOptions RunDisplayPaintOptions(const TRunDisplay& d, bool piste, TDrawModes mode, bool dynGlo) {
    TRunPaintOptions o;
    o.DrawMode = mode;
    o.DisplayAxe = d.displayAxe;
    o.DisplayHorPos = d.displayHorPos;
    o.DisplayDiaPos = d.displayDiaPos;
    o.GaitLine = piste ? d.trackGaitLine : d.rawGaitLine;
    o.MaxLine = piste ? d.trackMaxLine : d.rawMaxLine;
    o.DynGlo = dynGlo;
    // Calculations and footprint numbers have settings for the track only, so the raw picture
    // keeps the defaults.
    if (piste) {
        o.Calculs = d.trackCalculs;
        o.Num = d.trackNum;
    }
    return o;
}

/*
 * Makes a one-page report pairing a captured video frame with the pressure picture and figures of
 * the same image. Data flows one way: what is shown on the video page is turned into a view of
 * formatted texts, pictures and a paint callback, and the builder lays that view out without
 * computing any result. The callback runs only during the build and reads the open measurement
 * through pointers, so that measurement must stay open until the report is returned.
 */
#include "reports/printvideo.h"
#include "reports/ports.h"
#include "results/openmeasurement.h"

#include "app/core/measurementkind.h"
#include "app/db/database.h"
#include "model/acquisition.h"
#include "model/helpers.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "reports/hostpicture.h"
#include "reports/reportrender.h"
#include "results/dynview.h"
#include "results/picturevalues.h"
#include "results/posture.h"
#include "results/static.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString Surface(double v) {
    return FormatValue(lSurfFormat, v) + QLatin1Char(' ') + Msg_UnitSurface;
}

QString Pressure(double v) {
    return FormatValue(lPressureFormat, v) + QLatin1Char(' ') + Msg_UnitPressure;
}

// Stores finished texts, number and unit together, which BuildVideo prints unchanged. When it is
// not called, the view keeps the values it was constructed with.
void SetValues(TVideoReportView& v, double surface, double pmax, double pmoy) {
    v.surface = Surface(surface);
    v.pmax = Pressure(pmax);
    v.pmoy = Pressure(pmoy);
}

} // namespace

// Lays the page out from top to bottom, each block placed from the one above. The pressure picture
// is rendered last, once its item has its final rectangle.
TReport BuildVideo(const TVideoReportView& view, const TReportData& data, const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppVideo"));
    TReport& r = page.r;
    r.pages.clear();
    BuildCompactFrame(r, data);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    d.Add(
        TextItem("ppVideoTitre", {0, 84, w, 30}, TF_Print::tr("Capture vidéo "), 18, true, Qt::AlignCenter));

    // The pressure picture by the kind, its values at its right.
    const bool long_ = view.kind == taMarvex || view.kind == taRunning;
    // Default square of 300 units. Static and posture keep the width and derive the height:
    // proportions of 0.75 give 300 / 0.75 = 400. The long kinds fix the height at 220 and derive
    // the width instead: 2.5 gives 550.
    QRectF feet(230, 168, 300, 300);
    if (long_)
        feet = QRectF(48, 220, vantri::RoundHalfEven(220 * view.propSample), 220);
    else if (view.kind == taDynamic && view.narrow)
        feet = QRectF(305, 168, 150, 300);
    else if (view.kind != taDynamic && view.propSample > 0)
        feet.setHeight(vantri::RoundHalfEven(300 / view.propSample));
    TReportItem picture = PictureItem("ppVideoFeet", feet);
    // The rectangle chosen above decides the shape, so the picture fills it.
    picture.keepAspect = false;
    d.Add(picture);
    // The figures start 12 units right of the picture, at 542 for the default square, but never
    // closer than 200 units to the right edge, which matters for a wide picture.
    const double vx = std::min(feet.right() + 12, w - 200);
    // Only marked for translation here; the lookup happens in the loop, because a static table
    // would keep the language of its first use.
    static const char* const captions[3] = {QT_TRANSLATE_NOOP("TF_Print", "Surface :"),
                                            QT_TRANSLATE_NOOP("TF_Print", "P.Max. : "),
                                            QT_TRANSLATE_NOOP("TF_Print", "P.Moy. :")};
    static const char* const names[3] = {"ppVideoSurf", "ppVideoPmax", "ppVideoPmoy"};
    const QString values[3] = {view.surface, view.pmax, view.pmoy};
    for (int i = 0; i < 3; ++i) {
        const double y = feet.top() + 20 + i * 24;
        TReportItem& caption = d.Add(TextItem("l" + QString::fromLatin1(names[i]), {vx, y, 80, 20},
                                              TF_Print::tr(captions[i]), 10, true));
        TReportItem& value =
            d.Add(TextItem(QString::fromLatin1(names[i]), {vx + 82, y, 120, 20}, values[i], 10));
        // The long kinds keep these items under their names, but hidden and with empty values.
        caption.visible = value.visible = !long_;
        if (long_) value.text.clear();
    }
    // The video frame, its time under it.
    const double fw = MmToUnits(100.5), fh = MmToUnits(79.4), fy = std::max(feet.bottom(), 468.0) + 20;
    d.Add(PictureItem("ppVideoPict", {(w - fw) / 2, fy, fw, fh}, view.frame));
    TReportItem& time = d.Add(
        TextItem("lppVideoTemps", {(w - fw) / 2, fy + fh + 6, 70, 20}, TF_Print::tr("Temps : "), 10, true));
    time.visible = !view.time.isEmpty();
    d.Add(TextItem("ppVideoTemps", {(w - fw) / 2 + 72, fy + fh + 6, 200, 20}, view.time, 10));

    SetLogoAndDate(r, options.logo, options.showDate);
    // The item is found again by name, so this string must match the one given when it was added.
    page.print.PressureToPicture(r.Item("ppVideoFeet"), view.pressure);
    return r;
}

// Gathers everything BuildVideo needs from the open measurement and the shown image. With no
// measurement open the kind falls back to static and no figures are set.
TVideoReportView VideoReportViewOf(const TVideoShown& shown) {
    TVideoReportView v;
    const TAcquisition* acq = OpenMeasurement().Get();
    v.kind = acq ? MeasurementKind(*acq) : taStatic;
    v.frame = shown.frame;
    v.time = shown.time;
    const TViewChoices& c = OpenMeasurement().Choices();
    v.propSample = c.PropSample > 0 ? double(c.PropSample) : 1;
    v.narrow = shown.narrow;
    // Image numbers count from 1; anything lower becomes the first image.
    const int image = std::max(shown.image, 1);
    const bool right = shown.rightFoot;
    const TFoot foot = v.kind == taDynamic ? (right ? tfRight : tfLeft) : tfTwice;
    // The weight is read only with an active table on a valid row; otherwise 0 goes into the
    // calculations.
    const int poids = F_Data && F_Data->tExa && F_Data->tExa->Active() && F_Data->tExa->RecNo() >= 0
                          ? F_Data->tExa->AsInteger(QStringLiteral("POIDS"))
                          : 0;
    // Without the host: the picture painted from the open measurement as the screens paint it.
    TPictureOptions o;
    o.DrawMode = globalDrawMode;
    o.DisplayAxe = c.DisplayAxe;
    o.DisplayHorPos = c.DisplayHorPos;
    o.DisplayDiaPos = c.DisplayDiaPos;
    // Stays empty when none of the three measurement types is open, which the callback below tests
    // before rendering.
    TPicturePainter paint;
    if (const TAcqStatique* s = OpenMeasurement().Static())
        paint = [s](Canvas& C, QSize size, const TPictureOptions& po) {
            return PaintStaticPicture(C, size, *s, po);
        };
    else if (const TAcqPosturo* p = OpenMeasurement().Posture())
        paint = [p, image](Canvas& C, QSize size, const TPictureOptions& po) {
            return PaintPosturePicture(C, size, *p, image, po);
        };
    else if (const TAcqDynamique* d = OpenMeasurement().Dynamic())
        paint = [d, image, foot](Canvas& C, QSize size, const TPictureOptions& po) {
            // The options in `po` were fixed when the view was made, but the gait and maximum
            // lines are read from the choices when the painter runs.
            TDynPaintOptions dyn;
            dyn.DrawMode = po.DrawMode;
            dyn.DisplayAxe = po.DisplayAxe;
            dyn.DisplayHorPos = po.DisplayHorPos;
            dyn.DisplayDiaPos = po.DisplayDiaPos;
            dyn.GaitLine = OpenMeasurement().Choices().DynGaitLine;
            dyn.MaxLine = OpenMeasurement().Choices().DynMaxLine;
            return PaintDynFoot(C, size, *d, foot, image, dyn);
        };
    // The painter and options are captured by copy, since the callback outlives this function's
    // locals.
    v.pressure = HostPictureOr(image, foot, [paint, o](const QRect& rect, QImage& target) {
        if (!paint) return false;
        target = RenderPicture(rect.size(), paint, o, true);
        return !target.isNull();
    });
    switch (v.kind) {
    case taDynamic:
        if (const TAcqDynamique* d = OpenMeasurement().Dynamic(); d && d->SampleLeft.Count() > 0) {
            // The per-image results the dynamic screen shows, computed from the measurement.
            std::vector<TResultGlo> left, rightRes;
            // Results for both feet are computed in one call, then the shown foot's list is
            // picked.
            FillRes(d, poids, left, rightRes);
            const std::vector<TResultGlo>& res = right ? rightRes : left;
            if (!res.empty()) {
                // An image past the end uses the last result: image 5 of 3 gives index 2.
                const TResultGlo& g = res[std::size_t(std::min<int>(image, int(res.size())) - 1)];
                SetValues(v, g.Surface, g.Maximum, g.Average);
            }
        }
        break;
    case taStatic:
        if (OpenMeasurement().Static() && OpenMeasurement().Static()->sample) {
            const TGlobalValues g = ComputeGlobal(*OpenMeasurement().Static()->sample, poids, 0);
            SetValues(v, g.Surface, g.PMax, g.PMoy);
        }
        break;
    case taPosturo:
        if (OpenMeasurement().Posture() && OpenMeasurement().Posture()->SampleList.Count() > 0) {
            const TAcqPosturo& p = *OpenMeasurement().Posture();
            const int n = std::min(image, p.SampleList.Count());
            // A negative SommeMax is raised to 0 before the unsigned cast, which would otherwise
            // turn -1 into 4294967295.
            const TGlobalValues g =
                ComputeGlobal(p.SampleList.Get(n - 1), poids, std::uint32_t(std::max(p.SommeMax, 0)));
            SetValues(v, g.Surface, g.PMax, g.PMoy);
        }
        break;
    default:
        break;
    }
    return v;
}

// Without a database the report is still built, with empty record data.
TReport PrintVideo(const TVideoShown& shown) {
    const TReportData data = F_Data ? ReadReportData(*F_Data) : TReportData{};
    return BuildVideo(VideoReportViewOf(shown), data, CurrentReportOptions());
}

// The port is tested before it is called, and a port that returns false ends in the same
// TReportError, so callers must be ready to catch it.
TReport PrintVideo() {
    TVideoShown shown;
    if (!ReportsPorts.VideoShown || !ReportsPorts.VideoShown(shown))
        throw TReportError(
            QCoreApplication::translate("TReport", "La page de la vidéo n'est pas là").toStdString());
    return PrintVideo(shown);
}

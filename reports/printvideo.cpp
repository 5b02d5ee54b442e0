#include "reports/printvideo.h"
#include "results/openmeasurement.h"

#include "analysis/analyse.h"
#include "analysis/video.h"
#include "results/dynview.h"
#include "results/picturevalues.h"
#include "app/db/database.h"
#include "model/acquisition.h"
#include "model/helpers.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "reports/reportrender.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

QString Surface(double v) {
    return FormatValue(lSurfFormat, v) + QLatin1Char(' ') + Msg_UnitSurface;
}

QString Pressure(double v) {
    return FormatValue(lPressureFormat, v) + QLatin1Char(' ') + Msg_UnitPressure;
}

void SetValues(TVideoReportView& v, double surface, double pmax, double pmoy) {
    v.surface = Surface(surface);
    v.pmax = Pressure(pmax);
    v.pmoy = Pressure(pmoy);
}

} // namespace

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
    QRectF feet(230, 168, 300, 300);
    if (long_)
        feet = QRectF(48, 220, vantri::RoundHalfEven(220 * view.propSample), 220);
    else if (view.kind == taDynamic && view.narrow)
        feet = QRectF(305, 168, 150, 300);
    else if (view.kind != taDynamic && view.propSample > 0)
        feet.setHeight(vantri::RoundHalfEven(300 / view.propSample));
    TReportItem picture = PictureItem("ppVideoFeet", feet);
    picture.keepAspect = false;
    d.Add(picture);
    const double vx = std::min(feet.right() + 12, w - 200);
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
    page.print.PressureToPicture(r.Item("ppVideoFeet"), view.pressure);
    return r;
}

TVideoReportView VideoReportViewOf(TfmVideo& page, TfmAnalyse& host) {
    TVideoReportView v;
    v.kind = host.CurAcq;
    v.frame = page.MediumPicture();
    v.time = page.videoTime ? page.videoTime->text() : QString();
    v.propSample = host.PropSample;
    v.narrow = page.imgDessin && page.imgDessin->width() < page.imgDessin->height();
    const int image = std::max(page.CurImg, 1);
    const bool right = page.RightFoot();
    const TFoot foot = v.kind == taDynamic ? (right ? tfRight : tfLeft) : tfTwice;
    v.pressure = [&host, image, foot](const QRect& rect, QImage& target) {
        target = host.RenderImage(image, rect.size(), foot);
        return !target.isNull();
    };
    switch (v.kind) {
    case taDynamic:
        if (const TAcqDynamique* d = OpenMeasurement().Dynamic(); d && d->SampleLeft.Count() > 0) {
            // The per-image results the dynamic screen shows, computed from the measurement.
            std::vector<TResultGlo> left, rightRes;
            FillRes(d, host.Poids(), left, rightRes);
            const std::vector<TResultGlo>& res = right ? rightRes : left;
            if (!res.empty()) {
                const TResultGlo& g = res[std::size_t(std::min<int>(image, int(res.size())) - 1)];
                SetValues(v, g.Surface, g.Maximum, g.Average);
            }
        }
        break;
    case taStatic:
        if (OpenMeasurement().Static() && OpenMeasurement().Static()->sample) {
            const TGlobalValues g = ComputeGlobal(*OpenMeasurement().Static()->sample, host.Poids(), 0);
            SetValues(v, g.Surface, g.PMax, g.PMoy);
        }
        break;
    case taPosturo:
        if (OpenMeasurement().Posture() && OpenMeasurement().Posture()->SampleList.Count() > 0) {
            const int n = std::min(image, OpenMeasurement().Posture()->SampleList.Count());
            const TGlobalValues g = ComputeGlobal(OpenMeasurement().Posture()->SampleList.Get(n - 1), host.Poids(),
                                                  std::uint32_t(std::max(OpenMeasurement().Posture()->SommeMax, 0)));
            SetValues(v, g.Surface, g.PMax, g.PMoy);
        }
        break;
    default:
        break;
    }
    return v;
}

TReport PrintVideo() {
    if (!fmVideo || !fmAnalyse) throw TReportError("The video page is not there");
    const TReportData data = F_Data ? ReadReportData(*F_Data) : TReportData{};
    return BuildVideo(VideoReportViewOf(*fmVideo, *fmAnalyse), data, CurrentReportOptions());
}

void ConnectPrintToVideo(TfmVideo& page, TfmAnalyse& host) {
    page.PrintVideo = [] { DoPrint(PrintVideo()); };
    page.PrintAttach = [&host] { host.popPrintAttachClick(3); };
    // The attachment of the video page's report (Tag 3) as a PDF file.
    auto previous = host.PrintReportToPdf;
    host.PrintReportToPdf = [previous](int tag, const QString& pdfFile) {
        if (tag != 3) return previous ? previous(tag, pdfFile) : false;
        if (!fmVideo || !fmAnalyse) return false;
        WriteReportPdf(PrintVideo(), pdfFile);
        return true;
    };
    page.UpdateHooks();
}

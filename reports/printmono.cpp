#include "reports/printmono.h"
#include "reports/ports.h"

#include "app/core/curveoptions.h"
#include "app/db/database.h"
#include "model/acquisition.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/hostpicture.h"
#include "reports/printdynscreen.h"
#include "reports/printwalkway.h"
#include "reports/reportrender.h"
#include "results/openmeasurement.h"
#include "results/picture3d.h"
#include "results/posture.h"
#include "results/static.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <algorithm>

std::function<QString(const QString&, const QString&)> NoteEditor;

namespace {

// Logical sizes (pixels) at which the charts are laid out for the reports, about twice the
// size of their report pictures (which keep the chart's proportions); the chart pictures are
// drawn three times larger again.
constexpr QSize kMonoDonut(290, 210), kMonoCurve(940, 262), kTallCurve(940, 524);
// The colour scale of a report made without the screen, in pixels.
constexpr QSize kScaleLegend(24, 480);

// A chart of the report drawn from its values (no screen chart is switched to the print look).
TChartSource DonutSource(const TChartData& data, QSize logical) {
    return {nullptr, [data, logical] { return DonutPicture(data, logical); }};
}

// The options' colour of curve line 1 on paper ("siLigne1"); without the options, black.
QColor PrintLine1Colour() {
    return ColorToQColor(TColor(*prefs::Colour(QStringLiteral("siLigne1"))));
}

TChartSource CurveSource(const TCurveData& data, QSize logical) {
    return {nullptr, [data, logical] { return CurvePicture(data, logical, PrintLine1Colour()); }};
}

// The footprint of image `image` as the window shows it (zoom, annotations), with its
// proportions, while it shows the measurement; else the view's own.
template <class View> void UseWindowFootprint(View& v, int image) {
    const double shown = ReportsPorts.PropSample ? ReportsPorts.PropSample() : 0.0;
    if (!ReportsPorts.HostPicture || shown <= 0) return;
    v.footprint = HostPictureOr(image, tfTwice, std::move(v.footprint));
    v.propSample = shown;
}

// The note report: the note asked and stored, then the footprint, the colour scale and the
// cells, printed.
void PrintNote(TImageSave footprint, double propSample, bool scaleVisible, const QImage& scale,
               std::map<QString, QString> cells) {
    AskNote();
    TNoteReportView view;
    view.footprint = std::move(footprint);
    view.propSample = propSample;
    view.scaleVisible = scaleVisible;
    view.scale = scale;
    view.cells = std::move(cells);
    DoPrint(BuildStaNote(view, CurrentReportData(), CurrentReportOptions()));
}

TRefertoStaFigures StaticFigures(const TAcqStatique& acq, const TStaticView& v, int poids) {
    TRefertoStaFigures f;
    if (acq.sample) StaticImageFigures(*acq.sample, poids, f);
    const auto at = [](const TChartData& c, std::size_t s, std::size_t p) {
        return s < c.series.size() && p < c.series[s].size() ? c.series[s][p].value : 0.0;
    };
    f.leftShare = at(v.chThrustGD, 0, 0);
    f.rightShare = at(v.chThrustGD, 0, 1);
    for (std::size_t i = 0; i < 4; ++i) {
        f.thrust[i] = at(v.chThrust, 0, i);
        f.surf[i] = at(v.chSurf, 0, i);
    }
    f.surfGD = {at(v.chSurfGD, 0, 0), at(v.chSurfGD, 0, 1)};
    f.repart = {at(v.chRepart, 1, 0), at(v.chRepart, 0, 0), at(v.chRepart, 1, 1), at(v.chRepart, 0, 1)};
    if (acq.Res) {
        f.typePiedLeft = acq.Res->TypePiedLeft;
        f.typePiedRight = acq.Res->TypePiedRight;
    }
    return f;
}

// The inputs of the static values from the current rows: the examination's weight, the
// patient's dominant foot and the options' foot type; the split line where the static screen
// left it.
TStaticInputs StaticInputsOfRows() {
    TStaticInputs in;
    if (F_Data && F_Data->tExa && F_Data->tExa->Active() && F_Data->tExa->RecNo() >= 0)
        in.Poids = F_Data->tExa->AsInteger(QStringLiteral("POIDS"));
    if (F_Data && F_Data->tPat && F_Data->tPat->Active() && F_Data->tPat->RecNo() >= 0)
        in.Pied = F_Data->tPat->AsString(QStringLiteral("PIED"));
    in.FootType = prefs::FootType;
    in.SplitFactor = OpenMeasurement().Choices().StaticSplit;
    return in;
}

// The inputs of the posture values from the current rows, on the image the loaded measurement
// is first shown on (its maximum image).
TPostureInputs PostureInputsOfRows(const TAcqPosturo& acq) {
    TPostureInputs in;
    if (F_Data && F_Data->tExa && F_Data->tExa->Active() && F_Data->tExa->RecNo() >= 0)
        in.Poids = F_Data->tExa->AsInteger(QStringLiteral("POIDS"));
    if (F_Data && F_Data->tPat && F_Data->tPat->Active() && F_Data->tPat->RecNo() >= 0)
        in.Pied = F_Data->tPat->AsString(QStringLiteral("PIED"));
    in.CurImage = acq.SampleList.Count() + 1;
    return in;
}

QImage ProgramPicture(const QString& file) {
    if (file.isEmpty()) return {};
    const QString path = ProgramFile(file);
    return QFile::exists(path) ? QImage(path) : QImage();
}

} // namespace

void AskNote() {
    const QString title = TF_Print::tr("Saisissez votre texte");
    const QString stored = F_Data && F_Data->tMes && !F_Data->tMes->IsEmpty()
                               ? F_Data->tMes->AsString(QStringLiteral("NOTE"))
                               : QString();
    QString note;
    if (NoteEditor) {
        note = NoteEditor(title, stored);
    } else if (ReportsPorts.FreeText) {
        note = ReportsPorts.FreeText(title, stored, false);
    }
    if (note.isEmpty()) return;
    // A note that cannot be stored stops the print: the report would show the old one.
    bool saved = false;
    try {
        if (ReportsPorts.LocateLoaded && ReportsPorts.LocateLoaded()) {
            F_Data->tMes->Edit();
            F_Data->tMes->SetField(QStringLiteral("NOTE"), note);
            F_Data->tMes->Post();
            saved = true;
        }
    } catch (const std::exception&) {
        if (F_Data && F_Data->tMes && F_Data->tMes->Editing()) F_Data->tMes->Cancel();
    }
    if (!saved)
        throw TReportError(QCoreApplication::translate("TOpenMeasurement", kMsgNoteNotSaved).toStdString());
    if (ReportsPorts.ShowNote && F_Data && F_Data->tMes && !F_Data->tMes->IsEmpty())
        ReportsPorts.ShowNote(F_Data->tMes->AsString(QStringLiteral("NOTE")));
}

TStaticReportView StaticReportViewOf(const TAcqStatique& acq, const TStaticInputs& in, const TStaticView& s,
                                     const TPictureOptions& o) {
    TStaticReportView v;
    v.footprint = [&acq, o](const QRect& rect, QImage& target) {
        target = RenderPicture(
            rect.size(),
            [&acq](Canvas& C, QSize size, const TPictureOptions& po) {
                return PaintStaticPicture(C, size, acq, po);
            },
            o, true);
        return !target.isNull();
    };
    if (acq.sample && acq.sample->NbrCptY > 0)
        v.propSample = double(acq.sample->NbrCptX) * acq.sample->DimCptX /
                       (double(acq.sample->NbrCptY) * acq.sample->DimCptY);
    v.charts = {DonutSource(s.chSurf, kMonoDonut),   DonutSource(s.chThrust, kMonoDonut),
                DonutSource(s.chSurfGD, kMonoDonut), DonutSource(s.chThrustGD, kMonoDonut),
                DonutSource(s.chRepart, kMonoDonut), DonutSource(s.chPoids, kMonoDonut)};
    if (in.FootType)
        for (std::size_t i = 0; i < 3; ++i)
            v.footTypes[i] = ProgramPicture(s.imPied[i]);
    v.surfaceText = s.T_Surface;
    v.pmaxText = s.T_PMax;
    v.pmoyText = s.T_PMoy;
    v.isoMode = o.DrawMode == DrawModeISO;
    v.isoColours = IsoLevelColours();
    v.figures = StaticFigures(acq, s, in.Poids);
    for (std::size_t i = 0; i < 4 && !s.chSurf.series.empty() && i < s.chSurf.series[0].size(); ++i)
        v.quadrantColours[i] = s.chSurf.series[0][i].color;
    // The colour scale beside the footprint, as the static screen shows it in these modes, at
    // the screen's width.
    v.scaleVisible = o.DrawMode == DrawModeNormal || o.DrawMode == DrawModePCT;
    if (v.scaleVisible) v.scale = PaletteLegend(kScaleLegend, 4, o.DrawMode);
    if (acq.sample && !acq.sample->Buffer.empty())
        v.scaleValues = ColourScaleValues(
            s.Global.PMax, *std::max_element(acq.sample->Buffer.begin(), acq.sample->Buffer.end()));
    v.picture3D = [&acq](QSize size) { return acq.sample ? Picture3D(*acq.sample, size) : QImage(); };
    return v;
}

TStaticReportView StaticReportViewOf(const TAcqStatique& acq, const TStaticInputs& in) {
    TPictureOptions o;
    o.DrawMode = globalDrawMode;
    return StaticReportViewOf(acq, in, ComputeStaticView(acq, in), o);
}

TPosturoReportView PosturoReportViewOf(const TAcqPosturo& acq, const TPostureInputs& in,
                                       const TPostureView& labels, const TPostureCurves& curves,
                                       int curveChoice, const TPictureOptions& o) {
    TPosturoReportView v;
    const int image = in.CurImage;
    v.footprint = [&acq, image, o](const QRect& rect, QImage& target) {
        target = RenderPicture(
            rect.size(),
            [&acq, image](Canvas& C, QSize size, const TPictureOptions& po) {
                return PaintPosturePicture(C, size, acq, image, po);
            },
            o, true);
        return !target.isNull();
    };
    if (const TSample* max = acq.SampleMax.get(); max && max->NbrCptY > 0)
        v.propSample = double(max->NbrCptX) * max->DimCptX / (double(max->NbrCptY) * max->DimCptY);
    v.labels = labels;
    if (const TSample* shown = PostureImage(acq, image))
        v.global = ComputeGlobal(*shown, in.Poids, std::uint32_t(std::max(acq.SommeMax, 0)));
    v.lightRows = PosturoLightRows(acq.Res, acq.Duree);
    v.curveChoice = curveChoice;
    v.graph1 = CurveSource(curves.grX, curveChoice == 0 ? kMonoCurve : kTallCurve);
    if (curveChoice == 0) v.graph2 = CurveSource(curves.grY, kMonoCurve);
    v.isoMode = o.DrawMode == DrawModeISO;
    v.isoColours = IsoLevelColours();
    return v;
}

TPosturoReportView PosturoReportViewOf(const TAcqPosturo& acq, const TPostureInputs& in) {
    TPictureOptions o;
    o.DrawMode = globalDrawMode;
    // As the screen computes them on loading: the trace of the whole recording, the labels of
    // the image shown, the deviation curves.
    TPostureInputs whole = in;
    whole.CurImage = acq.SampleList.Count() + 1;
    TPostureView labels = ComputePostureView(acq, whole);
    ComputePostureLabels(labels, acq, in);
    return PosturoReportViewOf(acq, in, labels, DeviationCurves(acq, PostureCurveOptionsOfRun(0)), 0, o);
}

TStaticReportView CurrentStaticReportView() {
    const TAcqStatique* acq = OpenMeasurement().Static();
    if (!acq || acq->IsEmpty())
        throw TReportError(
            QCoreApplication::translate("TReport", "Aucune mesure statique n'est ouverte").toStdString());
    TStaticReportView v = StaticReportViewOf(*acq, StaticInputsOfRows());
    UseWindowFootprint(v, 1);
    return v;
}

TPosturoReportView CurrentPosturoReportView() {
    // A recording too short for a maximum image still prints its results (as its screen shows).
    const TAcqPosturo* acq = OpenMeasurement().Posture();
    if (!acq)
        throw TReportError(
            QCoreApplication::translate("TReport", "Aucune mesure de posture n'est ouverte").toStdString());
    const TViewChoices& choices = OpenMeasurement().Choices();
    TPostureInputs in = PostureInputsOfRows(*acq);
    in.SplitFactor = choices.PostureSplit;
    if (choices.CurImage > 0) in.CurImage = choices.CurImage;
    TPictureOptions o;
    o.DrawMode = globalDrawMode;
    // As the screen computes them: the trace of the whole recording, the labels of the image
    // shown, the curves chosen with the cursor at that image.
    TPostureInputs whole = in;
    whole.CurImage = acq->SampleList.Count() + 1;
    TPostureView labels = ComputePostureView(*acq, whole);
    ComputePostureLabels(labels, *acq, in);
    const TPostureCurveOptions co = PostureCurveOptionsOfRun(choices.PlateMajor);
    TPostureCurves curves =
        choices.PostureGraph == 1 ? InstabilityCurves(*acq, co) : DeviationCurves(*acq, co);
    curves.grX.marker = curves.grY.marker = std::max(in.CurImage - 1, 0);
    TPosturoReportView v = PosturoReportViewOf(*acq, in, labels, curves, choices.PostureGraph, o);
    // The colour scale beside the footprint, as the posture screen shows it in these modes.
    v.scaleVisible = o.DrawMode != DrawModeISO && o.DrawMode != DrawModeTrace;
    if (v.scaleVisible) v.scale = PaletteLegend(kScaleLegend, 4, o.DrawMode);
    UseWindowFootprint(v, in.CurImage);
    return v;
}

TReport PrintStatic() {
    return BuildStatic(CurrentStaticReportView(), CurrentReportData(), CurrentReportOptions());
}

TReport PrintPosturo() {
    return BuildPosturo(CurrentPosturoReportView(), CurrentReportData(), CurrentReportOptions());
}

void PrintStaticNote() {
    const TStaticReportView v = CurrentStaticReportView();
    const TAcqStatique& acq = *OpenMeasurement().Static();
    PrintNote(v.footprint, v.propSample, v.scaleVisible, v.scale,
              StaticNoteCells(ComputeStaticView(acq, StaticInputsOfRows())));
}

void PrintPosturoNote() {
    const TPosturoReportView v = CurrentPosturoReportView();
    PrintNote(v.footprint, v.propSample, v.scaleVisible, v.scale, PosturoNoteCells(v.labels));
}

bool PrintMonoServes(TTypeAcq kind) {
    return kind == taStatic || kind == taDynamic || kind == taPosturo || kind == taMarvex;
}

void PrintMono(TTypeAcq kind) {
    switch (kind) {
    case taStatic:
        DoPrint(PrintStatic());
        break;
    case taDynamic:
        DoPrint(PrintDyn2(0));
        break;
    case taPosturo:
        DoPrint(PrintPosturo());
        break;
    case taMarvex:
        DoPrint(PrintMrvxDetail());
        break;
    default:
        break; // no report for that kind
    }
}

#include "reports/printmono.h"

#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/printdynscreen.h"
#include "reports/printwalkway.h"
#include "reports/reportrender.h"
#include "results/openmeasurement.h"
#include "results/picture3d.h"
#include "results/posture.h"
#include "results/static.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtCharts/QChartView>

std::function<QString(const QString&, const QString&)> NoteEditor;

namespace {

// Logical sizes (pixels) at which the charts are laid out for the reports, about twice the
// size of their report pictures (which keep the chart's proportions); the chart pictures are
// drawn three times larger again.
constexpr QSize kDonut(290, 210), kCurve(940, 262), kTallCurve(940, 524);
// The colour scale of a report made without the screen, in pixels.
constexpr QSize kScaleLegend(24, 480);

// Image numImg of the active screen in printer colours, both feet, with its annotations, at
// the rectangle's size (TfmAnalyse.ImageSave without a file).
TImageSave ImageSaveOf(TfmAnalyse& host, int numImg) {
    return [&host, numImg](const QRect& rect, QImage& target) {
        target = host.RenderImage(numImg, rect.size(), tfTwice);
        return !target.isNull();
    };
}

TChartSource DonutSource(QChartView* view, const TChartData& data, QSize logical) {
    return {[view](bool print) {
                if (view && view->chart()) FormatDonutGraph(*view->chart(), print);
            },
            [data, logical] { return DonutPicture(data, logical); }};
}

// The options' colour of curve line 1: print ("siLigne1") or screen ("shLigne1"); without the
// options, black on paper and none on the screen.
QColor Line1Colour(bool print) {
    if (!fmOptions) return print ? QColor(Qt::black) : QColor();
    return ColorToQColor(
        fmOptions->swatchColor(print ? QStringLiteral("siLigne1") : QStringLiteral("shLigne1")));
}

TChartSource CurveSource(QChartView* view, const TCurveData& data, QSize logical) {
    // Back on the screen the first curve takes the options' screen colour, or the colour the
    // screen gave it.
    const QColor shown = data.series.empty() ? QColor() : data.series.front().color;
    return {[view, shown](bool print) {
                const QColor c = Line1Colour(print);
                if (view) FormatGraph(*view, print, c.isValid() ? c : shown);
            },
            [data, logical] { return CurvePicture(data, logical, Line1Colour(true)); }};
}

QImage PixmapImage(const QLabel* label) {
    return label ? label->pixmap().toImage() : QImage();
}

TReportData CurrentData() {
    return F_Data ? ReadReportData(*F_Data) : TReportData{};
}

TfmAnaSta& StaticScreen() {
    if (!fmAnaSta || !fmAnalyse) throw TReportError("The static analysis screen is not there");
    return *fmAnaSta;
}

TfmAnaPost& PostureScreen() {
    if (!fmAnaPost || !fmAnalyse) throw TReportError("The posture analysis screen is not there");
    return *fmAnaPost;
}

void PrintNote(TAnalysisScreen& screen, TfmAnalyse& host, int image, const QLabel* scale,
               std::map<QString, QString> cells) {
    AskNote(host, screen);
    TNoteReportView view;
    view.footprint = ImageSaveOf(host, image);
    view.propSample = host.PropSample;
    view.scaleVisible = scale && !scale->isHidden();
    view.scale = PixmapImage(scale);
    view.cells = std::move(cells);
    DoPrint(BuildStaNote(view, CurrentData(), CurrentReportOptions()));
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
// patient's dominant foot and the options' foot type; the split line at its default place.
TStaticInputs StaticInputsOfRows() {
    TStaticInputs in;
    if (F_Data && F_Data->tExa && F_Data->tExa->Active() && F_Data->tExa->RecNo() >= 0)
        in.Poids = F_Data->tExa->AsInteger(QStringLiteral("POIDS"));
    if (F_Data && F_Data->tPat && F_Data->tPat->Active() && F_Data->tPat->RecNo() >= 0)
        in.Pied = F_Data->tPat->AsString(QStringLiteral("PIED"));
    in.FootType = fmOptions && fmOptions->FootType && fmOptions->FootType->isChecked();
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

void AskNote(TfmAnalyse& host, TAnalysisScreen& screen) {
    const QString title = TF_Print::tr("Saisissez votre texte");
    const QString stored = F_Data && F_Data->tMes && !F_Data->tMes->IsEmpty()
                               ? F_Data->tMes->AsString(QStringLiteral("NOTE"))
                               : QString();
    QString note;
    if (NoteEditor) {
        note = NoteEditor(title, stored);
    } else {
        TfmInputPhrase dialog(QApplication::activeWindow());
        dialog.CreateReport(title, stored, 1, QString());
        note = dialog.Memo1->toPlainText();
    }
    if (note.isEmpty()) return;
    // A note that cannot be stored stops the print: the report would show the old one.
    bool saved = false;
    try {
        if (host.LocateLoaded()) {
            F_Data->tMes->Edit();
            F_Data->tMes->SetField(QStringLiteral("NOTE"), note);
            F_Data->tMes->Post();
            saved = true;
        }
    } catch (const std::exception&) {
        if (F_Data && F_Data->tMes && F_Data->tMes->Editing()) F_Data->tMes->Cancel();
    }
    if (!saved) throw TReportError(kMsgNoteNotSaved);
    if (F_Data && F_Data->tMes && !F_Data->tMes->IsEmpty())
        screen.ShowNote(F_Data->tMes->AsString(QStringLiteral("NOTE")));
}

TStaticReportView StaticReportViewOf(const TAcqStatique& acq, const TStaticInputs& in, const TStaticView& s,
                                     const TPictureOptions& o) {
    TStaticReportView v;
    v.footprint = [&acq, o](const QRect& rect, QImage& target) {
        target = RenderPicture(
            rect.size(), [&acq](Canvas& C, QSize size, const TPictureOptions& po) { return PaintStaticPicture(C, size, acq, po); },
            o, true);
        return !target.isNull();
    };
    if (acq.sample && acq.sample->NbrCptY > 0)
        v.propSample = double(acq.sample->NbrCptX) * acq.sample->DimCptX / (double(acq.sample->NbrCptY) * acq.sample->DimCptY);
    v.charts = {DonutSource(nullptr, s.chSurf, kDonut),   DonutSource(nullptr, s.chThrust, kDonut),
                DonutSource(nullptr, s.chSurfGD, kDonut), DonutSource(nullptr, s.chThrustGD, kDonut),
                DonutSource(nullptr, s.chRepart, kDonut), DonutSource(nullptr, s.chPoids, kDonut)};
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
        v.scaleValues =
            ColourScaleValues(s.Global.PMax, *std::max_element(acq.sample->Buffer.begin(), acq.sample->Buffer.end()));
    v.picture3D = [&acq](QSize size) { return acq.sample ? Picture3D(*acq.sample, size) : QImage(); };
    return v;
}

TStaticReportView StaticReportViewOf(const TAcqStatique& acq, const TStaticInputs& in) {
    TPictureOptions o;
    o.DrawMode = globalDrawMode;
    return StaticReportViewOf(acq, in, ComputeStaticView(acq, in), o);
}

TStaticReportView StaticReportViewOf(TfmAnaSta& screen, TfmAnalyse& host) {
    // The values the screen shows (its split line among them), with what only the window has:
    // the footprint with its annotations, the charts' look switch and the colour scale.
    static const TAcqStatique none;
    const TAcqStatique* acq = OpenMeasurement().Static();
    TPictureOptions o;
    o.DrawMode = globalDrawMode;
    TStaticReportView v = StaticReportViewOf(acq ? *acq : none, screen.Inputs(), screen.View, o);
    v.footprint = ImageSaveOf(host, 1);
    v.propSample = host.PropSample;
    const TStaticView& s = screen.View;
    v.charts = {DonutSource(screen.chSurf, s.chSurf, kDonut),
                DonutSource(screen.chThrust, s.chThrust, kDonut),
                DonutSource(screen.chSurfGD, s.chSurfGD, kDonut),
                DonutSource(screen.chThrustGD, s.chThrustGD, kDonut),
                DonutSource(screen.chRepart, s.chRepart, kDonut),
                DonutSource(screen.chPoids, s.chPoids, kDonut)};
    for (std::size_t i = 0; i < 3; ++i)
        v.footTypes[i] = PixmapImage(screen.imPied[i]);
    v.surfaceText = screen.T_Surface->text();
    v.pmaxText = screen.T_PMax->text();
    v.pmoyText = screen.T_PMoy->text();
    v.scaleVisible = !screen.imColor->isHidden();
    v.scale = PixmapImage(screen.imColor);
    return v;
}

TPosturoReportView PosturoReportViewOf(TfmAnaPost& screen, TfmAnalyse& host) {
    TPosturoReportView v;
    v.footprint = ImageSaveOf(host, host.CurImage);
    v.propSample = host.PropSample;
    v.labels = screen.View;
    if (screen.SampleActif)
        v.global = ComputeGlobal(*screen.SampleActif, host.Poids(), screen.MeasuredSommeMax());
    if (OpenMeasurement().Posture()) v.lightRows = PosturoLightRows(OpenMeasurement().Posture()->Res, OpenMeasurement().Posture()->Duree);
    v.curveChoice = screen.cbGraph ? screen.cbGraph->currentIndex() : 0;
    // One tall curve without the second one.
    v.graph1 = CurveSource(screen.grX, screen.Curves.grX, v.curveChoice == 0 ? kCurve : kTallCurve);
    if (v.curveChoice == 0) v.graph2 = CurveSource(screen.grY, screen.Curves.grY, kCurve);
    v.isoMode = globalDrawMode == DrawModeISO;
    v.isoColours = IsoLevelColours();
    v.scaleVisible = !screen.imColor->isHidden();
    v.scale = PixmapImage(screen.imColor);
    return v;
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
    v.graph1 = CurveSource(nullptr, curves.grX, curveChoice == 0 ? kCurve : kTallCurve);
    if (curveChoice == 0) v.graph2 = CurveSource(nullptr, curves.grY, kCurve);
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
    // The screen's view when the static screen is there, else the stored measurement's own.
    if (fmAnaSta && fmAnalyse && fmAnaSta->HasMeasurement()) return StaticReportViewOf(*fmAnaSta, *fmAnalyse);
    const TAcqStatique* acq = OpenMeasurement().Static();
    if (!acq || acq->IsEmpty()) throw TReportError("No static measurement is open");
    return StaticReportViewOf(*acq, StaticInputsOfRows());
}

TReport PrintStatic() {
    return BuildStatic(CurrentStaticReportView(), CurrentData(), CurrentReportOptions());
}

TReport PrintPosturo() {
    // The screen's view when the posture screen is there, else the stored measurement's own.
    if (fmAnaPost && fmAnalyse)
        return BuildPosturo(PosturoReportViewOf(*fmAnaPost, *fmAnalyse), CurrentData(),
                            CurrentReportOptions());
    const TAcqPosturo* acq = OpenMeasurement().Posture();
    if (!acq || !acq->SampleMax) throw TReportError("No posture measurement is open");
    return BuildPosturo(PosturoReportViewOf(*acq, PostureInputsOfRows(*acq)), CurrentData(),
                        CurrentReportOptions());
}

void PrintStaticNote() {
    TfmAnaSta& screen = StaticScreen();
    PrintNote(screen, *fmAnalyse, 1, screen.imColor, StaticNoteCells(screen.View));
}

void PrintPosturoNote() {
    TfmAnaPost& screen = PostureScreen();
    PrintNote(screen, *fmAnalyse, fmAnalyse->CurImage, screen.imColor, PosturoNoteCells(screen.View));
}

bool PrintMonoServes(TTypeAcq kind) {
    return kind == taStatic || kind == taDynamic || kind == taPosturo || kind == taMarvex;
}

void PrintMono() {
    if (!fmAnalyse) return;
    switch (fmAnalyse->CurAcq) {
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

#include "reports/printmono.h"

#include "analyses/isolevels.h"
#include "analyses/realsize.h"
#include "analyses/view3d.h"
#include "analysis/analyse.h"
#include "analysis/video.h"
#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/color.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/printdynscreen.h"
#include "reports/printvideo.h"
#include "reports/printwalkway.h"
#include "reports/reportrender.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QComboBox>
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

std::array<QColor, 3> IsoColours() {
    if (F_Iso) return F_Iso->IsoColours();
    return {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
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

TRefertoStaFigures StaticFigures(const TStaticView& v, int poids) {
    TRefertoStaFigures f;
    if (gAcqStatique && gAcqStatique->sample) StaticImageFigures(*gAcqStatique->sample, poids, f);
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
    if (gAcqStatique && gAcqStatique->Res) {
        f.typePiedLeft = gAcqStatique->Res->TypePiedLeft;
        f.typePiedRight = gAcqStatique->Res->TypePiedRight;
    }
    return f;
}

} // namespace

void AskNote(TfmAnalyse& host, TAnalysisScreen& screen) {
    const QString title = QStringLiteral("Saisissez votre texte");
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

TStaticReportView StaticReportViewOf(TfmAnaSta& screen, TfmAnalyse& host) {
    TStaticReportView v;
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
    v.isoMode = globalDrawMode == DrawModeISO;
    v.isoColours = IsoColours();
    v.scaleVisible = !screen.imColor->isHidden();
    v.scale = PixmapImage(screen.imColor);
    v.figures = StaticFigures(s, host.Poids());
    for (std::size_t i = 0; i < 4 && !s.chSurf.series.empty() && i < s.chSurf.series[0].size(); ++i)
        v.quadrantColours[i] = s.chSurf.series[0][i].color;
    if (gAcqStatique && gAcqStatique->sample && !gAcqStatique->sample->Buffer.empty())
        v.scaleValues = ColourScaleValues(
            s.Global.PMax,
            *std::max_element(gAcqStatique->sample->Buffer.begin(), gAcqStatique->sample->Buffer.end()));
    v.picture3D = [](QSize size) {
        return gAcqStatique && gAcqStatique->sample ? Picture3D(*gAcqStatique->sample, size) : QImage();
    };
    return v;
}

TPosturoReportView PosturoReportViewOf(TfmAnaPost& screen, TfmAnalyse& host) {
    TPosturoReportView v;
    v.footprint = ImageSaveOf(host, host.CurImage);
    v.propSample = host.PropSample;
    v.labels = screen.View;
    if (screen.SampleActif)
        v.global = ComputeGlobal(*screen.SampleActif, host.Poids(), screen.MeasuredSommeMax());
    if (gAcqPosturo) v.lightRows = PosturoLightRows(gAcqPosturo->Res, gAcqPosturo->Duree);
    v.curveChoice = screen.cbGraph ? screen.cbGraph->currentIndex() : 0;
    // One tall curve without the second one.
    v.graph1 = CurveSource(screen.grX, screen.Curves.grX, v.curveChoice == 0 ? kCurve : kTallCurve);
    if (v.curveChoice == 0) v.graph2 = CurveSource(screen.grY, screen.Curves.grY, kCurve);
    v.isoMode = globalDrawMode == DrawModeISO;
    v.isoColours = IsoColours();
    v.scaleVisible = !screen.imColor->isHidden();
    v.scale = PixmapImage(screen.imColor);
    return v;
}

TReport PrintStatic() {
    TfmAnaSta& screen = StaticScreen();
    return BuildStatic(StaticReportViewOf(screen, *fmAnalyse), CurrentData(), CurrentReportOptions());
}

TReport PrintPosturo() {
    TfmAnaPost& screen = PostureScreen();
    return BuildPosturo(PosturoReportViewOf(screen, *fmAnalyse), CurrentData(), CurrentReportOptions());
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

void ConnectPrintToAnalysis(TfmAnalyse& host) {
    host.PrintMono = PrintMono;
    host.PrintServes = PrintMonoServes;
    host.PrintSpecific.run = [](TTypeAcq kind) {
        if (kind == taStatic) PrintStaticNote();
        if (kind == taDynamic) DoPrint(PrintDyn2(1));
        if (kind == taPosturo) PrintPosturoNote();
    };
    host.PrintSpecific.serves = [](TTypeAcq kind) {
        return kind == taStatic || kind == taDynamic || kind == taPosturo;
    };
    host.PrintSynthesis.run = [](TTypeAcq kind) {
        if (kind == taMarvex) PrintSynthMrvx();
        if (kind == taDynamic) PrintSynthDyn(0);
        if (kind != taStatic || !fmAnalyse) return;
        PrintRefertoSta(StaticReportViewOf(StaticScreen(), *fmAnalyse), CurrentData(),
                        CurrentReportOptions());
    };
    host.PrintSynthesis.serves = [](TTypeAcq kind) {
        return kind == taStatic || kind == taDynamic || kind == taMarvex;
    };
    host.PrintDiabetic.run = [](TTypeAcq kind) {
        if (kind == taDynamic) PrintSynthDyn(1);
    };
    host.PrintDiabetic.serves = [](TTypeAcq kind) { return kind == taDynamic; };
    host.PrintRealSize.run = [](TTypeAcq) {
        if (fmAnalyse) OpenRealSize(*fmAnalyse);
    };
    host.PrintRealSize.serves = [](TTypeAcq kind) { return fmAnalyse && fmAnalyse->Screen(kind); };
    // The attachment of the current analysis's report (Tag 1) as a PDF file, and the
    // automatic text after the export.
    host.PrintReportToPdf = [](int tag, const QString& pdfFile) {
        if (tag == 3 && fmVideo && fmAnalyse) {
            WriteReportPdf(PrintVideo(), pdfFile);
            return true;
        }
        if (tag != 1 || !fmAnalyse || !PrintMonoServes(fmAnalyse->CurAcq)) return false;
        const TTypeAcq kind = fmAnalyse->CurAcq;
        WriteReportPdf(kind == taStatic    ? PrintStatic()
                       : kind == taDynamic ? PrintDyn2(0)
                       : kind == taMarvex  ? PrintMrvxDetail()
                                           : PrintPosturo(),
                       pdfFile);
        return true;
    };
    host.PrintReferto = [](TTypeAcq kind) {
        if (kind == taStatic && fmAnalyse)
            PrintRefertoSta(StaticReportViewOf(StaticScreen(), *fmAnalyse), CurrentData(),
                            CurrentReportOptions());
        if (kind == taDynamic && fmAnalyse) PrintRefertoDynScreen();
    };
}

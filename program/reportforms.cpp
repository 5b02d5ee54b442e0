/*
 * Connects the print commands of the windows to the report functions by filling the port tables.
 * RegisterReportForms is the entry: it sets at once the ports that can wait for their window until
 * they are called, and leaves the others to creation callbacks. Several print ports are built in
 * layers, where a Connect function keeps the handler it finds and passes on the kinds or tags it
 * does not take. ConnectPrintToAnalysis assigns its handlers outright, so it must run before the
 * layers, or it would wipe them out. The handlers look up the global window pointers when called,
 * not when connected.
 */
#include "program/reportforms.h"

#include "acquisition/ports.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anarun.h"
#include "analyses/anascan.h"
#include "analyses/anazone.h"
#include "analyses/balance.h"
#include "analyses/butterfly.h"
#include "analyses/mosaic.h"
#include "analyses/multitrack.h"
#include "analyses/ports.h"
#include "analyses/realsize.h"
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "analysis/video.h"
#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/records/practice.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "model/preferences.h"
#include "program/recordsports.h"
#include "reports/hostpicture.h"
#include "reports/ports.h"
#include "reports/printcore.h"
#include "reports/printdynscreen.h"
#include "reports/printmono.h"
#include "reports/printmosaic.h"
#include "reports/printmultidyn.h"
#include "reports/printrealsize.h"
#include "reports/printrun.h"
#include "reports/printscan.h"
#include "reports/printvideo.h"
#include "reports/printwalkway.h"
#include "reports/printzone.h"
#include "reports/reportrender.h"
#include "reports/sheets.h"
#include "results/openmeasurement.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

// The port is set first, so that InitZone already runs with the print in place.
void ConnectZonePrint(TfmAnaZone& zone) {
    AnalysesPorts.PrintZone = PrintAnaZone;
    zone.InitZone();
}

void ConnectRunPrint() {
    // Chooses the report from the button's state at the time of printing. The print and the PDF
    // below share it, so both give the same report for the same state.
    const auto mono = [] {
        const bool piste = fmAnalyse && fmAnalyse->B_RunPiste->isChecked();
        return piste ? PrintRunPiste() : PrintRunTapis();
    };
    // The earlier handler is copied before the port is overwritten. Reading the port inside the
    // new handler instead would make it call itself without end.
    auto previousMono = AnalysisPorts.PrintMono;
    AnalysisPorts.PrintMono = [previousMono, mono] {
        if (fmAnalyse && fmAnalyse->CurAcq == taRunning)
            DoPrint(mono());
        else if (previousMono)
            previousMono();
    };
    auto previousServes = AnalysisPorts.PrintServes;
    AnalysisPorts.PrintServes = [previousServes](TTypeAcq kind) {
        // With no earlier predicate, every kind counts as served. The synthesis predicate below
        // takes the opposite default: without an earlier one, it serves running alone.
        return kind == taRunning || !previousServes || previousServes(kind);
    };
    auto previousSynth = AnalysisPorts.PrintSynthesis;
    AnalysisPorts.PrintSynthesis.run = [previousSynth](TTypeAcq kind) {
        if (kind == taRunning)
            PrintSynthRun();
        else if (previousSynth.run)
            previousSynth.run(kind);
    };
    AnalysisPorts.PrintSynthesis.serves = [previousSynth](TTypeAcq kind) {
        return kind == taRunning || (previousSynth.serves && previousSynth.serves(kind));
    };
    auto previousPdf = AnalysisPorts.PrintReportToPdf;
    AnalysisPorts.PrintReportToPdf = [previousPdf, mono](int tag, const QString& pdfFile) {
        // Tag 1 is shared with the handler from ConnectPrintToAnalysis: this layer takes it only
        // while a running measurement is the current one, and otherwise hands it down. The result
        // tells the caller whether a handler took the tag.
        if (tag == 1 && fmAnalyse && fmAnalyse->CurAcq == taRunning) {
            WriteReportPdf(mono(), pdfFile);
            return true;
        }
        return previousPdf ? previousPdf(tag, pdfFile) : false;
    };
    if (fmAnaRunPas) {
        AnalysesPorts.PrintRunSteps = [] { DoPrint(PrintRunPas()); };
        fmAnaRunPas->B_Print->setEnabled(true);
    }
}

namespace {

// Without the database module the reports get empty rows rather than none at all, so the callers
// need no test of their own.
TReportData RowsOfRun() {
    return F_Data ? ReadReportData(*F_Data) : TReportData{};
}

} // namespace

void ConnectPrintToAnalysis() {
    // The prints lay out the host's own picture (zoom, annotations, 3-D view) while it is there.
    ReportsPorts.HostPicture = [](int image, TFoot foot, const QRect& rect, QImage& target) {
        if (!fmAnalyse) return false;
        target = fmAnalyse->RenderImage(image, rect.size(), foot);
        return !target.isNull();
    };
    // The window's side of the prints of the open measurement: the proportions of its picture
    // (drawn through ReportsPorts.HostPicture), the loaded row and the note box of its screen.
    ReportsPorts.PropSample = [] {
        // Zero stands for "no proportions": without a measurement on the active screen, PropSample
        // is not passed on.
        return fmAnalyse && fmAnalyse->ActiveScreen() && fmAnalyse->ActiveScreen()->HasMeasurement()
                   ? fmAnalyse->PropSample
                   : 0.0;
    };
    ReportsPorts.LocateLoaded = [] { return fmAnalyse && fmAnalyse->LocateLoaded(); };
    ReportsPorts.ShowNote = [](const QString& note) {
        if (fmAnalyse && fmAnalyse->ActiveScreen()) fmAnalyse->ActiveScreen()->ShowNote(note);
    };
    ReportsPorts.DynamicFoot = []() -> TDynFootRender {
        // An empty function tells the caller that there is no dynamic foot to draw. The function
        // returned otherwise may be kept and called later, which is why it tests both windows
        // again.
        if (!fmAnaDyn || !fmAnalyse || !fmAnaDyn->HasMeasurement()) return {};
        // The host's rendering in printer colours with the mode and the phase box set for the
        // time of the drawing, in the proportions of the screen's foot picture fitted into the
        // size asked (the foot lies where the screen shows it, upright and whole).
        return [](TFoot foot, int numImg, TDrawModes mode, bool phases, QSize size) {
            if (!fmAnaDyn || !fmAnalyse) return QImage();
            TfmAnaDyn& screen = *fmAnaDyn;
            const TDrawModes keepMode = globalDrawMode;
            const bool keepPhases = screen.cbPhases->isChecked();
            // Puts the draw mode and the phase box back in its destructor, which runs after
            // RenderImage has produced the returned picture. It is set up before the first change,
            // so each way out from here on restores the screen.
            struct TRestore {
                TfmAnaDyn& s;
                TDrawModes mode;
                bool phases;
                ~TRestore() {
                    globalDrawMode = mode;
                    const QSignalBlocker block(s.cbPhases);
                    s.cbPhases->setChecked(phases);
                }
            } restore{screen, keepMode, keepPhases};
            globalDrawMode = mode;
            {
                // The blocker keeps the box's own signals from reaching the page, which would
                // otherwise react to a change made only for the print. Its scope ends before the
                // drawing, so the signals are on again by then.
                const QSignalBlocker block(screen.cbPhases);
                screen.cbPhases->setChecked(phases);
            }
            QSize at = size;
            // A screen picture of 400 by 800 asked for in 300 by 300 is drawn at 150 by 300. The
            // lower bound of 1 matters for very thin pictures: 1 by 1000 in 100 by 100 would come
            // out with a width of 0. Without a reference picture the size asked is used as it is.
            if (const TAnaImage* shown = screen.ReferenceImage(foot);
                shown && shown->width() > 0 && shown->height() > 0)
                at = QSize(shown->width(), shown->height())
                         .scaled(size, Qt::KeepAspectRatio)
                         .expandedTo({1, 1});
            return fmAnalyse->RenderImage(numImg, at, foot);
        };
    };
    // The zone page: the two- and ten-zone screens first built for the loaded measurement when
    // they were built for another one.
    ReportsPorts.ZonePage = [] {
        constexpr int kZonePage = 5;
        if (!fmAnalyse || !fmAnaZone2 || !fmAnaZone10 || !OpenMeasurement().Dynamic() ||
            !fmAnalyse->pcAnalyse->isTabVisible(kZonePage) || !fmAnalyse->pcAnalyse->isTabEnabled(kZonePage))
            return false;
        const QString key = fmAnalyse->LoadedKey.toString();
        // The key comparison spares a rebuild when the screens already belong to the loaded
        // measurement. Each screen is compared by itself, since one may be current while the other
        // is not.
        if (fmAnaZone2->CurID != key) fmAnaZone2->InitZone2(key);
        if (fmAnaZone10->CurId != key) fmAnaZone10->InitZone10(key, true);
        return true;
    };
    ReportsPorts.MedLatPage = [] {
        constexpr int kMedLatPage = 4;
        return fmAnalyse && fmAnalyse->pcAnalyse->isTabEnabled(kMedLatPage);
    };
    ReportsPorts.NormalDrawing = [] {
        if (fmAnalyse) fmAnalyse->popNormalClick(DrawModeNormal);
    };
    AnalysisPorts.PrintMono = [] {
        if (fmAnalyse) PrintMono(fmAnalyse->CurAcq);
    };
    AnalysisPorts.PrintServes = PrintMonoServes;
    // The kinds handled here must match those in `serves` just below; a kind added to one alone
    // would be offered without printing, or print without being offered.
    AnalysisPorts.PrintSpecific.run = [](TTypeAcq kind) {
        if (kind == taStatic) PrintStaticNote();
        if (kind == taDynamic) DoPrint(PrintDyn2(1));
        if (kind == taPosturo) PrintPosturoNote();
    };
    AnalysisPorts.PrintSpecific.serves = [](TTypeAcq kind) {
        return kind == taStatic || kind == taDynamic || kind == taPosturo;
    };
    AnalysisPorts.PrintSynthesis.run = [](TTypeAcq kind) {
        if (kind == taMarvex) {
            // The synthesis is drawn in the normal mode: the host switches to it and stays.
            if (globalDrawMode != DrawModeNormal && fmAnalyse) fmAnalyse->popNormalClick(DrawModeNormal);
            PrintSynthMrvx();
        }
        if (kind == taDynamic) PrintSynthDyn(0);
        // The other kinds are done by now, so only the static one reaches the report below.
        if (kind != taStatic) return;
        PrintRefertoSta(CurrentStaticReportView(), RowsOfRun(), CurrentReportOptions());
    };
    AnalysisPorts.PrintSynthesis.serves = [](TTypeAcq kind) {
        return kind == taStatic || kind == taDynamic || kind == taMarvex;
    };
    AnalysisPorts.PrintDiabetic.run = [](TTypeAcq kind) {
        if (kind == taDynamic) PrintSynthDyn(1);
    };
    AnalysisPorts.PrintDiabetic.serves = [](TTypeAcq kind) { return kind == taDynamic; };
    AnalysisPorts.PrintRealSize.run = [](TTypeAcq) {
        if (fmAnalyse) OpenRealSize(*fmAnalyse);
    };
    AnalysisPorts.PrintRealSize.serves = [](TTypeAcq kind) { return fmAnalyse && fmAnalyse->Screen(kind); };
    // The attachment of the current analysis's report (Tag 1) as a PDF file, and the
    // automatic text after the export.
    AnalysisPorts.PrintReportToPdf = [](int tag, const QString& pdfFile) {
        // Kinds that PrintMonoServes refuses stop here. The chain below ends in PrintPosturo for
        // whatever is left, so a kind newly accepted by PrintMonoServes needs its own branch
        // there.
        if (tag != 1 || !fmAnalyse || !PrintMonoServes(fmAnalyse->CurAcq)) return false;
        const TTypeAcq kind = fmAnalyse->CurAcq;
        WriteReportPdf(kind == taStatic    ? PrintStatic()
                       : kind == taDynamic ? PrintDyn2(0)
                       : kind == taMarvex  ? PrintMrvxDetail()
                                           : PrintPosturo(),
                       pdfFile);
        return true;
    };
    AnalysisPorts.PrintReferto = [](TTypeAcq kind) {
        if (kind == taStatic) PrintRefertoSta(CurrentStaticReportView(), RowsOfRun(), CurrentReportOptions());
        if (kind == taDynamic && fmAnalyse) PrintRefertoDynScreen();
    };
}

void ConnectPrintToScan() {
    AnalysesPorts.PrintScan = [](TfmAnaScan& page) { DoPrint(PrintStaticScan(page.SuperposeCapture())); };
    auto previous = AnalysisPorts.PrintReportToPdf;
    AnalysisPorts.PrintReportToPdf = [previous](int tag, const QString& pdfFile) {
        // This layer takes tag 4 alone. With everything connected in the order of
        // RegisterReportForms, tag 3 passes through here and through the running layer before the
        // video layer answers it.
        if (tag != 4) return previous ? previous(tag, pdfFile) : false;
        if (!fmAnaScan) return false;
        WriteReportPdf(PrintStaticScan(fmAnaScan->SuperposeCapture()), pdfFile);
        return true;
    };
}

// `page` is used only for the refresh at the end. The handlers go through fmVideo instead of
// capturing the reference, so they can tell when the window is gone.
void ConnectPrintToVideo(TfmVideo& page) {
    ReportsPorts.VideoShown = [](TVideoShown& shown) {
        if (!fmVideo || !fmAnalyse) return false;
        shown.frame = fmVideo->MediumPicture();
        shown.time = fmVideo->videoTime ? fmVideo->videoTime->text() : QString();
        shown.image = fmVideo->CurImg;
        shown.rightFoot = fmVideo->RightFoot();
        // True for an upright picture, such as 480 by 640; a square one does not count as narrow.
        shown.narrow = fmVideo->imgDessin && fmVideo->imgDessin->width() < fmVideo->imgDessin->height();
        return true;
    };
    AnalysisPorts.PrintVideo = [] { DoPrint(PrintVideo()); };
    // The attachment of the video page's report (Tag 3) as a PDF file.
    auto previous = AnalysisPorts.PrintReportToPdf;
    AnalysisPorts.PrintReportToPdf = [previous](int tag, const QString& pdfFile) {
        if (tag != 3) return previous ? previous(tag, pdfFile) : false;
        if (!fmVideo || !fmAnalyse) return false;
        WriteReportPdf(PrintVideo(), pdfFile);
        return true;
    };
    // Comes last, so that the page updates itself with both ports already set.
    page.UpdateHooks();
}

void ConnectMosaicAndButterflyPrint() {
    // The chosen images are the analysis screen's pictures of them when it shows the mosaic's kind.
    AnalysesPorts.PrintMosaic = [](TfmMosaiq&) {
        DoPrint(MosaicReport([](TTypeAcq kind, int n, QSize size, TFoot foot) {
            return fmAnalyse && fmAnalyse->CurAcq == kind ? fmAnalyse->RenderImage(n, size, foot) : QImage();
        }));
    };
    AnalysesPorts.PrintButterfly = [](const TButterflyPrint& print) { DoPrint(ButterflyReport(print)); };
}

void RegisterReportForms() {
    RegisterFormCreation(8, QStringLiteral("F_Print"), [](TfmVantriMain& main) {
        F_Print = new TF_Print(&main);
        // The order matters: the base handlers come first, then the video, running and scan layers
        // on top. The refresh of the scan page's buttons follows the setting of its port.
        if (fmAnalyse) ConnectPrintToAnalysis();
        if (fmAnalyse && fmVideo) ConnectPrintToVideo(*fmVideo);
        if (fmAnalyse) ConnectRunPrint();
        if (fmAnalyse) ConnectPrintToScan();
        if (fmAnaScan) fmAnaScan->RefreshButtons();
        if (fmAnaZone) ConnectZonePrint(*fmAnaZone);
    });
    // The record pages print their sheets from the start: the patient page is made with the
    // main window, the examination page (its history and FPI pages) when first shown.
    RegisterFormCreation(0, QStringLiteral("RecordSheetPrints"),
                         [](TfmVantriMain&) { WireRecordSheetPrints(); });
    // The same wiring is registered for two moments. Running it twice does no harm, because
    // WireRecordSheetPrints overwrites its ports instead of layering them and skips the windows
    // that do not exist yet.
    RegisterFormCreation(3, QStringLiteral("RecordSheetPrints"),
                         [](TfmVantriMain&) { WireRecordSheetPrints(); });
    RegisterFormCreation(8, QStringLiteral("F_Print2"), [](TfmVantriMain&) {
        // The balance view prints the sheet of its histories.
        AnalysesPorts.PrintBalance = [](TfmBalance& view) { PrintBalance(&view, view.Sheet()); };
        if (fmBalance) fmBalance->RefreshButtons();
    });
    // The option is read at each call, so a change to it takes effect without wiring the ports
    // again.
    ReportsPorts.PreviewOption = [] { return prefs::Preview.Get(); };
    ReportsPorts.FreeText = &AskFreeText;
    ReportsPorts.PracticeLogo = [] { return fmCab ? fmCab->Logo() : QImage(); };
    ReportsPorts.MainWindowTitle = [] { return fmVantriMain ? fmVantriMain->windowTitle() : QString(); };
    AcquisitionPorts.PrintMultiDyn = [](const TMultiDynSheet& sheet) { PrintMultiDynSheet(sheet); };
    AnalysesPorts.PrintRealSize = [](const TRealSizeRequest& request) { PrintRealSize(request); };
    AnalysesPorts.PrintMultitrack = [](TfmMultitrack& window) {
        // The selected pass as the window holds it, its picture in the window's own drawing.
        TWalkPass pass;
        const int k = window.idxSelect;
        // With curScan at 3 the valid selections are 0 to 2. Any other index, or a slot without
        // its images or its maximum, leaves the pass without pictures and results, and it then
        // goes to the print with the curves alone.
        if (k >= 0 && k < window.curScan && window.tabSList[std::size_t(k)] &&
            window.tabMax[std::size_t(k)]) {
            // These are borrowed pointers: the window keeps ownership, so the pass must not
            // outlive this call.
            pass.images = window.tabSList[std::size_t(k)].get();
            pass.max = window.tabMax[std::size_t(k)].get();
            pass.results = window.tabRes[std::size_t(k)];
        }
        pass.curves = window.Curves;
        PrintMultitrackPass(pass);
    };
    ConnectMosaicAndButterflyPrint();
}

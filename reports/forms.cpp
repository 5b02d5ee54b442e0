/*
 * Connects the windows' print commands to the functions that build, print or export reports.
 * RegisterReportForms sets the ports that need no window at once and queues the others for
 * start-up group 8, where F_Print is created first. The host's ports are then layered:
 * ConnectPrintToAnalysis assigns them outright, and the video, running and scan steps wrap the
 * PrintReportToPdf they find, passing on what they do not take. Handlers reach windows through
 * globals such as fmAnalyse when they run, so these are tested for null at that moment.
 */
#include "reports/forms.h"

#include "acquisition/xacqdyn.h"
#include "analyses/anarun.h"
#include "analyses/anascan.h"
#include "analyses/anazone.h"
#include "analyses/balance.h"
#include "analyses/butterfly.h"
#include "analyses/mosaic.h"
#include "analyses/multitrack.h"
#include "analyses/realsize.h"
#include "analysis/analyse.h"
#include "analysis/video.h"
#include "app/db/database.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "reports/hostpicture.h"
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

#include <QLabel>
#include <QToolButton>

void ConnectZonePrint(TfmAnaZone& zone) {
    zone.PrintAnaZone = PrintAnaZone;
    zone.InitZone();
}

// Wraps the host's ports: each earlier handler is copied into the new one, which takes taRunning
// and passes other kinds on. It has to run after ConnectPrintToAnalysis, whose plain assignments
// would discard these wrappers.
void ConnectRunPrint(TfmAnalyse& host) {
    // Picks the report at print time from the state of B_RunPiste: track when checked, treadmill
    // otherwise. The print button and the PDF attachment share it, so both give the same report.
    const auto mono = [] {
        const bool piste = fmAnalyse && fmAnalyse->B_RunPiste->isChecked();
        return piste ? PrintRunPiste() : PrintRunTapis();
    };
    auto previousMono = host.PrintMono;
    host.PrintMono = [previousMono, mono] {
        if (fmAnalyse && fmAnalyse->CurAcq == taRunning)
            DoPrint(mono());
        else if (previousMono)
            previousMono();
    };
    auto previousServes = host.PrintServes;
    host.PrintServes = [previousServes](TTypeAcq kind) {
        // Without an earlier test every kind counts as served, whereas PrintSynthesis.serves below
        // then accepts running only.
        return kind == taRunning || !previousServes || previousServes(kind);
    };
    auto previousSynth = host.PrintSynthesis;
    host.PrintSynthesis.run = [previousSynth](TTypeAcq kind) {
        if (kind == taRunning)
            PrintSynthRun();
        else if (previousSynth.run)
            previousSynth.run(kind);
    };
    host.PrintSynthesis.serves = [previousSynth](TTypeAcq kind) {
        return kind == taRunning || (previousSynth.serves && previousSynth.serves(kind));
    };
    auto previousPdf = host.PrintReportToPdf;
    host.PrintReportToPdf = [previousPdf, mono](int tag, const QString& pdfFile) {
        // Tag 1 is taken only while a running measurement shows; otherwise the call goes down the
        // chain, and false means that no handler wrote a file.
        if (tag == 1 && fmAnalyse && fmAnalyse->CurAcq == taRunning) {
            WriteReportPdf(mono(), pdfFile);
            return true;
        }
        return previousPdf ? previousPdf(tag, pdfFile) : false;
    };
    if (fmAnaRunPas) {
        fmAnaRunPas->PrintRunPas = [] { DoPrint(PrintRunPas()); };
        fmAnaRunPas->B_Print->setEnabled(true);
    }
}

namespace {

// Without a database the report gets default, empty data instead of failing.
TReportData RowsOfRun() {
    return F_Data ? ReadReportData(*F_Data) : TReportData{};
}

} // namespace

void ConnectPrintToAnalysis(TfmAnalyse& host) {
    // The prints lay out the host's own picture (zoom, annotations, 3-D view) while it is there.
    HostPicture = [](int image, TFoot foot, const QRect& rect, QImage& target) {
        // False tells the caller that no host picture was delivered, either because the window is
        // missing or because it rendered a null image.
        if (!fmAnalyse) return false;
        target = fmAnalyse->RenderImage(image, rect.size(), foot);
        return !target.isNull();
    };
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
        if (kind == taMarvex) {
            // The synthesis is drawn in the normal mode: the host switches to it and stays.
            if (globalDrawMode != DrawModeNormal && fmAnalyse) fmAnalyse->popNormalClick(DrawModeNormal);
            PrintSynthMrvx();
        }
        if (kind == taDynamic) PrintSynthDyn(0);
        // Only static goes on to the sheet below; the kinds handled above, and any unserved one,
        // stop here.
        if (kind != taStatic) return;
        PrintRefertoSta(CurrentStaticReportView(), RowsOfRun(), CurrentReportOptions());
    };
    host.PrintSynthesis.serves = [](TTypeAcq kind) {
        return kind == taStatic || kind == taDynamic || kind == taMarvex;
    };
    host.PrintDiabetic.run = [](TTypeAcq kind) {
        // Shares PrintSynthDyn with the synthesis command; the argument, 1 here and 0 there, tells
        // the two apart.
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
        // Refusing unserved kinds here matters for the choice below, whose last branch takes
        // whatever is left: a kind newly added to PrintMonoServes would come out as PrintPosturo
        // unless it gets a branch of its own.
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
        if (kind == taStatic) PrintRefertoSta(CurrentStaticReportView(), RowsOfRun(), CurrentReportOptions());
        if (kind == taDynamic && fmAnalyse) PrintRefertoDynScreen();
    };
}

void ConnectPrintToScan(TfmAnalyse& host) {
    TfmAnaScan::Print = [](TfmAnaScan& page) { DoPrint(PrintStaticScan(page.SuperposeCapture())); };
    auto previous = host.PrintReportToPdf;
    // Connected last, so this handler is asked first. A call with tag 3 passes through here and
    // the running handler before the video one takes it; tag 1 for a static measurement goes on to
    // the handler set by ConnectPrintToAnalysis.
    host.PrintReportToPdf = [previous](int tag, const QString& pdfFile) {
        if (tag != 4) return previous ? previous(tag, pdfFile) : false;
        if (!fmAnaScan) return false;
        WriteReportPdf(PrintStaticScan(fmAnaScan->SuperposeCapture()), pdfFile);
        return true;
    };
}

void ConnectPrintToVideo(TfmVideo& page, TfmAnalyse& host) {
    // Reads the page at the moment of printing, so the report gets the frame, time and image then
    // shown. False means that the video page or the host is missing and shown is left untouched.
    VideoShown = [](TVideoShown& shown) {
        if (!fmVideo || !fmAnalyse) return false;
        shown.frame = fmVideo->MediumPicture();
        shown.time = fmVideo->videoTime ? fmVideo->videoTime->text() : QString();
        shown.image = fmVideo->CurImg;
        shown.rightFoot = fmVideo->RightFoot();
        // True for a picture taller than wide: 480 x 640 is narrow, 640 x 480 and a square are
        // not.
        shown.narrow = fmVideo->imgDessin && fmVideo->imgDessin->width() < fmVideo->imgDessin->height();
        return true;
    };
    page.PrintVideo = [] { DoPrint(PrintVideo()); };
    // Holds the host by reference, so the host must outlive the page's use of this command.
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

void ConnectMosaicAndButterflyPrint() {
    // The chosen images are the analysis screen's pictures of them when it shows the mosaic's kind.
    TfmMosaiq::PrintMosaic = [](TfmMosaiq&) {
        // The report asks this function for each picture; a null image tells it that the host is
        // missing or shows another kind.
        DoPrint(MosaicReport([](TTypeAcq kind, int n, QSize size, TFoot foot) {
            return fmAnalyse && fmAnalyse->CurAcq == kind ? fmAnalyse->RenderImage(n, size, foot) : QImage();
        }));
    };
    TfmButterfly::PrintButterfly = [](const TButterflyPrint& print) { DoPrint(ButterflyReport(print)); };
}

void RegisterReportForms() {
    // The order inside matters: the analysis ports come first because the later steps wrap them.
    // F_Print is handed the main window as its owner.
    RegisterFormCreation(8, QStringLiteral("F_Print"), [](TfmVantriMain& main) {
        F_Print = new TF_Print(&main);
        if (fmAnalyse) ConnectPrintToAnalysis(*fmAnalyse);
        if (fmAnalyse && fmVideo) ConnectPrintToVideo(*fmVideo, *fmAnalyse);
        if (fmAnalyse) ConnectRunPrint(*fmAnalyse);
        if (fmAnalyse) ConnectPrintToScan(*fmAnalyse);
        if (fmAnaScan) fmAnaScan->RefreshButtons();
        if (fmAnaZone) ConnectZonePrint(*fmAnaZone);
    });
    RegisterFormCreation(8, QStringLiteral("F_Print2"), [](TfmVantriMain&) {
        RegisterSheetPrinting();
        // The balance view prints the sheet of its histories.
        TfmBalance::Print = [](TfmBalance& view) { PrintBalance(&view, view.Sheet()); };
        if (fmBalance) fmBalance->RefreshButtons();
    });
    // These ports can be set before any window exists, since they look at globals or their
    // arguments only when called.
    PreviewOption = [] { return fmOptions && fmOptions->preview(); };
    PrintMultiDyn = [](const TMultiDynSheet& sheet) { PrintMultiDynSheet(sheet); };
    TfmRealSize::PrintReport = [](const TRealSizeRequest& request) { PrintRealSize(request); };
    PrintMultitrack = [](TfmMultitrack& window) {
        // The selected pass as the window holds it, its picture in the window's own drawing.
        TWalkPass pass;
        // With curScan at 3, indexes 0 to 2 are accepted. Outside that range, or when the images
        // or maximum are absent, the pass carries only the curves.
        const int k = window.idxSelect;
        if (k >= 0 && k < window.curScan && window.tabSList[std::size_t(k)] &&
            window.tabMax[std::size_t(k)]) {
            // Borrowed pointers: the window keeps the data, which must stay in place while the
            // pass is printed.
            pass.images = window.tabSList[std::size_t(k)].get();
            pass.max = window.tabMax[std::size_t(k)].get();
            pass.results = window.tabRes[std::size_t(k)];
        }
        pass.curves = window.Curves;
        PrintMultitrackPass(pass);
    };
    ConnectMosaicAndButterflyPrint();
}

#include "reports/forms.h"

#include "acquisition/xacqdyn.h"
#include "analyses/anarun.h"
#include "analyses/anascan.h"
#include "analyses/anazone.h"
#include "analyses/butterfly.h"
#include "analyses/mosaic.h"
#include "analyses/multitrack.h"
#include "analysis/analyse.h"
#include "analysis/video.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "reports/printcore.h"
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

#include <QToolButton>

void ConnectZonePrint(TfmAnaZone& zone) {
    zone.PrintAnaZone = PrintAnaZone;
    zone.InitZone();
}

void ConnectRunPrint(TfmAnalyse& host) {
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

void ConnectMosaicAndButterflyPrint() {
    TfmMosaiq::PrintMosaic = [](TfmMosaiq& mosaic) { DoPrint(MosaicReport(mosaic)); };
    TfmButterfly::PrintButterfly = [](const TButterflyPrint& print) { DoPrint(ButterflyReport(print)); };
}

void RegisterReportForms() {
    RegisterFormCreation(8, QStringLiteral("F_Print"), [](TfmVantriMain& main) {
        F_Print = new TF_Print(&main);
        if (fmAnalyse) ConnectPrintToAnalysis(*fmAnalyse);
        if (fmAnalyse && fmVideo) ConnectPrintToVideo(*fmVideo, *fmAnalyse);
        if (fmAnalyse) ConnectRunPrint(*fmAnalyse);
        if (fmAnalyse) ConnectPrintToScan(*fmAnalyse);
        if (fmAnaScan) fmAnaScan->RefreshButtons();
        if (fmAnaZone) ConnectZonePrint(*fmAnaZone);
    });
    RegisterFormCreation(8, QStringLiteral("F_Print2"), [](TfmVantriMain&) { RegisterSheetPrinting(); });
    PreviewOption = [] { return fmOptions && fmOptions->preview(); };
    PrintMultiDyn = [](const TMultiDynSheet& sheet) { PrintMultiDynSheet(sheet); };
    TfmRealSize::PrintReport = [](const TRealSizeRequest& request) { PrintRealSize(request); };
    PrintMultitrack = [](TfmMultitrack& window) { PrintMultitrackPass(window); };
    ConnectMosaicAndButterflyPrint();
}

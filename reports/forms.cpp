#include "reports/forms.h"

#include "analyses/anascan.h"
#include "analyses/anazone.h"
#include "analyses/multitrack.h"
#include "analysis/analyse.h"
#include "analysis/video.h"
#include "acquisition/xacqdyn.h"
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
#include "reports/sheets.h"

void ConnectZonePrint(TfmAnaZone& zone) {
    zone.PrintAnaZone = PrintAnaZone;
    zone.InitZone();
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

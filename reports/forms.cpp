#include "reports/forms.h"

#include "analyses/anazone.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "reports/printcore.h"
#include "reports/printmono.h"
#include "reports/printmultidyn.h"
#include "reports/printzone.h"
#include "reports/sheets.h"

void RegisterReportForms() {
    RegisterFormCreation(8, QStringLiteral("F_Print"), [](TfmVantriMain& main) {
        F_Print = new TF_Print(&main);
        if (fmAnalyse) ConnectPrintToAnalysis(*fmAnalyse);
        if (fmAnaZone) ConnectZonePrint(*fmAnaZone);
    });
    RegisterFormCreation(8, QStringLiteral("F_Print2"), [](TfmVantriMain&) { RegisterSheetPrinting(); });
    PreviewOption = [] { return fmOptions && fmOptions->preview(); };
    PrintMultiDyn = [](const TMultiDynSheet& sheet) { PrintMultiDynSheet(sheet); };
}

#include "reports/printscan.h"

#include "analyses/anascan.h"
#include "app/db/database.h"
#include "model/settings.h"
#include "reports/printanalysis.h"
#include "reports/printcore.h"
#include "reports/printmono.h"
#include "reports/reportrender.h"

TReport PrintStaticScan(TfmAnaScan& page) {
    TStaticReportView view = CurrentStaticReportView();
    // The superposition as the page shows it, with its light measuring tools, at its own
    // resolution, in the report's frame.
    const QImage shown = page.SuperposeCapture();
    view.propSample = shown.isNull() ? 1 : double(shown.width()) / shown.height();
    view.footprint = [shown](const QRect& rect, QImage& target) {
        if (shown.isNull() || rect.isEmpty()) return false;
        target = shown.scaled(rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return true;
    };
    return BuildStatic(view, F_Data ? ReadReportData(*F_Data) : TReportData{}, CurrentReportOptions());
}

/*
 * Produces the static report with the caller's picture as the footprint: the current static view
 * is taken, its proportions and footprint callback are replaced, then the usual builder runs.
 */
#include "reports/printscan.h"

#include "app/db/database.h"
#include "model/settings.h"
#include "reports/printanalysis.h"
#include "reports/printcore.h"
#include "reports/printmono.h"
#include "reports/reportrender.h"

TReport PrintStaticScan(const QImage& superposition) {
    TStaticReportView view = CurrentStaticReportView();
    // The superposition in the report's frame.
    const QImage shown = superposition;
    // A null picture has height 0, so 1 avoids the division.
    view.propSample = shown.isNull() ? 1 : double(shown.width()) / shown.height();
    view.footprint = [shown](const QRect& rect, QImage& target) {
        if (shown.isNull() || rect.isEmpty()) return false;
        target = shown.scaled(rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return true;
    };
    return BuildStatic(view, F_Data ? ReadReportData(*F_Data) : TReportData{}, CurrentReportOptions());
}

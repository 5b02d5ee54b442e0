/*
 * Picks the print module a report fill works with and copies charts through it.
 */
#include "reports/fillpage.h"

namespace {

TF_Print& PrintModule(std::unique_ptr<TF_Print>& own) {
    if (F_Print) return *F_Print;
    own = std::make_unique<TF_Print>();
    return *own;
}

} // namespace

// Member order matters: own is filled while print is bound, before fill uses it.
TReportFillPage::TReportFillPage(const QString& name)
    : print(PrintModule(own)), fill(print), r(name, QPageSize::A4, QPageLayout::Portrait, 1) {}

void CopyChart(TF_Print& print, TReportItem& picture, const TChartSource& chart) {
    if (!chart.grab) return;
    print.ChartToPicture(picture, chart.setLook, chart.grab);
}

/*
 * Builds one A4 portrait page in memory: two captions over two pictures side by side, then two
 * full-width charts one under the other. Every row is placed from a running y, so changing one
 * height means changing the step after it.
 */
#include "reports/printmultidyn.h"

#include "app/db/database.h"

TReport MultiDynReport(const TMultiDynSheet& sheet, const TReportData& data, const TReportOptions& options) {
    TReport r(QStringLiteral("ppMultiDyn"), QPageSize::A4, QPageLayout::Portrait, 1);
    BuildCompactFrame(r, data);
    SetLogoAndDate(r, options.logo, options.showDate);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    const double half = (w - 20) / 2;
    double y = kCompactDetailTop + 28;
    d.Add(TextItem("ppTitleLeft", {0, y, half, 20}, TF_Print::tr("Pied gauche"), 11, true, Qt::AlignCenter));
    d.Add(TextItem("ppTitleRight", {half + 20, y, half, 20}, TF_Print::tr("Pied droit"), 11, true,
                   Qt::AlignCenter));
    y += 24;
    d.Add(PictureItem("ppLeft", {0, y, half, 340}, sheet.left));
    d.Add(PictureItem("ppRight", {half + 20, y, half, 340}, sheet.right));
    y += 350;
    d.Add(PictureItem("ppChartPG", {0, y, w, 210}, sheet.leftChart));
    y += 220;
    d.Add(PictureItem("ppChartPD", {0, y, w, 210}, sheet.rightChart));
    return r;
}

void PrintMultiDynSheet(const TMultiDynSheet& sheet) {
    // With no database module open the sheet still prints, with default report data in the frame.
    const TReportData data = F_Data ? ReadReportData(*F_Data) : TReportData{};
    DoPrint(MultiDynReport(sheet, data, CurrentReportOptions()));
}

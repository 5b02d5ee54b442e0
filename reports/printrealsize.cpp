/*
 * Turns a cut-out picture and its size in mm into a single page without frame, choosing paper and
 * orientation from a table of four layouts. PrintRealSize joins the title of the current rows to
 * the built report and prints it.
 */
#include "reports/printrealsize.h"

#include "app/db/database.h"
#include "reports/ports.h"

namespace {

struct TLayout {
    const char* name;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    QSizeF pictureMm;
};

// The index is the request's format, so the order of the rows matters.
const TLayout kLayouts[4] = {
    {"ppRealSizeA4P", QPageSize::A4, QPageLayout::Portrait, {185.2, 269.9}},
    {"ppRealSizeA4L", QPageSize::A4, QPageLayout::Landscape, {269.9, 185.2}},
    {"ppRealSizeA3P", QPageSize::A3, QPageLayout::Portrait, {269.9, 389.7}},
    {"ppRealSize", QPageSize::Custom, QPageLayout::Portrait, {320, 320}},
};

constexpr double kTitleHeight = 20;

} // namespace

TReport BuildRealSize(const TRealSizeRequest& request, const QString& title) {
    // A format outside the table falls to its nearest end: -1 gives the A4 portrait, 7 the square.
    const TLayout& l = kLayouts[std::clamp(request.format, 0, 3)];
    TReportFillPage page(QString::fromLatin1(l.name));
    TReport& r = page.r;
    r.paper = l.paper;
    r.orientation = l.orientation;
    r.customSizeMm = QSizeF(340, 340);
    r.pages.clear();
    TReportBand& d = r.Detail(0);
    d.height = r.ContentSize(0).height();
    d.Add(TextItem("ppRealSizeTitle", {0, 0, r.ContentSize(0).width(), kTitleHeight}, title, 12));
    // The picture keeps its physical size: its box is the cut-out's size in mm, within the
    // layout's picture area.
    const QSizeF mm(std::min(request.sizeMm.width(), l.pictureMm.width()),
                    std::min(request.sizeMm.height(), l.pictureMm.height()));
    // Each side was limited separately: on A4 portrait 200 x 250 mm becomes 185.2 x 250 mm.
    TReportItem picture =
        PictureItem(QString::fromLatin1(l.name) + "Img",
                    {0, kTitleHeight, MmToUnits(mm.width()), MmToUnits(mm.height())}, request.picture);
    // The box alone sets the printed size, so the picture must fill it exactly.
    picture.keepAspect = false;
    d.Add(picture);
    return r;
}

QString RealSizeTitle() {
    const TReportData data = F_Data ? ReadReportData(*F_Data) : TReportData{};
    return ppRealSizeTitleGetText(ReportsPorts.MainWindowTitle ? ReportsPorts.MainWindowTitle() : QString(),
                                  QStringLiteral("Pointure"), data.pointure);
}

void PrintRealSize(const TRealSizeRequest& request) {
    DoPrint(BuildRealSize(request, RealSizeTitle()));
}

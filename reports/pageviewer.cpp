/*
 * Renders one report page at a time into an image and shows it centred in a scroll area. setReport
 * only stores the report, updatePreview then counts its pages and draws, and page, zoom and size
 * changes draw the current page again. Page numbers start at 1 here and 0 means no page, while the
 * report's own layout and render calls count from 0.
 */
#include "reports/pageviewer.h"

#include "reports/reportrender.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDeadSpace = 30;
}

TPageViewer::TPageViewer(QWidget* parent) : QScrollArea(parent), page_(new QLabel) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    page_->setAlignment(Qt::AlignCenter);
    page_->setContentsMargins(kDeadSpace, kDeadSpace, kDeadSpace, kDeadSpace);
    setWidget(page_);
    setWidgetResizable(false);
}

// Only the pointer is kept, so the report must outlive its use here; updatePreview has to follow
// to count and draw the pages.
void TPageViewer::setReport(const TReport* report) {
    report_ = report;
    current_ = 0;
}

void TPageViewer::updatePreview() {
    pageCount_ = report_ ? report_->PageCount() : 0;
    // One date serves the whole refresh, so pages drawn later carry the same time as the first.
    printDate_ = report_ && report_->printDate.isValid() ? report_->printDate : QDateTime::currentDateTime();
    // Page 0 after setReport becomes page 1; page 5 of a report now 3 pages long becomes 3.
    current_ = pageCount_ == 0 ? 0 : std::clamp(current_, 1, pageCount_);
    showPage();
    emit previewChanged();
}

void TPageViewer::setCurrentPage(int page) {
    if (pageCount_ == 0) return;
    page = std::clamp(page, 1, pageCount_);
    if (page == current_) return;
    current_ = page;
    showPage();
    emit previewChanged();
}

void TPageViewer::setZoomMode(ZoomMode mode) {
    zoom_ = mode;
    showPage();
}

QSizeF TPageViewer::PageSizePt(int page) const {
    if (!report_) return {};
    return report_->Layout(page - 1).fullRect(QPageLayout::Point).size();
}

QImage TPageViewer::PageImage(int page, double dpi) const {
    if (!report_ || page < 1 || page > pageCount_ || dpi <= 0) return {};
    const QPageLayout layout = report_->Layout(page - 1);
    const QRectF full = layout.fullRect(QPageLayout::Inch);
    const QRectF paint = layout.paintRect(QPageLayout::Inch);
    QImage img(std::max(1, int(std::lround(full.width() * dpi))),
               std::max(1, int(std::lround(full.height() * dpi))), QImage::Format_RGB32);
    // Pixels per metre, an inch being 0.0254 m: 96 dpi gives 3780.
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The report paints from the top-left corner inside the margins, as on a printer.
    p.translate(paint.left() * dpi, paint.top() * dpi);
    RenderPage(*report_, page - 1, p, printDate_);
    return img;
}

void TPageViewer::showPage() {
    if (current_ == 0) {
        page_->setPixmap(QPixmap());
        page_->adjustSize();
        return;
    }
    const QSizeF pt = PageSizePt(current_);
    const QSize room = viewport()->size() - QSize(2 * kDeadSpace, 2 * kDeadSpace);
    const double wInch = pt.width() / 72.0, hInch = pt.height() / 72.0;
    // Resolution at which the page fills the free width: 800 pixels for a page 8 inches wide give
    // 100 dpi. FitInView lowers it when the height would not fit.
    double dpi = std::max(1, room.width()) / wInch;
    if (zoom_ == FitInView) dpi = std::min(dpi, std::max(1, room.height()) / hInch);
    // Page width leaves room for the vertical scroll bar.
    if (zoom_ == FitToWidth && dpi * hInch > room.height())
        dpi = std::max(1, room.width() - verticalScrollBar()->sizeHint().width()) / wInch;
    page_->setPixmap(QPixmap::fromImage(PageImage(current_, std::max(dpi, 4.0))));
    page_->adjustSize();
}

void TPageViewer::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    showPage();
}

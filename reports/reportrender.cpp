/*
 * Paints a report model through a QPainter, page by page, and writes it to PDF. RenderReport
 * prepares the device and its pages, RenderPage stacks the bands down the page, and PaintBand and
 * PaintItem turn each item into drawing calls. Vertical positions stay in report units until
 * TPageScale maps them to device pixels, while fonts and pens are sized from points.
 * WriteReportPdf runs the same path on a PDF writer over a file that is put in place only at the
 * end.
 */
#include "reports/reportrender.h"

#include "model/settings.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace {

// Maps band coordinates to device pixels. The band's offset dy is in report units and is added
// before scaling: at 1200 dpi the scale is 12.5, so an item at y 10 in a band at 20 lands at pixel
// 375.
struct TPageScale {
    double sx, sy; // device pixels per report unit
    QRectF map(const QRectF& r, double dy) const {
        return QRectF(r.x() * sx, (r.y() + dy) * sy, r.width() * sx, r.height() * sy);
    }
};

// The page number is 1-based and the count is the one after the page limit, so the two agree on
// the last printed page.
QString VariableText(const TReportItem& item, int page, int count, const QDateTime& date) {
    switch (item.variable) {
    case TSysVar::PrintDate:
        return PrintDateText(date.date());
    case TSysVar::PageNumber:
        return QString::number(page);
    case TSysVar::PageCount:
        return QString::number(count);
    case TSysVar::PageOfCount:
        return QString::number(page) + QStringLiteral(" / ") + QString::number(count);
    }
    return {};
}

// Texts are laid out at one resolution, whatever the device's: a font's widths depend on the
// pixel size it is drawn at, so a memo laid out at the device's own resolution would break its
// lines at other words on a 96 dpi page, a 1200 dpi printer and the preview. The text is laid
// out in a font of kTextDpi pixels per inch and scaled onto the device.
constexpr double kTextDpi = 1200;

void DrawLaidOutText(QPainter& p, const QRectF& r, const TReportItem& item, int flags, const QString& text) {
    const QPaintDevice& device = *p.device();
    const double sx = device.logicalDpiX() / kTextDpi, sy = device.logicalDpiY() / kTextDpi;
    if (sx <= 0 || sy <= 0) return;
    QFont f(item.fontFamily);
    // 10 pt gives 166.67, rounded to 167 pixels. The minimum of 1 is there because a font's pixel
    // size must be positive.
    f.setPixelSize(std::max(1, int(item.fontPt * kTextDpi / 72.0 + 0.5)));
    f.setBold(item.bold);
    p.save();
    p.translate(r.topLeft());
    p.scale(sx, sy);
    p.setFont(f);
    p.setPen(item.textColor);
    p.setBrush(Qt::NoBrush);
    p.drawText(QRectF(0, 0, r.width() / sx, r.height() / sy), flags, text);
    p.restore();
}

QPen PenOf(const TReportItem& item, const QPaintDevice& device) {
    // Qt draws a pen of width 0 as a one-pixel line, so no outline needs NoPen. Otherwise 0.75 pt
    // becomes 1 pixel at 96 dpi and 12.5 at 1200.
    if (item.penWidthPt <= 0) return Qt::NoPen;
    QPen pen(item.penColor);
    pen.setWidthF(item.penWidthPt * device.logicalDpiY() / 72.0);
    return pen;
}

void PaintItem(QPainter& p, const TReportItem& item, const TPageScale& s, double dy, int page, int count,
               const QDateTime& date) {
    if (!item.visible) return;
    const QRectF r = s.map(item.rect, dy);
    const QPaintDevice& device = *p.device();
    switch (item.kind) {
    case TItemKind::Text:
    case TItemKind::Memo:
    case TItemKind::SystemVariable: {
        QString text =
            item.kind == TItemKind::SystemVariable ? VariableText(item, page, count, date) : item.text;
        // Works on a copy, so the item in the model keeps its own line ends.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        int flags = int(item.align);
        // Only memos wrap at words; a plain text breaks only where it contains a line break.
        if (item.kind == TItemKind::Memo) flags |= Qt::TextWordWrap;
        DrawLaidOutText(p, r, item, flags, text);
        if (item.frame) {
            p.setPen(PenOf(item, device));
            p.drawRect(r);
        }
        break;
    }
    case TItemKind::Picture: {
        if (item.picture.isNull()) break;
        QRectF target = r;
        if (item.keepAspect) {
            // The largest size of the picture's proportions that fits: a 200 x 100 picture in a
            // 100 x 100 box becomes 100 x 50, and the centring below moves it down by 25.
            const QSizeF size = QSizeF(item.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(
                QPointF(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2),
                size);
        }
        item.picture.Paint(p, target);
        break;
    }
    case TItemKind::Shape: {
        p.setPen(PenOf(item, device));
        p.setBrush(item.brushColor.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(item.brushColor));
        switch (item.shape) {
        case TShapeKind::Rectangle:
            p.drawRect(r);
            break;
        case TShapeKind::RoundRect:
            p.drawRoundedRect(r, 8 * s.sx, 8 * s.sy);
            break;
        case TShapeKind::Ellipse:
            p.drawEllipse(r);
            break;
        }
        break;
    }
    case TItemKind::Line:
        p.setPen(PenOf(item, device));
        // Works for lines that rise or run leftwards too, since scaling keeps the sign of a
        // negative width or height.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
}

// Items are painted in the order they were added, so later ones cover earlier ones. Here y is the
// band's top in report units; moving down past the band is left to RenderPage.
void PaintBand(QPainter& p, const TReportBand& band, const TPageScale& s, double y, int page, int count,
               const QDateTime& date) {
    if (!band.visible) return;
    for (const TReportItem& item : band.items)
        PaintItem(p, item, s, y, page, count, date);
}

} // namespace

QString PrintDateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void RenderPage(const TReport& report, int pageIndex, QPainter& p, const QDateTime& printDate) {
    const int count = report.PageCount();
    const QPaintDevice& device = *p.device();
    const TPageScale s{device.logicalDpiX() / kUnitsPerInch, device.logicalDpiY() / kUnitsPerInch};
    const QSizeF content = report.ContentSize(pageIndex);
    const double contentHeight = content.height();
    // The bands every page shares are laid out across the first page; a page of another
    // orientation stretches them across its own width (texts keep their size).
    const double firstWidth = report.ContentSize(0).width();
    // With default margins on A4, a landscape page after a portrait first page is about 1.44 times
    // as wide, and the shared bands' horizontal positions stretch by that factor. Heights are not
    // stretched.
    const TPageScale shared{firstWidth > 0 ? s.sx * content.width() / firstWidth : s.sx, s.sy};
    const int number = pageIndex + 1;
    p.save();
    double y = 0;
    PaintBand(p, report.header, shared, y, number, count, printDate);
    // A hidden header takes no room, so the next band moves up into its place.
    if (report.header.visible) y += report.header.height;
    // A title without items takes no room either, whatever its height.
    if (pageIndex == 0 && report.title.visible && !report.title.items.empty()) {
        PaintBand(p, report.title, s, y, number, count, printDate);
        y += report.title.height;
    }
    // A report without pages still counts as one page, which then has no detail to paint.
    if (pageIndex < int(report.pages.size())) {
        const TReportBand& detail = report.pages[std::size_t(pageIndex)].detail;
        PaintBand(p, detail, s, y, number, count, printDate);
        if (detail.visible) y += detail.height;
    }
    // The count already includes the page limit, so the summary follows the detail of the last
    // page actually printed, even when later pages are cut.
    if (pageIndex == count - 1 && !report.summary.items.empty())
        PaintBand(p, report.summary, shared, y, number, count, printDate);
    // The footer is placed from the bottom of the content area, independently of how far the bands
    // above reached.
    PaintBand(p, report.footer, shared, contentHeight - report.footer.height, number, count, printDate);
    p.restore();
}

int RenderReport(const TReport& report, QPagedPaintDevice& device) {
    const int count = report.PageCount();
    // A device that is already painting (the preview's printer) keeps the layout it was given.
    if (!device.pageLayout().isEquivalentTo(report.Layout(0))) device.setPageLayout(report.Layout(0));
    QPainter p;
    if (!p.begin(&device))
        throw TReportError(QCoreApplication::translate("TReport", "Le rapport %1 ne peut être imprimé")
                               .arg(report.name)
                               .toStdString());
    p.setRenderHint(QPainter::LosslessImageRendering);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Read once before the loop, so that all pages carry the same date even if printing runs past
    // midnight.
    const QDateTime date = report.printDate.isValid() ? report.printDate : QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // The layout must be changed before newPage, because it takes effect on the page that
            // newPage starts. The first page needs no such call, since begin opens it.
            if (!device.pageLayout().isEquivalentTo(report.Layout(i))) device.setPageLayout(report.Layout(i));
            if (!device.newPage())
                throw TReportError(
                    QCoreApplication::translate("TReport", "Le rapport %1 ne peut ajouter de page")
                        .arg(report.name)
                        .toStdString());
        }
        RenderPage(report, i, p, date);
    }
    p.end();
    return count;
}

// If rendering throws, the QSaveFile is destroyed without a commit, which discards the temporary
// file and leaves an existing one untouched.
void WriteReportPdf(const TReport& report, const QString& fileName) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TReportError(
            QCoreApplication::translate("TReport", "Écriture du fichier PDF %1 impossible : %2")
                .arg(fileName, file.errorString())
                .toStdString());
    {
        // The inner block destroys the writer before the commit, so nothing still uses the file
        // when it is put in place.
        QPdfWriter writer(&file);
        // At this resolution one report unit is exactly one device pixel.
        writer.setResolution(int(kUnitsPerInch));
        writer.setCreator(QStringLiteral("vantri99"));
        writer.setTitle(report.name);
        RenderReport(report, writer);
    }
    // Commit also fails when an earlier write to the file failed, so errors during rendering are
    // reported here.
    if (!file.commit())
        throw TReportError(
            QCoreApplication::translate("TReport", "Écriture du fichier PDF %1 impossible : %2")
                .arg(fileName, file.errorString())
                .toStdString());
}

#pragma once
// The report model: what a report holds before it is painted on a printer, a PDF file or the
// preview window.
//
// A report is a set of pages of one paper size. Every page has the report's header band at
// its top and its footer band at its bottom; the first page adds the title band under the
// header, the last page the summary band after its detail. Each page has its own detail band
// (a report that prints its detail once has one page; a page break starts a new page). The
// page limit, when set, cuts the pages after it.
//
// Positions and sizes are report units: 1/96 inch, a screen pixel at 96 dpi, measured from
// the top-left corner of a band inside the page margins. Font sizes and line widths are in
// points. Items are found by their names (the names of the report designs: "ppStaticNom",
// "ppLogo", ...) so that a fill function sets what it needs and leaves the rest.
//
// Ownership: a TReport owns its bands and their items by value; pictures are implicitly
// shared QImages.
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <vector>

// Report units per inch and millimetre.
constexpr double kUnitsPerInch = 96.0;
inline constexpr double MmToUnits(double mm) {
    return mm * kUnitsPerInch / 25.4;
}
inline constexpr double UnitsToMm(double units) {
    return units * 25.4 / kUnitsPerInch;
}

// A picture of a report: a bitmap, or a drawing in vector strokes (a chart) that stands for a
// bitmap of size() pixels. A drawing goes on paper as strokes at any resolution; toImage()
// gives its bitmap. Implicitly shared, as QImage and QPicture are.
class TReportPicture {
public:
    TReportPicture() = default;
    TReportPicture(const QImage& image) : image_(image) {} // a bitmap
    // A drawing recorded at `logical` pixels that stands for a bitmap of `size` pixels.
    TReportPicture(const QPicture& drawing, QSize logical, QSize size);

    bool isNull() const { return drawn_ ? size_.isEmpty() : image_.isNull(); }
    QSize size() const { return drawn_ ? size_ : image_.size(); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    bool IsDrawing() const { return drawn_; }
    // The bitmap, or the drawing played on white at size().
    QImage toImage() const;
    QColor pixelColor(int x, int y) const { return toImage().pixelColor(x, y); }
    // Paints the picture stretched over `target`.
    void Paint(QPainter& p, const QRectF& target) const;
    friend bool operator==(const TReportPicture& a, const TReportPicture& b);

private:
    QImage image_;
    QPicture drawing_;
    QSize logical_, size_;
    bool drawn_ = false;
};

enum class TItemKind { Text, Memo, Picture, Shape, Line, SystemVariable };
enum class TShapeKind { Rectangle, RoundRect, Ellipse };
// System variables: print date, page number, page count, and "number / count".
enum class TSysVar { PrintDate, PageNumber, PageCount, PageOfCount };

struct TReportItem {
    QString name;
    TItemKind kind = TItemKind::Text;
    QRectF rect; // report units, from the band's top-left corner
    bool visible = true;

    // Text, memo and system variable.
    QString text;
    QString fontFamily = QStringLiteral("Arial");
    double fontPt = 10;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor textColor = Qt::black;
    bool frame = false; // a thin border around the text
    TSysVar variable = TSysVar::PrintDate;

    // Picture: drawn into the rectangle keeping its proportions and centred when
    // keepAspect, else stretched; an empty picture draws nothing.
    TReportPicture picture;
    bool keepAspect = true;

    // Shape and line: the pen colour and width in points (0: no outline), the brush colour
    // (transparent: clear). A line goes from the rectangle's top-left to its bottom-right.
    TShapeKind shape = TShapeKind::Rectangle;
    QColor penColor = Qt::black;
    double penWidthPt = 0.75;
    QColor brushColor = Qt::transparent;
};

struct TReportBand {
    QString name;
    double height = 0; // report units
    bool visible = true;
    std::vector<TReportItem> items;

    TReportItem& Add(TReportItem item);
};

struct TReportPage {
    TReportBand detail;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// Where DoPrint sends a report when the preview option is off: the printer (through the print
// dialog when ShowPrintDialog), the standard preview (screen) or a PDF file (TextFileName).
enum class TDeviceType { Printer, Screen, File };

class TReport {
public:
    QString name; // the design's name, "ppStatic"
    QPageSize::PageSizeId paper = QPageSize::A4;
    QSizeF customSizeMm; // used when paper is QPageSize::Custom
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginMm = 6.35;
    int pageLimit = 0; // 0: none
    TDeviceType device = TDeviceType::Printer;
    bool ShowPrintDialog = true;
    QString TextFileName; // PDF file of the file device
    QDateTime printDate;  // the print date system variable; invalid: the time of printing

    TReportBand header, title, summary, footer;
    std::vector<TReportPage> pages;

    TReport() = default;
    TReport(QString reportName, QPageSize::PageSizeId size, QPageLayout::Orientation o, int limit);

    // The page's detail band (pages are added up to `index`).
    TReportBand& Detail(int index = 0);
    // Pages printed: the detail pages, cut by the page limit (at least one page).
    int PageCount() const;
    // The first item of that name in any band; null when none.
    TReportItem* Find(const QString& itemName);
    const TReportItem* Find(const QString& itemName) const;
    // Find, or std::out_of_range naming the item.
    TReportItem& Item(const QString& itemName);
    const TReportItem& Item(const QString& itemName) const;

    QPageSize PageSize() const;
    QPageLayout Layout(int pageIndex) const;
    // Width and height of the area inside the margins, report units.
    QSizeF ContentSize(int pageIndex) const;
};

// Helpers that build items.
TReportItem TextItem(const QString& name, const QRectF& rect, const QString& text, double pt = 10,
                     bool bold = false, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
TReportItem MemoItem(const QString& name, const QRectF& rect, const QString& text, double pt = 10);
TReportItem PictureItem(const QString& name, const QRectF& rect, const TReportPicture& picture = {});
TReportItem ShapeItem(const QString& name, const QRectF& rect, const QColor& brush, double penPt = 0.75);
TReportItem LineItem(const QString& name, const QPointF& from, const QPointF& to, double penPt);
TReportItem SysVarItem(const QString& name, const QRectF& rect, TSysVar v, double pt = 8,
                       Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);

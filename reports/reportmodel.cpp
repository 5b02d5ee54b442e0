/*
 * Builds the report model and answers the questions its renderer and fill code ask of it. Item
 * helpers produce filled-in items, Add and Detail place them in bands and pages, and Find and Item
 * look them up again by name. PageCount, Layout and ContentSize derive the printed geometry from
 * the paper, margins and page list, and hold no cached result, so a change to those fields takes
 * effect at the next call. Pictures carry either a bitmap or a recorded drawing, and Paint and
 * toImage hide that difference from callers.
 */
#include "reports/reportmodel.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

// The returned reference points into the band's vector, so a later Add to the same band may leave
// it dangling; finish changing one item before adding the next.
TReportItem& TReportBand::Add(TReportItem item) {
    items.push_back(std::move(item));
    return items.back();
}

TReport::TReport(QString reportName, QPageSize::PageSizeId size, QPageLayout::Orientation o, int limit)
    : name(std::move(reportName)), paper(size), orientation(o), pageLimit(limit) {}

// Detail(2) on an empty report creates pages 0, 1 and 2. New pages copy the report's orientation
// at that moment, so changing it later leaves them as they are. The index must not be negative,
// and adding pages can invalidate band references obtained earlier.
TReportBand& TReport::Detail(int index) {
    while (int(pages.size()) <= index) {
        TReportPage p;
        p.orientation = orientation;
        p.detail.name = QStringLiteral("detail");
        pages.push_back(std::move(p));
    }
    return pages[std::size_t(index)].detail;
}

// A limit of 2 turns five pages into 2, but a limit of 5 does not add pages to a report that has
// two.
int TReport::PageCount() const {
    const int n = std::max(1, int(pages.size()));
    return pageLimit > 0 ? std::min(n, pageLimit) : n;
}

const TReportItem* TReport::Find(const QString& itemName) const {
    auto inBand = [&](const TReportBand& b) -> const TReportItem* {
        for (const TReportItem& i : b.items)
            if (i.name == itemName) return &i;
        return nullptr;
    };
    // The shared bands are searched before the detail bands, so with duplicate names an item in
    // the footer hides one on a page.
    for (const TReportBand* b : {&header, &title, &summary, &footer})
        if (const TReportItem* i = inBand(*b)) return i;
    for (const TReportPage& p : pages)
        if (const TReportItem* i = inBand(p.detail)) return i;
    return nullptr;
}

TReportItem* TReport::Find(const QString& itemName) {
    // as_const selects the const overload; without it this function would call itself endlessly.
    // Casting the const away is valid because this object is not const here.
    return const_cast<TReportItem*>(std::as_const(*this).Find(itemName));
}

const TReportItem& TReport::Item(const QString& itemName) const {
    if (const TReportItem* i = Find(itemName)) return *i;
    throw std::out_of_range(QCoreApplication::translate("TReport", "Le rapport %1 n'a pas d'élément %2")
                                .arg(name, itemName)
                                .toStdString());
}

TReportItem& TReport::Item(const QString& itemName) {
    return const_cast<TReportItem&>(std::as_const(*this).Item(itemName));
}

QPageSize TReport::PageSize() const {
    if (paper == QPageSize::Custom)
        return QPageSize(customSizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageSize(paper);
}

QPageLayout TReport::Layout(int pageIndex) const {
    QPageLayout::Orientation o = orientation;
    // An index without a page falls back on the report's orientation, which lets a report with no
    // detail page still have a layout for page 0.
    if (pageIndex >= 0 && pageIndex < int(pages.size())) o = pages[std::size_t(pageIndex)].orientation;
    return QPageLayout(PageSize(), o, QMarginsF(marginMm, marginMm, marginMm, marginMm),
                       QPageLayout::Millimeter);
}

// With the default 6.35 mm margins, portrait A4 leaves 197.3 mm of width, about 745.7 units.
QSizeF TReport::ContentSize(int pageIndex) const {
    const QRectF r = Layout(pageIndex).paintRect(QPageLayout::Millimeter);
    return {MmToUnits(r.width()), MmToUnits(r.height())};
}

TReportItem TextItem(const QString& name, const QRectF& rect, const QString& text, double pt, bool bold,
                     Qt::Alignment align) {
    TReportItem i;
    i.name = name;
    i.kind = TItemKind::Text;
    i.rect = rect;
    i.text = text;
    i.fontPt = pt;
    i.bold = bold;
    i.align = align;
    return i;
}

TReportItem MemoItem(const QString& name, const QRectF& rect, const QString& text, double pt) {
    TReportItem i = TextItem(name, rect, text, pt, false, Qt::AlignLeft | Qt::AlignTop);
    i.kind = TItemKind::Memo;
    return i;
}

TReportPicture::TReportPicture(const QPicture& drawing, QSize logical, QSize size)
    : drawing_(drawing), logical_(logical), size_(size), drawn_(true) {}

QImage TReportPicture::toImage() const {
    // A bitmap is returned as it is; a drawing of empty size returns the null image_, which its
    // constructor never sets.
    if (!drawn_ || size_.isEmpty()) return image_;
    QImage img(size_, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it must be filled before the strokes are played on
    // it.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Paint(p, QRectF(QPointF(0, 0), QSizeF(size_)));
    return img;
}

void TReportPicture::Paint(QPainter& p, const QRectF& target) const {
    if (!drawn_) {
        if (!image_.isNull()) p.drawImage(target, image_);
        return;
    }
    // Keeps the divisions below from dividing by zero.
    if (logical_.isEmpty() || target.isEmpty()) return;
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / logical_.width(), target.height() / logical_.height());
    // The clip is in logical pixels, so it must be set after the stretch to the target and before
    // the resolution correction. Intersecting keeps a clip the caller already set.
    p.setClipRect(QRectF(QPointF(0, 0), QSizeF(logical_)), Qt::IntersectClip);
    // Playing a drawing scales it by the device's resolution over the drawing's own (a
    // printer of 1200 dpi would draw it 12.5 times too large); the target already says where
    // it goes in device pixels, so that scale is undone.
    if (const QPaintDevice* device = p.device()) {
        const double dx = device->logicalDpiX(), dy = device->logicalDpiY();
        if (dx > 0 && dy > 0) p.scale(drawing_.logicalDpiX() / dx, drawing_.logicalDpiY() / dy);
    }
    p.drawPicture(QPointF(0, 0), drawing_);
    p.restore();
}

bool operator==(const TReportPicture& a, const TReportPicture& b) {
    if (a.drawn_ != b.drawn_) return false;
    if (!a.drawn_) return a.image_ == b.image_;
    // The sizes are compared first because std::equal reads as many bytes from b as a holds.
    // Drawings are equal only when their recorded bytes match, not when they merely look alike.
    return a.size_ == b.size_ && a.logical_ == b.logical_ && a.drawing_.size() == b.drawing_.size() &&
           std::equal(a.drawing_.data(), a.drawing_.data() + a.drawing_.size(), b.drawing_.data());
}

TReportItem PictureItem(const QString& name, const QRectF& rect, const TReportPicture& picture) {
    TReportItem i;
    i.name = name;
    i.kind = TItemKind::Picture;
    i.rect = rect;
    i.picture = picture;
    return i;
}

TReportItem ShapeItem(const QString& name, const QRectF& rect, const QColor& brush, double penPt) {
    TReportItem i;
    i.name = name;
    i.kind = TItemKind::Shape;
    i.rect = rect;
    i.brushColor = brush;
    i.penWidthPt = penPt;
    return i;
}

TReportItem LineItem(const QString& name, const QPointF& from, const QPointF& to, double penPt) {
    TReportItem i;
    i.name = name;
    i.kind = TItemKind::Line;
    // The rectangle is not normalised: a line from (0, 10) to (50, 0) gets height -10, and that
    // sign keeps it rising when drawn.
    i.rect = QRectF(from, to);
    i.penWidthPt = penPt;
    return i;
}

TReportItem SysVarItem(const QString& name, const QRectF& rect, TSysVar v, double pt, Qt::Alignment align) {
    // The text stays empty because the value depends on the page and is worked out while painting.
    TReportItem i = TextItem(name, rect, QString(), pt, false, align);
    i.kind = TItemKind::SystemVariable;
    i.variable = v;
    return i;
}

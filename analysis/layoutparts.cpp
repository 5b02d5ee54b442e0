/*
 * Measures and places layout items in rows through one routine, place(), which setGeometry() runs
 * to move them and RowsHeight() runs dry. The height found by setGeometry() is kept in height_ and
 * fed back through minimumSize() and sizeHint(), so a new width changes the requested height one
 * layout pass later. The value field derives its width from its font and style.
 */
#include "analysis/layoutparts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {}

// The layout owns its items: the loop ends when takeAt(0) answers null on the empty list, as the
// base destructor deletes no items.
TFlowLayout::~TFlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* TFlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int TFlowLayout::RowsHeight(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    size += QSize(m.left() + m.right(), m.top() + m.bottom());
    return QSize(size.width(), height_ >= 0 ? height_ : sizeHint().height());
}

QSize TFlowLayout::sizeHint() const {
    // One row of every item.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Spacing lies between shown items: three of width 50 with spacing 6 give 150 + 12 = 162, plus
    // margins.
    return QSize(width + std::max(shown - 1, 0) * spacing_ + m.left() + m.right(),
                 std::max(height + m.top() + m.bottom(), height_));
}

void TFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int h = place(rect, true);
    if (h != height_) {
        // Another number of rows: what holds the layout gives it their height.
        height_ = h;
        // height_ is already updated, so the pass that follows at the same width finds the same
        // height and stops here.
        invalidate();
    }
}

int TFlowLayout::place(const QRect& rect, bool move) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x(), y = area.y(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // right() is the last column inside, hence the + 1. In a width of 100 with spacing 6, two
        // items of 47 share a row (53 + 47 = 100), while a second one of 48 wraps. The first test
        // keeps an item too wide for the area from leaving an empty row above it.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            // On to the next row.
            x = area.x();
            y += rowHeight + spacing_;
            rowHeight = 0;
        }
        const int w = std::min(hint.width(), std::max(area.width(), item->minimumSize().width()));
        if (move) item->setGeometry(QRect(QPoint(x, y), QSize(w, hint.height())));
        x += w + spacing_;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + m.bottom();
}

TValueField::TValueField(int chars, QWidget* parent) : QLineEdit(parent), chars_(chars) {
    setReadOnly(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TValueField::sizeHint() const {
    // Polishing applies the style's font first, so the digits are measured as they will be shown.
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const QMargins m = textMargins();
    // The field's own side margins (2 pixels a side) and its frame.
    const int text = fm.horizontalAdvance(QLatin1Char('0')) * chars_ + m.left() + m.right() + 4;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const int width =
        style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(text, fm.height()), this).width();
    return QSize(width, QLineEdit::sizeHint().height());
}

void NameGaitLineBoxes(QCheckBox* gait, QCheckBox* max) {
    gait->setAccessibleName(
        QCoreApplication::translate("TGaitLines", "Ligne de marche des centres de pression"));
    max->setAccessibleName(QCoreApplication::translate("TGaitLines", "Ligne de marche des maximums"));
}

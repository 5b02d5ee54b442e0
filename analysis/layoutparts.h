#pragma once
// Parts that let the analysis screens fit a small screen whatever the font: a layout that wraps
// its items onto new rows, and a read-only value field as wide as the values it shows; and the
// names a screen reader reads of the gait-line check boxes the screens share.
#include <QLayout>
#include <QLineEdit>
#include <QList>

class QCheckBox;

// A layout that places its items from left to right and goes on to a new row when the next one
// no longer fits the width it has (a tool bar on a narrow screen or with a large font): it never
// asks for more width than its widest item, and asks for the height of the rows it made at the
// width it was last given. (It answers no height for a width: a page holding it then keeps its
// height from its parts' minimum sizes instead of their preferred ones.)

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // The height of the rows at `width`.
    int RowsHeight(int width) const;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (or only measures when `move` is false); the height used.
    int place(const QRect& rect, bool move) const;
    QList<QLayoutItem*> items_;
    int spacing_;
    int height_ = -1; // of the rows at the last width given; -1: one row
};

// A read-only field sized for `chars` characters of its font (digits, a sign and a decimal
// point), which it keeps when the font changes.
class TValueField : public QLineEdit {
public:
    explicit TValueField(int chars, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int chars_;
};

// Names the check boxes "G" and "M" of a screen by the lines they draw (the gait line through
// the centres of pressure, the one through the maxima): their letters say nothing to a screen
// reader.
void NameGaitLineBoxes(QCheckBox* gait, QCheckBox* max);

/*
 * Shows a captioned column of radio buttons, giving each button its item index as group id, so
 * that index, text and button lookups agree.
 */
#include "acquisition/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    group_->setExclusive(true);
    layout_->setAlignment(Qt::AlignTop);
    // idClicked follows a click, not setChecked, so SetItemIndex changes the choice without
    // emitting clicked.
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::clicked);
    SetItems(items);
}

// Rebuilding drops the choice: ItemIndex gives -1 until a button is checked again.
void TRadioGroup::SetItems(const QStringList& items) {
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    while (QLayoutItem* item = layout_->takeAt(0))
        delete item;
    items_ = items;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        // Takes the object name held at this moment; renaming the group later leaves these names
        // unchanged.
        b->setObjectName(objectName() + QString::number(i));
        group_->addButton(b, i);
        layout_->addWidget(b);
        b->show(); // a child made after its parent was shown stays hidden otherwise
    }
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

// An index outside the items clears the choice: with three items, both -1 and 3 do.
void TRadioGroup::SetItemIndex(int i) {
    if (i >= 0 && i < items_.size()) {
        group_->button(i)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: lift the rule to clear it.
    if (QAbstractButton* b = group_->checkedButton()) {
        group_->setExclusive(false);
        b->setChecked(false);
        group_->setExclusive(true);
    }
}

QString TRadioGroup::ItemText() const {
    const int i = ItemIndex();
    return i >= 0 ? items_[i] : QString();
}

// Null when no button has that index.
QRadioButton* TRadioGroup::Button(int i) const {
    return qobject_cast<QRadioButton*>(group_->button(i));
}

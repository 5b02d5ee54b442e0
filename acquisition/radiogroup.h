#pragma once
// TRadioGroup: a titled group of exclusive choices with an item index (-1: none), as the
// configuration dialogs use them. Changing the items clears the choice.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    QStringList Items() const { return items_; }
    int Count() const { return int(items_.size()); }
    int ItemIndex() const;
    // Selects item i (-1 or out of range: none); emits no click.
    void SetItemIndex(int i);
    // Caption of the chosen item, empty when none.
    QString ItemText() const;
    QRadioButton* Button(int i) const;

signals:
    // The user chose item i.
    void clicked(int i);

private:
    QStringList items_;
    QButtonGroup* group_;
    QVBoxLayout* layout_;
};

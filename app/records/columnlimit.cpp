#include "app/records/columnlimit.h"

#include "app/db/schema.h"
#include "app/records/patient.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace {

// Cuts what a change brought beyond the size: the characters just before the cursor (the end
// of what was typed, pasted or dropped), so that the text that was there stays as it was.
class TColumnLengthValidator : public QValidator {
public:
    TColumnLengthValidator(int size, QLineEdit* edit) : QValidator(edit), size_(size), edit_(edit) {
        setObjectName(QStringLiteral("columnLimit"));
        edit->installEventFilter(this);
    }
    int Size() const { return size_; }

    State validate(QString& input, int& pos) const override {
        const bool typing = typing_;
        typing_ = false;
        const int length = StoredLength(input);
        if (length <= size_) {
            last_ = length;
            return Acceptable;
        }
        const int brought = length - last_;
        const int excess = length - size_;
        pos = std::clamp(pos, 0, int(input.size()));
        QString head = input.left(pos), tail = input.mid(pos);
        const int headLength = StoredLength(head);
        if (headLength >= excess) {
            head = FitStoredLength(head, headLength - excess);
        } else {
            head = FitStoredLength(head + tail, size_);
            tail.clear();
        }
        input = head + tail;
        pos = int(head.size());
        last_ = size_;
        // A key typed at the limit is refused as a full field refuses it; anything else that
        // brought more is told.
        if (!(typing && brought <= 1)) Tell();
        return Acceptable;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Set only while a printable key is handled: the change it makes is one character.
        typing_ = false;
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            typing_ = k->text().size() >= 1 && k->text().at(0).isPrint() &&
                      !(k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        }
        return QValidator::eventFilter(o, e);
    }

private:
    void Tell() const {
        if (told_) return;
        told_ = true;
        // After the change is done: the box is not opened in the middle of the edit's work.
        QTimer::singleShot(0, edit_, [this, guard = QPointer<QLineEdit>(edit_)] {
            told_ = false;
            if (guard) ShowRecordMessage(guard->window(), ColumnTooLongText(size_));
        });
    }

    int size_;
    QLineEdit* edit_;
    mutable int last_ = 0;
    mutable bool typing_ = false;
    mutable bool told_ = false;
};

} // namespace

QString ColumnTooLongText(int size) {
    return QCoreApplication::translate(
               "Records", "Texte trop long : ce champ garde %1 caractères au plus. La fin du texte "
                          "n'a pas été reprise.")
        .arg(size);
}

void LimitToColumn(QLineEdit* edit, const QString& table, const QString& column) {
    const int size = ColumnSize(table, column);
    if (!edit || size <= 0) return;
    // The UTF-16 limit of the edit would count an emoji twice: the validator counts instead.
    edit->setMaxLength(32767);
    edit->setValidator(new TColumnLengthValidator(size, edit));
}

void LimitToColumn(QComboBox* combo, const QString& table, const QString& column) {
    if (combo && combo->lineEdit()) LimitToColumn(combo->lineEdit(), table, column);
}

int ColumnLimitOf(const QLineEdit* edit) {
    const auto* v = edit ? dynamic_cast<const TColumnLengthValidator*>(edit->validator()) : nullptr;
    return v ? v->Size() : 0;
}

#pragma once
// Edits bound to a text column hold at most what the column holds, counted as the database
// counts it (StoredLength: characters, an emoji is one). Typing stops at the limit; a paste, a
// drop or a value put in by an import that brings more keeps what fits (the end of what came
// is left out) and tells the user, in French, how many characters the field holds. What is
// already stored fits its column and is shown whole.
#include <QString>

class QComboBox;
class QLineEdit;

// Limits `edit` to the size of table.column; nothing for a column that is not sized text.
void LimitToColumn(QLineEdit* edit, const QString& table, const QString& column);
// The same for the text of an editable combo box.
void LimitToColumn(QComboBox* combo, const QString& table, const QString& column);
// The size `edit` is limited to (0 when it is not limited).
int ColumnLimitOf(const QLineEdit* edit);
// What the user reads when text was left out.
QString ColumnTooLongText(int size);

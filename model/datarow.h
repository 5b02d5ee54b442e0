#pragma once
// The current row of a database table, as the measurement model reads and writes it. The
// database module's tables implement it; the model never sees SQL.
#include <QString>
#include <QVariant>

class TDataRow {
public:
    virtual ~TDataRow() = default;
    // Column value of the current row; an invalid QVariant for NULL.
    virtual QVariant FieldByName(const QString& field) = 0;
    // Sets a column of the row being edited or inserted.
    virtual void SetField(const QString& field, const QVariant& value) = 0;
    // True while the row is being edited or inserted.
    virtual bool Editing() const = 0;
    virtual void Edit() = 0;
    // Writes the row in one transaction; on failure it stays in edit and the error is thrown.
    virtual void Post() = 0;
};

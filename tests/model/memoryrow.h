#pragma once
// A measurement row held in memory, as the database module's MESURE table gives its current
// row to the measurement model.
#include "model/datarow.h"

#include <QVariantMap>

class MemoryRow : public TDataRow {
public:
    QVariantMap Fields;
    int Posts = 0;
    QVariant FieldByName(const QString& field) override { return Fields.value(field); }
    void SetField(const QString& field, const QVariant& value) override { Fields[field] = value; }
    bool Editing() const override { return editing; }
    void Edit() override { editing = true; }
    void Post() override {
        editing = false;
        ++Posts;
    }

private:
    bool editing = false;
};

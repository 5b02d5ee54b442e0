#pragma once
// A grid's view of a table: the rows of the cursor, chosen columns, and the current row as
// the grid's current index. The model refers to its table without owning it.
#include "app/db/datatable.h"

#include <QAbstractTableModel>
#include <QStringList>

class TDataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `fields`: the table's columns shown, in order; `titles`: their headers (the field
    // names when empty). Throws TDatabaseError for a field the table does not have.
    TDataTableModel(TDataTable& table, QStringList fields, QStringList titles = {},
                    QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TDataTable& table_;
    QStringList fields_;
    QStringList titles_;
};

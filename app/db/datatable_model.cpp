/*
 * Presents the rows of a TDataTable to a Qt view without keeping a copy: each cell asked for is
 * read from the table by row number and field name. The constructor checks the field names once,
 * and the table's RowsChanged signal makes the views read everything again.
 */
#include "app/db/datatable_model.h"

#include "app/db/texts.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

TDataTableModel::TDataTableModel(TDataTable& table, QStringList fields, QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), table_(table), fields_(std::move(fields)), titles_(std::move(titles)) {
    for (const auto& f : fields_)
        if (table_.Def().ColumnIndex(f) < 0)
            throw TDatabaseError(TDataTableTx::tr("La table %1 n'a pas de colonne %2")
                                     .arg(table_.TableName(), f)
                                     .toStdString());
    // Titles pair with fields by position, so a list of another length is dropped whole.
    if (titles_.size() != fields_.size()) titles_ = fields_;
    connect(&table_, &TDataTable::RowsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TDataTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : table_.RecordCount();
}

int TDataTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant TDataTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= table_.RecordCount() || index.column() >= fields_.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const QVariant v = table_.ValueAt(index.row(), fields_[index.column()]);
    // Only the display role gets text, 5 March 2024 showing as 05/03/2024; the edit role keeps the
    // typed value.
    if (role == Qt::DisplayRole) {
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
        if (v.typeId() == QMetaType::QTime) return v.toTime().toString("HH:mm:ss");
    }
    return v;
}

QVariant TDataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= titles_.size())
        return {};
    return titles_[section];
}

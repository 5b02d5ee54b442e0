/*
 * Links a grid's selection to a data table in both directions and opens the small modal dialogs of
 * these windows. Both directions compare row numbers before acting, which stops a move from
 * echoing back and forth. The confirmation and name dialogs use the global instance when it is
 * set, otherwise a local one that lasts for the call.
 */
#include "app/records/clinicalui.h"

#include "app/db/datatable.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>

// The view must already have its model: the selection model is fetched here, and a later setModel
// would replace it and lose the click connection.
void ClinicalBindGrid(QTableView* view, TDataTable& table) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPointer<QTableView> v(view);
    auto follow = [v, &table] {
        if (!v || !v->model()) return;
        const int row = table.RecNo();
        // RecNo can be negative or beyond the model's rows; the selection then stays where it is.
        if (row < 0 || row >= v->model()->rowCount()) return;
        const QModelIndex index = v->model()->index(row, 0);
        if (v->currentIndex().row() != row)
            v->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    };
    QObject::connect(&table, &TDataTable::CurrentRowChanged, view, follow);
    QObject::connect(&table, &TDataTable::RowsChanged, view, follow);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [&table](const QModelIndex& current) {
                         // A table being edited is not moved by a click, so its current record
                         // stays put.
                         if (current.isValid() && table.State() == TDataTable::dsBrowse &&
                             current.row() != table.RecNo())
                             table.MoveTo(current.row());
                     });
    follow();
}

void ClinicalMessage(const QString& text, QWidget* parent) {
    QMessageBox box(QMessageBox::Information, QStringLiteral(" "), text, QMessageBox::Ok, parent);
    box.exec();
}

int ClinicalConfirm(const QString& text) {
    if (F_Confirm) return F_Confirm->ShowModal(text);
    TF_Confirm dlg;
    return dlg.ShowModal(text);
}

bool ClinicalAskName(const QString& title, QString& name, const QString& preset, bool withSecond,
                     const QString& secondLabel, QString* second, const QString& secondPreset) {
    TfmInputBox local;
    TfmInputBox* box = fmInputBox ? fmInputBox : &local;
    const int r = box->ShowModal(title, secondLabel, name, withSecond, secondPreset, preset);
    // Cancelling empties `second` rather than leaving its former text.
    if (second) *second = r == mrOk ? box->ed2emeChamp->text() : QString();
    return r == mrOk;
}

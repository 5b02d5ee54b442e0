/*
 * Runs the medio-lateral export from button click to written workbook. The click collects the
 * slots' values and opens the choice dialog, whose OK button calls ExportLateral to write one
 * sheet per checked box. The sheets are read from the live screen, so its selected quantity
 * changes during the run and is put back afterwards, also on an exception. The second
 * WireLateralExport only adapts a list of children to the slots that the first one expects.
 */
#include "compare/lateralxlsdialog.h"

#include "compare/analateral.h"
#include "compare/compchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

TfmXLExpLat::TfmXLExpLat(TfmAnaLateral& screen, QWidget* parent) : TXlsChoiceDialog(parent) {
    setObjectName(QStringLiteral("fmXLExpLat"));
    QStringList quantities;
    // The captions follow the screen's combo box, so check box i stands for combo index i.
    // ExportLateral relies on this when it passes i on as the quantity.
    for (int i = 0; i < screen.cbGraph->count(); ++i)
        quantities << screen.cbGraph->itemText(i);
    cbGraph = AddFamily(tr("les graphes :"), quantities);
    cbIndice = AddFamily(tr("les indices :"), quantities);
    for (std::size_t i = 0; i < cbGraph.size(); ++i) {
        cbGraph[i]->setObjectName(QStringLiteral("cbGraph%1").arg(i));
        cbIndice[i]->setObjectName(QStringLiteral("cbIndice%1").arg(i));
    }
}

QString ExportLateral(TfmAnaLateral& screen, TfmXLExpLat& dialog, const TLatXlsSlots& filled) {
    const int chosen = TXlsChoiceDialog::Count(dialog.cbGraph) + TXlsChoiceDialog::Count(dialog.cbIndice);
    // With nothing checked, the result is an empty string and the screen is not touched.
    if (chosen == 0) return {};
    const int kept = screen.cbGraph->currentIndex();
    const auto restore = [&] {
        {
            // Signals are blocked while the index is put back, so the redraw comes from the one
            // direct call below, even if the index had not changed.
            const QSignalBlocker block(screen.cbGraph);
            screen.cbGraph->setCurrentIndex(kept);
        }
        screen.cbGraphChange();
    };
    QString written;
    try {
        written = RunWorkbookExport(
            &dialog, dialog.cbExist->isChecked(), chosen, QStringLiteral("MedioLateral.xlsx"),
            [&](TWorkbook& wb, bool appending) {
                // A new workbook is filled by position, so the counter moves on only after a sheet
                // is written: curves for quantity 0 and both kinds for quantity 2 take sheets 1, 2
                // and 3. When appending, the sheet is looked up by name instead.
                int sheet = 1;
                const auto take = [&](const QString& name) -> TWorksheet& {
                    return appending ? wb.RecupFeuille(name) : wb.Sheet(sheet);
                };
                for (int i = 0; i < 4 && i < int(dialog.cbGraph.size()); ++i) {
                    const QString item = screen.cbGraph->itemText(i);
                    if (dialog.cbGraph[std::size_t(i)]->isChecked()) {
                        LatGraphSheet(take(LatCurveSheetName(item)), screen, i, filled, appending);
                        ++sheet;
                    }
                    if (dialog.cbIndice[std::size_t(i)]->isChecked()) {
                        LatIndiceSheet(take(LatQuotientSheetName(item)), screen, i, filled, appending);
                        ++sheet;
                    }
                }
            });
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return written;
}

void WireLateralExport(TfmAnaLateral& screen, std::function<TLatXlsSlots()> filled) {
    screen.B_Export->setEnabled(true);
    QObject::connect(screen.B_Export, &QToolButton::clicked, &screen, [&screen, filled = std::move(filled)] {
        if (!XlsAvailable(&screen)) return;
        // The slots are read once, before the dialog opens, and the export uses this copy.
        const TLatXlsSlots taken = filled ? filled() : TLatXlsSlots{};
        TfmXLExpLat dialog(screen, &screen);
        // The handler may capture locals by reference because exec() returns only after the dialog
        // has closed.
        QObject::connect(dialog.B_OK, &QPushButton::clicked, &dialog, [&] {
            ExportLateral(screen, dialog, taken);
            dialog.accept();
        });
        dialog.exec();
    });
}

void WireLateralExport(TfmAnaLateral& screen, TF_Data& data,
                       std::function<std::vector<TfmCompChild*>()> children) {
    // Both screen and data are captured by reference. The connection ends with the screen, but
    // data must live as long as the button can be clicked.
    WireLateralExport(screen, [&screen, &data, children = std::move(children)] {
        TLatXlsSlots filled;
        const std::vector<TfmCompChild*> set = children ? children() : std::vector<TfmCompChild*>{};
        for (std::size_t s = 0; s < 2; ++s) {
            // IdMesDyn counts the children from 1, and 0 stands for an unused slot. An id of 3
            // reads set[2]; one outside the list leaves the slot empty, so it gets no columns.
            const int id = screen.Slots[s].Used() ? screen.Slots[s].IdMesDyn : 0;
            if (id < 1 || id > int(set.size())) continue;
            const TfmCompChild& c = *set[std::size_t(id - 1)];
            filled[s] = TLatXlsSlot{ReadXlsAcqValues(data, c.IdPat, c.IdExa, c.IdMes),
                                    c.NbImages > 0 ? c.NbImages : c.FrameCount()};
        }
        return filled;
    });
}

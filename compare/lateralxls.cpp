/*
 * Writes the sheets of the medio-lateral workbook, one curve sheet or one quotient sheet per call.
 * Both kinds first name the sheet and select the quantity on the screen, then write the
 * acquisition block and, below it, the values read back from the screen. The selection has to come
 * before the reading, and it is left on the new quantity for the caller to restore. Groups gives
 * both blocks the same columns, so the values stand under the measurement they belong to.
 */
#include "compare/lateralxls.h"

#include "compare/analateral.h"
#include "compare/compchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace {

// The acquisition block takes rows 1 to 12 and row 13 stays blank, so the values start at row 14.
constexpr int kRow0 = 14;

// The group columns of the filled filled, in slot order.
std::vector<std::pair<int, int>> Groups(const TLatXlsSlots& filled, int w, int offset) {
    std::vector<std::pair<int, int>> g; // slot index, first column
    // The column depends on the number of groups already placed, not on the slot, so an empty slot
    // leaves no gap. With w = 5 and offset 0, two filled slots start at columns 2 and 7, while
    // slot 1 alone starts at column 2.
    for (int s = 0; s < 2; ++s)
        if (filled[std::size_t(s)]) g.emplace_back(s, offset + 2 + w * int(g.size()));
    return g;
}

} // namespace

QString LatCurveSheetName(const QString& quantity) {
    return quantity + QStringLiteral(" Médio-Latéral");
}

QString LatQuotientSheetName(const QString& quantity) {
    return QStringLiteral("Quotients ") + quantity;
}

void LatAcqSheet(TWorksheet& ws, const TLatXlsSlots& filled, const TXlsCaptions& c, int w, int offset) {
    ws.SetColumnWidth(1, 25);
    const QString captions[12] = {c.nom,
                                  c.prenom,
                                  QStringLiteral("Age"),
                                  c.taille,
                                  c.pointure,
                                  c.poids,
                                  QStringLiteral("Type"),
                                  c.date,
                                  c.heure,
                                  c.duree,
                                  c.frequence,
                                  c.note};
    // The captions go to column 1 whatever the offset, so appending writes them again in the same
    // cells.
    for (int r = 0; r < 12; ++r)
        ws.SetCell(r + 1, 1, captions[r]);
    for (const auto& [s, col] : Groups(filled, w, offset)) {
        const TXlsAcqValues& v = filled[std::size_t(s)]->values;
        // Without a patient, rows 1 to 6 of the group are left unwritten, but the measurement's
        // own rows 7 to 12 are still filled.
        if (v.patientFound) {
            ws.SetCell(1, col, v.nom);
            ws.SetCell(2, col, v.prenom);
            ws.SetCell(3, col, double(v.age));
            ws.SetCell(4, col, v.taille);
            ws.SetCell(5, col, NumberOrText(v.pointure));
            ws.SetCell(6, col, v.poids);
        }
        ws.SetCell(7, col, XlsTypeText(v.type));
        ws.SetCell(8, col, v.date);
        ws.SetCell(9, col, v.heure);
        ws.SetCell(10, col, v.dureeMs);
        ws.SetCell(11, col, double(v.frequence));
        ws.SetCell(12, col, v.note);
    }
}

void LatGraphSheet(TWorksheet& ws, TfmAnaLateral& screen, int q, const TLatXlsSlots& filled, bool appending) {
    ws.SetName(LatCurveSheetName(screen.cbGraph->itemText(q)));
    screen.cbGraph->setCurrentIndex(q);
    // Selecting the index that is already current emits no signal, so the direct call makes sure
    // that View is refreshed for q before it is read.
    screen.cbGraphChange();
    const int offset = appending ? ws.FirstEmptyRun(kRow0, 3) : 0;
    // The width of 5 is four value columns, X and Y for each foot, and one column between groups.
    LatAcqSheet(ws, filled, TXlsCaptions::Current(), 5, offset);
    const auto groups = Groups(filled, 5, offset);
    for (const auto& [slot, g] : groups) {
        ws.SetCell(kRow0, g, screen.View.Left.title);
        ws.SetCell(kRow0, g + 2, screen.View.Right.title);
        ws.WriteBlock(kRow0 + 1, g,
                      {{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("Y")}});
        // The screen's series: one per used slot, in slot order.
        const std::size_t k = slot == 1 && screen.Slots[0].Used() ? 1 : 0;
        // A slot with no series on the screen gives an empty list, so its group gets titles and
        // headings but no points.
        const auto points = [&](const TCurveData& d) {
            return k < d.series.size() ? d.series[k].points : std::vector<QPointF>{};
        };
        const std::vector<QPointF> left = points(screen.View.Left), right = points(screen.View.Right);
        TCellGrid block;
        for (std::size_t p = 0; p < left.size(); ++p) {
            TCellRow row{left[p].x(), left[p].y()};
            // The left curve sets the number of rows; where the right one is shorter, the row has
            // only its two left cells.
            if (p < right.size()) {
                row.emplace_back(right[p].x());
                row.emplace_back(right[p].y());
            }
            block.push_back(std::move(row));
        }
        ws.WriteBlock(kRow0 + 2, g, block);
    }
}

void LatIndiceSheet(TWorksheet& ws, TfmAnaLateral& screen, int q, const TLatXlsSlots& filled,
                    bool appending) {
    ws.SetName(LatQuotientSheetName(screen.cbGraph->itemText(q)));
    {
        // The quotients follow the quantity; the curves are not redrawn.
        const QSignalBlocker block(screen.cbGraph);
        screen.cbGraph->setCurrentIndex(q);
    }
    const int offset = appending ? ws.FirstEmptyRun(kRow0, 3) - 1 : 0;
    // Here a group is 4 wide: the image, the left and right quotients, and one column between
    // groups.
    LatAcqSheet(ws, filled, TXlsCaptions::Current(), 4, offset);
    const QString total = QStringLiteral("Indice L/M");
    for (const auto& [s, g] : Groups(filled, 4, offset)) {
        const int n = filled[std::size_t(s)]->nbImages;
        TCellGrid block;
        block.push_back(
            {QStringLiteral("Images"), QStringLiteral("PG - ") + total, QStringLiteral("PD - ") + total});
        // The pass after the last image is the global one: for n = 3 the rows are 1, 2, 3 and
        // "Image globale". With n = 0 only the global row is written.
        for (int m = 1; m <= n + 1; ++m) {
            // AfficheQuotient is given the slot counted from 1, whereas s counts from 0.
            const auto [l, r] = screen.AfficheQuotient(s + 1, 1, m);
            block.push_back({m <= n ? TCellValue(double(m)) : TCellValue(QStringLiteral("Image globale")),
                             RoundedAs(l, 3), RoundedAs(r, 3)});
        }
        ws.WriteBlock(kRow0, g, block);
    }
}

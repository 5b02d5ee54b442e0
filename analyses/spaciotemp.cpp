/*
 * Shows the spatio-temporal results of up to four track acquisitions side by side in a fixed-size
 * dialog. The constructor builds four panels and fills them with the bare labels; ShowModal then
 * picks the sources, has updateGrid compute each text grid into Grids, and showGrid copies it to
 * the table. Grid numbers passed between the methods count from 1, the arrays from 0.
 */
#include "analyses/spaciotemp.h"

#include "model/acquisition.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <typeinfo>

namespace {
// The scroll bars are off, so the table size is derived from these values to fit all rows;
// ShowModal uses them again for the dialog size.
constexpr int kRows = 11, kRowHeight = 20, kGridWidth = 372;
} // namespace

TfmSpacioTemp::TfmSpacioTemp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSpacioTemp"));
    setWindowTitle(tr("Calculs Spatio-Temporels"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    for (int k = 0; k < 4; ++k) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(k + 1));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(panel);
        label->setObjectName(QStringLiteral("Label%1").arg(k + 1));
        auto* grid = new QTableWidget(kRows, 3, panel);
        grid->setObjectName(QStringLiteral("sg%1").arg(k + 1));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setFixedSize(kGridWidth, kRows * kRowHeight + 4);
        grid->setColumnWidth(0, 200);
        grid->setColumnWidth(1, (kGridWidth - 200 - 5) / 2);
        grid->setColumnWidth(2, (kGridWidth - 200 - 5) / 2);
        grid->setEnabled(false);
        // showGrid writes to these items without checking them, so every cell needs one before
        // SetLabels runs.
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < 3; ++c)
                grid->setItem(r, c, new QTableWidgetItem);
        pl->addWidget(label);
        pl->addWidget(grid);
        // 1 top left, 2 top right, 3 bottom left, 4 bottom right.
        layout->addWidget(panel, k / 2, k % 2);
        sg[std::size_t(k)] = grid;
        Label[std::size_t(k)] = label;
        Panel[std::size_t(k)] = panel;
    }
    SetLabels();
}

void TfmSpacioTemp::SetLabels() {
    for (int k = 0; k < 4; ++k) {
        Grids[std::size_t(k)] = SpacioTempLabels();
        showGrid(k + 1);
    }
}

void TfmSpacioTemp::showGrid(int numGrid) {
    QTableWidget* g = sg[std::size_t(numGrid - 1)];
    const TSpacioTempGrid& v = Grids[std::size_t(numGrid - 1)];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 3; ++c)
            g->item(r, c)->setText(v[std::size_t(r)][std::size_t(c)]);
}

void TfmSpacioTemp::updateGrid(int numGrid, const TSpacioSource& source) {
    // typeid matches the exact class only, so a class derived from TAcqTrack is refused as well.
    // The null test must come first because typeid dereferences the pointer. A refused source
    // leaves the grid as it was.
    if (numGrid < 1 || numGrid > 4 || !source.Acq || typeid(*source.Acq) != typeid(TAcqTrack)) return;
    const auto& track = static_cast<const TAcqTrack&>(*source.Acq);
    Grids[std::size_t(numGrid - 1)] = SpacioTempGrid(track.Res.get());
    showGrid(numGrid);
}

int TfmSpacioTemp::ShowModal(int ModeAffichage, const std::vector<TSpacioSource>& sources, int active) {
    Filled = 0;
    const QSize panel(kGridWidth, kRows * kRowHeight + 4 + 24);
    if (ModeAffichage == 1) {
        if (active >= 0 && active < int(sources.size())) {
            updateGrid(1, sources[std::size_t(active)]);
            Filled = 1;
        }
        Label[0]->clear();
        for (int k = 1; k < 4; ++k)
            Panel[std::size_t(k)]->hide();
        setFixedSize(panel.width() + 32, panel.height() + 32);
    } else {
        // Only the first four sources are looked at, even when some of them are skipped.
        const int n = std::min<int>(int(sources.size()), 4);
        for (int i = 0; i < n; ++i) {
            const TSpacioSource& s = sources[std::size_t(i)];
            if (!s.Acq || typeid(*s.Acq) != typeid(TAcqTrack)) continue;
            // Counts accepted sources, so the grids fill without gaps while the caption keeps the
            // source's own position: track, other, track fills grids 1 and 2, and the second
            // caption starts with "3".
            ++Filled;
            updateGrid(Filled, s);
            Label[std::size_t(Filled - 1)]->setText(QString::number(i + 1) + QStringLiteral(" : ") +
                                                    s.NomPat + QStringLiteral(" - ") + s.DateMes +
                                                    QStringLiteral(" - ") + s.HeureMes);
        }
        // From three filled grids on, all four panels show, which keeps the two-by-two layout
        // complete.
        for (int k = 0; k < 4; ++k)
            Panel[std::size_t(k)]->setVisible(k == 0 || k < Filled || Filled >= 3);
        // 32 is the two outer margins, 48 adds the gap between two panels: one column is 404 wide,
        // two are 792.
        const int w = Filled < 2 ? panel.width() + 32 : 2 * panel.width() + 48;
        const int h = Filled < 3 ? panel.height() + 32 : 2 * panel.height() + 48;
        setFixedSize(w, h);
    }
    // A mode of 0 or below fills the grids and sizes the dialog without opening it.
    if (ModeAffichage <= 0) return 0;
    return exec();
}

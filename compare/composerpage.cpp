/*
 * Lets the user assemble a one-page report by double-clicking printable items, which fill six
 * mock-up cells from the selected thumbnail's measurement. The cells and the thumbnails live in
 * Composer; the widgets are a view of it, and handlers that change a cell's place, size or picture
 * end in RefreshCells. Thumbnails enter through InitRapport or B_AddClick, and SelectVignette then
 * decides through MajPrintSel which items the measurement's kind allows. ItemDoubleClicked finds a
 * free place, fills the cell and renders its picture. Print and AttachToExam hand the same
 * Composer to the report code, so the mock-up and the printed page share their data.
 */
#include "compare/composerpage.h"

#include "app/db/database.h"
#include "app/records/docs.h"
#include "app/records/loadmesure.h"
#include "compare/compchild.h"
#include "compare/printcomp.h"
#include "model/overlays.h"
#include "reports/printcore.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmRapport* fmRapport = nullptr;

namespace {

// Two numbers travel with a list item: its TPrintType value, and the number that forms the name of
// its placeholder picture, as in "rapport15.png".
constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kPepiteRole = Qt::UserRole + 2;

// The new item belongs to its parent. Setting a check state is what makes Qt show a check box, so
// items added with check false have none.
QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int type, int pepite, bool check) {
    auto* i = new QTreeWidgetItem(parent, {text});
    i->setData(0, kTypeRole, type);
    i->setData(0, kPepiteRole, pepite);
    if (check) i->setCheckState(0, Qt::Unchecked);
    return i;
}

// Walks headings as well as leaves, so a group's own type such as tpGraphDyn finds the heading. An
// item without a stored type reads as 0, which is why tpNone is no useful argument. Gives null
// when no item carries the type.
QTreeWidgetItem* FindType(QTreeWidget* tree, int type) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, kTypeRole).toInt() == type) return *it;
    return nullptr;
}

} // namespace

// Builds three columns: thumbnails, item lists, then the buttons over the mock-up page. The
// signals are connected once the widgets they use exist, and the final RefreshCells places the six
// cell labels, which have no geometry before it.
TfmRapport::TfmRapport(TF_Data& data, QWidget* parent) : QWidget(parent), data_(data) {
    setObjectName(QStringLiteral("fmRapport"));
    auto* outer = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    B_Add = new QToolButton(this);
    B_Add->setObjectName(QStringLiteral("B_Add"));
    B_Add->setText(tr("Ajouter"));
    B_Add->setEnabled(fmLoad != nullptr); // the measurement browser, made before the page
    lstVignettes = new QListWidget(this);
    lstVignettes->setObjectName(QStringLiteral("lstVignettes"));
    lstVignettes->setAccessibleName(tr("Vignettes du rapport"));
    lstVignettes->setViewMode(QListView::IconMode);
    lstVignettes->setIconSize(QSize(140, 140));
    lstVignettes->setFlow(QListView::TopToBottom);
    lstVignettes->setFixedWidth(190);
    lstVignettes->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(B_Add);
    left->addWidget(lstVignettes, 1);
    outer->addLayout(left);

    auto* lists = new QVBoxLayout;
    TVEmpreintes = new QTreeWidget(this);
    TVEmpreintes->setObjectName(QStringLiteral("TVEmpreintes"));
    TVEmpreintes->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(TVEmpreintes, {tr("Images Empreintes")});
    TVEmpreintes->setAccessibleName(root->text(0));
    // The order must follow TPrintType from tpCarto to tpRisk, because the loop below derives the
    // type from the position: "Isopression" at index 1 becomes 2, tpIso.
    const char* prints[] = {QT_TRANSLATE_NOOP("TfmRapport", "Normal"),
                            QT_TRANSLATE_NOOP("TfmRapport", "Isopression"),
                            QT_TRANSLATE_NOOP("TfmRapport", "Centres de pression"),
                            QT_TRANSLATE_NOOP("TfmRapport", "Pourcentages"),
                            QT_TRANSLATE_NOOP("TfmRapport", "Durée de contact"),
                            QT_TRANSLATE_NOOP("TfmRapport", "Durée x Pression"),
                            QT_TRANSLATE_NOOP("TfmRapport", "Risque potentiel")};
    for (int k = 0; k < 7; ++k)
        AddItem(root, tr(prints[k]), k + 1, k + 1, true);
    TVGlob = new QTreeWidget(this);
    TVGlob->setObjectName(QStringLiteral("TVGlob"));
    TVGlob->setAccessibleName(tr("Éléments du rapport"));
    TVGlob->setHeaderHidden(true);
    // Item types are not written out: they count up from the heading's type, so the texts must
    // stay in the order of TPrintType. "Notes" is 9 and its items get 10 to 14; "Graphes
    // dynamiques" is 19 and its items get 20 to 27. Inserting a text in the middle would shift the
    // types after it.
    const struct {
        const char* group;
        int type;
        std::vector<const char*> items;
        int pepite;
    } groups[] = {
        {QT_TRANSLATE_NOOP("TfmRapport", "Notes"),
         tpNotes,
         {QT_TRANSLATE_NOOP("TfmRapport", "Patient"), QT_TRANSLATE_NOOP("TfmRapport", "Examen"),
          QT_TRANSLATE_NOOP("TfmRapport", "Mesure"), QT_TRANSLATE_NOOP("TfmRapport", "Personnelle courte"),
          QT_TRANSLATE_NOOP("TfmRapport", "Personnelle longue")},
         9},
        {QT_TRANSLATE_NOOP("TfmRapport", "Résultats"),
         tpResult,
         {QT_TRANSLATE_NOOP("TfmRapport", "Podo"), QT_TRANSLATE_NOOP("TfmRapport", "Posturo"),
          QT_TRANSLATE_NOOP("TfmRapport", "Temporels")},
         15},
        {QT_TRANSLATE_NOOP("TfmRapport", "Graphes dynamiques"),
         tpGraphDyn,
         {QT_TRANSLATE_NOOP("TfmRapport", "Forces"), QT_TRANSLATE_NOOP("TfmRapport", "Surfaces"),
          QT_TRANSLATE_NOOP("TfmRapport", "P. moyennes"), QT_TRANSLATE_NOOP("TfmRapport", "P. maximales"),
          QT_TRANSLATE_NOOP("TfmRapport", "Vitesses"), QT_TRANSLATE_NOOP("TfmRapport", "Rotations"),
          QT_TRANSLATE_NOOP("TfmRapport", "Synthèse 1"), QT_TRANSLATE_NOOP("TfmRapport", "Synthèse 2")},
         19},
        {QT_TRANSLATE_NOOP("TfmRapport", "Graphes posturo"),
         tpGraphPost,
         {QT_TRANSLATE_NOOP("TfmRapport", "Déviations"), QT_TRANSLATE_NOOP("TfmRapport", "Instabilité Post")},
         19},
    };
    for (const auto& g : groups) {
        auto* gi = new QTreeWidgetItem(TVGlob, {tr(g.group)});
        gi->setData(0, kTypeRole, g.type);
        int t = g.type;
        // The increment comes before the use, so the first item gets the heading's type plus one.
        for (const char* i : g.items)
            AddItem(gi, tr(i), ++t, g.pepite, false);
    }
    TVEmpreintes->expandAll();
    TVGlob->expandAll();
    auto* caption = new QLabel(tr("Cocher pour afficher sur 4 cases"), this);
    lists->addWidget(TVGlob, 3);
    lists->addWidget(TVEmpreintes, 2);
    lists->addWidget(caption);
    outer->addLayout(lists);

    auto* right = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        buttons->addWidget(b);
        return b;
    };
    B_RAZ = button("B_RAZ", QStringLiteral("RAZ"));
    B_Photo = button("B_Photo", tr("Insérer une image"));
    B_Print = button("B_Print", tr("Imprimer"));
    B_Photo->setEnabled(false);
    auto* printMenu = new QMenu(B_Print);
    QAction* attach = printMenu->addAction(tr("Attacher à l'examen"));
    attach->setObjectName(QStringLiteral("mnuAttach"));
    B_Print->setMenu(printMenu);
    // With this mode a click on the button itself prints, and its arrow opens the menu with the
    // attachment.
    B_Print->setPopupMode(QToolButton::MenuButtonPopup);
    buttons->addStretch();
    right->addLayout(buttons);
    P_Feuille = new QWidget(this);
    P_Feuille->setObjectName(QStringLiteral("P_Feuille"));
    // 380 is the top of the third row as RefreshCells places it: 68 + 2 x (150 + 6). The page is
    // thus 396 x 532, two pixels more than the cells need each way.
    P_Feuille->setFixedSize(2 * CADRE_WIDTH + CADRE_ESPACE + 2, 380 + CADRE_HEIGHT + 2);
    P_Feuille->setAutoFillBackground(true);
    QPalette pal = P_Feuille->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    P_Feuille->setPalette(pal);
    auto* cab = new QLabel(tr("Cabinet médical"), P_Feuille);
    // 394 is the width of two cells and their gap, 2 x 194 + 6. The box ends at 60, eight pixels
    // above the first row.
    cab->setGeometry(0, 0, 394, 60);
    cab->setAlignment(Qt::AlignCenter);
    cab->setFrameShape(QFrame::Box);
    for (int i = 0; i < NB_CADRES; ++i) {
        auto* c = new QLabel(P_Feuille);
        c->setObjectName(QStringLiteral("cadre%1").arg(i));
        c->setFrameShape(QFrame::Box);
        c->setAlignment(Qt::AlignCenter);
        c->setWordWrap(true);
        c->setContextMenuPolicy(Qt::CustomContextMenu);
        // The event filter recognises a cell, and learns its index, by this property alone.
        c->setProperty("cadre", i);
        c->setAcceptDrops(true);
        c->installEventFilter(this);
        // The menu is built when asked for, since the cell's content decides its entries. An empty
        // cell gets no menu, and the note entry appears just for the two personal note types.
        connect(c, &QWidget::customContextMenuRequested, this, [this, i, c](const QPoint& at) {
            if (!Composer.lstCadre[std::size_t(i)].Filled) return;
            QMenu m;
            m.addAction(tr("Supprimer"), this, [this, i] { DeleteCadre(i); });
            const int t = Composer.lstCadre[std::size_t(i)].PrintType;
            if (t == tpPerso1 || t == tpPerso2)
                m.addAction(tr("Editer la note perso"), this, [this, i] { EditNote(i); });
            m.exec(c->mapToGlobal(at));
        });
        cadres[std::size_t(i)] = c;
    }
    right->addWidget(P_Feuille);
    right->addStretch();
    outer->addLayout(right, 1);

    // On cancel the caller's text is left as it was. Like AskPicture below, this is a replaceable
    // hook, so its users test that it is set before calling it.
    AskText = [this](QString& text) {
        bool ok = false;
        const QString t = QInputDialog::getMultiLineText(this, tr("Saisissez votre texte"), {}, text, &ok);
        if (ok) text = t;
        return ok;
    };
    AskPicture = [this] {
        return QFileDialog::getOpenFileName(
            this, tr("Ouvrir une image"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStringLiteral("Tout (*.bmp *.jpg *.jpeg *.png);;BMP Format (*.bmp);;JPEG Format (*.jpg *.jpeg);;"
                           "PNG Format (*.png)"));
    };

    // A row of -1 means that the list has no current item and is ignored. The comparison with
    // mesureActive ends the round trip when SelectVignette itself moved the row.
    connect(lstVignettes, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0 && r != Composer.mesureActive) SelectVignette(r);
    });
    connect(lstVignettes, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QListWidgetItem* it = lstVignettes->itemAt(at);
        if (!it) return;
        // The row is taken before the menu opens, and the action works on that copy.
        const int row = lstVignettes->row(it);
        QMenu m;
        m.addAction(tr("Supprimer"), this, [this, row] { DeleteVignette(row); });
        m.exec(lstVignettes->viewport()->mapToGlobal(at));
    });
    connect(TVEmpreintes, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* i) { ItemDoubleClicked(i); });
    connect(TVGlob, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* i) { ItemDoubleClicked(i); });
    connect(B_Add, &QToolButton::clicked, this, [this] { B_AddClick(); });
    connect(B_RAZ, &QToolButton::clicked, this, [this] { RAZ(); });
    connect(B_Photo, &QToolButton::clicked, this, [this] { InsertImage(); });
    connect(B_Print, &QToolButton::clicked, this, [this] { Print(); });
    connect(attach, &QAction::triggered, this, [this] { AttachToExam(); });
    RefreshCells();
}

// The global pointer is cleared only when it refers to this page, so destroying another instance
// leaves it alone.
TfmRapport::~TfmRapport() {
    if (fmRapport == this) fmRapport = nullptr;
}

QTreeWidgetItem* TfmRapport::FootprintItem(int printType) const {
    return FindType(TVEmpreintes, printType);
}
QTreeWidgetItem* TfmRapport::GlobalItem(int printType) const {
    return FindType(TVGlob, printType);
}

// The list widget is rebuilt from Composer after the call, even when it threw, so its rows match
// the indexes of lstMes, on which selection and deletion rely.
void TfmRapport::InitRapport(const std::vector<TfmCompChild*>& children) {
    try {
        ::InitRapport(Composer, children, data_);
    } catch (const std::exception&) {
        // A measurement that cannot be read again gives no thumbnail; the others stay.
    }
    lstVignettes->clear();
    for (const auto& v : Composer.lstMes)
        lstVignettes->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(v->Picture)), v->Titre));
    B_Photo->setEnabled(!Composer.lstMes.empty());
    if (Composer.mesureActive >= 0) SelectVignette(Composer.mesureActive);
    RefreshCells();
}

void TfmRapport::B_AddClick() {
    QImage picture;
    // The measurement browser in its comparison mode; after OK the database cursor stands on
    // the chosen rows, and the browser's preview is the thumbnail's picture.
    if (!fmLoad) return;
    // The flag is up only while the dialog runs and is lowered before the result is examined, so a
    // cancelled choice does not leave the browser in comparison mode.
    fmLoad->OnCompare = true;
    const bool chosen = fmLoad->exec() == QDialog::Accepted;
    fmLoad->OnCompare = false;
    if (!chosen) return;
    picture = fmLoad->Picture();
    std::unique_ptr<TVignette> v;
    try {
        v = VignetteFromCursor(data_, picture);
    } catch (const std::exception&) {
        return; // a measurement that cannot be read gives no thumbnail
    }
    // Null means that the cursor stands on no measurement row; the page then stays unchanged.
    if (!v) return;
    CreateVignette(std::move(v));
    B_Photo->setEnabled(true);
}

// The list entry is made first because the move leaves v empty. AddVignette selects the new
// thumbnail in Composer, and SelectVignette brings the list and the allowed items into line with
// it.
void TfmRapport::CreateVignette(std::unique_ptr<TVignette> v) {
    lstVignettes->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(v->Picture)), v->Titre));
    Composer.AddVignette(std::move(v));
    SelectVignette(Composer.mesureActive);
}

void TfmRapport::MajPrintSel(TTypeAcq kind) {
    // A missing item is tolerated. Expanding matters for headings: a group that does not apply is
    // folded as well as disabled. Qt also keeps the children of a disabled heading disabled, so
    // headings are set before their items.
    const auto enable = [](QTreeWidgetItem* i, bool on) {
        if (!i) return;
        i->setDisabled(!on);
        i->setExpanded(on);
    };
    for (int t = tpCarto; t <= tpPurcent; ++t)
        enable(FootprintItem(t), true);
    // The two time-based views are refused for a static measurement, and the risk view is kept for
    // a dynamic one. A posture measurement, for example, gets footprint types 1 to 6 but not 7.
    enable(FootprintItem(tpTime), kind != taStatic);
    enable(FootprintItem(tpImpulse), kind != taStatic);
    enable(FootprintItem(tpRisk), kind == taDynamic);
    for (int t = tpNotePat; t <= tpPerso2; ++t)
        enable(GlobalItem(t), true);
    enable(GlobalItem(tpResult), kind == taStatic || kind == taDynamic || kind == taPosturo);
    enable(GlobalItem(tpResPodo), true);
    enable(GlobalItem(tpResTemp), false);
    enable(GlobalItem(tpGraphDyn), kind == taDynamic);
    for (int t = tpVitesse; t <= tpSuper2; ++t)
        enable(GlobalItem(t), kind == taDynamic);
    enable(GlobalItem(tpGraphPost), kind == taPosturo);
    for (int t = tpForce; t <= tpSuper2; ++t)
        enable(GlobalItem(t), kind == taDynamic);
    for (int t : {tpDev, tpInsta})
        enable(GlobalItem(t), kind == taPosturo);
    // The posture results are read from a posture measurement only.
    enable(GlobalItem(tpResPost), kind == taPosturo);
}

void TfmRapport::SelectVignette(int i) {
    if (i < 0 || i >= int(Composer.lstMes.size())) return;
    // Set before the row is moved: setCurrentRow signals at once, and the handler stops because
    // the row already equals mesureActive. An index out of range changes nothing.
    Composer.mesureActive = i;
    if (lstVignettes->currentRow() != i) lstVignettes->setCurrentRow(i);
    MajPrintSel(Composer.lstMes[std::size_t(i)]->TypeAcq);
}

void TfmRapport::DeleteVignette(int i) {
    if (i < 0 || i >= int(Composer.lstMes.size())) return;
    Composer.DeleteVignette(i);
    {
        // takeItem can move the current row and signal it, which would overwrite the selection
        // Composer has just settled. With signals blocked, SelectVignette below applies Composer's
        // choice. takeItem also hands the item over, hence the delete.
        const QSignalBlocker block(lstVignettes);
        delete lstVignettes->takeItem(i);
    }
    if (Composer.mesureActive >= 0) SelectVignette(Composer.mesureActive);
    B_Photo->setEnabled(!Composer.lstMes.empty());
}

void TfmRapport::ItemDoubleClicked(QTreeWidgetItem* item) {
    const TVignette* v = Composer.Active();
    // Refuses headings, which have no parent, items disabled for the measurement's kind, and a
    // double-click while no thumbnail is selected.
    if (!item || !v || item->isDisabled() || !item->parent()) return;
    const int type = item->data(0, kTypeRole).toInt();
    const QImage pepite = LoadPepite(QStringLiteral("rapport%1.png").arg(item->data(0, kPepiteRole).toInt()));
    if (item->treeWidget() == TVEmpreintes) {
        const int size = item->checkState(0) == Qt::Checked ? 4 : 1;
        const int at = Composer.FindFirstLibre(size);
        // FindFirstLibre answers NB_CADRES when no place is wide enough; the double-click then has
        // no effect. A checked footprint may thus fail where the same item unchecked still fits.
        if (at >= NB_CADRES) return;
        Composer.AddPrintList(at, type, size, pepite);
        Composer.lstCadre[std::size_t(at)].Label = v->Titre;
        // The mock-up shows the view itself.
        PreparePrint(Composer.lstCadre[std::size_t(at)]);
    } else {
        // The long personal note takes two cells; the other items of this list take one.
        const int size = type == tpPerso2 ? 2 : 1;
        const int at = Composer.FindFirstLibre(size);
        if (at >= NB_CADRES) return;
        QString note;
        if (type == tpPerso1 || type == tpPerso2)
            if (AskText && !AskText(note)) note.clear();
        Composer.AddPrintList(at, type, size, pepite);
        TPrintBox& c = Composer.lstCadre[std::size_t(at)];
        // The stored note is looked up by the cell's own keys, so AddPrintList has to fill the
        // cell first. For types without a stored note the result is empty.
        c.Note = type == tpPerso1 || type == tpPerso2 ? note : CellStoredNote(data_, c);
        c.Label = v->Titre + QLatin1Char('\r') + item->parent()->text(0) + QLatin1Char(' ') + item->text(0);
        // The mock-up shows a graph item's own graphs.
        if ((type >= tpForce && type <= tpSuper2) || type == tpDev || type == tpInsta) PreparePrint(c);
    }
    RefreshCells();
}

// The redraw also brings back the labels of cells that a wider item had covered.
void TfmRapport::DeleteCadre(int i) {
    Composer.DeleteCadre(i);
    RefreshCells();
}

// A refused exchange leaves the cells as they were and needs no redraw; the result tells the drop
// handler whether to accept.
bool TfmRapport::DropCadre(int from, int to) {
    if (!Composer.SwapCadres(from, to)) return false;
    RefreshCells();
    return true;
}

bool TfmRapport::eventFilter(QObject* watched, QEvent* event) {
    const QVariant prop = watched->property("cadre");
    if (!prop.isValid()) return QWidget::eventFilter(watched, event);
    const int i = prop.toInt();
    static const QString kMime = QStringLiteral("application/x-vantri-cadre");
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const TPrintBox& c = Composer.lstCadre[std::size_t(i)];
        // Dragging starts with the left button on a filled one-cell item. Other presses go on to
        // the normal handling.
        if (e->button() != Qt::LeftButton || !c.Filled || c.Size != 1 || c.PrintType == tpNone) break;
        auto* drag = new QDrag(watched);
        auto* mime = new QMimeData;
        mime->setData(kMime, QByteArray::number(i));
        drag->setMimeData(mime);
        // Blocks until the drag ends. The drop reaches this same filter for the target cell
        // meanwhile, so the exchange and the redraw may already be done when it returns.
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        // An empty cell has size 1 too, so an item can be dropped there: the exchange then leaves
        // its old cell empty.
        if (e->mimeData()->hasFormat(kMime) && Composer.lstCadre[std::size_t(i)].Size == 1)
            e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (e->mimeData()->hasFormat(kMime) && DropCadre(e->mimeData()->data(kMime).toInt(), i))
            e->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmRapport::EditNote(int i) {
    if (i < 0 || i >= NB_CADRES || !AskText) return;
    // The dialog works on a copy, so cancelling keeps the old note. No redraw follows because the
    // mock-up shows the caption and picture, not the note text.
    QString text = Composer.lstCadre[std::size_t(i)].Note;
    if (AskText(text)) Composer.lstCadre[std::size_t(i)].Note = text;
}

void TfmRapport::RAZ() {
    Composer.RAZ();
    RefreshCells();
}

void TfmRapport::InsertImage() {
    // A thumbnail is required even for a picture from disk, because AddPrintList does nothing
    // without a selected one.
    if (Composer.lstMes.empty() || !AskPicture) return;
    const QString path = AskPicture();
    if (path.isEmpty()) return;
    const int at = Composer.FindFirstLibre(1);
    if (at >= NB_CADRES) return;
    Composer.AddPrintList(at, tpPhoto, 1, QImage(path));
    // Set after AddPrintList, so that the inserted picture carries a blank title and caption
    // instead of those of the measurement.
    Composer.lstCadre[std::size_t(at)].Titre = QStringLiteral(" ");
    Composer.lstCadre[std::size_t(at)].Label = QStringLiteral(" ");
    RefreshCells();
}

void TfmRapport::Print() {
    // The button stays disabled while the report is composed and printed. A standard exception
    // ends in the empty handler, so the cursor and the button are restored after a failure too.
    B_Print->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DoPrint(MiseEnPlaceCadres(Composer, CompReportData(), CurrentCompReportOptions()));
    } catch (const std::exception&) {
    }
    QApplication::restoreOverrideCursor();
    B_Print->setEnabled(true);
}

QString TfmRapport::AttachToExam() {
    // The name stays empty when there is no document window, which then gives the same failure
    // message as a failed write.
    QString name;
    if (fmLoadDocs)
        name = AttachComposedReport(Composer, CompReportData(), CurrentCompReportOptions(), *fmLoadDocs,
                                    QDateTime::currentDateTime());
    if (ShowMessage) ShowMessage(name.isEmpty() ? tr("Echec... ") : tr("Opération réussie..."));
    return name;
}

// Rebuilds the six labels from Composer alone, so it can be called after any change. Cells run
// left to right, then down: cell 3 is column 1, row 1, at x = 200 and y = 68 + 156 = 224. An item
// of two cells is 394 wide, and one of four is also 306 high.
void TfmRapport::RefreshCells() {
    for (int i = 0; i < NB_CADRES; ++i) {
        QLabel* l = cadres[std::size_t(i)];
        const TPrintBox& c = Composer.lstCadre[std::size_t(i)];
        const int col = i % 2, row = i / 2;
        l->setGeometry(col * (CADRE_WIDTH + CADRE_ESPACE), 68 + row * (CADRE_HEIGHT + CADRE_ESPACE + 0),
                       c.Size >= 2 ? 2 * CADRE_WIDTH + CADRE_ESPACE : CADRE_WIDTH,
                       c.Size == 4 ? 2 * CADRE_HEIGHT + CADRE_ESPACE : CADRE_HEIGHT);
        // A cell that is filled but has no print type lies under a wider item; its label is hidden
        // so that it does not cover that item.
        const bool covered = c.Filled && c.PrintType == tpNone;
        l->setVisible(!covered);
        if (c.Filled && !covered && !c.Picture.isNull()) {
            // The title on top, the picture centred and proportional under it.
            QPixmap pm(l->size());
            pm.fill(Qt::white);
            QPainter p(&pm);
            p.setPen(Qt::black);
            // As many lines as the wrapped title takes, at most half the cell.
            const QRect room(2, 2, pm.width() - 4, pm.height() / 2);
            const QRect wrapped =
                p.fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, c.Label);
            // The lower bound of 28 must not exceed the upper one, as std::clamp requires; the
            // smallest cell is 150 high, which gives 75.
            const QRect text(2, 2, pm.width() - 4, std::clamp(wrapped.height(), 28, room.height()));
            p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, c.Label);
            // For a one-cell item with a title 28 high, text.bottom() is 29, so the picture area
            // starts at 31 and is 190 x 115. A graph of 500 x 352 is then drawn at 163 x 115,
            // centred.
            const QRect area(2, text.bottom() + 2, pm.width() - 4, pm.height() - text.bottom() - 6);
            const QSize ps = c.Picture.size().scaled(area.size(), Qt::KeepAspectRatio);
            p.drawImage(QRect(area.center().x() - ps.width() / 2, area.center().y() - ps.height() / 2,
                              ps.width(), ps.height()),
                        c.Picture);
            p.end();
            l->setPixmap(pm);
        } else if (c.Filled && !covered) {
            // Without a picture the caption alone fills the cell.
            l->setText(c.Label);
        } else {
            l->clear();
        }
        l->raise();
    }
}

/*
 * Lets the user pick a patient, an examination or a measurement and loads the chosen measurement
 * into the analysis screens. Three grids stand over the tables of data_, whose current rows are
 * the shared state: clicks, arrow keys and the search move a table, and CurrentRowChanged then
 * brings selection, fields and buttons into line. A chosen measurement is read into Acq and
 * painted into picture_, which the player buttons and the timer repaint image by image. Accepting
 * goes through done(), which closes the dialog and calls ChangeMesure to open the measurement,
 * fill Analyse and run the hooks. Hooks are optional, so they are tested before they are called.
 */
#include "app/records/loadmesure.h"
#include "results/openmeasurement.h"

#include "app/db/database.h"
#include "app/db/datatable_model.h"
#include "app/dialogs/actionerror.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kOverlayColour = 111; // palette entry of the preview trajectories

// Colour 0 stands in while no palette is loaded, so callers need no test of their own.
TColor PaletteColour(int index) {
    return curPalette ? curPalette->Colors[index] : TColor(0);
}

QString TypeText(TTypeAcq kind) {
    switch (kind) {
    case taStatic:
        return TfmLoad::tr("Statique");
    case taDynamic:
        return TfmLoad::tr("Dynamique");
    case taPosturo:
        return TfmLoad::tr("Posturologique");
    case taMarvex:
        return QStringLiteral("Marvex");
    case taRunning:
        return TfmLoad::tr("Tapis de course");
    default:
        return {};
    }
}

// The image whose aspect the preview and the host take: static image, dynamic left maximum
// image, the recording's maximum image otherwise; null when there is none.
const TSample* ShownImage(const TAcquisition& acq) {
    // The result may be null even when the type matches, since the image itself can be missing;
    // callers must test it. The acquisition keeps ownership, so the pointer is good only as long
    // as `acq` lives.
    if (auto* s = dynamic_cast<const TAcqStatique*>(&acq)) return s->sample.get();
    if (auto* d = dynamic_cast<const TAcqDynamique*>(&acq)) return d->SampleMaxLeft.get();
    if (auto* r = dynamic_cast<const TAcqRecording*>(&acq)) return r->SampleMax.get();
    return nullptr;
}

// Width over height in cells: 64 by 32 gives 2.0, which SizePreview lays out as landscape. An
// image without rows counts as square instead of dividing by zero.
double Aspect(const TSample& s) {
    return s.NbrCptY ? double(s.NbrCptX) / s.NbrCptY : 1.0;
}

// Rows a grid shows at least, its horizontal scroll bar included.
constexpr int kGridRows = 6;

QTableView* MakeGrid(QWidget* parent, QAbstractItemModel* model) {
    auto* g = new QTableView(parent);
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // Header, rows, scroll bar and both frame edges are added up, so the scroll bar does not take
    // its height from the last of the rows.
    g->setMinimumHeight(g->horizontalHeader()->sizeHint().height() +
                        kGridRows * g->verticalHeader()->defaultSectionSize() +
                        g->horizontalScrollBar()->sizeHint().height() + 2 * g->frameWidth());
    return g;
}

// Index of the first row of `t` whose text columns start with the given prefixes, ignoring
// case; -1 when none does.
int FindPrefix(TDataTable& t, const std::vector<std::pair<QString, QString>>& prefixes) {
    // Reads through ValueAt, so the table's current row stays where it is and the caller decides
    // whether to move. With NOM "du" and PRENOM "a", a row "Dupont, Anne" matches and "Dupont,
    // Marie" does not.
    for (int r = 0; r < t.RecordCount(); ++r) {
        bool all = true;
        for (const auto& [field, prefix] : prefixes)
            if (!t.ValueAt(r, field).toString().startsWith(prefix, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        if (all) return r;
    }
    return -1;
}

} // namespace

// The order matters: the models come before the grids that show them, and grids, pages and buttons
// exist before the connections that name them. The closing RefreshFields and UpdateDeleteButton
// bring the display to the tables' present rows, as no signal has come yet.
TfmLoad::TfmLoad(TF_Data& data, TOpenMeasurement& measurement, QWidget* parent)
    : QDialog(parent), Measurement(measurement), data_(data) {
    setWindowTitle(tr("Chargement"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    // Hidden labels: the texts of lNom and lPrenom are used again below as column headings and as
    // captions of the two search fields.
    lNom = new QLabel(tr("Nom"), this);
    lPrenom = new QLabel(tr("Prénom"), this);
    lBirth = new QLabel(tr("Date de nais."), this);
    lNom->hide();
    lPrenom->hide();
    lBirth->hide();

    patModel_ = new TDataTableModel(*data_.tPat, {"NOM", "PRENOM"}, {lNom->text(), lPrenom->text()}, this);
    exaModel_ = new TDataTableModel(*data_.tExa, {"DATE_EXA", "INTITULE", "FLAG1"},
                                    {tr("Date"), tr("Titre"), QStringLiteral("*")}, this);
    mesModel_ =
        new TDataTableModel(*data_.tMes, {"HEURE", "TYPE", "NBIMAGE", "DUREE", "FREQUENCE"},
                            {tr("Heure"), tr("Type"), tr("Images"), tr("Durée"), tr("Fréquence")}, this);

    auto* top = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    edSearchPat = new QLineEdit(this);
    edSearchFirstName = new QLineEdit(this);
    for (QLineEdit* field : {edSearchPat, edSearchFirstName}) {
        auto* label = new QLabel(field == edSearchPat ? lNom->text() : lPrenom->text(), this);
        label->setBuddy(field);
        search->addWidget(label);
        search->addWidget(field);
    }
    top->addLayout(search);

    auto* grids = new QHBoxLayout;
    dbgPatient = MakeGrid(this, patModel_);
    dbgExamen = MakeGrid(this, exaModel_);
    dbgMesure = MakeGrid(this, mesModel_);
    dbgPatient->setAccessibleName(tr("Patients"));
    dbgExamen->setAccessibleName(tr("Examens"));
    dbgMesure->setAccessibleName(tr("Mesures"));
    grids->addWidget(dbgPatient);
    grids->addWidget(dbgExamen);
    grids->addWidget(dbgMesure);
    top->addLayout(grids, 1);
    // Theme shades of the three grids.
    QTableView* const gs[] = {dbgPatient, dbgExamen, dbgMesure};
    // The grids take theme entries 1 to 3, from patient to measurement. An invalid colour leaves
    // the header in its default style.
    for (int i = 0; i < 3; ++i)
        if (ColorTheme[i + 1].isValid())
            gs[i]->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }")
                                     .arg(ColorTheme[i + 1].name()));

    Pages = new QTabWidget(this);
    // With the tab bar hidden the user cannot change page directly; the page follows the grid that
    // was used last, through ShowPage.
    Pages->tabBar()->hide();
    BuildPatientPage();
    BuildExamenPage();
    BuildMesurePage();
    top->addWidget(Pages);

    auto* buttons = new QHBoxLayout;
    btnDelete = new QPushButton(tr("Supprimer"), this);
    btnOk = new QPushButton(tr("Valider"), this);
    btnCancel = new QPushButton(tr("Annuler"), this);
    btnOk->setDefault(true);
    setObjectName(QStringLiteral("fmLoad"));
    for (auto [w, name] : {std::pair<QWidget*, const char*>{dbgPatient, "dbgPatient"},
                           {dbgExamen, "dbgExamen"},
                           {dbgMesure, "dbgMesure"},
                           {edSearchPat, "edSearchPat"},
                           {edSearchFirstName, "edSearchFirstName"},
                           {btnDelete, "btnDelete"},
                           {btnOk, "btnOk"},
                           {btnCancel, "btnCancel"}})
        w->setObjectName(QLatin1String(name));
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);

    Timer = new QTimer(this);
    // One tick each 100 ms, so playback shows at most ten images a second.
    Timer->setInterval(100);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDelete, &QPushButton::clicked, this, Reporting(this, &TfmLoad::btnDeleteClick));
    connect(Timer, &QTimer::timeout, this, Reporting(this, &TfmLoad::TimerTimer));
    connect(btnPrior, &QPushButton::clicked, this, Reporting([this] { PlayerClick(1); }));
    connect(btnPlay, &QPushButton::clicked, this, Reporting([this] { PlayerClick(4); }));
    connect(btnNext, &QPushButton::clicked, this, Reporting([this] { PlayerClick(2); }));
    // textEdited comes from typing and not from clear(), so emptying the first name here does not
    // start a second search. Erasing the surname keeps both the current row and the first name.
    connect(edSearchPat, &QLineEdit::textEdited, this, Reporting([this] {
                if (edSearchPat->text().isEmpty()) return;
                edSearchFirstName->clear();
                SearchChanged();
            }));
    connect(edSearchFirstName, &QLineEdit::textEdited, this, Reporting(this, &TfmLoad::SearchChanged));
    for (QTableView* g : {dbgPatient, dbgExamen, dbgMesure}) {
        connect(g, &QTableView::clicked, this,
                Reporting([this, g](const QModelIndex& i) { GridClicked(g, i.row()); }));
        // The row is made current before accept(), because done() and ChangeMesure work on the
        // tables' current rows and not on an index passed along.
        connect(g, &QTableView::doubleClicked, this, Reporting([this, g](const QModelIndex& i) {
                    GridClicked(g, i.row());
                    accept();
                }));
    }
    // Listening to the tables and not to the grids covers moves made by the search or by other
    // code as well as clicks.
    for (TDataTable* t : {data_.tPat.get(), data_.tExa.get(), data_.tMes.get()})
        connect(t, &TDataTable::CurrentRowChanged, this, [this] {
            RefreshFields();
            UpdateDeleteButton();
        });
    // A row chosen with the keyboard is chosen as by a click: the preview follows it and
    // "Valider" opens it.
    const std::pair<QTableView*, TDataTable*> grids_[] = {
        {dbgPatient, data_.tPat.get()}, {dbgExamen, data_.tExa.get()}, {dbgMesure, data_.tMes.get()}};
    for (const auto& grid : grids_) {
        QTableView* const g = grid.first;
        TDataTable* const t = grid.second;
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                Reporting([this, g, t](const QModelIndex& cur) {
                    // FollowCursor changes the selection itself while followingCursor_ is set.
                    // Without this test such a change would come back as a user's choice, switch
                    // the page and read the measurement again.
                    if (followingCursor_ || !cur.isValid()) return;
                    // Nothing is done when the table already stands on the row and the grid's page
                    // is showing. With the table on row 2, an arrow key to row 3 goes through; a
                    // return to row 2 from another grid's page does too, because the page differs.
                    if (cur.row() != t->RecNo() || Pages->currentWidget() != (g == dbgPatient  ? P_Patient
                                                                              : g == dbgExamen ? P_Examen
                                                                                               : P_Mesure))
                        GridClicked(g, cur.row());
                }));
        FollowCursor(g, *t);
    }
    // "Valider" depends on the table of the visible page, so it must be worked out again when the
    // page changes and not just when a row does.
    connect(Pages, &QTabWidget::currentChanged, this, [this] { UpdateOkButton(); });
    RefreshFields();
    UpdateDeleteButton();
}

void TfmLoad::FollowCursor(QTableView* grid, TDataTable& table) {
    // The table is captured by reference and must outlive the connections below, which end with
    // the dialog. This is the direction from table to grid; the opposite one is the
    // currentRowChanged handler in the constructor.
    const auto follow = [this, grid, &table] {
        // Restores the earlier value on leaving, so the flag cannot stay set after an early exit.
        const QScopedValueRollback guard(followingCursor_, true);
        const int row = table.Active() ? table.RecNo() : -1;
        if (row < 0) {
            grid->selectionModel()->clearSelection();
            // Clearing the selection leaves the current index in place. It is removed as well, so
            // that a later choice of the same row counts as a change and raises currentRowChanged.
            grid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        } else if (grid->selectionModel()->currentIndex().row() != row ||
                   !grid->selectionModel()->isRowSelected(row, QModelIndex())) {
            grid->selectRow(row);
        }
        UpdateOkButton();
    };
    connect(&table, &TDataTable::CurrentRowChanged, this, follow);
    // A model reset makes the selection model drop its selection. The queued call runs after the
    // handlers of the reset, so the row selected here is not cleared again by them.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, follow, Qt::QueuedConnection);
    follow();
}

// done() reads the enabled state of this button to decide whether there is anything to open. It
// must therefore be kept up to date on page, row and model changes, not just for looks.
void TfmLoad::UpdateOkButton() {
    QWidget* page = Pages->currentWidget();
    TDataTable* t = page == P_Patient  ? data_.tPat.get()
                    : page == P_Examen ? data_.tExa.get()
                                       : data_.tMes.get();
    btnOk->setEnabled(t->Active() && t->RecNo() >= 0);
}

TfmLoad::~TfmLoad() = default;

void TfmLoad::BuildPatientPage() {
    // Created without a parent; addTab hands it to Pages, which owns it from then on. The other
    // two pages are built the same way.
    P_Patient = new QWidget;
    auto* l = new QVBoxLayout(P_Patient);
    patFields_ = new QLabel(P_Patient);
    l->addWidget(patFields_);
    Pages->addTab(P_Patient, tr("Patient"));
}

void TfmLoad::BuildExamenPage() {
    P_Examen = new QWidget;
    auto* l = new QVBoxLayout(P_Examen);
    exaFields_ = new QLabel(P_Examen);
    l->addWidget(exaFields_);
    Pages->addTab(P_Examen, tr("Examen"));
}

void TfmLoad::BuildMesurePage() {
    // Laid out by hand: the preview panel's size and place depend on the measurement.
    P_Mesure = new QWidget;
    P_Mesure->setMinimumSize(kTitleWidth, 330);
    edTypeAcq = new QLineEdit(P_Mesure);
    edTypeAcq->setReadOnly(true);
    edTypeAcq->setAccessibleName(tr("Type de mesure"));
    edTypeAcq->setGeometry(8, 4, 150, 22);
    pMesure = new QFrame(P_Mesure);
    // A square to start with. SizePreview replaces this geometry, and moves the controls below it,
    // once a measurement has been read.
    pMesure->setGeometry(8, 30, kPlayerWidth, kPlayerWidth);
    Image1 = new QLabel(pMesure);
    Image1->setGeometry(0, 0, kPlayerWidth, kPlayerWidth);
    imgVideo = new QLabel(QStringLiteral("▶"), pMesure);
    // Bottom left corner: 16 pixels of icon and 1 of margin make the 17, the same place
    // SizePreview computes from the new height.
    imgVideo->setGeometry(2, kPlayerWidth - 17, 16, 16);
    imgVideo->hide();
    panDynPos = new QFrame(P_Mesure);
    panDynPos->setGeometry(8, 205, kPlayerWidth, 30);
    auto* pl = new QHBoxLayout(panDynPos);
    pl->setContentsMargins(0, 0, 0, 0);
    btnPrior = new QPushButton(QStringLiteral("<"), panDynPos);
    btnPlay = new QPushButton(QStringLiteral("►"), panDynPos);
    btnNext = new QPushButton(QStringLiteral(">"), panDynPos);
    // The same numbers as the cases of PlayerClick: 1 back, 4 play or stop, 2 forward.
    btnPrior->setProperty("Tag", 1);
    btnPlay->setProperty("Tag", 4);
    btnNext->setProperty("Tag", 2);
    btnPrior->setAccessibleName(tr("Image précédente"));
    btnPlay->setAccessibleName(tr("Lecture"));
    btnNext->setAccessibleName(tr("Image suivante"));
    pl->addWidget(btnPrior);
    pl->addWidget(btnPlay);
    pl->addWidget(btnNext);
    P_Dravel = new QFrame(P_Mesure);
    P_Dravel->setGeometry(190, 205, 160, 30);
    auto* dl = new QHBoxLayout(P_Dravel);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(tr("Protocole"), P_Dravel));
    lCodeType = new QLabel(P_Dravel);
    dl->addWidget(lCodeType);
    dl->addWidget(new QLabel(tr("Situation"), P_Dravel));
    lSituation = new QLabel(P_Dravel);
    dl->addWidget(lSituation);
    P_Dravel->hide();
    MemoNote = new QPlainTextEdit(P_Mesure);
    MemoNote->setReadOnly(true);
    MemoNote->setAccessibleName(tr("Note de la mesure"));
    MemoNote->setGeometry(8, 240, kNoteWidth, 80);
    Pages->addTab(P_Mesure, tr("Mesure"));
}

void TfmLoad::RefreshFields() {
    TDataTable& p = *data_.tPat;
    TDataTable& e = *data_.tExa;
    TDataTable& m = *data_.tMes;
    // A null or unreadable date gives an invalid QDate, whose text is empty, so the line stays
    // blank.
    const auto date = [](const QVariant& v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    // The texts go into one arg() call, which fills the places in a single pass. In chained calls
    // a name containing "%1" would itself be taken for a place to fill.
    patFields_->setText(p.RecNo() < 0 ? QString()
                                      : QStringLiteral("%1\n%2\n%3 %4\n%5")
                                            .arg(p.AsString("PK_PAT"), date(p.FieldByName("DATE_PAT")),
                                                 p.AsString("NOM"), p.AsString("PRENOM"),
                                                 date(p.FieldByName("BIRTHDT"))));
    exaFields_->setText(e.RecNo() < 0 ? QString()
                                      : QStringLiteral("%1\n%2\n%3")
                                            .arg(date(e.FieldByName("DATE_EXA")), e.AsString("INTITULE"),
                                                 e.AsString("NOTE")));
    MemoNote->setPlainText(m.RecNo() < 0 ? QString() : m.AsString("NOTE"));
}

void TfmLoad::showEvent(QShowEvent* e) {
    ShowPage(P_Patient);
    UpdateOkButton();
    NbImLoad = 1;
    edSearchPat->clear();
    edSearchPat->setFocus();
    // done() leaves this set after a load. Until it is cleared, dbgMesureCellClick returns at once
    // and the reopened dialog would preview nothing.
    OnClosing = false;
    for (TDataTable* t : {data_.tPat.get(), data_.tExa.get(), data_.tMes.get()})
        if (t->Active()) t->Refresh();
    UpdateDeleteButton();
    QDialog::showEvent(e);
}

void TfmLoad::ShowPage(QWidget* page) {
    Pages->setCurrentWidget(page);
    // Called explicitly because the currentChanged signal updates only "Valider", and it is not
    // sent when the page is already the current one.
    UpdateDeleteButton();
}

void TfmLoad::GridClicked(QTableView* grid, int row) {
    TDataTable* t = grid == dbgPatient  ? data_.tPat.get()
                    : grid == dbgExamen ? data_.tExa.get()
                                        : data_.tMes.get();
    // The table moves first, since the preview below reads its current record. A row out of range
    // moves nothing, but the page is still shown.
    if (row >= 0 && row < t->RecordCount()) t->MoveTo(row);
    if (grid == dbgMesure) {
        // After an accepted dialog only the page changes; the measurement's images are not read
        // for a preview nobody sees.
        if (!OnClosing)
            dbgMesureCellClick();
        else
            ShowPage(P_Mesure);
    } else {
        ShowPage(grid == dbgPatient ? P_Patient : P_Examen);
    }
}

void TfmLoad::SearchChanged() {
    const QString name = edSearchPat->text();
    const QString first = edSearchFirstName->text();
    if (name.isEmpty() && first.isEmpty()) return;
    // The surname prefix is always in the list, possibly empty. An empty prefix fits any non-null
    // text, so a first name typed alone decides the match.
    std::vector<std::pair<QString, QString>> prefixes{{QStringLiteral("NOM"), name}};
    if (!first.isEmpty()) prefixes.emplace_back(QStringLiteral("PRENOM"), first);
    const int r = FindPrefix(*data_.tPat, prefixes);
    // Without a match the current row stays, so a typing error does not lose the patient already
    // found.
    if (r >= 0) data_.tPat->MoveTo(r);
}

void TfmLoad::UpdateDeleteButton() {
    QWidget* page = Pages->currentWidget();
    TDataTable* t = page == P_Patient  ? data_.tPat.get()
                    : page == P_Examen ? data_.tExa.get()
                                       : data_.tMes.get();
    // Each page deletes through the window that owns its rows; without it the button is off.
    const bool hooked = page == P_Patient  ? static_cast<bool>(RecordHooks.DeletePatient)
                        : page == P_Examen ? static_cast<bool>(RecordHooks.DeleteExamen)
                                           : static_cast<bool>(Hooks.DeleteMesure);
    // The hook, the open table and a current row are each required. This is worked out again on
    // page changes, row changes, showing and after a deletion.
    btnDelete->setEnabled(hooked && t->Active() && t->RecNo() >= 0);
}

void TfmLoad::btnDeleteClick() {
    // The visible page decides what is deleted, whichever grid has the keyboard focus.
    QWidget* page = Pages->currentWidget();
    if (page == P_Patient) {
        if (RecordHooks.DeletePatient) RecordHooks.DeletePatient();
    } else if (page == P_Examen) {
        // Measurements of the maker's posture program are deleted in that program.
        if (data_.tMes->RecNo() >= 0 && data_.tMes->AsString("TYPE") == QLatin1String("W")) {
            QMessageBox::warning(this, windowTitle(), kMsgExterne);
        } else if (RecordHooks.DeleteExamen) {
            RecordHooks.DeleteExamen();
        }
    } else {
        if (Hooks.DeleteMesure) Hooks.DeleteMesure();
    }
    UpdateDeleteButton();
}

// --- Preview ---------------------------------------------------------------------------------

void TfmLoad::dbgMesureCellClick() {
    if (OnClosing) return;
    // Playback of the previous measurement must stop before Acq and NbImages are replaced; the
    // user starts the new one with the play button.
    Timer->stop();
    ShowPage(P_Mesure);
    TDataTable& m = *data_.tMes;
    if (m.RecNo() < 0) {
        edTypeAcq->clear();
        P_Dravel->hide();
        imgVideo->hide();
        picture_.fill(ColorToQColor(PaletteColour(clColorBack)));
        ShowPicture();
        return;
    }
    // Player, protocol and video icon follow the row, whether or not its payload reads.
    const QString type = m.AsString("TYPE");
    // A static measurement has a single image, so there is nothing to play.
    panDynPos->setVisible(type != QLatin1String("S"));
    const bool protocol = type == QLatin1String("C") || type == QLatin1String("W");
    P_Dravel->setVisible(protocol);
    if (protocol && data_.tPosturo->Active() && data_.tPosturo->RecNo() >= 0) {
        lCodeType->setText(data_.tPosturo->AsString("CODETYPE"));
        lSituation->setText(data_.tPosturo->AsString("SITUATION"));
    }
    imgVideo->setVisible(!m.AsString("VIDEO_LEFT").isEmpty() || !m.AsString("VIDEO_RIGHT").isEmpty());

    // GetAcqFromDB takes no table argument, so the global must point to the measurement table
    // before the call.
    gTblAcquisition = &m;
    std::unique_ptr<TAcquisition> acq;
    try {
        acq = TgAcquisition::GetAcqFromDB();
    } catch (const std::exception& e) {
        // An unreadable row previews nothing; the message says why.
        Acq.reset();
        // With no acquisition and a count of 0, PlayerClick and TimerTimer return at once, so the
        // player cannot step through the images of the row chosen before.
        NbImages = 0;
        edTypeAcq->clear();
        picture_.fill(ColorToQColor(PaletteColour(clColorBack)));
        ShowPicture();
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    Acq = std::move(acq);
    CurImage = 1;
    const TTypeAcq kind = MeasurementKind(*Acq);
    const TSample* shown = ShownImage(*Acq);
    // A treadmill preview has a fixed 2:1 shape whatever its image. Other kinds follow their
    // image, and a missing one gives a square.
    const double r = kind == taRunning ? 2.0 : shown ? Aspect(*shown) : 1.0;
    // Must come before DrawPreview, which paints into picture_ at the size set here.
    SizePreview(r);
    edTypeAcq->setText(TypeText(kind));
    // The preview plays the left foot, so the count is that of the left list; a longer right list
    // would otherwise give steps without an image.
    if (auto* d = dynamic_cast<TAcqDynamique*>(Acq.get()))
        NbImages = d->SampleLeft.Count();
    else
        NbImages = MeasurementImageCount(*Acq);
    DrawPreview(true);
}

// Square images use the player's width, wide ones the note's width, tall ones a fixed height. With
// r = 2.0 the height is half of kNoteWidth; with r = 0.5 the width is half of kPortraitHeight,
// centred in kTitleWidth.
void TfmLoad::SizePreview(double r) {
    QRect g;
    // The exact comparison holds: equal cell counts divide to exactly 1.0, and the fallback value
    // is the same constant.
    if (r == 1.0) {
        g = QRect(panDynPos->x(), pMesure->y(), kPlayerWidth, kPlayerWidth);
    } else if (r > 1.0) {
        g = QRect(MemoNote->x(), pMesure->y(), kNoteWidth,
                  static_cast<int>(vantri::RoundHalfEven(kNoteWidth / r)));
    } else {
        const int w = static_cast<int>(vantri::RoundHalfEven(r * kPortraitHeight));
        g = QRect((kTitleWidth - w) / 2, pMesure->y(), w, kPortraitHeight);
    }
    // The image is allocated again only when a size differs. A fresh QImage has undefined
    // contents, hence the fill.
    if (g.size() != pMesure->size() || picture_.size() != g.size()) {
        picture_ = QImage(g.size(), QImage::Format_RGB32);
        picture_.fill(ColorToQColor(PaletteColour(clColorBack)));
    }
    pMesure->setGeometry(g);
    Image1->setGeometry(0, 0, g.width(), g.height());
    imgVideo->move(2, g.height() - imgVideo->height() - 1);
    // The player, protocol and note follow the preview.
    const int below = g.bottom() + 6;
    // bottom() is the last row inside the frame, so adding 6 leaves 5 free: a frame at y 30 of
    // height 100 ends at 129 and the controls start at 135.
    panDynPos->move(panDynPos->x(), below);
    P_Dravel->move(P_Dravel->x(), below);
    // The player's height is counted even while the player is hidden, so the note keeps the same
    // distance from the preview for each kind of measurement.
    MemoNote->move(MemoNote->x(), below + panDynPos->height() + 4);
    P_Mesure->setMinimumHeight(MemoNote->geometry().bottom() + 4);
}

// The initial view shows the maximum image with the trajectory taken at the last frame. Later
// calls show image CurImage with the trajectory at that frame. A static measurement has the one
// view.
void TfmLoad::DrawPreview(bool initial) {
    if (!Acq || picture_.isNull()) return;
    picture_.fill(ColorToQColor(PaletteColour(clColorBack)));
    QPainter painter(&picture_);
    Canvas canvas(painter);
    const QSize size = picture_.size();
    const TColor overlay = PaletteColour(kOverlayColour);
    const int frame = initial ? NbImages : CurImage;
    try {
        if (auto* s = dynamic_cast<TAcqStatique*>(Acq.get())) {
            if (!s->sample) return;
            const auto sdc = SampleDrawContext::Create(&canvas, size, s->sample.get());
            s->sample->Draw(sdc, DrawModeNormal, false);
            if (s->Res) s->Res->DrawCdP(sdc, true);
        } else if (auto* d = dynamic_cast<TAcqDynamique*>(Acq.get())) {
            // CurImage counts from 1 and the list from 0: image 1 is SampleLeft[0]. A number
            // outside the list gives null, and nothing is drawn.
            const TSample* img =
                initial ? d->SampleMaxLeft.get()
                        : (CurImage >= 1 && CurImage <= d->SampleLeft.Count() ? &d->SampleLeft[CurImage - 1]
                                                                              : nullptr);
            if (!img) return;
            const auto sdc = SampleDrawContext::Create(&canvas, size, img);
            img->Draw(sdc, DrawModeNormal, false);
            if (d->ResLeft) d->ResLeft->DrawLine(sdc, frame, false, overlay, tcCdp);
        } else if (auto* rec = dynamic_cast<TAcqRecording*>(Acq.get())) {
            const TSample* img = initial ? rec->SampleMax.get()
                                         : (CurImage >= 1 && CurImage <= rec->SampleList.Count()
                                                ? &rec->SampleList[CurImage - 1]
                                                : nullptr);
            if (!img) return;
            const auto sdc = SampleDrawContext::Create(&canvas, size, img);
            const bool running = dynamic_cast<TAcqRunning*>(rec) != nullptr;
            // The trace mode applies to the treadmill's maximum image alone; single images are
            // drawn normally, as for the other kinds.
            img->Draw(sdc, initial && running ? DrawModeTrace : DrawModeNormal, false);
            if (auto* p = dynamic_cast<TAcqPosturo*>(rec))
                p->Res.DrawCG(sdc, frame, overlay);
            else if (auto* t = dynamic_cast<TAcqTrack*>(rec)) {
                if (t->Res) t->Res->DrawLine(sdc, frame, false, overlay, tcCdp);
            } else if (auto* run = dynamic_cast<TAcqRunning*>(rec)) {
                // Unlike the other recordings, the treadmill passes its own CdPTotal as the line
                // to draw instead of tcCdp.
                if (run->Res) run->Res->DrawLine(sdc, frame, false, overlay, run->Res->CdPTotal);
            }
        }
    } catch (const std::exception&) {
        // An image without cells draws nothing.
    }
    // Painting must be finished before ShowPicture converts the image, or the pixmap would be made
    // from a picture still in use by the painter.
    painter.end();
    ShowPicture();
}

void TfmLoad::ShowPicture() {
    Image1->setPixmap(QPixmap::fromImage(picture_));
}

// The steps stop at both ends: back from image 1 stays on 1, and forward from the last image stays
// there. Only the timer starts over.
void TfmLoad::PlayerClick(int tag) {
    if (!Acq || NbImages <= 0) return;
    switch (tag) {
    case 0:
        CurImage = 1;
        break;
    case 1:
        CurImage = std::max(1, CurImage - 1);
        break;
    case 2:
        CurImage = std::min(NbImages, CurImage + 1);
        break;
    case 3:
        CurImage = NbImages;
        break;
    case 4:
        if (Timer->isActive())
            Timer->stop();
        else
            Timer->start();
        // Play and stop change no image, so nothing is redrawn here; the first new image comes
        // with the next tick.
        return;
    default:
        return;
    }
    // A static measurement keeps the picture painted when it was chosen.
    if (!dynamic_cast<TAcqStatique*>(Acq.get())) DrawPreview(false);
}

void TfmLoad::TimerTimer() {
    if (!Acq || NbImages <= 0) return;
    // Playback runs in a loop: with 3 images the numbers go 1, 2, 3, 1.
    CurImage = CurImage >= NbImages ? 1 : CurImage + 1;
    if (!dynamic_cast<TAcqStatique*>(Acq.get())) DrawPreview(false);
}

// --- Closing and loading -----------------------------------------------------------------------

void TfmLoad::done(int r) {
    // With nothing chosen there is nothing to open (a double click on an empty grid).
    if (r == QDialog::Accepted && !btnOk->isEnabled()) return;
    // accept() and reject() both end here, so playback stops however the dialog is closed.
    Timer->stop();
    // The dialog is hidden before the load starts. As it stays on top of other windows, it could
    // otherwise cover an error message from ChangeMesure.
    QDialog::done(r);
    if (r != QDialog::Accepted) return;
    if (!OnCompare && RecordHooks.SwitchPage) {
        QWidget* page = Pages->currentWidget();
        // The patient page leads to page 0 and a measurement to page 3; an examination leads to 1
        // in expert mode and to 3 otherwise. The switch is left out when the dialog was opened for
        // a comparison.
        RecordHooks.SwitchPage(page == P_Patient ? 0 : page == P_Examen ? (modeExpert ? 1 : 3) : 3);
    }
    OnClosing = true;
    ChangeMesure(true);
    // Cleared after the load and not before, since ChangeMesure passes it on to CreateChild. The
    // next opening is then an ordinary one.
    OnCompare = false;
}

// Returns false only when the measurement cannot be read. No current row is a valid case: the
// static screen is shown without comparison tabs, and the result is true. With `opened`, a
// measurement that is already open is used as it stands and not read a second time.
bool TfmLoad::ChangeMesure(bool createChild, bool opened) {
    TDataTable& m = *data_.tMes;
    if (!m.Active() || m.RecNo() < 0) {
        Analyse.Screen = taStatic;
        Analyse.CompareTabsHidden = true;
        if (Hooks.InitNavigation) Hooks.InitNavigation(taStatic);
        if (Hooks.ShowScreen) Hooks.ShowScreen(taStatic, Analyse);
        if (Hooks.HideCompareTabs) Hooks.HideCompareTabs();
        emit MeasurementLoaded();
        return true;
    }

    gTblAcquisition = &m;
    try {
        // An unknown letter is refused before the current measurement is replaced.
        TgAcquisition::Create(m.AsString("TYPE"));
        if (!opened || !Measurement.IsOpen()) Measurement.InitFromDB();
    } catch (const std::exception& e) {
        // The dialog may already be hidden when this runs, so the message belongs to the parent
        // window when there is one.
        QMessageBox::critical(parentWidget() ? parentWidget() : this, tr("Chargement"),
                              QString::fromUtf8(e.what()));
        // Analyse has not been touched yet, and neither the hooks nor MeasurementLoaded follow.
        return false;
    }

    // Changes are gathered in a copy and assigned in one go further down, before the hooks run.
    // Fields not set below keep their earlier values.
    TAnalyseState s = Analyse;
    const TAcquisition& acq = *Measurement.Get();
    const TTypeAcq kind = MeasurementKind(acq);
    s.CompareTabsHidden = false;
    s.NbImages = MeasurementImageCount(acq);
    // A recording opens on its maximum image with its whole trajectory; a treadmill's first
    // image is most often the belt between two steps, an empty picture.
    s.CurImage = kind == taStatic ? 1 : s.NbImages + 1;
    s.NoteChanged = false;
    s.NoteMes = m.AsString("NOTE");
    // Stays false when the maximum image is missing. Screen and PropSample then keep their values
    // and ShowScreen is not called, but the other hooks still run.
    bool show = false;
    switch (kind) {
    case taStatic:
        show = true;
        break;
    case taDynamic:
        if (Measurement.Dynamic()->SampleMaxLeft) {
            show = true;
            // One position more than there are images: with 40 images the bars run to 41, and 41
            // stands for the maximum image, where CurImage starts.
            s.TrackBarLeftMax = s.TrackBarRightMax = s.NbImages + 1;
            s.resDynLeftLength = Measurement.Dynamic()->SampleLeft.Count() + 1;
            s.resDynRightLength = Measurement.Dynamic()->SampleRight.Count() + 1;
        }
        break;
    case taPosturo:
    case taMarvex:
        // The kind already tells that this is a recording, so a static_cast is enough.
        show = static_cast<const TAcqRecording*>(Measurement.Get())->SampleMax != nullptr;
        break;
    case taRunning:
        if (Measurement.Running()->SampleMax) {
            show = true;
            s.RunTapis = true;
            s.Animating = true;
            s.RunTrackBarMax = s.NbImages + 1;
        }
        break;
    default:
        break;
    }
    if (show) {
        s.Screen = kind;
        s.PropSample = PictureAspect(Measurement);
    }
    // When a child is created, the earlier key is kept.
    if (!createChild) s.CurIdMes = m.FieldByName("PK_MES");
    // The hooks below receive or read Analyse, so it has to be complete before the first of them
    // is called.
    Analyse = s;

    if (show && Hooks.ShowScreen) Hooks.ShowScreen(kind, Analyse);
    if (Hooks.InitSpeed) Hooks.InitSpeed(kind);
    if (Hooks.InitNavigation) Hooks.InitNavigation(kind);
    if (Hooks.Draw) Hooks.Draw();
    if (createChild && Hooks.CreateChild) {
        // Without a current examination the weight is passed as 0.
        const int poids = data_.tExa->RecNo() >= 0 ? data_.tExa->AsInteger("POIDS") : 0;
        Hooks.CreateChild(!OnCompare, Analyse.NbImages, poids);
    }
    if (Hooks.CompareRefresh) Hooks.CompareRefresh();
    if (ForceReset && Hooks.ZoomReset) Hooks.ZoomReset();
    // Sent last, so that directly connected listeners find Analyse filled and the hooks done.
    emit MeasurementLoaded();
    return true;
}

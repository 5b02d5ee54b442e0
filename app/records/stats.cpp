/*
 * Runs the queries behind two modal windows and shows their results: patient lists in a grid, and
 * counts as a bar chart or a grid. A query returns plain rows, which the window keeps as members;
 * the grids copy them, the chart points at them, and the print ports receive them. For a list, the
 * kind has to be set before the fill, which each filter change then repeats. For statistics,
 * queries fill the row vectors first, and the option buttons then choose which vector the chart
 * draws. A refused query is reported in a message box and leaves the previous rows in place.
 */
#include "app/records/stats.h"

#include "app/db/database.h"
#include "app/dialogs/actionerror.h"
#include "app/records/ports.h"
#include "model/settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Uses the screen's available area, which leaves out task bars and docks. The window keeps its
// normal state and is merely given that size; without a screen it keeps the size it had.
void MaximiseOverWorkArea(QWidget* w) {
    if (QScreen* s = w->screen()) w->setGeometry(s->availableGeometry());
}

// An invalid date gives an empty cell; 5 March 2017 gives "05/03/2017".
QString DateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// --- Patient lists -------------------------------------------------------------------------------

TfmList::TfmList(TF_Data& data, QWidget* parent) : QDialog(parent), data_(data) {
    // With this attribute exec() deletes the dialog before returning, so the window must be
    // created with new and not touched after ShowModal.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* filterLabel = new QLabel(tr("Sélection :"), this);
    bar->addWidget(filterLabel);
    edFilter = new QLineEdit(this);
    filterLabel->setBuddy(edFilter);
    bar->addWidget(edFilter);
    btPrint = new QPushButton(tr("Imprimer"), this);
    bar->addWidget(btPrint);
    top->addLayout(bar);
    presModel_ = new QStandardItemModel(0, 3, this);
    presModel_->setHorizontalHeaderLabels({tr("Correspondant"), tr("Patient"), tr("Date nais.")});
    pathModel_ = new QStandardItemModel(0, 3, this);
    pathModel_->setHorizontalHeaderLabels({tr("Pathologie"), tr("Patient"), tr("Date nais.")});
    dbgPres = new QTableView(this);
    dbgPres->setModel(presModel_);
    dbgPath = new QTableView(this);
    dbgPath->setModel(pathModel_);
    dbgPres->setAccessibleName(tr("Patients par correspondant"));
    dbgPath->setAccessibleName(tr("Patients par pathologie"));
    for (QTableView* g : {dbgPres, dbgPath}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        top->addWidget(g);
    }
    connect(edFilter, &QLineEdit::textChanged, this, Reporting([this] {
                // Upper-case entry.
                const QString up = edFilter->text().toUpper();
                // setText emits textChanged again, so typing "ab" enters this handler twice: the
                // outer call replaces the text with "AB" and returns, the nested one finds nothing
                // to change and runs the query. Without the return the same query would run twice.
                if (up != edFilter->text()) {
                    edFilter->setText(up);
                    return;
                }
                edFilterChange();
            }));
    connect(btPrint, &QPushButton::clicked, this, Reporting(this, &TfmList::btPrintClick));
    btPrint->setEnabled(static_cast<bool>(RecordsPorts.PrintList)); // printing comes with the print module
}

// The captions are indexed by the kind, so their order must follow the values of TLst. CurTypeLst
// is set first because Fill reads it both for the query and to pick the model.
void TfmList::Prepare(TLst TypeLst) {
    CurTypeLst = TypeLst;
    static const char* captions[] = {QT_TR_NOOP("Liste des patients par correspondant"),
                                     QT_TR_NOOP("Liste des patients par pathologie"),
                                     QT_TR_NOOP("Liste des patients par profession")};
    setWindowTitle(tr(captions[TypeLst]));
    dbgPres->setVisible(TypeLst == lstPres);
    // Pathologies and professions share one grid and model; the heading of the first column is
    // therefore rewritten on every call.
    dbgPath->setVisible(TypeLst != lstPres);
    pathModel_->setHeaderData(0, Qt::Horizontal, TypeLst == lstProf ? tr("Profession") : tr("Pathologie"));
    Fill();
}

int TfmList::ShowModal(TLst TypeLst) {
    Prepare(TypeLst);
    MaximiseOverWorkArea(this);
    return exec();
}

// RunList throws before Rows is assigned and the model is cleared only afterwards, so a failed
// query leaves both the rows and the grid as they were.
void TfmList::Fill() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Rows = RunList(data_.Session().Database(), CurTypeLst, edFilter->text());
    } catch (const std::exception& e) {
        // Override cursors are stacked, so each exit path pops the one pushed above. Here it goes
        // before the message box, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    QStandardItemModel* m = CurTypeLst == lstPres ? presModel_ : pathModel_;
    // Setting the row count to 0 keeps the column headings, which clear() would drop as well.
    m->setRowCount(0);
    for (const auto& r : Rows)
        m->appendRow({new QStandardItem(r.Name), new QStandardItem(r.PatName),
                      new QStandardItem(DateText(r.BirthDt))});
    QApplication::restoreOverrideCursor();
}

void TfmList::edFilterChange() {
    Fill();
}

void TfmList::btPrintClick() {
    // The button stays disabled during the call, so a second click cannot start another print if
    // the port processes events. Rows holds the result of the last successful fill, hence the
    // filtered list.
    btPrint->setEnabled(false);
    if (RecordsPorts.PrintList) RecordsPorts.PrintList(CurTypeLst, windowTitle(), Rows);
    btPrint->setEnabled(static_cast<bool>(RecordsPorts.PrintList));
}

// --- Statistics --------------------------------------------------------------------------------

QString TStatChart::LabelOf(const TStatRow& r, bool oneDecimal) const {
    // A count of 1 in a total of 3 gives 33.3 %. Percentages read Rows, so it must be set before
    // this is called with Percent on.
    if (!Percent) return QString::number(r.Cpt);
    int total = 0;
    for (const auto& x : *Rows)
        total += x.Cpt;
    // A total of 0 would divide by zero; such bars are labelled as 0 percent.
    const double pct = total ? 100.0 * r.Cpt / total : 0.0;
    QString text = fSettings.toString(pct, 'f', 1);
    // Cuts two characters, the zero and the decimal separator before it: 50.0 becomes 50, while
    // 33.3 stays.
    if (!oneDecimal && text.endsWith(QLatin1Char('0'))) text.chop(2); // "##0.#": no trailing zero
    return text + QStringLiteral(" %");
}

void TStatChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black); // the chart is white in both themes: its texts are black
    if (!Rows || Rows->empty()) return;
    // Starting at 1 instead of 0 keeps the height division below defined when all counts are 0.
    int top = 1;
    for (const auto& r : *Rows)
        top = std::max(top, r.Cpt);
    const int n = static_cast<int>(Rows->size());
    const int margin = 30;
    // At 400 by 250 pixels with 4 rows, a slot is (400 - 60) / 4 = 85 wide; its bar starts 17 in
    // and is 51 wide. The base line lies at 220, the highest count gets 190 pixels and half of it
    // 95. The 30-pixel margins hold the item names below and the label of the tallest bar above.
    const double slot = double(width() - 2 * margin) / n;
    const int base = height() - margin;
    for (int i = 0; i < n; ++i) {
        const TStatRow& r = (*Rows)[i];
        const int h = static_cast<int>((base - margin) * double(r.Cpt) / top);
        const QRectF bar(margin + slot * i + slot * 0.2, base - h, slot * 0.6, h);
        // Hues advance by 47 degrees and wrap: 0, 47, 94, and 376 - 360 = 16 for the ninth bar. As
        // 47 and 360 share no factor, a hue recurs only after 360 bars.
        const QColor c = Colourful ? QColor::fromHsv((i * 47) % 360, 200, 230) : SeriesColour;
        // The darker copy, shifted right and up, must be painted first so that the bar covers all
        // but its edge.
        if (View3D) p.fillRect(bar.translated(4, -4), c.darker());
        p.fillRect(bar, c);
        p.drawText(QRectF(margin + slot * i, base, slot, margin), Qt::AlignCenter, r.Item.toString());
        if (Labels)
            p.drawText(QRectF(margin + slot * i, base - h - 18, slot, 16), Qt::AlignCenter,
                       LabelOf(r, OneDecimal));
    }
}

TfmStat::TfmStat(TF_Data& data, QWidget* parent) : QDialog(parent), data_(data) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);

    auto* counters = new QHBoxLayout;
    // Adds a label and its read-only edit to the counters row and returns the edit, which
    // GenereStat fills later.
    auto counter = [&](const QString& label) {
        auto* l = new QLabel(label, this);
        counters->addWidget(l);
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        l->setBuddy(e);
        counters->addWidget(e);
        return e;
    };
    NbPat = counter(tr("Nombre de patients"));
    NbExa = counter(tr("Nombre d'examens"));
    NbMes = counter(tr("Nombre de mesures"));
    top->addLayout(counters);

    auto* options = new QHBoxLayout;
    rbGraph = new QRadioButton(tr("Graphique"), this);
    rbList = new QRadioButton(tr("Liste"), this);
    rbGraph->setChecked(true);
    // Radio buttons with the same parent exclude one another by default. The two groups keep the
    // view choice and the sex choice independent; without them, ticking "Hommes" would untick
    // "Graphique".
    auto* viewGroup = new QButtonGroup(this);
    viewGroup->addButton(rbGraph);
    viewGroup->addButton(rbList);
    options->addWidget(rbGraph);
    options->addWidget(rbList);
    cb3D = new QCheckBox(QStringLiteral("3D"), this);
    cbPercent = new QCheckBox(tr("Pourcentages"), this);
    cbLib = new QCheckBox(tr("Libellés"), this);
    cbColor = new QCheckBox(tr("Colorier"), this);
    cbPercent->setChecked(true);
    cbLib->setChecked(true);
    for (QCheckBox* c : {cb3D, cbPercent, cbLib, cbColor})
        options->addWidget(c);
    rbAll = new QRadioButton(tr("Total"), this);
    rbMale = new QRadioButton(tr("Hommes"), this);
    rbFemale = new QRadioButton(tr("Femmes"), this);
    rbAll->setChecked(true);
    auto* sexGroup = new QButtonGroup(this);
    for (QRadioButton* b : {rbAll, rbMale, rbFemale}) {
        sexGroup->addButton(b);
        options->addWidget(b);
    }
    top->addLayout(options);

    auto* dates = new QHBoxLayout;
    cbDate = new QCheckBox(tr("Filtrer les patients"), this);
    meDateDeb = new QLineEdit(this);
    meDateFin = new QLineEdit(this);
    // The mask restricts entry to digits but accepts impossible dates such as 99/99/2017;
    // B_ValidFiltreClick checks validity.
    for (QLineEdit* e : {meDateDeb, meDateFin})
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    meDateDeb->setText(QStringLiteral("01/01/2017"));
    meDateFin->setText(QStringLiteral("31/12/2017"));
    meDateDeb->setAccessibleName(tr("Patients à partir du"));
    meDateFin->setAccessibleName(tr("Patients jusqu'au"));
    B_ValidFiltre = new QPushButton(tr("Valider"), this);
    B_ValidFiltre->setEnabled(false);
    dates->addWidget(cbDate);
    dates->addWidget(new QLabel(tr("du"), this));
    dates->addWidget(meDateDeb);
    dates->addWidget(new QLabel(tr("au"), this));
    dates->addWidget(meDateFin);
    dates->addWidget(B_ValidFiltre);
    btPrint = new QPushButton(tr("Imprimer"), this);
    dates->addWidget(btPrint);
    top->addLayout(dates);

    ch = new TStatChart(this);
    ch->setMinimumSize(400, 250);
    top->addWidget(ch, 1);
    listModel_ = new QStandardItemModel(0, 2, this);
    listModel_->setHorizontalHeaderLabels({tr("Item"), tr("Cpt")});
    dbg = new QTableView(this);
    dbg->setModel(listModel_);
    dbg->setAccessibleName(tr("Liste"));
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Matches rbGraph being ticked at the start, since setChecked above does not run rbGraphClick.
    dbg->hide();
    top->addWidget(dbg, 1);

    // clicked is emitted for user clicks but not for setChecked, so code that ticks one of these
    // buttons has to call the handler itself, as GenereStat does.
    for (QRadioButton* b : {rbAll, rbMale, rbFemale})
        connect(b, &QRadioButton::clicked, this, Reporting(this, &TfmStat::rbAllClick));
    for (QRadioButton* b : {rbGraph, rbList})
        connect(b, &QRadioButton::clicked, this, Reporting(this, &TfmStat::rbGraphClick));
    // The check boxes were preset before these connections, so the chart did not hear of it; its
    // member defaults must agree with the initial ticks.
    connect(cb3D, &QCheckBox::toggled, this, [this](bool on) {
        ch->View3D = on;
        ch->update();
    });
    connect(cbPercent, &QCheckBox::toggled, this, [this](bool on) {
        ch->Percent = on;
        ch->update();
    });
    connect(cbLib, &QCheckBox::toggled, this, [this](bool on) {
        ch->Labels = on;
        // Percentages affect nothing but the labels, so their option disappears with them.
        cbPercent->setVisible(on);
        ch->update();
    });
    connect(cbColor, &QCheckBox::toggled, this, [this](bool on) {
        ch->Colourful = on;
        ch->update();
    });
    connect(cbDate, &QCheckBox::clicked, this, Reporting(this, &TfmStat::cbDateClick));
    connect(B_ValidFiltre, &QPushButton::clicked, this, Reporting(this, &TfmStat::B_ValidFiltreClick));
    connect(btPrint, &QPushButton::clicked, this, Reporting(this, &TfmStat::btPrintClick));
    btPrint->setEnabled(static_cast<bool>(RecordsPorts.PrintStat)); // printing comes with the print module
}

// The rows are loaded before the window appears. As with the lists, exec() deletes the window
// before returning.
int TfmStat::ShowModal(TStat StatType) {
    CurType = StatType;
    GenereStat();
    MaximiseOverWorkArea(this);
    return exec();
}

// Reads the edits afresh at each call and does not check the dates; B_ValidFiltreClick does so
// before it regenerates. The user key falls back to 0 when the filter is on but no port supplies a
// key.
TStatFilter TfmStat::CurrentFilter() const {
    TStatFilter f;
    if (cbDate->isChecked()) {
        f.byDate = true;
        f.deb = ReadMaskedDate(meDateDeb->text());
        f.fin = ReadMaskedDate(meDateFin->text());
    }
    if (RecordsPorts.StatUserFilterOn && RecordsPorts.StatUserFilterOn()) {
        f.byUser = true;
        f.userKey = RecordsPorts.StatUserKey ? RecordsPorts.StatUserKey() : 0;
    }
    return f;
}

bool TfmStat::GenereStat() {
    static const char* captions[] = {QT_TR_NOOP("Pathologies"), QT_TR_NOOP("Pointures"),
                                     QT_TR_NOOP("Correspondants"), QT_TR_NOOP("Professions")};
    const TStatFilter filter = CurrentFilter();
    const QSqlDatabase db = data_.Session().Database();
    // Results go into locals first, and the members and widgets change only once all the queries
    // have succeeded. Moving a query below the first setText would break that.
    std::vector<TStatRow> all, male, female;
    int nbExa = 0, nbMes = 0;
    try {
        // These two counts take no filter, so they stay the same whatever dates or user are
        // selected.
        nbExa = CountRows(db, QStringLiteral("EXAMEN"));
        nbMes = CountRows(db, QStringLiteral("MESURE"));
        all = RunStat(db, CurType, TStatSex::All, filter);
        if (CurType != tsPres) {
            male = RunStat(db, CurType, TStatSex::Male, filter);
            female = RunStat(db, CurType, TStatSex::Female, filter);
        }
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    NbPat->setText(QString::number(data_.tPat->RecordCount()));
    NbExa->setText(QString::number(nbExa));
    NbMes->setText(QString::number(nbMes));
    setWindowTitle(tr(captions[CurType]));
    // For the prescriber kind the male and female locals were never filled, so these moves also
    // empty what an earlier kind left behind.
    StatAll = std::move(all);
    StatMale = std::move(male);
    StatFemale = std::move(female);
    const bool sexes = CurType != tsPres;
    for (QRadioButton* b : {rbAll, rbMale, rbFemale})
        b->setVisible(sexes);
    // With its buttons hidden, a tick left on men or women would make Shown return an empty vector
    // and the chart stay blank.
    if (!sexes) rbAll->setChecked(true);
    rbAllClick();
    return true;
}

// Returns a reference to a member, whose address the chart keeps. GenereStat replaces the contents
// of the vectors, not the vectors themselves, so that pointer remains valid.
const std::vector<TStatRow>& TfmStat::Shown() const {
    return rbMale->isChecked() ? StatMale : rbFemale->isChecked() ? StatFemale : StatAll;
}

void TfmStat::rbAllClick() {
    ch->Rows = &Shown();
    // One half reads "50.0 %" for all patients and "50 %" for men or women.
    ch->OneDecimal = rbAll->isChecked();
    ch->SeriesColour = rbFemale->isChecked() ? QColor(Qt::blue)
                       : rbMale->isChecked() ? QColor(Qt::green)
                                             : QColor(Qt::red);
    ch->update();
    // The list grid shows the statement of all patients.
    listModel_->setRowCount(0);
    for (const auto& r : StatAll)
        listModel_->appendRow(
            {new QStandardItem(r.Item.toString()), new QStandardItem(QString::number(r.Cpt))});
}

void TfmStat::rbGraphClick() {
    const bool graph = rbGraph->isChecked();
    ch->setVisible(graph);
    for (QCheckBox* c : {cb3D, cbLib, cbColor})
        c->setVisible(graph);
    // Needs both conditions: on return from the list, the percentage option must stay hidden if
    // the labels are off.
    cbPercent->setVisible(graph && cbLib->isChecked());
    dbg->setVisible(!graph);
}

// Ticking the box just enables "Valider", leaving the figures alone until the dates are confirmed.
// Unticking recomputes at once, without the range.
void TfmStat::cbDateClick() {
    B_ValidFiltre->setEnabled(cbDate->isChecked());
    if (!cbDate->isChecked()) GenereStat();
}

void TfmStat::B_ValidFiltreClick() {
    if (!cbDate->isChecked()) return;
    if (!ReadMaskedDate(meDateDeb->text()).isValid() || !ReadMaskedDate(meDateFin->text()).isValid()) {
        QMessageBox::warning(this, windowTitle(), kMsgFormatDates);
        return;
    }
    GenereStat();
}

void TfmStat::btPrintClick() {
    btPrint->setEnabled(false);
    if (RecordsPorts.PrintStat) {
        const bool chart = rbGraph->isChecked();
        // The chart is rendered to an image as it stands on screen, options included; for the
        // list, a null image is passed. The rows are those of the ticked sex button.
        RecordsPorts.PrintStat(chart, windowTitle(), {NbPat->text(), NbExa->text(), NbMes->text()}, Shown(),
                               chart ? ch->grab().toImage() : QImage());
    }
    btPrint->setEnabled(static_cast<bool>(RecordsPorts.PrintStat));
}
